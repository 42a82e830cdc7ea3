// The station's file and folder dialogs against scripted answers: what each dialog function shows (prompt, start
// folder, filter, proposed name, custom controls) and answers for a chosen item, a cancel and a typed name (also
// one with '/' or "..", which never names a file outside the chosen folder); the save-as pop-up and its names; the
// node chooser's button; the folder choosers' own directory IDs; a save over an existing file that keeps the old
// file until the new one is written whole; and the shell hook that the layers below reach the dialogs through.
#include "station/app/FileDialogs.h"
#include "cmake/TestPaths.h"

#include "foundation/ShellDialogs.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TFile.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/ScriptedNavigation.h"
#include "platform/testing/TempFolder.h"
#include "prefs/OutputPrefs.h"
#include "station/app/TSortedByNameFileList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Answer = ScriptedNavigation::Answer;

// Binary mode keeps the bytes as given. The unnamed stream is closed when the statement ends, so
// the content is on disk for the next call. An existing file is overwritten.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Takes the whole file as bytes. A file that cannot be opened reads as an empty string, so a
// comparison with real content fails and nothing is thrown.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The name is a Pascal string: its length is in byte 0, the characters start at byte 1 and there
// is no terminator to rely on.
std::string nameOf(const FSSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

// Gives each test a small station folder tree and a scripted operator. Answers are pushed first,
// then a dialog function is called and runs to its end inside that call, and afterwards fScripted
// tells what the dialog showed. The dialogs keep state in globals, so the constructor puts these
// to known values.
class FileDialogs : public testing::Test {
protected:
    FileDialogs() : fRegistry(fTemp.path()) {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fRoot = fTemp.path() / "Station";
        fs::create_directories(fRoot / "Templates");
        fs::create_directories(fRoot / "Defaults");
        // The default folder, the chosen pop-up item and the original extension outlive a dialog.
        // Without this reset the proposed names and start folders would depend on which test ran
        // before.
        gDefaultFolderFSSpec = {};
        gSelectedItem = 1;
        gOriginalExtension = CStr255_AC();
        setCurrentSaveAsType(1);
    }
    // The shell hook is installed by one test only but removed after each, so no later test
    // reaches these dialogs by accident. The save-as type is put back to 1 for the same reason.
    ~FileDialogs() override {
        ResetShellDialogs();
        SetResourcesFolders({});
        setCurrentSaveAsType(1);
    }

    // A folder reference (its own ID in the parent field), as the station's folder globals hold it.
    static FSSpec folderRef(const fs::path& folder) {
        // The name stays empty: the folder is given by its own ID in parID, not by its parent and
        // a name.
        FSSpec spec{};
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        EXPECT_TRUE(files::FolderID(folder, &vRefNum, &dirID)) << folder;
        spec.vRefNum = vRefNum;
        spec.parID = dirID;
        return spec;
    }
    // Refers to the file by the ID of its folder plus its name, the usual form for a file. The
    // folder must exist, because its ID is looked up first.
    static FSSpec fileSpec(const fs::path& file) {
        const FSSpec folder = folderRef(file.parent_path());
        FSSpec spec{};
        FSMakeFSSpec(folder.vRefNum, folder.parID, CStr255_AC(file.filename().string().c_str()), &spec);
        return spec;
    }
    // A reference that cannot be resolved gives an empty path, so the comparison in the test fails
    // instead of reading an empty optional.
    static fs::path pathOf(const FSSpec& spec) {
        std::optional<fs::path> path = files::SpecPath(spec);
        return path ? *path : fs::path();
    }

    // Declared before fRegistry, which the constructor initialises from its path.
    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    fs::path fRoot;
    ScopedScriptedNavigation fScripted;
};

// What each dialog function answers for the scripted answers. A name typed with '/' or ".." is refused by the
// dialog (it stays open), so with no other answer it ends cancelled and nothing outside the folder is named.
TEST_F(FileDialogs, EachFunctionAnswersChosenCancelledAndTypedNames) {
    writeFile(fRoot / "Templates/Wedding", "t");
    writeFile(fRoot / "Templates/notes.txt", "n");
    // One row is a full run: the answers are queued, the function is called through the stored
    // lambda, and the result code is compared. The file is looked at only when the code is noErr.
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        std::function<OSErr(FSSpec*)> call;
        OSErr result;
        fs::path file; // the answered file when the result is 0
    };
    const fs::path templates = fRoot / "Templates";
    // The functions report an ended dialog differently: MySaveFile answers -1 for a cancel and for
    // a refused name, while the choosers and mySaveImportFile answer userCanceledErr. Callers that
    // test for one code would miss the other.
    const std::vector<Case> cases = {
        {"choose file, chosen",
         {ScriptedNavigation::Choose(templates / "Wedding")},
         [](FSSpec* f) { return MyChooseFile(f, kAnyFileType, 2); },
         noErr,
         templates / "Wedding"},
        {"choose file, cancelled",
         {ScriptedNavigation::Cancel()},
         [](FSSpec* f) { return MyChooseFile(f, kAnyFileType, 2); },
         userCanceledErr,
         {}},
        {"choose file, no answer", {}, [](FSSpec* f) { return MyChooseFile(f, kAnyFileType, 2); }, userCanceledErr, {}},
        {"open file, chosen",
         {ScriptedNavigation::Choose(templates / "notes.txt")},
         [](FSSpec* f) { return MyOpenFile(f, FOUR_CHAR_CODE("TEXT"), 0, CStr255_AC("Open")); },
         noErr,
         templates / "notes.txt"},
        {"overlay file, chosen",
         {ScriptedNavigation::Choose(templates / "Wedding")},
         [](FSSpec* f) { return myChooseOverlayFile(f, 5); },
         noErr,
         templates / "Wedding"},
        {"save, typed",
         {ScriptedNavigation::TypeName("Order.txt")},
         [](FSSpec* f) { return MySaveFile(f, CStr255_AC("x"), FOUR_CHAR_CODE("TEXT"), CStr255_AC("Save")); },
         noErr,
         templates / "Order.txt"},
        {"save, typed with '/'",
         {ScriptedNavigation::TypeName("../Order.txt")},
         [](FSSpec* f) { return MySaveFile(f, CStr255_AC("x"), FOUR_CHAR_CODE("TEXT"), CStr255_AC("Save")); },
         -1,
         {}},
        {"save, typed '..'",
         {ScriptedNavigation::TypeName("..")},
         [](FSSpec* f) { return MySaveFile(f, CStr255_AC("x"), FOUR_CHAR_CODE("TEXT"), CStr255_AC("Save")); },
         -1,
         {}},
        {"save, cancelled",
         {ScriptedNavigation::Cancel()},
         [](FSSpec* f) { return MySaveFile(f, CStr255_AC("x"), FOUR_CHAR_CODE("TEXT"), CStr255_AC("Save")); },
         -1,
         {}},
        {"import save, typed",
         {ScriptedNavigation::TypeName("export.txt")},
         [](FSSpec* f) {
             // Proposes the very name that is then typed; the other import rows propose "x", so
             // there the answer can only come from the typed name.
             return mySaveImportFile(f, CStr255_AC("export.txt"), FOUR_CHAR_CODE("TEXT"), CStr255_AC("Export"));
         },
         noErr,
         templates / "export.txt"},
        {"import save, typed with '/', then a good name",
         {ScriptedNavigation::TypeName("a/b.txt"), ScriptedNavigation::TypeName("b.txt")},
         [](FSSpec* f) { return mySaveImportFile(f, CStr255_AC("x"), FOUR_CHAR_CODE("TEXT"), CStr255_AC("Export")); },
         noErr,
         templates / "b.txt"},
        {"import save, typed the name of a folder",
         {ScriptedNavigation::TypeName("Sub")},
         [](FSSpec* f) { return mySaveImportFile(f, CStr255_AC("x"), FOUR_CHAR_CODE("TEXT"), CStr255_AC("Export")); },
         userCanceledErr,
         {}},
    };
    // Needed by the last row: the typed name "Sub" has to meet a real folder to be refused.
    fs::create_directories(templates / "Sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Answer& a : c.answers)
            fScripted->push(a);
        // Made new for each row, because the call writes its answer into the same variable that
        // gave it the start folder.
        FSSpec file = folderRef(templates);
        const OSErr err = c.call(&file);
        EXPECT_EQ(err, c.result);
        if (err == noErr) {
            EXPECT_EQ(pathOf(file), c.file);
        }
        // All answers must be used up. For "a/b.txt" followed by "b.txt" this shows that the first
        // name was refused and the dialog asked on, instead of ending at the first answer.
        EXPECT_EQ(fScripted->answersLeft(), 0u);
        // Guards the call to back below, which is undefined on an empty list.
        ASSERT_FALSE(fScripted->shown().empty());
        EXPECT_EQ(fScripted->shown().back().location, templates);
        // Nothing was written or deleted by any dialog.
        EXPECT_FALSE(fs::exists(fRoot / "Order.txt"));
        EXPECT_FALSE(fs::exists(templates / "Order.txt"));
    }
}

