// Fuzz target: the PNG reader on data from outside (ImageFuzzCheck.h says what it must do); libpng is never given a
// block larger than a few times the data.
#include "platform/imaging/tests/fuzz/ImageFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckDecoder(imaging::codecs::DecodePNG, data, size);
    if (imaging::codecs::LargestPNGAllocation() > imaging::codecs::PNGAllocationBound(size))
        __builtin_trap();
    return 0;
}
