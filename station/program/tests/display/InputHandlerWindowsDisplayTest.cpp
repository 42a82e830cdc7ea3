// The input handlers' modal windows on a real X display (Xvfb), posed through the call the station's start-up
// installs and worked with real input from xdotool: the rename window takes a typed name, the rotation window two
// clicked choices, and the erase window's check keeps the pictures. A screenshot of each goes to the test's output
// folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/TempFolder.h"
#include "station/app/StationClasses.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TNELVFileHandler.h"
#include "station/program/StationHooks.h"
#include "widgets/WindowLookup.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using displaytest::ClickAt;

class InputHandlerWindowsOnTheDisplay : public displaytest::FrameworkDisplayTest {
protected:
    static void SetUpTestSuite() {
        InstallStationHooks();
        StartSuite("station_program_display_tests");
    }

    InputHandlerWindowsOnTheDisplay() : FrameworkDisplayTest({StationResources()}) {}

    void RegisterClasses() override { RegisterMacAppClasses(); }
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        UseOwnDefaults(fTemp.path() / "defaults", "com.nelv.tests.inputwindows");
        SetUpFramework();
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        TearDownFramework();
        DropOwnDefaults();
    }

    QPoint CenterOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return fPresenter->ToQt(
            view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint());
    }
    std::vector<std::string> Click(TWindow& window, const char (&id)[5]) const {
        TView* view = window.FindSubView(FOUR_CHAR_CODE(id));
        EXPECT_NE(view, nullptr) << id;
        return view != nullptr ? ClickAt(CenterOnScreen(view)) : std::vector<std::string>{};
    }

    // Poses the window through the installed call. Once it shows, `shot` is saved and the operator's input (the
    // xdotool arguments `input` gives for the window) is played while the window's loop runs; `before`, when
    // given, is the screenshot taken as soon as `ready` holds (after the typing, before the last click).
    tChoiceAnswer PoseAndOperate(SInt16 view, OSType id, const tChoiceAnswer& preset, const char* title,
                                 const char* shot, const std::function<std::vector<std::string>(TWindow&)>& input,
                                 const char* before = nullptr, const std::function<bool(TWindow&)>& ready = {}) {
        int ticks = 0;
        std::optional<std::chrono::steady_clock::time_point> shownAt;
        pid_t typist = -1;
        bool beforeTaken = false;
        QTimer timer;
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            TWindow* window = FindWindowWithIdentifier(id);
            if (window == nullptr)
                return;
            if (ticks > 1200) { // a minute: the window is taken down so that the test cannot hang
                window->Dismiss(FOUR_CHAR_CODE("late"));
                return;
            }
            if (!shownAt) {
                if (displaytest::ShownOnDisplay(fPresenter->GetWidget(*window))) {
                    shownAt = std::chrono::steady_clock::now();
                    window->ForceRedraw();
                    window->UpdateWindow();
                }
                return;
            }
            // A moment for the presenter to show the drawing.
            if (typist < 0 && std::chrono::steady_clock::now() - *shownAt >= 700ms) {
                displaytest::SaveScreenshot(kOutput / shot);
                typist = displaytest::SpawnXdotool(input(*window));
            }
            if (before != nullptr && !beforeTaken && typist > 0 && ready && ready(*window)) {
                beforeTaken = true;
                displaytest::SaveScreenshot(kOutput / before);
            }
        });
        timer.start();
        const tChoiceAnswer answer = GetInputHandlerCalls().poseWindow(view, preset, CStr255_AC(title));
        timer.stop();
        EXPECT_GT(typist, 0) << "window " << view << " was not shown";
        if (typist > 0)
            waitpid(typist, nullptr, 0);
        EXPECT_TRUE(before == nullptr || beforeTaken) << before;
        return answer;
    }

    static std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }

    TempFolder fTemp;
};

TEST_F(InputHandlerWindowsOnTheDisplay, RenameRotationAndEraseCheckTakeRealInput) {
    // The rename window: the name is typed over the current one and taken with OK.
    tChoiceAnswer rename;
    rename.text = CStr255_AC("IMG_0001.JPG");
    const tChoiceAnswer renamed = PoseAndOperate(
        kRenameWindow, FOUR_CHAR_CODE("renw"), rename, "", "input-1-rename.png",
        [&](TWindow& w) {
            std::vector<std::string> args = Click(w, "name");
            args = Then(args, {"key", "--repeat", "12", "BackSpace"});
            // Typed key by key: xdotool's type would take the rest of the line as its text.
            args = Then(args, {"key", "--delay", "40", "S", "m", "i", "t", "h"});
            args = Then(args, {"sleep", "1"});
            return Then(args, Click(w, "ok  "));
        },
        "input-2-rename-typed.png",
        [](TWindow& w) {
            auto* name = dynamic_cast<TStaticText*>(w.FindSubView(FOUR_CHAR_CODE("name")));
            return name != nullptr && name->GetText().ToString() == "Smith";
        });
    EXPECT_EQ(renamed.dismisser, FOUR_CHAR_CODE("ok  "));
    EXPECT_EQ(renamed.text.ToString(), "Smith");

    // The rotation window: the current image, turned 180 degrees.
    tChoiceAnswer rotation;
    rotation.selection = FOUR_CHAR_CODE("mari");
    const tChoiceAnswer rotated = PoseAndOperate(
        kCustomRotationWindow, FOUR_CHAR_CODE("crot"), rotation, "", "input-3-rotation.png", [&](TWindow& w) {
            return Then(Then(Click(w, "curi"), Click(w, "180 ")), Then({"sleep", "0.5"}, Click(w, "ok  ")));
        });
    EXPECT_EQ(rotated.dismisser, FOUR_CHAR_CODE("ok  "));
    EXPECT_EQ(rotated.selection, FOUR_CHAR_CODE("curi"));
    EXPECT_EQ(rotated.cluster, FOUR_CHAR_CODE("180 "));

    // The erase window's check: the volume, the folder and the count shown; Keep.
    tChoiceAnswer check;
    check.text = CStr255_AC("\xD2Studio\xD3");
    check.number1 = 24;
    const tChoiceAnswer kept =
        PoseAndOperate(kEraseDoubleCheckWindow, FOUR_CHAR_CODE("erc1"), check, "\xD2::Sitting 2026-12-18\xD3",
                       "input-4-erase-check.png", [&](TWindow& w) { return Click(w, "main"); });
    EXPECT_EQ(kept.dismisser, FOUR_CHAR_CODE("main"));
}

} // namespace
