#include "station/preview/TOneUpPreviewImage.h"

#include "foundation/Messages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/Rotation.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/WindowLookup.h"

#include <algorithm>

namespace {

constexpr SInt16 kShiftStep = 3;

} // namespace

SInt16 getDPIFromImageRect(const Rect& r) {
    const double reference = isLandscape(r) ? 720.0 : 576.0;
    return SInt16(double(r.right - r.left) / reference * 100.0);
}

SInt16 getAppMode() {
    if (auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier)))
        return preview->GetMode();
    return getMyPreviewPrefs()->defaultPreviewMode;
}

double TOneUpPreviewImage::Factor() const {
    if (fOffscreen == nullptr)
        return 1.0;
    return getDPIFromImageRect(myGetPortRect(fOffscreen)) / 72.0;
}

void TOneUpPreviewImage::OffsetRect(CPoint_AC delta) {
    const double factor = Factor();
    fShift.h = SInt16(fShift.h + SInt16(delta.h * factor));
    fShift.v = SInt16(fShift.v + SInt16(delta.v * factor));
    ForceRedraw();
}

void TOneUpPreviewImage::Zoom(bool in) {
    const SInt16 step = SInt16(3 * Factor());
    fZoom = SInt16(in ? fZoom + step : fZoom - step);
    ForceRedraw();
}

void TOneUpPreviewImage::ZoomWithValue(long value) {
    fZoom = SInt16(value);
    ForceRedraw();
}

void TOneUpPreviewImage::ResetView() {
    fZoom = 0;
    fShift = Point{0, 0};
    ForceRedraw();
}

void TOneUpPreviewImage::DoKeyEvent(TToolboxEvent* event) {
    switch (event->GetCharacter()) {
    case chLeft:
        OffsetRect(Point{0, SInt16(-kShiftStep)});
        return;
    case chRight:
        OffsetRect(Point{0, kShiftStep});
        return;
    case chUp:
        OffsetRect(Point{SInt16(-kShiftStep), 0});
        return;
    case chDown:
        OffsetRect(Point{kShiftStep, 0});
        return;
    case '+':
        Zoom(true);
        return;
    case '-':
        Zoom(false);
        return;
    default:
        TPreviewImage::DoKeyEvent(event);
    }
}

void TOneUpPreviewImage::Prepare4Drawing(Rect& part, Rect& frame) const {
    part = Rect{};
    frame = Rect{};
    if (fOffscreen == nullptr)
        return;
    CLongRect_AC extentLong;
    GetExtent(extentLong);
    const Rect extent = ViewToQD(extentLong);
    const Rect source = myGetPortRect(fOffscreen);
    frame = ResizeToFit(extent, CropShape(source));
    const Rect frameBounds = frame;
    part = CropAndResize(source, frame, 1);
    if (fZoom != 0)
        InsetRects(part, frame, source, frameBounds, fZoom, 1);
    if (fShift.h != 0 || fShift.v != 0)
        OffsetRects(part, frame, source, frameBounds, fShift);
}

void TOneUpPreviewImage::Draw(const CLongRect_AC& area) {
    if (!Focus())
        return;
    CLongRect_AC extentLong;
    GetExtent(extentLong);
    const Rect extent = ViewToQD(extentLong);
    const RGBColor backdrop{0x3000, 0x3000, 0x3000};
    RGBForeColor(&backdrop);
    PaintRect(&extent);
    (void)area;
    if (fOffscreen == nullptr)
        return;
    Rect part{}, frame{};
    Prepare4Drawing(part, frame);
    if (part.right <= part.left || part.bottom <= part.top) {
        DisplayNormalMessage("Images might be shifted over too far; choose Adjust and Reset!");
        return;
    }
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    CopyBits(GetPortBitMapForCopyBits(fOffscreen), GetPortBitMapForCopyBits(port), &part, &frame, srcCopy, nullptr);
    RGBForeColor(&white);
    const SInt16 border = SInt16(std::max(4, (frame.right - frame.left) / 16));
    PenSize(border, border);
    FrameRect(&frame);
    PenNormal();
}

MA_DEFINE_CLASS(TOneUpPreviewImage)

void RegisterOneUpPreviewImageClass() {
    RegisterClass_TOneUpPreviewImage();
}
