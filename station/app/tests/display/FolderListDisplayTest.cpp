// The sitting folder list on a real X display (Xvfb) through the display presenter: a sitting start on a nearly
// full disk warns in alert 1058, its first button poses window 1016 with the sitting folders newest first; a real
// click selects a folder, "Delete Folders" asks in alert 1021, whose "Delete" button is clicked, and the folder goes
// while the others stay; Done closes and frees the window. A screenshot of each state goes to the test's output
// folder. Skips where Xvfb or xdotool is missing.
#include "platform/files/Files.h"
#include "platform/macapp/TWindow.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/TempFolder.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/StationClasses.h"
#include "station/app/TNelv2000Application.h"
#include "station/app/tests/display/AlertAnswers.h"
#include "station/input/TFolderListWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waiting on the display must not stop the application, so the driver polls its events meanwhile.
// The lambda reads gApplication at each call, which lets this constant be built before any
// application exists.
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

// A station whose sitting disk has 50 MB free.
class NearlyFullStation : public TNelv2000Application {
public:
    // Fixed figures make the warning independent of the disk the test runs on: 50,000,000 of
    // 100,000,000,000 bytes is 0.05 percent free.
    OSErr QueryFreeSpace(UInt64& freeBytes, UInt64& totalBytes) override {
        freeBytes = 50000000;
        totalBytes = 100000000000ULL;
        return noErr;
    }
};

class FolderListOnTheDisplay : public displaytest::FrameworkDisplayTest {
protected:
    FolderListOnTheDisplay() : FrameworkDisplayTest({StationResources()}) {}

    // The alerts have to be real Qt dialogs here, since the test finds their widgets and clicks
    // their buttons on the display.
    std::shared_ptr<AlertPresenter> MakeAlerts() override { return std::make_shared<QtAlertPresenter>(); }
    void RegisterClasses() override { RegisterMacAppClasses(); }
    std::unique_ptr<TApplication> MakeApplication() override {
        auto station = std::make_unique<NearlyFullStation>();
        // The bare pointer is kept before ownership goes to the caller. It gives access to the
        // station's own methods and is valid only as long as the framework keeps the application.
        fStation = station.get();
        return station;
    }
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        // The preferences are one shared record, so a full copy is taken before the test changes
        // it and TearDown writes that back.
        fSavedFolders = *getMySittingDirectoryPrefs();
        fImages = fTemp.path() / "Images";
        // Three sitting folders made on three days, each with a picture.
        for (const auto& [name, day] : {std::pair{"12-01-2026-Adams\xC4", 1}, std::pair{"12-03-2026-Clark\xC4", 3},
                                        std::pair{"12-02-2026-Baker\xC4", 2}}) {
            // The last byte of each name, \xC4, is not valid UTF-8 on its own, so the name is
            // converted before it becomes part of a path.
            const fs::path folder = fImages / files::MacNameToDiskName(name);
            fs::create_directories(folder);
            std::ofstream(folder / "a.jpg") << "JPEG";
            // The folders are really made moments apart, so each gets a date of its own, a whole
            // day from the next: day 3 gives 1764590400 + 2 * 86400 = 1764763200. They are made in
            // the order 1, 3, 2, so the order of making cannot pass for the order of dates.
            ASSERT_EQ(files::SetCreationDate(folder, 1764590400.0 + (day - 1) * 86400.0), noErr);
            ASSERT_EQ(files::SetItemComment(folder, kSittingFolderMarker), noErr);
        }
        SInt16 volume = 0;
        SInt32 folder = 0;
        ASSERT_TRUE(files::FolderID(fImages, &volume, &folder));
        // The list shows, and its button deletes, what lies in the main images folder, so the
        // preferences must point at the temporary one before the window opens.
        getMySittingDirectoryPrefs()->mainVRefNum = volume;
        getMySittingDirectoryPrefs()->mainDirID = folder;
        SetUpFramework();
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        // The framework was set up last and is taken down first, while the preferences and the
        // folder registry it worked with are still in place.
        TearDownFramework();
        *getMySittingDirectoryPrefs() = fSavedFolders;
        fRegistry.reset();
    }

    // The point of a view in Qt's screen coordinates: its middle, or `local` in it.
    QPoint PointOf(TView* view, const CLongPoint_AC* local = nullptr) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        const CLongPoint_AC at =
            local != nullptr ? *local : CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2);
        return fPresenter->ToQt(view->LocalToGlobal(at).ToPoint());
    }
    bool Click(TWindow* window, IDType id) const {
        // A missing control gives false instead of a null dereference, so the caller's expectation
        // reports it.
        TView* view = window->FindSubView(id);
        return view != nullptr && kDriver.RunXdotool(displaytest::ClickAt(PointOf(view)));
    }
    bool AnswerAlertOf(const std::vector<std::string>& input, SInt16 item, const char* shot,
                       const std::function<bool()>& done) const {
        return displaytest::AnswerAlertOf(kDriver, input, item, kOutput / shot, done);
    }
    static void Photograph(const char* name) {
        // The condition is never true, so events are served for the full 300 milliseconds and
        // pending drawing can reach the display before the picture is taken.
        kDriver.ServeUntil([] { return false; }, 300ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / name));
    }
    static std::vector<std::string> Rows(TFolderListView& list) {
        std::vector<std::string> names;
        // List rows count from 1, so the last row is the item count itself.
        for (SInt16 row = 1; row <= list.GetNumberOfItems(); ++row) {
            CStr255_AC text;
            list.GetItemText(row, text);
            names.push_back(text.ToString());
        }
        return names;
    }

    TempFolder fTemp;
    fs::path fImages;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    tSittingDirectoryStruct fSavedFolders{};
    NearlyFullStation* fStation = nullptr; // fApp
};

