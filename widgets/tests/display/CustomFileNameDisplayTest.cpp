// The custom file-name window on a real X display (Xvfb, one 1024 by 768 screen) through the display presenter,
// opened by its opener and worked with real input from xdotool while it is posed modally: a mode radio clicked,
// the digit count typed, padding switched off, the location check box clicked, the examples read, OK clicked and
// the stored settings checked. Screenshots of each step go to the test's output folder for a person to look at.
// Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "foundation/TimeStrings.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/qt/QtFrameworkWindow.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/qt/testsupport/ShownAsDrawn.h"
#include "platform/qt/testsupport/UnexpectedAlerts.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/StartSittingPrefs.h"
#include "widgets/TCustomFileNameWindow.h"
#include "widgets/WidgetClasses.h"
#include "widgets/tests/display/WidgetDisplayTest.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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

using displaytest::kWait;

// One step of the script: what it does (spawning xdotool, or nothing), then what must hold before the next step.
struct Step {
    std::string name;
    std::function<std::vector<std::string>()> input; // xdotool's arguments; empty: no input
    std::function<bool()> until;
    std::string screenshot; // taken once `until` holds; empty: none
};

// Runs the steps from Qt's timer while the framework's modal loop serves events, one at a time: spawns the step's
// xdotool, waits for it to end and for the step's condition, takes its screenshot. After the last step, or when a
// step does not come true in time (then reported, and the window is cancelled so that the modal loop ends), it
// stops.
class ScriptRunner {
public:
    // `drawn` tells when the screen shows what the window drew, which a screenshot waits for.
    ScriptRunner(std::vector<Step> steps, const fs::path& output, std::function<bool()> drawn,
                 std::function<void()> giveUp)
        : fSteps(std::move(steps)), fOutput(output), fDrawn(std::move(drawn)), fGiveUp(std::move(giveUp)) {
        fTimer.setInterval(30);
        QObject::connect(&fTimer, &QTimer::timeout, [this] { Tick(); });
        fTimer.start();
        fStepStart = std::chrono::steady_clock::now();
    }
    // An xdotool still running here did not end within its step's wait: killed, it may hold a key or a button
    // down, which KillXdotool lets go for the next window.
    ~ScriptRunner() {
        fTimer.stop();
        displaytest::KillXdotool(fPending, fPendingArgs);
    }
    bool Finished() const { return fNext >= fSteps.size(); }

private:
    void Tick() {
        if (Finished() || fFailed)
            return;
        Step& step = fSteps[fNext];
        if (!fStarted) {
            fStarted = true;
            fStepStart = std::chrono::steady_clock::now();
            if (step.input) {
                fPendingArgs = step.input();
                fPending = displaytest::SpawnXdotool(fPendingArgs);
                if (fPending < 0)
                    return Fail(step, "xdotool did not start");
            }
        }
        if (fPending > 0) {
            int status = 0;
            if (waitpid(fPending, &status, WNOHANG) != fPending)
                return Late(step) ? Fail(step, "xdotool did not end") : void();
            fPending = -1;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                return Fail(step, "xdotool failed");
        }
        if (!step.until()) {
            if (Late(step))
                Fail(step, "its condition did not come true");
            return;
        }
        // The presenter draws on the loop's next passes: the screenshot waits for it.
        if (!step.screenshot.empty() && !fDrawn()) {
            if (Late(step))
                Fail(step, "the screen did not come to show what the window drew");
            return;
        }
        if (!step.screenshot.empty()) {
            EXPECT_TRUE(displaytest::SaveScreenshot(fOutput / step.screenshot)) << step.screenshot;
        }
        ++fNext;
        fStarted = false;
    }
    bool Late(const Step&) const { return std::chrono::steady_clock::now() - fStepStart > kWait; }
    void Fail(const Step& step, const std::string& why) {
        ADD_FAILURE() << "step \"" << step.name << "\": " << why;
        fFailed = true;
        fGiveUp();
    }

    std::vector<Step> fSteps;
    fs::path fOutput;
    std::function<bool()> fDrawn;
    std::function<void()> fGiveUp;
    QTimer fTimer;
    size_t fNext = 0;
    bool fStarted = false;
    bool fFailed = false;
    pid_t fPending = -1;
    std::vector<std::string> fPendingArgs; // fPending's
    std::chrono::steady_clock::time_point fStepStart;
};

class CustomFileNameDisplayTest : public WidgetDisplayTest {
protected:
    CustomFileNameDisplayTest() : WidgetDisplayTest(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}

    void TearDown() override {
        const bool ran = gSkipReason.empty();
        WidgetDisplayTest::TearDown();
        if (!ran)
            return;
        *getMyStartSittingPrefs() = {};
        getMyInternetUploadPrefs()->locationID = 0;
    }

