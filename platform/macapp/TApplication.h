// The application object and its event loop. TDispatcher holds the command queue and dispatches one event of the
// system's queue (mouse to the window under it, keys to the target); TApplication adds the window list, idle calls,
// updates and the error alert. One pass of the loop (PollEvent): run the commands posted before the pass, dispatch
// one event, give the due handlers their idle call, give each cooperative thread its turn, draw what is invalid. A
// command posted during a pass runs on the next one. A failure (CException_AC) raised by anything the pass calls is
// caught there and shown in the error alert, silently for noErr and userCanceledErr.
#pragma once

#include "platform/carbon/Events.h"
#include "platform/files/Files.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TEventHandler.h"
#include "platform/macapp/TView.h"

class CList_AC;
class TDocument;
class TFile;

#include <deque>
#include <vector>

class TCommand;
class TWindow;

class TDispatcher : public TEventHandler {
public:
    TDispatcher();
    ~TDispatcher() override;
    TDispatcher* Clone() const override { return nullptr; }

    // Commands
    // Takes ownership; the command runs on a later pass of the event loop.
    void PostCommand(TCommand* command);
    // Runs the command now and frees it (or keeps it for undo).
    void PerformCommand(TCommand* command);
    // A command that was done outside PerformCommand (one a tracker answered at the release): kept as the last
    // command when it can be undone (committing the one before), freed otherwise. Takes ownership.
    void CommandDone(TCommand* command);
    size_t CountPendingCommands() const { return fCommandQueue.size(); }
    // The last undoable command that was done (or undone since), or null. Undo (cUndo) undoes it and Redo (cRedo)
    // does it again; the menu set-up enables the one that applies.
    TCommand* GetLastCommand() const { return fLastCommand; }
    bool IsLastCommandUndone() const { return fLastCommandUndone; }

    // Menus
    // Disables every command, then lets the chain from the key target outwards enable its own (HandleSetupMenus).
    void SetupTheMenus();
    void DoSetupMenus() override;
    void DoMenuCommand(CommandNumber commandNumber) override;
    // The end of the chain for command keys: the menu command of the key equivalent, sent from the key target,
    // when its item is enabled after the menu set-up.
    void DoCommandKeyEvent(TToolboxEvent* event) override;
    // A command chosen from the menu bar on a display: after the menu set-up it goes from the key target
    // outwards, when an item holding it is still enabled.
    void DispatchMenuCommand(CommandNumber commandNumber);

    // The regions that pick the cursor are computed again on the next pass.
    void InvalidateMouseRegions() { fMouseRegionsValid = false; }
    bool AreMouseRegionsValid() const { return fMouseRegionsValid; }
    void MarkMouseRegionsValid() { fMouseRegionsValid = true; }

    // Dispatches one event of the system's queue.
    virtual void DispatchEvent(const EventRecord& event);
    // The application's own activation: an activate event (activeFlag in the modifiers: it came to the front,
    // else it went behind another program) or a suspend or resume event, handed on as an activate event. The base
    // does nothing; the application tells its windows.
    virtual void HandleActivateEvent(TToolboxEvent* event);

protected:
    // Runs the commands that were waiting when the pass began.
    void RunCommands();
    virtual void HandleMouseDownEvent(const EventRecord& event);
    virtual void HandleKeyDownEvent(const EventRecord& event);
    virtual void HandleKeyUpEvent(const EventRecord& event);
    // The handler keys start at: the target, inside the modal window while one is posed.
    TEventHandler* GetKeyTarget();
    // Shows a failure in the error alert (nothing for noErr and userCanceledErr).
    virtual void ShowError(const CException_AC& failure);
    // Runs one step of the pass, catching the framework's failures.
    template <class F> void Guarded(F&& step);

private:
    SInt16 CountClick(const EventRecord& event);

    std::deque<TCommand*> fCommandQueue;
    TCommand* fLastCommand = nullptr;
    bool fLastCommandUndone = false;
    bool fMouseRegionsValid = false;
    UInt32 fLastClickTime = 0;
    Point fLastClickWhere{0, 0};
    SInt16 fClickCount = 0;
};

class TApplication : public TDispatcher {
public:
    TApplication();
    ~TApplication() override;

    // The loop
    // Runs passes until the application is done: the first Run calls DoInitialState before the first pass, and
    // every Run ends with Close once the application is done.
    void Run();
    // The application's own start-up, once, as its loop starts (the base does nothing).
    virtual void DoInitialState();
    // The application's tidying on its way out, after the last pass (the base does nothing).
    virtual void Close();
    // One pass; with allowSleep the pass waits for an event until the next idle call is due.
    void PollEvent(bool allowSleep);
    // Ends Run after the present pass.
    virtual void Quit();
    // A request to end from outside (SIGTERM or SIGINT) is carried out as this menu command on the next pass of
    // the loop, so the application leaves the way its own quit does.
    void HandleTerminationSignals(CommandNumber command);
    bool IsDone() const { return fDone; }
    // Quit is always enabled, whatever window is in front or none: the application handles it itself.
    void DoSetupMenus() override;
    void DoMenuCommand(CommandNumber commandNumber) override;

