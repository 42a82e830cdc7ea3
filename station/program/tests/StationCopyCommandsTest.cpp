// The input list's saving commands as the started station carries them out: when the menu enables each, and where
// each writes its copies (the sitting folder, the main images folder, a chosen folder, "Cropped Files"); and the
// input handler's copy calls answered by the station's own save dialog and the preview window's chroma-key page.
#include "foundation/OffscreenImages.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/ScriptedNavigation.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/OutputPrefs.h"
#include "station/app/SittingFolder.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/input/ImageCopyCalls.h"
#include "station/input/InputHandlerReaders.h"
#include "station/layout/TImageObject.h"
#include "station/palettes/TNewAllToolsWindow.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "station/program/tests/StationTestFixture.h"

#include <algorithm>
#include <memory>

namespace {

// Drives the station's saving, printing and chroma-key calls against temporary folders, then
// checks command states, file names, bytes, dialogs and pixels. Tests usually start with Fill,
// which rebuilds the current input list, and then act through DoMenuCommand or through the call
// tables that start-up installed. Dialogs are answered from a queue, so an answer has to be pushed
// before the call that opens its dialog. The sitting folder, the directory preferences and the
// output preferences are process-wide state: the constructor saves and redirects them, and the
// destructor puts them back, also when a failed ASSERT ends a test early.
class StationCopyCommands : public StationStartUp {
protected:
    // StartUp runs before anything is saved, so the destructor restores the state that start-up
    // left, not the one before it.
    StationCopyCommands() {
        StartUp();
        fPictures = folder("pictures");
        fSitting = folder("sitting");
        fImages = folder("images");
        fChosen = folder("chosen");
        fSavedSitting = gSittingFSSpec;
        gSittingFSSpec = folderRef(fSitting);
        // The whole record is copied although only the volume and directory ID change below, so
        // one assignment restores it.
        fSavedFolders = *getMySittingDirectoryPrefs();
        const FSSpec images = folderRef(fImages);
        getMySittingDirectoryPrefs()->mainVRefNum = images.vRefNum;
        getMySittingDirectoryPrefs()->mainDirID = images.parID;
        fSavedOutput = *getMyOutputPrefs();
        // Plain copies, without the question of type and crop.
        getMyOutputPrefs()->askBeforeSaving = 0;
        // With these settings the copies keep the source's name and bytes, which the tests below
        // compare directly.
        getMyOutputPrefs()->saveAllFileType = 1;
        getMyOutputPrefs()->saveAsFileType = 1;
        fAlerts->clear();
    }
    ~StationCopyCommands() override {
        gSittingFSSpec = fSavedSitting;
        *getMySittingDirectoryPrefs() = fSavedFolders;
        *getMyOutputPrefs() = fSavedOutput;
    }

