/*
 * Runs the program's event loop and routes what it brings. Each pass of PollEvent acts on a
 * termination signal, runs queued commands, dispatches at most one event, then updates activation,
 * cursor, idle handlers, threads and window contents. Mouse-downs go to the window under them;
 * keys and menu commands go to the target that GetKeyTarget picks. The dispatcher owns the queued
 * commands and the last undoable one, while the application keeps the window list, front to back
 * with floating windows first, and the modal stack. Handlers may free windows, so code that
 * continues after calling them checks CHandlerRef_AC handles.
 */
#include "platform/macapp/TApplication.h"

#include "platform/macapp/CList_AC.h"
#include "platform/macapp/TDocument.h"
#include "platform/macapp/TFile.h"

#include "platform/carbon/Cursors.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CCooperativeThread_AC.h"
#include "platform/macapp/DocumentDialogs.h"
#include "platform/macapp/MacWindows.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include <csignal>

TApplication* gApplication = nullptr;
TDispatcher* gDispatcher = nullptr;

namespace {

// Shared between the signal handler and the event loop. A volatile sig_atomic_t is a type a signal
// handler may portably write, so the handler only sets this flag and PollEvent does the real work
// later.
volatile std::sig_atomic_t gTerminationRequested = 0;

extern "C" void NoteTerminationRequest(int) {
    gTerminationRequested = 1;
}

// The words the error alert puts after "because" for the common failures.
std::string ErrorText(OSErr error) {
    switch (error) {
    case memFullErr:
        return "there is not enough memory";
    case resNotFound:
        return "a resource the program needs is missing";
    case fnfErr:
        return "the file could not be found";
    case dskFulErr:
        return "the disk is full";
    case ioErr:
        return "of an input/output error";
    case wPrErr:
    case vLckdErr:
        return "the disk is locked";
    case kBadViewDescriptionErr:
        return "a window description is damaged";
    case paramErr:
        return "of a program error";
    default:
        return "an error of type " + std::to_string(error) + " occurred";
    }
}

void ToPascal(const std::string& macRoman, Str255 out) {
    StringToPascal(macRoman, out);
}

// Moves a window by the distance the mouse travels until the button is released.
void DragWindow(TWindow* window, Point start) {
    // The handle turns null if the window is freed while the loop below waits, and the move is
    // then dropped.
    CHandlerRef_AC<TWindow> ref(window);
    while (WaitMouseUp())
        TrackingPause();
    if (!ref)
        return;
    Point end;
    GetMouse(&end);
    // The window follows the mouse only as far as its drag bounds reach.
    const CLongRect_AC bounds = window->GetDragBounds();
    if (!bounds.IsEmpty()) {
        // The right and bottom edges lie outside the rectangle, hence the - 1. With bounds from 0
        // to 1920, a drag from 100 released at 2000 ends at 1919 and moves the window by 1819.
        end.h = SInt16(std::clamp<long>(end.h, bounds.left, bounds.right - 1));
        end.v = SInt16(std::clamp<long>(end.v, bounds.top, bounds.bottom - 1));
    }
    if (end.h != start.h || end.v != start.v)
        window->Locate(window->GetLocation() + CLongPoint_AC(end.h - start.h, end.v - start.v), false);
}

} // namespace

// TDispatcher

TDispatcher::TDispatcher() {
    gDispatcher = this;
}

// Frees what the dispatcher still owns. Commands left in the queue are deleted without being run,
// and the last command is deleted without Commit.
TDispatcher::~TDispatcher() {
    for (TCommand* command : fCommandQueue)
        delete command;
    fCommandQueue.clear();
    delete fLastCommand;
    fLastCommand = nullptr;
    if (gDispatcher == this)
        gDispatcher = nullptr;
}

// Takes ownership of the command; null is ignored. It runs from RunCommands on a later pass of the
// event loop, not here.
void TDispatcher::PostCommand(TCommand* command) {
    if (command != nullptr)
        fCommandQueue.push_back(command);
}

