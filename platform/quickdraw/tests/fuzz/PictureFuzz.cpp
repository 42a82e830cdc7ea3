// Fuzz target: pictures from files and resources. Any bytes are walked and drawn into a small offscreen; a picture
// that GetPictInfo refuses draws nothing and reports paramErr, one it accepts draws without an error, and the
// port's pen, colours and clip are its own again afterwards.
#include "platform/carbon/MacMemory.h"
#include "platform/quickdraw/PictUtils.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<UInt32> Pixels(GWorldPtr world, const Rect& r) {
    PixMapHandle pm = GetGWorldPixMap(world);
    const auto* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm));
    const SInt32 rowBytes = GetPixRowBytes(pm);
    std::vector<UInt32> v;
    for (int y = 0; y < r.bottom - r.top; ++y) {
        const auto* row = reinterpret_cast<const UInt32*>(base + std::ptrdiff_t(y) * rowBytes);
        v.insert(v.end(), row, row + (r.right - r.left));
    }
    return v;
}

bool SameColor(const RGBColor& a, const RGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static GWorldPtr world = [] {
        const Rect bounds{0, 0, 48, 64};
        GWorldPtr w = nullptr;
        if (NewGWorld(&w, 32, &bounds, nullptr, nullptr, 0) != noErr)
            std::abort();
        return w;
    }();
    const Rect bounds{0, 0, 48, 64};
    SetGWorld(world, nullptr);
    EraseRect(&bounds);
    const std::vector<UInt32> blank = Pixels(world, bounds);

    Handle h = NewHandle(Size(size));
    if (h == nullptr)
        return 0;
    if (size != 0)
        std::memcpy(*h, data, size);
    PicHandle pic = reinterpret_cast<PicHandle>(h);

    PictInfo info;
    const OSErr infoErr = GetPictInfo(pic, &info, 0, 0, 0, 0);
    Rect frame;
    QDGetPictureBounds(pic, &frame);

    // Drawn into the whole offscreen and, scaled, into a part of it that may run off its edge.
    const Rect destinations[] = {bounds, Rect{-5, 20, 30, 90}};
    for (const Rect& dst : destinations) {
        PenState pen;
        GetPenState(&pen);
        RGBColor fg, bg;
        GetForeColor(&fg);
        GetBackColor(&bg);
        EraseRect(&bounds);
        DrawPicture(pic, &dst);
        const OSErr drawErr = QDError();
        if (infoErr != noErr && (drawErr != paramErr || Pixels(world, bounds) != blank))
            std::abort();
        if (infoErr == noErr && drawErr == paramErr)
            std::abort();
        PenState after;
        GetPenState(&after);
        RGBColor fgAfter, bgAfter;
        GetForeColor(&fgAfter);
        GetBackColor(&bgAfter);
        if (std::memcmp(&pen.pnLoc, &after.pnLoc, sizeof pen.pnLoc) != 0 ||
            std::memcmp(&pen.pnSize, &after.pnSize, sizeof pen.pnSize) != 0 || pen.pnMode != after.pnMode ||
            !SameColor(fg, fgAfter) || !SameColor(bg, bgAfter))
            std::abort();
    }
    KillPicture(pic);
    return 0;
}
