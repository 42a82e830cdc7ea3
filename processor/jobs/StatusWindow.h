// The processor's status window and its two lists: the waiting job files (a click shows the selected job's
// thumbnail) and the lines of the error log file. The window's buttons start and pause the job worker, remove a
// waiting job, empty the print-server folders and quit; while the worker is paused its idle rescans the print-jobs
// folder, so the list shows jobs the station drops meanwhile.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TGridView.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <filesystem>
#include <string>

class TJobsListView;

// The error log read by the error list, beside the print log.
inline constexpr const char* kErrorLogFileName = "Error Log File";
// A record of the error log: a length-prefixed text of up to 255 characters and one byte that is not shown.
constexpr long kErrorLogRecordSize = 257;
inline constexpr const char* kDoIdleRecursingText = "TBackgroundPrintWindow::DoIdle is Recursing";

class TBackgroundPrintWindow : public TWindow {
public:
    TBackgroundPrintWindow() = default;
    TBackgroundPrintWindow(const TBackgroundPrintWindow& other) : TWindow(other) {}
    TBackgroundPrintWindow* Clone() const override { return new TBackgroundPrintWindow(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    bool DoIdle(IdlePhase phase) override;
    void Activate(bool activating) override;
    // The title's path menu of the print-jobs folder (a command-click on the title).
    bool HandlePathSelect(TToolboxEvent* event) override;
    // Back from the background: a window hidden there is shown again.
    void RegainControl() override;
    // Whether the window hides while another program is in front (the print-server setting, taken at activation).
    bool HidesInBackground() const { return fHideInBackground; }

    TJobsListView* GetJobsList() const { return fJobsList; }
    // Removes the selected waiting job from the disk, the queue and the list; nothing without a selection.
    void RemoveSelectedJob();

private:
    void DrawQuendrelLogo();
    // The window's proxy icon: the print-jobs folder of the print-server settings.
    void ShowPrintJobsFolderAsProxy();
    TJobsListView* fJobsList = nullptr;
    bool fHideInBackground = false;
    bool fHiddenInBackground = false;
};

// The maker's logo across the top of the window: picture resource 410 at (0, 2), 421 by 58 pixels.
constexpr SInt16 kQuendrelLogoPictID = 410;
constexpr IDType kQuendrelLogoView = ID("logo");

class TJobsListView : public TTextListView {
public:
    TJobsListView* Clone() const override { return new TJobsListView(*this); }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // The real name of job n of the queue, or an empty text.
    void GetItemText(long item, CStr255_AC& text) override;
    // The rows follow the queue's length (rows are added or taken away at the end).
    void FollowQueue();
    // Shows the thumbnail of job n in the window's 'pict' view (an empty one for a job without one).
    void ShowPict(SInt16 index);
};

class TErrorListView : public TTextListView {
public:
    TErrorListView() = default;
    TErrorListView(const TErrorListView& other) : TTextListView(other) {}
    ~TErrorListView() override;
    TErrorListView* Clone() const override { return new TErrorListView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    // Row n is record n of the file.
    void GetItemText(long item, CStr255_AC& text) override;
    // Adds rows for the records written since the last look.
    void UpdateList();

private:
    SInt16 fRefNum = 0;
};

// The application command of an item of the clean-up pop-up 'pop1' (items 3 to 8), 0 for the others.
CommandNumber CleanUpCommandOfItem(SInt16 item);
// The thumbnail kept in a job file's resource fork (its file preview), as a new offscreen, or null.
GWorldPtr getThumbnailResourceFromFile(const FSSpec& file);
// Where the error log lies (the processor's own folder, as the print log).
std::filesystem::path ErrorLogPath();
// Appends one record to the error log: the text (cut to 255 characters) length-prefixed and padded with zeros.
bool AppendToErrorLog(const std::string& text);

MA_DECLARE_CLASS(TBackgroundPrintWindow)
MA_DECLARE_CLASS(TJobsListView)
MA_DECLARE_CLASS(TErrorListView)
