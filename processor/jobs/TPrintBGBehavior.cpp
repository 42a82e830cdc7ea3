/*
 * Switches job processing on and off for the operator and mirrors its progress in the status
 * window and the print log. Start-up fills the job queue and opens the window. The first switch-on
 * makes the thread that steps the job machine, and later switches only set the machine active or
 * inactive. The machine reports back through the setters here, which keep the texts in fields as
 * well as showing them, so status and log work without a window. At tear-down the thread must end
 * before the machine and the queue are freed.
 */
#include "processor/jobs/TPrintBGBehavior.h"

#include "foundation/TimeStrings.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TProgressIndicator.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/PrintServerPrefs.h"
#include "processor/jobs/StatusWindow.h"
#include "processor/jobs/TPrintJobTaskManager.h"
#include "processor/jobs/TPrintPreview.h"
#include "processor/jobs/TSortedFileList.h"

#include <algorithm>
#include <cstdio>

TPrintBGBehavior* gPrintBGBehavior = nullptr;

namespace {

// Empty until SetPrintLogFolder is called; PrintLogPath then uses the application's folder.
std::filesystem::path gPrintLogFolder;

constexpr IDType kBusyArrows = FOUR_CHAR_CODE("busy");
constexpr IDType kStartButton = FOUR_CHAR_CODE("strt");
constexpr IDType kStatusText = FOUR_CHAR_CODE("stat");
constexpr IDType kJobNameText = FOUR_CHAR_CODE("crjb");
constexpr IDType kPrinterText = FOUR_CHAR_CODE("prnt");
constexpr IDType kTemplateText = FOUR_CHAR_CODE("tmpn");
constexpr IDType kPackageText = FOUR_CHAR_CODE("pkgn");
constexpr IDType kImageNameText = FOUR_CHAR_CODE("imgn");
constexpr IDType kPagePreview = FOUR_CHAR_CODE("imag");
constexpr IDType kSecondPreview = FOUR_CHAR_CODE("pict");
constexpr IDType kJobsList = FOUR_CHAR_CODE("jobs");
// The buttons that work only while processing is paused. The start button is not among them, so
// Pause stays within reach.
constexpr IDType kDoneButtons[] = {FOUR_CHAR_CODE("exit"), FOUR_CHAR_CODE("file"), FOUR_CHAR_CODE("rmve")};

// The order of the tests matters: the last one dereferences the path that the middle one has shown
// to exist.
bool spoolFolderExists() {
    const tPrintServerPrefs* prefs = getMyPrintServerPrefs();
    return prefs->spoolVRefNum != kUnsetSpoolVolume && files::FolderPath(prefs->spoolVRefNum, prefs->spoolDirID) &&
           files::IsFolderPath(*files::FolderPath(prefs->spoolVRefNum, prefs->spoolDirID));
}

// Turns a Pascal string into a std::string. The length byte is limited to the field's capacity, so
// a length of 40 in a 31-character field yields 31 characters and nothing beyond the field is
// read.
std::string fieldText(ConstStr255Param text, size_t capacity) {
    return std::string(reinterpret_cast<const char*>(text + 1), std::min<size_t>(text[0], capacity));
}

} // namespace

// The machine gets this pointer while the controller is still being built; its constructor only
// stores it.
TPrintBGBehavior::TPrintBGBehavior()
    : TBehavior(kProcessingControllerID), fTaskManager(std::make_unique<TPrintJobTaskManager>(this)) {
    gPrintJobTaskManager = fTaskManager.get();
    gPrintBGBehavior = this;
}

TPrintBGBehavior::~TPrintBGBehavior() {
    // The thread stops before the machine it works on goes.
    fRunner.reset();
    if (fWindow != nullptr)
        fWindow->Close();
    // The machine's destructor also clears gPrintJobTaskManager.
    fTaskManager.reset();
    delete gJobFileList;
    gJobFileList = nullptr;
    // The global is cleared only if it still points here, so a controller made later keeps its
    // registration.
    if (gPrintBGBehavior == this)
        gPrintBGBehavior = nullptr;
}

void TPrintBGBehavior::IPrintBGBehavior() {
    fFirstStart = true;
    if (gJobFileList == nullptr)
        gJobFileList = new TSortedFileList;
    // Without a view server fWindow stays null. The display methods test for that, and the queue
    // is filled all the same.
    if (gViewServer != nullptr) {
        fWindow = gViewServer->NewTemplateWindow(kStatusWindowView, nullptr);
        if (fWindow != nullptr) {
            fWindow->Open();
            if (auto* arrows = dynamic_cast<TChasingArrows*>(fWindow->FindSubView(kBusyArrows)))
                arrows->StopAnimation();
        }
    }
    // Jobs a run that ended left in "All Files" come first, then the new ones of the print-jobs folder.
    if (findAllJobFiles(getMyPrintServerPrefs()))
        UpdateJobsList();
    if (FindNewJobFiles(getMyPrintServerPrefs()))
        UpdateJobsList();
}