// Takes ownership: the command is freed when it is no longer valid, when Process answers false and
// when Process throws. Otherwise CommandDone takes it over.
void TDispatcher::PerformCommand(TCommand* command) {
    std::unique_ptr<TCommand> owned(command);
    if (owned == nullptr || !owned->IsStillValid())
        return;
    if (owned->Process())
        CommandDone(owned.release());
}

// Keeps an undoable command as the single level of undo and frees any other. A command that cannot
// be undone leaves the earlier one in place, so that one is still offered for undo.
void TDispatcher::CommandDone(TCommand* command) {
    std::unique_ptr<TCommand> owned(command);
    if (owned == nullptr || !owned->CanUndo())
        return;
    if (fLastCommand != nullptr) {
        // An undone command is dropped as it is: what it did is no longer there to commit.
        if (!fLastCommandUndone)
            fLastCommand->Commit();
        delete fLastCommand;
    }
    fLastCommand = owned.release();
    fLastCommandUndone = false;
}

// Keeps a failing step from ending the event loop: the failure is shown and the caller goes on
// with its next step. Running out of memory is reported as memFullErr; other exception types pass
// through.
template <class F> void TDispatcher::Guarded(F&& step) {
    try {
        step();
    } catch (const CException_AC& failure) {
        ShowError(failure);
    } catch (const std::bad_alloc&) {
        ShowError(CException_AC(memFullErr));
    }
}

void TDispatcher::RunCommands() {
    // Only the commands waiting now: the ones they post run on the next pass.
    size_t count = fCommandQueue.size();
    // With three commands waiting, the loop makes at most three turns, even if the first one posts
    // a fourth. The empty test covers a command that empties the queue while it runs.
    while (count-- > 0 && !fCommandQueue.empty()) {
        TCommand* command = fCommandQueue.front();
        fCommandQueue.pop_front();
        if (!command->IsStillValid()) {
            delete command;
            continue;
        }
        // Stays true when IsReadyToExecute throws, so the command goes on to PerformCommand, which
        // consumes it, rather than returning to the queue and failing again on every pass.
        bool ready = true;
        Guarded([&] { ready = command->IsReadyToExecute(); });
        if (!ready) {
            // A command that is not ready goes to the end, so the ones behind it overtake it. It
            // is not tried again in this pass because count has already been reduced.
            fCommandQueue.push_back(command);
            continue;
        }
        Guarded([&] { PerformCommand(command); });
    }
}

void TDispatcher::DispatchEvent(const EventRecord& event) {
    switch (event.what) {
    case mouseDown:
        HandleMouseDownEvent(event);
        break;
    case keyDown:
    case autoKey:
        HandleKeyDownEvent(event);
        break;
    case keyUp:
        HandleKeyUpEvent(event);
        break;
    case activateEvt: {
        TToolboxEvent toolboxEvent(event);
        HandleActivateEvent(&toolboxEvent);
        break;
    }
    case osEvt:
        // The high byte of the message tells the kinds of system event apart; only suspend and
        // resume are handled.
        if ((event.message >> 24) == kSuspendResumeMessage) {
            EventRecord activate = event;
            activate.what = activateEvt;
            // Suspend and resume are turned into an activate event, so both take one path:
            // activeFlag is cleared and then set again only for a resume.
            activate.modifiers =
                UInt16((event.modifiers & ~activeFlag) | ((event.message & kResumeFlag) != 0 ? activeFlag : 0));
            TToolboxEvent toolboxEvent(activate);
            HandleActivateEvent(&toolboxEvent);
        }
        break;
    default:
        break;
    }
}

// Answers 1 for a single click, 2 for a double click and so on. Each click is compared with the
// one just before it, within 4 pixels both ways and GetDblTime ticks. If that time is 30, clicks
// at ticks 100, 120 and 200 in one place count 1, 2 and 1.
SInt16 TDispatcher::CountClick(const EventRecord& event) {
    const bool near =
        std::abs(event.where.h - fLastClickWhere.h) <= 4 && std::abs(event.where.v - fLastClickWhere.v) <= 4;
    if (fClickCount > 0 && near && event.when - fLastClickTime <= GetDblTime())
        ++fClickCount;
    else
        fClickCount = 1;
    fLastClickTime = event.when;
    fLastClickWhere = event.where;
    return fClickCount;
}

