/*
 * Runs a test window with up to two panels, each loading, aborting and releasing a resize task of
 * its own. SetUpTestWindow builds the views inside each panel, initializes those that succeeded
 * and opens the window; button hits then drive the tasks. A panel owns its task and offscreen
 * worlds, and gives them up in ReleaseTask, called by the window's check button or by the panel's
 * destructor. Closing goes through a posted command, because the request comes from code still
 * running in the window.
 */
#include "widgets/TestThreadWindow.h"

#include "foundation/MemoryHelpers.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ShellDialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CCooperativeThread_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TViewServer.h"
#include "widgets/ControlHelpers.h"
#include "widgets/DemoTasks.h"
#include "widgets/TProgressView2.h"

namespace {

constexpr SInt16 kTestWindowID = 2110;
constexpr SInt16 kPanelViewsID = 3100;
constexpr SInt16 kAbortAlertID = 1050;
constexpr SInt16 kAbortButton = 1;
constexpr Rect kFirstOffscreenBounds{0, 0, 480, 640}; // top, left, bottom, right

} // namespace

// The panel

TTestThreadView::TTestThreadView() = default;

// Only the base view is copied, and the progress group is looked up afresh; the task and offscreen
// worlds are not taken over, as each panel releases its own.
TTestThreadView::TTestThreadView(const TTestThreadView& other) : TView(other) {
    fProgressGroup = dynamic_cast<TProgressView2*>(FindSubView(ID("prgv")));
}

TTestThreadView::~TTestThreadView() {
    ReleaseTask();
}

// Must run after the panel's views have been created, since the progress group and the buttons are
// found among them.
void TTestThreadView::InitializeTestView() {
    fProgressGroup = dynamic_cast<TProgressView2*>(FindSubView(ID("prgv")));
    if (fProgressGroup != nullptr) {
        fProgressGroup->SetText(ID("txt1"), CStr255_AC("Need to Load an Image\xC9"), true);
        fProgressGroup->SetText(ID("txt2"), CStr255_AC("Waiting\xC9"), true);
    }
    enableButton(ID("abrt"), false);
}

void TTestThreadView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mButtonHit && source != nullptr) {
        if (source->GetIdentifier() == ID("load")) {
            LoadTask();
            return;
        }
        if (source->GetIdentifier() == ID("abrt")) {
            AskToAbortTask();
            return;
        }
    }
    TView::DoEvent(eventNumber, source, event);
}

void TTestThreadView::LoadTask() {
    PromptForAnImageToResize();
    // The world is made once, 640 wide by 480 high, and kept for later loads until ReleaseTask
    // disposes of it.
    if (fOffscreen1 == nullptr)
        fOffscreen1 = myNewGWorld(&kFirstOffscreenBounds);
    forceMemoryMovement();
    // Assigning the new task destroys any earlier one, such as a task that was aborted but not yet
    // released.
    fTask = std::make_unique<TResizeTaskClass>();
    // Load and abort are enabled in turn, so a second load cannot be started from the button while
    // this task is in place.
    enableButton(ID("load"), false);
    enableButton(ID("abrt"), true);
}

void TTestThreadView::AskToAbortTask() {
    // With no task, or one that is not enabled, there is nothing to abort and the alert is not
    // shown.
    if (fTask == nullptr || !fTask->GetTaskIsEnabled())
        return;
    // The alert runs the event loop: the panel may be gone when it returns.
    CHandlerRef_AC<TTestThreadView> self(this);
    const SInt16 answer = MacAppAlert(kAbortAlertID);
    // The handle is tested before fTask, because fTask is a member of the panel and must not be
    // read once the panel is gone. The task itself is checked again, as it may have been released
    // while the alert was up.
    if (!self || answer != kAbortButton || fTask == nullptr)
        return;
    // This only sets the abort level; the task object stays with the panel until ReleaseTask or
    // the next load.
    fTask->SetTaskLevel(kTaskLevelAbort);
    enableButton(ID("abrt"), false);
    enableButton(ID("load"), true);
}

