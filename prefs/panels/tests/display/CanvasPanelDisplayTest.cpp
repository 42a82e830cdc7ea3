// The canvas panel on a real X display (Xvfb) through the display presenter, in a small window that holds it as the
// preferences window does, worked with real input from xdotool: a printer chosen from the printer pop-up's menu, a
// canvas name typed (the canvas pop-up follows it), a check box clicked, and another canvas chosen, which puts the
// edits into the printer's canvas list; and the preferences window, whose locked panels take no click of any of
// their controls. Screenshots go to the test's output folder for a person to look at. Skips where Xvfb or xdotool
// is missing.
#include "cmake/TestPaths.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/testing/TempFolder.h"
#include "prefs/CanvasCodec.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/FactoryCanvases.h"
#include "prefs/InputPrefs.h"
#include "prefs/OutputPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "prefs/panels/PreferenceAreas.h"
#include "prefs/panels/PreferencesWindowHooks.h"
#include "prefs/panels/PrefsClasses.h"
#include "prefs/panels/TCanvasPrefs.h"
#include "prefs/panels/TPreferencesWindow.h"
#include "widgets/TMasterDirectoryWindow.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });
using displaytest::ClickAt;

// Answers every alert at once and counts them: a locked panel must not bring one up (the profile chooser says
// there is no profile through one, its profile folder being empty here).
class CountingAlerts : public AlertPresenter {
public:
    SInt16 present(const AlertRequest&) override {
        ++fShown;
        return 1;
    }
    int fShown = 0;
};

std::string NameOf(const tNewCanvasSizesVersion14& canvas) {
    return std::string(reinterpret_cast<const char*>(canvas.name + 1), canvas.name[0]);
}

class CanvasPanelDisplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() { gSkipReason = displaytest::StartQtUnderXvfb("prefs_panels_display_tests"); }
    static void TearDownTestSuite() { displaytest::StopQtUnderXvfb(); }

    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        fs::create_directories(kOutput);
        fs::create_directories(fHome.path() / "Templates");
        fs::create_directories(fHome.path() / "defaults");
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        cocoa::SetUserDefaultsFolder(fHome.path() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.canvaspanel.display");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        StationFolderReaders readers;
        readers.templatesFolder = [this] {
            FSSpec spec{};
            SInt16 v = 0;
            SInt32 id = 0;
            files::FolderID(fHome.path() / "Templates", &v, &id);
            spec.vRefNum = v;
            spec.parID = id;
            return spec;
        };
        InstallStationFolderReaders(readers);
        SetPreviewWindowOpenQuery([] { return false; }); // no preview window here
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
        SetAlertPresenter(fAlerts);
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, fHome.path() / "profiles");
        PreferencesWindowHooks hooks;
        hooks.startWindowShown = [] { return true; };
        hooks.askOperatorPassword = [] { return true; };
        fHooksBefore = SetPreferencesWindowHooks(hooks);
        InstallFolderChooser([this](SInt16&, SInt32&, bool, SInt16) {
            ++fAlerts->fShown;
            return false;
        });
        ClearPreferenceLocks();
        setMyOutputPrefToFactoryDefaults(getMyOutputPrefs());
        setMyColorSyncPrefToFactoryDefaults(getMyColorSyncPrefs());
        setMyInputPrefToFactoryDefaults(getMyInputPrefs());
        setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
        setMySittingDirectoryPrefToFactoryDefaults(getMySittingDirectoryPrefs());
        fApp = std::make_unique<TApplication>();
        RegisterPrefsClasses();
        RefreshDisplays();
        for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
            initializePrinterCanvases(kind);
        std::memset(gUsePrinter, 1, sizeof gUsePrinter);
        setMyPrinterType(1);
        SetCurrentCanvas(getThePrinterCanvas(1));
    }
    void TearDown() override {
        if (!gSkipReason.empty())
            return;
        fApp.reset();
        InstallFolderChooser({});
        ClearPreferenceLocks();
        gLastSelectedPreference = 1;
        SetPreferencesWindowHooks(fHooksBefore);
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, {});
        SetAlertPresenter(nullptr);
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        SetPreviewWindowOpenQuery(nullptr);
        ResetStationFolderReaders();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        SetResourcesFolders({});
    }

    // The test window with the panel in its container, open and exposed; null when it was not shown.
    TWindow* ShownPanelWindow() {
        auto* window = dynamic_cast<TWindow*>(gViewServer->NewTemplateWindow(9600, nullptr));
        if (window == nullptr)
            return nullptr;
        fPanel = dynamic_cast<TCanvasPrefs*>(
            gViewServer->DoCreateViews(nullptr, window->FindSubView(ID("view")), 1045, CLongPoint_AC(1, 18)));
        if (fPanel == nullptr)
            return nullptr;
        window->Open();
        const bool shown = kDriver.ServeUntil([&] {
            QWidget* widget = fPresenter->GetWidget(*window);
            return displaytest::ShownOnDisplay(widget);
        });
        return shown ? window : nullptr;
    }
    QPoint CenterOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        const Point p = view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint();
        return fPresenter->ToQt(p);
    }
    // After a moment for the presenter to show the last drawing; `settle` false from inside Qt's menu loop.
    bool Screenshot(const char* name, bool settle = true) {
        if (settle)
            kDriver.ServeUntil([] { return false; }, 300ms);
        return displaytest::SaveScreenshot(kOutput / name);
    }
    // Opens the pop-up with a real click and clicks the item of that text in the menu Qt shows.
    bool ChooseFromPopup(TPopup* popup, const std::string& itemText, const char* screenshot) {
        auto* timer = new QTimer(qApp);
        timer->setInterval(50);
        pid_t clicker = -1;
        const auto start = std::chrono::steady_clock::now();
        QObject::connect(timer, &QTimer::timeout, [&, timer, start] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (clicker < 0 && menu != nullptr && menu->isVisible()) {
                for (QAction* action : menu->actions())
                    if (action->text().toStdString() == itemText) {
                        Screenshot(screenshot, false);
                        clicker = displaytest::SpawnXdotool(
                            ClickAt(menu->mapToGlobal(menu->actionGeometry(action).center())));
                        break;
                    }
            }
            if (std::chrono::steady_clock::now() - start > displaytest::kWait) {
                if (QWidget* open = QApplication::activePopupWidget())
                    open->close();
                timer->stop();
            }
            if (clicker >= 0 && QApplication::activePopupWidget() == nullptr)
                timer->stop();
        });
        timer->start();
        const bool clicked = kDriver.RunXdotool(ClickAt(CenterOnScreen(popup)));
        kDriver.ServeUntil([&] { return !timer->isActive(); });
        delete timer;
        if (clicker > 0)
            waitpid(clicker, nullptr, 0);
        return clicked && clicker > 0;
    }
    std::string ItemText(TPopup* popup, SInt16 item) {
        CStr255_AC text;
        popup->GetItemText(item, text);
        return text.ToString();
    }

    // The preferences window open on the row and exposed; null when it was not shown.
    TPreferencesWindow* ShownPreferencesWindow(SInt16 row) {
        gLastSelectedPreference = row;
        auto* window =
            dynamic_cast<TPreferencesWindow*>(gViewServer->NewTemplateWindow(kPreferencesWindowView, nullptr));
        if (window == nullptr)
            return nullptr;
        window->Open();
        const bool shown =
            kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); });
        return shown ? window : nullptr;
    }
    // Closes a menu that a click opened (a pop-up tracks in Qt's own loop) and counts it.
    void CloseMenusWhileClicking(const std::function<void()>& clicks, int& menusOpened) {
        QTimer closer;
        closer.setInterval(100);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* open = QApplication::activePopupWidget()) {
                ++menusOpened;
                open->close();
            }
        });
        closer.start();
        clicks();
        closer.stop();
    }

    static inline std::string gSkipReason;
    static inline const fs::path kOutput = NELV_TEST_OUTPUT_DIR;
    TempFolder fHome;
    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::unique_ptr<TApplication> fApp;
    std::shared_ptr<CountingAlerts> fAlerts = std::make_shared<CountingAlerts>();
    PreferencesWindowHooks fHooksBefore;
    TCanvasPrefs* fPanel = nullptr;
};

