// The sitting-folder, input and start-sitting panels and the copy-images windows on a real X display (Xvfb) through
// the display presenter, worked with real input from xdotool: a folder chosen with the panel's button and a switch
// clicked in the sitting-folder panel, the camera chosen in the input panel, a check box of the start-sitting panel;
// and the copy-images, sub-folder, backup-folder, hot-folder and name windows as they look. Screenshots go to the
// test's output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/TempFolder.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/InputPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefspanels/CopyImagesWindows.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TInputPreferences.h"
#include "prefspanels/TSittingPreferences.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TMasterDirectoryWindow.h"
#include "widgets/WidgetClasses.h"

#include <QWidget>

#include <QMenu>
#include <QTimer>

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The driver serves the program by calling this function. It reads gApplication at each call, so
// the driver can be built at start-up, before a test has made the application.
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });
using displaytest::ClickAt;

// Gives each test a temporary home with its own folders and defaults, a folder chooser that
// answers without a dialog, and one panel at a time in fPanel. Tests open it with ShownPanelWindow
// and take it down with ClosePanel before they read the records.
class SittingPanelsDisplayTest : public displaytest::FrameworkDisplayTest {
protected:
    SittingPanelsDisplayTest() : FrameworkDisplayTest({fs::path(NELV_TEST_DATA_DIR), StationResources()}) {}

    // The panels' alerts answer as without a display.
    std::shared_ptr<AlertPresenter> MakeAlerts() override { return nullptr; }
    void RegisterClasses() override {
        RegisterWidgetClasses();
        InitUFields();
        RegisterPrefsClasses();
    }
    void SetUp() override {
        // The base DisplayTest is called directly, and the framework is set up further down, once
        // the folders, defaults, readers and chooser are in place.
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        // The folder names matter: the panel shows them, and the tests compare its text with "Main
        // Images" and "Special Images".
        for (const char* f : {"defaults", "Templates", "Main Images", "Special Images"})
            fs::create_directories(fHome.path() / f);
        // The defaults are kept inside the temporary home, so a run neither reads nor changes the
        // user's own settings.
        UseOwnDefaults(fHome.path() / "defaults", "com.nelv.tests.sittingpanels.display");
        StationFolderReaders readers;
        readers.templatesFolder = [this] { return prefstest::FolderSpec(fHome.path() / "Templates"); };
        InstallStationFolderReaders(readers);
        // Stands in for the folder dialog: it fills in volume and directory through its reference
        // arguments and returns true for a choice made, so clicking the panel's button gives
        // "Special Images" at once.
        InstallFolderChooser([this](SInt16& volume, SInt32& directory, bool, SInt16) {
            const FSSpec chosen = prefstest::FolderSpec(fHome.path() / "Special Images");
            volume = chosen.vRefNum;
            directory = chosen.parID;
            return true;
        });
        SetUpFramework();
        setMyInputPrefToFactoryDefaults(getMyInputPrefs());
        setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
        validateInputPrefs(getMyInputPrefs());
        setMySittingDirectoryPrefToFactoryDefaults(getMySittingDirectoryPrefs());
        const FSSpec main = prefstest::FolderSpec(fHome.path() / "Main Images");
        // The main folder alone is set. The special folder keeps its factory state, which the
        // panel shows as "No directory selected".
        getMySittingDirectoryPrefs()->mainVRefNum = main.vRefNum;
        getMySittingDirectoryPrefs()->mainDirID = main.parID;
    }
    void TearDown() override {
        // Without a display SetUp stopped early, so there is nothing to take down.
        if (!OnDisplay())
            return;
        fApp.reset();
        DropHeldFolderAliases();
        // The chooser and the readers hold lambdas that captured this fixture, so both are
        // replaced before the fixture is destroyed.
        InstallFolderChooser({});
        TearDownFramework();
        ResetStationFolderReaders();
        DropOwnDefaults();
    }

