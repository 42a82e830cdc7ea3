// The printing prompts on a real X display (Xvfb) through the display presenter: the operator types the number of
// prints and the package number into window 1028 and ticks the check box of the processor's memory warning
// (window 1209) with xdotool and confirms with Return; each window before and after the answer is saved as
// screenshots in the test's output folder. Skips where Xvfb or xdotool is missing.
#include "foundation/StationFolders.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "station/printing/PrintServerFolders.h"
#include "station/printing/PrinterHandlers.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>

namespace quantitydisplay {

namespace fs = std::filesystem;

class QuantityPromptDisplayTest : public displaytest::FrameworkDisplayTest {
protected:
    QuantityPromptDisplayTest() : FrameworkDisplayTest({StationResources()}) {}

    std::shared_ptr<AlertPresenter> MakeAlerts() override { return std::make_shared<QtAlertPresenter>(); }
    void RegisterClasses() override { RegisterFrameworkClasses(); }

    // Drives the modal window `identifier` while `pose` runs: once it is drawn, a screenshot "<name>-1-asked.png",
    // a click at the point `target` gives in its content (none: into the content's corner), the text typed; then
    // "<name>-2-answered.png" and Return.
    void answerWindow(IDType identifier, const std::string& name, const std::function<QPoint(TWindow&)>& target,
                      const std::string& text, const std::function<void()>& pose) {
        pid_t typist = -1;
        int shown = 0;
        bool typed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            TWindow* window = gApplication->GetFrontWindow();
            if (window == nullptr || window->GetIdentifier() != identifier ||
                !displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)))
                return;
            // The window is given a few rounds to be drawn before it is photographed.
            if (typist == -1 && ++shown < 6) {
                window->UpdateWindow();
                return;
            }
            if (typist == -1) {
                EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / (name + "-1-asked.png")));
                std::vector<std::string> args = displaytest::ClickAt(target(*window));
                if (!text.empty())
                    for (const auto& more : {displaytest::TypeArgs(text, 20)})
                        args.insert(args.end(), more.begin(), more.end());
                typist = displaytest::SpawnXdotool(args);
            } else if (!typed && waitpid(typist, nullptr, WNOHANG) == typist) {
                typed = true;
                window->UpdateWindow();
                EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / (name + "-2-answered.png")));
                typist = displaytest::SpawnXdotool(displaytest::KeyArgs("Return"));
            }
        });
        watch.start(50);
        // A window that never takes the keys fails the test instead of hanging it.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            ADD_FAILURE() << "window " << name << " is still up after 30 s; in front: "
                          << (gApplication->GetFrontWindow() ? gApplication->GetFrontWindow()->GetIdentifier() : 0);
            if (TWindow* window = gApplication->GetFrontWindow())
                window->Dismiss(FOUR_CHAR_CODE("canc"));
        });
        guard.start(30000);
        pose();
        watch.stop();
        guard.stop();
        finishXdotool(typist);
    }
    // The window goes as soon as it has the Return key down, while xdotool has still to let the key go: killed
    // there, it would leave Return held on the display, and the next window's Return would come as a release
    // only. So xdotool is let end on its own; one that does not within the wait fails the test, and the keys it
    // may hold are let go.
    static void finishXdotool(pid_t xdotool) {
        if (xdotool <= 0)
            return;
        const displaytest::Driver driver([] { QCoreApplication::processEvents(); });
        if (driver.ServeUntil([&] { return waitpid(xdotool, nullptr, WNOHANG) == xdotool; }))
            return;
        ADD_FAILURE() << "xdotool did not end";
        kill(xdotool, SIGKILL);
        waitpid(xdotool, nullptr, 0);
        EXPECT_TRUE(driver.RunXdotool({"keyup", "Return"}));
    }
    // The corner of the window's content, where a click lands on no control.
    QPoint contentCorner(TWindow& window) {
        const CLongRect_AC content = window.GetContentBounds();
        return fPresenter->ToQt(Point{SInt16(content.top + 4), SInt16(content.left + 4)});
    }
};

TEST_F(QuantityPromptDisplayTest, TheOperatorTypesTheNumberOfPrints) {
    SInt16 quantity = 1;
    answerWindow(
        FOUR_CHAR_CODE("qnty"), "quantity", [this](TWindow& w) { return contentCorner(w); }, "12",
        [&] { EXPECT_TRUE(DoPromptForPrintQuantity(1, quantity)); });
    EXPECT_EQ(quantity, 12);
}

// The same window asks for the package number, saying so.
TEST_F(QuantityPromptDisplayTest, TheOperatorTypesThePackageNumber) {
    SInt16 package = 0;
    answerWindow(
        FOUR_CHAR_CODE("qnty"), "package-number", [this](TWindow& w) { return contentCorner(w); }, "5",
        [&] { EXPECT_TRUE(DoPromptForPackageNumber(package)); });
    EXPECT_EQ(package, 5);
}

// The processor could not start for lack of memory: the operator ticks "Don't warn me again" and confirms.
TEST_F(QuantityPromptDisplayTest, TheOperatorSilencesTheProcessorsMemoryWarning) {
    PrintServerLaunchCalls calls;
    calls.processorRunning = [] { return false; };
    calls.launchApplication = [](const FSSpec&, bool, bool) { return OSErr(memFullErr); };
    InstallPrintServerLaunchCalls(calls);
    // The application folder where the processor is looked for: the test's output folder, which holds none.
    StationFolderReaders readers;
    readers.applicationFolder = [] {
        SInt16 v = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(kOutput, &v, &id));
        FSSpec folder{};
        folder.vRefNum = v;
        folder.parID = id;
        return folder;
    };
    InstallStationFolderReaders(readers);
    gDontWarnAgain = false;
    answerWindow(
        FOUR_CHAR_CODE("nmem"), "processor-memory-warning",
        [this](TWindow& w) {
            TView* box = w.FindSubView(FOUR_CHAR_CODE("warn"));
            CLongRect_AC extent;
            box->GetExtent(extent);
            return fPresenter->ToQt(box->LocalToGlobal(CLongPoint_AC(8, extent.GetHeight() / 2)).ToPoint());
        },
        "", [] { LaunchSpoolerApp(false); });
    EXPECT_TRUE(gDontWarnAgain);
    gDontWarnAgain = false;
    ResetStationFolderReaders();
    ResetPrintServerLaunchCalls();
}

} // namespace quantitydisplay
