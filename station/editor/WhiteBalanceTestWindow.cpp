/*
 * Fits a picture chosen by the operator into its view and lays a layout view exactly over the
 * fitted area. The file is asked for when the picture view is created, but the fitting waits for
 * the first draw, which reads the view's extent, moves the window's layout view and hands a scaled
 * copy to the base class to draw. The layout view makes its single object at its own creation, and
 * the window's button only looks both up.
 */
#include "station/editor/WhiteBalanceTestWindow.h"

#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/ShellDialogs.h"
#include "station/layout/TMyObject.h"
#include "station/picturefiles/ImageFileOutput.h"

MA_DEFINE_CLASS(TChooseImageView)
MA_DEFINE_CLASS(TWhiteBalanceView)
MA_DEFINE_CLASS(TWhiteBalanceWindow)

namespace {

constexpr IDType kLayoutView = ID("layo");
constexpr IDType kPictureView = ID("vw01");
constexpr IDType kTestButton = ID("test");
constexpr OSType kAnyFile = FOUR_CHAR_CODE("all ");
constexpr SInt16 kChoosePicturePrompt = 1;

} // namespace

// The chosen picture

TChooseImageView::TChooseImageView(const TChooseImageView& other) : TOffscreenPicture(other) {}

// Frees only the picture as read; the scaled copy was handed over with SetOffscreen and is not
// touched here.
TChooseImageView::~TChooseImageView() {
    if (fChosen != nullptr)
        myDisposeGWorld(fChosen, false);
}

void TChooseImageView::DoPostCreate(TDocument* itsDocument) {
    TOffscreenPicture::DoPostCreate(itsDocument);
    FSSpec file{};
    // Any result but noErr, such as no file chosen, leaves fChosen null, and Draw then skips the
    // fitting.
    if (ShellChooseFile(&file, kAnyFile, kChoosePicturePrompt) == noErr)
        fChosen = ReadFileNew(&file);
}

void TChooseImageView::Draw(const CLongRect_AC& area) {
    // Once a scaled copy is set this block is passed over; if myNewGWorld gives null, nothing is
    // set and the next draw tries again.
    if (TOffscreenPicture::GetOffscreen() == nullptr && fChosen != nullptr) {
        CLongRect_AC extent;
        GetExtent(extent);
        // In the view's own coordinates.
        const Rect container{SInt16(extent.top), SInt16(extent.left), SInt16(extent.bottom), SInt16(extent.right)};
        const Rect target = CalculateMaximumRect(container, myGetPortRect(fChosen), true);
        if (auto* layout =
                dynamic_cast<TLayoutView*>(GetWindow() != nullptr ? GetWindow()->FindSubView(kLayoutView) : nullptr)) {
            // The target in the window's coordinates, then in those of the layout view's superview.
            const CLongPoint_AC topLeft = LocalToWindow(CLongPoint_AC(target.left, target.top));
            const CLongPoint_AC botRight = LocalToWindow(CLongPoint_AC(target.right, target.bottom));
            TView* above = layout->GetSuperView();
            const CLongPoint_AC a = above != nullptr ? above->WindowToLocal(topLeft) : topLeft;
            const CLongPoint_AC b = above != nullptr ? above->WindowToLocal(botRight) : botRight;
            // The view size first: a new size lays the scalable view out anew, the frame then puts it in place.
            layout->SetViewSize(CLongPoint_AC(b.h - a.h, b.v - a.v));
            layout->SetFrame(CLongRect_AC(a.h, a.v, b.h, b.v), true);
        }
        // The same size moved to the origin: a target from (50, 0) to (350, 200) gives a picture
        // 300 wide and 200 high.
        const Rect bounds{0, 0, SInt16(target.bottom - target.top), SInt16(target.right - target.left)};
        if (GWorldPtr scaled = myNewGWorld(&bounds)) {
            const Rect source = myGetPortRect(fChosen);
            copyGWorldToGWorld(fChosen, scaled, &source, &bounds);
            SetOffscreen(scaled);
        }
    }
    // Comes last, so that the first draw already finds the scaled copy.
    TOffscreenPicture::Draw(area);
}

// The layout laid over it

void TWhiteBalanceView::DoPostCreate(TDocument* itsDocument) {
    TScalableView::DoPostCreate(itsDocument);
    PostCreateAsPlainLayout();
    CLongRect_AC bounds(150, 150, 350, 350);
    // The corners are given in view coordinates, while the object takes the layout's real units.
    View2RealRect(bounds);
    fObject = TMyObject::New(bounds);
    AddObject(fObject);
}

// The window

void TWhiteBalanceWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TResizeToScreenWindow::DoEvent(eventNumber, source, event);
    // An event may come without a source, so the null test must precede the identifier.
    if (source == nullptr || source->GetIdentifier() != kTestButton)
        return;
    // Only looked up: the test changes nothing.
    auto* layout = dynamic_cast<TWhiteBalanceView*>(FindSubView(kLayoutView));
    auto* picture = dynamic_cast<TChooseImageView*>(FindSubView(kPictureView));
    (void)(layout != nullptr ? layout->GetMyObject() : nullptr);
    (void)(picture != nullptr ? picture->GetOffscreen(false) : nullptr);
}

void RegisterWhiteBalanceTestClasses() {
    RegisterClass_TChooseImageView();
    RegisterClass_TWhiteBalanceView();
    RegisterClass_TWhiteBalanceWindow();
}