    // Calling it again with the same name is harmless: create_directories accepts an existing
    // folder, and the same path comes back.
    fs::path folder(const std::string& name) {
        const fs::path made = fTemp.path() / name;
        fs::create_directories(made);
        return made;
    }
    // A folder as the station's folder globals hold it: its volume and its own directory ID.
    static FSSpec folderRef(const fs::path& folder) {
        FSSpec spec{};
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        // An ASSERT cannot be used in a function that returns a value, so a folder that isn't
        // found is recorded as a failure and a spec is still returned.
        EXPECT_TRUE(files::FolderID(folder, &vRefNum, &dirID)) << folder;
        spec.vRefNum = vRefNum;
        spec.parID = dirID;
        return spec;
    }
    // The parent folder must exist, but the file need not: FSMakeFSSpec fills in the spec for a
    // missing file too, and its result is ignored here. Tests rely on that for names they never
    // write, such as "not in the list.jpg".
    static FSSpec fileSpec(const fs::path& file) {
        const FSSpec folder = folderRef(file.parent_path());
        FSSpec spec{};
        FSMakeFSSpec(folder.vRefNum, folder.parID, CStr255_AC(file.filename().string()), &spec);
        return spec;
    }
    // A file that can't be opened reads as an empty string, so tests check the names with namesIn
    // before they compare contents.
    static std::string readFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The files of the folder without the sidecars of resource forks and Finder information.
    static std::vector<std::string> namesIn(const fs::path& folder) {
        // A folder that doesn't exist gives an empty list instead of an exception, which matters
        // for "Cropped Files" before anything has been saved there.
        std::vector<std::string> names;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file() && entry.path().filename().string().rfind("._", 0) != 0)
                    names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting lets the result be compared with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A list of `files` small JPEGs p1.jpg, p2.jpg …, the first `marked` marked, in a sitting or not.
    TNELVFileHandler* Fill(SInt16 files, SInt16 marked, bool sitting) {
        TNELVFileHandler* handler = getCurrentInputHandler();
        // Emptying the list first lets one test call Fill for case after case, with the numbering
        // starting at 1 again.
        handler->RemoveMarkedImages(kRemoveAllCommand);
        for (SInt16 i = 1; i <= files; ++i) {
            const fs::path file = fPictures / ("p" + std::to_string(i) + ".jpg");
            // The pictures are written anew under the same names on each call, so a later Fill
            // overwrites those of an earlier one.
            testing_support::WriteBytes(file, testing_support::EncodeGrayJPEG(8, 6));
            EXPECT_TRUE(handler->AddFileToList(fileSpec(file)));
        }
        // Pictures are numbered from 1. Fill(3, 2, true) marks 1 to 2, leaving p3.jpg unmarked;
        // with `marked` 0 the range 1 to 0 is empty and nothing is marked.
        handler->MarkRange(true, 1, marked, false);
        handler->SetStartSitting(sitting);
        // Both counts are checked here, so a list that was set up wrongly shows up as such and not
        // only as a puzzling failure later in the test.
        EXPECT_EQ(handler->GetNumberOfFiles(), files);
        EXPECT_EQ(handler->GetNumberOfMarkedImages(), marked);
        return handler;
    }

    fs::path fPictures, fSitting, fImages, fChosen;
    // These three hold what the constructor found after start-up, until the destructor puts it
    // back.
    FSSpec fSavedSitting{};
    tSittingDirectoryStruct fSavedFolders{};
    tOutputPrefStruct fSavedOutput{};
};

// The position of a command here is the index of its flag in each case's `enabled`. A command
// added here needs a flag at the same place in every row, or the loop reads past the end of the
// vector.
const CommandNumber kSavingCommands[] = {cSaveAllToSittingFolder,
                                         cSaveAllToImagesFolder,
                                         cSaveMarkedToSittingFolder,
                                         cSaveMarkedToImagesFolder,
                                         kSaveAllAsCommand,
                                         kSaveMarkedAsCommand,
                                         cSaveCropped};

// Saving all needs a picture in the list, saving marked needs a marked one, and the two sitting
// folder commands need a sitting as well. With 2 files, 1 marked and no sitting, only entries 0
// and 2, the sitting folder commands, are off.
TEST_F(StationCopyCommands, AreEnabledByTheListsCountsAndTheSitting) {
    struct Case {
        const char* what;
        SInt16 files;
        SInt16 marked;
        bool sitting;
        std::vector<bool> enabled; // in the order of kSavingCommands
    } cases[] = {{"empty list, in a sitting", 0, 0, true, {false, false, false, false, false, false, false}},
                 {"none marked, no sitting", 2, 0, false, {false, true, false, false, true, false, true}},
                 {"none marked, in a sitting", 2, 0, true, {true, true, false, false, true, false, true}},
                 {"some marked, no sitting", 2, 1, false, {false, true, false, true, true, true, true}},
                 {"some marked, in a sitting", 2, 1, true, {true, true, true, true, true, true, true}}};
    // The working windows' file menu holds them.
    InstallNewFileMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.files, c.marked, c.sitting);
        // Command states are worked out when the menus are set up, so this has to follow Fill and
        // come before the checks.
        fStation->SetupTheMenus();
        for (size_t i = 0; i < std::size(kSavingCommands); ++i)
            EXPECT_EQ(IsCommandEnabled(kSavingCommands[i]), c.enabled[i]) << kSavingCommands[i];
    }
    // The last case left all seven commands enabled, so finding them disabled after the next
    // set-up shows that the lost handler turned them off.
    fStation->destroyFileHandler(getMyInputPrefs()->inputType);
    fStation->SetupTheMenus();
    for (CommandNumber command : kSavingCommands) {
        EXPECT_FALSE(IsCommandEnabled(command)) << command;
        fStation->DoMenuCommand(command); // chosen anyway without a handler, they do nothing
    }
    UnInstallNewFileMenu();
}

