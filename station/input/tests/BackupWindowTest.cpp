// The backup window on a temporary folder tree, its choosers answered as they are posed: which choosers run-all
// opens for which ticked boxes (the fourth box opening the upload folders' backup once more), the boxes kept in the
// record and a refused password undoing a click, the chooser's prompt, folder kind, preselected row and counts, the
// location-ID block, the password that the task buttons ask while one is in use, and a whole run that converts,
// backs up and deletes without deleting what was not backed up or touching the sitting's pictures.
#include "station/input/tests/InputHandlerTestSupport.h"

#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/SamplePictures.h"
#include "prefs/BackupWindowPrefs.h"
#include "prefs/CustomFolderName.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefspanels/PreferencesWindowHooks.h"
#include "station/input/TBackupWindow.h"
#include "station/input/TFolderListWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

namespace {

namespace fs = std::filesystem;

using inputtest::InputHandlerTree;

// Template number that open() passes to the view server to build the window under test.
constexpr SInt16 kBackupWindowView = 1267;

// Packs the first four characters into one code, the first in the highest byte: "aut1" gives
// 0x61757431. Each character passes through UInt8 so that one above 127 cannot sign-extend into
// its neighbours. The text must hold at least four characters, which is why "all " keeps its
// trailing space.
IDType CodeOf(const char* text) {
    return IDType(UInt8(text[0])) << 24 | IDType(UInt8(text[1])) << 16 | IDType(UInt8(text[2])) << 8 | UInt8(text[3]);
}

// A view that is absent or is no static text yields "<missing>" instead of a crash, so a failed
// comparison shows what went wrong and cannot be mistaken for an empty text.
std::string Text(const TWindow& window, IDType id) {
    auto* view = dynamic_cast<TStaticText*>(const_cast<TWindow&>(window).FindSubView(id));
    return view != nullptr ? view->GetText().ToString() : std::string("<missing>");
}

// What a posed chooser showed, and how the test answers it.
struct Seen {
    // Purpose holds the task code and kind the folder kind, as look() reads them from the
    // chooser's two identifiers.
    unsigned long purpose = 0;
    unsigned long kind = 0;
    std::string prompt;
    std::vector<std::string> rows;
    std::vector<std::string> selected;
    // Kept as the displayed text, since the chooser writes words as well as digits: a count of
    // zero folders reads "no".
    std::string files, folders;
};
// The names in select are matched against the chooser's row texts. A name with no matching row is
// passed over without a failure, so a test has to check the effect of its choice as well.
struct Answer {
    std::vector<std::string> select; // empty: the preselection stays
    IDType dismiss = FOUR_CHAR_CODE("ok  ");
};

// Each test opens a real window from its template and drives it through press(), which answers the
// modal choosers from within the application's loop. The settings are program-wide records, so
// SetUp copies them before changing them and TearDown writes the copies back.
class BackupWindowTest : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fApp = std::make_unique<TApplication>();
        RegisterFrameworkClasses();
        RegisterFolderListClasses();
        RegisterBackupWindowClasses();
        // These copies must be taken before the assignments below, which write straight into the
        // shared records.
        fSavedFolders = *getMySittingDirectoryPrefs();
        fSavedUpload = *getMyInternetUploadPrefs();
        fSavedSitting = *getMyStartSittingPrefs();
        fSavedBackup = *getBackupWindowPrefs();
        fSavedPasswordFlag = gPasswordStruct.flag;
        // Tests start with no password in use; the password test sets the flag for each of its
        // cases.
        gPasswordStruct.flag = 0;
        *getBackupWindowPrefs() = tBackupWindowPrefs{};