namespace {
// The deepest shown view under the point (the view's own coordinates), the last subview first.
TView* ViewUnder(TView* view, const CLongPoint_AC& point) {
    // Descends into the first subview that is hit and does not come back to try its siblings. When
    // none is hit the answer is the view itself, so callers passing a window can use the result
    // without a null test.
    const auto& subViews = view->GetSubViews();
    for (auto it = subViews.rbegin(); it != subViews.rend(); ++it) {
        TView* sub = *it;
        const CLongPoint_AC local = sub->SuperToLocal(point);
        if (sub->IsShown() && sub->ContainsMouse(local))
            return ViewUnder(sub, local);
    }
    return view;
}
} // namespace

void TDispatcher::HandleMouseDownEvent(const EventRecord& event) {
    // Counted before the early returns below, so a click that is refused or hits no window still
    // takes part in the next click's count.
    const SInt16 clicks = CountClick(event);
    WindowRef ref = nullptr;
    const SInt16 part = FindWindow(event.where, &ref);
    TWindow* window = GetWindowObject(ref);
    TWindow* modal = gApplication != nullptr ? gApplication->GetModalWindow() : nullptr;
    // While a modal window is up, a click elsewhere only beeps. That includes a click over no
    // window, where window is null and so differs from modal.
    if (modal != nullptr && window != modal) {
        SysBeep(1);
        return;
    }
    if (window == nullptr)
        return;
    // Selecting the window or calling its handlers may free it; this handle is tested before the
    // window is used again.
    CHandlerRef_AC<TWindow> alive(window);
    if (part == inDrag) {
        TToolboxEvent toolboxEvent(event, clicks);
        // The path menu gets the click first. When it takes the click, the window is neither
        // brought forward nor dragged.
        if (window->HandlePathSelect(&toolboxEvent) || !alive)
            return;
        window->Select();
        if (alive)
            DragWindow(window, event.where);
        return;
    }
    if (part != inContent)
        return;
    // The window is asked what a click should do. If it does not answer noErr, an active or
    // floating window handles the click, while another one is brought forward and the click is
    // dropped.
    OpaqueEventRef question{kEventClassWindow, kEventWindowGetClickActivation, kActivateAndHandleClick};
    if (window->HandleWindowEvent(nullptr, &question) != noErr)
        question.clickActivation =
            (window->IsActive() || window->IsFloating()) ? kActivateAndHandleClick : kActivateAndIgnoreClick;
    if (!alive)
        return;
    // A view that acts on the click that brings its window to the front gets it.
    if (question.clickActivation == kActivateAndIgnoreClick &&
        ViewUnder(window, window->GlobalToLocal(CLongPoint_AC(event.where)))->WantsFirstClick())
        question.clickActivation = kActivateAndHandleClick;
    // The answers are ordered: those from kActivateAndIgnoreClick up bring the window to the
    // front, and the low bit, tested next, says whether the click is also passed on.
    if (question.clickActivation >= kActivateAndIgnoreClick)
        window->Select();
    if ((question.clickActivation & 1) != 0 && alive) {
        TToolboxEvent toolboxEvent(event, clicks);
        window->HandleMouseDown(window->GlobalToLocal(CLongPoint_AC(event.where)), &toolboxEvent, CPoint_AC(2, 2));
    }
}

void TDispatcher::HandleKeyDownEvent(const EventRecord& event) {
    TToolboxEvent toolboxEvent(event);
    TEventHandler* target = GetKeyTarget();
    if (target == nullptr)
        return;
    if ((event.modifiers & cmdKey) != 0)
        target->HandleCommandKeyEvent(&toolboxEvent);
    else
        target->HandleKeyEvent(&toolboxEvent);
}

void TDispatcher::HandleKeyUpEvent(const EventRecord& event) {
    TToolboxEvent toolboxEvent(event);
    if (TEventHandler* target = GetKeyTarget())
        target->HandleKeyUp(&toolboxEvent);
}

// The dispatcher has no windows to activate; TApplication overrides this to follow the program in
// and out of the background.
void TDispatcher::HandleActivateEvent(TToolboxEvent*) {}

