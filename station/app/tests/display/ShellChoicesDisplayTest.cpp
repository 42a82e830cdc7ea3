// The shell's small choice windows on a real X display (Xvfb) through the display presenter, worked with real input
// from xdotool: the pair of sets before a sitting (its buttons titled with the sets' names, the second clicked), the
// production station's team choice (cancelled) and the order log's end window (Done). A screenshot of each goes to
// the test's output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/TempFolder.h"
#include "prefs/InputPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/SittingChoices.h"
#include "station/app/StationClasses.h"
#include "station/app/TEndLogFileWindow.h"
#include "widgets/WindowLookup.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kOutput = NELV_TEST_OUTPUT_DIR;

void SetName(unsigned char* field, const std::string& text) {
    field[0] = UInt8(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

class ShellChoicesOnTheDisplay : public displaytest::FrameworkDisplayTest {
protected:
    ShellChoicesOnTheDisplay() : FrameworkDisplayTest({StationResources()}) {}

    void RegisterClasses() override { RegisterMacAppClasses(); }
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        UseOwnDefaults(fTemp.path() / "defaults", "com.nelv.tests.shellchoices");
        // The chroma-key browser lists the categories of its templates folder: one here, empty.
        fs::create_directories(fTemp.path() / "CK Templates" / "Default ChromaKey Folder");
        StationFolderReaders folders;
        folders.oneUpTemplatesFolder = [this] {
            FSSpec folder{};
            SInt32 id = 0;
            files::FolderID(fTemp.path() / "CK Templates", &folder.vRefNum, &id);
            folder.parID = id;
            return folder;
        };
        folders.templatesFolder = [] { return FSSpec{}; };
        InstallStationFolderReaders(folders);
        SetUpFramework();
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        ResetStationFolderReaders();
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

    // Runs `run`, which shows the window `id` (posed or not); once the window is on the display `shot` is saved and
    // the view `button` clicked with xdotool. The run ends when `run` returns and, for a window that is not posed,
    // when the window has closed.
    void ShowAndClick(IDType id, const char* shot, IDType button, const std::function<void()>& run) {
        int ticks = 0;
        std::optional<std::chrono::steady_clock::time_point> shownAt;
        pid_t clicker = -1;
        QTimer timer;
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            TWindow* window = FindWindowWithIdentifier(id);
            if (window == nullptr)
                return;
            if (ticks > 1200) { // a minute: the window is taken down so that the test cannot hang
                if (window->IsModal())
                    window->Dismiss(FOUR_CHAR_CODE("late"));
                else
                    window->Close();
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
            if (clicker < 0 && std::chrono::steady_clock::now() - *shownAt >= 700ms) {
                displaytest::SaveScreenshot(kOutput / shot);
                TView* view = window->FindSubView(button);
                EXPECT_NE(view, nullptr);
                clicker =
                    view != nullptr ? displaytest::SpawnXdotool(displaytest::ClickAt(CenterOnScreen(view))) : pid_t(0);
            }
        });
        timer.start();
        run();
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (FindWindowWithIdentifier(id) != nullptr && std::chrono::steady_clock::now() < end)
            fApp->PollEvent(false);
        timer.stop();
        EXPECT_GT(clicker, 0) << shot << " was not shown";
        if (clicker > 0)
            waitpid(clicker, nullptr, 0);
        EXPECT_EQ(FindWindowWithIdentifier(id), nullptr) << "closed by the click";
    }

    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
};

TEST_F(ShellChoicesOnTheDisplay, ThePairOfSetsTheTeamAndTheOrderLogWindowTakeRealClicks) {
    // The pair of sets: the second one clicked becomes the current set of both records.
    SetName(getNewInputPrefs(1)->inputSetName, "Studio");
    SetName(getNewInputPrefs(2)->inputSetName, "Outdoor");
    SetName(getNewStartSittingPrefs(1)->sittingSetName, "Portraits");
    SetName(getNewStartSittingPrefs(2)->sittingSetName, "Teams");
    getMyInputPrefs()->inputSetNumber = 1;
    getMyStartSittingPrefs()->sittingSetNumber = 1;
    SInt16 set = -1;
    ShowAndClick(FOUR_CHAR_CODE("comb"), "choices-1-pair-of-sets.png", FOUR_CHAR_CODE("com2"),
                 [&] { set = ChooseSettingsPair(); });
    EXPECT_EQ(set, 2);
    EXPECT_EQ(getMyInputPrefs()->inputSetNumber, 2);
    EXPECT_EQ(getMyStartSittingPrefs()->sittingSetNumber, 2);

    // The production station's team: cancelled, nothing loaded.
    bool goOn = true;
    ShowAndClick(FOUR_CHAR_CODE("prod"), "choices-2-production-team.png", FOUR_CHAR_CODE("canc"),
                 [&] { goOn = ChooseProductionTeamSettings(false); });
    EXPECT_FALSE(goOn);

    // The order log's end window: where the log went, closed with Done.
    const fs::path log = fTemp.path() / "Order Log.txt";
    std::ofstream(log) << "log";
    FSRef ref;
    const std::string path = log.string();
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    FSSpec spec{};
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    TFile file(spec);
    ShowAndClick(FOUR_CHAR_CODE("endl"), "choices-3-order-log.png", FOUR_CHAR_CODE("done"), [&] {
        auto* window = dynamic_cast<TEndLogFileWindow*>(gViewServer->NewTemplateWindow(kEndLogFileWindowView, nullptr));
        ASSERT_NE(window, nullptr);
        window->SetLogFile(&file);
        if (auto* text = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("path"))))
            text->SetText(CStr255_AC(std::string_view(path)), false);
        window->Open();
    });
}

TEST_F(ShellChoicesOnTheDisplay, TheLayoutChoosersTheSizeDialogAndTheBrowserTakeRealClicks) {
    std::vector<std::string> opened;
    LayoutEditorCalls calls;
    calls.openNewLayout = [&](unsigned long, SInt16 view, const NewLayoutSize& size) {
        opened.push_back(std::to_string(size.width) + "x" + std::to_string(size.height) + " in " +
                         std::to_string(view));
    };
    const LayoutEditorCalls previous = SetLayoutEditorCalls(calls);
    ShowAndClick(FOUR_CHAR_CODE("nodw"), "layouts-1-nodes.png", FOUR_CHAR_CODE("canc"), [] { GoToNodeWindow(); });
    ShowAndClick(FOUR_CHAR_CODE("tmpw"), "layouts-2-templates.png", FOUR_CHAR_CODE("canc"),
                 [] { GoToTemplateWindow(); });
    ShowAndClick(FOUR_CHAR_CODE("cktw"), "layouts-3-chromakey-templates.png", FOUR_CHAR_CODE("canc"),
                 [] { GoToChromaKeyTemplateWindow(); });
    // A new node: the size dialog preset to 5 by 7 inches, taken with OK.
    ShowAndClick(FOUR_CHAR_CODE("lsiz"), "layouts-4-node-size.png", FOUR_CHAR_CODE("ok  "),
                 [] { CreateNewLayout(kNodeLayoutType); });
    EXPECT_EQ(opened, std::vector<std::string>{"360x504 in 1102"});
    ShowAndClick(FOUR_CHAR_CODE("ckbr"), "layouts-5-chromakey-browser.png", FOUR_CHAR_CODE("canc"),
                 [] { EditExistingLayout(kChromaKeyLayoutType); });
    SetLayoutEditorCalls(previous);
}

} // namespace
