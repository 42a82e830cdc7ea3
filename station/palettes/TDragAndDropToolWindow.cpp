/*
 * Lets the user shift, zoom, colour, turn and key the selected frame of a page, and copy such
 * settings to other frames. DoEvent is the hub: the option popup leads to ChooseItem, which
 * prepares the views concerned and has ArrangePanels move the chosen panel into place, while the
 * buttons act on the frame directly. The page is held by a weak reference and the selected frame
 * is looked up when needed, so either may change between events. ApplyCandidates picks the frames
 * that receive copied settings. The classic colour view finds its frame through the palette it
 * lies in.
 */
#include "station/palettes/TDragAndDropToolWindow.h"

#include "foundation/MenuHelpers.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ShellDialogs.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TDisclosureBehavior.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/composition/ColorSettingsFiles.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TLayoutObject.h"
#include "station/palettes/PaletteSupport.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TCIFilterColorAdjustView.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/PaletteReaders.h"
#include "widgets/PictureButtons.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TOffscreenPicture.h"

#include <array>
#include <functional>

namespace {

constexpr IDType kOptions = FOUR_CHAR_CODE("opti");
constexpr IDType kPanelPlace = FOUR_CHAR_CODE("dflt");
constexpr IDType kColourSliders = FOUR_CHAR_CODE("civw");
constexpr IDType kClassicColours = FOUR_CHAR_CODE("clad");
constexpr IDType kDone = FOUR_CHAR_CODE("done");
constexpr IDType kResizeMode = FOUR_CHAR_CODE("resi");
constexpr EventNumber kButtonEvent = 3;
constexpr SInt16 kProgressView = 9003;
constexpr SInt16 kOpenColourFilePrompt = 16;
// Out of sight: where the panels not chosen wait.
const CLongPoint_AC kAway(4, 500);

// The panel and the page's tool of each option item.
struct Panel {
    IDType panel;
    OSType tool;
};
// The popup's item number less one is the index here, so the order must match the menu: item 3 is
// index 2, the shift panel with the shift tool. Other methods name items by number too, among them
// 5 for colour and 7 for keying, and have to change along with this table.
const std::array<Panel, TDragAndDropToolWindow::kPanelCount> kPanels = {{
    {FOUR_CHAR_CODE("ndin"), kToolPointer},
    {FOUR_CHAR_CODE("zmsh"), kToolZoomShift},
    {FOUR_CHAR_CODE("shft"), kToolShift},
    {FOUR_CHAR_CODE("zoom"), kToolZoom},
    {kColourSliders, kToolColour},
    {FOUR_CHAR_CODE("rota"), kToolPointer},
    {palettes::kKeyingView, kToolKeying},
}};

// These buttons work for as long as they are held; DoEvent puts the frame in its dragging state
// when one of them goes down.
bool IsHoldButton(IDType id) {
    switch (id) {
    case FOUR_CHAR_CODE("zmin"):
    case FOUR_CHAR_CODE("zmot"):
    case FOUR_CHAR_CODE("left"):
    case FOUR_CHAR_CODE("up  "):
    case FOUR_CHAR_CODE("righ"):
    case FOUR_CHAR_CODE("down"):
        return true;
    default:
        return false;
    }
}

bool OptionKeyDown() {
    return (GetCurrentKeyModifiers() & optionKey) != 0;
}

// The indeterminate progress indicator with the source's name, for as long as an "apply to all" runs.
class ApplyingProgress {
public:
    // Start and Stop are paired by scope, so an early return or an exception in the middle of the
    // work still takes the indicator down.
    ApplyingProgress(const char* title, const TDropPreviewImage& source) {
        if (gProgressIndicator == nullptr)
            return;
        gProgressIndicator->Start(-1, kProgressView, CStr255_AC(title), 0);
        if (const TImageFileObject* file = source.GetImage())
            gProgressIndicator->SetText1(file->GetFileName());
    }
    ~ApplyingProgress() {
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Stop();
    }
    // A copy would stop the indicator a second time when it went out of scope.
    ApplyingProgress(const ApplyingProgress&) = delete;
    ApplyingProgress& operator=(const ApplyingProgress&) = delete;
};

// The candidate's place on the page drawn again.
void Redraw(TDropView& page, TDropPreviewImage& frame) {
    CLongRect_AC where;
    frame.GetFrame(where);
    page.MyInvalidate(where);
    // Update draws at once, so the user sees each frame change while the loop over the frames is
    // still running.
    page.Update();
}

TImageFileObject* FileOf(const TDropPreviewImage& frame) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    const SInt16 image = frame.GetImageNumber();
    // Image numbers count from 1: with 12 files, 1 to 12 give a file, while 0 and 13 give null.
    return handler != nullptr && image >= 1 && image <= handler->GetNumberOfFiles() ? handler->ImageAt(image) : nullptr;
}

} // namespace