// Everything is disabled first, then the handlers enable what applies now, so a command that none
// of them enables stays disabled.
void TDispatcher::SetupTheMenus() {
    DisableAllCommands();
    if (TEventHandler* target = GetKeyTarget())
        target->HandleSetupMenus();
}

// At most one of the two is enabled, since fLastCommandUndone picks between them; with no last
// command both are off.
void TDispatcher::DoSetupMenus() {
    TEventHandler::DoSetupMenus();
    Enable(cUndo, fLastCommand != nullptr && !fLastCommandUndone);
    Enable(cRedo, fLastCommand != nullptr && fLastCommandUndone);
}

// Undo and redo switch the same command back and forth, and the command is kept in both states.
// The flag changes before the call, so it already holds the new state while UndoIt or RedoIt runs,
// and keeps it if they throw.
void TDispatcher::DoMenuCommand(CommandNumber commandNumber) {
    if (commandNumber == cUndo && fLastCommand != nullptr && !fLastCommandUndone) {
        fLastCommandUndone = true;
        fLastCommand->UndoIt();
        return;
    }
    if (commandNumber == cRedo && fLastCommand != nullptr && fLastCommandUndone) {
        fLastCommandUndone = false;
        fLastCommand->RedoIt();
        return;
    }
    TEventHandler::DoMenuCommand(commandNumber);
}

void TDispatcher::DoCommandKeyEvent(TToolboxEvent* event) {
    TEventHandler* target = GetKeyTarget();
    if (target == nullptr)
        return;
    // Setting up the menus calls handlers that may free the target, so it is checked again before
    // the command is sent.
    CHandlerRef_AC<TEventHandler> alive(target);
    SetupTheMenus();
    const CommandNumber command = CommandForMenuKey(event->GetCharacter());
    if (command != cNoCommand && alive)
        target->HandleMenuCommand(command);
}

// Sends a command as if chosen from a menu. The menus are set up first so that the enabled test
// reflects the present state; a disabled command is dropped.
void TDispatcher::DispatchMenuCommand(CommandNumber commandNumber) {
    TEventHandler* target = GetKeyTarget();
    if (target == nullptr)
        return;
    CHandlerRef_AC<TEventHandler> alive(target);
    SetupTheMenus();
    if (alive && IsCommandEnabled(commandNumber))
        target->HandleMenuCommand(commandNumber);
}

// Picks who gets keys and menu commands. Under a modal window, a target that is not a view inside
// it is replaced by that window's own target. With no target at all, the active non-floating
// window's target serves, and without such a window the application itself does.
TEventHandler* TDispatcher::GetKeyTarget() {
    TEventHandler* target = GetTarget();
    TWindow* modal = gApplication != nullptr ? gApplication->GetModalWindow() : nullptr;
    if (modal != nullptr) {
        auto* view = dynamic_cast<TView*>(target);
        if (view == nullptr || view->GetWindow() != modal)
            target = modal->GetWindowTarget();
    }
    if (target == nullptr && gApplication != nullptr) {
        TWindow* active = gApplication->GetActiveWindow(false);
        target = active != nullptr ? active->GetWindowTarget() : static_cast<TEventHandler*>(gApplication);
    }
    return target;
}

// The plain report, to standard error. TApplication extends it with an alert; a failure that is
// not to be shown is silent in both.
void TDispatcher::ShowError(const CException_AC& failure) {
    if (failure.IsShown())
        std::fprintf(stderr, "%s\n", failure.what());
}

// TApplication

TApplication::TApplication() {
    gApplication = this;
    RegisterFrameworkClasses();
    // Lets QuickDraw hand a window's finished drawing to FlushWindowPort.
    qd::SetPortFlushHandler(FlushWindowPort);
}

TApplication::~TApplication() {
    // The loop ends only because a document takes itself out of fDocuments while it is being
    // freed. Documents go before the windows left over; commands still queued go last, in the
    // TDispatcher destructor.
    while (!fDocuments.empty())
        delete fDocuments.back();
    CloseAllWindows();
    TPopup::DisposeLoadedMenus();
    if (gApplication == this)
        gApplication = nullptr;
}

