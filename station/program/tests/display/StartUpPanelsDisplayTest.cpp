// The station's start-up as its program runs it, on a real X display (Xvfb): the hooks first, while no display
// exists yet, then the display session, then the display's panels. A file chooser asked for afterwards appears as
// Qt's file dialog (a screenshot goes to the test's output folder) and Escape, typed with xdotool, cancels it.
// Skips where Xvfb or xdotool is missing.
#include "foundation/ShellDialogs.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/navigation/Navigation.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/TempFolder.h"
#include "station/program/StationHooks.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

QFileDialog* ShownDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget);
            dialog && dialog->isVisible() && dialog->windowHandle() && dialog->windowHandle()->isExposed())
            return dialog;
    return nullptr;
}

class StationStartUpPanels : public displaytest::DisplayTest {
protected:
    static void SetUpTestSuite() {
        // As the program starts: every hook before the display session.
        InstallStationHooks();
        StartSuite("station_program_display_tests");
    }
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path());
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        UseOwnDefaults(fTemp.path() / "defaults", "com.nelv.tests.startup");
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        nav::SetNavigationPresenter(nullptr);
        DropOwnDefaults();
        SetResourcesFolders({});
    }

    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
};

TEST_F(StationStartUpPanels, AChooserAppearsOnTheDisplay) {
    InstallStationDisplayPanels(); // the start-up's step right after the display session

    // Watches for the dialog from inside its own loop: a screenshot, then Escape.
    bool shown = false;
    pid_t escape = -1;
    QTimer watch;
    watch.setInterval(20);
    const auto started = std::chrono::steady_clock::now();
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QFileDialog* dialog = ShownDialog(); dialog != nullptr && !shown) {
            shown = true;
            dialog->activateWindow();
            displaytest::SaveScreenshot(kOutput / "station-file-chooser.png");
            escape = displaytest::SpawnXdotool(displaytest::KeyArgs("Escape"));
        } else if (std::chrono::steady_clock::now() - started > displaytest::kWait) {
            watch.stop();
            if (QFileDialog* dialog = ShownDialog())
                dialog->reject();
        }
    });
    watch.start();
    FSSpec file{};
    const OSErr answer = ShellChooseFile(&file, FOUR_CHAR_CODE("TEXT"), 1);
    watch.stop();
    if (escape > 0)
        waitpid(escape, nullptr, 0);
    EXPECT_TRUE(shown) << "the chooser answered without appearing";
    EXPECT_EQ(answer, userCanceledErr);
}

} // namespace
