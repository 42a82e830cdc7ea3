/*
 * Runs the status window with its job list, thumbnail, error list and controls. Rows of the job
 * list stand for positions in gJobFileList, counted from 1, so the text, the thumbnail and the
 * removal of a job look it up by row after a range check. Control events reach DoEvent, which
 * sorts them by the identifier of their source. DoIdle rereads the jobs folder while the worker is
 * paused and has the error list look for new records. The error log consists of records of one
 * fixed size, which AppendToErrorLog writes and TErrorListView finds by offset.
 */
#include "processor/jobs/StatusWindow.h"

#include "foundation/Messages.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/MacMemory.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/files/Files.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/posix/AppendFile.h"
#include "platform/processes/Processes.h"
#include "platform/quickdraw/TextEdit.h"
#include "prefs/PrintServerPrefs.h"
#include "processor/jobs/TPrintBGBehavior.h"
#include "processor/jobs/TPrintJobTaskManager.h"
#include "processor/jobs/TPrintPreview.h"
#include "processor/jobs/TSortedFileList.h"

#include <algorithm>
#include <cstdio>

MA_DEFINE_CLASS(TBackgroundPrintWindow)
MA_DEFINE_CLASS(TJobsListView)
MA_DEFINE_CLASS(TErrorListView)

namespace {

constexpr IDType kJobsList = ID("jobs");
constexpr IDType kErrorList = ID("errs");
constexpr IDType kThumbnail = ID("pict");
constexpr IDType kBusyArrows = ID("busy");
constexpr IDType kNoticeText = ID("cprt");
constexpr IDType kVersionText = ID("vers");
constexpr CommandNumber cEmptyEverythingCommand = 1006;
inline constexpr const char* kStationProgramName = "Nelv-X";
inline constexpr const char* kNoticeLine = "Nelv-Processor \xA9 Quendrel";

// True while DoIdle is at work, so that a call arriving from inside it is noticed and turned away.
bool gDoIdleA = false;

// A menu command of the application run from the event loop on its next pass (the window may go with it).
class TPostedApplicationCommand : public TCommand {
public:
    explicit TPostedApplicationCommand(CommandNumber command) : TCommand(command) {}
    void DoIt() override {
        if (gApplication != nullptr)
            gApplication->DoMenuCommand(GetCommandNumber());
    }
};

FSSpec specOf(const TJobFile* job) {
    FSSpec spec{};
    job->GetFileSpec(spec);
    return spec;
}

// Any view of the window will do as the starting point. Null comes back for a null view, a view
// without a window or a window without the thumbnail view.
TPrintPreview* thumbnailView(TView* anyView) {
    TWindow* window = anyView != nullptr ? anyView->GetWindow() : nullptr;
    return window != nullptr ? dynamic_cast<TPrintPreview*>(window->FindSubView(kThumbnail)) : nullptr;
}

} // namespace

// Maps a position in the clean-up popup to a menu command. Item 3 gives 1006, the same command the
// "file" control sends; an item without a command gives 0, on which DoEvent does nothing.
CommandNumber CleanUpCommandOfItem(SInt16 item) {
    switch (item) {
    case 3:
        return 1006;
    case 4:
        return 1003;
    case 5:
        return 1004;
    case 6:
        return 1010;
    case 7:
        return 1005;
    case 8:
        return 1011;
    default:
        return 0;
    }
}

std::filesystem::path ErrorLogPath() {
    return TPrintBGBehavior::PrintLogPath().parent_path() / kErrorLogFileName;
}

bool AppendToErrorLog(const std::string& text) {
    std::string record(size_t(kErrorLogRecordSize), '\0');
    // The first byte holds the length and can express no more than 255, so a text of 300
    // characters is cut to 255. "abc" is stored as the byte 3, the three letters and then zeros.
    const size_t length = std::min<size_t>(text.size(), 255);
    record[0] = char(length);
    record.replace(1, length, text, 0, length);
    return AppendRecordToFile(ErrorLogPath(), record.data(), record.size());
}