void TApplication::Run() {
    // Cleared before the initial state is set up, so a Quit called from DoInitialState ends the
    // run before the first pass. The initial state is set up once, even if Run is called again.
    fDone = false;
    if (!fInitialStateDone) {
        fInitialStateDone = true;
        DoInitialState();
    }
    while (!fDone)
        PollEvent(true);
    Close();
}

void TApplication::DoInitialState() {}

void TApplication::Close() {}

// The shortest time until the application or any view in the window tree is due to idle. The walk
// stops early at 0, since nothing can be sooner.
UInt32 TApplication::TicksUntilIdle() const {
    const UInt32 now = TickCount();
    UInt32 ticks = TicksUntilIdleDue(now);
    std::vector<TView*> pending;
    for (TWindow* window : fWindows)
        pending.push_back(window);
    while (!pending.empty() && ticks > 0) {
        TView* view = pending.back();
        pending.pop_back();
        ticks = std::min(ticks, view->TicksUntilIdleDue(now));
        for (TView* sub : view->GetSubViews())
            pending.push_back(sub);
    }
    return ticks;
}

void TApplication::PollEvent(bool allowSleep) {
    // Without a termination command the request stays pending. The flag is cleared before the
    // command runs, so a signal arriving meanwhile is noted for the next pass.
    if (gTerminationRequested != 0 && fTerminationCommand != cNoCommand) {
        gTerminationRequested = 0;
        Guarded([this] { DoMenuCommand(fTerminationCommand); });
    }
    Guarded([this] { RunCommands(); });
    UInt32 sleep = 0;
    // Cooperative threads that wait for their turn keep the loop from sleeping.
    if (allowSleep && CountPendingCommands() == 0 && !AnyCooperativeThreadReady())
        sleep = std::min<UInt32>(TicksUntilIdle(), 60);
    // The local copy keeps the presenter alive through this pass, even if another is installed
    // meanwhile.
    const std::shared_ptr<WindowPresenter> presenter = CurrentWindowPresenter();
    presenter->PumpInput();
    // Asked after PumpInput, so input that has just arrived is dispatched without waiting.
    if (sleep > 0 && !EventAvail(everyEvent, nullptr))
        presenter->WaitForEvent(sleep);
    EventRecord event{};
    if (GetNextEvent(everyEvent, &event))
        Guarded([&] { DispatchEvent(event); });
    // These steps follow the event so that they see its effects, and the windows are drawn last so
    // that changes made by idle handlers and threads show in the same pass.
    Guarded([this] { UpdateActivation(); });
    Guarded([this] { AdjustCursor(); });
    Guarded([this] { IdleHandlers(); });
    Guarded([] { RunCooperativeThreads(); });
    Guarded([this] { UpdateAllWindows(); });
}

void TApplication::Quit() {
    fDone = true;
}

// The signals only raise the flag; PollEvent carries out the command in the loop, where ordinary
// code may run. This replaces the default action of SIGTERM and SIGINT, which would end the
// process at once.
void TApplication::HandleTerminationSignals(CommandNumber command) {
    fTerminationCommand = command;
    struct sigaction action {};
    action.sa_handler = NoteTerminationRequest;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // An alert up when the signal comes ends at once; the loop then carries out the termination command.
    SetAlertInterruption([] { return gTerminationRequested != 0; });
}

// Documents

TDocument* TApplication::DoMakeDocument(CommandNumber, TFile*) {
    return nullptr;
}

// Answers the new document, or null when none was made or setting it up failed. A failure inside
// DoMakeDocument is not caught here and reaches the caller.
TDocument* TApplication::OpenNew(CommandNumber itsCommandNumber) {
    TDocument* document = DoMakeDocument(itsCommandNumber, nullptr);
    if (document == nullptr)
        return nullptr;
    try {
        document->DoInitialState();
        document->DoMakeViews(false);
        document->ShowWindows();
    } catch (const CException_AC& failure) {
        // Freed before the alert is shown, so no half-built document is there while the alert is
        // up.
        delete document;
        ShowError(failure);
        return nullptr;
    }
    return document;
}