// Runs for a completed task and again when the panel is destroyed, so it must stand being called
// with everything already released. The task goes before the offscreen worlds.
void TTestThreadView::ReleaseTask() {
    fTask.reset();
    fOffscreen1 = myDisposeGWorld(fOffscreen1, false);
    fOffscreen2 = myDisposeGWorld(fOffscreen2, false);
    fThreadRunner.reset();
}

void TTestThreadView::enableButton(IDType identifier, bool enable) {
    if (auto* button = dynamic_cast<TButton*>(FindSubView(identifier)))
        EnableButton(button, enable);
}

// The window

TTestThreadView* TTestThreadWindow::GetPanel(IDType identifier) {
    return dynamic_cast<TTestThreadView*>(FindSubView(identifier));
}

// One working panel is enough for success. With none, the window is not opened: the message is
// shown, the menu bar comes back, and the close is posted before false is returned.
bool TTestThreadWindow::SetUpTestWindow() {
    bool anyBuilt = false;
    for (IDType identifier : {ID("vueA"), ID("vueB")}) {
        TTestThreadView* panel = GetPanel(identifier);
        if (panel == nullptr)
            continue;
        TView* views = nullptr;
        try {
            // A failure is caught for each panel separately, so a broken first panel does not keep
            // the second from being built.
            views = gViewServer->DoCreateViews(GetDocument(), panel, kPanelViewsID, CLongPoint_AC(0, 0));
        } catch (const CException_AC&) {
            views = nullptr; // a missing or broken description: this panel has no views
        }
        if (views == nullptr)
            continue;
        panel->InitializeTestView();
        anyBuilt = true;
    }
    if (!anyBuilt) {
        DisplayNormalMessage("Missing Views for Test!");
        ShowMenuBar();
        closeLater();
        return false;
    }
    Open();
    TTestThreadView* a = GetPanel(ID("vueA"));
    TTestThreadView* b = GetPanel(ID("vueB"));
    fTaskA = a != nullptr ? a->GetTask() : nullptr;
    fTaskB = b != nullptr ? b->GetTask() : nullptr;
    return true;
}

void TTestThreadWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mButtonHit && source != nullptr) {
        if (source->GetIdentifier() == ID("chck")) {
            for (IDType identifier : {ID("vueA"), ID("vueB")}) {
                TTestThreadView* panel = GetPanel(identifier);
                // Each panel is judged by itself: if vueA has completed and vueB is still running,
                // vueA is released and one beep sounds for vueB.
                if (panel != nullptr && panel->GetTask() != nullptr && panel->GetTask()->GetTaskIsComplete())
                    panel->ReleaseTask();
                else
                    SysBeep(1);
            }
            return;
        }
        if (source->GetIdentifier() == ID("okay")) {
            ShowMenuBar();
            closeLater();
            return;
        }
    }
    TWindow::DoEvent(eventNumber, source, event);
}

void TTestThreadWindow::closeLater() {
    // The window goes with its close; the posted command leaves it alone when it closed before the command ran.
    SetFreeOnClosing(true);
    // Posting lets the present button event finish before the window is closed and freed.
    if (gApplication != nullptr)
        gApplication->PostCommand(new TCloseWindowCommand(cClose, this));
}

void testDummyThread() {
    TWindow* window = gViewServer->NewTemplateWindow(kTestWindowID, nullptr);
    // The cast gives null both for a window of another class and for no window at all, so the code
    // below has to tell the two apart. A test window opens itself or posts its own close, which is
    // why the result is not needed.
    if (auto* testWindow = dynamic_cast<TTestThreadWindow*>(window)) {
        testWindow->SetUpTestWindow();
        return;
    }
    // A description of another class: nothing to set up.
    if (window != nullptr) {
        window->SetFreeOnClosing(true);
        window->Close();
    }
}

OSErr PromptForAnImageToResize() {
    FSSpec file{};
    ShellChooseImageFile(&file); // the choice is not used
    return noErr;
}

MA_DEFINE_CLASS(TTestThreadView)
MA_DEFINE_CLASS(TTestThreadWindow)
