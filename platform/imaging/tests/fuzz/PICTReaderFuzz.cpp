// Fuzz target: the PICT reader on data from outside, drawn into a small world (ImageFuzzCheck.h says what it must
// do).
#include "platform/imaging/tests/fuzz/ImageFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static GWorldPtr world = [] {
        const Rect bounds{0, 0, 48, 64};
        GWorldPtr made = nullptr;
        NewGWorld(&made, 32, &bounds, nullptr, nullptr, 0);
        return made;
    }();
    imaging::ImageFileInfo info;
    imaging::codecs::DecodePICT(data, size, FuzzLimits(), info, world);
    return 0;
}