        images = folder("Images");
        upload = folder("Upload");
        SInt16 v = 0;
        SInt32 id = 0;
        // The settings store a folder as a volume reference and directory ID, so the temporary
        // Images folder is translated into that pair before it becomes the main sitting folder.
        folderRef(images, v, id);
        getMySittingDirectoryPrefs()->mainVRefNum = v;
        getMySittingDirectoryPrefs()->mainDirID = id;
        tInternetUploadPrefs* prefs = getMyInternetUploadPrefs();
        // The defaults go in first so that the folder and the location ID set below are the values
        // that remain.
        setMyInternetUploadPrefToFactoryDefaults(prefs);
        const FSSpec stored = specIn(tree(), "Upload");
        prefs->uploadFolder.vRefNum = stored.vRefNum;
        prefs->uploadFolder.parID = stored.parID;
        // A Pascal string carries its length in byte 0, so the copy takes that byte and the
        // characters: 7 bytes for "Upload".
        std::memcpy(prefs->uploadFolder.name, stored.name, size_t(stored.name[0]) + 1);
        // Any task is refused while the location ID is zero, so the fixture needs a nonzero one.
        prefs->locationID = 7;
        // The custom folder name "Upload Day", the default sitting folder name from the customer "Smith".
        tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
        sitting.folderNameMode = 0;
        sitting.folderNameUseText = 1;
        sitting.folderNameUseDate = 0;
        sitting.folderNameUseLocation = 0;
        setPascal(sitting.folderNameText, "Upload Day");
        setPascal(sitting.customerNameText, "Smith");
        sitting.sittingFolderMode = 1;

