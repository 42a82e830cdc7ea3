/*
 * Prints to CD in two stages: pages or the pictures' own files are written into a working folder
 * on disk, and the whole folder then goes to a burning helper through a hook. The saving is shared
 * with the flash output, and cdMedia packs what those routines need to know about the CD.
 * Prepare4WriteCD has to run before a print's pages, because it clears the folder's image files
 * and drops the kept page; FinishWriteCD runs after them. gCDOffscreen carries the first page over
 * to the status window, which shows a duplicate, so the page survives for later statuses and
 * repeated burns.
 */
#include "station/printing/CDOutput.h"

#include "foundation/FileDeleting.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/CDWritePrefs.h"
#include "prefs/SettingsRecords.h"
#include "station/printcount/PrintCountFiles.h"
#include "station/printing/FlashOutput.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WindowLookup.h"

#include <cstring>

MA_DEFINE_CLASS(TShowBurnedImageWindow)

namespace {

CDOutputCalls gCDCalls;
// Exists for the side effect of its initializer, which registers the hook table during static
// initialisation; the attribute stops a warning about a variable that nothing reads.
[[maybe_unused]] const bool gCDCallsRegistered =
    RegisterHookTable("CDOutputCalls", gCDCalls, HookMemberOf("burnFolder", &CDOutputCalls::burnFolder));

constexpr SInt16 kBurnStatusView = 1390;
constexpr IDType kBurnStatusWindow = FOUR_CHAR_CODE("bcdw");
constexpr SInt16 kStatusReady = 1801;

// Owned by this pointer: a page given to setCDOffscreen is either kept here or disposed of, so the
// giver must not release it afterwards.
GWorldPtr gCDOffscreen = nullptr;

tMediaOutput cdMedia(const tNewCanvasSizesVersion14& canvas) {
    // The false is plainNameFirst: CD files take a numbered name from the start, whereas flash
    // files try the bare name first.
    return tMediaOutput{CDWorkingFolder(), CDSaveFileRecord(getCDItemNumberFromCanvasName(canvas)), false,
                        kCountCDImage, kCDKind};
}

// The statuses that show the failure picture in front.
bool showsFailure(SInt16 status) {
    switch (status) {
    case 1802:
    case 1803:
    case 1804:
    case 1805:
    case 1807:
    case 1808:
        return true;
    default:
        return false;
    }
}

} // namespace

// An empty hook leaves the installed one in place, so passing a default table does not clear it.
void InstallCDOutputCalls(CDOutputCalls calls) {
    if (calls.burnFolder)
        gCDCalls.burnFolder = std::move(calls.burnFolder);
}

// Resolved afresh from the current setting on each call, so if cdName changes between saving and
// burning, the folder of the new name is burned.
FSSpec CDWorkingFolder() {
    return MediaWorkingFolder(CStr255_AC(ConstStr255Param(getMyCDWritePrefs()->cdName)));
}

tSaveFilePref CDSaveFileRecord(SInt16 item) {
    // Item numbers index the table directly because entry 0 is the fallback: item 40 reads
    // entries[40], while 41 or -1 reads entries[0].
    const size_t index = item >= 1 && item <= kCanvasesPerPrinter ? size_t(item) : 0;
    tSaveFilePref record = getMyCDWritePrefs()->entries[index];
    // The factory values go into the local copy; the stored settings stay unset.
    if (record.fileFormat == 0)
        setMySaveFilePrefToFactoryDefaults(&record);
    return record;
}

void Prepare4WriteCD() {
    const FSSpec folder = CDWorkingFolder();
    if (folder.vRefNum != 0)
        deleteAllValidImageFilesInFolder(folder);
    // Done even when the folder could not be made, so the status window cannot show a page of the
    // previous CD.
    setCDOffscreen(nullptr);
}

SInt16 FinishWriteCD() {
    burnAgain();
    return 0;
}

void burnAgain() {
    const FSSpec folder = CDWorkingFolder();
    if (folder.vRefNum == 0)
        return;
    // With no helper hooked in, the fallback of -1 counts as an error, so the operator gets the
    // message rather than a burn that silently never starts.
    if (const OSErr err = ReadOr("CDOutputCalls.burnFolder", gCDCalls.burnFolder, OSErr(-1), folder); err != noErr)
        DisplayNormalMessage(
            ("The disc-burning helper could not be started (error " + std::to_string(err) + ")").c_str());
}

void setCDOffscreen(GWorldPtr page) {
    if (page == nullptr) {
        myDisposeGWorld(gCDOffscreen, false);
        gCDOffscreen = nullptr;
        return;
    }
    // Giving the kept page again must do nothing: without the pointer comparison the else branch
    // would dispose of the page that is still kept.
    if (gCDOffscreen == nullptr)
        gCDOffscreen = page;
    else if (page != gCDOffscreen)
        myDisposeGWorld(page, false);
}

// Lends the page without giving it away. The next setCDOffscreen(nullptr) disposes of it, so code
// that holds on to it longer needs a duplicate.
GWorldPtr getCDOffscreen() {
    return gCDOffscreen;
}

