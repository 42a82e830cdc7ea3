// The backup window on a real X display (Xvfb) through the display presenter, as the utilities window poses it:
// its boxes come from the record; a real click ticks a box (the operator password asked, granted); the delete
// task's button asks the password (one is in use) and poses the chooser with the upload folders, the folder named
// like the custom sitting folder preselected and its counts shown; its OK asks alert 1021, whose Delete button is
// clicked, and the folder goes while the other stays; Done closes and frees the window, the ticked box kept in the
// record. A screenshot of each state goes to the test's output folder. Skips where Xvfb or xdotool is missing.
#include "platform/files/Files.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TWindow.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/TempFolder.h"
#include "prefs/BackupWindowPrefs.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/StartSittingPrefs.h"
#include "prefspanels/PreferencesWindowHooks.h"
#include "station/app/StationClasses.h"
#include "station/app/TNelv2000Application.h"
#include "station/app/UtilitiesWindow.h"
#include "station/app/tests/display/AlertAnswers.h"
#include "station/input/TBackupWindow.h"
#include "station/input/TFolderListWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// gApplication is looked up at each poll, not when the driver is built, so this constant may exist
// before the fixture has made its application.
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

// Writes the length byte and then the characters: "Upload" becomes 6 and its six letters. A text
// longer than N - 1 is cut to fit, and the bytes after the text keep their old values.
template <size_t N> void SetPascal(unsigned char (&field)[N], const std::string& text) {
    const size_t length = std::min(text.size(), N - 1);
    field[0] = UInt8(length);
    std::memcpy(field + 1, text.data(), length);
}

// The preference records, the password flag and the hooks belong to the whole process. SetUp
// copies them before changing them and TearDown puts the copies back.
class BackupWindowOnTheDisplay : public displaytest::FrameworkDisplayTest {
protected:
    BackupWindowOnTheDisplay() : FrameworkDisplayTest({StationResources()}) {}

    // AnswerAlertOf finds an alert by looking for a QtAlertDialog among the top-level widgets, so
    // the alerts must be shown by this presenter.
    std::shared_ptr<AlertPresenter> MakeAlerts() override { return std::make_shared<QtAlertPresenter>(); }
    void RegisterClasses() override { RegisterMacAppClasses(); }
    std::unique_ptr<TApplication> MakeApplication() override { return std::make_unique<TNelv2000Application>(); }
    void SetUp() override {
        DisplayTest::SetUp();
        // A skip in the base SetUp ends that function but not this one, so it has to be asked for
        // here, before any record is touched.
        if (IsSkipped())
            return;
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        // These are copies of the records, not pointers to them, so the changes below can't reach
        // them.
        fSavedUpload = *getMyInternetUploadPrefs();
        fSavedSitting = *getMyStartSittingPrefs();
        fSavedBackup = *getBackupWindowPrefs();
        fSavedPasswordFlag = gPasswordStruct.flag;
        // Two upload folders; the one named like the custom sitting folder holds three pictures.
        fUpload = fTemp.path() / "Upload";
        // Both folders get the sitting folder marker as their comment, and the chooser is later
        // expected to list both.
        for (const char* name : {"Earlier", "Upload Day"}) {
            fs::create_directories(fUpload / name);
            ASSERT_EQ(files::SetItemComment(fUpload / name, kSittingFolderMarker), noErr);
        }
        for (const char* picture : {"a.jpg", "b.jpg", "c.jpg"})
            std::ofstream(fUpload / "Upload Day" / picture) << "JPEG";
        tInternetUploadPrefs* upload = getMyInternetUploadPrefs();
        SInt16 volume = 0;
        SInt32 parent = 0;
        ASSERT_TRUE(files::FolderID(fTemp.path(), &volume, &parent));
        upload->uploadFolder = tFolderFSSpec{};
        // The upload folder is described by its parent's ID and its own name: parID is that of the
        // temporary folder, and "Upload" is the name inside it.
        upload->uploadFolder.vRefNum = volume;
        upload->uploadFolder.parID = parent;
        SetPascal(upload->uploadFolder.name, "Upload");
        upload->locationID = 12;
        tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
        // With the text alone switched on, the custom folder name is exactly "Upload Day", without
        // a date or location, and so matches one of the two folders.
        sitting.folderNameUseText = 1;
        sitting.folderNameUseDate = 0;
        sitting.folderNameUseLocation = 0;
        SetPascal(sitting.folderNameText, "Upload Day");
        *getBackupWindowPrefs() = tBackupWindowPrefs{{1, 0, 0, 0, 0, 0}};
        // Makes a password count as in use, without which the ask counted below would not be put
        // to the test.
        gPasswordStruct.flag = 1;
        PreferencesWindowHooks hooks;
        hooks.startWindowShown = [] { return false; };
        // The password window stands answered: each ask is counted and granted.
        hooks.askOperatorPassword = [this] {
            ++fAsked;
            return true;
        };
        fSavedHooks = SetPreferencesWindowHooks(hooks);
        // Comes last, so the application starts with the records, the flag and the hooks already
        // in place.
        SetUpFramework();
    }
    void TearDown() override {
        // After a skip nothing was saved, and going on would write the zeroed copies over the real
        // records.
        if (!OnDisplay())
            return;
        TearDownFramework();
        // The hook holds a pointer to this fixture, so it must be replaced before the fixture is
        // destroyed.
        SetPreferencesWindowHooks(fSavedHooks);
        *getMyInternetUploadPrefs() = fSavedUpload;
        *getMyStartSittingPrefs() = fSavedSitting;
        *getBackupWindowPrefs() = fSavedBackup;
        gPasswordStruct.flag = fSavedPasswordFlag;
        fRegistry.reset();
    }