// The first dialog filters by file type, the second takes any type. Only "Portrait" gets the type
// 'tmpl', so "Other" must vanish from the first list and return in the second.
TEST_F(FileDialogs, PromptsTypeListsAndPackages) {
    const fs::path folder = fRoot / "Templates";
    writeFile(folder / "Portrait", "layout");
    FInfo info{};
    FSSpec portrait = fileSpec(folder / "Portrait");
    info.fdType = FOUR_CHAR_CODE("tmpl");
    info.fdCreator = kStationCreator;
    // The file has to exist before its type can be set, so it is written first.
    ASSERT_EQ(FSpSetFInfo(&portrait, &info), noErr);
    writeFile(folder / "Other", "x");
    fs::create_directories(folder / "Editor.app/Contents");

    FSSpec file = folderRef(folder);
    // No answer is queued, so the dialog ends as cancelled; what it showed is still recorded and
    // is checked below. The number 5 selects the template prompt.
    EXPECT_EQ(MyChooseFile(&file, FOUR_CHAR_CODE("tmpl"), 5), userCanceledErr);
    const ScriptedNavigation::Shown& typed = fScripted->shown().back();
    EXPECT_EQ(typed.options.message, "Choose a Template:");
    EXPECT_EQ(typed.listing, (std::vector<std::string>{"Editor.app", "Portrait"})) << "folders stay to browse into";
    // With a type filter neither previews nor packages are switched on, so "Editor.app" is listed
    // only as a folder to open.
    EXPECT_EQ(typed.options.optionFlags & kNavAllowPreviews, 0u);
    EXPECT_EQ(typed.options.optionFlags & kNavSupportPackages, 0u);

    // 'all ': every file, and an application bundle can be chosen as a file.
    fScripted->push(ScriptedNavigation::Choose(folder / "Editor.app"));
    file = folderRef(folder);
    // The same bundle is now accepted as the chosen item itself, although on disk it is a folder.
    EXPECT_EQ(MyChooseFile(&file, kAnyFileType, 21), noErr);
    EXPECT_EQ(fScripted->shown().back().listing, (std::vector<std::string>{"Editor.app", "Other", "Portrait"}));
    EXPECT_EQ(pathOf(file), folder / "Editor.app");
}