namespace {

// Idle interval while paused, in ticks of a sixtieth of a second; running uses 15, a quarter of a
// second.
constexpr long kPausedIdleTicks = 60;

} // namespace

void TPrintBGBehavior::EnableBackgroundPrinting(bool on) {
    std::printf("TPrintBGBehavior::EnableBackgroundPrinting\n");
    std::fflush(stdout);
    auto* arrows = fWindow != nullptr ? dynamic_cast<TChasingArrows*>(fWindow->FindSubView(kBusyArrows)) : nullptr;
    if (on) {
        // Set ahead of the folder test and taken back below when there is no valid folder to work
        // on.
        fEnabled = true;
        if (arrows != nullptr) {
            arrows->Show(true, true);
            arrows->StartAnimation();
        }
        if (spoolFolderExists()) {
            SetStartTitle("Pause");
            SetIdleFreq(15);
            // The thread is made once and survives each pause: pausing clears the machine's active
            // flag, and the thread then only rests and yields.
            if (fRunner == nullptr) {
                fRunner = std::make_unique<CThreadRunner_AC>(new TSimpleThread(fTaskManager.get()));
                fRunner->Start();
            }
            fTaskManager->SetActive(true);
            SetStatus("");
            SetStatus(kIdlingText);
        } else {
            SetStatus(kNoSpoolFolderText);
            fEnabled = false;
        }
        fFirstStart = false;
        // Makes the next look at the print-jobs folder a full listing, even if the folder's date
        // has not changed.
        ForceJobFolderListing();
        EnableButtons(false);
        return;
    }
    // Cleared first because IsProcessingActive reads it, so a step that is still drawing can learn
    // of the pause before the machine itself is made inactive.
    fEnabled = false;
    if (arrows != nullptr) {
        arrows->StopAnimation();
        arrows->Show(false, true);
    }
    // True only until the first switch in either direction: switching off before any start asks
    // for Start, later ones offer Resume.
    if (fFirstStart) {
        SetStatus(kPressStartText);
    } else {
        // Escape ends a long drawing loop that watches for it.
        PostEvent(keyDown, 27);
        SetStartTitle("Resume");
        SetStatus(kPausedText);
    }
    // Once a second while paused: the arriving jobs are listed.
    SetIdleFreq(kPausedIdleTicks);
    fTaskManager->SetActive(false);
    fFirstStart = false;
    // With a step still running the buttons stay disabled; DoNextTask enables them once that step
    // returns and finds the machine inactive.
    if (!fTaskManager->IsBusyWithTask())
        EnableButtonsWhenDone();
}

void TPrintBGBehavior::DoMenuCommand(CommandNumber commandNumber) {
    if (commandNumber == cToggleProcessing) {
        EnableBackgroundPrinting(!fEnabled);
        return;
    }
    // Quitting pauses first and then lets the inherited handler carry out the command.
    if (commandNumber == cQuit)
        EnableBackgroundPrinting(false);
    TBehavior::DoMenuCommand(commandNumber);
}

void TPrintBGBehavior::DoSetupMenus() {
    TBehavior::DoSetupMenus();
    Enable(cToggleProcessing, true);
    // Quit can be chosen only while processing is off.
    Enable(cQuit, !fEnabled);
}

bool TPrintBGBehavior::DoIdle(IdlePhase) {
    // While processing is paused no job is taken, but the jobs that arrive are still listed, so the operator sees
    // what waits before pressing Resume.
    if (!fEnabled && spoolFolderExists() && FindNewJobFiles(getMyPrintServerPrefs()))
        UpdateJobsList();
    return false;
}

// What is shown

void TPrintBGBehavior::SetText(IDType view, const std::string& text) {
    // Without a window, or without a static text of that ID, nothing is shown and the call ends
    // quietly.
    if (fWindow == nullptr)
        return;
    if (auto* shown = dynamic_cast<TStaticText*>(fWindow->FindSubView(view)))
        shown->SetText(CStr255_AC(text), true);
}

void TPrintBGBehavior::SetStartTitle(const char* title) {
    if (fWindow == nullptr)
        return;
    if (auto* button = dynamic_cast<TButton*>(fWindow->FindSubView(kStartButton)))
        button->SetTitle(CStr255_AC(title), true);
}

void TPrintBGBehavior::SetStatus(const std::string& text) {
    fStatus = text;
    SetText(kStatusText, text);
}

// The machine calls this just after taking a job from the queue, so the rows are brought into line
// here too.
void TPrintBGBehavior::SetJobFileName(const std::string& name) {
    fJobFileName = name;
    SetText(kJobNameText, name);
    UpdateJobsList();
}

void TPrintBGBehavior::SetPrinterAndTemplate(SInt16 printerKind, const std::string& templateName,
                                             const std::string& packageName) {
    Str255 printer{};
    // String list indexes start at 1, and an index outside the list leaves the name empty.
    GetIndString(printer, kPrinterNameStrings, printerKind);
    fPrinterName = fieldText(printer, 255);
    // Printer and template names are kept for PrintLog; the package name is only displayed.
    fTemplateName = templateName;
    SetText(kTemplateText, templateName);
    SetText(kPrinterText, fPrinterName);
    SetText(kPackageText, packageName);
}