// The input handler's and the preview window's print commands are enabled by the menu set-up as the input list and
// the preview window say; the database sort by the database settings' switch.
TEST_F(StationCopyCommands, TheHandlersMenuCommandsAreEnabledByTheListThePreviewAndTheDatabase) {
    // The first nine are expected on in every case, even with an empty list. 1162 and 1192 need
    // pictures, 1178 and 1174 a preview in single mode, and the sort the database switch.
    const CommandNumber commands[] = {1180, 1181, 1189, 1170, 1171, 1172, 1175,
                                      1176, 1177, 1162, 1192, 1178, 1174, cSortByDatabaseField};
    // A menu of its own holds them, as the preview window's menus do.
    constexpr SInt16 kTestMenu = 30999;
    // A Pascal string: the first byte, 4, is the length of "Test".
    MenuHandle menu = NewMenu(kTestMenu, reinterpret_cast<ConstStr255Param>("\x04Test"));
    for (CommandNumber command : commands) {
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x01x"));
        // AppendMenu puts the new item last, so the item count is its index and the command ID
        // lands on the item just added.
        SetMenuItemCommandID(menu, MenuItemIndex(CountMenuItems(menu)), MenuCommand(command));
    }
    // The menu goes into the menu bar with its command IDs already set, before the first
    // SetupTheMenus call; 0 places it after the menus already there.
    InsertMenu(menu, 0);
    struct Case {
        const char* what;
        SInt16 files;
        SInt16 useDatabase;
        SInt16 previewMode; // 0: no preview window
        bool packageMode;
        // Commands left out of this list are expected to be disabled, so each case checks both
        // directions.
        std::vector<CommandNumber> enabled;
    } cases[] = {
        {"empty list", 0, 0, 0, false, {1180, 1181, 1189, 1170, 1171, 1172, 1175, 1176, 1177}},
        {"pictures, the database on",
         2,
         1,
         0,
         false,
         {1180, 1181, 1189, 1170, 1171, 1172, 1175, 1176, 1177, 1162, 1192, cSortByDatabaseField}},
        {"a preview in single mode",
         2,
         0,
         kPreviewModeSingleImage,
         false,
         {1180, 1181, 1189, 1170, 1171, 1172, 1175, 1176, 1177, 1162, 1192, 1178, 1174}},
        {"a preview in drag and drop, printing packages",
         2,
         0,
         kPreviewModeDragAndDrop,
         true,
         {1180, 1181, 1189, 1170, 1171, 1172, 1175, 1176, 1177, 1162, 1192}},
    };
    const SInt16 savedDatabase = getMyDatabasePrefs()->useDatabase;
    SetupGlobal4WindowSizes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.files, 0, false);
        getMyDatabasePrefs()->useDatabase = c.useDatabase;
        TPreviewImageWindow* window = nullptr;
        if (c.previewMode != 0) {
            window = OpenPreviewWindowIn(c.previewMode);
            ASSERT_NE(window, nullptr);
            window->SetPrintPackageMode(c.packageMode);
        }
        fStation->SetupTheMenus();
        for (CommandNumber command : commands) {
            // Looked up by value, so the order within `enabled` doesn't matter, unlike the flags
            // of the test above.
            const bool expected = std::find(c.enabled.begin(), c.enabled.end(), command) != c.enabled.end();
            EXPECT_EQ(IsCommandEnabled(command), expected) << command;
        }
        // Closed at the end of its case, so that the next one doesn't find a preview window it
        // didn't ask for.
        if (window != nullptr)
            window->Close();
    }
    getMyDatabasePrefs()->useDatabase = savedDatabase;
    // DeleteMenu only takes the menu out of the menu bar; DisposeMenu then frees it, so the order
    // must stay.
    DeleteMenu(kTestMenu);
    DisposeMenu(menu);
}