// Either sign of a text file is enough: "list.TXT" has only the extension, in capitals, and
// "export" only the type 'TEXT'. "list.csv" has neither and stays hidden, even though the type
// passed to the chooser is the one set on that file.
TEST_F(FileDialogs, TheImportChooserShowsTextFilesAndFolders) {
    const fs::path folder = fRoot / "Defaults";
    writeFile(folder / "list.TXT", "a");
    writeFile(folder / "list.csv", "b");
    writeFile(folder / "export", "c");
    FSSpec typed = fileSpec(folder / "export");
    FInfo info{};
    info.fdType = FOUR_CHAR_CODE("TEXT");
    ASSERT_EQ(FSpSetFInfo(&typed, &info), noErr);
    fs::create_directories(folder / "Older");
    FSSpec unknown = fileSpec(folder / "list.csv");
    info.fdType = FOUR_CHAR_CODE("????");
    ASSERT_EQ(FSpSetFInfo(&unknown, &info), noErr);

    // The reference passed in names Templates, the default folder names Defaults. They differ on
    // purpose, so the location checked below shows which one wins.
    FSSpec defaults = folderRef(folder);
    setDefaultFolder(&defaults);
    // The first choice is the hidden file and is turned down, so the dialog goes on to the second
    // answer.
    fScripted->push(ScriptedNavigation::Choose(folder / "list.csv"));
    fScripted->push(ScriptedNavigation::Choose(folder / "list.TXT"));
    FSSpec file = folderRef(fRoot / "Templates");
    EXPECT_EQ(myChooseImportFile(&file, FOUR_CHAR_CODE("????"), CStr255_AC("Import")), noErr);
    const ScriptedNavigation::Shown& shown = fScripted->shown().back();
    EXPECT_EQ(shown.location, folder) << "moved to the default folder";
    EXPECT_EQ(shown.listing, (std::vector<std::string>{"Older", "export", "list.TXT"}));
    EXPECT_EQ(shown.refused, 1) << "the hidden file cannot be chosen";
    EXPECT_EQ(pathOf(file), folder / "list.TXT");
}

