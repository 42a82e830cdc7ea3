// The thread test window over the shipping view descriptions: its set-up, loading and aborting a task with the
// scripted alert, the check that releases completed tasks, closing with a posted command, and a window without
// panels reporting its missing views.
#include "cmake/TestPaths.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "foundation/ShellDialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "widgets/DemoTasks.h"
#include "widgets/TProgressView2.h"
#include "widgets/TestThreadWindow.h"

namespace {

namespace fs = std::filesystem;

class TestThreadWindowTest : public WidgetTest {
protected:
    TestThreadWindowTest() {
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        ShellDialogs dialogs;
        // The stub reports success without filling in the file spec, so loading goes on with no
        // file chosen. The counter shows how often the dialog was asked for.
        dialogs.chooseImageFile = [this](FSSpec*) {
            ++fImageDialogs;
            return OSErr(noErr);
        };
        InstallShellDialogs(dialogs);
        // The count is shared by all tests in the process, so beeps from an earlier one must not
        // be carried over.
        input::ResetBeepCount();
    }
    // The installed dialog captures this fixture, so it has to be removed before the fixture goes
    // away.
    ~TestThreadWindowTest() override { ResetShellDialogs(); }

    // Returns void because GoogleTest's fatal assertions require it. The window is taken from the
    // front of the application's list, and the pointers kept here do not own anything.
    void OpenTestWindow() {
        testDummyThread();
        ASSERT_FALSE(fApp->GetWindows().empty());
        fWindow = dynamic_cast<TTestThreadWindow*>(fApp->GetWindows().front());
        ASSERT_NE(fWindow, nullptr);
        fA = fWindow->GetPanel(ID("vueA"));
        fB = fWindow->GetPanel(ID("vueB"));
        ASSERT_NE(fA, nullptr);
        ASSERT_NE(fB, nullptr);
    }
    // Both panels use the same button ids, so the root decides which one is pressed: a panel for
    // "load" and "abrt", the window for "chck".
    void Press(TView* root, const char (&button)[5]) {
        fInput.click(CenterOf(root->FindSubView(ID(button))));
        Serve(2);
    }
    // A button counts as enabled only when it is found, enabled and not dimmed; a missing one
    // reads as disabled.
    static bool Enabled(TView* panel, const char (&button)[5]) {
        TView* view = panel->FindSubView(ID(button));
        return view != nullptr && view->IsViewEnabled() && !view->IsDimmed();
    }
    // The placeholder turns a missing view into a failed comparison that names the cause, instead
    // of a null access.
    static std::string TextOf(TView* panel, const char (&id)[5]) {
        auto* text = Find<TStaticText>(panel, id);
        return text != nullptr ? text->GetText().ToString() : "<missing>";
    }
    // Compares addresses only and never follows fWindow, which may already have been freed when
    // this is asked.
    bool WindowIsThere() const {
        for (TWindow* window : fApp->GetWindows())
            if (window == fWindow)
                return true;
        return false;
    }

    int fImageDialogs = 0;
    TTestThreadWindow* fWindow = nullptr;
    TTestThreadView* fA = nullptr;
    TTestThreadView* fB = nullptr;
};

TEST_F(TestThreadWindowTest, BothPanelsAreBuiltAndWaitForAnImage) {
    OpenTestWindow();
    EXPECT_TRUE(fWindow->IsOpen());
    for (TTestThreadView* panel : {fA, fB}) {
        ASSERT_NE(panel->GetProgressGroup(), nullptr);
        EXPECT_EQ(panel->GetProgressGroup()->GetIdentifier(), ID("prgv"));
        EXPECT_EQ(TextOf(panel, "txt1"), "Need to Load an Image\xC9");
        EXPECT_EQ(TextOf(panel, "txt2"), "Waiting\xC9");
        EXPECT_TRUE(Enabled(panel, "load"));
        EXPECT_FALSE(Enabled(panel, "abrt"));
        EXPECT_EQ(panel->GetTask(), nullptr);
        // The panel's views sit at its top-left.
        EXPECT_EQ(panel->GetSubViews().front()->GetLocation(), CLongPoint_AC(0, 0));
    }
    // Set-up reports missing views with an alert, so none here means that both panels found
    // theirs.
    EXPECT_EQ(fAlerts->count(), 0u);
}

TEST_F(TestThreadWindowTest, LoadMakesATaskAndAbortAsksFirst) {
    OpenTestWindow();
    Press(fA, "load");
    EXPECT_EQ(fImageDialogs, 1);
    ASSERT_NE(fA->GetTask(), nullptr);
    EXPECT_NE(dynamic_cast<TResizeTaskClass*>(fA->GetTask()), nullptr);
    EXPECT_EQ(fA->GetTask()->GetTaskLevel(), kTaskLevelNew);
    ASSERT_NE(fA->GetOffscreen(1), nullptr);
    Rect bounds;
    GetPortBounds(fA->GetOffscreen(1), &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 640);
    EXPECT_EQ(bounds.bottom - bounds.top, 480);
    // Loading fills the first offscreen only.
    EXPECT_EQ(fA->GetOffscreen(2), nullptr);
    EXPECT_FALSE(Enabled(fA, "load"));
    EXPECT_TRUE(Enabled(fA, "abrt"));
    EXPECT_EQ(fB->GetTask(), nullptr); // the other panel is untouched

    // A task that is not enabled is not asked about.
    Press(fA, "abrt");
    EXPECT_EQ(fAlerts->count(), 0u);

    // Enabled (as a driver would), the alert asks; its second button keeps the task going.
    fA->GetTask()->SetTaskIsEnabled(1);
    // The answer is set before the press because the alert comes up while the click is being
    // served.
    fAlerts->answer(2);
    Press(fA, "abrt");
    ASSERT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{1050});
    EXPECT_EQ(fA->GetTask()->GetTaskLevel(), kTaskLevelNew);
    EXPECT_TRUE(Enabled(fA, "abrt"));

