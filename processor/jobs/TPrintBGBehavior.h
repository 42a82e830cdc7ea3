// The processing controller: a behaviour of the application object that owns the status window, switches
// processing on and off (Start, Pause, Resume), keeps the job thread and the job state machine, shows what is being
// processed and writes the print log of the run.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CCooperativeThread_AC.h"
#include "platform/macapp/TBehavior.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/PrinterKinds.h"

#include <filesystem>
#include <memory>
#include <string>

class TPrintJobTaskManager;
class TSimpleThread;
class TWindow;

// Commands and resources of the controller.
enum : CommandNumber { cToggleProcessing = 1002 };
constexpr SInt16 kStatusWindowView = 1001;

constexpr IDType kProcessingControllerID = FOUR_CHAR_CODE("pbgb");

// The status texts.
inline constexpr const char* kIdlingText = "IDLING - Waiting for a New Job\xC9";
inline constexpr const char* kPressStartText = "Press 'Start\xC9' To Start Nelv-Processor\xC9";
inline constexpr const char* kPausedText = "PAUSED - Press 'Resume\xC9' to Start\xC9";
inline constexpr const char* kNoSpoolFolderText = "Point To A Valid Print Spooler Folder First\xC9";
// The print log of a run, in the processor's own folder.
inline constexpr const char* kPrintLogFileName = "Print Log File";

class TPrintBGBehavior : public TBehavior {
public:
    TPrintBGBehavior();
    ~TPrintBGBehavior() override;
    TPrintBGBehavior(const TPrintBGBehavior&) = delete;
    TPrintBGBehavior& operator=(const TPrintBGBehavior&) = delete;
    TPrintBGBehavior* Clone() const override { return nullptr; }

    // Start-up: the queue, the status window (on a display), and the jobs left in "All Files" and new ones.
    void IPrintBGBehavior();
    // Processing on or off.
    void EnableBackgroundPrinting(bool on);
    bool IsBackgroundPrintingEnabled() const { return fEnabled; }
    TPrintJobTaskManager* GetTaskManager() const { return fTaskManager.get(); }

    // Handling
    void DoMenuCommand(CommandNumber commandNumber) override;
    void DoSetupMenus() override;
    bool DoIdle(IdlePhase phase) override;

    // What is shown
    void SetStatus(const std::string& text);
    const std::string& GetStatus() const { return fStatus; }
    void SetJobFileName(const std::string& name);
    std::string GetJobFileName() const { return fJobFileName; }
    void SetPrinterAndTemplate(SInt16 printerKind, const std::string& templateName, const std::string& packageName);
    void SetJobInfo(const tJobInfo& info) { fJobInfo = info; }
    void SetImage(GWorldPtr page, const std::string& name);
    // The waiting jobs' rows follow the queue's length.
    void UpdateJobsList();
    long CountJobRows() const { return fJobRows; }
    // Marks the job in hand as aborted; the state machine disposes of it on its next step.
    void ResetAll();
    void EnableButtonsWhenDone();
    TWindow* GetStatusWindow() const { return fWindow; }

    // The print log: one line per finished job, in a file made new on the first line of the run.
    void PrintLog(UInt32 elapsedTicks);
    // Where the print log of this run goes (the processor's own folder unless set: tests).
    static void SetPrintLogFolder(const std::filesystem::path& folder);
    static std::filesystem::path PrintLogPath();

private:
    void SetText(IDType view, const std::string& text);
    void SetStartTitle(const char* title);
    void EnableButtons(bool on);

    TWindow* fWindow = nullptr;
    bool fEnabled = false;
    std::unique_ptr<TPrintJobTaskManager> fTaskManager;
    // Owns the job thread (made the first time processing is switched on).
    std::unique_ptr<CThreadRunner_AC> fRunner;
    bool fFirstStart = false;
    bool fPrintLogMade = false;
    tJobInfo fJobInfo{};
    std::string fStatus;
    std::string fJobFileName;
    std::string fPrinterName;
    std::string fTemplateName;
    long fJobRows = 0;
};

// The controller attached to the application, or null before start-up made it.
extern TPrintBGBehavior* gPrintBGBehavior;