    // Windows, front to back
    const std::vector<TWindow*>& GetWindows() const { return fWindows; }
    TWindow* GetFrontWindow() const;
    // The front shown non-floating window; with includeFloating the front shown window of any kind.
    TWindow* GetActiveWindow(bool includeFloating) const;
    // The modal window being posed, or null.
    TWindow* GetModalWindow() const;
    // Draws every window's invalid area now.
    void UpdateAllWindows();

    // Activation of the application. Going behind another program, the active window is told it is no longer
    // active (and none is while the application is behind); coming to the front, the front window is active again
    // and RegainControl runs.
    void HandleActivateEvent(TToolboxEvent* event) override;
    bool IsInBackground() const { return fInBackground; }
    // After the application came to the front again: every open window's RegainControl, front window last.
    virtual void RegainControl(bool checkClipboard);

    // The cursor: the deepest shown view under the mouse in the window under it picks it (GetCursorID) on each
    // pass in which the mouse moved, a modifier key changed or the mouse regions were invalidated; the arrow
    // outside the windows and for a cursor id the resources lack.
    void AdjustCursor();
    SInt16 GetCursorID() const { return fCursorID; }
    // Closes every window (front first).
    void CloseAllWindows();

    // Documents: the New and Open commands and the files handed to the program make them with DoMakeDocument
    // (the base makes none: an application without documents). The application keeps every document until it
    // closes; the ones still open close with it.
    virtual TDocument* DoMakeDocument(CommandNumber itsCommandNumber, TFile* itsFile);
    // A new document: made, given its initial state, its windows made and shown. Null when none was made.
    virtual TDocument* OpenNew(CommandNumber itsCommandNumber);
    // Each file of the list (FSSpec pointers, the caller's) in a document of its own: made with a file object of
    // its FSSpec, read, its windows made and shown. A file no document is made for is left alone; one that
    // fails to read shows the failure and its document closes.
    virtual void OpenOld(CommandNumber itsCommandNumber, CList_AC* files);
    const std::vector<TDocument*>& GetDocuments() const { return fDocuments; }
    // What the application's documents are: their creator and the file types the Open dialog lists (none: every
    // file); the first type is the one a document without a file is saved as. New and Open are enabled only once
    // these are set (an application without documents leaves them unset).
    void SetDocumentTypes(OSType creator, std::vector<OSType> fileTypes);
    bool HasDocumentTypes() const { return fHasDocumentTypes; }
    OSType GetDocumentCreator() const { return fDocumentCreator; }
    OSType GetDocumentFileType() const;
    // The open dialog of a command (the platform's navigation dialog, several files at once), listing the file
    // types GetFileTypeList gives for that command: the files chosen, none when the operator cancelled. The Open
    // command hands them to OpenOld.
    virtual std::vector<FSSpec> ChooseDocumentFiles(CommandNumber itsCommandNumber);
    // The file types the open dialog of a command lists (none: every file); the base lists the document types.
    virtual void GetFileTypeList(CommandNumber itsCommandNumber, std::vector<OSType>& fileTypes);

    // The failure alert: alert kErrorAlertID with ^0 the message (or the failure's description) and ^1 the error.
    void ShowError(const CException_AC& failure) override;
    static constexpr SInt16 kErrorAlertID = 301;
    // Validation failures of fields: alert 300 with item `code` of string list 300 (items 1 to 5; item 1 else).
    static constexpr SInt16 kValidationAlertID = 300;
    static constexpr SInt16 kValidationStrings = 300;
    virtual void ShowValidationError(long code);

protected:
    // Idle: the application, its behaviours and every handler of every window whose idle call is due.
    void IdleHandlers();

private:
    friend class TWindow;
    friend class TDocument;
    void AddWindow(TWindow* window);
    void RemoveWindow(TWindow* window);
    void BringToFront(TWindow* window);
    void SendBehind(TWindow* window, TWindow* behindWindow);
    void PushModal(TWindow* window);
    void PopModal(TWindow* window);
    // Tells the window that stopped being the active one, then the one that became it.
    void UpdateActivation();
    // Ticks until the next idle call is due (0 when one is due now).
    UInt32 TicksUntilIdle() const;

    std::vector<TWindow*> fWindows;
    std::vector<TDocument*> fDocuments;
    bool fHasDocumentTypes = false;
    OSType fDocumentCreator = FOUR_CHAR_CODE("????");
    std::vector<OSType> fDocumentFileTypes;
    std::vector<TWindow*> fModalStack;
    bool fDone = false;
    bool fInitialStateDone = false;
    CommandNumber fTerminationCommand = cNoCommand;
    bool fInBackground = false;
    SInt16 fCursorID = TView::kDefaultCursorID;
    Point fCursorMouse{-32768, -32768};
    UInt32 fCursorModifiers = 0;
    CHandlerRef_AC<TWindow> fActivated;
};

// The suspend and resume event (osEvt): the kind in the message's high byte, and resumeFlag in its low bit.
constexpr UInt32 kSuspendResumeMessage = 0x01;
constexpr UInt32 kResumeFlag = 0x01;

extern TApplication* gApplication;
extern TDispatcher* gDispatcher;

// Registers the framework's own view, control and adorner classes with the class registry (again: nothing new).
void RegisterFrameworkClasses();