    fAlerts->answer(1);
    Press(fA, "abrt");
    EXPECT_EQ(fAlerts->count(), 2u);
    // Aborting changes the task's level but leaves the task with the panel; the two buttons swap
    // back all the same.
    EXPECT_EQ(fA->GetTask()->GetTaskLevel(), kTaskLevelAbort);
    EXPECT_FALSE(Enabled(fA, "abrt"));
    EXPECT_TRUE(Enabled(fA, "load"));
}

TEST_F(TestThreadWindowTest, CheckReleasesOnlyCompletedTasks) {
    OpenTestWindow();
    Press(fA, "load");
    Press(fB, "load");
    Press(fWindow, "chck");
    // One beep for each panel whose task is still unfinished.
    EXPECT_EQ(input::BeepCount(), 2); // neither has completed
    EXPECT_NE(fA->GetTask(), nullptr);

    // Aborting the resize task runs its completion stage.
    fA->GetTask()->SetTaskLevel(kTaskLevelAbort);
    EXPECT_TRUE(fA->GetTask()->RunTask());
    ASSERT_TRUE(fA->GetTask()->GetTaskIsComplete());
    // Without this reset the two beeps of the first check would be added to the next, giving 3
    // instead of 1.
    input::ResetBeepCount();
    Press(fWindow, "chck");
    EXPECT_EQ(fA->GetTask(), nullptr);
    // Releasing a task also gives up the image loaded for it.
    EXPECT_EQ(fA->GetOffscreen(1), nullptr);
    EXPECT_NE(fB->GetTask(), nullptr);
    EXPECT_NE(fB->GetOffscreen(1), nullptr);
    EXPECT_EQ(input::BeepCount(), 1); // for the other panel
}

TEST_F(TestThreadWindowTest, OkayShowsTheMenuBarAndClosesOnTheNextPass) {
    OpenTestWindow();
    Press(fA, "load"); // the panel's task and image go with the window
    // Hidden first, so that finding the menu bar visible later proves the button brought it back.
    HideMenuBar();
    fInput.click(CenterOf(fWindow->FindSubView(ID("okay"))));
    // A single pass handles the click, which shows the menu bar and posts the close. The passes
    // after it carry out the close, so the two effects are checked separately.
    fApp->PollEvent(false);
    EXPECT_TRUE(IsMenuBarVisible());
    Serve(2);
    EXPECT_FALSE(WindowIsThere());
}

TEST_F(TestThreadWindowTest, AWindowClosedBeforeItsPostedCloseIsLeftAlone) {
    OpenTestWindow();
    fInput.click(CenterOf(fWindow->FindSubView(ID("okay"))));
    fApp->PollEvent(false); // the close is posted
    fWindow->Close();       // and the window goes first
    // These passes let the posted close come up after its window has gone; it must then find
    // nothing to act on.
    Serve(3);
    EXPECT_FALSE(WindowIsThere());
}

TEST_F(TestThreadWindowTest, WithoutPanelsTheWindowReportsMissingViewsAndCloses) {
    auto* window = dynamic_cast<TTestThreadWindow*>(gViewServer->NewTemplateWindow(240, nullptr));
    ASSERT_NE(window, nullptr);
    HideMenuBar();
    // Set-up is called directly on a template without panels. It returns false and only posts the
    // close, so the window can still be queried below.
    EXPECT_FALSE(window->SetUpTestWindow());
    ASSERT_EQ(fAlerts->count(), 1u);
    EXPECT_NE(fAlerts->requests()[0].message.find("Missing Views for Test!"), std::string::npos);
    EXPECT_TRUE(IsMenuBarVisible());
    EXPECT_FALSE(window->IsOpen());
    // The handle must be taken while the window still exists. It becomes empty when the window is
    // freed, which a plain pointer could not show.
    CHandlerRef_AC<TWindow> handle(window);
    Serve(2);
    EXPECT_FALSE(handle); // freed by the posted close
}

TEST_F(TestThreadWindowTest, APanelCopyOwnsNothingOfTheOriginal) {
    OpenTestWindow();
    Press(fA, "load");
    std::unique_ptr<TTestThreadView> copy(fA->Clone());
    EXPECT_EQ(copy->GetTask(), nullptr);
    EXPECT_EQ(copy->GetOffscreen(1), nullptr);
    ASSERT_NE(copy->GetProgressGroup(), nullptr);
    EXPECT_NE(copy->GetProgressGroup(), fA->GetProgressGroup());
    // The copy has to point at the progress group among its own subviews; carrying over the
    // original's pointer would tie it to a view it does not own.
    EXPECT_EQ(copy->GetProgressGroup(), copy->FindSubView(ID("prgv")));
    // Destroying the copy first would take along anything it shared with the original, so the
    // original is checked afterwards.
    copy.reset();
    EXPECT_NE(fA->GetTask(), nullptr); // the original keeps its own
}

} // namespace