        PreferencesWindowHooks hooks;
        hooks.startWindowShown = [] { return false; };
        // Stands in for the password dialog: it counts the questions and answers with fGrant. It
        // captures the fixture, so it must not stay installed after the test.
        hooks.askOperatorPassword = [this] {
            ++fAsked;
            return fGrant;
        };
        // Installing hooks returns the previous set, which TearDown puts back.
        fSavedHooks = SetPreferencesWindowHooks(hooks);
    }
    void TearDown() override {
        // The earlier hooks return first, so nothing that happens during the closing below reaches
        // the lambda bound to this fixture.
        SetPreferencesWindowHooks(fSavedHooks);
        // A test that stopped at a failed assertion leaves its window open. The reference reads
        // null once the window has been freed, so a window closed by the test is not closed twice.
        if (fWindow.Get() != nullptr)
            fWindow.Get()->Close();
        Serve();
        // The application goes after the window has closed and the loop has had its passes. The
        // records are restored later still, because closing the window writes its boxes into the
        // backup record and would overwrite a value restored earlier.
        fApp.reset();
        *getMySittingDirectoryPrefs() = fSavedFolders;
        *getMyInternetUploadPrefs() = fSavedUpload;
        *getMyStartSittingPrefs() = fSavedSitting;
        *getBackupWindowPrefs() = fSavedBackup;
        gPasswordStruct.flag = fSavedPasswordFlag;
        InputHandlerTree::TearDown();
    }

    // Taking the array by reference lets N be its real size, and text beyond N - 1 characters is
    // cut off to leave room for the length byte. "Smith" becomes 5 followed by its five letters,
    // with no terminator.
    template <size_t N> static void setPascal(unsigned char (&field)[N], const std::string& text) {
        const size_t length = std::min(text.size(), N - 1);
        field[0] = UInt8(length);
        std::memcpy(field + 1, text.data(), length);
    }
    // Gives the loop a few turns so that posted commands can run and finish; fApp must exist.
    void Serve(int passes = 3) {
        for (int i = 0; i < passes; ++i)
            fApp->PollEvent(false);
    }

    // Returns null after a recorded failure when the template gives no backup window, since ASSERT
    // cannot be used in a function that returns a value. Callers therefore assert on the result
    // before using it.
    TBackupWindow* open() {
        auto* window = dynamic_cast<TBackupWindow*>(gViewServer->NewTemplateWindow(kBackupWindowView, nullptr));
        EXPECT_NE(window, nullptr);
        if (window != nullptr)
            window->Open();
        fWindow = CHandlerRef_AC<TWindow>(window);
        return window;
    }
    // The window is deleted by closing, so a pointer obtained from open() is dangling afterwards.
    // The handler reference notices the deletion and is what the check reads.
    void closeWindow() {
        if (TWindow* window = fWindow.Get())
            window->Close();
        EXPECT_EQ(fWindow.Get(), nullptr) << "the backup window is freed on closing";
    }
    // Sets the box without sending the window an event, so no password is asked. The assertion
    // leaves this helper alone; the calling test goes on.
    static void tick(TBackupWindow& window, const char* box, bool on) {
        auto* check = dynamic_cast<TCheckBox*>(window.FindSubView(CodeOf(box)));
        ASSERT_NE(check, nullptr) << box;
        check->SetState(on, false);
    }
    // A click on the check box: it turns over, then tells the window.
    static void clickBox(TBackupWindow& window, const char* box) {
        auto* check = dynamic_cast<TCheckBox*>(window.FindSubView(CodeOf(box)));
        ASSERT_NE(check, nullptr) << box;
        // The box turns before the window hears of it, so a refusal has a change to undo: an
        // unticked aut2 is on when the event arrives and off again afterwards.
        check->SetState(!check->IsOn(), false);
        window.DoEvent(mCheckBoxHit, check, nullptr);
    }
    // A missing box reads as unticked, so a false result does not prove that the box exists.
    static bool ticked(TBackupWindow& window, const char* box) {
        auto* check = dynamic_cast<TCheckBox*>(window.FindSubView(CodeOf(box)));
        return check != nullptr && check->IsOn();
    }

    // Presses the button while each chooser posed meanwhile is recorded and answered in turn; a chooser beyond
    // the answers fails the test and is cancelled.
    std::vector<Seen> press(TBackupWindow& window, const char* button, std::deque<Answer> answers) {
        std::vector<Seen> seen;
        bool done = false;
        // A handler reference rather than a plain pointer: once the answered chooser is freed it
        // reads null, so a new chooser at the same address is not taken for the old one.
        CHandlerRef_AC<TWindow> last;
        // Has to be posted before the button event, because DoEvent poses the choosers modally and
        // returns after they are dismissed. The loop keeps calling the function meanwhile: false
        // asks for another call, true ends it. The deadline is 60 seconds from now.
        fApp->PostCommand(new TWhileModal(
            [&] {
                if (done)
                    return true;
                // A dismissed chooser can still be the modal window on the next call, so one
                // already answered is skipped. Without that check it would use up the answer meant
                // for its successor.
                auto* chooser = dynamic_cast<TSelectOneFolderWindow*>(gApplication->GetModalWindow());
                if (chooser == nullptr || last.Get() == chooser)
                    return false;
                last = CHandlerRef_AC<TWindow>(chooser);
                // Recorded before any row is touched, so that the selection seen is the chooser's
                // own preselection.
                seen.push_back(look(*chooser));
                // The surplus chooser must still be dismissed, or the modal run would go on and
                // DoEvent would not return.
                if (answers.empty()) {
                    ADD_FAILURE() << "a chooser more than expected";
                    chooser->Dismiss(FOUR_CHAR_CODE("canc"));
                    return false;
                }
                const Answer answer = answers.front();
                answers.pop_front();
                // With names given, the preselection is cleared first and each matching row is
                // then added: {"Smith", "Old Upload"} leaves two rows selected. Rows count from 1.
                if (TFolderListView* list = chooser->GetFolderListView(); list != nullptr && !answer.select.empty()) {
                    list->DeselectAll(false);
                    for (SInt16 row = 1; row <= list->GetNumberOfItems(); ++row) {
                        CStr255_AC name;
                        list->GetItemText(row, name);
                        if (std::find(answer.select.begin(), answer.select.end(), name.ToString()) !=
                            answer.select.end())
                            list->SelectItem(row, true, false, true);
                    }
                }
                chooser->Dismiss(answer.dismiss);
                return false;
            },
            std::chrono::steady_clock::now() + std::chrono::seconds(60)));
        TView* view = window.FindSubView(CodeOf(button));
        EXPECT_NE(view, nullptr) << button;
        if (view != nullptr)
            window.DoEvent(mButtonHit, view, nullptr);
        // Tells the posted command to finish, and Serve() gives it the turns to notice. This must
        // happen before the function returns, because the command's lambda refers to local
        // variables here.
        done = true;
        Serve();
        // The answers were taken by value and removed as they were used, so whatever is left
        // belongs to choosers that were not opened.
        EXPECT_TRUE(answers.empty()) << answers.size() << " chooser(s) fewer than expected";
        return seen;
    }
    // Reads the chooser without changing it; a chooser without a list gives empty rows and an
    // empty selection.
    static Seen look(TSelectOneFolderWindow& chooser) {
        Seen seen;
        seen.purpose = chooser.GetIDType();
        seen.kind = chooser.GetModeIDType();
        seen.prompt = Text(chooser, FOUR_CHAR_CODE("text"));
        seen.files = Text(chooser, FOUR_CHAR_CODE("cnt1"));
        seen.folders = Text(chooser, FOUR_CHAR_CODE("cnt2"));
        if (TFolderListView* list = chooser.GetFolderListView())
            for (SInt16 row = 1; row <= list->GetNumberOfItems(); ++row) {
                CStr255_AC name;
                list->GetItemText(row, name);
                seen.rows.push_back(name.ToString());
                if (list->IsItemSelected(row))
                    seen.selected.push_back(name.ToString());
            }
        return seen;
    }
    // Reduces the recorded choosers to their task codes in opening order, for comparison with a
    // case's expected list.
    static std::vector<unsigned long> purposes(const std::vector<Seen>& seen) {
        std::vector<unsigned long> codes;
        for (const Seen& s : seen)
            codes.push_back(s.purpose);
        return codes;
    }
    // The texts of the alerts requested since the last alerts->clear(), in order.
    std::vector<std::string> messages() {
        std::vector<std::string> shown;
        for (const AlertRequest& request : alerts->requests())
            shown.push_back(request.message);
        return shown;
    }
    // The folder is marked through its item comment, so a plain directory made with folder() does
    // not count as its equal. EXPECT is used because the function returns a value.
    fs::path sittingFolder(const std::string& name) {
        const fs::path path = folder("Images/" + name);
        EXPECT_EQ(files::SetItemComment(path, kSittingFolderMarker), noErr);
        return path;
    }

    // Takes the place of the real alerts: it records each request and gives the scripted answers.
    ScopedScriptedAlerts alerts;
    std::unique_ptr<TApplication> fApp;
    CHandlerRef_AC<TWindow> fWindow;
    fs::path images, upload;
    // Number of password questions asked through the hook; fGrant is the reply they get.
    int fAsked = 0;
    bool fGrant = true;
    PreferencesWindowHooks fSavedHooks;
    tSittingDirectoryStruct fSavedFolders{};
    tInternetUploadPrefs fSavedUpload{};
    tStartSittingPrefStruct fSavedSitting{};
    tBackupWindowPrefs fSavedBackup{};
    UInt8 fSavedPasswordFlag = 0;
};