TEST_F(CanvasPanelDisplayTest, APrinterChosenANameTypedABoxClickedGoIntoTheCanvasList) {
    TWindow* window = ShownPanelWindow();
    ASSERT_NE(window, nullptr) << "the window was not shown";
    auto* printers = dynamic_cast<TPopup*>(fPanel->FindSubView(ID("prtr")));
    auto* canvases = dynamic_cast<TPopup*>(fPanel->FindSubView(ID("size")));
    auto* name = dynamic_cast<TEditText*>(fPanel->FindSubView(ID("name")));
    auto* mirror = dynamic_cast<TCheckBox*>(fPanel->FindSubView(ID("mirr")));
    ASSERT_TRUE(printers && canvases && name && mirror);
    EXPECT_TRUE(Screenshot("canvas-panel-opened.png"));

    // The printer: the UP-DR150, whose canvases have media settings.
    ASSERT_TRUE(ChooseFromPopup(printers, "Sony UP-DR150", "canvas-panel-printer-menu.png"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return fPanel->GetShownKind() == 9; })) << "the printer was not chosen";
    EXPECT_EQ(fPanel->GetShownCanvas(), getThePrinterCanvas(9));
    EXPECT_EQ(name->GetText().ToString(), "Sony UP-DR150 print 1");
    EXPECT_TRUE(fPanel->FindSubView(ID("spec"))->IsShown());

    // The name: the click makes the field the target with its text selected, so the typing replaces it, and the
    // canvas pop-up follows.
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(name))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return name->IsTarget(); }));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::TypeArgs("Studio 8x10", 60)));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return name->GetText().ToString() == "Studio 8x10"; }))
        << "the field holds \"" << name->GetText().ToString() << "\"";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return ItemText(canvases, 1) == "Studio 8x10"; }))
        << "the pop-up did not follow";

    // The mirror check box.
    ASSERT_FALSE(mirror->IsOn());
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(mirror))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return mirror->IsOn(); })) << "the check box did not change";
    EXPECT_TRUE(Screenshot("canvas-panel-edited.png"));
    EXPECT_EQ(NameOf(getThePrinterCanvas(9)[0]), "Sony UP-DR150 print 1") << "not yet in the list";

    // Another canvas: the edits go into the list of the UP-DR150.
    ASSERT_TRUE(ChooseFromPopup(canvases, "Sony UP-DR150 print 2", "canvas-panel-canvas-menu.png"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return canvases->GetCurrentItem() == 2; })) << "the canvas was not chosen";
    const tNewCanvasSizesVersion14* list = getThePrinterCanvas(9);
    EXPECT_EQ(NameOf(list[0]), "Studio 8x10");
    EXPECT_EQ(list[0].mirror, 1);
    EXPECT_EQ(NameOf(list[1]), "Sony UP-DR150 print 2");
    EXPECT_EQ(list[1].mirror, 0);
    EXPECT_FALSE(mirror->IsOn());
    EXPECT_EQ(NameOf(getThePrinterCanvas(1)[0]), "Sony UP-D8800 print 1") << "the first printer's list is untouched";
    EXPECT_TRUE(Screenshot("canvas-panel-second-canvas.png"));

    window->Close();
}

// What a person can see change of a control: its text, value or check mark.
std::string StateOf(const TView* view) {
    if (auto* box = dynamic_cast<const TCheckBox*>(view))
        return box->IsOn() ? "on" : "off";
    if (auto* control = dynamic_cast<const TCtlMgr*>(view))
        return std::to_string(control->GetValue());
    if (auto* text = dynamic_cast<const TStaticText*>(view))
        return text->GetText().ToString();
    return {};
}

