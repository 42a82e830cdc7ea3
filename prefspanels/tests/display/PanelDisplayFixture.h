// What the display tests of the settings panels share: Qt under Xvfb through the display presenter, a station
// world of their own (folders, user defaults, the preferences window's hooks, factory records and canvases), the
// preferences window opened on a row, clicks at a view's centre, choices from a pop-up's menu with real input and
// screenshots in the test's output folder. Each suite skips where Xvfb or xdotool is missing.
#pragma once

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
#include "platform/qt/testsupport/ShownAsDrawn.h"
#include "platform/testing/TempFolder.h"
#include "prefs/CanvasCodec.h"
#include "prefs/ChooserPrefs.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/FactoryCanvases.h"
#include "prefs/FujiPrinterPrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/KodakPrinterPrefs.h"
#include "prefs/MitsubishiPrinterPrefs.h"
#include "prefs/OutputPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/ShinkoPrinterPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/SonyPrinterPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "prefspanels/PreferenceAreas.h"
#include "prefspanels/PreferencesWindowHooks.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TCanvasPrefs.h"
#include "prefspanels/TPreferencesWindow.h"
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

namespace paneldisplay {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The list position of an item text: the rows follow string list 4000, whatever came before.
inline SInt16 RowOf(const char* text) {
    for (SInt16 row = 1; row < 80; ++row) {
        Str255 item;
        GetIndString(item, 4000, row);
        if (CStr255_AC(item) == CStr255_AC(text))
            return row;
    }
    return 0;
}

// The identifier of four characters.
inline IDType IdOf(const char* text) {
    return IDType(UInt8(text[0])) << 24 | IDType(UInt8(text[1])) << 16 | IDType(UInt8(text[2])) << 8 |
           IDType(UInt8(text[3]));
}

inline const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });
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

class PanelDisplayFixture : public testing::Test {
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
        // The chroma-key templates are in the same folder here.
        readers.oneUpTemplatesFolder = readers.templatesFolder;
        InstallStationFolderReaders(readers);
        SetPreviewWindowOpenQuery([] { return false; }); // no preview window here
        // The graphics, chroma-key, preview-images and sepia panels show their factory values.
        setMySelectOverlayfolderPrefToFactoryDefaults(getMySelectOverlayfolderPrefs());
        setMyNewOneUpPrefToFactoryDefaults(getMyNewOneUpPrefs());
        setMyPreviewImagePrefToFactoryDefaults(getMyPreviewImagePrefs());
        setMySepiatonePrefToFactoryDefaults(getMySepiatonePrefs());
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
        // The printer settings as the station's start-up leaves them.
        setMyChooserPrefToFactoryDefaults(getMyChooserPrefs());
        initializeSonySettingsToFactory();
        initializeFujiSettingsToFactory();
        initializeMitsubishiSettingsToFactory();
        initializeShinkoSettingsToFactory();
        setMyKodakPrinterPrefToFactoryDefaults(getMyKodakPrinterPrefs());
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
    // A screenshot once the screen shows what the window drew; false when it did not come to show it.
    bool ScreenshotOf(TWindow& window, const char* name) {
        const bool drawn = kDriver.ServeUntil([&] { return displaytest::ShowsWhatItDrew(*fPresenter, window); });
        EXPECT_TRUE(drawn) << name << ": the screen did not come to show what the window drew";
        return displaytest::SaveScreenshot(kOutput / name) && drawn;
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
};

} // namespace paneldisplay