    // Takes the middle of the view in its own coordinates, then converts it to global and to Qt's:
    // a view 80 wide and 20 high gives (40, 10) before the conversion.
    QPoint PointOf(TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        const CLongPoint_AC at(extent.GetWidth() / 2, extent.GetHeight() / 2);
        return fPresenter->ToQt(view->LocalToGlobal(at).ToPoint());
    }
    bool Click(TWindow* window, IDType id) const {
        TView* view = window->FindSubView(id);
        return view != nullptr && kDriver.RunXdotool(displaytest::ClickAt(PointOf(view)));
    }
    bool AnswerAlertOf(const std::vector<std::string>& input, SInt16 item, const char* shot,
                       const std::function<bool()>& done) const {
        return displaytest::AnswerAlertOf(kDriver, input, item, kOutput / shot, done);
    }
    static void Photograph(const char* name) {
        // The condition is never true, so the loop is served for the full 300 ms and pending
        // drawing can reach the display before the picture is taken.
        kDriver.ServeUntil([] { return false; }, 300ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / name));
    }
    // A missing view gives an empty text, which still fails the comparisons below because they
    // expect texts that are not empty.
    static std::string TextOf(TWindow* window, IDType id) {
        auto* text = dynamic_cast<TStaticText*>(window->FindSubView(id));
        return text != nullptr ? text->GetText().ToString() : std::string();
    }

    TempFolder fTemp;
    fs::path fUpload;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    tInternetUploadPrefs fSavedUpload{};
    tStartSittingPrefStruct fSavedSitting{};
    tBackupWindowPrefs fSavedBackup{};
    UInt8 fSavedPasswordFlag = 0;
    PreferencesWindowHooks fSavedHooks;
    int fAsked = 0;
};