void TPrintBGBehavior::SetImage(GWorldPtr page, const std::string& name) {
    if (fWindow != nullptr)
        if (auto* preview = dynamic_cast<TPrintPreview*>(fWindow->FindSubView(kPagePreview))) {
            preview->SetOffscreen(page);
            preview->ForceRedraw();
        }
    SetText(kImageNameText, name);
    // Redraws the windows at once, whatever the background printing setting, so the page appears
    // while the job step is still running.
    myApplicationPollEvent();
}

void TPrintBGBehavior::UpdateJobsList() {
    const long queued = gJobFileList != nullptr ? gJobFileList->GetSize() : 0;
    // Only lengths are compared: 3 rows and 3 jobs change nothing, while a fourth job makes the
    // list follow and empties the thumbnail.
    if (fJobRows == queued)
        return;
    fJobRows = queued;
    if (fWindow != nullptr)
        if (auto* list = dynamic_cast<TJobsListView*>(fWindow->FindSubView(kJobsList)))
            list->FollowQueue();
    if (fWindow != nullptr)
        if (auto* preview = dynamic_cast<TPrintPreview*>(fWindow->FindSubView(kSecondPreview))) {
            // The thumbnail belonged to a row of the former list, which may now stand for another
            // job or none.
            preview->SetOffscreen(nullptr);
            preview->ForceRedraw();
        }
}

// The special volume number is the abort mark. SetCurrentJob keeps the present view for it, so a
// step that is still using the view does not lose it.
void TPrintBGBehavior::ResetAll() {
    FSSpec aborted{};
    aborted.vRefNum = kAbortedJobVolume;
    fTaskManager->SetCurrentJob(aborted);
}

void TPrintBGBehavior::EnableButtonsWhenDone() {
    EnableButtons(true);
}

void TPrintBGBehavior::EnableButtons(bool on) {
    if (fWindow == nullptr)
        return;
    for (IDType id : kDoneButtons)
        if (TView* button = fWindow->FindSubView(id)) {
            // Enabling and dimming are opposites and are set together, so a button looks the way
            // it behaves.
            button->ViewEnable(on, true);
            button->DimState(!on, true);
        }
}

// The print log

void TPrintBGBehavior::SetPrintLogFolder(const std::filesystem::path& folder) {
    gPrintLogFolder = folder;
}

std::filesystem::path TPrintBGBehavior::PrintLogPath() {
    // The process's default folder of the original is the processor's own folder: the one that holds its bundle.
    const std::filesystem::path folder = gPrintLogFolder.empty() ? cocoa::ApplicationFolder() : gPrintLogFolder;
    return folder / kPrintLogFileName;
}

void TPrintBGBehavior::PrintLog(UInt32 elapsedTicks) {
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    FSSpec file{};
    const std::filesystem::path path = PrintLogPath();
    // A file that is not there yet is no obstacle, since the spec is still made; only paramErr
    // ends the attempt.
    if (!files::FolderID(path.parent_path(), &vRefNum, &dirID) ||
        FSMakeFSSpec(vRefNum, dirID, CStr255_AC(kPrintLogFileName), &file) == paramErr)
        return;
    if (!fPrintLogMade) {
        // A run's log holds only the lines of that run: an older file of that name goes first.
        FSpDelete(&file);
        if (FSpCreate(&file, FOUR_CHAR_CODE("HVKb"), FOUR_CHAR_CODE("TEXT"), smSystemScript) != noErr)
            return;
        // Set only after the file was created, so a failed attempt is repeated with the next job's
        // line.
        fPrintLogMade = true;
    }
    SInt16 refNum = 0;
    if (FSpOpenDF(&file, fsRdWrPerm, &refNum) != noErr)
        return;
    // Tab-separated fields ending in a carriage return. Ticks become whole seconds, rounded down:
    // 150 ticks are logged as 2.
    const std::string line = getCurrentDateString(kDateStyleAbbreviated).ToString() + "\t" +
                             getCurrentTimeString().ToString() + "\t" + std::to_string(elapsedTicks / 60) + "\t" +
                             "Printer: " + fPrinterName + "\t" + "Template: " + fTemplateName + "\t" +
                             fieldText(fJobInfo.firstString, 31) + "\t" + fieldText(fJobInfo.secondString, 31) + "\t" +
                             (fJobInfo.flag64 != 0 ? "TRUE" : "FALSE") + "\t\r";
    long count = long(line.size());
    // Each line goes to the end of the file, which is opened and closed per line. If the position
    // cannot be set nothing is written, but the file is still closed.
    if (SetFPos(refNum, fsFromLEOF, 0) == noErr)
        FSWrite(refNum, &count, line.data());
    FSClose(refNum);
}
