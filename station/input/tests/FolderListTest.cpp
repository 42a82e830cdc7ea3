// The sitting folder list on a temporary folder tree: the folders listed newest first (no files, invisible items
// or links), the name test, deleting whole folders or only their pictures, the folder chosen in the dialog, the
// backup hand-over, and what is never deleted: the sitting in progress, anything outside the listed folder, and
// whatever a link points at.
#include "station/input/tests/InputHandlerTestSupport.h"

#include "foundation/Messages.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TButton.h"
#include "platform/testing/SamplePictures.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/TFolderListWindow.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace fs = std::filesystem;

using inputtest::InputHandlerTree;

// Seconds since 1970 of a day of March 2009 at noon.
double March(int day) {
    // Days are spaced exactly 86400 seconds apart, so a later day gives a later creation date
    // whatever the local time zone: March(3) is 172800 greater than March(1). The tests rely on
    // that order, not on the hour.
    return 1235822400.0 + (day - 1) * 86400.0 + 12 * 3600.0;
}

// Fixture that points the preferences at a temporary "Images" folder and keeps a second folder,
// "Elsewhere", whose keep.jpg must survive. A test makes its folders first and opens the list
// after them, because the view takes its rows when it is created or switched to another kind.
class FolderList : public InputHandlerTree {
protected:
    // The base class goes first because folder() works inside the tree it prepares. The
    // preferences are copied before anything is written to them, so that TearDown can put back
    // what was there.
    void SetUp() override {
        InputHandlerTree::SetUp();
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        // The getters hand out pointers to shared preferences, so a change made by one test would
        // reach the next without these copies.
        fSavedFolders = *getMySittingDirectoryPrefs();
        fSavedUpload = *getMyInternetUploadPrefs();
        fSavedMode = getMyStartSittingPrefs()->sittingFolderMode;
        images = folder("Images");
        outside = folder("Elsewhere");
        filetest::writeFile(outside / "keep.jpg", "JPEG");
        SInt16 v = 0;
        SInt32 id = 0;
        // The images folder is stored as a volume number plus its own directory ID, not as a path,
        // so folderRef has to look both up after the folder exists.
        folderRef(images, v, id);
        getMySittingDirectoryPrefs()->mainVRefNum = v;
        getMySittingDirectoryPrefs()->mainDirID = id;
        // Mode 1 takes names with the date in front, such as "12-31-2009-Smith\xC4". The test of
        // unmarked folders depends on it; under mode 2 that name would not have the shape.
        getMyStartSittingPrefs()->sittingFolderMode = 1;
        // An empty spec means no upload folder is set, so the upload kind lists nothing until a
        // test fills this in.
        getMyInternetUploadPrefs()->uploadFolder = tFolderFSSpec{};
    }
    // The view goes first, while the preferences and the tree it was built on are still in place;
    // the base class goes last. The dialog hook holds a pointer to this fixture, so it is taken
    // out before the fixture ends.
    void TearDown() override {
        fList.reset();
        ResetInputHandlerDialogs();
        // Clears simulated modifier keys, also when a test stopped before setting them back to 0
        // itself.
        input::Reset();
        *getMySittingDirectoryPrefs() = fSavedFolders;
        *getMyInternetUploadPrefs() = fSavedUpload;
        getMyStartSittingPrefs()->sittingFolderMode = fSavedMode;
        InputHandlerTree::TearDown();
    }