// Command 1182 puts the floating windows back, the all-tools palette, and the preview window too unless it is in
// the chroma-key template mode.
TEST_F(StationCopyCommands, ResettingTheFloatingWindowsPutsThePreviewWindowBack) {
    SetupGlobal4WindowSizes();
    for (SInt16 mode : {kPreviewModeSingleImage, kPreviewModeChromaKeyTemplate}) {
        SCOPED_TRACE(mode);
        TPreviewImageWindow* window = OpenPreviewWindowIn(mode);
        ASSERT_NE(window, nullptr);
        // The place where the window opened is the one the reset is expected to return it to.
        const CLongPoint_AC home = window->GetLocation();
        // The two offsets differ, so a mix-up of horizontal and vertical would show.
        window->Locate(CLongPoint_AC(home.h + 37, home.v + 23), false);
        fStation->DoMenuCommand(1182);
        const CLongPoint_AC now = window->GetLocation();
        // In the template mode the window must stay where it was moved, 37 and 23 away from home.
        if (mode == kPreviewModeChromaKeyTemplate) {
            EXPECT_EQ(now.h, home.h + 37);
            EXPECT_EQ(now.v, home.v + 23);
        } else {
            EXPECT_EQ(now.h, home.h);
            EXPECT_EQ(now.v, home.v);
        }
        window->Close();
    }
    // The all-tools palette goes back to its default place too.
    TWindow* tools = gViewServer->NewTemplateWindow(2139, nullptr);
    ASSERT_NE(dynamic_cast<TNewAllToolsWindow*>(tools), nullptr);
    tools->Open();
    // The palette may open somewhere else, so it is first put at its default place; `home` is then
    // the position the command has to restore.
    dynamic_cast<TNewAllToolsWindow*>(tools)->SetDefaultLocation();
    const CLongPoint_AC home = tools->GetLocation();
    tools->Locate(CLongPoint_AC(home.h - 41, home.v - 19), false);
    fStation->DoMenuCommand(1182);
    EXPECT_EQ(tools->GetLocation().h, home.h);
    EXPECT_EQ(tools->GetLocation().v, home.v);
    // Set before Close, since it decides what closing does with the window; `tools` isn't used
    // afterwards.
    tools->SetFreeOnClosing(true);
    tools->Close();
}

// All cases share a list of three pictures with the first two marked, so the "all" commands write
// three names and the "marked" ones two.
TEST_F(StationCopyCommands, EachWritesItsCopiesWhereItSays) {
    enum class Where { sitting, images, chosen, cropped };
    struct Case {
        const char* what;
        CommandNumber command;
        Where where;
        std::vector<std::string> written;
    } cases[] = {
        {"all into the sitting folder", cSaveAllToSittingFolder, Where::sitting, {"p1.jpg", "p2.jpg", "p3.jpg"}},
        {"all into the images folder", cSaveAllToImagesFolder, Where::images, {"p1.jpg", "p2.jpg", "p3.jpg"}},
        {"marked into the sitting folder", cSaveMarkedToSittingFolder, Where::sitting, {"p1.jpg", "p2.jpg"}},
        {"marked into the images folder", cSaveMarkedToImagesFolder, Where::images, {"p1.jpg", "p2.jpg"}},
        {"all into a chosen folder", kSaveAllAsCommand, Where::chosen, {"p1.jpg", "p2.jpg", "p3.jpg"}},
        {"marked into a chosen folder", kSaveMarkedAsCommand, Where::chosen, {"p1.jpg", "p2.jpg"}},
        {"cropped beside the pictures", cSaveCropped, Where::cropped, {"p1.jpg", "p2.jpg", "p3.jpg"}}};
    ScopedScriptedNavigation navigation;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases write the same names, so leftovers of an earlier case would hide a copy that
        // was not made.
        for (const fs::path& folder : {fSitting, fImages, fChosen, fPictures / "Cropped Files"})
            for (const std::string& name : namesIn(folder))
                fs::remove(folder / name);
        Fill(3, 2, true);
        // Only the two commands that ask for a folder get an answer; the others must save without
        // opening a dialog.
        if (c.where == Where::chosen)
            navigation->push(ScriptedNavigation::Choose(fChosen));
        fStation->DoMenuCommand(c.command);
        const fs::path destination = c.where == Where::sitting  ? fSitting
                                     : c.where == Where::images ? fImages
                                     : c.where == Where::chosen ? fChosen
                                                                : fPictures / "Cropped Files";
        EXPECT_EQ(namesIn(destination), c.written);
        // A copy must not turn up in a second folder as well. For the cropped case none of these
        // three is the destination, so all of them must be empty.
        for (const fs::path& other : {fSitting, fImages, fChosen}) {
            if (other != destination) {
                EXPECT_EQ(namesIn(other), std::vector<std::string>{}) << other;
            }
        }
        // Plain copies must match their source byte for byte; for the cropped files only the names
        // are checked.
        if (c.where != Where::cropped) {
            for (const std::string& name : c.written) {
                EXPECT_EQ(readFile(destination / name), readFile(fPictures / name)) << name;
            }
        }
    }
    // Two answers were pushed, one for each chosen folder case, and both must have been used.
    EXPECT_EQ(navigation->answersLeft(), 0u);
}