// CheckForAvailableHardDiskSpace stays inside two modal states, first the alert and then the
// window. Both helpers are therefore prepared before the call: a posted command works the folder
// window, and a timer answers the alert.
TEST_F(FolderListOnTheDisplay, TheFreeSpaceWarningOpensTheListWhereAClickedFolderIsDeletedAfterTheAlert) {
    const fs::path baker = fImages / files::MacNameToDiskName("12-02-2026-Baker\xC4");
    bool done = false;
    // This reference empties itself when the window is freed. WasSet() tells a window that came
    // and went from one that never appeared.
    CHandlerRef_AC<TWindow> posed;
    const auto limit = std::chrono::steady_clock::now() + 120s;
    fApp->PostCommand(new TWhileModal(
        [&] {
            auto* window = dynamic_cast<TFolderListWindow*>(gApplication->GetModalWindow());
            // False means the list is not on the display yet; true ends this command's work, even
            // after a failed check.
            if (window == nullptr || !displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)))
                return false;
            posed = CHandlerRef_AC<TWindow>(window);
            TFolderListView* list = window->GetFolderListView();
            EXPECT_NE(list, nullptr);
            if (list == nullptr)
                return true;
            EXPECT_EQ(Rows(*list), (std::vector<std::string>{"12-03-2026-Clark\xC4", "12-02-2026-Baker\xC4",
                                                             "12-01-2026-Adams\xC4"}));
            Photograph("folder-list-1-newest-first.png");

            // A real click on the second row selects Baker's folder.
            const CLongPoint_AC second(40, list->GetDefaultRowHeight() + list->GetDefaultRowHeight() / 2);
            // With a row height of 20, the point is 20 + 10 = 30 down, the middle of the second
            // row, which spans 20 to 40.
            EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(PointOf(list, &second))));
            // The end of xdotool only means that the click was sent, so events are served until
            // the list has taken it.
            EXPECT_TRUE(kDriver.ServeUntil([&] { return list->IsItemSelected(2); })) << "the click selected nothing";
            EXPECT_EQ(list->FirstSelectedItem(), 2);
            Photograph("folder-list-2-selected.png");

            // Delete Folders asks in alert 1021; its Delete button deletes the folder and its row.
            TView* dele = window->FindSubView(FOUR_CHAR_CODE("dele"));
            // The row count falling from 3 to 2 is the sign that the deletion is through; the
            // checks of disk and rows below rely on that.
            EXPECT_TRUE(AnswerAlertOf(displaytest::ClickAt(PointOf(dele)), 2, "folder-list-3-alert-1021.png", [&] {
                return list->GetNumberOfItems() == 2;
            })) << "alert 1021 did not ask, or the folder was not deleted";
            EXPECT_FALSE(fs::exists(baker));
            EXPECT_EQ(Rows(*list), (std::vector<std::string>{"12-03-2026-Clark\xC4", "12-01-2026-Adams\xC4"}));
            Photograph("folder-list-4-deleted.png");
            EXPECT_TRUE(Click(window, FOUR_CHAR_CODE("ok  ")));
            // Set only at the very end, so an early return above shows as a failure after the
            // modal call.
            done = true;
            return true;
        },
        limit));
    // The sitting start's free-space warning, answered with its first button, opens the list.
    bool warned = false;
    pid_t answer = -1;
    QTimer warning;
    warning.setInterval(50);
    QObject::connect(&warning, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<QtAlertDialog*>(widget);
            // The timer fires every 50 milliseconds while the alert is up. Without `warned`, the
            // same alert would be photographed and clicked again before the first click arrived.
            if (warned || dialog == nullptr || !dialog->isVisible() || dialog->windowHandle() == nullptr ||
                !dialog->windowHandle()->isExposed())
                continue;
            QPushButton* first = dialog->GetButton(1);
            if (first == nullptr)
                continue;
            warned = true;
            displaytest::SaveScreenshot(kOutput / "folder-list-0-alert-1058.png");
            // Spawned without waiting, because this handler runs inside the alert's event loop,
            // which has to go on to receive the click.
            answer = displaytest::SpawnXdotool(displaytest::ClickAt(first->mapToGlobal(first->rect().center())));
        }
    });
    warning.start();
    fStation->CheckForAvailableHardDiskSpace();
    warning.stop();
    // The child process is collected here; `answer` is still -1 if no alert came up.
    if (answer > 0)
        waitpid(answer, nullptr, 0);
    EXPECT_TRUE(warned) << "alert 1058 did not warn";
    EXPECT_TRUE(done);
    EXPECT_TRUE(posed.WasSet()) << "window 1016 was not shown";
    EXPECT_EQ(posed.Get(), nullptr) << "window 1016 was not freed";
    EXPECT_EQ(gApplication->GetModalWindow(), nullptr);
    // Adams's picture must still be there, so the deletion took the selected folder and not its
    // neighbours.
    EXPECT_TRUE(fs::exists(fImages / files::MacNameToDiskName("12-01-2026-Adams\xC4") / "a.jpg"));
}

} // namespace