// Gives null when the file's resources cannot be opened or hold no usable preview. A world that is
// returned belongs to the caller, who must dispose of it as ShowPict does.
GWorldPtr getThumbnailResourceFromFile(const FSSpec& file) {
    // Opening a resource file makes it the current one, so the file that was current is remembered
    // here and put back at the end.
    const SInt16 previous = CurResFile();
    const SInt16 refNum = FSpOpenResFile(&file, fsRdPerm);
    if (refNum == -1)
        return nullptr;
    GWorldPtr thumbnail = nullptr;
    Handle note = Get1Resource(FOUR_CHAR_CODE("pnot"), 0);
    if (note != nullptr && GetHandleSize(note) >= 12) {
        const auto* bytes = reinterpret_cast<const UInt8*>(*note);
        // The preview resource names its picture by a resource id in bytes 10 and 11, high byte
        // first, hence the demand for 12 bytes above. The bytes 1 and 128 give 1 * 256 + 128 =
        // 384.
        const SInt16 id = SInt16((bytes[10] << 8) | bytes[11]);
        auto** picture = reinterpret_cast<Picture**>(Get1Resource(FOUR_CHAR_CODE("PICT"), id));
        if (picture != nullptr) {
            // The resource belongs to the file: the conversion gets a copy of its own to release.
            Handle copy = reinterpret_cast<Handle>(picture);
            if (HandToHand(&copy) == noErr)
                thumbnail = PicHandle2GWorld(reinterpret_cast<Picture**>(copy));
        } else {
            std::printf("getThumbnailResourceFromFile has NO picHandle\n");
        }
    }
    // Closing the file releases the resources read from it, so the picture has to be copied and
    // converted before this point.
    CloseResFile(refNum);
    if (previous != -1)
        UseResFile(previous);
    return thumbnail;
}

// TBackgroundPrintWindow

void TBackgroundPrintWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    // The pointer stays null when the window has no such list, so its users test it first. The
    // list starts without rows; FollowQueue is what matches them to the queue.
    fJobsList = dynamic_cast<TJobsListView*>(FindSubView(kJobsList));
    if (fJobsList != nullptr)
        fJobsList->DelAllItems();
    SetIdleFreq(1);
    DrawQuendrelLogo();
    // A generic folder first, so the title carries a folder icon even when the print-jobs folder cannot be found.
    SetProxyCreatorAndType(FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("fldr"));
    ShowPrintJobsFolderAsProxy();
    const tPrintServerPrefs* prefs = getMyPrintServerPrefs();
    if (TView* busy = FindSubView(kBusyArrows); busy != nullptr && prefs != nullptr)
        busy->Show(prefs->backgroundPrinting != 0, false);
}

void TBackgroundPrintWindow::ShowPrintJobsFolderAsProxy() {
    const tPrintServerPrefs* prefs = getMyPrintServerPrefs();
    FSSpec folder{};
    // An empty name together with the volume and directory numbers describes the directory itself
    // rather than an item in it. If that fails, the title keeps the icon it had.
    Str255 itself = {0};
    if (prefs != nullptr && FSMakeFSSpec(prefs->printJobsVRefNum, prefs->printJobsDirID, itself, &folder) == noErr)
        SetProxyFile(folder);
}

void TBackgroundPrintWindow::DrawQuendrelLogo() {
    // The picture is added only when the window has none yet, so calling this again does not stack
    // a second one on top.
    if (FindSubView(kQuendrelLogoView) == nullptr) {
        auto* logo = new TPicture;
        logo->SetIdentifier(kQuendrelLogoView);
        logo->SetFrame(CLongRect_AC(0, 2, 421, 60), false);
        logo->SetPictID(kQuendrelLogoPictID);
        AddSubView(logo);
    }
    // Both lines in the small plain face, black (right-aligned by the window's description).
    const TextStyle small{3, Style(0), 9, RGBColor{0, 0, 0}};
    if (auto* notice = dynamic_cast<TStaticText*>(FindSubView(kNoticeText))) {
        notice->SetTextStyle(small, false);
        notice->SetText(CStr255_AC(kNoticeLine), false);
    }
    if (auto* version = dynamic_cast<TStaticText*>(FindSubView(kVersionText))) {
        version->SetTextStyle(small, false);
        // Stays in place when the bundle has no short version string.
        version->SetText(CStr255_AC("Unknown?"), false);
        if (std::optional<std::string> shortVersion = cocoa::InfoString("CFBundleShortVersionString"))
            version->SetText(CStr255_AC("Ver: " + *shortVersion), true);
    }
}

void TBackgroundPrintWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    switch (id) {
    // Quitting is posted, unlike the clean-up commands below: run at once, it could take away the
    // window and the source of the event while this method is still on the stack.
    case ID("exit"):
        if (gApplication != nullptr)
            gApplication->PostCommand(new TPostedApplicationCommand(cQuit));
        return;
    case ID("file"):
        if (gApplication != nullptr)
            gApplication->DoMenuCommand(cEmptyEverythingCommand);
        return;
    case ID("rmve"):
        RemoveSelectedJob();
        return;
    case ID("pop1"):
        if (auto* popup = dynamic_cast<TPopup*>(source); popup != nullptr && gApplication != nullptr)
            if (const CommandNumber command = CleanUpCommandOfItem(popup->GetCurrentItem()); command != 0)
                gApplication->DoMenuCommand(command);
        return;
    // A station that does not come to the front costs a line on standard error and nothing else.
    case ID("nelv"): {
        std::string error;
        if (!processes::AskToComeToFront(kStationProgramName, 1.0, &error))
            std::fprintf(stderr, "Nelv-Processor: the station did not come to the front (%s)\n", error.c_str());
        return;
    }
    // Ends here on purpose, so the event does not go on to the base class.
    case ID("scrl"):
        return;
    case ID("strt"): {
        // The second click of a double click does not switch the worker back.
        auto* click = dynamic_cast<TToolboxEvent*>(event);
        // An event that is not a toolbox event carries no click count and is taken as a single
        // click.
        if ((click == nullptr || click->GetClickCount() <= 1) && gPrintBGBehavior != nullptr)
            gPrintBGBehavior->EnableBackgroundPrinting(!gPrintBGBehavior->IsBackgroundPrintingEnabled());
        return;
    }
    default:
        TWindow::DoEvent(eventNumber, source, event);
    }
}

void TBackgroundPrintWindow::RemoveSelectedJob() {
    if (fJobsList == nullptr || fJobsList->GetNumberOfItems() == 0 || fJobsList->CountSelectedCells() == 0)
        return;
    const SInt16 row = fJobsList->LastSelectedItem();
    // The selected row is also checked against the queue, because the rows and the queue are
    // separate and can differ in length until FollowQueue has run.
    if (row < 1 || gJobFileList == nullptr || ArrayIndex_AC(row) > gJobFileList->GetSize())
        return;
    TJobFile* job = gJobFileList->FileAt(row);
    // A job that cannot be removed from the disk still leaves the queue and the list.
    const FSSpec spec = specOf(job);
    FSpDelete(&spec);
    // The job leaves the queue before the object is deleted, so the queue never holds a pointer to
    // a freed job. The row goes too, which keeps both in step: when row 2 of 4 is removed, the old
    // row 3 becomes number 2 in the queue and in the list.
    gJobFileList->AtDelete(row);
    delete job;
    fJobsList->DelItemAt(row, 1);
    fJobsList->DeselectAll(true);
    // The thumbnail may still show the removed job, so it is emptied.
    if (TPrintPreview* thumbnail = thumbnailView(fJobsList)) {
        thumbnail->SetOffscreen(nullptr);
        thumbnail->ForceRedraw();
    }
    if (gPrintBGBehavior != nullptr)
        gPrintBGBehavior->UpdateJobsList();
}

