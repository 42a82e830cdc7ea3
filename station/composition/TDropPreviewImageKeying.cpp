// The frame's keying: the keyer and the keying window it opens, the keying tool's click, its masks and matte values,
// the mask files and the chroma-key page rendered for a preview; the calls of the windows around the page. The
// settings kept in the files are TDropPreviewImageKeySettings.
#include "station/composition/TDropPreviewImageKeying.h"

#include "foundation/ImageImportExport.h"
#include "foundation/Masks.h"
#include "foundation/ShellDialogs.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TViewServer.h"
#include "station/chromakey/ChromaKeyDefaults.h"
#include "station/composition/DropPreviewImageInternals.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/layoutkeying/KeyCommands.h"
#include "station/layoutkeying/KeyingWindow.h"
#include "station/picturefiles/ImageFileOutput.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The calls into the windows around the page. An entry may be empty, so users test it before
// calling.
DropPreviewKeyingCalls gCalls;
// The constant exists for its initializer, which registers the table during static initialization.
// gCalls is defined before it and is therefore already constructed at that point.
[[maybe_unused]] const bool kDropPreviewKeyingCallsRegistered = RegisterHookTable(
    "DropPreviewKeyingCalls", gCalls, HookMemberOf("allToolsInSetupMode", &DropPreviewKeyingCalls::allToolsInSetupMode),
    HookMemberOf("setOwnerView", &DropPreviewKeyingCalls::setOwnerView),
    HookMemberOf("showPrintPreview", &DropPreviewKeyingCalls::showPrintPreview));

// Ties the progress window to a block, so that it is stopped on each way out, early returns
// included.
class ProgressScope {
public:
    ProgressScope(const char* message, ConstStr255Param name) {
        if (gProgressIndicator == nullptr)
            return;
        gProgressIndicator->Start(0, 9003, CStr255_AC(message), 0);
        if (name != nullptr)
            gProgressIndicator->SetText1(CStr255_AC(name));
    }
    // The indicator is looked up again because the constructor does nothing without one.
    ~ProgressScope() {
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Stop();
    }
    // A copy would stop the indicator a second time when it went out of scope.
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
};

// Asks for a file to save under; false when the operator cancelled.
bool AskForFile(FSSpec& file, const char* proposed, const FSSpec& start) {
    file = start;
    const CStr255_AC name(proposed);
    // The dialog reads its starting place from file and puts the operator's choice back there. Any
    // result but noErr counts as a cancel, so a failing dialog also gives false.
    return ShellSaveFile(&file, name, FOUR_CHAR_CODE("8BPS"), CStr255_AC("Save As\xC9")) == noErr;
}

} // namespace

// Replaces the whole table, entries filled through the registration above included. A member left
// empty in the argument switches that call off.
void InstallDropPreviewKeyingCalls(DropPreviewKeyingCalls calls) {
    gCalls = std::move(calls);
}

// Returns the live table and not a copy, so a later install shows through a reference that was
// kept.
const DropPreviewKeyingCalls& GetDropPreviewKeyingCalls() {
    return gCalls;
}

// Masks and matte values

void TDropPreviewImage::GetJunkMaskData(tJunkMaskStructure* out) const {
    // The caller's array must have room for all four masks.
    if (out != nullptr)
        std::copy(fJunkMasks.begin(), fJunkMasks.end(), out);
}

void TDropPreviewImage::GetJunkMaskPoints(Point* out) const {
    // The caller provides room for as many points as fJunkMaskPoints holds; no count is passed or
    // returned.
    if (out != nullptr)
        std::copy(fJunkMaskPoints.begin(), fJunkMaskPoints.end(), out);
}

// The point parameter is neither read nor written, so a caller must not expect a position in it.
tJunkMaskStructure TDropPreviewImage::GetExclusionMask(Point*) const {
    return fExclusionMask;
}