void TApplication::OpenOld(CommandNumber itsCommandNumber, CList_AC* files) {
    if (files == nullptr)
        return;
    // The list counts from 1. A null entry, a file no document is made for or a failed read skips
    // that file only, and the loop goes on with the next.
    for (ArrayIndex_AC i = 1; i <= files->GetSize(); ++i) {
        const auto* spec = static_cast<const FSSpec*>(files->At(i));
        if (spec == nullptr)
            continue;
        auto file = std::make_unique<TFile>(*spec);
        TDocument* document = DoMakeDocument(itsCommandNumber, file.get());
        if (document == nullptr)
            continue;
        // Settles who owns the file. A document without one receives it; one that already took
        // this file keeps it, and the local owner lets go to avoid a double free; with a different
        // file, the local one is freed at the end of the turn.
        if (document->GetFile() == nullptr)
            document->SetFile(file.release());
        else if (document->GetFile() == file.get())
            file.release();
        try {
            document->ReadDocument(false);
            document->DoMakeViews(false);
            document->ShowWindows();
        } catch (const CException_AC& failure) {
            delete document;
            ShowError(failure);
        }
    }
}

// Also turns on New and Open, which stay disabled until this is called, even when the list of
// types is empty.
void TApplication::SetDocumentTypes(OSType creator, std::vector<OSType> fileTypes) {
    fHasDocumentTypes = true;
    fDocumentCreator = creator;
    fDocumentFileTypes = std::move(fileTypes);
}

OSType TApplication::GetDocumentFileType() const {
    return fDocumentFileTypes.empty() ? FOUR_CHAR_CODE("????") : fDocumentFileTypes.front();
}

std::vector<FSSpec> TApplication::ChooseDocumentFiles(CommandNumber itsCommandNumber) {
    std::vector<OSType> fileTypes;
    GetFileTypeList(itsCommandNumber, fileTypes);
    return AskForFilesToOpen(fDocumentCreator, fileTypes);
}

void TApplication::GetFileTypeList(CommandNumber, std::vector<OSType>& fileTypes) {
    fileTypes = fDocumentFileTypes;
}

void TApplication::DoSetupMenus() {
    TDispatcher::DoSetupMenus();
    Enable(cQuit, true);
    Enable(cNew, fHasDocumentTypes);
    Enable(cOpen, fHasDocumentTypes);
}

void TApplication::DoMenuCommand(CommandNumber commandNumber) {
    if (commandNumber == cQuit) {
        Quit();
        return;
    }
    if (commandNumber == cNew && fHasDocumentTypes) {
        OpenNew(cNew);
        return;
    }
    if (commandNumber == cOpen && fHasDocumentTypes) {
        std::vector<FSSpec> chosen = ChooseDocumentFiles(cOpen);
        if (chosen.empty())
            return;
        // The entries must point to FSSpec records, because OpenOld casts each one back without a
        // check.
        CList_AC files;
        for (FSSpec& spec : chosen)
            files.InsertLast(&spec);
        OpenOld(cOpen, &files);
        return;
    }
    TDispatcher::DoMenuCommand(commandNumber);
}

void TApplication::IdleHandlers() {
    const UInt32 now = TickCount();
    // Handlers may close windows or free views while idling: collect handles first, call the ones still alive.
    std::vector<CHandlerRef_AC<TEventHandler>> due;
    // The application idles first, then the windows from front to back, each view before its
    // subviews. Both lists are pushed in reverse because pending is taken from its end.
    if (IsIdleDue(now))
        due.emplace_back(this);
    std::vector<TView*> pending(fWindows.rbegin(), fWindows.rend());
    while (!pending.empty()) {
        TView* view = pending.back();
        pending.pop_back();
        if (view->IsIdleDue(now))
            due.emplace_back(view);
        const auto& subViews = view->GetSubViews();
        for (auto it = subViews.rbegin(); it != subViews.rend(); ++it)
            pending.push_back(*it);
    }
    for (auto& ref : due)
        if (TEventHandler* handler = ref.Get())
            handler->HandleIdle(idleContinue);
}

TWindow* TApplication::GetFrontWindow() const {
    for (TWindow* window : fWindows)
        if (window->IsShown())
            return window;
    return nullptr;
}