// Collects the frames an apply command changes, in the order of the page's subviews, leaving out
// the source and the views marked 'ovly' and 'text'. With all set the other frames qualify
// whatever they show; otherwise a frame must have the source's file and the source's size.
// needsFile also drops frames whose image number leads to no file.
std::vector<TDropPreviewImage*> ApplyCandidates(TView* page, const TDropPreviewImage& source, bool all,
                                                bool needsFile) {
    std::vector<TDropPreviewImage*> candidates;
    if (page == nullptr)
        return candidates;
    TImageFileObject* sourceFile = FileOf(source);
    for (TView* view : page->GetSubViews()) {
        auto* frame = dynamic_cast<TDropPreviewImage*>(view);
        if (frame == nullptr || frame == &source || view->GetIdentifier() == FOUR_CHAR_CODE("ovly") ||
            view->GetIdentifier() == FOUR_CHAR_CODE("text"))
            continue;
        TImageFileObject* file = FileOf(*frame);
        if (needsFile && file == nullptr)
            continue;
        // The same file in two frames of 300 by 200 matches; in a frame of 150 by 100 it does not.
        // When needsFile is false, two frames without a file match as well, null being equal to
        // null.
        if (!all && (file != sourceFile || frame->GetSize() != source.GetSize()))
            continue;
        candidates.push_back(frame);
    }
    return candidates;
}

// Making and placing

void TDragAndDropToolWindow::DoPostCreate(TDocument* itsDocument) {
    TAlignWindow::DoPostCreate(itsDocument);
    fDropView = CHandlerRef_AC<TView>();
    AddBehavior(new TDisclosureBehavior(FOUR_CHAR_CODE("incl"), FOUR_CHAR_CODE("disc"), 1, FOUR_CHAR_CODE("dcbh")));
    // The key's panel is the keying view, out of sight until it is chosen.
    if (FindSubView(palettes::kKeyingView) == nullptr)
        palettes::AddKeyingView(this, kAway);
    fCurrentItem = 1;
    if (auto* options = dynamic_cast<TPopup*>(FindSubView(kOptions))) {
        // No page is set yet, so there is no selected frame and DoEvent's test for empty frames
        // does not apply. The event sent by hand is what chooses item 2, brings up its panel and
        // parks the others, which is why the keying view has to be added before it.
        options->SetCurrentItem(2, false);
        DoEvent(mPopupHit, options, nullptr);
    }
}

CPoint_AC TDragAndDropToolWindow::GetOffset() const {
    // With a thumbnail window 120 high and a toolbar 40 high, the vertical offset is 120 + 40 - 3
    // = 157.
    return CPoint_AC(0, SInt16(getThumbNailWindowHeight() + getPrintToolbarWindowHeight() - 3));
}

void TDragAndDropToolWindow::Show(bool show, bool redraw) {
    // Hiding plays the Done button first, which puts the popup and the tool back to item 1 and
    // closes the fine-tuning window, so no editing tool stays chosen behind a hidden palette.
    if (!show)
        if (TView* done = FindSubView(kDone))
            DoEvent(kButtonEvent, done, nullptr);
    TAlignWindow::Show(show, redraw);
}

