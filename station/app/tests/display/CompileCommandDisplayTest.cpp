// The compile command on a real X display (Xvfb) through the display presenter, worked with real input from
// xdotool: the order log chosen in the job window, all folders in the folder window, the JPEG copies declined in
// the options window, and the end-of-log window closed with Done. The log of the main images folder then holds a
// line for each ordered item of the sitting folders' pictures. A screenshot of each window goes to the test's
// output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "foundation/ShellCalls.h"
#include "foundation/TimeStrings.h"
#include "platform/files/Files.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/OrderLogCommand.h"
#include "station/app/StationClasses.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/TAllFilesHandler.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/OrderLogFiles.h"
#include "station/orders/StudentOrderFiles.h"
#include "widgets/WindowLookup.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kOutput = NELV_TEST_OUTPUT_DIR;

// A window the operator answers: its identifier, its screenshot and the controls clicked, in order.
struct Step {
    IDType window;
    const char* shot;
    std::vector<IDType> clicks;
};

class CompileCommandOnTheDisplay : public displaytest::FrameworkDisplayTest {
protected:
    CompileCommandOnTheDisplay() : FrameworkDisplayTest({StationResources()}) {}

    void RegisterClasses() override { RegisterMacAppClasses(); }
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        UseOwnDefaults(fTemp.path() / "defaults", "com.nelv.tests.compilecommand");
        SetUpFramework();
        fKeptMain = getMySittingDirectoryPrefs()->mainImagesFolder.spec;
        ShellCalls shell;
        shell.serveEventsOnce = [] {};
        shell.redrawAllWindows = [] {};
        InstallShellCalls(shell);
        InputCustomerCalls customers;
        customers.studentOrderFile = findStudentOrderFile;
        InstallInputCustomerCalls(customers);
        setCurrentInputHandler(&fHandler);
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        fHandler.ClearFileList();
        setCurrentInputHandler(nullptr);
        ResetInputCustomerCalls();
        ResetShellCalls();
        while (GetNumberOfPackages() > 0)
            DeletePackage(GetNumberOfPackages());
        getMySittingDirectoryPrefs()->mainImagesFolder.spec = fKeptMain;
        TearDownFramework();
        DropOwnDefaults();
        fRegistry.reset();
    }

    QPoint CenterOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return fPresenter->ToQt(
            view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint());
    }

    // Runs `run` while the windows of `steps` are answered one after the other: once a window has been on the
    // display for a moment it is photographed and its controls clicked in turn, each click let finish before the
    // next. A window not answered within a minute is dismissed, so that the test cannot hang.
    void Answer(const std::vector<Step>& steps, const std::function<void()>& run) {
        size_t step = 0;
        size_t click = 0;
        pid_t clicker = -1;
        int ticks = 0;
        std::optional<std::chrono::steady_clock::time_point> shownAt;
        QTimer timer;
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (step >= steps.size())
                return;
            if (clicker > 0) {
                if (waitpid(clicker, nullptr, WNOHANG) != clicker)
                    return;
                clicker = -1;
                if (++click == steps[step].clicks.size()) {
                    ++step;
                    click = 0;
                    shownAt.reset();
                    ticks = 0;
                }
                return;
            }
            TWindow* window = FindWindowWithIdentifier(steps[step].window);
            if (window == nullptr)
                return;
            if (++ticks > 1200) {
                ADD_FAILURE() << steps[step].shot << " was not answered";
                window->Dismiss(FOUR_CHAR_CODE("canc"));
                ++step;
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
            if (std::chrono::steady_clock::now() - *shownAt < 700ms)
                return;
            if (click == 0 && ticks > 0)
                displaytest::SaveScreenshot(kOutput / steps[step].shot);
            TView* view = window->FindSubView(steps[step].clicks[click]);
            EXPECT_NE(view, nullptr) << steps[step].shot;
            if (view == nullptr) {
                window->Dismiss(FOUR_CHAR_CODE("canc"));
                ++step;
                return;
            }
            clicker = displaytest::SpawnXdotool(displaytest::ClickAt(CenterOnScreen(view)));
            // The next click waits for the window to take this one.
            shownAt = std::chrono::steady_clock::now() - 500ms;
        });
        timer.start();
        run();
        timer.stop();
        // The last click may end the run before the timer saw its xdotool end: it counts once that has ended.
        if (clicker > 0) {
            waitpid(clicker, nullptr, 0);
            if (step < steps.size() && ++click == steps[step].clicks.size())
                ++step;
        }
        EXPECT_EQ(step, steps.size()) << "every window was answered";
    }

    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    TAllFilesHandler fHandler;
    FSSpec fKeptMain{};
};