TEST_F(StationCopyCommands, ASittingCommandWithoutASittingFolderWritesNothing) {
    gSittingFSSpec = FSSpec{};
    // In a sitting with both pictures marked, the missing folder is the only thing that keeps the
    // two commands from writing.
    Fill(2, 2, true);
    fStation->DoMenuCommand(cSaveAllToSittingFolder);
    fStation->DoMenuCommand(cSaveMarkedToSittingFolder);
    for (const fs::path& folder : {fSitting, fImages, fChosen})
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{}) << folder;
    // To the File Manager, volume 0 and directory 0 mean the default folder, so a zeroed spec used
    // unchecked could write there.
    EXPECT_FALSE(fs::exists(fs::current_path() / "p1.jpg")) << "nor in the working folder";
}

// Save As: the station's save dialog opens in the main images folder proposing the picture's extension; the name
// typed there is the copy's, and a cancel writes nothing.
TEST_F(StationCopyCommands, SaveAsAsksThroughTheStationsSaveDialog) {
    // Nothing is marked: SaveAs takes the picture by its number, not from the marks.
    TNELVFileHandler* handler = Fill(2, 0, false);
    ScopedScriptedNavigation navigation;
    struct Case {
        const char* what;
        std::vector<ScriptedNavigation::Answer> answers;
        std::vector<std::string> written;
    } cases[] = {{"cancelled", {ScriptedNavigation::Cancel()}, {}},
                 {"named", {ScriptedNavigation::TypeName("copy of p2.jpg")}, {"copy of p2.jpg"}}};
    // The cancelled case has to come first, as it expects the images folder to be empty and the
    // named case leaves a file there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const ScriptedNavigation::Answer& answer : c.answers)
            navigation->push(answer);
        handler->SaveAs(2);
        ASSERT_FALSE(navigation->shown().empty());
        // The list of shown dialogs grows over the cases, so the last entry belongs to the SaveAs
        // call just made.
        const ScriptedNavigation::Shown& shown = navigation->shown().back();
        EXPECT_EQ(shown.kind, nav::DialogKind::PutFile);
        EXPECT_EQ(shown.location, fImages);
        EXPECT_EQ(shown.saveNameAtStart, "Untitled.jpg");
        EXPECT_EQ(namesIn(fImages), c.written);
    }
    EXPECT_EQ(readFile(fImages / "copy of p2.jpg"), readFile(fPictures / "p2.jpg"));
}

