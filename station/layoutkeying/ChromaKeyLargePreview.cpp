/*
 * Builds the modal large preview from a view template, fills its frames with one picture and
 * routes the tool buttons and colour sliders to that picture. PoseLargePreview drives the
 * sequence: create the window, lay out the page and attach the picture, pose, then save only after
 * OK. The tools view holds the shared link to the current frame, and the colour view finds that
 * frame by climbing to the tools view. Views are looked up by identifier and cast at run time, so
 * an absent view usually means a skipped step.
 */
#include "station/layoutkeying/ChromaKeyLargePreview.h"

#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPreviewPageView.h"
#include "widgets/PictureButtons.h"

#include <string>

namespace {

constexpr IDType kPageGroup = ID("3vue");
constexpr IDType kPageArea = ID("cont");
constexpr IDType kPage = ID("view");
constexpr IDType kFrame = ID("pict");
constexpr IDType kFileName = ID("file");
constexpr IDType kOK = ID("ok  ");
constexpr long kIdleTicks = 10;
// The tools' step, in pixels, and the event that asks them to show the picture's placement again.
constexpr SInt16 kStep = 3;
constexpr EventNumber kShowPlacementAgain = 26;

// Walks depth first and lists a parent before its subviews. The order matters to SetNewCKTemplate,
// which leaves the tools on the last frame collected. A view with the frame identifier but another
// class is not listed, yet its subviews are still searched.
void CollectFrames(TView* view, std::vector<TPreviewImage*>& frames) {
    for (TView* sub : view->GetSubViews()) {
        if (sub->GetIdentifier() == kFrame)
            if (auto* frame = dynamic_cast<TPreviewImage*>(sub))
                frames.push_back(frame);
        CollectFrames(sub, frames);
    }
}

// A null frame gives null, as dynamic_cast does, so callers may pass an unattached picture and
// test just the result.
TPreviewPictureView* PictureViewOf(TPreviewImage* frame) {
    return dynamic_cast<TPreviewPictureView*>(frame);
}

} // namespace

// TModalPreviewImageWindow

TModalPreviewImageWindow::TModalPreviewImageWindow() {
    SetIdentifier(kLargePreviewWindowID);
}

void TModalPreviewImageWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    SetIdleFreq(kIdleTicks);
}

void TModalPreviewImageWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mButtonHit && source != nullptr && source->GetIdentifier() == kOK)
        ForceTarget(this);
    TWindow::DoEvent(eventNumber, source, event);
}

// The page is looked up inside its group, and a missing group or page gives an empty list, which
// makes the callers' loops do nothing.
std::vector<TPreviewImage*> TModalPreviewImageWindow::Frames() {
    std::vector<TPreviewImage*> frames;
    TView* group = FindSubView(kPageGroup);
    if (TView* page = group != nullptr ? group->FindSubView(kPage) : nullptr)
        CollectFrames(page, frames);
    return frames;
}

// The page is laid out before Frames() is called, so the picture goes into the frames as they
// stand after the layout.
void TModalPreviewImageWindow::SetNewCKTemplate(const FSSpec& chromaKeyTemplate, SInt16 picture) {
    TView* group = FindSubView(kPageGroup);
    if (group == nullptr)
        return;
    TView* area = group->FindSubView(kPageArea);
    CLongRect_AC rectangle;
    if (area != nullptr)
        area->GetExtent(rectangle);
    if (auto* page = dynamic_cast<TPreviewPageView*>(group->FindSubView(kPage)))
        page->DrawViews(rectangle, chromaKeyTemplate, true);
    if (area != nullptr)
        area->Show(true, false);

    TNELVFileHandler* handler = getCurrentInputHandler();
    // Positions count from 1: with three files, 1 to 3 are accepted, while 0 and 4 give a null
    // image and end the method after the page is laid out.
    TImageFileObject* image = handler != nullptr && picture >= 1 && picture <= handler->GetNumberOfFiles()
                                  ? handler->ImageAt(picture)
                                  : nullptr;
    if (image == nullptr)
        return;
    auto* tools = dynamic_cast<TMyImageToolsView*>(FindSubView(TMyImageToolsView::kIdentifier));
    // Each pass attaches the tools and sets the target anew, so the last frame wins. The picture
    // goes in before SetPreviewImage, which reads the frame's colour values and placement for the
    // controls.
    for (TPreviewImage* frame : Frames()) {
        frame->PreviewImage(image, true);
        if (tools != nullptr)
            tools->SetPreviewImage(frame);
        if (auto* name = dynamic_cast<TStaticText*>(FindSubView(kFileName)))
            name->SetText(image->GetFileName(), true);
        if (TPreviewPictureView* view = PictureViewOf(frame))
            view->SetSelected(true);
        frame->SetTarget();
    }
}

void TModalPreviewImageWindow::SaveChanges() {
    // Frames that do not offer the picture view interface are passed over.
    for (TPreviewImage* frame : Frames())
        if (TPreviewPictureView* view = PictureViewOf(frame))
            view->SaveCKPropertiesToFile();
}

bool PoseLargePreview(const FSSpec& chromaKeyTemplate, SInt16 picture) {
    TWindow* window = nullptr;
    try {
        window = gViewServer != nullptr ? gViewServer->NewTemplateWindow(cCorvanelLargePreview, nullptr) : nullptr;
    } catch (const CException_AC&) {
        // The failure was reported where the description was read.
        window = nullptr;
    }
    auto* preview = dynamic_cast<TModalPreviewImageWindow*>(window);
    bool accepted = false;
    if (preview != nullptr) {
        preview->SetNewCKTemplate(chromaKeyTemplate, picture);
        // This reference is tested after the modal loop because the window may be gone by then;
        // the raw pointers preview and window must not be used unless it still holds.
        CHandlerRef_AC<TWindow> posed(preview);
        accepted = preview->PoseModally() == kOK;
        if (accepted && posed)
            preview->SaveChanges();
        if (!posed)
            return accepted;
    }
    // Also reached when the template gave a window of another class: it was never posed, so it is
    // closed and the result stays false.
    if (window != nullptr) {
        window->SetFreeOnClosing(true);
        window->Close();
    }
    return accepted;
}