// The steps are posted as a command before the window is opened, because GoToBackupWindow holds
// control until the window closes. The outer steps then run inside the backup window's modal loop,
// and the inner ones inside the chooser's.
TEST_F(BackupWindowOnTheDisplay, ABoxIsTickedAndTheDeleteTaskDeletesTheChosenUploadFolderAfterTheAlert) {
    bool chose = false, done = false;
    pid_t okClick = -1;
    CHandlerRef_AC<TWindow> posed;
    // One deadline for both sets of steps, so a window that never appears ends the test with
    // failed checks instead of leaving it hanging.
    const auto limit = std::chrono::steady_clock::now() + 120s;
    fApp->PostCommand(new TWhileModal(
        [&] {
            auto* window = dynamic_cast<TBackupWindow*>(gApplication->GetModalWindow());
            // Until the window is modal and really visible on the display a click could miss it,
            // so the step answers false and is tried again.
            if (window == nullptr || !displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)))
                return false;
            // The reference outlives the window and becomes null when the window is freed, which
            // is what the end of the test checks.
            posed = CHandlerRef_AC<TWindow>(window);
            auto* first = dynamic_cast<TCheckBox*>(window->FindSubView(FOUR_CHAR_CODE("aut1")));
            auto* second = dynamic_cast<TCheckBox*>(window->FindSubView(FOUR_CHAR_CODE("aut2")));
            EXPECT_TRUE(first != nullptr && first->IsOn()) << "the record's first box";
            // The record was set to {1, 0, 0, 0, 0, 0}, so the first box is on and the second off.
            EXPECT_TRUE(second != nullptr && !second->IsOn());
            Photograph("backup-1-opened.png");

            // A real click on the second box: the password is asked and granted, the box ticked.
            EXPECT_TRUE(Click(window, FOUR_CHAR_CODE("aut2")));
            EXPECT_TRUE(kDriver.ServeUntil([&] { return second != nullptr && second->IsOn(); }));
            EXPECT_EQ(fAsked, 1);
            Photograph("backup-2-box-ticked.png");

            // The delete task's chooser, answered in its own modal loop.
            fApp->PostCommand(new TWhileModal(
                [&] {
                    auto* chooser = dynamic_cast<TSelectOneFolderWindow*>(gApplication->GetModalWindow());
                    if (chooser == nullptr || !displaytest::ShownOnDisplay(fPresenter->GetWidget(*chooser)))
                        return false;
                    // Tells the condition below that the chooser was seen, so a folder that
                    // vanished without it does not count.
                    chose = true;
                    TFolderListView* list = chooser->GetFolderListView();
                    EXPECT_NE(list, nullptr);
                    EXPECT_EQ(TextOf(chooser, FOUR_CHAR_CODE("text")), "3. Please Select the Folder to Delete\xC9");
                    // The three files written into "Upload Day" during SetUp; "Earlier" holds
                    // none, so this also shows which folder is counted.
                    EXPECT_EQ(TextOf(chooser, FOUR_CHAR_CODE("cnt1")), "3");
                    EXPECT_EQ(TextOf(chooser, FOUR_CHAR_CODE("cnt2")), "no");
                    // A failed EXPECT does not leave the function, so the pointer is tested again
                    // before it is used.
                    if (list != nullptr) {
                        CStr255_AC selected;
                        list->GetItemText(list->FirstSelectedItem(), selected);
                        EXPECT_EQ(selected.ToString(), "Upload Day");
                        EXPECT_EQ(list->GetNumberOfItems(), 2);
                    }
                    Photograph("backup-3-delete-chooser.png");
                    // Its OK, clicked without waiting: the chooser's loop ends, then the deletion asks.
                    okClick = displaytest::SpawnXdotool(
                        displaytest::ClickAt(PointOf(chooser->FindSubView(FOUR_CHAR_CODE("ok  ")))));
                    return true;
                },
                limit));
            // The chooser's steps are already posted by now, since this click opens a modal loop
            // of its own. Item 2 is the alert's Delete button.
            EXPECT_TRUE(AnswerAlertOf(displaytest::ClickAt(PointOf(window->FindSubView(FOUR_CHAR_CODE("delt")))), 2,
                                      "backup-4-alert-1021.png",
                                      [&] {
                                          // The folder's absence alone is not enough: the backup
                                          // window must be the modal one again, so the chooser and
                                          // the alert are both closed before the test clicks on.
                                          return chose && !fs::exists(fUpload / "Upload Day") &&
                                                 gApplication->GetModalWindow() == window;
                                      }))
                << "alert 1021 did not ask, or the folder was not deleted";
            // okClick stays -1 when the chooser never came, and waitpid with -1 would wait for any
            // child process.
            if (okClick > 0)
                waitpid(okClick, nullptr, 0);
            // One ask for the box and one for the delete task.
            EXPECT_EQ(fAsked, 2) << "the delete task asked the password";
            Photograph("backup-5-after-delete.png");
            EXPECT_TRUE(Click(window, FOUR_CHAR_CODE("ok  ")));
            // Set after the last click, so it stays false when the deadline passes before the
            // steps have run.
            done = true;
            return true;
        },
        limit));
    // Returns when the Done click has closed the window, so the checks below see the state after
    // closing.
    GoToBackupWindow();
    EXPECT_TRUE(done);
    EXPECT_TRUE(chose) << "the delete chooser was not posed";
    // WasSet tells whether the reference ever held a window, and Get whether that window still
    // exists: the first must be true and the second null, otherwise a window never shown would
    // pass for one freed.
    EXPECT_TRUE(posed.WasSet()) << "window 1267 was not shown";
    EXPECT_EQ(posed.Get(), nullptr) << "window 1267 was not freed";
    EXPECT_EQ(gApplication->GetModalWindow(), nullptr);
    EXPECT_FALSE(fs::exists(fUpload / "Upload Day"));
    EXPECT_TRUE(fs::exists(fUpload / "Earlier"));
    // Index 1 belongs to "aut2" and started at 0, so the 1 can only come from the click.
    EXPECT_EQ(getBackupWindowPrefs()->flags[1], 1) << "the ticked box kept in the record";
}

} // namespace