// Changes the frame and refreshes it, but does not write the picture's file; saving is left to the
// caller.
void TDropPreviewImage::SetExclusionMask(tJunkMaskStructure mask, Point*) {
    fExclusionMask = mask;
    UpdateDropImage();
}

void TDropPreviewImage::SetDefocusValues(SInt16 defocus, SInt16 inward, float shrink) {
    fDefocus = defocus;
    fInward = inward;
    fShrink = shrink;
    // The keyer softens with the same values the print reads, so the frame shows what prints.
    fKeyer->SetDefocusValues(defocus, inward, shrink);
    // Comes last because the refresh has to find the new values in the keyer.
    UpdateDropImage();
}

// A caller may pass null for a value it does not need.
void TDropPreviewImage::GetDefocusValues(SInt16* defocus, SInt16* inward, float* shrink) const {
    if (defocus != nullptr)
        *defocus = fDefocus;
    if (inward != nullptr)
        *inward = fInward;
    if (shrink != nullptr)
        *shrink = fShrink;
}

// Mask files

bool TDropPreviewImage::SwitchToMask() {
    // The result tells whether this call made the switch. It has to be handed to SwitchBack, so
    // that a keyer which was already showing the mask is left that way.
    if (fKeyer->GetDisplayMode() != 0)
        return false;
    fKeyer->SetDisplayMode(1);
    // Setting the mode does not redraw by itself; SaveMask relies on this call to put the mask
    // into the composite that it reads next.
    fKeyer->DisplayImage();
    return true;
}

void TDropPreviewImage::SwitchBack(bool switched) {
    if (!switched)
        return;
    fKeyer->SetDisplayMode(0);
    fKeyer->DisplayImage();
}

// The three commands differ in what is written: the mask as a picture, the prepared picture's
// offscreen with the mask as its alpha, or a copy of the keyed picture with that alpha.
void TDropPreviewImage::SaveMask(long command) {
    if (fCompositeOffscreen == nullptr)
        return;
    const FSSpec start = fHasFile ? fFileSpec : FSSpec{0, 0, {0}};
    FSSpec file{};
    switch (command) {
    case 1247: {
        const bool switched = SwitchToMask();
        // Cancelling skips only the writing. The switch back below still has to run, or the frame
        // would go on showing the mask.
        if (AskForFile(file, "Temp File", start))
            writeGWorldToImageFile(fCompositeOffscreen, file, kImageKindPhotoshop, 72);
        SwitchBack(switched);
        break;
    }
    case 1248: {
        // Checked before the switch, so this return leaves the display mode alone.
        if (fViewOffscreen == nullptr)
            return;
        const bool switched = SwitchToMask();
        myClearOffscreen(fViewOffscreen);
        // The mask is put into the prepared picture's own offscreen, which is borrowed for the
        // save. If the copy fails the operator is not asked for a file.
        if (myCopyMaskGworldToAlphaChannel(fViewOffscreen, fCompositeOffscreen) &&
            AskForFile(file, "Temp File 2", start))
            writeGWorldToImageFile(fViewOffscreen, file, kImageKindPhotoshop, 72);
        // The prepared picture is shown and keyed opaque again.
        myFillOffscreen(fViewOffscreen);
        // Must follow the refill above, because the keyer draws again from the prepared picture.
        SwitchBack(switched);
        break;
    }
    case 1249: {
        // Only the keyed picture can take the mask: while the keyer shows the mask there is nothing to save.
        if (fKeyer->GetDisplayMode() != 0)
            return;
        // The copy has to be made before the switch, which draws the mask over the keyed picture
        // in the composite.
        GWorldPtr keyed = myDuplicateGWorld(fCompositeOffscreen);
        if (keyed == nullptr)
            return;
        const bool switched = SwitchToMask();
        myClearOffscreen(keyed);
        if (myCopyMaskGworldToAlphaChannel(keyed, fCompositeOffscreen) && AskForFile(file, "Temp File 2", start))
            NewSaveOffscreenToFile(getCurrentSaveAsType(), keyed, CFSSpec_AC(file), true);
        // The copy belongs to this case and is released whether or not it was saved.
        myDisposeGWorld(keyed, true);
        SwitchBack(switched);
        break;
    }
    default:
        break;
    }
}

