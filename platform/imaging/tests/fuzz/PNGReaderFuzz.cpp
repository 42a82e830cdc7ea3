// Fuzz target: the PNG reader on data from outside (ImageFuzzCheck.h says what it must do).
#include "platform/imaging/tests/fuzz/ImageFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckDecoder(imaging::codecs::DecodePNG, data, size);
    return 0;
}