bool TBackgroundPrintWindow::DoIdle(IdlePhase phase) {
    // The nested call leaves without clearing the flag, which belongs to the outer call still
    // running.
    if (gDoIdleA) {
        SysBeep(1);
        DisplayNormalMessage(kDoIdleRecursingText);
        return false;
    }
    gDoIdleA = true;
    // The window goes out of sight while another program is in front, when the settings ask for it.
    if (fHideInBackground && gApplication != nullptr && gApplication->IsInBackground() && IsShown()) {
        // Noted so that RegainControl brings back only a window that was hidden here, not one that
        // was out of sight for another reason.
        fHiddenInBackground = true;
        Show(false, false);
    }
    // While the worker runs the controller keeps the list; while it is paused the folder is looked at here.
    if (phase == idleContinue && gPrintBGBehavior != nullptr && !gPrintBGBehavior->IsBackgroundPrintingEnabled() &&
        gPrintBGBehavior->GetIdleFreq() != kMaxIdleTime && gJobFileList != nullptr) {
        const tPrintServerPrefs* prefs = getMyPrintServerPrefs();
        SInt16 count = 0;
        GetAllFilesInDirectory(prefs->printJobsVRefNum, prefs->printJobsDirID, count, gJobFileList);
        gPrintBGBehavior->UpdateJobsList();
    }
    // Lines the job thread added to the error log since the last look.
    if (auto* errors = dynamic_cast<TErrorListView*>(FindSubView(kErrorList)))
        errors->UpdateList();
    // Each path that set the flag must come through here; a return added above would make every
    // later idle call be taken for a nested one.
    gDoIdleA = false;
    return false;
}

void TBackgroundPrintWindow::Activate(bool activating) {
    if (activating && Focus())
        ForceRedraw();
    TWindow::Activate(activating);
    if (activating && gPrintBGBehavior != nullptr) {
        // Looks for new jobs as soon as the window comes forward.
        if (gPrintBGBehavior->GetTaskManager() != nullptr)
            gPrintBGBehavior->GetTaskManager()->CheckForNewJobs();
        const tPrintServerPrefs* prefs = getMyPrintServerPrefs();
        // The setting is read here and not in DoIdle, so a change to it takes effect at the next
        // activation.
        fHideInBackground = prefs != nullptr && prefs->hideStatusWindowInBackground != 0;
    }
}

void TBackgroundPrintWindow::RegainControl() {
    if (fHiddenInBackground) {
        fHiddenInBackground = false;
        // A window closed while it was hidden stays closed.
        if (IsOpen())
            Show(true, true);
    }
    TWindow::RegainControl();
}

// Sets the title's folder anew first, so the path menu follows the folder in the current settings.
// True means the click was used up, which includes a menu dismissed without a choice; a click
// elsewhere or another error gives false.
bool TBackgroundPrintWindow::HandlePathSelect(TToolboxEvent* event) {
    ShowPrintJobsFolderAsProxy();
    if (event == nullptr || !IsWindowPathSelectClick(GetMacWindow(), &event->GetEventRecord()))
        return false;
    SInt32 result = 0;
    const OSStatus status = WindowPathSelect(GetMacWindow(), nullptr, &result);
    // A folder chosen from the menu other than the window's own opens in the desktop's file manager, which comes
    // to the front with it.
    return status == noErr || status == userCanceledErr;
}

// TJobsListView

void TJobsListView::GetItemText(long item, CStr255_AC& text) {
    // A row beyond the end of the queue gets an empty text instead of a lookup out of range.
    if (gJobFileList != nullptr && item >= 1 && ArrayIndex_AC(item) <= gJobFileList->GetSize())
        text = fsSpecToRealName(specOf(gJobFileList->FileAt(ArrayIndex_AC(item))));
    else
        text = CStr255_AC();
}

void TJobsListView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    // The base class's handling can end with this view destroyed. The reference then tests false,
    // and the method leaves without touching the object again.
    CHandlerRef_AC<TJobsListView> self(this);
    TTextListView::DoMouseCommand(theMouse, event, hysteresis);
    if (!self)
        return;
    GridCell cell;
    // The horizontal position is passed as 0, so only the height of the click decides which row is
    // meant.
    if (IdentifyPoint(CLongPoint_AC(0, theMouse.v), cell))
        ShowPict(SInt16(cell.v));
}