    // A sitting folder in the images folder, made on that day of March, with the marker unless told otherwise.
    fs::path sittingFolder(const std::string& name, int day, bool marked = true) {
        // The name is relative to the temporary tree, so the folder lands in the same "Images"
        // that SetUp put in the preferences.
        const fs::path path = folder("Images/" + name);
        // The date is set explicitly because folders made moments apart would otherwise give the
        // newest-first order nothing reliable to work on.
        EXPECT_EQ(files::SetCreationDate(path, March(day)), noErr);
        if (marked) {
            // The marker is kept in the folder's comment, not in its name, so a folder with any
            // name can count as a sitting folder. Passing false leaves the name's shape as the
            // only evidence.
            EXPECT_EQ(files::SetItemComment(path, kSittingFolderMarker), noErr);
        }
        return path;
    }
    // Builds a fresh view by hand, without a window; DoPostCreate fills the rows. The previous
    // view is destroyed here, so a reference from an earlier call is no longer valid after the
    // next one.
    TFolderListView& list() {
        fList = std::make_unique<TFolderListView>();
        fList->DoPostCreate(nullptr);
        return *fList;
    }
    static std::vector<std::string> rows(TFolderListView& view) {
        std::vector<std::string> names;
        // Rows count from 1, so the loop includes GetNumberOfItems() itself; three folders are
        // rows 1, 2 and 3.
        for (SInt16 row = 1; row <= view.GetNumberOfItems(); ++row) {
            CStr255_AC text;
            view.GetItemText(row, text);
            names.push_back(text.ToString());
        }
        return names;
    }
    // Rows are added to the selection and do not replace each other: selecting {1, 2, 3} leads to
    // an alert that names 3 folders.
    static void select(TFolderListView& view, std::initializer_list<SInt16> selected) {
        for (const SInt16 row : selected)
            view.SelectItem(row, true, false, true);
    }
    // Stands in for the user's choice in the folder dialog: it notes where the dialog would open,
    // fills in the chosen folder's volume and ID, and returns true for a choice made. The path is
    // captured by value because the hook runs after this method has returned.
    void chooseInDialog(const fs::path& chosen) {
        InputHandlerDialogs dialogs;
        dialogs.chooseFolder = [this, chosen](const FSSpec& start, SInt16 prompt, SInt16& v, SInt32& id) {
            fStarts.push_back(SInt32(start.parID)); // a copy: the packed field may lie unaligned
            EXPECT_EQ(prompt, kChooseFolderToDeletePrompt);
            folderRef(chosen, v, id);
            return true;
        };
        InstallInputHandlerDialogs(dialogs);
    }
    // Alert texts in the order they were shown since the last clear(), so index 0 is the first
    // alert and later indexes follow the course of the action.
    std::vector<std::string> messages() {
        std::vector<std::string> shown;
        for (const AlertRequest& request : alerts->requests())
            shown.push_back(request.message);
        return shown;
    }

    ScopedScriptedAlerts alerts;
    fs::path images;
    fs::path outside;
    // Directory IDs in which the dialog was asked to open, one for each time the hook ran.
    std::vector<SInt32> fStarts;
    std::unique_ptr<TFolderListView> fList;
    tSittingDirectoryStruct fSavedFolders{};
    tInternetUploadPrefs fSavedUpload{};
    SInt16 fSavedMode = 1;
};

// The folders are made in the order 1, 3, 2, so creation order alone cannot give the expected
// rows. The hidden folder has the latest date and would stand first if it were listed.
TEST_F(FolderList, ListsTheFoldersNewestFirstWithoutFilesInvisibleItemsOrLinks) {
    sittingFolder("First", 1);
    sittingFolder("Third", 3);
    sittingFolder("Second", 2);
    sittingFolder(".hidden", 4);
    filetest::writeFile(images / "loose.jpg", "JPEG");
    fs::create_directory_symlink(outside, images / "Linked");
    TFolderListView& view = list();
    EXPECT_EQ(view.GetFolderKind(), kMainFolderKind);
    EXPECT_EQ(rows(view), (std::vector<std::string>{"Third", "Second", "First"}));
    // The same kind again changes nothing; a folder of the same second keeps a place next to its twin.
    sittingFolder("Twin", 2);
    // Switching to the kind already shown does not read the disk again, so "Twin" is still missing
    // and the count stays 3. Going to the other kind and back does read it again.
    view.SwitchFolder(kMainFolderKind);
    EXPECT_EQ(rows(view).size(), 3u);
    view.SwitchFolder(kInternetFolderKind);
    EXPECT_TRUE(rows(view).empty()) << "no upload folder is set";
    view.SwitchFolder(kMainFolderKind);
    const std::vector<std::string> again = rows(view);
    // "Twin" and "Second" share the second of day 2, so their order between themselves is left
    // open. Only the two ends and the count are checked, which still shows that neither twin
    // pushed the other out.
    EXPECT_EQ(again.front(), "Third");
    EXPECT_EQ(again.back(), "First");
    EXPECT_EQ(again.size(), 4u);
}