// The preview window's page printed to a file: the station's save dialog is asked first, and only a named file
// gets the page, saved as JPEG when the dialog's type saves pictures unconverted.
TEST_F(StationCopyCommands, APreviewPagePrintedToAFileAsksTheSaveDialogFirst) {
    // The second picture is made current because the dialog's proposed extension comes from the
    // current picture.
    Fill(2, 0, false)->SetCurrentFile(2);
    // Setting the calls returns the previous set, so an empty set is swapped in for a moment to
    // get at the installed one. The function is copied out before the set is moved back, as
    // `calls` must not be read after the move.
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    const auto printPageToFile = calls.printPageToFile;
    SetPreviewWindowCalls(std::move(calls));
    ASSERT_TRUE(printPageToFile);
    const tPrinterType savedKind = getMyPrinterType();
    setMyPrinterType(17);
    // Counts how often a page is composed, which shows whether the dialog came before the work or
    // after it.
    int composed = 0;
    const auto compose = [&composed] {
        ++composed;
        // A Rect lists top, left, bottom, right, so this page is 8 wide and 6 high.
        const Rect bounds{0, 0, 6, 8};
        return myNewGWorld(&bounds);
    };
    ScopedScriptedNavigation navigation;
    navigation->push(ScriptedNavigation::Cancel());
    EXPECT_FALSE(printPageToFile(compose));
    EXPECT_EQ(composed, 0) << "no page is composed for a cancelled dialog";
    ASSERT_EQ(navigation->shown().size(), 1u);
    EXPECT_EQ(navigation->shown().back().kind, nav::DialogKind::PutFile);
    EXPECT_EQ(navigation->shown().back().saveNameAtStart, "Untitled.jpg") << "the current picture's extension";

    navigation->push(ScriptedNavigation::TypeName("page.jpg"));
    EXPECT_TRUE(printPageToFile(compose));
    EXPECT_EQ(composed, 1);
    EXPECT_EQ(getCurrentSaveAsType(), 3);
    EXPECT_EQ(namesIn(fImages), std::vector<std::string>{"page.jpg"});

    // The system print dialog's kind prints to a file through the preview window, and only while it is open.
    const auto& chooserPrint = InstalledPrintDispatcherCalls().chooserPrint;
    ASSERT_TRUE(chooserPrint);
    // Zero-initialised, so that printing to a file is the only thing this job asks for.
    tCanvasPrintJob job{};
    job.toFile = true;
    chooserPrint(job, kChooserPrintWithoutDialog);
    // Still the two dialogs from above, the cancelled one and the one answered with "page.jpg".
    EXPECT_EQ(navigation->shown().size(), 2u) << "no preview window: no dialog";
    SetupGlobal4WindowSizes();
    auto* window = dynamic_cast<TPreviewImageWindow*>(gViewServer->NewTemplateWindow(kPreviewWindowView, nullptr));
    ASSERT_NE(window, nullptr);
    window->Open();
    // Pushed only now that a window is open, since the call before it must not have used up an
    // answer.
    navigation->push(ScriptedNavigation::Cancel());
    chooserPrint(job, kChooserPrintWithoutDialog);
    EXPECT_EQ(navigation->shown().size(), 3u) << "the preview window asks for the file";
    window->Close();
    setMyPrinterType(savedKind);
}

// The chroma-key copies ask the preview window: whether its page's first frame shows a picture, the name of its
// template, and the page composed with the picture to save in that frame.
TEST_F(StationCopyCommands, TheChromaKeyCallsAnswerFromThePreviewWindowsPage) {
    const InputCopyCalls& calls = GetInputCopyCalls();
    ASSERT_TRUE(calls.chromaKeyPreview && calls.currentTemplateName && calls.renderChromaKeyPage);
    TNELVFileHandler* handler = Fill(2, 2, false);
    // Without a preview window each of the three calls still returns a defined answer: a missing
    // state, an empty name and a null page.
    EXPECT_EQ(calls.chromaKeyPreview(), ChromaKeyPreviewState::kMissing) << "no preview window";
    EXPECT_EQ(calls.currentTemplateName().ToString(), "");
    EXPECT_EQ(calls.renderChromaKeyPage(fileSpec(fPictures / "p1.jpg")), nullptr);

    TPreviewImageWindow* window = OpenPreviewWindowIn(kPreviewModeChromaKeyTemplate);
    ASSERT_NE(window, nullptr);
    TDropView* page = PreviewWindowPageIn(*window, kPreviewModeChromaKeyTemplate);
    ASSERT_NE(page, nullptr);
    // This file is never written; the template's name is taken from the spec alone.
    FSSpec templateFile = fileSpec(fTemp.path() / "Green Screen Beach");
    window->SetTemplateSpec(templateFile);
    EXPECT_EQ(calls.currentTemplateName().ToString(), "Green Screen Beach");
    TDropPreviewImage* frame = MakeOneFramePage(*page);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(calls.chromaKeyPreview(), ChromaKeyPreviewState::kNoImage);

    // A picture has to be in the input list to be placed in the frame; for any other file the
    // caller gets null and no page.
    EXPECT_EQ(calls.renderChromaKeyPage(fileSpec(fTemp.path() / "not in the list.jpg")), nullptr);
    GWorldPtr composed = calls.renderChromaKeyPage(fileSpec(fPictures / "p2.jpg"));
    ASSERT_NE(composed, nullptr);
    EXPECT_EQ(frame->GetImageNumber(), 2) << "the frame shows the picture saved";
    EXPECT_EQ(calls.chromaKeyPreview(), ChromaKeyPreviewState::kImageLoaded);
    // Composed at the canvas's print resolution: the grey picture in its frame, the page white beside it.
    const int r = getCurrentCanvas()->resolution;
    const Rect bounds = myGetPortRect(reinterpret_cast<GrafPtr>(composed));
    EXPECT_EQ(bounds.right - bounds.left, 4 * r);
    EXPECT_EQ(bounds.bottom - bounds.top, 3 * r);
    {
        // The inner block ends the lock on the pixels before the page is disposed of below.
        LockedGWorldInfo pixels(composed);
        // A pixel is a 32-bit value with red in bits 16 to 23. One channel is enough, as both the
        // picture and the page are neutral in colour.
        const auto red = [&](int v, int h) { return int((GWorldInfoRow(pixels.info, v)[h] >> 16) & 0xFF); };
        // JPEG is lossy, so the grey may differ by up to 8 levels, while the untouched page must
        // be exactly white.
        EXPECT_NEAR(red(3 * r / 2, r / 2), 128, 8) << "the picture in the frame";
        EXPECT_EQ(red(3 * r / 2, 7 * r / 2), 255) << "the page beside it";
    }
    // The composed page belongs to the caller, who has to dispose of it.
    myDisposeGWorld(composed, false);
    EXPECT_EQ(handler->GetNumberOfFiles(), 2);
    window->Close();
    EXPECT_EQ(calls.chromaKeyPreview(), ChromaKeyPreviewState::kMissing);
}