void TDragAndDropToolWindow::Activate(bool activating) {
    TAlignWindow::Activate(activating);
    if (!activating)
        return;
    TDropPreviewImage* frame = GetSelectedView();
    auto* options = dynamic_cast<TPopup*>(FindSubView(kOptions));
    if (frame != nullptr && options != nullptr) {
        // Each activation picks the panel anew: item 7, keying, for a filled frame in the one-up
        // template preview whose page holds exactly one image object, and item 1 otherwise.
        // Without a selected frame the popup keeps its item.
        SInt16 item = 1;
        auto* preview = dynamic_cast<TPreviewImageWindow*>(frame->GetWindow());
        if (frame->HasPicture() && preview != nullptr && preview->GetMode() == kPreviewModeTemplateOneUp) {
            const TDropView* page = PreviewWindowPage();
            if (page != nullptr && page->GetNumberOfCertainObject(kImageObjectType) == 1)
                item = 7;
        }
        options->SetCurrentItem(item, true);
        DoEvent(mPopupHit, options, nullptr);
    }
    UpdateInfo();
}

void TDragAndDropToolWindow::SetDropView(TView* page) {
    fDropView = CHandlerRef_AC<TView>(page);
    // The popup's item number and the frame's resize mode are the same number; DoEvent stores it
    // back without converting it.
    if (TDropPreviewImage* frame = GetSelectedView())
        palettes::SetControl(this, kResizeMode, frame->GetResizeMode());
}

TDropView* TDragAndDropToolWindow::GetDropView() const {
    return dynamic_cast<TDropView*>(fDropView.Get());
}

TDropPreviewImage* TDragAndDropToolWindow::GetSelectedView() const {
    return palettes::SelectedFrameOf(fDropView.Get());
}

OSType TDragAndDropToolWindow::GetCurrentTool() const {
    // Item 4 gives kPanels[3], the zoom tool. The range test keeps a stray item number from
    // reading outside the table.
    return fCurrentItem >= 1 && fCurrentItem <= kPanelCount ? kPanels[size_t(fCurrentItem - 1)].tool : kToolPointer;
}

// Panels are moved rather than hidden: the chosen one goes where the 'dflt' view lies, or to (4,
// 30) without that view, and the others go to kAway.
void TDragAndDropToolWindow::ArrangePanels(SInt16 item) {
    const TView* place = FindSubView(kPanelPlace);
    const CLongPoint_AC at = place != nullptr ? place->GetLocation() : CLongPoint_AC(4, 30);
    for (size_t i = 0; i < kPanels.size(); ++i)
        if (TView* panel = FindSubView(kPanels[i].panel))
            panel->Locate(SInt16(i + 1) == item ? at : kAway, true);
    // The classic colour sliders go with the colour panel, to its right.
    if (TView* classic = FindSubView(kClassicColours)) {
        const TView* colours = FindSubView(kColourSliders);
        const long right = colours != nullptr ? colours->GetSize().h + 8 : 0;
        // With the place at (4, 30) and colour sliders 200 wide, right is 208 and the classic
        // sliders land at (212, 30). Without the colour sliders, right is 0 and they take the
        // place itself.
        classic->Locate(item == 5 ? CLongPoint_AC(at.h + right, at.v) : kAway, true);
    }
    ForceRedraw();
}

void TDragAndDropToolWindow::ChooseItem(SInt16 item) {
    TDropPreviewImage* frame = GetSelectedView();
    if (item != fCurrentItem)
        fCurrentItem = item;
    // Keying is the one option under which the fine-tuning window may stay open.
    if (item != 7)
        palettes::CloseColourTuning();
    if (item == 5 && frame != nullptr) {
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && frame->GetImageNumber() > 0) {
            // The frame's image becomes the handler's current file before the settings are loaded,
            // and both steps come before the colour views take up the frame, so that they find
            // this image's settings and not those of the file used before.
            handler->SetCurrentFile(frame->GetImageNumber());
            handler->LoadColorSettings();
        }
        if (auto* colours = dynamic_cast<TCIFilterColorAdjustView*>(FindSubView(kColourSliders)))
            colours->SetOwnerView(frame);
        if (auto* classic = dynamic_cast<TColorAdjustView*>(FindSubView(kClassicColours)))
            classic->StartColorAdjustSession();
    }
    // This also runs when item 7 was already current, so choosing it again hands a newly selected
    // frame to the keying view.
    if (item == 7 && frame != nullptr)
        palettes::PrepareKeyingView(this, frame);
    ArrangePanels(item);
}

