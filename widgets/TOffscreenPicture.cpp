/*
 * Fits a picture into the view's extent and draws it in one of three ways: straight into the port
 * for a printed page, through a resampled copy when it grows on screen, and by a plain scaling
 * copy otherwise. SetOffscreen frees the old picture before it takes the new one, so the ownership
 * flag must still describe the old one at that moment. A double click goes to an editor that is
 * installed from outside.
 */
#include "widgets/TOffscreenPicture.h"

#include "foundation/HighQualityResize.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/ReaderSlots.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TWindow.h"

#include <utility>

namespace {

ChromaKeyTemplateEditor gChromaKeyTemplateEditor;
// Runs during static initialisation and registers a test under the slot's name that tells whether
// an editor is installed at the time of asking.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("ChromaKeyTemplateEditor", [] { return bool(gChromaKeyTemplateEditor); });
    return true;
}();

constexpr IDType kChromaKeyTemplateViewID = ID("ckvw");
// The resampler's quality for enlargements on screen.
constexpr SInt32 kEnlargeQuality = 2;

SInt16 Width(const Rect& r) {
    return SInt16(r.right - r.left);
}
SInt16 Height(const Rect& r) {
    return SInt16(r.bottom - r.top);
}

} // namespace

ChromaKeyTemplateEditor SetChromaKeyTemplateEditor(ChromaKeyTemplateEditor editor) {
    // The former editor is handed back, so that a caller can put it in again later.
    return std::exchange(gChromaKeyTemplateEditor, std::move(editor));
}

TOffscreenPicture::TOffscreenPicture() = default;

TOffscreenPicture::TOffscreenPicture(const TOffscreenPicture& other)
    : TView(other), fDisposeOffscreen(other.fDisposeOffscreen) {
    // Sharing an owned picture would free it twice, once per view; the enlarged copy is remade at the next drawing.
    fOffscreen = other.fDisposeOffscreen ? myDuplicateGWorld(other.fOffscreen) : other.fOffscreen;
}

TOffscreenPicture::~TOffscreenPicture() {
    DisposeOffscreen();
}

void TOffscreenPicture::SetOffscreen(GWorldPtr picture) {
    DisposeOffscreen();
    fOffscreen = picture;
    ForceRedraw();
}

void TOffscreenPicture::DisposeOffscreen() {
    // A picture the view does not own stays in fOffscreen untouched; SetOffscreen then simply
    // overwrites the pointer.
    if (fDisposeOffscreen && fOffscreen != nullptr)
        fOffscreen = myDisposeGWorld(fOffscreen, true);
    if (fEnlarged != nullptr)
        fEnlarged = myDisposeGWorld(fEnlarged, true);
}

Rect TOffscreenPicture::FittedRect(const Rect& e, const Rect& s) {
    Rect d = CalculateMaximumRect(e, s, true);
    // The fit is relative to a corner at 0, 0 and is moved to the extent here. A square picture in
    // an extent 200 wide and 100 high at left 10, top 20 becomes 100 by 100, centred 50 in, and
    // lands at left 60, top 20.
    OffsetRect(&d, e.left, e.top);
    return d;
}

void TOffscreenPicture::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect e = ViewToQD(extent);
    TWindow* window = GetWindow();
    if (!Focus() || window == nullptr)
        return;
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    if (fOffscreen == nullptr)
        return;
    const Rect s = myGetPortRect(fOffscreen);
    const Rect d = FittedRect(e, s);
    // A printed page is the port while the print handler draws one: the picture goes there, at its size.
    if (TView::IsDrawingIntoPage()) {
        copyGWorldToGWorld(fOffscreen, port, &s, &d);
        return;
    }
    // Growth in one direction is enough. A 100 by 100 picture fitted to 200 by 200 takes this
    // path; one that is shrunk or keeps its size goes to the plain copy below.
    if (!IsDrawingForPrinting() && (Width(d) > Width(s) || Height(d) > Height(s))) {
        // The copy is remade even when the size is unchanged, so it follows changes to the
        // picture's pixels.
        if (fEnlarged != nullptr)
            fEnlarged = myDisposeGWorld(fEnlarged, true);
        const Rect bounds{0, 0, Height(d), Width(d)};
        fEnlarged = myNewGWorld(&bounds);
        if (fEnlarged != nullptr) {
            protectTheGworld(fEnlarged);
            betterResizeGworldToGworld(fOffscreen, &s, fEnlarged, &bounds, kEnlargeQuality, false);
            // Sets the port and device saved above again, so that the copy to the window does not
            // depend on which world the resampling left current.
            SetGWorld(port, device);
            CopyWorldBits(fEnlarged, window->GetMacWindow(), &d);
            return;
        }
        // The failure was shown by myNewGWorld; the picture is drawn scaled by the copy instead.
        SetGWorld(port, device);
    }
    CopyWorldBits(fOffscreen, window->GetMacWindow(), &d);
}

void TOffscreenPicture::DoMouseCommand(CLongPoint_AC&, TToolboxEvent* event, CPoint_AC) {
    if (event == nullptr || event->GetClickCount() < 2)
        return;
    TView* superView = GetSuperView();
    // The editor receives the enclosing template view, not this picture; under another superview a
    // double click does nothing.
    if (superView != nullptr && superView->GetIdentifier() == kChromaKeyTemplateViewID)
        CallIfInstalled("ChromaKeyTemplateEditor", gChromaKeyTemplateEditor, superView);
}

void TFramedOffscreenPicture::Draw(const CLongRect_AC&) {
    if (fOffscreen == nullptr)
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect s = myGetPortRect(fOffscreen);
    const Rect d = FittedRect(ViewToQD(extent), s);
    // This drawing neither makes nor frees fEnlarged.
    simpleDraw(fOffscreen, &s, &d);
}

MA_DEFINE_CLASS(TOffscreenPicture)
MA_DEFINE_CLASS(TFramedOffscreenPicture)