// A new picture shown in the chroma-key template mode takes the template's keying record, and its colour record is
// written into the picture.
TEST_F(StationCopyCommands, ANewPictureInTheTemplateModeTakesTheTemplatesRecords) {
    const auto& keying = GetInputHandlerCalls().newPictureKeyingRecord;
    ASSERT_TRUE(keying);
    Fill(1, 0, false);
    tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
    const tNewOneUpPrefStruct savedOneUp = *oneUp;
    // Switched on so that the colour record is applied to the new picture; the whole preferences
    // record was saved just before and is put back at the end.
    oneUp->newColorAdjust = 1;
    const FSSpec picture = fileSpec(fPictures / "p1.jpg");

    TPreviewImageWindow* window = OpenPreviewWindowIn(kPreviewModeChromaKeyTemplate);
    ASSERT_NE(window, nullptr);
    testing_support::WriteBytes(fTemp.path() / "Beach", {'t'});
    window->SetTemplateSpec(fileSpec(fTemp.path() / "Beach"));
    auto stored = std::make_unique<tCKImageProperties>();
    // A Point holds v before h, so this is 9 down and 4 across.
    stored->head.shift = Point{9, 4};
    auto colour = std::make_unique<myCocoaImageColorAdjustInfo>();
    // 0.5 is exact in binary floating point, so it can be compared with EXPECT_EQ after going
    // through the file.
    colour->values[2] = 0.5f;
    // The records are stored not in the template but in a file beside it with ".ck" added to its
    // name; the keying call finds them from the template's spec.
    const fs::path companion = fTemp.path() / "Beach.ck";
    testing_support::WriteBytes(companion, {'c'});
    ASSERT_TRUE(saveCKPropertiesToTemplateFile(fileSpec(companion), stored.get()));
    ASSERT_TRUE(saveColorAdjustToFile(fileSpec(companion), colour.get()));

    auto record = std::make_unique<tCKImageProperties>();
    // One call has two results: it fills `record` from the template's companion and writes the
    // colour record into the picture's own file, where it is read back below.
    keying(picture, *record);
    EXPECT_EQ(record->head.shift.v, 9);
    EXPECT_EQ(record->head.shift.h, 4);
    auto written = std::make_unique<myCocoaImageColorAdjustInfo>();
    ASSERT_TRUE(loadColorAdjustFromFile(picture, written.get()));
    EXPECT_EQ(written->values[2], 0.5f);

    // Outside the template mode the station's defaults are taken.
    window->DoModeChange(kPreviewModeSingleImage, true);
    // The record still holds 9 from the template, so reading 2 afterwards shows that the default
    // replaced it.
    oneUp->ckOffsetV = 2;
    keying(picture, *record);
    EXPECT_EQ(record->head.shift.v, 2);
    window->Close();
    *oneUp = savedOneUp;
}

} // namespace