// The frontmost shown window that can be activated. Floating windows lie in front of the others,
// so they must be passed over to find the window that has the keys.
TWindow* TApplication::GetActiveWindow(bool includeFloating) const {
    for (TWindow* window : fWindows)
        if (window->IsShown() && window->IsActivatable() && (includeFloating || !window->IsFloating()))
            return window;
    return nullptr;
}

TWindow* TApplication::GetModalWindow() const {
    return fModalStack.empty() ? nullptr : fModalStack.back();
}

void TApplication::UpdateAllWindows() {
    std::vector<CHandlerRef_AC<TWindow>> windows(fWindows.begin(), fWindows.end());
    for (auto& ref : windows)
        if (TWindow* window = ref.Get())
            window->UpdateWindow();
}

void TApplication::CloseAllWindows() {
    // Freed whatever their free-on-closing setting: the application owns the windows it ends with.
    while (!fWindows.empty()) {
        // The destructor must take the window out of fWindows, or the loop would meet the same
        // window again.
        TWindow* window = fWindows.front();
        delete window;
    }
}

// Puts the window at the front of its layer; one already listed keeps its place. With floating F
// and ordinary A and B as F, A, B, adding ordinary C gives F, C, A, B, and adding floating G gives
// G, F, A, B.
void TApplication::AddWindow(TWindow* window) {
    if (std::find(fWindows.begin(), fWindows.end(), window) != fWindows.end())
        return;
    auto at = fWindows.begin();
    if (!window->IsFloating())
        at = std::find_if(fWindows.begin(), fWindows.end(), [](TWindow* w) { return !w->IsFloating(); });
    fWindows.insert(at, window);
}

// Takes the window out of both the window list and the modal stack, so neither keeps a pointer to
// a freed window. If no target is left, the active window's target takes over.
void TApplication::RemoveWindow(TWindow* window) {
    fWindows.erase(std::remove(fWindows.begin(), fWindows.end(), window), fWindows.end());
    fModalStack.erase(std::remove(fModalStack.begin(), fModalStack.end(), window), fModalStack.end());
    if (GetTarget() == nullptr)
        if (TWindow* active = GetActiveWindow(false))
            active->GetWindowTarget()->SetTarget();
}

void TApplication::BringToFront(TWindow* window) {
    auto it = std::find(fWindows.begin(), fWindows.end(), window);
    if (it == fWindows.end())
        return;
    // Taken out first, because AddWindow ignores a window that is still listed.
    fWindows.erase(it);
    AddWindow(window);
}

void TApplication::HandleActivateEvent(TToolboxEvent* event) {
    const bool activating = event != nullptr && (event->GetModifiers() & activeFlag) != 0;
    // Nothing to do when the program is already in that state, for example a resume while it is
    // not in the background.
    if (activating == !fInBackground)
        return;
    fInBackground = !activating;
    UpdateActivation();
    if (activating)
        RegainControl(true);
}

void TApplication::RegainControl(bool) {
    // Runs from back to front, through handles, because a window regaining control may free
    // others.
    std::vector<CHandlerRef_AC<TWindow>> windows(fWindows.rbegin(), fWindows.rend());
    for (auto& ref : windows)
        if (TWindow* window = ref.Get(); window != nullptr && window->IsOpen())
            window->RegainControl();
}

void TApplication::AdjustCursor() {
    Point mouse;
    GetMouse(&mouse);
    const UInt32 modifiers = GetCurrentKeyModifiers();
    // Skips the work while mouse, modifiers and mouse regions are unchanged since the last lookup.
    if (AreMouseRegionsValid() && mouse.h == fCursorMouse.h && mouse.v == fCursorMouse.v &&
        modifiers == fCursorModifiers)
        return;
    // While the button is down a tracking loop has the mouse.
    if (Button())
        return;
    // Remembered only after the button test, so a move made during tracking still counts as new
    // once the button is up.
    fCursorMouse = mouse;
    fCursorModifiers = modifiers;
    SInt16 cursor = TView::kDefaultCursorID;
    WindowRef ref = nullptr;
    if (FindWindow(mouse, &ref) == inContent)
        if (TWindow* window = GetWindowObject(ref))
            cursor = ViewUnder(window, window->GlobalToLocal(CLongPoint_AC(mouse)))->GetCursorID();
    // A cursor whose resource cannot be set falls back to the arrow, and the default id is
    // recorded, so fCursorID matches what is shown.
    if (cursor == TView::kDefaultCursorID || !SetCursorFromResource(cursor)) {
        cursor = TView::kDefaultCursorID;
        SetThemeCursor(kThemeArrowCursor);
    }
    fCursorID = cursor;
    MarkMouseRegionsValid();
}