TEST_F(FolderList, TheUploadKindListsTheUploadFoldersFolders) {
    const fs::path upload = folder("Upload");
    folder("Upload/Run 1");
    const FSSpec stored = specIn(tree(), "Upload");
    tFolderFSSpec& set = getMyInternetUploadPrefs()->uploadFolder;
    set.vRefNum = stored.vRefNum;
    set.parID = stored.parID;
    // The name is a Pascal string whose first byte is the length, so the copy takes one byte more
    // than the length: 7 bytes for "Upload".
    std::memcpy(set.name, stored.name, size_t(stored.name[0]) + 1);
    TFolderListView& view = list();
    view.SwitchFolder(kInternetFolderKind);
    EXPECT_EQ(rows(view), (std::vector<std::string>{"Run 1"}));
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(upload, v, id);
    // The stored preference names the folder by parent and name, while the view's spec carries the
    // listed folder's own directory ID in parID.
    EXPECT_EQ(SInt32(view.GetFolderSpec().parID), id);
}

// The cases show mode 2 wanting the name before the date, and modes 1 and 3 accepting the date
// first. Dashes and the closing \xC4 character are both needed, and the short names, down to the
// empty one, must be turned down without trouble.
TEST_F(FolderList, TheNameShapeFollowsTheNamingMode) {
    const struct {
        const char* name;
        SInt16 mode;
        bool shaped;
    } cases[] = {
        {"Smith-12-31-2009\xC4", 2, true},
        {"Smith 12.31.2009", 2, false},
        {"Smith-12-31-2009", 2, false},
        {"12-31-2009-Smith\xC4", 1, true},
        {"12-31-2009-Smith\xC4", 2, false},
        {"Smith-12-31-2009\xC4", 1, false},
        {"12-31-2009-Smith\xC4", 3, true},
        {"\xC4", 1, false},
        {"", 2, false},
        {"1-3\xC4", 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasSittingFolderShape(CStr255_AC(c.name), c.mode), c.shaped) << c.name << " mode " << c.mode;
}

// The marker or the shape alone is enough and raises no alert; "Holiday" has neither, so the user
// decides. Answer 1 keeps the folder, answer 2 accepts it.
TEST_F(FolderList, AFolderWithoutTheMarkerOrTheShapeIsDeletedOnlyWhenConfirmed) {
    sittingFolder("Marked", 1);
    sittingFolder("12-31-2009-Smith\xC4", 2, false);
    sittingFolder("Holiday", 3, false);
    TFolderListView& view = list();
    EXPECT_TRUE(view.ValidName(CStr255_AC("Marked")));
    EXPECT_TRUE(view.ValidName(CStr255_AC("12-31-2009-Smith\xC4")));
    EXPECT_TRUE(alerts->alertIDs().empty());
    for (const SInt16 answer : {SInt16(1), SInt16(2)}) {
        // Emptying the record in each round lets the exact comparison below see one alert, not the
        // alerts of both rounds.
        alerts->clear();
        alerts->answer(answer);
        EXPECT_EQ(view.ValidName(CStr255_AC("Holiday")), answer == 2);
        EXPECT_EQ(alerts->alertIDs(), std::vector<SInt16>{kNotASittingFolderAlert});
        EXPECT_NE(messages().front().find("Holiday"), std::string::npos);
    }
}

// The four actions must stop before their confirmation alert, not merely before the work, so the
// test checks the alerts as well as the files and the hand-over count.
TEST_F(FolderList, WithNothingSelectedNoActionAsksOrDoes) {
    sittingFolder("One", 1);
    filetest::writeFile(images / "One/a.jpg", "JPEG");
    int handedOver = 0;
    InputHandlerCalls calls;
    calls.backupFolder = [&](const FSSpec&) {
        ++handedOver;
        return OSErr(noErr);
    };
    SetInputHandlerCalls(std::move(calls));
    TFolderListView& view = list();
    view.DeleteSelectedFolders();
    view.DeleteSelectedFilesInFolders();
    view.BackupSelectedFolders();
    view.ConvertSelectedFolders();
    EXPECT_TRUE(alerts->alertIDs().empty());
    EXPECT_EQ(handedOver, 0);
    EXPECT_EQ(namesIn(images / "One"), std::vector<std::string>{"a.jpg"});
}

TEST_F(FolderList, DeletingFoldersTakesTheirFilesAndUploadLogAndLeavesWhatItMustNot) {
    // Rows: Busy (4), Current (3), Whole (2), Plain (1) from the newest.
    const fs::path plain = sittingFolder("Plain", 1);
    filetest::writeFile(plain / "a.jpg", "JPEG");
    const fs::path whole = sittingFolder("Whole", 2);
    filetest::writeFile(whole / "a.jpg", "JPEG");
    // The .DS_Store file and the upload log folder do not keep a sitting folder from being
    // deleted, whereas the other sub-folder and the link in "Busy" do.
    filetest::writeFile(whole / ".DS_Store", "DS");
    folder("Images/Whole/Upload Log Folder");
    filetest::writeFile(whole / "Upload Log Folder/log.txt", "LOG");
    const fs::path current = sittingFolder("Current", 3);
    filetest::writeFile(current / "now.jpg", "JPEG");
    const fs::path busy = sittingFolder("Busy", 4);
    filetest::writeFile(busy / "b.jpg", "JPEG");
    folder("Images/Busy/Other");
    filetest::writeFile(busy / "Other/kept.jpg", "JPEG");
    fs::create_symlink(outside / "keep.jpg", busy / "link.jpg");
    // The sitting in progress is in "Current".
    FSSpec sitting = specIn(images, "Current");
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(current, v, id);
    // specIn gives the parent's ID, but the sitting is known by the ID of the folder its pictures
    // go into, so parID is replaced with that of "Current".
    sitting.parID = id;
    handler.SetStartSittingFSSpec(sitting);
    handler.SetStartSitting(true);

    TFolderListView& view = list();
    ASSERT_EQ(rows(view), (std::vector<std::string>{"Busy", "Current", "Whole", "Plain"}));
    // Cancelled: nothing happens.
    select(view, {1, 2, 3});
    alerts->answer(1);
    view.DeleteSelectedFolders();
    EXPECT_EQ(alerts->alertIDs(), std::vector<SInt16>{kDeleteSelectedFoldersAlert});
    EXPECT_NE(messages().front().find('3'), std::string::npos) << messages().front();
    EXPECT_EQ(rows(view).size(), 4u);
    EXPECT_TRUE(fs::exists(whole / "a.jpg"));

    alerts->clear();
    alerts->answer(2);
    // The rows selected before the cancelled attempt are still selected, so the second attempt
    // works on the same three folders without a new selection.
    view.DeleteSelectedFolders();
    handler.SetStartSitting(false);
    // "Whole" went with its upload log; "Current" stays whole; "Busy" lost its files, kept its sub-folder and the
    // link, and said so; "Plain" was not selected.
    EXPECT_FALSE(fs::exists(whole));
    EXPECT_EQ(namesIn(current), std::vector<std::string>{"now.jpg"});
    EXPECT_EQ(namesIn(busy), (std::vector<std::string>{"Other", "link.jpg"}));
    EXPECT_EQ(namesIn(busy / "Other"), std::vector<std::string>{"kept.jpg"});
    EXPECT_EQ(namesIn(plain), std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(namesIn(outside), std::vector<std::string>{"keep.jpg"});
    EXPECT_EQ(rows(view), (std::vector<std::string>{"Busy", "Current", "Plain"}));
    // "Whole" was row 3 and selected; once it is gone, "Plain" moves up into row 3 and must not
    // inherit the selection, or a further delete would take it.
    EXPECT_FALSE(view.IsItemSelected(3)) << "the row that took the deleted folder's place";
    const std::vector<std::string> shown = messages();
    // One confirmation and two refusals. Their order fits work from the last row upward: "Whole"
    // (3) goes silently, then "Current" (2) is refused, then "Busy" (1) is reported.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[1].find("sitting in progress"), std::string::npos) << shown[1];
    EXPECT_NE(shown[2].find("busy or not empty"), std::string::npos) << shown[2];
}

// Visible files and .DS_Store go, while other invisible files and sub-folders stay, with what is
// in them. Both folders remain listed even though "Two" ends up empty.
TEST_F(FolderList, DeletingPicturesLeavesTheFoldersSubFoldersAndOtherInvisibleFiles) {
    const fs::path one = sittingFolder("One", 1);
    for (const char* name : {"a.jpg", "b.tif", ".DS_Store", ".other"})
        filetest::writeFile(one / name, "DATA");
    const FSSpec locked = specIn(one, "b.tif");
    // A file lock must not stop the deletion: b.tif is expected to be gone at the end.
    ASSERT_EQ(FSpSetFLock(&locked), noErr);
    folder("Images/One/Sub");
    filetest::writeFile(one / "Sub/c.jpg", "JPEG");
    const fs::path two = sittingFolder("Two", 2);
    filetest::writeFile(two / "d.jpg", "JPEG");
    TFolderListView& view = list();
    select(view, {1, 2});
    // The first round cancels and the second confirms, on one selection. The alerts are not
    // cleared between them, so two identical IDs are expected below.
    for (const SInt16 answer : {SInt16(1), SInt16(2)}) {
        alerts->answer(answer);
        view.DeleteSelectedFilesInFolders();
    }
    EXPECT_EQ(alerts->alertIDs(), (std::vector<SInt16>{kDeleteFilesInFoldersAlert, kDeleteFilesInFoldersAlert}));
    EXPECT_EQ(namesIn(one), (std::vector<std::string>{".other", "Sub"}));
    EXPECT_EQ(namesIn(one / "Sub"), std::vector<std::string>{"c.jpg"});
    EXPECT_TRUE(namesIn(two).empty());
    EXPECT_EQ(rows(view), (std::vector<std::string>{"Two", "One"}));
}

// Here the third button deletes, unlike the alert for selected folders, where it is the second.
// The first two cases have answer 3 ready, so a folder that was wrongly asked about would really
// be deleted and the test would notice.
TEST_F(FolderList, TheChosenFolderIsDeletedOnlyInsideTheListedFolderAndOnTheThirdButton) {
    const fs::path chosen = sittingFolder("Chosen", 1);
    filetest::writeFile(chosen / "a.jpg", "JPEG");
    const struct {
        fs::path folder;
        SInt16 answer;
        std::vector<SInt16> alerts;
        bool gone;
    } cases[] = {
        {outside, 3, {kMessageAlertID}, false},         // outside the images folder: refused, never asked
        {images, 3, {kMessageAlertID}, false},          // the images folder itself
        {chosen, 2, {kDeleteChosenFolderAlert}, false}, // asked, kept
        {chosen, 3, {kDeleteChosenFolderAlert}, true},  // asked, deleted
    };
    // The order of the cases matters: "Chosen" must outlive the round with answer 2 so that the
    // last round still has it to delete.
    for (const auto& c : cases) {
        alerts->clear();
        chooseInDialog(c.folder);
        alerts->answer(c.answer);
        chooseAndDeleteFolder(kMainFolderKind);
        EXPECT_EQ(alerts->alertIDs(), c.alerts) << c.folder;
        EXPECT_EQ(!fs::exists(c.folder), c.gone) << c.folder;
    }
    EXPECT_EQ(namesIn(outside), std::vector<std::string>{"keep.jpg"});
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(images, v, id);
    EXPECT_EQ(fStarts.front(), id) << "the dialog opens in the images folder";
}

// The link itself lies in the images folder, but what it points at does not. The answer that would
// delete is ready, yet only the refusal message may appear and keep.jpg must remain.
TEST_F(FolderList, AFolderReachedThroughALinkIsNotInsideTheListedFolder) {
    fs::create_directory_symlink(outside, images / "Linked");
    chooseInDialog(images / "Linked");
    alerts->answer(3);
    chooseAndDeleteFolder(kMainFolderKind);
    EXPECT_EQ(alerts->alertIDs(), std::vector<SInt16>{kMessageAlertID});
    EXPECT_EQ(namesIn(outside), std::vector<std::string>{"keep.jpg"});
}

// Rows are "Chosen" (day 2) and "Selected" (day 1), so row 2 is "Selected". The dialog returns the
// other folder, which lets the test tell by the folder that vanished which path the button took.
TEST_F(FolderList, OptionCommandOnDeleteOpensTheDialogInsteadOfDeletingTheSelection) {
    sittingFolder("Selected", 1);
    const fs::path chosen = sittingFolder("Chosen", 2);
    chooseInDialog(chosen);
    auto* window = new TFolderListWindow();
    auto* view = new TFolderListView();
    view->SetIdentifier(kFolderListID);
    window->AddSubView(view);
    view->DoPostCreate(nullptr);
    select(*view, {2});
    // The button is not part of the window; it is passed as the event's source, and its identifier
    // tells the window what was pressed.
    TButton dele;
    dele.SetIdentifier(FOUR_CHAR_CODE("dele"));
    input::SetModifiers(optionKey | cmdKey);
    alerts->answer(3);
    window->DoEvent(mButtonHit, &dele, nullptr);
    EXPECT_EQ(alerts->alertIDs(), std::vector<SInt16>{kDeleteChosenFolderAlert});
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_TRUE(fs::exists(images / "Selected"));
    // Without modifiers the same button acts on the selection. That selection outlasted the
    // deletion through the dialog, so "Selected" goes without being selected again, this time on
    // answer 2.
    input::SetModifiers(0);
    alerts->clear();
    alerts->answer(2);
    window->DoEvent(mButtonHit, &dele, nullptr);
    EXPECT_EQ(alerts->alertIDs(), std::vector<SInt16>{kDeleteSelectedFoldersAlert});
    EXPECT_FALSE(fs::exists(images / "Selected"));
    // The view was added to the window and goes with it, so it is not deleted separately.
    delete window;
}

// Rows are C, B, A, and rows 1 and 3 are selected, so A is handed over first and C last. In the
// first case A fails and C succeeds, and the script still runs once; in the second both fail and
// it does not run.
TEST_F(FolderList, TheDiscScriptRunsOnlyWhenTheLastHandOverSucceeded) {
    for (const char* name : {"A", "B", "C"})
        sittingFolder(name, name[0] - 'A' + 1);
    const struct {
        OSErr firstRowResult; // the last hand-over is the first selected row's
        bool scriptRuns;
    } cases[] = {{noErr, true}, {-1, false}};
    for (const auto& c : cases) {
        std::vector<std::string> handed;
        int scripts = 0;
        InputHandlerCalls calls;
        calls.backupFolder = [&](const FSSpec& folder) {
            handed.push_back(CStr255_AC(ConstStr255Param(folder.name)).ToString());
            // The name is already added when the size is read: size 1 is A, which gets -1, and
            // size 2 is C, which gets the case's result.
            return handed.size() == 2 ? c.firstRowResult : OSErr(-1);
        };
        calls.runWriteToCDScript = [&] { ++scripts; };
        // The callbacks refer to this round's local variables, so each round has to install its
        // own before it backs up anything.
        SetInputHandlerCalls(std::move(calls));
        TFolderListView& view = list();
        select(view, {1, 3});
        view.BackupSelectedFolders();
        EXPECT_EQ(handed, (std::vector<std::string>{"A", "C"})) << "last row first";
        EXPECT_EQ(scripts, c.scriptRuns ? 1 : 0);
    }
}

// The free FindFolder ignores case and returns a directory ID, or -1 for a link, a plain file or a
// name that is not there.
TEST_F(FolderList, TheFreeLookupsIgnoreCaseAndLinks) {
    sittingFolder("Smith", 1);
    fs::create_directory_symlink(outside, images / "Linked");
    filetest::writeFile(images / "file", "X");
    FSSpec ref{};
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(images, v, id);
    ref.vRefNum = v;
    ref.parID = id;
    // The images folder's ID is already stored in ref, so the same variables can now take the ID
    // of "Smith", which the lookups are compared with.
    folderRef(images / "Smith", v, id);
    EXPECT_EQ(FindFolder(ref, CStr255_AC("SMITH")), id);
    EXPECT_EQ(FindFolder(ref, CStr255_AC("Linked")), -1);
    EXPECT_EQ(FindFolder(ref, CStr255_AC("file")), -1);
    EXPECT_EQ(FindFolder(ref, CStr255_AC("none")), -1);
    TFolderListView& view = list();
    EXPECT_EQ(view.FindFolder(CStr255_AC("smith")), -1) << "the member wants the exact name";
    EXPECT_EQ(view.FindFolder(CStr255_AC("Smith")), id);
    FSSpec spec = ref;
    EXPECT_TRUE(formDesiredFolderName(spec, CStr255_AC("New")));
    EXPECT_EQ(CStr255_AC(ConstStr255Param(spec.name)).ToString(), "New");
    // With a parent directory that does not exist, the call must fail and leave the name empty,
    // its length byte still 0.
    FSSpec missing{};
    missing.vRefNum = ref.vRefNum;
    missing.parID = 999999;
    EXPECT_FALSE(formDesiredFolderName(missing, CStr255_AC("New")));
    EXPECT_EQ(missing.name[0], 0);
}

TEST_F(FolderList, ConvertingCopiesEachSelectedFoldersPicturesIntoTheUploadFolder) {
    tInternetUploadPrefs* upload = getMyInternetUploadPrefs();
    // The defaults are set before the upload folder, so the folder filled in below is the one that
    // stands.
    setMyInternetUploadPrefToFactoryDefaults(upload);
    folder("Upload");
    const FSSpec stored = specIn(tree(), "Upload");
    upload->uploadFolder.vRefNum = stored.vRefNum;
    upload->uploadFolder.parID = stored.parID;
    std::memcpy(upload->uploadFolder.name, stored.name, size_t(stored.name[0]) + 1);
    // Converting needs a picture that can be decoded, so this is a real 16 by 12 JPEG, not the
    // word "JPEG" that serves as file content in the other tests.
    const std::vector<unsigned char> jpeg = testing_support::EncodeGrayJPEG(16, 12);
    const std::string bytes(jpeg.begin(), jpeg.end());
    for (const auto& [name, day] : {std::pair{"One", 1}, std::pair{"Two", 2}, std::pair{"Three", 3}}) {
        const fs::path path = sittingFolder(name, day);
        filetest::writeFile(path / (std::string(name) + ".jpg"), bytes);
    }
    TFolderListView& view = list();
    ASSERT_EQ(rows(view), (std::vector<std::string>{"Three", "Two", "One"}));
    // Rows 1 and 3 are "Three" and "One"; "Two" lies between them and must not be copied.
    select(view, {1, 3});
    view.ConvertSelectedFolders();
    std::vector<std::string> copied;
    // The search goes into sub-folders, so the test does not depend on where under "Upload" the
    // copies land. Names starting with a dot are passed over.
    for (const auto& entry : fs::recursive_directory_iterator(tree() / "Upload"))
        if (entry.is_regular_file() && entry.path().filename().string().rfind(".", 0) != 0)
            copied.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"One.jpg", "Three.jpg"}));
    EXPECT_EQ(handler.GetNumberOfFiles(), 0) << "the list is emptied again";
    EXPECT_TRUE(fs::exists(images / "One/One.jpg")) << "the pictures stay";
}