// TMyImageToolsView

void TMyImageToolsView::SetPreviewImage(TPreviewImage* image) {
    // Stored before the null test, so passing null detaches the tools while the sliders and texts
    // keep what they last showed.
    fImage = CHandlerRef_AC<TPreviewImage>(image);
    if (image == nullptr)
        return;
    myImageColorAdjustInfo values{};
    image->GetColorAdjustValues(&values);
    // Slider and value are paired by index, so the order of kColorAdjustSliders has to match the
    // numbering used by ColorAdjustField.
    for (std::size_t i = 0; i < std::size(kColorAdjustSliders); ++i)
        if (auto* control = dynamic_cast<TCtlMgr*>(FindSubView(kColorAdjustSliders[i])))
            control->SetValue(ColorAdjustField(values, i), true);
    // The colour view keeps the values it applies, and shows each beside its slider.
    if (auto* colours = dynamic_cast<TMyCKColorAdjustView*>(FindSubView(ID("clad"))))
        colours->StartColorAdjustSession();
    ShowPlacement();
}

void TMyImageToolsView::ShowNumber(IDType identifier, long value) {
    if (auto* text = dynamic_cast<TStaticText*>(FindSubView(identifier)))
        text->SetText(CStr255_AC(std::to_string(value).c_str()), true);
}

// Without a picture view the texts are left as they were, not cleared.
void TMyImageToolsView::ShowPlacement() {
    const TPreviewPictureView* view = PictureViewOf(fImage.Get());
    if (view == nullptr)
        return;
    const Point shift = view->GetShift();
    ShowNumber(ID("hshi"), shift.h);
    ShowNumber(ID("vshi"), shift.v);
    ShowNumber(ID("zmvl"), view->GetZoomLevel());
}

void TMyImageToolsView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreviewImage* image = fImage.Get();
    if (image != nullptr && eventNumber == kHoldBegins)
        image->SetDragging(true);
    if (image != nullptr && eventNumber == kHoldReleased)
        image->SetDragging(false);
    const IDType identifier = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    // Only these two events move or zoom. The start and end of a hold also reach the cases below,
    // but there the lambdas do nothing and moved stays false.
    const bool step = eventNumber == kPictureButtonStep || eventNumber == kHoldRepeat;
    bool moved = false;
    auto move = [&](SInt16 h, SInt16 v) {
        if (step) {
            // Point takes the vertical part first, so the arguments swap: the left button calls
            // move(-3, 0), which builds Point{0, -3}, three pixels to the left.
            image->OffsetRect(CPoint_AC(Point{v, h}));
            moved = true;
        }
    };
    auto zoom = [&](bool in) {
        if (step) {
            image->Zoom(in);
            moved = true;
        }
    };
    // With no picture attached the identifier is replaced by kNoIdentifier, so the event takes the
    // default branch and the lambdas never dereference a null image. With one attached, events
    // from the named buttons stop here and are not passed to TView.
    switch (image != nullptr ? identifier : kNoIdentifier) {
    case ID("left"):
        move(-kStep, 0);
        break;
    case ID("righ"):
        move(kStep, 0);
        break;
    case ID("up  "):
        move(0, -kStep);
        break;
    case ID("down"):
        move(0, kStep);
        break;
    case ID("zmin"):
        zoom(true);
        break;
    case ID("zmot"):
        zoom(false);
        break;
    case ID("rshz"):
        image->Reset();
        // The zeros are written directly, since moved stays false here and ShowPlacement is not
        // called for the reset.
        for (IDType text : {ID("hshi"), ID("vshi"), ID("zmvl")})
            ShowNumber(text, 0);
        break;
    default:
        TView::DoEvent(eventNumber, source, event);
        break;
    }
    // Tested outside the switch, so the request works whichever view sent it.
    if (moved || eventNumber == kShowPlacementAgain)
        ShowPlacement();
}

// TMyCKColorAdjustView

TPreviewImage* TMyCKColorAdjustView::Picture() const {
    // The search starts at the superview and stops at the nearest tools view; its picture may
    // itself be null, so callers test the result.
    for (TView* view = GetSuperView(); view != nullptr; view = view->GetSuperView())
        if (auto* tools = dynamic_cast<TMyImageToolsView*>(view))
            return tools->GetPreviewImage();
    return nullptr;
}

bool TMyCKColorAdjustView::GetOffscreenAndColorSettings(myImageColorAdjustInfo* values) {
    TPreviewImage* image = Picture();
    const TPreviewPictureView* view = PictureViewOf(image);
    if (image == nullptr || view == nullptr)
        return false;
    // The values are filled in before the picture is tested, so they can be set even when the
    // result is false.
    image->GetColorAdjustValues(values);
    return view->GetPicture() != nullptr;
}

void TMyCKColorAdjustView::DrawWithNewSettings() {
    if (TPreviewImage* image = Picture())
        image->RedrawImageWithNewColorSettings(fValues, true);
}

MA_DEFINE_CLASS(TModalPreviewImageWindow)
MA_DEFINE_CLASS(TMyImageToolsView)
MA_DEFINE_CLASS(TMyCKColorAdjustView)

void RegisterLargePreviewClasses() {
    RegisterClass_TModalPreviewImageWindow();
    RegisterClass_TMyImageToolsView();
    RegisterClass_TMyCKColorAdjustView();
}