TEST_F(CompileCommandOnTheDisplay, TheOrderLogOfAllFoldersIsCompiledThroughItsWindows) {
    // Package 1: one item of canvas slot 1 of printer kind 1.
    ASSERT_TRUE(SpecifyPackageFile());
    tPrintPackage package{};
    const std::string packageName = "Portrait";
    package.name[0] = UInt8(packageName.size());
    std::memcpy(package.name + 1, packageName.data(), packageName.size());
    package.itemCount = 1;
    package.items[0] = tPackageItem{1, 1, 1, {}};
    ASSERT_TRUE(writePackage(package, 1, true));
    const tNewCanvasSizesVersion14& canvas = getThePrinterCanvas(1)[0];
    const std::string canvasName(reinterpret_cast<const char*>(canvas.name + 1), canvas.name[0]);

    // Two sitting folders: an ordered picture each, and a picture without an order.
    const fs::path main = fTemp.path() / "Main Images";
    std::vector<std::string> expected;
    for (const char* sitting : {"Sitting A", "Sitting B"}) {
        fs::create_directories(main / sitting);
        const std::string customer = std::string("KID") + sitting[8];
        for (const std::string& name : {customer + "_1.jpg", customer + "_2.jpg"}) {
            testing_support::WriteBytes(main / sitting / name, testing_support::EncodeGrayJPEG(16, 12));
            FSSpec picture{};
            const std::string path = (main / sitting / name).string();
            FSRef ref;
            ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
            ASSERT_EQ(FSRefMakeFSSpec(&ref, &picture), noErr);
            ASSERT_EQ(setYearbookPhotoFileName(picture, CStr255_AC()), noErr) << "the customer's info file";
            if (name.find("_1") == std::string::npos)
                continue;
            tStudentOrderStruct order{};
            for (SInt16 k = 1; k <= kOrderEntries; ++k)
                order.entries[k - 1] = tStudentOrderEntry{k, 0};
            order.entries[0].quantity = 3;
            ASSERT_TRUE(writeStudentOrderFile(picture, &order));
            expected.push_back(customer + "\t" + customer + "_1.JPG\t" + packageName + "\t" + canvasName + "\t3\t" +
                               path);
        }
    }
    FSSpec mainSpec{};
    {
        FSRef ref;
        const std::string path = main.string();
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
        ASSERT_EQ(FSRefMakeFSSpec(&ref, &mainSpec), noErr);
    }
    getMySittingDirectoryPrefs()->mainImagesFolder.spec = mainSpec;

    Answer({{FOUR_CHAR_CODE("cmpl"), "compile-1-job.png", {FOUR_CHAR_CODE("olog")}},
            {FOUR_CHAR_CODE("cfld"), "compile-2-all-folders.png", {FOUR_CHAR_CODE("all "), FOUR_CHAR_CODE("ok  ")}},
            {FOUR_CHAR_CODE("lopt"), "compile-3-options.png", {FOUR_CHAR_CODE("dont"), FOUR_CHAR_CODE("ok  ")}},
            {FOUR_CHAR_CODE("endl"), "compile-4-end-of-log.png", {FOUR_CHAR_CODE("done")}}},
           [&] { CompileLogFileFromFolder(mainSpec); });

    const fs::path log = main / ("Log Main Images " + getCurrentDateString(kDateStyleMonthDayYear).ToString());
    std::ifstream in(log / kPackageOrdersFileName, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(lines, expected);
    for (const auto& entry : fs::directory_iterator(log))
        EXPECT_EQ(entry.path().extension(), "") << "no copies were asked for: " << entry.path();
    EXPECT_EQ(fHandler.GetNumberOfFiles(), 0);
}

} // namespace