// The chroma-key page

GWorldPtr TDropPreviewImage::CreateCKOffscreen(SInt16 kind) {
    // Kinds 1 and 3 return a rendered page which the caller then owns. Kind 2 goes through the
    // print handler and returns null, so null does not by itself mean failure.
    TPreviewImageWindow* preview = dropimage::PreviewWindow();
    // Started ahead of the checks; its destructor stops the indicator at whichever return is
    // taken.
    ProgressScope progress("Please Wait - Preparing CK Template For Preview", nullptr);
    if (preview == nullptr ||
        (preview->GetMode() != kPreviewModeTemplateOneUp && preview->GetMode() != kPreviewModeChromaKeyTemplate))
        return nullptr;
    TView* main = preview->GetPreviewMainView(preview->GetMode());
    auto* page = main != nullptr ? dynamic_cast<TDropView*>(main->FindSubView(FOUR_CHAR_CODE("view"))) : nullptr;
    const tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
    // A positive ckZoomDpi is used as it is, so 150 renders at 150 dpi; 0, a negative value or
    // missing preferences give 72.
    const SInt16 resolution = oneUp != nullptr && oneUp->ckZoomDpi > 0 ? oneUp->ckZoomDpi : SInt16(72);
    if (page == nullptr)
        return nullptr;
    switch (kind) {
    case 1:
        if (gProgressIndicator != nullptr)
            gProgressIndicator->SetText1(CStr255_AC(preview->GetTemplateSpec().name));
        return page->Draw4CKPrinting(resolution);
    case 2: {
        // A canvas description made up for this one print. The handler gets its address, so it has
        // to stay alive until Print returns.
        tNewCanvasSizesVersion14 canvas{};
        canvas.inUse = 1;
        const CStr255_AC name("Chromakey Preview");
        // Copies the length byte along with the text: 17 characters make 18 bytes.
        std::memcpy(canvas.name, static_cast<ConstStringPtr>(name), size_t(name.Length()) + 1);
        canvas.tone = 1;
        canvas.mirror = 0;
        canvas.color = 1;
        canvas.printMode = 1;
        canvas.resolution = resolution;
        if (oneUp != nullptr)
            std::memcpy(canvas.templateFile.name, oneUp->zoomTemplateName, size_t(oneUp->zoomTemplateName[0]) + 1);
        TGeneralPrintHandler handler;
        handler.PrintWhat(0, false, true);
        handler.SetCanvasToPrint(&canvas, tPrinterType(17));
        handler.SetSaveToFile(false);
        handler.SetPrintPreview(true);
        handler.SetDragAndDropView(page);
        // Everything the handler needs is set before this call, which does the work. There is no
        // page to hand back afterwards.
        handler.Print();
        return nullptr;
    }
    case 3: {
        FSSpec zoomTemplate{0, 0, {0}};
        if (oneUp != nullptr)
            std::memcpy(zoomTemplate.name, oneUp->zoomTemplateName, size_t(oneUp->zoomTemplateName[0]) + 1);
        // Without a usable zoom template, or without a view server to build its page, the page on
        // screen is rendered as for kind 1.
        if (!IsExistingTemplateFile2(zoomTemplate) || gViewServer == nullptr)
            return page->Draw4CKPrinting(resolution);
        TView* made = gViewServer->DoCreateViews(nullptr, this, 1308, CLongPoint_AC(0, 0));
        auto* zoomPage =
            made != nullptr ? dynamic_cast<TDropView*>(made->FindSubView(FOUR_CHAR_CODE("view"))) : nullptr;
        GWorldPtr rendered = nullptr;
        if (zoomPage != nullptr) {
            CLongRect_AC area;
            zoomPage->GetExtent(area);
            // The zoom template is drawn into the new page before the images are handed over and
            // the page is rendered.
            zoomPage->DrawViews(area, zoomTemplate, true);
            // The list is owned here and freed at the end of the block. It gives the zoom page the
            // same images as the page on screen.
            const std::unique_ptr<CLongintList_AC> used(page->GetCurrentImagesUsed());
            zoomPage->SetCurrentImagesUsed(used.get());
            rendered = zoomPage->Draw4CKPrinting(resolution);
        }
        if (made != nullptr) {
            // The temporary page was created inside this frame, so it is taken out before it is
            // deleted. This also happens when no drop view was found in it.
            RemoveSubView(made);
            delete made;
        }
        return rendered;
    }
    default:
        return nullptr;
    }
}