    bool Shown(TWindow* window) {
        return kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); });
    }
    // The test window with the panel in its container, open and exposed; null when it was not shown.
    TWindow* ShownPanelWindow(SInt16 panelID) {
        // The result is null when the template is not a TWindow, when the panel cannot be made or
        // when the window does not come up, so callers assert on it before they use fPanel.
        auto* window = dynamic_cast<TWindow*>(gViewServer->NewTemplateWindow(9600, nullptr));
        if (window == nullptr)
            return nullptr;
        fPanel = gViewServer->DoCreateViews(nullptr, window->FindSubView(ID("view")), panelID, CLongPoint_AC(1, 18));
        if (fPanel == nullptr)
            return nullptr;
        window->Open();
        return Shown(window) ? window : nullptr;
    }
    // Detaches the panel before deleting it, so the container keeps no pointer to it, and clears
    // fPanel. View pointers taken from the panel are dead after this call.
    void ClosePanel(TWindow* window) {
        fPanel->GetSuperView()->RemoveSubView(fPanel);
        delete fPanel;
        fPanel = nullptr;
        window->Close();
    }
    // Takes the middle in the view's own coordinates, then goes through global coordinates to
    // Qt's. A view 80 wide and 20 high is clicked at its local point (40, 10).
    QPoint CenterOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        const Point p = view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint();
        return fPresenter->ToQt(p);
    }
    // A check box or radio is clicked on its box, at its left end.
    QPoint BoxOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        // The point lies 7 in from the left edge at half height, so for a view 18 high it is (7,
        // 9), however wide the title makes the view.
        return fPresenter->ToQt(view->LocalToGlobal(CLongPoint_AC(7, extent.GetHeight() / 2)).ToPoint());
    }
    bool Screenshot(const std::string& name) {
        // The condition never holds, so events are served for the full 300 ms and pending drawing
        // can finish before the picture is taken.
        kDriver.ServeUntil([] { return false; }, 300ms);
        return displaytest::SaveScreenshot(kOutput / name);
    }
    std::string TextOf(const char (&id)[5]) {
        auto* t = dynamic_cast<TStaticText*>(fPanel->FindSubView(ID(id)));
        // A missing field gives a text of its own, so a failure message tells it apart from a
        // field that is empty.
        return t != nullptr ? t->GetText().ToString() : "<missing>";
    }

    TempFolder fHome;
    TView* fPanel = nullptr;
};

TEST_F(SittingPanelsDisplayTest, TheSittingFoldersPanelChoosesAFolderAndTakesASwitch) {
    TWindow* window = ShownPanelWindow(1044);
    ASSERT_NE(window, nullptr) << "the window was not shown";
    EXPECT_EQ(TextOf("dfol"), "Main Images");
    EXPECT_EQ(TextOf("sfol"), "No directory selected");
    EXPECT_TRUE(Screenshot("sitting-folders-panel-opened.png"));

    TView* choose = fPanel->FindSubView(ID("spim"));
    auto* box = dynamic_cast<TCheckBox*>(fPanel->FindSubView(ID("crsf")));
    ASSERT_TRUE(choose && box);
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(choose))));
    // The text is looked up afresh on each try, so the wait sees the field change as soon as the
    // click has been handled.
    EXPECT_TRUE(kDriver.ServeUntil([&] { return TextOf("sfol") == "Special Images"; }))
        << "the folder shows \"" << TextOf("sfol") << "\"";
    // The box has to start on, or the wait for it to go off would prove nothing about the click.
    ASSERT_TRUE(box->IsOn());
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(BoxOnScreen(box))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !box->IsOn(); })) << "the check box did not change";
    EXPECT_TRUE(Screenshot("sitting-folders-panel-chosen.png"));
    // Choosing the folder must also leave an alias held under 4509, and this is checked while the
    // panel is still open.
    EXPECT_TRUE(HeldFolderAlias(4509).has_value());
    ClosePanel(window);
    EXPECT_EQ(getMySittingDirectoryPrefs()->lookForSpecialFolder, 0);
    // EXPECT_EQ takes its arguments by reference; the unary plus gives it a plain value instead of
    // the record's field itself.
    EXPECT_EQ(+getMySittingDirectoryPrefs()->specialDirID,
              +prefstest::FolderSpec(fHome.path() / "Special Images").parID);
}