TEST_F(BackupWindowTest, RunAllOpensTheTickedTasksChoosersEachOnlyWhileThePreviousOneWasClosedWithOK) {
    constexpr IDType ok = FOUR_CHAR_CODE("ok  ");
    constexpr IDType cancel = FOUR_CHAR_CODE("canc");
    const struct {
        const char* what;
        // The boxes are not in running order: aut1 converts, aut3 backs up the main images and
        // runs second, aut2 backs up the upload folders, and aut4 does that once more.
        bool boxes[4]; // aut1 to aut4
        std::vector<IDType> dismissals;
        std::vector<unsigned long> opened;
    } cases[] = {
        {"convert cancelled: no further chooser", {true, false, true, false}, {cancel}, {kConvertTask}},
        {"convert, then the main images", {true, false, true, false}, {ok, ok}, {kConvertTask, kBackupMainImagesTask}},
        {"only the upload folders' backup", {false, true, false, false}, {ok}, {kBackupUploadTask}},
        {"every box",
         {true, true, true, true},
         {ok, ok, ok, ok},
         {kConvertTask, kBackupMainImagesTask, kBackupUploadTask, kBackupUploadTask}},
        // The fourth box opens the upload folders' backup again however the third task ended.
        {"the fourth box after a cancelled third task",
         {false, true, false, true},
         {cancel, ok},
         {kBackupUploadTask, kBackupUploadTask}},
        {"the fourth box after a cancelled first task",
         {true, true, false, true},
         {cancel, ok},
         {kConvertTask, kBackupUploadTask}},
        {"nothing ticked", {false, false, false, false}, {}, {}},
    };
    // Take the case with aut1, aut2 and aut4 ticked: cancelling the convert chooser skips the aut2
    // backup, yet aut4 still opens its own, so two choosers appear and two dismissals are used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TBackupWindow* window = open();
        ASSERT_NE(window, nullptr);
        const char* names[] = {"aut1", "aut2", "aut3", "aut4"};
        // All four boxes are set in each case, because closing the previous window stored its
        // boxes in the record that the new one reads.
        for (int i = 0; i < 4; ++i)
            tick(*window, names[i], c.boxes[i]);
        std::deque<Answer> answers;
        for (IDType dismissal : c.dismissals)
            answers.push_back(Answer{{}, dismissal});
        EXPECT_EQ(purposes(press(*window, "all ", answers)), c.opened);
        closeWindow();
    }
    EXPECT_EQ(fAsked, 0) << "no password is in use";
    EXPECT_TRUE(messages().empty());
}

