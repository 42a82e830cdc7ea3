// Fuzz target: the mask archives pictures bring from outside. An archive either decodes whole within the reader's
// bounds or is refused; what decodes archives again to the same shapes (when its texts are plain ASCII) and renders
// into a small offscreen without reaching outside it.
#include "station/chromakey/GarbageMasks.h"
#include "station/keyer/MaskArchive.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto shapes = UnarchiveMaskShapes(data, size);
    if (!shapes)
        return 0;
    if (shapes->size() > kMaxMaskShapes)
        std::abort();
    for (const MaskShapeStrings& shape : *shapes)
        if (shape.size() > kMaxMaskShapeElements)
            std::abort();
    if (auto again = ArchiveMaskShapes(*shapes)) {
        auto back = UnarchiveMaskShapes(again->data(), again->size());
        if (!back || *back != *shapes)
            std::abort();
    }
    const Rect bounds{0, 0, 24, 32};
    GWorldPtr target = nullptr;
    if (NewGWorld(&target, 32, &bounds, nullptr, nullptr, 0) != noErr)
        return 0;
    for (const MaskShapeStrings& shape : *shapes) {
        drawArrayAsShapeToOffscreen(target, shape, 0.5f);
        drawArrayAsPathToOffscreen(target, shape, 0.5f);
        drawArrayAsShapeToOffscreenForExclusionMask(target, shape, 2.0f);
        drawArrayAsPathToOffscreenForExclusionMask(target, shape, 2.0f);
    }
    DisposeGWorld(target);
    return 0;
}