const char* BurnStatusText(SInt16 status) {
    switch (status) {
    case 1801:
        return "Your CD For This Image is READY!";
    // \xC9 is the ellipsis in Mac Roman and \r the classic Mac line break. A hex escape swallows
    // every hex digit after it, so text added behind \xC9 must not begin with one.
    case 1802:
        return "CD Burn FAILED!!\rPlease Discard this BAD CD\xC9\r\rTo Burn a CD of this image, click on 'Try Again'\r"
               "Otherwise, click on 'Abort'";
    case 1803:
        return "This Disc Is NOT Blank!\r\rTo Burn a CD of this image, click on 'Try Again'\rOtherwise, click on "
               "'Abort'";
    case 1804:
        return "CD Burn - In Progress\xC9";
    case 1805:
        return "Please Insert A NEW BLANK Disc!!!";
    case 1806:
        return "The DataBurn.app Has Quit Normally...";
    case 1807:
        return "Are Your Sure You Do NOT Want to make a CD???";
    case 1808:
        return "A CD-Burner Was NOT Found!!!\rPlease Check Your Device or Connections!!!";
    default:
        return "";
    }
}

void showCDImageThatWasBurned(SInt16 status) {
    // An open window is reused, so a run of statuses updates one window; the template is built
    // only when the lookup finds none.
    TWindow* window = FindWindowWithIdentifier(kBurnStatusWindow);
    if (window == nullptr && gViewServer != nullptr)
        window = gViewServer->NewTemplateWindow(kBurnStatusView, nullptr);
    if (window == nullptr)
        return;
    // The picture at (204, 126) is the one seen; the other waits at (204, 326).
    TView* success = window->FindSubView(FOUR_CHAR_CODE("succ"));
    TView* failure = window->FindSubView(FOUR_CHAR_CODE("fail"));
    // Picks both places at once. For 1805 the failure picture goes to y 126 and is shown while the
    // success picture goes to y 326 and is hidden; 1801 does the reverse.
    const bool failed = showsFailure(status);
    // Only the one in front is shown: the other would lie over the status text.
    if (failure != nullptr) {
        failure->Locate(CLongPoint_AC(204, failed ? 126 : 326), true);
        failure->Show(failed, true);
    }
    if (success != nullptr) {
        success->Locate(CLongPoint_AC(204, failed ? 326 : 126), true);
        success->Show(!failed, true);
    }
    // A status without a text leaves the message already in the window standing.
    if (const char* text = BurnStatusText(status); *text != 0)
        if (auto* shown = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("sta0"))))
            shown->SetText(CStr255_AC(text), true);
    // Counted when the helper reports success, not when the burn starts, so a failed burn adds
    // nothing to this count.
    if (status == kStatusReady)
        addToPrintCount(1, kCountDiscBurned, kCDKind, getCurrentCanvasNumber());
    if (auto* picture = dynamic_cast<TOffscreenPicture*>(window->FindSubView(FOUR_CHAR_CODE("view")))) {
        // The view is told to dispose of its offscreen, so it must get a duplicate: given
        // gCDOffscreen itself, it would leave that pointer dangling for the next status.
        picture->SetDoDisposeOffscreen(true);
        picture->SetOffscreen(gCDOffscreen != nullptr ? myDuplicateGWorld(gCDOffscreen) : nullptr);
    }
    window->Open();
}

void TShowBurnedImageWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    const bool close = id == FOUR_CHAR_CODE("abrt") || id == FOUR_CHAR_CODE("done");
    const bool again = id == FOUR_CHAR_CODE("burn") || id == FOUR_CHAR_CODE("trya");
    if (!close && !again) {
        TWindow::DoEvent(eventNumber, source, event);
        return;
    }
    // The close is only posted, since this method is still running on the window; hiding it first
    // takes it off the screen at once.
    Show(false, false);
    if (gApplication != nullptr)
        gApplication->PostCommand(new TCloseWindowCommand(cClose, this));
    if (again)
        burnAgain();
}

GWorldPtr TCDPrintHandler::PrepareForPrint(SInt16 imageNumber, bool preview) {
    if (fCanvas != nullptr && CDSavesOriginals(*fCanvas)) {
        // The files are written here, so the null returned next means that there is no page left
        // to print, not that the copying failed.
        CopyOriginals(imageNumber, preview);
        return nullptr;
    }
    return TNelvPrintHandler::PrepareForPrint(imageNumber, preview);
}

SInt16 TCDPrintHandler::CopyOriginals(SInt16 imageNumber, bool preview) {
    if (preview) {
        DisplayNormalMessage("Can not do a preview!");
        return -1;
    }
    if (fCanvas == nullptr)
        return -1;
    return CopyOriginalsToMedia(*fCanvas, imageNumber, cdMedia(*fCanvas));
}

// Takes over the page on every path: without a canvas it is disposed of, otherwise setCDOffscreen
// keeps or releases it. SavePageToMedia may put a rotated page into the variable, so what is
// passed on is the page as it was saved.
SInt16 TCDPrintHandler::DoPrint(GWorldPtr page, bool) {
    if (page == nullptr || fCanvas == nullptr) {
        if (page)
            myDisposeGWorld(page, false);
        return -1;
    }
    // A failed save has said so; the files saved before it are still burned.
    SavePageToMedia(page, *fCanvas, cdMedia(*fCanvas));
    // The first page of the CD stays for the burn-status window; any other is released.
    setCDOffscreen(page);
    return 0;
}