TEST_F(FileDialogs, TheSaveAsPopUpProposesNamesByType) {
    const fs::path folder = fRoot / "Defaults";
    FSSpec defaults = folderRef(folder);
    setDefaultFolder(&defaults);

    // Item 1 with no original extension: "Untitled", all of it selected.
    fScripted->push(ScriptedNavigation::Cancel());
    FSSpec file = defaults;
    // The caller passes "Portrait.TIF", yet the field starts with "Untitled": the proposal does
    // not come from this argument.
    EXPECT_EQ(MySaveFileAs(&file, CStr255_AC("Portrait.TIF"), FOUR_CHAR_CODE("TIFF")), userCanceledErr);
    const ScriptedNavigation::Shown& plain = fScripted->shown().back();
    EXPECT_EQ(plain.saveNameAtStart, "Untitled");
    EXPECT_EQ(plain.selectionAtStart.selStart, 0);
    // The length of "Untitled", so typing replaces the whole name.
    EXPECT_EQ(plain.selectionAtStart.selEnd, 8);
    EXPECT_EQ(plain.options.windowTitle, "Save As\xC9");
    // Checked before the item is read by index on the next lines.
    ASSERT_EQ(plain.customItems.size(), 1u);
    EXPECT_EQ(plain.customItems[0].kind, NavCustomItem::Kind::PopUp);
    EXPECT_EQ(plain.customItems[0].menuItems.size(), 10u);
    // Pop-up items count from 1, the vector from 0, so index 2 is item 3, the one clicked further
    // down.
    EXPECT_EQ(plain.customItems[0].menuItems[2], "JPEG");
    EXPECT_EQ(plain.customArea.right - plain.customArea.left, 100);
    EXPECT_EQ(plain.customArea.bottom - plain.customArea.top, 40);
    EXPECT_EQ(gDitlList, nullptr) << "released when the dialog closed";

    // The current save-as type 2 proposes its extension; choosing item 3 turns Portrait.TIF into Portrait.JPG with
    // the base selected, and the save makes type 3 current.
    setCurrentSaveAsType(2);
    // The first number is the custom item, the pop-up, and the second the menu entry picked in it.
    fScripted->push(ScriptedNavigation::ClickItem(1, 3));
    fScripted->push(ScriptedNavigation::TypeName("Portrait.JPG"));
    file = defaults;
    EXPECT_EQ(MySaveFileAs(&file, CStr255_AC("Portrait.TIF"), FOUR_CHAR_CODE("TIFF")), noErr);
    EXPECT_EQ(fScripted->shown().back().saveNameAtStart, "Untitled.TIF");
    EXPECT_EQ(pathOf(file), folder / "Portrait.JPG");
    // The choice outlives the dialog: the type picked in the pop-up is kept for the next save,
    // here changed from 2 to 3.
    EXPECT_EQ(getCurrentSaveAsType(), 3);
    EXPECT_EQ(gSelectedItem, 3);
}

// The pop-up cuts the name the operator left in the field to its base.
TEST_F(FileDialogs, ThePopUpKeepsTheTypedBaseName) {
    FSSpec defaults = folderRef(fRoot / "Defaults");
    setDefaultFolder(&defaults);
    // Item 1 stands for the original type, so it needs an extension to put back. Lower case is
    // used to tell it from the "TIF" that is typed.
    setDefaultExtension(CStr255_AC(".tif"));

    // Acts as the operator inside the open dialog and reads the name field between two clicks,
    // which a list of queued answers does not do. The results are kept in its own fields for the
    // test to compare afterwards.
    class TypesThenPicks final : public nav::NavigationPresenter {
    public:
        void run(nav::DialogSession& session) override {
            session.setSaveFileName("Portrait.TIF");
            // Entry 3 cuts "Portrait.TIF" to "Portrait" and adds ".JPG"; entry 1 then cuts that
            // name again and adds ".tif".
            session.clickCustomItem(1, 3);
            afterJPEG = session.saveFileName();
            // Read before the second click, so it belongs to the JPEG name.
            selection = session.saveFileNameSelection();
            session.clickCustomItem(1, 1);
            afterOriginal = session.saveFileName();
            // Ends the dialog without a file, which is why the call below answers userCanceledErr.
            session.cancel();
        }
        std::string afterJPEG, afterOriginal;
        ControlEditTextSelectionRec selection;
    };
    auto picks = std::make_shared<TypesThenPicks>();
    // The earlier presenter is handed back and kept, so that the fixture's scripted one can be
    // restored after this dialog.
    auto previous = nav::SetNavigationPresenter(picks);
    FSSpec file = defaults;
    EXPECT_EQ(MySaveFileAs(&file, CStr255_AC("x"), FOUR_CHAR_CODE("TIFF")), userCanceledErr);
    nav::SetNavigationPresenter(previous);
    EXPECT_EQ(picks->afterJPEG, "Portrait.JPG");
    EXPECT_EQ(picks->selection.selStart, 0);
    // Only the eight letters of "Portrait" are selected; the extension stays when the operator
    // types a new name.
    EXPECT_EQ(picks->selection.selEnd, 8);
    EXPECT_EQ(picks->afterOriginal, "Portrait.tif") << "item 1 takes the original extension";
}

TEST_F(FileDialogs, MySaveFileAsReportsErrors) {
    FSSpec defaults = folderRef(fRoot / "Defaults");
    setDefaultFolder(&defaults);
    ScopedScriptedAlerts alerts;
    // Makes 74 characters with the extension, more than the 63 that the name in an FSSpec can
    // hold, hence bdNamErr, which is -37.
    fScripted->push(ScriptedNavigation::TypeName(std::string(70, 'n') + ".JPG"));
    FSSpec file = defaults;
    EXPECT_EQ(MySaveFileAs(&file, CStr255_AC("x"), FOUR_CHAR_CODE("JPEG")), bdNamErr);
    // Stops if no alert came, since the next line reads the first one.
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_NE(alerts->requests().front().message.find("An Error occurred: -37"), std::string::npos)
        << alerts->requests().front().message;

    fScripted->push(ScriptedNavigation::Cancel());
    EXPECT_EQ(MySaveFileAs(&file, CStr255_AC("x"), FOUR_CHAR_CODE("JPEG")), userCanceledErr);
    EXPECT_EQ(alerts->count(), 1u) << "a cancel is not reported";
}