TEST_F(BackupWindowTest, TheBoxesComeFromTheRecordGoBackOnClosingAndARefusedPasswordUndoesAClick) {
    *getBackupWindowPrefs() = tBackupWindowPrefs{{1, 0, 0, 1, 0, 0}};
    // The window reads the record when it opens, so the flags have to be set before this line.
    TBackupWindow* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(ticked(*window, "aut1"));
    EXPECT_FALSE(ticked(*window, "aut2"));
    EXPECT_FALSE(ticked(*window, "aut3"));
    EXPECT_TRUE(ticked(*window, "aut4"));

    // No password is in use here, yet the three clicks below ask three times: changing a box asks
    // regardless of the flag, unlike the task buttons.
    fGrant = false;
    clickBox(*window, "aut2");
    EXPECT_FALSE(ticked(*window, "aut2")) << "refused: the click is undone";
    clickBox(*window, "aut1");
    EXPECT_TRUE(ticked(*window, "aut1"));
    fGrant = true;
    clickBox(*window, "aut3");
    EXPECT_TRUE(ticked(*window, "aut3")) << "granted: the click holds";
    EXPECT_EQ(fAsked, 3);
    closeWindow();
    // The record began as 1, 0, 0, 1 and the one granted click turned on the third box. The two
    // refused clicks must leave no trace in what closing stores.
    EXPECT_EQ(std::vector<UInt8>(getBackupWindowPrefs()->flags, getBackupWindowPrefs()->flags + 4),
              (std::vector<UInt8>{1, 0, 1, 1}));
}