TEST_F(FolderList, TheWindowsButtonsSwitchTheKindAndSelectEveryRow) {
    sittingFolder("A", 1);
    sittingFolder("B", 2);
    folder("Upload");
    folder("Upload/Run");
    const FSSpec stored = specIn(tree(), "Upload");
    tFolderFSSpec& set = getMyInternetUploadPrefs()->uploadFolder;
    set.vRefNum = stored.vRefNum;
    set.parID = stored.parID;
    std::memcpy(set.name, stored.name, size_t(stored.name[0]) + 1);
    auto window = std::make_unique<TFolderListWindow>();
    auto* view = new TFolderListView();
    view->SetIdentifier(kFolderListID);
    window->AddSubView(view);
    view->DoPostCreate(nullptr);
    // Presses a button by identifier alone. The folder kinds double as the identifiers of the
    // buttons that switch to them, which is why the kind constants can be passed here.
    const auto press = [&](OSType id) {
        TButton button;
        button.SetIdentifier(id);
        window->DoEvent(mButtonHit, &button, nullptr);
    };
    press(FOUR_CHAR_CODE("slal"));
    EXPECT_TRUE(view->IsItemSelected(1) && view->IsItemSelected(2));
    press(kInternetFolderKind);
    EXPECT_EQ(rows(*view), std::vector<std::string>{"Run"});
    // Row 1 was selected by the press before, so this shows that the selection was dropped with
    // the old rows and does not carry over to "Run".
    EXPECT_FALSE(view->IsItemSelected(1)) << "a new kind starts without a selection";
    press(kMainFolderKind);
    EXPECT_EQ(rows(*view), (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(alerts->alertIDs().empty());
}

} // namespace