// A save over an existing file: the dialog says it replaces the file and deletes nothing; the caller's write goes
// to a temporary file that takes the old one's place only when complete, so a failed write keeps the old file.
TEST_F(FileDialogs, ASaveOverAnExistingFileKeepsItUntilTheNewOneIsWritten) {
    const fs::path folder = fRoot / "Defaults";
    const fs::path old = folder / "Mask.TIF";
    writeFile(old, "old picture");
    FSSpec defaults = folderRef(folder);
    setDefaultFolder(&defaults);
    // The failing pass comes first: it must leave the old content in place, and the second pass
    // depends on that. After the successful pass "old picture" is gone, so the order cannot be
    // turned round.
    for (bool failWrite : {true, false}) {
        SCOPED_TRACE(failWrite ? "the write fails" : "the write succeeds");
        fScripted->push(ScriptedNavigation::TypeName("Mask.TIF"));
        FSSpec file = defaults;
        ASSERT_EQ(MySaveFileAs(&file, CStr255_AC("Mask.TIF"), FOUR_CHAR_CODE("TIFF")), noErr);
        EXPECT_EQ(pathOf(file), old);
        EXPECT_EQ(readFile(old), "old picture") << "the dialog deleted nothing";

        // The replacement has a fixed order: begin names the file to write to, the caller writes
        // and closes it, and then either commit puts it in place of the old file or abandon drops
        // it.
        tSaveReplace save;
        ASSERT_EQ(myBeginSaveReplace(file, kStationCreator, FOUR_CHAR_CODE("TIFF"), &save), noErr);
        EXPECT_TRUE(save.replacing);
        const fs::path temporary = pathOf(save.writeTo);
        EXPECT_NE(temporary, old);
        // In the same folder, so the new file is already on the volume where it has to end up.
        EXPECT_EQ(temporary.parent_path(), folder);
        if (failWrite) {
            // Fails only writes to the temporary file; other operations and other files go
            // through. The lambda holds references to locals of this pass, so it must be removed
            // before the pass ends.
            files::SetFaultHook([&](files::Operation op, const fs::path& path) -> OSErr {
                return op == files::Operation::Write && path == temporary ? OSErr(dskFulErr) : OSErr(noErr);
            });
        }
        SInt16 ref = 0;
        ASSERT_EQ(FSpOpenDF(&save.writeTo, fsWrPerm, &ref), noErr);
        const std::string picture = "new picture";
        // FSWrite takes the number of bytes through a pointer and writes back how many were done,
        // so it needs a variable.
        long count = long(picture.size());
        const OSErr written = FSWrite(ref, &count, picture.data());
        // Closed in both cases before the file is committed or abandoned.
        FSClose(ref);
        // Taken out right after the write, so the clean-up below runs without the fault.
        files::SetFaultHook(nullptr);
        if (failWrite) {
            EXPECT_EQ(written, dskFulErr);
            // A failed write must end here and not in a commit, which would put the incomplete
            // file in place of the good one.
            myAbandonSaveReplace(save);
            EXPECT_EQ(readFile(old), "old picture");
        } else {
            ASSERT_EQ(written, noErr);
            ASSERT_EQ(myCommitSaveReplace(save), noErr);
            EXPECT_EQ(readFile(old), "new picture");
        }
        EXPECT_FALSE(fs::exists(temporary));
        // Companion files whose names begin with "._" are left out of the count, because they hold
        // file attributes such as the type and not a picture.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("._", 0) != 0)
                names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"Mask.TIF"}) << "no temporary file is left";
    }
}

// The button ends the dialog with an error code of its own, so the caller can tell it from a
// cancel. The second half shows that the same function still answers a normal choice.
TEST_F(FileDialogs, TheNodeChoosersButtonClosesWithoutAFile) {
    const fs::path folder = fRoot / "Templates";
    writeFile(folder / "Node 1", "n");
    // A click without a menu entry, because the item is a plain button.
    fScripted->push(ScriptedNavigation::ClickItem(1));
    FSSpec file = folderRef(folder);
    // A copy of the whole reference; the byte comparison below shows that no field was touched.
    const FSSpec before = file;
    EXPECT_EQ(MyChooseNodeFile(&file, kAnyFileType, 3), kNavWrongDialogStateErr);
    EXPECT_EQ(std::memcmp(&file, &before, sizeof(FSSpec)), 0) << "no file";
    const ScriptedNavigation::Shown& shown = fScripted->shown().back();
    ASSERT_EQ(shown.customItems.size(), 1u);
    EXPECT_EQ(shown.customItems[0].kind, NavCustomItem::Kind::Button);
    EXPECT_TRUE(shown.terminated);
    // The item list is released on this way out too, not only after a normal choice or a cancel.
    EXPECT_EQ(gDitlList, nullptr);

    fScripted->push(ScriptedNavigation::Choose(folder / "Node 1"));
    EXPECT_EQ(MyChooseNodeFile(&file, kAnyFileType, 3), noErr);
    EXPECT_EQ(pathOf(file), folder / "Node 1");
}