TEST_F(BackupWindowTest, EachChooserShowsItsPromptItsKindTheDefaultFolderAndItsCounts) {
    // Taken from the program's own naming function, so the test does not depend on how the default
    // name is put together. "Jones" is a second sitting folder that must not be preselected.
    const std::string sittingDefault = FormDefaultSittingFolderName().ToString();
    sittingFolder("Jones");
    const fs::path defaultSitting = sittingFolder(sittingDefault);
    filetest::writeFile(defaultSitting / "a.jpg", "JPEG");
    // Gives the folder count something to find: one file and one subfolder make "1" and "1" in the
    // table.
    fs::create_directories(defaultSitting / "Upload Log Folder");
    folder("Upload/Earlier");
    const fs::path day = folder("Upload/Upload Day");
    for (int i = 1; i <= 12; ++i)
        filetest::writeFile(day / ("p" + std::to_string(i) + ".jpg"), "JPEG");
    // Must stay out of the count: the folder holds 13 files and the chooser is to show 12.
    filetest::writeFile(day / ".DS_Store", "");

    TBackupWindow* window = open();
    ASSERT_NE(window, nullptr);
    // Prompts are compared byte for byte, and the closing \xC9 is a single byte, so they must not
    // be turned into UTF-8. The first two buttons list sitting folders, the last two upload
    // folders.
    const struct {
        const char* button;
        unsigned long kind;
        const char* prompt;
        std::string preselected, files, folders;
    } cases[] = {
        {"cnvr", kMainFolderKind, "1. Please Select the Folder to Convert\xC9", sittingDefault, "1", "1"},
        {"bpmi", kMainFolderKind, "2. Please Select the MAIN IMAGES Folder to Backup\xC9", sittingDefault, "1", "1"},
        {"bckp", kInternetFolderKind, "2. Please Select the INTERNET Folder to Backup\xC9", "Upload Day", "12", "no"},
        {"delt", kInternetFolderKind, "3. Please Select the Folder to Delete\xC9", "Upload Day", "12", "no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const std::vector<Seen> seen = press(*window, c.button, {Answer{{}, FOUR_CHAR_CODE("canc")}});
        // Stops the test before seen[0] is read when no chooser came up.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].kind, c.kind);
        EXPECT_EQ(seen[0].prompt, c.prompt);
        EXPECT_EQ(seen[0].selected, std::vector<std::string>{c.preselected});
        EXPECT_EQ(seen[0].files, c.files);
        EXPECT_EQ(seen[0].folders, c.folders);
        if (c.kind == kInternetFolderKind) {
            std::vector<std::string> rows = seen[0].rows;
            // Sorted because the order of the rows is not what is tested; the set of names must
            // match exactly.
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(rows, (std::vector<std::string>{"Earlier", "Upload Day"})) << "the upload folders";
        }
    }
    EXPECT_TRUE(fs::exists(day / "p12.jpg")) << "cancelled: nothing done";
    EXPECT_TRUE(messages().empty());
}

TEST_F(BackupWindowTest, ALocationIDOfZeroBlocksEveryTask) {
    getMyInternetUploadPrefs()->locationID = 0;
    TBackupWindow* window = open();
    ASSERT_NE(window, nullptr);
    for (const char* button : {"cnvr", "bpmi", "bckp", "delt"}) {
        SCOPED_TRACE(button);
        // Each button must produce the message once by itself, so the alerts of the previous one
        // are dropped.
        alerts->clear();
        // With no answers supplied, a chooser that opened would be reported by press() as well as
        // by this check.
        EXPECT_TRUE(press(*window, button, {}).empty());
        EXPECT_EQ(messages(), std::vector<std::string>{kLocationIDMessage});
    }
    // The direct call is refused too, so the block does not depend on the button handling.
    EXPECT_FALSE(window->GotoSelectFolderWindow(kConvertTask));
}

// While a password is in use a task button asks it, and a refusal runs nothing: a delete deletes nothing.
TEST_F(BackupWindowTest, WhileAPasswordIsInUseTheTaskButtonsRunOnlyWhenItIsTyped) {
    const fs::path doomed = folder("Upload/Old Upload");
    filetest::writeFile(doomed / "a.jpg", "JPEG");
    ASSERT_EQ(files::SetItemComment(doomed, kSittingFolderMarker), noErr);
    // The value asked counts questions per button press, and chooser tells whether the task gets
    // as far as its chooser. The refused case comes first, while the folder is still the one made
    // above.
    const struct {
        const char* what;
        UInt8 inUse;
        bool grant;
        int asked;
        bool chooser;
    } cases[] = {
        {"in use, wrong password", 1, false, 1, false},
        {"not in use", 0, false, 0, true},
        {"in use, typed", 1, true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gPasswordStruct.flag = c.inUse;
        fGrant = c.grant;
        fAsked = 0;
        TBackupWindow* window = open();
        ASSERT_NE(window, nullptr);
        // The run-all button is a task button as well.
        tick(*window, "aut2", true);
        // When the task runs, its chooser is cancelled: this press is about the password, and the
        // upload folder must still be there for the delete below.
        EXPECT_EQ(press(*window, "all ",
                        c.chooser ? std::deque<Answer>{Answer{{}, FOUR_CHAR_CODE("canc")}} : std::deque<Answer>{})
                      .size(),
                  c.chooser ? 1u : 0u);
        // Delete the old upload folder: alert 1021 answered with its Delete button.
        alerts->answer(2);
        const std::vector<Seen> seen =
            press(*window, "delt", c.chooser ? std::deque<Answer>{Answer{{"Old Upload"}}} : std::deque<Answer>{});
        EXPECT_EQ(seen.size(), c.chooser ? 1u : 0u);
        // Two buttons were pressed, run-all and delete, and each asks for itself: a typed password
        // gives 2 questions, no password in use gives 0.
        EXPECT_EQ(fAsked, 2 * c.asked);
        EXPECT_EQ(fs::exists(doomed), !c.chooser) << "the folder goes only through a task that ran";
        closeWindow();
        alerts->clear();
        // A case that ran the delete took the folder away, so it is rebuilt with its picture and
        // marker for the next one.
        if (!fs::exists(doomed)) {
            fs::create_directories(doomed);
            filetest::writeFile(doomed / "a.jpg", "JPEG");
            ASSERT_EQ(files::SetItemComment(doomed, kSittingFolderMarker), noErr);
        }
    }
}

// One run of the day's end: the sitting's pictures are converted into the upload folder, the upload folders are
// backed up (the hand-over sees each folder complete), and the delete task deletes the backed-up one and keeps
// the one whose backup failed; the sitting folder keeps its pictures throughout.
TEST_F(BackupWindowTest, ConvertBackUpAndDeleteInOneRunDeleteOnlyWhatWasBackedUp) {
    // Real encoded pictures rather than the word "JPEG" that serves elsewhere, because these files
    // go through the convert task.
    const std::vector<unsigned char> jpeg = testing_support::EncodeGrayJPEG(16, 12);
    const std::string bytes(jpeg.begin(), jpeg.end());
    const fs::path sitting = sittingFolder("Smith");
    for (const char* name : {"one.jpg", "two.jpg", "three.jpg"})
        filetest::writeFile(sitting / name, bytes);
    const fs::path old = folder("Upload/Old Upload");
    filetest::writeFile(old / "kept.jpg", bytes);
    ASSERT_EQ(files::SetItemComment(old, kSittingFolderMarker), noErr);

    std::vector<std::pair<std::string, size_t>> handed; // folder, its pictures when handed over
    // Starts from the calls already installed, so that the ones not replaced below stay as they
    // are.
    InputHandlerCalls calls = GetInputHandlerCalls();
    // Counts the pictures at the moment of the hand-over, which a check after the run could not
    // show. The error returned for "Old Upload" makes its backup fail while the other succeeds.
    calls.backupFolder = [&](const FSSpec& folder) {
        const std::string name = CStr255_AC(ConstStr255Param(folder.name)).ToString();
        size_t pictures = 0;
        for (const auto& entry : fs::directory_iterator(upload / name))
            pictures += entry.path().extension() == ".jpg" ? 1 : 0;
        handed.emplace_back(name, pictures);
        return name == "Old Upload" ? OSErr(-1) : OSErr(noErr);
    };
    // Replaced by an empty function so that the run starts no script.
    calls.runWriteToCDScript = [] {};
    SetInputHandlerCalls(std::move(calls));

    TBackupWindow* window = open();
    ASSERT_NE(window, nullptr);
    tick(*window, "aut1", true);
    tick(*window, "aut2", true);
    // Run all: the convert chooser takes the sitting folder, the backup chooser every upload folder.
    press(*window, "all ", {Answer{{"Smith"}}, Answer{{"Smith", "Old Upload"}}});
    // The order of the hand-overs is not tested, so the list is sorted before the comparison.
    std::sort(handed.begin(), handed.end());
    // "Smith" exists among the upload folders only once the conversion has made it, so its three
    // pictures also show that converting was finished before the backup began.
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, size_t>>{{"Old Upload", 1}, {"Smith", 3}}))
        << "each folder complete when handed over";
    // The window itself remembers the failure, so the delete below must be pressed in this same
    // window.
    EXPECT_EQ(window->FailedBackups(), std::vector<std::string>{"Old Upload"});

    // Delete both: the failed one is kept with a message, the other goes after alert 1021 and the name question.
    alerts->answer({1, 2, 2});
    // The scripted answers are used in order: 1 for the message about the kept folder, then 2 for
    // alert 1021 and 2 for the name question about "Smith".
    press(*window, "delt", {Answer{{"Smith", "Old Upload"}}});
    EXPECT_FALSE(fs::exists(upload / "Smith"));
    EXPECT_TRUE(fs::exists(old / "kept.jpg")) << "its backup failed: kept";
    const std::vector<std::string> shown = messages();
    // Guards the read of shown[0]; the message about the kept folder is expected before the
    // questions about the other one.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "The backup of \"Old Upload\" failed: the folder is kept.");
    // The upload copy of "Smith" is gone by now, while the sitting folder of the same name under
    // Images must still hold its originals.
    for (const char* name : {"one.jpg", "two.jpg", "three.jpg"})
        EXPECT_TRUE(fs::exists(sitting / name)) << name;
}

} // namespace
