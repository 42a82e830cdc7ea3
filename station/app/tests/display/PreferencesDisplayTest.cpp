// The settings command on a real X display (Xvfb) through the display presenter, worked with real input from
// xdotool while the preferences window is posed: a click on the list switches to the output-files panel, a field
// is edited by typing, OK stores the edit in the user-defaults file on disk, and Cancel leaves that file as it was.
// Screenshots go to the test's output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPicture.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/qt/testsupport/UnexpectedAlerts.h"
#include "platform/testing/TempFolder.h"
#include "prefs/AllPreferences.h"
#include "prefs/CanvasCodec.h"
#include "prefs/OutputPrefs.h"
#include "prefs/PrefValueStore.h"
#include "prefspanels/PreferenceAreas.h"
#include "prefspanels/PreferencesWindowHooks.h"
#include "prefspanels/TOutputPreferences.h"
#include "prefspanels/TPreferencesWindow.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/SettingsCommand.h"
#include "station/app/StationClasses.h"
#include "widgets/WindowLookup.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: the machine may be loaded.
constexpr auto kWait = 30s;
using displaytest::ClickAt;
constexpr const char* kDomain = "com.nelv.tests.prefsdisplay";

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Steps run from a Qt timer while the settings command poses its window (the posed window's loop keeps Qt's
// events flowing): each step answers true when it is done, and the next one begins. When the steps take too long
// the window is cancelled, so the command always ends.
class PosedScript {
public:
    using Step = std::function<bool()>;
    void add(std::string name, Step step) { fSteps.push_back({std::move(name), std::move(step)}); }
    // Starts xdotool without waiting, with the arguments made when the step runs; the step after it waits for it
    // to end.
    using Args = std::function<std::vector<std::string>()>;
    void xdotool(std::string name, Args makeArgs) {
        add(name, [this, makeArgs] {
            fArgs = makeArgs();
            fChild = displaytest::SpawnXdotool(fArgs);
            return true;
        });
        add(name + " (done)", [this] {
            if (fChild < 0)
                return true;
            int status = 0;
            if (waitpid(fChild, &status, WNOHANG) != fChild)
                return false;
            fChild = -1;
            return true;
        });
    }
    // Lets the display draw what the last step changed before the next step (a screenshot) runs.
    void pause(std::chrono::milliseconds wait) {
        auto until = std::make_shared<std::chrono::steady_clock::time_point>();
        add("arm the pause", [until, wait] {
            *until = std::chrono::steady_clock::now() + wait;
            return true;
        });
        add("pause", [until] { return std::chrono::steady_clock::now() >= *until; });
    }
    void start() {
        fEnd = std::chrono::steady_clock::now() + kWait;
        fTimer.setInterval(50);
        QObject::connect(&fTimer, &QTimer::timeout, [this] { tick(); });
        fTimer.start();
    }
    bool finished() const { return fNext == fSteps.size(); }
    // Serves the loop until the steps after the window closed (waiting for the last xdotool) are done.
    bool finish() {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!finished() && std::chrono::steady_clock::now() < end)
            gApplication->PollEvent(false);
        return finished();
    }
    // The step that did not finish, or empty.
    std::string stuck() const { return finished() ? std::string() : fSteps[fNext].name; }
    // An xdotool still running here did not end within the steps' wait and finish()'s: killed, it may hold a key
    // or a button down, which KillXdotool lets go for the next window.
    ~PosedScript() { displaytest::KillXdotool(fChild, fArgs); }

private:
    void tick() {
        while (fNext < fSteps.size() && fSteps[fNext].step()) {
            // NELV_SCRIPT_TRACE=1 lists the steps as they finish, to see where a run got stuck.
            if (getenv("NELV_SCRIPT_TRACE") != nullptr)
                fprintf(stderr, "done: %s\n", fSteps[fNext].name.c_str());
            ++fNext;
        }
        if (fNext == fSteps.size()) {
            fTimer.stop();
            return;
        }
        if (std::chrono::steady_clock::now() > fEnd) {
            // What the screen showed when the steps got stuck, then the posed windows cancelled one by one, the
            // front one first, until the command ends.
            if (!fStuckShot) {
                fStuckShot = true;
                displaytest::SaveScreenshot(fs::path(NELV_TEST_OUTPUT_DIR) / "stuck.png");
            }
            if (TWindow* posed = gApplication->GetModalWindow())
                posed->Dismiss(posed->GetCancelItem());
        }
    }
    struct Entry {
        std::string name;
        Step step;
    };
    std::vector<Entry> fSteps;
    size_t fNext = 0;
    pid_t fChild = -1;
    std::vector<std::string> fArgs; // fChild's
    bool fStuckShot = false;
    QTimer fTimer;
    std::chrono::steady_clock::time_point fEnd;
};

class PreferencesDisplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() { gSkipReason = displaytest::StartQtUnderXvfb("station_app_display_tests"); }
    static void TearDownTestSuite() { displaytest::StopQtUnderXvfb(); }

    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        fs::create_directories(kOutput);
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
        SetAlertPresenter(std::make_shared<displaytest::UnexpectedAlerts>());
        fApp = std::make_unique<TApplication>();
        RegisterMacAppClasses();
        RefreshDisplays();
        fs::create_directories(fTemp.path() / "defaults");
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::SetApplicationDomain(kDomain);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        fHooksBefore = SetPreferencesWindowHooks({});
        InstallPreferencesWindowHooks();
        // The shell found no templates folder in this test.
        StationFolderReaders folders;
        folders.templatesFolder = [] { return FSSpec{}; };
        InstallStationFolderReaders(folders);
        ReadPreferences();
        setMyOutputPrefToFactoryDefaults(getMyOutputPrefs());
        getMyOutputPrefs()->cropWidth = 640;
        SavePreferences();
        gLastSelectedPreference = 1;
        ClearPreferenceLocks();
        LSetPassword(reinterpret_cast<ConstStr255Param>("\x08operator"));
    }
    void TearDown() override {
        if (!gSkipReason.empty())
            return;
        ResetStationFolderReaders();
        SetPreviewWindowOpenQuery(nullptr);
        SetPreferencesWindowHooks(fHooksBefore);
        gLastSelectedPreference = 1;
        ClearPreferenceLocks();
        fApp.reset();
        SetAlertPresenter(nullptr);
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        SetResourcesFolders({});
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
    }

    fs::path defaultsFile() const { return fTemp.path() / "defaults" / (std::string(kDomain) + ".plist"); }
    // The output-files record as the file on disk holds it.
    SInt16 cropWidthOnDisk() {
        const std::optional<cocoa::PlistValue> file = cocoa::PlistValue::fromFile(defaultsFile());
        const cocoa::PlistValue* value = file ? file->find("outputFilesPref") : nullptr;
        if (value == nullptr || !value->isData())
            return -1;
        const tOutputPrefStruct held = *getMyOutputPrefs();
        const PrefReadResult read =
            ReadPrefValue(value->data(), [](CStream_AC& s) { TOutputPrefObject().ReadFrom(s); });
        const SInt16 width = getMyOutputPrefs()->cropWidth;
        *getMyOutputPrefs() = held;
        return read == PrefReadResult::kRead ? width : -1;
    }

    static TPreferencesWindow* window() {
        return dynamic_cast<TPreferencesWindow*>(FindWindowWithIdentifier(ID("pref")));
    }
    QPoint OnScreen(const TView* view, long h, long v) const {
        return fPresenter->ToQt(view->LocalToGlobal(CLongPoint_AC(h, v)).ToPoint());
    }
    QPoint CenterOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return OnScreen(view, extent.GetWidth() / 2, extent.GetHeight() / 2);
    }
    static bool Screenshot(const std::string& name) { return displaytest::SaveScreenshot(kOutput / name); }

    // The steps that show the window, switch to the output-files panel by a click on its row and type the width.
    void OpenOutputFilesAndType(PosedScript& script, const std::string& width, const std::string& shotPrefix) {
        script.add("the window shows", [this] {
            TPreferencesWindow* w = window();
            QWidget* widget = w != nullptr ? fPresenter->GetWidget(*w) : nullptr;
            return displaytest::ShownOnDisplay(widget);
        });
        // The screen shows the window's content once a point of its list is no longer the black root: near the
        // list's right edge, where no row's text reaches, however many rows the list has.
        script.add("the window is drawn", [this] {
            const TView* list = window()->GetList();
            CLongRect_AC extent;
            list->GetExtent(extent);
            const QPoint p = OnScreen(list, extent.GetWidth() - 4, extent.GetHeight() / 2);
            const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage();
            return !shot.isNull() && qGray(shot.pixel(0, 0)) > 128;
        });
        script.pause(500ms);
        script.add("screenshot", [shotPrefix] { return Screenshot(shotPrefix + "-opened.png"); });
        script.xdotool("click the row", [this] {
            TPreferencesListView* list = window()->GetList();
            const SInt16 row = list->FindItem("Output Files");
            return ClickAt(OnScreen(list, 20, (row - 1) * list->GetRowHeight(1) + list->GetRowHeight(1) / 2));
        });
        script.add("the panel shows",
                   [] { return dynamic_cast<TOutputPreferences*>(window()->GetList()->GetShownPanel()) != nullptr; });
        script.pause(500ms);
        script.add("screenshot", [shotPrefix] { return Screenshot(shotPrefix + "-output-files.png"); });
        script.xdotool("click the field",
                       [this] { return ClickAt(CenterOnScreen(window()->FindSubView(ID("hsiz")))); });
        script.add("the field takes the keys", [] {
            return window()->FindSubView(ID("hsiz")) != nullptr && window()->FindSubView(ID("hsiz"))->IsTarget();
        });
        script.xdotool("type", [width] { return displaytest::TypeArgs(width, 80); });
        script.add("the field holds the text", [width] {
            auto* field = dynamic_cast<TNumberText*>(window()->FindSubView(ID("hsiz")));
            return field != nullptr && field->GetText().ToString() == width;
        });
        script.pause(500ms);
        script.add("screenshot", [shotPrefix] { return Screenshot(shotPrefix + "-typed.png"); });
    }

    static inline std::string gSkipReason;
    static inline const fs::path kOutput = NELV_TEST_OUTPUT_DIR;
    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::unique_ptr<TApplication> fApp;
    TempFolder fTemp;
    PreferencesWindowHooks fHooksBefore;
};