std::string IdText(const TView* view) {
    const UInt32 id = view->GetIdentifier();
    return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
}

void CollectControls(TView* view, std::vector<TView*>& out) {
    for (TView* sub : view->GetSubViews()) {
        if (!sub->IsShown())
            continue;
        if (dynamic_cast<TControl*>(sub) != nullptr)
            out.push_back(sub);
        CollectControls(sub, out);
    }
}

TEST_F(CanvasPanelDisplayTest, ALockedPanelTakesNoClickOfAnyOfItsControls) {
    // The rows of the station's list; the canvas panel leaves its printer and canvas pop-ups to browse with and its
    // old-time box live, as its ViewsEnable does.
    struct Case {
        SInt16 row;
        const char* name;
        std::vector<IDType> browsing;
    };
    const std::vector<Case> cases = {
        {1, "canvases", {ID("prtr"), ID("size"), ID("otph")}},
        {2, "output-files", {}},
        {3, "colorsync", {}},
        {4, "input", {}},
        {5, "start-sitting", {}},
        {6, "sitting-folders", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPreferencesWindow* window = ShownPreferencesWindow(c.row);
        ASSERT_NE(window, nullptr) << "the window was not shown";
        ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(window->FindSubView(ID("lock"))))));
        ASSERT_TRUE(kDriver.ServeUntil([&] { return IsPreferenceLocked(c.row); })) << "the lock did not close";
        TView* panel = window->GetList()->GetShownPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(Screenshot((std::string("locked-") + c.name + ".png").c_str()));

        std::vector<TView*> controls;
        CollectControls(panel, controls);
        std::vector<std::string> before;
        for (TView* control : controls)
            before.push_back(StateOf(control));
        const tOutputPrefStruct output = *getMyOutputPrefs();
        const tColorSyncPrefs colorSync = *getMyColorSyncPrefs();
        const tInputPrefs input = *getMyInputPrefs();
        const tStartSittingPrefStruct startSitting = *getMyStartSittingPrefs();
        const tSittingDirectoryStruct sittingFolders = *getMySittingDirectoryPrefs();
        const int alertsBefore = fAlerts->fShown;
        int menusOpened = 0;
        CloseMenusWhileClicking(
            [&] {
                for (TView* control : controls) {
                    if (std::find(c.browsing.begin(), c.browsing.end(), control->GetIdentifier()) != c.browsing.end())
                        continue;
                    CLongRect_AC visible;
                    control->GetVisibleExtent(visible);
                    if (visible.IsEmpty())
                        continue;
                    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(control))));
                    // Typing too: a field must not take it either.
                    ASSERT_TRUE(kDriver.RunXdotool(displaytest::TypeArgs("7", 20)));
                    kDriver.ServeUntil([] { return false; }, 50ms);
                }
            },
            menusOpened);
        ASSERT_EQ(window->GetList()->GetShownPanel(), panel) << "the panel was built again";
        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ(StateOf(controls[i]), before[i]) << "control '" << IdText(controls[i]) << "' changed";
        EXPECT_EQ(fAlerts->fShown, alertsBefore) << "a click brought up an alert or a chooser";
        EXPECT_EQ(menusOpened, 0) << "a click opened a menu";
        EXPECT_EQ(std::memcmp(&output, getMyOutputPrefs(), sizeof output), 0);
        EXPECT_EQ(std::memcmp(&colorSync, getMyColorSyncPrefs(), sizeof colorSync), 0);
        EXPECT_EQ(std::memcmp(&input, getMyInputPrefs(), sizeof input), 0);
        EXPECT_EQ(std::memcmp(&startSitting, getMyStartSittingPrefs(), sizeof startSitting), 0);
        EXPECT_EQ(std::memcmp(&sittingFolders, getMySittingDirectoryPrefs(), sizeof sittingFolders), 0);
        EXPECT_TRUE(Screenshot((std::string("locked-") + c.name + "-clicked.png").c_str()));
        window->GetList()->DestroyShownPanel();
        window->Close();
    }
}

} // namespace
