// The quantity prompt on a real X display (Xvfb) through the display presenter: the operator types the number of
// prints into window 1028 with xdotool and confirms with Return; the window before and after the typing is saved
// as screenshots in the test's output folder. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "station/printing/PrinterHandlers.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>

namespace quantitydisplay {

namespace fs = std::filesystem;

class QuantityPromptDisplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() { gSkipReason = displaytest::StartQtUnderXvfb("station_printing_tests"); }
    static void TearDownTestSuite() { displaytest::StopQtUnderXvfb(); }

    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        fs::create_directories(kOutput);
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
        SetAlertPresenter(std::make_shared<QtAlertPresenter>());
        fApp = std::make_unique<TApplication>();
        RefreshDisplays();
        RegisterFrameworkClasses();
    }
    void TearDown() override {
        if (!gSkipReason.empty())
            return;
        fApp.reset();
        SetAlertPresenter(nullptr);
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        SetResourcesFolders({});
    }

    static inline std::string gSkipReason;
    static inline const fs::path kOutput = NELV_TEST_OUTPUT_DIR;
    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::unique_ptr<TApplication> fApp;
};

TEST_F(QuantityPromptDisplayTest, TheOperatorTypesTheNumberOfPrints) {
    pid_t typist = -1;
    int shown = 0;
    bool typed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        TWindow* window = gApplication->GetFrontWindow();
        if (window == nullptr || window->GetIdentifier() != FOUR_CHAR_CODE("qnty") ||
            !displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)))
            return;
        // The window is given a few rounds to be drawn before it is photographed.
        if (typist == -1 && ++shown < 6) {
            window->UpdateWindow();
            return;
        }
        if (typist == -1) {
            EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "quantity-1-asked.png"));
            const CLongRect_AC content = window->GetContentBounds();
            const QPoint corner = fPresenter->ToQt(Point{SInt16(content.top + 4), SInt16(content.left + 4)});
            std::vector<std::string> args = displaytest::ClickAt(corner);
            for (const auto& more : {displaytest::TypeArgs("12", 20)})
                args.insert(args.end(), more.begin(), more.end());
            typist = displaytest::SpawnXdotool(args);
        } else if (!typed && waitpid(typist, nullptr, WNOHANG) == typist) {
            typed = true;
            window->UpdateWindow();
            EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "quantity-2-typed.png"));
            typist = displaytest::SpawnXdotool(displaytest::KeyArgs("Return"));
        }
    });
    watch.start(50);
    // A window that never takes the keys fails the test instead of hanging it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the quantity window is still up after 30 s";
        if (TWindow* window = gApplication->GetFrontWindow())
            window->Dismiss(FOUR_CHAR_CODE("canc"));
    });
    guard.start(30000);
    SInt16 quantity = 1;
    EXPECT_TRUE(DoPromptForPrintQuantity(1, quantity));
    watch.stop();
    guard.stop();
    EXPECT_EQ(quantity, 12);
    if (typist > 0 && waitpid(typist, nullptr, WNOHANG) == 0) {
        kill(typist, SIGKILL);
        waitpid(typist, nullptr, 0);
    }
}

} // namespace quantitydisplay