TEST_F(SittingPanelsDisplayTest, TheInputPanelSwitchesToTheCamera) {
    TWindow* window = ShownPanelWindow(1041);
    ASSERT_NE(window, nullptr) << "the window was not shown";
    EXPECT_TRUE(Screenshot("input-panel-opened.png"));
    TView* camera = fPanel->FindSubView(ID("came"));
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(BoxOnScreen(camera))));
    // The wait is on the record and not on the radio: the kind must be stored by the click itself,
    // with the panel still open.
    EXPECT_TRUE(kDriver.ServeUntil([&] { return getMyInputPrefs()->sourceKind == kCameraSourceKind; }))
        << "the kind did not change";
    EXPECT_TRUE(Screenshot("input-panel-camera.png"));
    // The camera's view lies beside the Source and Mode pop-ups without covering them: a click low on a pop-up
    // opens its menu, and the camera's name field is on the panel.
    for (const auto& [id, name] : {std::pair{ID("filp"), "filp"}, std::pair{ID("mode"), "mode"}}) {
        SCOPED_TRACE(name);
        TView* popup = fPanel->FindSubView(id);
        ASSERT_NE(popup, nullptr);
        CLongRect_AC extent;
        popup->GetExtent(extent);
        // The point is half-way across and 4 above the bottom edge: (50, 16) for a pop-up 100 wide
        // and 20 high. A view lying over the lower part would take this click.
        const QPoint low = fPresenter->ToQt(
            popup->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() - 4)).ToPoint());
        // The menu's own loop runs inside the click: it is watched from Qt's loop, shown and closed there.
        bool opened = false;
        QTimer watch;
        watch.setInterval(50);
        // The lambda refers to locals of this pass. That holds because the connection goes with
        // the timer, which is itself local and is stopped before the result is checked.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Ticks before the menu is visible do nothing, and so do ticks after the first one
            // that found it, so one picture is taken per pop-up.
            if (opened || menu == nullptr || !menu->isVisible())
                return;
            opened = true;
            displaytest::SaveScreenshot(kOutput / (std::string("input-panel-camera-") + name + "-open.png"));
            menu->close();
        });
        watch.start();
        ASSERT_TRUE(kDriver.RunXdotool(ClickAt(low)));
        // The result of the wait is not checked here, so that the timer is stopped first; the
        // check on opened below reports a menu that never came.
        kDriver.ServeUntil([&] { return opened; });
        watch.stop();
        EXPECT_TRUE(opened) << "the click low on the pop-up did not open it";
        // Gives the closed menu 200 ms to go away before the next pop-up is clicked.
        kDriver.ServeUntil([] { return false; }, 200ms);
    }
    // The name field's line lies inside the camera's view, which would cut it off.
    TView* cameraView = fPanel->FindSubView(ID("camv"));
    TView* line = fPanel->FindSubView(ID("clvw"));
    ASSERT_TRUE(cameraView && line);
    CLongRect_AC lineFrame;
    line->GetFrame(lineFrame);
    CLongRect_AC cameraExtent;
    cameraView->GetExtent(cameraExtent);
    // The bottom of the line's frame is compared with the height of the view around it: in a view
    // 200 high a bottom of 200 still fits and 201 is cut off.
    EXPECT_LE(lineFrame.bottom, cameraExtent.GetHeight()) << "the camera's name field is cut off";
    ClosePanel(window);
}

TEST_F(SittingPanelsDisplayTest, TheStartSittingPanelTakesACheckBox) {
    TWindow* window = ShownPanelWindow(1043);
    ASSERT_NE(window, nullptr) << "the window was not shown";
    EXPECT_TRUE(Screenshot("start-sitting-panel-opened.png"));
    auto* box = dynamic_cast<TCheckBox*>(fPanel->FindSubView(ID("dnpr")));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(BoxOnScreen(box))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return box->IsOn(); })) << "the check box did not change";
    EXPECT_TRUE(Screenshot("start-sitting-panel-edited.png"));
    ClosePanel(window);
    // The panel is gone by now, so this shows that the clicked box reached the record.
    EXPECT_EQ(getMyStartSittingPrefs()->dontPromptForNames, 1);
}

TEST_F(SittingPanelsDisplayTest, TheWindowsAsTheyLook) {
    struct Shot {
        SInt16 id;
        const char* file;
    };
    // The elements spell out Shot because a loop over a braced list can only deduce its type when
    // they all have the same one.
    for (const Shot& s :
         {Shot{kCopyImagesWindowID, "copy-images-window.png"}, Shot{kSubFolderWindowID, "sub-folder-window.png"},
          Shot{kBackupFolderWindowID, "backup-folder-window.png"},
          Shot{kHotFolderOptionsWindowID, "hot-folder-window.png"},
          Shot{kKodakCameraOrderWindowID, "kodak-order-window.png"}, Shot{1021, "name-window.png"}}) {
        SCOPED_TRACE(s.file);
        TWindow* window = gViewServer->NewTemplateWindow(s.id, nullptr);
        ASSERT_NE(window, nullptr);
        // Two of the windows are filled from the copy-images settings before they open, so that
        // their pictures show them in use.
        if (s.id == kCopyImagesWindowID)
            AdjustBaseNameOptionView(window, &getMyStartSittingPrefs()->copyImages);
        if (s.id == kSubFolderWindowID) {
            // Index 1 is the second sub-folder; it is switched off before the window is filled so
            // that the picture includes one that is off.
            getMyStartSittingPrefs()->copyImages.subFolderOn[1] = 0;
            ShowSubFolders(window, getMyStartSittingPrefs()->copyImages);
        }
        window->Open();
        ASSERT_TRUE(Shown(window));
        EXPECT_TRUE(Screenshot(s.file));
        // Closing frees the window, so the pointer must not be used after the next line.
        window->SetFreeOnClosing(true);
        window->Close();
    }
}

} // namespace
