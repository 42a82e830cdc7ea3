// What the display tests of the settings panels share: the framework's display fixture, a station world of their
// own (folders, user defaults, the preferences window's hooks, factory records and canvases), the preferences window
// opened on a row, clicks at a view's centre, choices from a pop-up's menu with real input and screenshots in the
// test's output folder. Each suite skips where Xvfb or xdotool is missing.
#pragma once

#include "foundation/StationFolders.h"
#include "platform/carbon/Dialogs.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/testsupport/DisplayFixture.h"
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

class PanelDisplayFixture : public displaytest::FrameworkDisplayTest {
protected:
    PanelDisplayFixture() : FrameworkDisplayTest({fs::path(NELV_TEST_DATA_DIR), StationResources()}) {}

    std::shared_ptr<AlertPresenter> MakeAlerts() override { return fAlerts; }
    void RegisterClasses() override { RegisterPrefsClasses(); }
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        fs::create_directories(fHome.path() / "Templates");
        fs::create_directories(fHome.path() / "defaults");
        UseOwnDefaults(fHome.path() / "defaults", "com.nelv.tests.canvaspanel.display");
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
        SetUpFramework();
        for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
            initializePrinterCanvases(kind);
        std::memset(gUsePrinter, 1, sizeof gUsePrinter);
        setMyPrinterType(1);
        SetCurrentCanvas(getThePrinterCanvas(1));
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        fApp.reset();
        InstallFolderChooser({});
        ClearPreferenceLocks();
        gLastSelectedPreference = 1;
        SetPreferencesWindowHooks(fHooksBefore);
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, {});
        TearDownFramework();
        SetPreviewWindowOpenQuery(nullptr);
        ResetStationFolderReaders();
        DropOwnDefaults();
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

    TempFolder fHome;
    std::shared_ptr<CountingAlerts> fAlerts = std::make_shared<CountingAlerts>();
    PreferencesWindowHooks fHooksBefore;
};

// A panel fixture for dialogs posed modally: the operator's steps run from a timer while the dialog's own modal loop
// serves the events.
class ModalDialogDisplayFixture : public PanelDisplayFixture {
protected:
    // The operator's steps on the next modal window, run from a timer while the dialog's own modal loop serves the
    // events: each step waits until its condition holds (and the display had a moment since the step before), then
    // acts, typically by starting xdotool without waiting for it. The last step dismisses the window; a step that
    // never comes to hold fails the test and cancels the dialog.
    struct Step {
        const char* what;
        std::function<bool(TWindow*)> ready;
        std::function<void(TWindow*)> act;
    };
    void WhenShown(std::vector<Step> steps) {
        auto* timer = new QTimer(qApp);
        timer->setInterval(50);
        auto next = std::make_shared<size_t>(0);
        auto since = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
        const auto start = std::chrono::steady_clock::now();
        QObject::connect(timer, &QTimer::timeout, [this, timer, steps, next, since, start] {
            TWindow* w = fApp->GetFrontWindow();
            const bool posed = w != nullptr && w->IsModal();
            if (std::chrono::steady_clock::now() - start > displaytest::kWait) {
                ADD_FAILURE() << "the step \"" << (*next < steps.size() ? steps[*next].what : "?")
                              << "\" never came to hold";
                if (QWidget* open = QApplication::activePopupWidget())
                    open->close();
                if (posed)
                    w->Dismiss(ID("cncl"));
                timer->stop();
                timer->deleteLater();
                return;
            }
            if (!posed || *next >= steps.size() || std::chrono::steady_clock::now() - *since < 300ms)
                return;
            if (*next == 0 && !displaytest::ShownOnDisplay(fPresenter->GetWidget(*w)))
                return;
            const Step& step = steps[*next];
            if (!step.ready(w))
                return;
            ++fSteps;
            step.act(w);
            *since = std::chrono::steady_clock::now();
            if (++*next == steps.size()) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    }
    static bool Always(TWindow*) { return true; }
    void Click(QPoint p) { fClickers.push_back(displaytest::SpawnXdotool(ClickAt(p))); }
    void ReapClickers() {
        for (pid_t pid : fClickers)
            if (pid > 0)
                waitpid(pid, nullptr, 0);
        fClickers.clear();
    }
    QPoint BoxOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return fPresenter->ToQt(view->LocalToGlobal(CLongPoint_AC(7, extent.GetHeight() / 2)).ToPoint());
    }
    void ClickBox(TWindow* window, const char (&id)[5]) {
        if (TView* box = window->FindSubView(ID(id)))
            Click(BoxOnScreen(box));
    }
    void ClickButton(TWindow* window, const char (&id)[5]) {
        if (TView* button = window->FindSubView(ID(id)))
            Click(CenterOnScreen(button));
    }
    static bool Shot(const char* name) { return displaytest::SaveScreenshot(kOutput / name); }
    static bool On(TWindow* window, const char (&id)[5]) {
        auto* box = dynamic_cast<TCheckBox*>(window->FindSubView(ID(id)));
        return box != nullptr && box->IsOn();
    }

    int fSteps = 0;
    std::vector<pid_t> fClickers;
};

} // namespace paneldisplay