// Kind 0 is the plain zoom of the base class; other kinds show the keyed page.
void TDropPreviewImage::DoZoomImage2(SInt16 kind) {
    if (kind == 0)
        TPreviewImage::DoZoomImage2(kind);
    else
        ShowKeyedPageZoom(kind);
    SInt16 mode = 0;
    if (KeyingWindow(&mode) == TPreviewImageWindow::kIdentifier && mode == kPreviewModeChromaKeyTemplate) {
        // In chroma-key template mode the frame is selected afresh and made the target again, so
        // that it is ready for editing after the zoom.
        SetSelected(false);
        SetSelected(true);
        SetTarget();
        StartEdit();
    }
}

void TDropPreviewImage::ShowKeyedPageZoom(SInt16 kind) {
    // Each frame on the canvas stores its settings first, so that whatever reads the pictures'
    // files for the page finds the keying now on screen. Frames that may not save are skipped by
    // SaveCKPropertiesToFile itself.
    if (TDropView* canvas = Canvas())
        for (TView* view : canvas->GetSubViews())
            if (auto* frame = dynamic_cast<TDropPreviewImage*>(view))
                frame->SaveCKPropertiesToFile();
    // Null ends the matter here, both when no page could be made and for kind 2, which has already
    // shown its preview.
    if (GWorldPtr page = CreateCKOffscreen(kind)) {
        if (gCalls.showPrintPreview) {
            gCalls.showPrintPreview(page, fFileSpec);
            // The hook does not take the page over, so it must be finished with it on return. The
            // other branch must not dispose of it.
            myDisposeGWorld(page, true);
        } else {
            // The preview window's own print preview, which takes the page over.
            DoPrintPreview(page, false, CStr255_AC(), ImageFile());
        }
    }
}

// The keyer, the keying window and the keying tool

void TDropPreviewImage::SetDoComposite(bool composite) {
    // The default key is loaded whether compositing goes on or off, so a picture's own key has to
    // be set after this call.
    fComposite = composite;
    auto block = std::make_unique<fixcoef>();
    if (getDefaultChromaKeySettings(block.get()))
        fKeyer->SetParameters(*block);
    // Cleared before the refresh, so that the existing composite no longer counts as ready.
    fCompositeReady = false;
    UpdateDropImage();
}

// The order matters: both sources, then Initialize, then the output and exclusion mask, and the
// drawing last. If Initialize fails, the output and mask set earlier stay in place.
void TDropPreviewImage::DoChromaKeying(GWorldPtr foreground, GWorldPtr background, GWorldPtr output, bool defaults) {
    fKeyer->SetFGGWorldPtr(foreground);
    fKeyer->SetBGGWorldPtr(background);
    if (fKeyer->Initialize() != 0)
        return;
    fKeyer->SetOutGWorldPtr(output);
    // The mask goes where the picture went: the part of the picture shown, placed in the frame.
    const FSSpec* file = fHasFile ? &fFileSpec : nullptr;
    fKeyer->SetDoExclusionMask(file, fOffscreen, DestRect{fDestination}, SourceRect{fSource}, DrawingAngle(), true,
                               1.0f);
    if (defaults) {
        // The default parameters are set after the reshape so that they have the last word. With
        // no default key, the reshape's result stands.
        fKeyer->Reshape(10, 10, true);
        auto block = std::make_unique<fixcoef>();
        if (getDefaultChromaKeySettings(block.get()))
            fKeyer->SetParameters(*block);
    }
    fKeyer->DisplayImage();
}

