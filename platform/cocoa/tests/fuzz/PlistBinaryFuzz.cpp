// Fuzz target: binary property lists from outside, the input following the "bplist00" mark (PlistFuzzCheck.h says
// what each must do).
#include "platform/cocoa/tests/fuzz/PlistFuzzCheck.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(8 + size);
    std::memcpy(bytes.data(), "bplist00", 8);
    if (size > 0)
        std::memcpy(bytes.data() + 8, data, size);
    CheckPlistFromOutside(bytes.data(), bytes.size());
    return 0;
}
