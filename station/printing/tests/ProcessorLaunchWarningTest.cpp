// The processor's start when the system has no memory for it: window 1209 once per failure until the operator
// ticks its check box, which silences it for the rest of the run; any other failure is a message with its number.
#include "cmake/TestPaths.h"
#include "foundation/StationFolders.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFileTree.h"
#include "station/printing/PrintServerFolders.h"

#include <filesystem>

namespace launchwarning {

namespace fs = std::filesystem;

class ProcessorLaunchWarning : public FrameworkFixture, protected filetest::TempFileTree {
protected:
    ProcessorLaunchWarning() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        makeTree("nelv-launch-warning");
        StationFolderReaders readers;
        readers.applicationFolder = [this] {
            FSSpec folder{};
            SInt16 v = 0;
            SInt32 id = 0;
            folderID(tree(), &v, &id);
            folder.vRefNum = v;
            folder.parID = id;
            return folder;
        };
        InstallStationFolderReaders(readers);
        PrintServerLaunchCalls calls;
        calls.processorRunning = [] { return false; };
        calls.launchApplication = [this](const FSSpec&, bool, bool) {
            ++launches;
            return result;
        };
        InstallPrintServerLaunchCalls(calls);
        gDontWarnAgain = false;
        // Where the window's check box lies: the window opens where its description puts it.
        TWindow* window = OpenWindow<TWindow>(1209);
        ASSERT_NE(window, nullptr);
        warnBox = CenterOf(window->FindSubView(FOUR_CHAR_CODE("warn")));
        window->Close();
    }
    void TearDown() override {
        gDontWarnAgain = false;
        ResetPrintServerLaunchCalls();
        ResetStationFolderReaders();
        removeTree();
    }
    // The operator's answer to the window once it is posed: the check box ticked or not, then Return.
    void answer(bool tick) {
        UInt32 at = 2;
        if (tick) {
            fInput.mouseDownAfter(at++, warnBox);
            fInput.mouseUpAfter(at++, warnBox);
        }
        fInput.keyDownAfter(at, '\r');
    }

    OSErr result = memFullErr;
    int launches = 0;
    Point warnBox{};
};

TEST_F(ProcessorLaunchWarning, TheOutOfMemoryWarningIsShownUntilTheOperatorSilencesIt) {
    answer(false);
    LaunchSpoolerApp(false);
    EXPECT_FALSE(gDontWarnAgain);
    Serve();
    answer(true);
    LaunchSpoolerApp(false);
    EXPECT_TRUE(gDontWarnAgain);
    Serve();
    // Silenced: no window takes the Return typed now, so the flag stays; the launch is still tried.
    answer(false);
    LaunchSpoolerApp(false);
    EXPECT_TRUE(gDontWarnAgain);
    EXPECT_EQ(launches, 3);
    EXPECT_TRUE(fAlerts->requests().empty());
}

TEST_F(ProcessorLaunchWarning, AnyOtherFailureIsOneMessageWithItsNumber) {
    result = fnfErr;
    LaunchSpoolerApp(false);
    ASSERT_EQ(fAlerts->requests().size(), 1u);
    EXPECT_EQ(fAlerts->requests()[0].message, "Could not Start Spooler App because an Error occurred   -43");
    EXPECT_FALSE(gDontWarnAgain);
}

} // namespace launchwarning