void TDropPreviewImage::GoToZoomChromaKeyMode() {
    OpenKeyingWindow(false);
}

void TDropPreviewImage::GoToZoomChromaKeyMode2() {
    OpenKeyingWindow(true);
}

// Shared by both entry points. It needs the keying tool to be current, and it prepares the overlay
// and the full-size picture before the keying window opens.
void TDropPreviewImage::OpenKeyingWindow(bool fromKeyingTools) {
    // A visible indicator means that something is still running, perhaps an earlier opening, and a
    // second one must not start on top of it.
    if (gProgressIndicator != nullptr && gProgressIndicator->IsVisible())
        return;
    TDropView* canvas = Canvas();
    if (canvas == nullptr || canvas->GetCurrentTool() != kToolKeying)
        return;
    if (!fromKeyingTools)
        SetSelected(false);
    if (TWindow* tools = FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw")))
        tools->Show(false, true);
    if (fromKeyingTools)
        if (TWindow* allTools = FindWindowWithIdentifier(FOUR_CHAR_CODE("natw")))
            allTools->Show(false, true);
    if (TWindow* tuning = FindWindowWithIdentifier(FOUR_CHAR_CODE("cotu")))
        tuning->Close();
    TNELVFileHandler* handler = getCurrentInputHandler();
    // Image numbers start at 1: with 12 files, 1 to 12 are listed, while 0 and 13 are not.
    const bool listed = handler != nullptr && fImageNumber >= 1 && fImageNumber <= handler->GetNumberOfFiles();
    if (listed)
        handler->SetCurrentFile(fImageNumber);
    if (gProgressIndicator != nullptr) {
        gProgressIndicator->Start(0, kPreviewProgressView, CStr255_AC("Loading Image"), 0);
        gProgressIndicator->SetText1(listed ? handler->GetFileName() : CStr255_AC());
    }
    NewPrepareOverlayOffscreen2();
    GWorldPtr fullSize = listed ? handler->GetFullSizeImage() : nullptr;
    // Stopped before the keying window opens, and also when there is no picture to open it with.
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Stop();
    // The keying window starts in the operation mode of the tool window's keying view.
    SInt16 startMode = 0;
    // The mode stays 0 when the tool window, its keying view or that view's keyer is not there.
    if (TWindow* tools = FindWindowWithIdentifier(fromKeyingTools ? FOUR_CHAR_CODE("ckto") : FOUR_CHAR_CODE("ddtw")))
        if (auto* keying = dynamic_cast<TChromaKeyView*>(tools->FindSubView(FOUR_CHAR_CODE("tool"))))
            if (keying->GetKeyer() != nullptr)
                startMode = keying->GetKeyer()->GetOperationMode();
    // Without a full-size picture no keying window opens, though the tool windows have been shown
    // by then.
    if (fullSize != nullptr)
        TestChromaKey2(fullSize, fOverlayOffscreen, fKeyer.get(), this, startMode);
}

namespace {

// The keying tool window of the preview window's mode.
IDType KeyingToolsWindow() {
    // The application mode is compared with the preview window's mode constants; a mode matching
    // neither gets the "ddtw" window.
    const SInt16 appMode = getAppMode();
    return appMode == kPreviewModeTemplateOneUp       ? FOUR_CHAR_CODE("ckto")
           : appMode == kPreviewModeChromaKeyTemplate ? FOUR_CHAR_CODE("natw")
                                                      : FOUR_CHAR_CODE("ddtw");
}

} // namespace

bool TDropPreviewImage::KeyingToolsShown() const {
    return dropimage::IsShownWindow(KeyingToolsWindow());
}

// Works in three steps: pick the backdrop colour, renew the keyer's background, then pass the
// click on. The first two also happen when the click is not a single one or no tool window is
// open.
void TDropPreviewImage::KeyingToolClick(const CLongPoint_AC& where, bool singleClick) {
    // Selecting the background: the picked colour is the prepared picture's under the click.
    if (fKeyer->GetOperationMode() == 0 && fViewOffscreen != nullptr) {
        const Rect bounds = myGetPortRect(fViewOffscreen);
        // Right and bottom are excluded, so a picture 600 wide takes columns 0 to 599. The test
        // keeps the read below inside the pixel rows.
        if (where.h >= bounds.left && where.h < bounds.right && where.v >= bounds.top && where.v < bounds.bottom) {
            LockedGWorldInfo pixels(fViewOffscreen);
            if (pixels.ok) {
                const UInt32 p = GWorldInfoRow(pixels.info, int(where.v))[where.h];
                // Multiplying by 257 spreads 8 bits over the full 16: 0 stays 0, 128 becomes 32896
                // and 255 becomes 65535.
                fPickedBackdrop =
                    RGBColor{UInt16(PixelRed(p) * 257), UInt16(PixelGreen(p) * 257), UInt16(PixelBlue(p) * 257)};
                fBackdropPicked = true;
            }
        }
    }
    // Over another frame the key's background is what lies below now.
    if (CheckForIntersection()) {
        NewPrepareOverlayOffscreen();
        // Both modes are noted before the keyer is initialized again and put back afterwards, so
        // that the operator's working mode survives the new background.
        const SInt16 operation = fKeyer->GetOperationMode(), display = fKeyer->GetDisplayMode();
        fKeyer->SetBGGWorldPtr(fOverlayOffscreen);
        fKeyer->Initialize();
        fKeyer->SetOperationMode(operation);
        fKeyer->SetDisplayMode(display);
        const FSSpec* file = fHasFile ? &fFileSpec : nullptr;
        // Set again after Initialize, in the same order as in DoChromaKeying.
        fKeyer->SetDoExclusionMask(file, fOffscreen, DestRect{fDestination}, SourceRect{fSource}, fAngle, true, 1.0f);
    }
    // The click works on the key through the tool window's keying view, which refreshes the frame and saves its key;
    // the keyer keys this frame's prepared picture, so the click's point is the keyer's image point.
    TWindow* tools = singleClick ? FindWindowWithIdentifier(KeyingToolsWindow()) : nullptr;
    auto* keying =
        tools != nullptr ? dynamic_cast<TChromaKeyView*>(tools->FindSubView(FOUR_CHAR_CODE("tool"))) : nullptr;
    if (keying == nullptr || gApplication == nullptr)
        return;
    switch (fKeyer->GetOperationMode()) {
    case kModeSelectBackground:
        // The command is handed to the application and runs later with plain pointers to the
        // keyer, frame and view, so these have to outlive it.
        gApplication->PostCommand(new TReshapeCommand(kReshapeCommandNumber, fKeyer.get(), this, where, keying));
        break;
    case kModeCleanBackground:
    case kModeCleanForeground:
        // Both cleaning modes share one tracker; it gets the same keyer, frame, click point and
        // view as the plain command.
        gApplication->PostCommand(
            new TReshapeTracker(kReshapeRectCommandNumber, fKeyer.get(), this, where, keying, 1.0f));
        break;
    case kModeCoreColour: {
        pixeli pixel{};
        // The colour is read from the keyed composite, not from the prepared picture used for the
        // backdrop. A result of 0 means the pixel was read; otherwise fine tuning does not start.
        if (fKeyer->GetPixelValueFromGWorld(fCompositeOffscreen, SInt16(where.h), SInt16(where.v), &pixel) == 0)
            keying->GotoFineTuneMode(&pixel, where);
        break;
    }
    default:
        break;
    }
}