// Events

void TDragAndDropToolWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    TDropPreviewImage* frame = GetSelectedView();
    if (id == kOptions) {
        auto* options = dynamic_cast<TPopup*>(source);
        const SInt16 item = options != nullptr ? options->GetCurrentItem() : SInt16(1);
        // An empty frame has nothing to shift, zoom, colour, turn or key.
        if (frame != nullptr && !frame->HasPicture() && item > 1) {
            // The popup cannot be null here: a null one gives item 1, which fails the test for
            // items above 1.
            options->SetCurrentItem(1, true);
            return;
        }
        ChooseItem(item);
    }
    // Placed after the choice above, which settles fCurrentItem: loading and saving colour
    // settings is open with the colour panel, item 5, and dimmed with the others.
    for (IDType button : {FOUR_CHAR_CODE("load"), FOUR_CHAR_CODE("save")})
        if (TView* control = FindSubView(button))
            control->DimState(fCurrentItem != 5, true);
    // A hold comes as a beginning, repeats and a release. The frame stays in its dragging state
    // from the first to the last, and the switch below moves or zooms it on the repeats alone.
    if (eventNumber == kHoldBegins && frame != nullptr && IsHoldButton(id))
        frame->SetDragging(true);
    const bool repeat = eventNumber == kHoldRepeat;
    // Handling the event may end with the palette freed, so its members are used after the switch
    // only while this reference still holds.
    CHandlerRef_AC<TDragAndDropToolWindow> self(this);
    switch (id) {
    case kOptions:
        break;
    // Each repeat moves the picture by 3, the horizontal step being the first argument; ten
    // repeats to the left add up to -30.
    case FOUR_CHAR_CODE("left"):
        if (repeat && frame != nullptr)
            frame->Offset(-3, 0);
        break;
    case FOUR_CHAR_CODE("righ"):
        if (repeat && frame != nullptr)
            frame->Offset(3, 0);
        break;
    case FOUR_CHAR_CODE("up  "):
        if (repeat && frame != nullptr)
            frame->Offset(0, -3);
        break;
    case FOUR_CHAR_CODE("down"):
        if (repeat && frame != nullptr)
            frame->Offset(0, 3);
        break;
    case FOUR_CHAR_CODE("zmin"):
        if (repeat && frame != nullptr)
            frame->ZoomIn();
        break;
    case FOUR_CHAR_CODE("zmot"):
        if (repeat && frame != nullptr)
            frame->ZoomOut();
        break;
    case FOUR_CHAR_CODE("resz"):
        if (frame != nullptr)
            frame->ResetZoom();
        break;
    case FOUR_CHAR_CODE("ress"):
        if (frame != nullptr)
            frame->ResetShift();
        break;
    case FOUR_CHAR_CODE("rshz"):
        if (frame != nullptr) {
            frame->ResetZoom();
            frame->ResetShift();
        }
        break;
    case kResizeMode:
        if (frame != nullptr)
            if (auto* mode = dynamic_cast<TPopup*>(source)) {
                // The mode is set before the reload, so that the picture is made again under the
                // new mode.
                frame->SetResizeMode(mode->GetCurrentItem());
                frame->ReloadImage();
            }
        break;
    case FOUR_CHAR_CODE("rtte"):
        if (auto* turn = dynamic_cast<TPopup*>(source)) {
            const SInt16 item = turn->GetCurrentItem();
            if (frame != nullptr && item >= 2 && item <= 4) {
                // Items 2 to 4 give 1151 to 1153; item 3, for example, gives 1151 + (3 - 2) =
                // 1152.
                frame->Rotate(1151 + (item - 2));
                frame->Redraw();
            }
            // Item 1 turns nothing. Resting the popup there lets the user choose the same turn
            // twice in a row.
            turn->SetCurrentItem(1, true);
        }
        break;
    case FOUR_CHAR_CODE("zmzm"):
        if (frame != nullptr)
            frame->GoToZoomChromaKeyMode();
        break;
    // The same buttons serve three panels: the current item decides whether shift and zoom (2),
    // shift (3) or zoom (4) is copied, and with another item nothing is.
    case FOUR_CHAR_CODE("apal"):
    case FOUR_CHAR_CODE("apsm"): {
        const bool all = id == FOUR_CHAR_CODE("apal");
        if (fCurrentItem == 2)
            ApplyShiftAndZoomOptionsToAll(all);
        else if (fCurrentItem == 3)
            ApplyShiftOptionsToAll(all);
        else if (fCurrentItem == 4)
            ApplyZoomOptionsToAll(all);
        break;
    }
    case FOUR_CHAR_CODE("acsm"):
        ApplyColorSettingsToAll(false);
        break;
    case kDone:
        if (auto* options = dynamic_cast<TPopup*>(FindSubView(kOptions)))
            options->SetCurrentItem(1, true);
        fCurrentItem = 1;
        ArrangePanels(1);
        palettes::CloseColourTuning();
        // The loop before the switch ran with the old item, so after the colour panel it left
        // these buttons enabled. They are dimmed now that item 1 is current.
        for (IDType button : {FOUR_CHAR_CODE("load"), FOUR_CHAR_CODE("save")})
            if (TView* control = FindSubView(button))
                control->DimState(true, true);
        break;
    case FOUR_CHAR_CODE("load"):
        LoadColorAdjustSetting();
        break;
    case FOUR_CHAR_CODE("save"):
        SaveColorAdjustSetting();
        break;
    case FOUR_CHAR_CODE("stdf"):
        SetNewColorDefaults(true);
        break;
    case FOUR_CHAR_CODE("rsco"):
        if (auto* colours = dynamic_cast<TCIFilterColorAdjustView*>(FindSubView(kColourSliders)))
            colours->ResetAllValues();
        break;
    default:
        TAlignWindow::DoEvent(eventNumber, source, event);
        break;
    }
    if (!self)
        return;
    // The selection is looked up again because handling the event may have changed it; the earlier
    // frame pointer is not relied on here.
    if (eventNumber == kHoldReleased)
        if (TDropPreviewImage* selected = GetSelectedView())
            selected->SetDragging(false);
}

