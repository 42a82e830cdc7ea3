// Fuzz target: the JPEG reader on data from outside (ImageFuzzCheck.h says what it must do), and its completeness
// check, which decodes the same data another way.
#include "platform/imaging/tests/fuzz/ImageFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckDecoder(imaging::codecs::DecodeJPEG, data, size);
    imaging::codecs::CheckJPEG(data, size, FuzzLimits());
    return 0;
}