TEST_F(PreferencesDisplayTest, TheListSwitchesPanelsATypedWidthIsStoredOnOKAndCancelStoresNothing) {
    ASSERT_EQ(cropWidthOnDisk(), 640);

    // OK: the typed width reaches the file on disk.
    {
        PosedScript script;
        OpenOutputFilesAndType(script, "1234", "ok");
        script.xdotool("click OK", [this] { return ClickAt(CenterOnScreen(window()->FindSubView(ID("ok  ")))); });
        script.start();
        const IDType dismisser = DoNelvSettingsMenuItem();
        EXPECT_TRUE(script.finish()) << "stuck at: " << script.stuck();
        EXPECT_EQ(dismisser, ID("ok  "));
    }
    EXPECT_EQ(getMyOutputPrefs()->cropWidth, 1234);
    EXPECT_EQ(cropWidthOnDisk(), 1234);

    // Cancel: another width typed, and the file stays byte for byte as it was.
    const std::string before = fileBytes(defaultsFile());
    {
        PosedScript script;
        OpenOutputFilesAndType(script, "777", "cancel");
        // The lock: the operator password typed into its window, then the panel shows locked.
        script.xdotool("click the lock", [this] { return ClickAt(CenterOnScreen(window()->FindSubView(ID("lock")))); });
        script.add("the password window shows", [this] {
            TWindow* password = FindWindowWithIdentifier(ID("pswd"));
            QWidget* widget = password != nullptr ? fPresenter->GetWidget(*password) : nullptr;
            return widget != nullptr && widget->windowHandle() != nullptr && widget->windowHandle()->isExposed();
        });
        script.pause(300ms);
        script.xdotool("type the password", [] { return displaytest::TypeArgs("operator", 80); });
        script.xdotool("press Return", [] { return displaytest::KeyArgs("Return"); });
        script.add("the panel is locked", [] {
            auto* lock = dynamic_cast<TPicture*>(window()->FindSubView(ID("lock")));
            TView* crop = window()->FindSubView(ID("crop"));
            return lock != nullptr && lock->GetPictID() == kLockedPicture && crop != nullptr && !crop->IsViewEnabled();
        });
        script.pause(500ms);
        script.add("screenshot", [] { return Screenshot("cancel-locked.png"); });
        script.xdotool("click Cancel", [this] { return ClickAt(CenterOnScreen(window()->FindSubView(ID("canc")))); });
        script.start();
        const IDType dismisser = DoNelvSettingsMenuItem();
        EXPECT_TRUE(script.finish()) << "stuck at: " << script.stuck();
        EXPECT_EQ(dismisser, ID("canc"));
    }
    EXPECT_EQ(getMyOutputPrefs()->cropWidth, 1234);
    EXPECT_EQ(fileBytes(defaultsFile()), before);
    // The lock outlives the cancelled window.
    EXPECT_TRUE(IsPreferenceLocked(gLastSelectedPreference));
}

} // namespace