// The information panel

void TDragAndDropToolWindow::UpdateInfo() {
    TDropPreviewImage* frame = GetSelectedView();
    // With nothing selected the panel keeps the information it last showed.
    if (frame == nullptr)
        return;
    CStr255_AC node, image, folder;
    CPoint_AC size(0, 0);
    frame->GetNodeAndImageInfo(node, image, size, folder);
    if (auto* text = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("lfdn"))))
        text->SetText(node, true);
    if (auto* text = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("lfmi"))))
        text->SetText(image, true);
    if (auto* text = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("path"))))
        text->SetText(folder, true);
    palettes::ShowNumber(this, FOUR_CHAR_CODE("widt"), size.h);
    palettes::ShowNumber(this, FOUR_CHAR_CODE("heig"), size.v);
    if (FileOf(*frame) != nullptr) {
        CStr255_AC path;
        if (TNELVFileHandler* handler = getCurrentInputHandler()) {
            // The path is asked of the handler without naming a file, so the frame's image has to
            // be made current first. It stays the current file afterwards.
            handler->SetCurrentFile(frame->GetImageNumber());
            handler->GetPathName(path);
        }
        PathToMenu(path, TDropPreviewImage::kFolderPathMenuID);
    }
    if (auto* thumbnail = dynamic_cast<TOffscreenPicture*>(FindSubView(FOUR_CHAR_CODE("csfo")))) {
        GWorldPtr small = frame->GetThumbNailImage();
        // The picture view is told to dispose of its offscreen, so it is given a duplicate. With
        // the frame's own thumbnail it would free an image that the frame still holds.
        thumbnail->SetDoDisposeOffscreen(true);
        thumbnail->SetOffscreen(small != nullptr ? myDuplicateGWorld(small) : nullptr);
    }
}