// Each chooser takes the start folder in vRefNum and dirID and writes the chosen folder back into
// the same two. The answer is the ID of the folder itself, not of the folder that holds it. The
// variables are carried from one call to the next, so the order of the calls matters.
TEST_F(FileDialogs, ChosenFoldersAreTheirOwnDirectoryIDs) {
    const fs::path chosen = fRoot / "Defaults/Main Images";
    fs::create_directories(chosen);
    const FSSpec own = folderRef(chosen);
    const FSSpec parent = folderRef(chosen.parent_path());
    // If the two IDs were equal, the checks below could not tell the right answer from the wrong
    // one. The unary plus passes the value to the macro instead of a reference to the struct's
    // field.
    ASSERT_NE(+own.parID, +parent.parID);

    fScripted->push(ScriptedNavigation::Choose(chosen));
    SInt16 vRefNum = parent.vRefNum;
    SInt32 dirID = parent.parID;
    EXPECT_TRUE(myNewChooseFolder(vRefNum, dirID, false, 11));
    EXPECT_EQ(vRefNum, +own.vRefNum);
    EXPECT_EQ(dirID, +own.parID);
    EXPECT_EQ(fScripted->shown().back().options.message, "Choose the Main Images Folder:");
    EXPECT_EQ(fScripted->shown().back().location, chosen.parent_path());

    // The other choosers the same way; with `select` the start folder is shown selected in its parent.
    fScripted->push(ScriptedNavigation::Choose(chosen));
    FSSpec spec{};
    // Starts from the chosen folder itself this time; with the fourth argument true the dialog
    // opens one level up, in its parent.
    vRefNum = own.vRefNum;
    dirID = own.parID;
    EXPECT_TRUE(myChooseFolder(spec, vRefNum, dirID, true, 9));
    EXPECT_EQ(dirID, +own.parID);
    // This form also fills a file reference, which carries the folder's name.
    EXPECT_EQ(nameOf(spec), "Main Images");
    EXPECT_EQ(fScripted->shown().back().location, chosen.parent_path());

    // The parent is chosen now, so dirID must change; a function that left it alone would fail
    // here.
    fScripted->push(ScriptedNavigation::Choose(chosen.parent_path()));
    EXPECT_TRUE(myChooseFFFolder(vRefNum, dirID, false, CStr255_AC("Flash")));
    EXPECT_EQ(dirID, +parent.parID);

    // A folder that does not exist is not accepted, so the cancel behind it is needed to end the
    // dialog.
    fScripted->push(ScriptedNavigation::Choose(fRoot / "Templates/none"));
    fScripted->push(ScriptedNavigation::Cancel());
    EXPECT_FALSE(myChooseFolder(vRefNum, dirID, false, 9));
    EXPECT_EQ(dirID, +parent.parID) << "unchanged when cancelled";
}

TEST_F(FileDialogs, AskSaveChangesAnswers) {
    // Pairs each button with the number callers test for: 1 save, 2 cancel, 3 don't save.
    const std::vector<std::pair<NavAskSaveChangesResult, SInt16>> table = {
        {kNavAskSaveChangesSave, 1}, {kNavAskSaveChangesCancel, 2}, {kNavAskSaveChangesDontSave, 3}};
    for (const auto& [answer, result] : table) {
        fScripted->push(ScriptedNavigation::SaveChanges(answer));
        EXPECT_EQ(myAskSaveChanges(CStr255_AC("Wedding")), result);
        EXPECT_EQ(fScripted->shown().back().options.clientName, "NELV-2000");
        EXPECT_EQ(fScripted->shown().back().options.saveFileName, "Wedding");
    }
    // With no presenter there is nobody to ask, and the answer is 2, cancel: the caller neither
    // saves nor throws the changes away.
    nav::SetNavigationPresenter(nullptr); // headless
    EXPECT_EQ(myAskSaveChanges(CStr255_AC("Wedding")), 2);
}