    // The posed window, null before it is open.
    static TWindow* Posed() {
        return gApplication->GetWindows().empty() ? nullptr : gApplication->GetWindows().front();
    }
    static TView* View(const char (&id)[5]) {
        TWindow* window = Posed();
        return window != nullptr ? window->FindSubView(ID(id)) : nullptr;
    }
    static std::string Text(const char (&id)[5]) {
        auto* text = dynamic_cast<TStaticText*>(View(id));
        return text != nullptr ? text->GetText().ToString() : "";
    }
    static IDType Choice(const char (&id)[5]) {
        auto* cluster = dynamic_cast<TCluster*>(View(id));
        return cluster != nullptr ? cluster->GetCurrentChoice() : kNoIdentifier;
    }
    static long Digits() {
        auto* digits = dynamic_cast<TNumberText*>(View("digi"));
        return digits != nullptr ? digits->GetValue() : -1;
    }
    // xdotool's arguments for a click in the middle of the view.
    std::function<std::vector<std::string>()> ClickOn(const char (&id)[5]) {
        const IDType identifier = ID(id);
        return [this, identifier] {
            TView* view = Posed()->FindSubView(identifier);
            CLongRect_AC extent;
            view->GetExtent(extent);
            const Point p = view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint();
            return displaytest::ClickAt(fPresenter->ToQt(p));
        };
    }
    // The window is exposed and its Qt window shows what the framework drew: every pixel of its image against the
    // offscreen's.
    bool Exposed() const {
        TWindow* window = Posed();
        return window != nullptr && displaytest::HoldsWhatItDrew(*fPresenter, *window);
    }
};

std::string Quoted(const std::string& number) {
    return "\"baseName_" + number + ".ext\"";
}

TEST_F(CustomFileNameDisplayTest, TheWindowWorkedWithRealInputStoresWhatItShows) {
    *getMyStartSittingPrefs() = {};
    tBaseNameStruct& name = getMyStartSittingPrefs()->copyImages.baseName;
    name.namingMode = 0;
    name.dateOn = 1;
    name.padWithZeros = 1;
    name.digitCount = 3;
    getMyInternetUploadPrefs()->locationID = 42;
    const std::string date = getCurrentDateString(3).ToString();

    std::vector<Step> steps = {
        {"shown", nullptr, [this] { return Exposed() && Text("smp1") == Quoted("001"); },
         "custom-file-name-1-shown.png"},
        {"Custom2 chosen", ClickOn("rad4"),
         [] { return Choice("clus") == ID("rad4") && Digits() == 5 && Text("smp1") == Quoted("00001"); },
         "custom-file-name-2-custom2.png"},
        {"Custom1 chosen", ClickOn("rad3"), [] { return Choice("clus") == ID("rad3"); }, ""},
        {"digit field clicked", ClickOn("digi"), [] { return View("digi") != nullptr && View("digi")->IsTarget(); },
         ""},
        {"9 typed", [] { return displaytest::TypeArgs("9", 60); },
         [] { return Digits() == 6 && Text("smp1") == Quoted("000001") && Text("smp2") == Quoted("999999"); },
         "custom-file-name-3-digits.png"},
        {"padding off", ClickOn("padz"),
         [] {
             auto* pad = dynamic_cast<TCheckBox*>(View("padz"));
             return pad != nullptr && !pad->IsOn() && Text("smp1") == Quoted("     1") && View("cls4")->IsDimmed();
         },
         "custom-file-name-4-padding.png"},
        {"location on", ClickOn("uslo"), [date] { return Text("eg.3") == date + "_L0042"; },
         "custom-file-name-5-location.png"},
        {"OK", ClickOn("ok  "), [] { return gApplication->GetWindows().empty(); }, ""},
    };
    auto drawn = [this] {
        TWindow* window = Posed();
        return window != nullptr && displaytest::ShowsWhatItDrew(*fPresenter, *window);
    };
    ScriptRunner runner(std::move(steps), kOutput, drawn, [] {
        if (TWindow* window = Posed())
            window->Dismiss(ID("cncl"));
    });
    const bool ok = GoToCustomFileNameWindow();
    // Let the runner see the last step's condition.
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (!runner.Finished() && std::chrono::steady_clock::now() < end)
        gApplication->PollEvent(false);
    EXPECT_TRUE(runner.Finished());
    EXPECT_TRUE(ok) << "closed with OK";

    EXPECT_EQ(name.namingMode, 2);
    EXPECT_EQ(name.digitCount, 6);
    EXPECT_EQ(name.padWithZeros, 0);
    EXPECT_EQ(name.dateOn, 1);
    EXPECT_EQ(name.locationOn, 0) << "the location never survives OK";
}

} // namespace