// Apply to all frames

void TDragAndDropToolWindow::ApplyToFrames(
    bool all, const char* title,
    const std::function<void(const TDropPreviewImage& source, TDropPreviewImage& frame)>& apply) {
    TDropPreviewImage* source = GetSelectedView();
    TDropView* page = GetDropView();
    if (source == nullptr || page == nullptr)
        return;
    const ApplyingProgress progress(title, *source);
    // The receivers are collected before the first change, so applying a setting cannot alter
    // which frames qualify. Frames without a file are among them, and an apply function that needs
    // the file has to test for it.
    for (TDropPreviewImage* frame : ApplyCandidates(page, *source, all, false)) {
        apply(*source, *frame);
        Redraw(*page, *frame);
    }
}

void TDragAndDropToolWindow::ApplyShiftOptionsToAll(bool all) {
    ApplyToFrames(all, "Applying Shift Options", [](const TDropPreviewImage& source, TDropPreviewImage& frame) {
        // The offset is copied as it stands; rotation and scaling are taken into account in the
        // combined command alone.
        frame.SetOffset(source.GetOffset());
    });
}

void TDragAndDropToolWindow::ApplyZoomOptionsToAll(bool all) {
    ApplyToFrames(all, "Applying Zoom Options", [](const TDropPreviewImage& source, TDropPreviewImage& frame) {
        frame.SetZoomValue(source.GetZoomValue());
    });
}

void TDragAndDropToolWindow::ApplyShiftAndZoomOptionsToAll(bool all) {
    ApplyToFrames(all, "Applying Shift Options", [](const TDropPreviewImage& source, TDropPreviewImage& frame) {
        // The offset turns with the frames' difference in rotation and scales with their pictures' scaling.
        const TImageFileObject* file = FileOf(frame);
        // Without a file there is no rotation or scaling to convert to, so the frame keeps its own
        // shift and zoom.
        if (file == nullptr)
            return;
        const TImageFileObject* sourceFile = FileOf(source);
        const Point offset = source.GetOffset();
        const ShiftAndZoom to = TransferShiftAndZoom(
            ShiftAndZoom{offset.h, offset.v, source.GetZoomValue()},
            sourceFile != nullptr ? sourceFile->GetRotation() : 0.0, file->GetRotation(),
            sourceFile != nullptr ? sourceFile->GetScalingFactor() : 0.0, file->GetScalingFactor());
        frame.SetZoomValue(SInt16(to.zoom));
        // Point lists the vertical part first, ShiftAndZoom the horizontal one: an offset of 12
        // across and -5 down goes in as {12, -5} and, if the transfer leaves it unchanged, comes
        // out as Point{-5, 12}.
        frame.SetOffset(Point{SInt16(to.v), SInt16(to.h)});
    });
}

void TDragAndDropToolWindow::ApplyColorSettingsToAll(bool all) {
    TDropPreviewImage* source = GetSelectedView();
    if (source == nullptr)
        return;
    // Holding the Option key widens the command from frames matching the source to the whole page;
    // frames without a file stay out either way.
    for (TDropPreviewImage* frame : ApplyCandidates(fDropView.Get(), *source, all || OptionKeyDown(), true)) {
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Continue(1);
        // No values travel with this call; the frame is told that the colour adjustment changed.
        frame->DoUpdate(kShownColorAdjustChanged, nullptr, nullptr, nullptr);
    }
}

// Colour-settings files