void TApplication::UpdateActivation() {
    TWindow* active = fInBackground ? nullptr : GetActiveWindow(false);
    TWindow* previous = fActivated.Get();
    if (active == previous)
        return;
    // Recorded before the windows are told, so a nested call finds no change. Deactivating the
    // previous window may free the new one; the handle is then null and the activation is skipped.
    fActivated = CHandlerRef_AC<TWindow>(active);
    if (previous != nullptr)
        previous->SetActiveState(false);
    if (active != nullptr && fActivated)
        active->SetActiveState(true);
}

// Moves the window just behind another of its layer: A, B, C with A sent behind B becomes B, A, C.
// With null, an unlisted window or one of the other layer, it goes to the back of its own layer.
void TApplication::SendBehind(TWindow* window, TWindow* behindWindow) {
    auto it = std::find(fWindows.begin(), fWindows.end(), window);
    if (it == fWindows.end() || window == behindWindow)
        return;
    fWindows.erase(it);
    auto sameLayer = [window](TWindow* w) { return w->IsFloating() == window->IsFloating(); };
    auto at = std::find(fWindows.begin(), fWindows.end(), behindWindow);
    if (behindWindow == nullptr || at == fWindows.end() || !sameLayer(behindWindow)) {
        // Behind the last window of its layer.
        auto last = std::find_if(fWindows.rbegin(), fWindows.rend(), sameLayer);
        // base() of the reverse iterator is the position just after the window found. If the layer
        // is now empty, a floating window goes to the very front and an ordinary one to the very
        // end.
        at = last == fWindows.rend() ? (window->IsFloating() ? fWindows.begin() : fWindows.end()) : last.base();
    } else {
        ++at;
    }
    fWindows.insert(at, window);
}

void TApplication::PushModal(TWindow* window) {
    fModalStack.push_back(window);
}

// Removes the window wherever it stands in the stack, so modal windows need not end in the reverse
// of the order they began.
void TApplication::PopModal(TWindow* window) {
    fModalStack.erase(std::remove(fModalStack.begin(), fModalStack.end(), window), fModalStack.end());
}

void TApplication::ShowError(const CException_AC& failure) {
    if (!failure.IsShown())
        return;
    TDispatcher::ShowError(failure);
    std::string message;
    // The message packs a string list id in the high 16 bits and an index in the low 16:
    // 0x00800003 is string 3 of list 128. When that gives no text, the failure's description is
    // used.
    if (failure.GetMessage() != 0) {
        Str255 text;
        GetIndString(text, SInt16(failure.GetMessage() >> 16), SInt16(failure.GetMessage() & 0xFFFF));
        message = PascalToString(text);
    }
    if (message.empty())
        message = UTF8ToMacRoman(failure.GetDescription());
    Str255 p0, p1, p2;
    ToPascal(message, p0);
    ToPascal(UTF8ToMacRoman(ErrorText(failure.GetError())), p1);
    ToPascal(std::to_string(failure.GetError()), p2);
    const unsigned char empty[1] = {0};
    // Fills the alert's text places: the message, the reason in words and the error number.
    ParamText(p0, p1, p2, empty);
    Alert(kErrorAlertID, nullptr);
}

void TApplication::ShowValidationError(long code) {
    Str255 text;
    // Codes 1 to 5 pick their own string; any other, such as 0 or 9, shows the first.
    GetIndString(text, kValidationStrings, SInt16(code >= 1 && code <= 5 ? code : 1));
    const unsigned char empty[1] = {0};
    ParamText(text, empty, empty, empty);
    Alert(kValidationAlertID, nullptr);
}