void TJobsListView::ShowPict(SInt16 index) {
    if (gJobFileList == nullptr || index < 1 || ArrayIndex_AC(index) > gJobFileList->GetSize())
        return;
    TPrintPreview* preview = thumbnailView(this);
    if (preview == nullptr)
        return;
    GWorldPtr thumbnail = getThumbnailResourceFromFile(specOf(gJobFileList->FileAt(index)));
    // A job without a thumbnail passes null here, the same way RemoveSelectedJob empties the view,
    // so the picture of the job shown before does not stay.
    preview->SetOffscreen(thumbnail);
    preview->ForceRedraw();
    if (thumbnail != nullptr)
        DisposeGWorld(thumbnail);
}

// Only the number of rows is adjusted, because GetItemText looks up each text by position. With 5
// jobs and 3 rows, 2 rows are added at the end; with 3 jobs and 5 rows, 2 are dropped there. The
// redraw comes even when the numbers agree, as other jobs may now stand at the same positions.
void TJobsListView::FollowQueue() {
    const long queued = gJobFileList != nullptr ? long(gJobFileList->GetSize()) : 0;
    const long rows = GetNumberOfItems();
    if (queued > rows)
        InsItemLast(SInt16(queued - rows));
    else if (queued < rows)
        DelItemLast(SInt16(rows - queued));
    ForceRedraw();
}

// TErrorListView

TErrorListView::~TErrorListView() {
    // A reference number of 0 stands for a log that is not open.
    if (fRefNum != 0)
        FSClose(fRefNum);
}

void TErrorListView::DoPostCreate(TDocument* itsDocument) {
    TTextListView::DoPostCreate(itsDocument);
    UpdateList();
}

void TErrorListView::UpdateList() {
    // The log may not exist yet, so a failed opening puts the number back to 0 and the next call
    // tries again. Once opened, the file stays open until the view is destroyed.
    if (fRefNum == 0) {
        const std::filesystem::path path = ErrorLogPath();
        FSRef ref;
        FSSpec spec{};
        if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr ||
            FSRefMakeFSSpec(&ref, &spec) != noErr || FSpOpenDF(&spec, fsRdPerm, &fRefNum) != noErr) {
            fRefNum = 0;
            return;
        }
    }
    long length = 0;
    if (GetEOF(fRefNum, &length) != noErr)
        return;
    // The division leaves out an incomplete record at the end: two and a half records give 2 rows.
    // The limit of 32767 is the largest value an SInt16 holds, the type in which rows are inserted
    // below.
    const long rows = std::min<long>(length / kErrorLogRecordSize, 32767);
    // Rows are only added here, never taken away.
    if (rows > GetNumberOfItems())
        InsItemLast(SInt16(rows - GetNumberOfItems()));
    ForceRedraw();
}

void TErrorListView::GetItemText(long item, CStr255_AC& text) {
    // Emptied first, so that each early return below leaves a blank row.
    text = CStr255_AC();
    // Row 1 starts at offset 0 and row 3 two whole records further on, which holds only while
    // every record in the file has the same size.
    if (fRefNum == 0 || item < 1 || item > GetNumberOfItems() ||
        SetFPos(fRefNum, fsFromStart, (item - 1) * kErrorLogRecordSize) != noErr)
        return;
    UInt8 record[256] = {};
    long count = sizeof record;
    FSRead(fRefNum, &count, record);
    // The read sets count to the number of bytes that really came, and without the length byte
    // there is no text to show.
    if (count < 1)
        return;
    // The stored length is held to what was read: if the byte says 200 but 101 bytes came, 100
    // characters are taken.
    const long length = std::min<long>(record[0], count - 1);
    text = CStr255_AC(std::string(reinterpret_cast<const char*>(record + 1), size_t(length)));
}