void TDragAndDropToolWindow::SaveColorAdjustSetting() {
    // The spec starts as the folder offered to the dialog and names the chosen file once the
    // dialog returns noErr. With another result, such as a cancel, nothing is written.
    FSSpec file = getCameraMiscellaneousFolder();
    if (ShellSaveFile(&file, CStr255_AC("Untitled"), kColorSettingsFileType, CStr255_AC("Save")) != noErr)
        return;
    // The file is written whole beside the old one before it replaces it; a failure is told and keeps the old one.
    SaveCurrentColorSettings(file);
}

void TDragAndDropToolWindow::LoadColorAdjustSetting() {
    FSSpec file = getCameraMiscellaneousFolder();
    if (ShellChooseFile(&file, kColorSettingsFileType, kOpenColourFilePrompt) != noErr)
        return;
    if (LoadCurrentColorSettings(file) != noErr)
        return;
    if (auto* colours = dynamic_cast<TCIFilterColorAdjustView*>(FindSubView(kColourSliders))) {
        // The sliders take the loaded settings first and the picture is redone after that. A
        // cancelled dialog or a failed load has already returned, leaving both alone.
        colours->SetAllValues();
        colours->UpdateImage();
    }
}

// The classic colour sliders

TDropPreviewImage* TDragDropColorAdjustView::Frame() const {
    // Looked up on each call, so the sliders follow the palette's selection without keeping a
    // frame pointer that could go stale. The result is null in another kind of window or with
    // nothing selected.
    auto* palette = dynamic_cast<TDragAndDropToolWindow*>(GetWindow());
    return palette != nullptr ? palette->GetSelectedView() : nullptr;
}

void TDragDropColorAdjustView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == FOUR_CHAR_CODE("appl")) {
        CalculateNewValues(true);
        return;
    }
    // The palette uses this identifier too, for copying shift and zoom, so the click is dealt with
    // here and not passed on.
    if (id == FOUR_CHAR_CODE("apsm")) {
        ApplyColorSettingsToAll(false);
        return;
    }
    TColorAdjustView::DoEvent(eventNumber, source, event);
}

// Without a frame the values are left untouched. An empty frame still fills them in, but the
// result is false because there is no picture to adjust.
bool TDragDropColorAdjustView::GetOffscreenAndColorSettings(myImageColorAdjustInfo* values) {
    TDropPreviewImage* frame = Frame();
    if (frame == nullptr)
        return false;
    frame->GetColorAdjustValues(values);
    return frame->HasPicture();
}

GWorldPtr TDragDropColorAdjustView::GetOriginalImage() {
    TDropPreviewImage* frame = Frame();
    return frame != nullptr ? frame->GetOriginalPreviewImage() : nullptr;
}

void TDragDropColorAdjustView::DrawWithNewSettings() {
    if (TDropPreviewImage* frame = Frame())
        frame->RedrawImageWithNewColorSettings(fValues, true);
}

// A reset has the frame load its picture again instead of working the adjustment backwards.
void TDragDropColorAdjustView::ResetValuesForOffscreen() {
    if (TDropPreviewImage* frame = Frame())
        frame->ReloadImage();
}

// Unlike the palette's method of the same name, this one hands the view's own fValues straight to
// each receiving frame.
void TDragDropColorAdjustView::ApplyColorSettingsToAll(bool all) {
    auto* palette = dynamic_cast<TDragAndDropToolWindow*>(GetWindow());
    TDropPreviewImage* source = Frame();
    if (palette == nullptr || source == nullptr)
        return;
    const ApplyingProgress progress("Applying Color Adjustment", *source);
    for (TDropPreviewImage* frame : ApplyCandidates(palette->GetDropView(), *source, all || OptionKeyDown(), true)) {
        // The indicator begins with the source's name, set by its constructor, and then names the
        // file of the frame about to be redrawn.
        if (gProgressIndicator != nullptr)
            if (const TImageFileObject* file = frame->GetImage())
                gProgressIndicator->SetText1(file->GetFileName());
        frame->RedrawImageWithNewColorSettings(fValues, true);
    }
}

MA_DEFINE_CLASS(TDragAndDropToolWindow)
MA_DEFINE_CLASS(TDragDropColorAdjustView)