TEST_F(FileDialogs, TheImageChooserGivesItsReply) {
    writeFile(fRoot / "Defaults/a.jpg", "j");
    writeFile(fRoot / "Defaults/.hidden", "h");
    // The platform's default location is the home folder: go there first.
    class Browses final : public nav::NavigationPresenter {
    public:
        explicit Browses(fs::path f) : folder(std::move(f)) {}
        // The folder is listed before the choice is made, since choosing ends the dialog. Options
        // and listing are copied out because the session belongs to the running dialog.
        void run(nav::DialogSession& session) override {
            options = session.options();
            listing = session.listing(folder);
            session.choose({folder / "a.jpg"});
        }
        fs::path folder;
        NavDialogCreationOptions options;
        std::vector<std::string> listing;
    };
    auto browses = std::make_shared<Browses>(fRoot / "Defaults");
    auto previous = nav::SetNavigationPresenter(browses);
    NavReplyRecord reply;
    EXPECT_EQ(MyChooseImageFileWithReply(nullptr, &reply), noErr);
    // Restored before the checks, so a failing one does not leave the local presenter in use.
    nav::SetNavigationPresenter(previous);
    EXPECT_EQ(browses->options.windowTitle, "Navigation Window Title");
    EXPECT_EQ(browses->options.actionButtonLabel, "Action");
    EXPECT_EQ(browses->options.cancelButtonLabel, "Nav Cancel");
    EXPECT_EQ(browses->options.message, "Choose a Picture:");
    EXPECT_EQ(browses->listing, (std::vector<std::string>{".hidden", "a.jpg"})) << "invisible files allowed";
    SInt32 count = 0;
    AECountItems(&reply.selection, &count);
    // The reply is a list even for one file. Its length is asserted first, because the next call
    // asks for an entry that must exist.
    ASSERT_EQ(count, 1);
    FSSpec chosen{};
    // Entries count from 1. The type typeFSS asks for the entry as an FSSpec, and the size passed
    // is that of the variable receiving it.
    ASSERT_EQ(AEGetNthPtr(&reply.selection, 1, typeFSS, nullptr, nullptr, &chosen, sizeof chosen, nullptr), noErr);
    EXPECT_EQ(pathOf(chosen), fRoot / "Defaults/a.jpg");
    // The reply owns its list, so the caller releases it after the last read.
    NavDisposeReply(&reply);
}

// One object is used for four dialogs in turn and keeps its start folder between them. Its
// settings are given by separate calls before each dialog, not as arguments.
TEST_F(FileDialogs, TheDialogObject) {
    const fs::path folder = fRoot / "Templates";
    fs::create_directories(folder / "Helper.app");
    writeFile(folder / "Template 1", "t");
    FSSpec start = folderRef(folder);

    CNelvNavClass navigation;
    navigation.SetDefaultFolder(&start);
    // The folder goes into the global and not only into the object, so setting it here also
    // affects the other dialog functions.
    EXPECT_EQ(std::memcmp(&gDefaultFolderFSSpec, &start, sizeof(FSSpec)), 0);
    navigation.SetPrompt(20);
    fScripted->push(ScriptedNavigation::Choose(folder / "Helper.app"));
    EXPECT_TRUE(navigation.ChooseApplication());
    EXPECT_EQ(fScripted->shown().back().location, folder);
    // Only the application bundle is listed; the plain file "Template 1" is left out.
    EXPECT_EQ(fScripted->shown().back().listing, std::vector<std::string>{"Helper.app"});
    FSSpec chosen{};
    ASSERT_EQ(navigation.GetSelectedFolderFSSpec(&chosen), noErr);
    EXPECT_EQ(pathOf(chosen), folder / "Helper.app");

    // Two answers in one choice, a file and a bundle, to show that the list holds both.
    fScripted->push(ScriptedNavigation::Choose(std::vector<fs::path>{folder / "Template 1", folder / "Helper.app"}));
    AEDesc list;
    EXPECT_TRUE(navigation.ChooseObjectReturnList(&list));
    SInt32 count = 0;
    AECountItems(&list, &count);
    EXPECT_EQ(count, 2);
    // The list belongs to the caller once the dialog has filled it.
    AEDisposeDesc(&list);

    fScripted->push(ScriptedNavigation::Cancel());
    EXPECT_FALSE(navigation.ChooseFolder());

    // A template save: no pop-up; the file is in the folder chosen under the name typed.
    navigation.SetSaveFileType(FOUR_CHAR_CODE("tmpl"));
    // Must be set before the save dialog, which shows it as the proposed name.
    navigation.SetDefaultName(CStr255_AC("Template 2"));
    fScripted->push(ScriptedNavigation::TypeName("Template 2"));
    FSSpec saved{};
    EXPECT_TRUE(navigation.SaveTemplateFile(&saved));
    EXPECT_EQ(fScripted->shown().back().saveNameAtStart, "Template 2");
    EXPECT_TRUE(fScripted->shown().back().customItems.empty());
    EXPECT_EQ(pathOf(saved), folder / "Template 2");
    EXPECT_FALSE(fs::exists(folder / "Template 2")) << "the dialog makes no file";
}

