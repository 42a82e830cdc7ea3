// Fuzz target: XML property lists from outside (PlistFuzzCheck.h says what each must do).
#include "platform/cocoa/tests/fuzz/PlistFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckPlistFromOutside(data, size);
    return 0;
}