// Goes through the Shell functions, which lower layers call without knowing the dialogs. They
// reach them only after InstallShellFileDialogs; the fixture's destructor undoes the installation.
TEST_F(FileDialogs, TheShellHookReachesTheDialogs) {
    const fs::path folder = fRoot / "Templates";
    writeFile(folder / "labels.txt", "l");
    writeFile(folder / "face.jpg", "j");
    InstallShellFileDialogs();

    fScripted->push(ScriptedNavigation::Choose(folder / "labels.txt"));
    FSSpec file = folderRef(folder);
    EXPECT_EQ(ShellChooseFile(&file, FOUR_CHAR_CODE("TEXT"), 4), noErr);
    EXPECT_EQ(pathOf(file), folder / "labels.txt");
    EXPECT_EQ(fScripted->shown().back().options.message, "Choose a Strings or Labels File:");

    fScripted->push(ScriptedNavigation::TypeName("labels 2.txt"));
    // The variable still names "labels.txt" from the call before, and the typed name replaces it
    // within the same folder.
    EXPECT_EQ(ShellSaveFile(&file, CStr255_AC("labels 2.txt"), FOUR_CHAR_CODE("TEXT"), CStr255_AC("Save Labels")),
              noErr);
    EXPECT_EQ(pathOf(file), folder / "labels 2.txt");
    EXPECT_EQ(fScripted->shown().back().options.windowTitle, "Save Labels");
    EXPECT_EQ(fScripted->shown().back().options.message, "Save the File As:");

    fScripted->push(ScriptedNavigation::Choose(folder / "face.jpg"));
    EXPECT_EQ(ShellChooseImageFile(&file), noErr);
    EXPECT_EQ(pathOf(file), folder / "face.jpg");

    fScripted->push(ScriptedNavigation::Cancel());
    EXPECT_EQ(ShellChooseFile(&file, kAnyFileType, 1), userCanceledErr);
}

TEST_F(FileDialogs, IsFileAndAvailability) {
    writeFile(fRoot / "Templates/a", "a");
    EXPECT_TRUE(IsFile(fileSpec(fRoot / "Templates/a")));
    // Names the folder the way a file is named, by parent and name, so IsFile has to look at what
    // is really on disk.
    FSSpec folder = fileSpec(fRoot / "Templates");
    EXPECT_FALSE(IsFile(folder));
    // Keeps the parent but cuts the name to the one letter "z", which does not exist there. Bytes
    // behind the length are left over from "Templates" and do not count.
    FSSpec missing = fileSpec(fRoot / "Templates");
    missing.name[0] = 1;
    missing.name[1] = 'z';
    EXPECT_FALSE(IsFile(missing));
    EXPECT_TRUE(NavigationServicesAvailable());
}

// The function is called directly with a record, without a dialog. It works on the offered
// rectangle and on two globals that remember the last try, so both are cleared first.
TEST_F(FileDialogs, TheCustomAreaNegotiation) {
    gLastTryWidth = gLastTryHeight = 0;
    NavCBRec record;
    // The order is top, left, bottom, right. From left 20 and top 10, the wanted area of 100 by 40
    // gives right 120 and bottom 50.
    record.customRect = Rect{10, 20, 0, 0};
    myNegotiateCustomArea(&record);
    EXPECT_EQ(record.customRect.right, 120);
    EXPECT_EQ(record.customRect.bottom, 50);
    // A smaller offer than wanted is widened once; offered again the same, it is kept.
    record.customRect = Rect{10, 20, 50, 90};
    // The offer is 70 wide, from 20 to 90, so the right edge moves to 120; its height of 40 is
    // already enough.
    myNegotiateCustomArea(&record);
    EXPECT_EQ(record.customRect.right, 120);
    EXPECT_EQ(record.customRect.bottom, 50) << "large enough already";
    // Set to the offered right edge, 90, and not to the width of 70: the offer then counts as the
    // one already tried and is left as it is.
    gLastTryWidth = 90;
    record.customRect = Rect{10, 20, 50, 90};
    myNegotiateCustomArea(&record);
    EXPECT_EQ(record.customRect.right, 90) << "the value last agreed is kept";
}

TEST(SortedByNameFileList, KeepsNamesInOrderIgnoringCase) {
    // Owns the files, while the list holds only their addresses. Declared first, it outlives the
    // list, and the pointers keep each object in place while the vector grows.
    std::vector<std::unique_ptr<TFile>> files;
    TSortedByNameFileList list;
    for (const char* name : {"delta", "Alpha", "charlie", "BRAVO"}) {
        FSSpec spec{};
        // Builds a Pascal string by hand: the length goes into byte 0 and the characters follow
        // without a terminator.
        spec.name[0] = UInt8(std::strlen(name));
        std::memcpy(spec.name + 1, name, spec.name[0]);
        files.push_back(std::make_unique<TFile>());
        files.back()->Specify(spec);
        // The order comes from inserting; there is no separate sorting step.
        list.Insert(files.back().get());
    }
    std::vector<std::string> order;
    // The list hands out untyped pointers, so each is cast back to the type that was inserted.
    for (void* item : list)
        order.push_back(static_cast<TFile*>(item)->GetName().ToString());
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "BRAVO", "charlie", "delta"}));
    // A name that begins another compares equal.
    TFile prefix;
    FSSpec spec{};
    spec.name[0] = 2;
    spec.name[1] = 'c';
    spec.name[2] = 'H';
    prefix.Specify(spec);
    // Index 2 is "charlie", since the vector keeps the order of creation. "cH" matches its first
    // two letters without regard to case, and the comparison ends with the shorter name, so the
    // result is equal.
    EXPECT_EQ(list.Compare(&prefix, files[2].get()), kEqual_AC);
}

} // namespace
