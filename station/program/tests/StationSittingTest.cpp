// A sitting through the application object as the operator starts it: the menu command, the sitting folder named
// from the customer's text, the preview window open, and pictures arriving in the hot folder copied into the
// sitting folder and listed.
#include "cmake/TestPaths.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/AllPreferences.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/CombineSittingPrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/OperatorPassword.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/app/KioskWindows.h"
#include "station/app/OldSittingFolders.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/SettingsCommand.h"
#include "station/app/SittingChoices.h"
#include "station/app/SittingFolder.h"
#include "station/app/StationClasses.h"
#include "station/app/TNelv2000Application.h"
#include "station/camera/TCameraStatusWindow.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TCacheFileHandler.h"
#include "station/input/TDummyCameraHandler.h"
#include "station/input/TFolderListWindow.h"
#include "station/input/TNELVFileHandler.h"
#include "station/input/TStartSittingHandler.h"
#include "station/orders/EmailEntry.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/TPrintQueueWindow.h"
#include "station/program/StationHooks.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Answers the questions about the machine itself from fixed values: no second copy is running, no
// modifier keys are held, the system version is a constant and the disk space comes from a field.
// The tests below therefore run the same on every machine, and the rest of the application is the
// class the operator runs.
class TSittingStation : public TNelv2000Application {
protected:
    bool IsAnotherCopyRunning() override { return false; }
    UInt32 HeldModifiers() override { return 0; }
    OSErr QuerySystemVersion(long& version) override {
        version = 0x104B;
        return noErr;
    }
    // The total stays at 1,000,000,000,000 bytes while the free figure is read afresh from
    // fFreeBytes at each call, so a test can fill the disk between two sittings without building
    // the station again.
    OSErr QueryFreeSpace(UInt64& freeBytes, UInt64& totalBytes) override {
        freeBytes = fFreeBytes;
        totalBytes = 1000000000000ULL;
        return noErr;
    }

public:
    // A roomy disk unless a test says otherwise.
    UInt64 fFreeBytes = 500000000000ULL;
};

// Packs four characters with the first in the highest byte, so "kimg" becomes 0x6B696D67. Going
// through UInt8 first keeps a character above 0x7F from being sign-extended into the other bytes.
// The text must have at least four characters, so short identifiers are padded with spaces, as in
// "ok  ".
IDType ID4(const char* text) {
    return IDType(UInt32(UInt8(text[0])) << 24 | UInt32(UInt8(text[1])) << 16 | UInt32(UInt8(text[2])) << 8 |
                  UInt32(UInt8(text[3])));
}

// Writes a Pascal string: the length in byte 0, then the characters, with no terminator.
// "Lee/Park" gives a length byte of 8 and fills bytes 1 to 8. The length is not checked here, so
// the text must be at most 255 characters and must fit the field it is written to.
void SetPascalText(StringPtr field, const std::string& text) {
    field[0] = UInt8(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// Gives each test a started-from-nothing station whose application folder, defaults, data folder
// and file registry lie inside one temporary folder. The constructor points the process-wide
// settings there before the station is made, and the destructor puts them back, since they would
// otherwise carry over into the next test in the same process.
class SittingThroughTheApplication : public FrameworkFixture {
protected:
    SittingThroughTheApplication()
        : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X"), fRegistry(fTemp.path() / "registry") {
        // Lets go of whatever application the base fixture holds before anything else is set up.
        // Without this the reset at the end of the constructor would come too late: the new
        // station is built before reset is called, so two application objects would exist at once.
        fApp.reset();
        InstallStationHooks();
        fApplicationFolder = fTemp.path() / "Applications";
        // The bundle's folders are made but no executable is put in them; the path is merely
        // announced on the next line. It matters because the main images folder is expected beside
        // the bundle, in fApplicationFolder.
        fs::create_directories(fApplicationFolder / "Nelv-X.app/Contents/MacOS");
        cocoa::SetExecutablePath(fApplicationFolder / "Nelv-X.app/Contents/MacOS/Nelv-X");
        fs::create_directories(fTemp.path() / "defaults");
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.stationsitting");
        // Comes after the folder and the domain are set: it drops the shared defaults object, so
        // the next use builds one from the new place and not from values read earlier.
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        setenv("XDG_DATA_HOME", (fTemp.path() / "data").c_str(), 1);
        RegisterMacAppClasses();
        // fStation is a plain pointer kept for reaching the test class's own members. Ownership
        // passes to fApp on the next line, so nothing here may delete fStation.
        fStation = new TSittingStation;
        fApp.reset(fStation);
    }
    // Takes things down while the temporary folder still exists, as fTemp and fRegistry are
    // destroyed after this body has run. The preference document goes before the application, the
    // handlers after it, and the globals, the environment variable and the Cocoa paths last.
    ~SittingThroughTheApplication() override {
        deleteCacheFileHandler();
        DisposePreferenceDocument();
        fApp.reset();
        // The camera handler and the input handler can be one and the same object, as with the
        // recorder in the stage tests. The camera pointer is cleared first, so that it never
        // refers to a handler deleted on the next line.
        setCurrentCameraHandler(nullptr);
        // setCurrentInputHandler hands back the handler that was installed before, and the caller
        // then owns it. The same expression is used in the tests to swap handlers; deleting a null
        // result does nothing.
        delete setCurrentInputHandler(nullptr);
        SetInputHandlerCalls(InputHandlerCalls{});
        InputHandlerSettings() = tInputHandlerSettings{};
        gSittingFSSpec = FSSpec{};
        unsetenv("XDG_DATA_HOME");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        cocoa::SetExecutablePath({});
    }

    // The station started, with a hot-folder input handler watching `hot` and sittings named by the customer's
    // text.
    TDummyCameraHandler* StartWithHotFolder(const fs::path& hotFolder) {
        // The start-up has to run before any setting is changed: the values written below go into
        // the live preference records, and Serve lets the work queued by the start-up happen
        // first.
        fStation->DoInitialState();
        Serve();
        // The input type and the source kind are set before the command on purpose, because the
        // command makes the handler from them. Changed afterwards they would not alter the handler
        // that already exists.
        getMyInputPrefs()->inputType = 14;
        getMyInputPrefs()->sourceKind = FOUR_CHAR_CODE("came");
        fStation->DoMenuCommand(cCreateInputHandler);
        // Null when the command made some other kind of handler. The method then still fills in
        // the settings and returns null, so callers must check the result with an ASSERT before
        // using it.
        auto* hot = dynamic_cast<TDummyCameraHandler*>(getCurrentInputHandler());
        fs::create_directories(hotFolder);
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        // FolderID looks up an existing folder, which is why the folder is created first. It turns
        // the path into the volume reference and directory ID that the file specs are built from.
        EXPECT_TRUE(files::FolderID(hotFolder, &vRefNum, &dirID));
        FSSpec hotSpec{};
        hotSpec.vRefNum = vRefNum;
        // The directory ID of the hot folder itself goes into parID and the name is left unset, so
        // the spec stands for the folder and not for an item inside it. gSittingFSSpec is read in
        // the same way further down.
        hotSpec.parID = dirID;
        if (hot != nullptr)
            hot->SetHotFolderFSSpec(hotSpec);
        InputHandlerSettings().copyIntoSittingFolder = true;
        InputHandlerSettings().sourceIsHotFolder = true;
        // A reference into the live record, not a copy: the assignments below take effect at once,
        // and a test may change single fields afterwards through getMyStartSittingPrefs().
        tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
        sitting.sittingFolderMode = 3;
        sitting.folderNameMode = 0;
        sitting.dontPromptForNames = 1;
        SetPascalText(sitting.customerNameText, "Lee/Park");
        // With 1 the sitting goes on to the preview window. Tests that want the sitting to end
        // after its stages set this back to 0 after calling this method.
        sitting.copyImages.entoOption = 1;
        return hot;
    }
    // The two escaped bytes are the UTF-8 form of U+0192, the hooked f that Mac folder names
    // traditionally end with: 0xC6 gives 6 and 0x92 gives 0x12, and 6 * 64 + 18 is 402, or 0x192.
    // The name must match byte for byte, since it is compared with what the station creates.
    fs::path MainImagesFolder() const { return fApplicationFolder / "MAIN IMAGES FOLDER \xC6\x92"; }
    // The texts of the alerts recorded since the last fAlerts->clear(), in the order they were
    // posed. Tests clear the record just before the step they check, so alerts from the set-up are
    // not counted.
    std::vector<std::string> messages() {
        std::vector<std::string> shown;
        for (const AlertRequest& request : fAlerts->requests())
            shown.push_back(request.message);
        return shown;
    }

    static void WritePicture(const fs::path& file) {
        const std::vector<unsigned char> bytes = testing_support::EncodeGrayJPEG(40, 16);
        // The stream is a temporary and is closed at the end of this statement. That order
        // matters: closing it later would write the file again and undo the older date given to it
        // below.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Written a while ago: settled, and taken at the first look.
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    // Names beginning with a dot are left out, so bookkeeping files do not disturb the comparison.
    // The directory iterator gives no particular order, so a result with more than one name should
    // be compared by size or sorted first. A folder that does not exist makes the iterator throw.
    static std::vector<std::string> VisibleNames(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().front() != '.')
                names.push_back(entry.path().filename().string());
        return names;
    }

    // Must stay declared before fRegistry: members are initialised in the order of declaration,
    // and fRegistry takes its path from fTemp. In reverse order at the end, the registry goes
    // before the folder it lies in.
    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    fs::path fApplicationFolder;
    // Not owned: it points at the object held by fApp and is valid until the destructor resets
    // fApp.
    TSittingStation* fStation = nullptr;
};

// Goes through the same set-up as StartWithHotFolder but written out, with an assertion after the
// steps that later ones depend on. It then follows one sitting from the menu command to the second
// arriving picture.
TEST_F(SittingThroughTheApplication, ASittingMakesItsFolderTakesTheArrivingPicturesAndOpensThePreview) {
    fStation->DoInitialState();
    Serve();
    ASSERT_NE(GetStartWindow(), nullptr);

    // A hot-folder sitting (an input type with a camera side), named by the customer's text, going straight on to
    // the preview.
    getMyInputPrefs()->inputType = 14;
    getMyInputPrefs()->sourceKind = FOUR_CHAR_CODE("came");
    fStation->DoMenuCommand(cCreateInputHandler);
    auto* hot = dynamic_cast<TDummyCameraHandler*>(getCurrentInputHandler());
    ASSERT_NE(hot, nullptr);
    const fs::path hotFolder = fTemp.path() / "hot";
    fs::create_directories(hotFolder);
    FSSpec hotSpec{};
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    ASSERT_TRUE(files::FolderID(hotFolder, &vRefNum, &dirID));
    hotSpec.vRefNum = vRefNum;
    hotSpec.parID = dirID;
    hot->SetHotFolderFSSpec(hotSpec);
    InputHandlerSettings().copyIntoSittingFolder = true;
    InputHandlerSettings().sourceIsHotFolder = true;
    tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
    sitting.sittingFolderMode = 3;
    sitting.folderNameMode = 0;
    sitting.dontPromptForNames = 1;
    SetPascalText(sitting.customerNameText, "Lee/Park");
    sitting.copyImages.entoOption = 1;
    // Forgets alerts from the start-up, so the loop after the command reports just what the
    // sitting itself showed. No alert is expected, and the loop puts the text of an unexpected one
    // into the failure.
    fAlerts->clear();
    fStation->DoMenuCommand(cStartDirectConnect);
    for (const AlertRequest& request : fAlerts->requests())
        ADD_FAILURE() << "shown: " << request.message;

    // One sitting folder inside the main images folder, the slash kept inside its name.
    const fs::path main = MainImagesFolder();
    // Comparing the whole list proves two things at once: the folder got the expected name, and no
    // second folder was made beside it. The slash typed by the operator appears as a colon on
    // disk, which is how the Mac's file system maps the two characters.
    EXPECT_EQ(VisibleNames(main), std::vector<std::string>{"Lee:Park"});
    const fs::path folder = main / "Lee:Park";
    EXPECT_EQ(files::FolderPath(gSittingFSSpec.vRefNum, gSittingFSSpec.parID), folder);
    // The start flag on the handler, the preview window and the hidden start window together are
    // the state of a running sitting; the tests below check that a stopped sitting leaves them the
    // other way round.
    EXPECT_TRUE(hot->IsStartSitting());
    TWindow* preview = FindWindowWithIdentifier(kPreviewWindowIdentifier);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(fStation->GetPreviewWindow(), preview);
    EXPECT_FALSE(GetStartWindow()->IsShown());

    // Pictures arrive in the hot folder while the preview is open: each is copied into the sitting folder and
    // listed.
    WritePicture(hotFolder / "IMG_0001.JPG");
    // The check is called directly, so the test does not wait for idle time. One call is enough
    // because WritePicture dates the file an hour back, and the handler takes it as finished at
    // the first look.
    hot->Check4NewFiles();
    EXPECT_EQ(hot->GetNumberOfFiles(), 1);
    WritePicture(hotFolder / "IMG_0002.JPG");
    // The folder's date moves on with the second file even within the same second.
    fs::last_write_time(hotFolder, fs::file_time_type::clock::now() + std::chrono::seconds(5));
    hot->Check4NewFiles();
    // Two and not three: the second look at the folder finds both files but must add just the new
    // one. The sitting folder and the handler's saved files are counted as well, so a picture that
    // is listed but not copied would be noticed.
    EXPECT_EQ(hot->GetNumberOfFiles(), 2);
    EXPECT_EQ(VisibleNames(folder).size(), 2u);
    EXPECT_EQ(hot->GetSavedFiles().size(), 2u);

    // A second start while the preview is open opens no second preview window.
    EXPECT_FALSE(fStation->DoCreatePreviewImageWindow(0));
}

// Both cases run on the same handler and must end in the same state: no start flag, no preview,
// the start window visible and the empty sitting folder removed. The second differs in never
// getting as far as a sitting, which the operator is told by one message.
TEST_F(SittingThroughTheApplication, ASittingThatDoesNotGoOnToThePreviewReturnsToTheStartWindow) {
    TDummyCameraHandler* hot = StartWithHotFolder(fTemp.path() / "hot");
    ASSERT_NE(hot, nullptr);
    struct Case {
        const char* what;
        SInt16 ento;
        SInt16 copy;
        bool folderKept;
    };
    // Without 'ento' the sitting ends after the stages; with the hot folder as the sitting folder it never starts.
    const Case cases[] = {{"without ento", 0, 0, false}, {"source is destination", 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        getMyStartSittingPrefs()->copyImages.entoOption = c.ento;
        getMyStartSittingPrefs()->copyImages.copyToSittingFolder = c.copy;
        getMyStartSittingPrefs()->deleteEmptySittingFolder = 1;
        // Makes the customer's folder in advance and lets the handler watch it, so the pictures
        // would be copied onto themselves. This case comes last because it leaves the shared
        // handler pointing at that folder.
        if (c.copy != 0) {
            // The customer's folder is the hot folder itself.
            fs::create_directories(MainImagesFolder() / "Lee:Park");
            SInt16 vRefNum = 0;
            SInt32 dirID = 0;
            ASSERT_TRUE(files::FolderID(MainImagesFolder() / "Lee:Park", &vRefNum, &dirID));
            FSSpec same{};
            same.vRefNum = vRefNum;
            same.parID = dirID;
            hot->SetHotFolderFSSpec(same);
        }
        fAlerts->clear();
        fStation->DoMenuCommand(cStartDirectConnect);
        EXPECT_FALSE(hot->IsStartSitting());
        EXPECT_EQ(FindWindowWithIdentifier(kPreviewWindowIdentifier), nullptr);
        EXPECT_TRUE(GetStartWindow()->IsShown());
        EXPECT_EQ(fs::exists(MainImagesFolder() / "Lee:Park"), c.folderKept) << "the empty sitting folder goes";
        // One message when source and destination are the same folder, none when the sitting
        // merely ends without a preview. Going back to the start window is thus no error by
        // itself.
        EXPECT_EQ(messages().size(), c.copy != 0 ? 1u : 0u);
    }
}

// A hot-folder handler that notes its sitting stages and answers the one asked to fail with that result.
class TStageRecorder : public TDummyCameraHandler {
public:
    std::vector<std::string> stages;
    // The name of the stage that is to fail, as given to Note, and failure is the result it then
    // returns. The names are the numbers of the process functions and the words find and count.
    std::string failing;
    SInt16 failure = 0;
    FSSpec chosen{};

    // Stages 1, 6, 7, 11 and 12 are noted and then run the real handler's code through a qualified
    // call, which does not come back to this override. Stages 2, 3, 4, 5 and 10 are noted and
    // answer 0 without doing the real work.
    SInt16 ProcessFunction1() override {
        return Note("1", [this] { return TDummyCameraHandler::ProcessFunction1(); });
    }
    SInt16 ProcessFunction2() override {
        return Note("2", [] { return SInt16(0); });
    }
    SInt16 ProcessFunction3() override {
        return Note("3", [] { return SInt16(0); });
    }
    // The folder the operator would choose.
    SInt16 FindCamera() override {
        // The folder is set inside the function given to Note, so it is set when the search
        // succeeds and left alone when the search is the stage chosen to fail. That is how an
        // operator giving up the choice is played.
        return Note("find", [this] {
            SetHotFolderFSSpec(chosen);
            return SInt16(0);
        });
    }
    SInt16 ProcessFunction4() override {
        return Note("4", [] { return SInt16(0); });
    }
    SInt16 ProcessFunction5() override {
        return Note("5", [] { return SInt16(0); });
    }
    SInt16 ProcessFunction6() override {
        return Note("6", [this] { return TDummyCameraHandler::ProcessFunction6(); });
    }
    SInt16 ProcessFunction7() override {
        return Note("7", [this] { return TDummyCameraHandler::ProcessFunction7(); });
    }
    SInt16 ProcessFunction10() override {
        return Note("10", [] { return SInt16(0); });
    }
    SInt16 ProcessFunction11() override {
        return Note("11", [this] { return TDummyCameraHandler::ProcessFunction11(); });
    }
    SInt16 ProcessFunction12() override {
        return Note("12", [this] { return TDummyCameraHandler::ProcessFunction12(); });
    }
    // The camera's card.
    SInt16 GetNumberOfImagesOnPCCard() override {
        return Note("count", [this] { return cardCount; });
    }
    // Erasing and copying return nothing, so they cannot be made to fail and are noted without
    // Note. Neither touches files or cardCount: after an erase the count is unchanged, and after a
    // copy the new folder is still empty.
    void ConfirmAndEraseImages() override { stages.push_back("erase"); }
    void CopyImagesFromPCCardToHardDisk(FSSpec) override { stages.push_back("copy"); }
    SInt16 cardCount = 0;

private:
    // Notes the stage before deciding its result, so the failing stage is itself the last entry
    // before any clean-up stages. With failing "3" and failure 5, the third call adds "3" and
    // returns 5 without running the function passed in; other stages return what their function
    // gives.
    SInt16 Note(const std::string& stage, const std::function<SInt16()>& own) {
        stages.push_back(stage);
        return stage == failing ? failure : own();
    }
};

// Pins the order of the stages by comparing the whole recorded list, so a stage that is added,
// dropped or moved makes a case fail. The table also fixes which clean-up stage follows a failure
// and whether the operator sees a message.
TEST_F(SittingThroughTheApplication, TheCameraHandlersStagesRunInTheirOrderAndAFailureEndsThem) {
    ASSERT_NE(StartWithHotFolder(fTemp.path() / "hot"), nullptr);
    // Copied while the first handler still exists, as the loop deletes that handler. The copy then
    // serves both as the folder a recorder watches and as the one its search finds.
    FSSpec watched = getCurrentInputHandler()->GetHotFolderFSSpec();
    getMyStartSittingPrefs()->copyImages.entoOption = 0;
    // The clean-up depends on how far the sitting got: a failure in stage 1 or in the folder
    // search adds nothing, one in stage 3 adds stage 10, and one in stage 5 adds stage 12. A
    // result of 5 from stage 3 shows a message, while -1 from the same stage shows none because
    // the handler has already reported it.
    struct Case {
        const char* label;
        const char* failing;
        SInt16 failure;
        bool watching;
        std::vector<std::string> stages;
        std::size_t messages;
    } cases[] = {
        {"a sitting without the preview", "", 0, true, {"1", "2", "3", "4", "5", "6", "7", "11", "12"}, 0},
        {"the first stage stops", "1", -1, true, {"1"}, 0},
        {"a later stage fails", "3", 5, true, {"1", "2", "3", "10"}, 1},
        {"the handler reported its failure", "3", -1, true, {"1", "2", "3", "10"}, 0},
        {"no folder is watched yet: it is chosen",
         "",
         0,
         false,
         {"1", "2", "3", "find", "4", "5", "6", "7", "11", "12"},
         0},
        {"the operator gave up the choice", "find", -99, false, {"1", "2", "3", "find"}, 0},
        {"the stage after the sitting folder fails", "5", 1, true, {"1", "2", "3", "4", "5", "12"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* recorder = new TStageRecorder;
        recorder->failing = c.failing;
        recorder->failure = c.failure;
        // A blank spec means that no folder is watched yet, which makes the search run between
        // stages 3 and 4. With a watched folder the search does not appear in the list.
        recorder->SetHotFolderFSSpec(c.watching ? watched : FSSpec{});
        recorder->chosen = watched;
        // Installs the recorder and deletes the handler it replaces. The recorder now belongs to
        // the station, so the next round or the fixture's destructor deletes it; the test must
        // not.
        delete setCurrentInputHandler(recorder);
        setCurrentCameraHandler(recorder);
        fAlerts->clear();
        fStation->DoMenuCommand(cStartDirectConnect);
        EXPECT_EQ(recorder->stages, c.stages);
        EXPECT_EQ(messages().size(), c.messages) << testing::PrintToString(messages());
        EXPECT_FALSE(recorder->IsStartSitting());
    }
}

// Covers the two card schemes. In the table, scheme 2 asks first and then copies the card into a
// new folder, and scheme 3 looks for the camera, counts the pictures, erases them if there are
// some and counts again.
TEST_F(SittingThroughTheApplication, ASittingFromTheCamerasCardCopiesItOrCountsAndErasesIt) {
    ASSERT_NE(StartWithHotFolder(fTemp.path() / "hot"), nullptr);
    // An answer of 0 means that no alert button is prepared. With onCard 2 the stages are find, 4,
    // 5, count, erase, count; with 0 the erase is missing; with -1 the first count ends it all.
    // The last two columns are the alerts by number and whether the handler is left in a sitting.
    struct Case {
        const char* label;
        SInt16 scheme, answer;
        const char* failing;
        SInt16 failure, onCard;
        std::vector<std::string> stages;
        std::vector<SInt16> alerts; // 1001: the camera-not-found message
        bool inSitting;
    } cases[] = {
        {"copy refused", 2, 2, "", 0, 0, {}, {1012}, false},
        {"copied into a new folder", 2, 1, "", 0, 0, {"copy"}, {1012}, false},
        {"no camera", 3, 0, "find", 5, 0, {"find"}, {1001}, false},
        {"the card cannot be read", 3, 0, "", 0, -1, {"find", "4", "5", "count"}, {}, false},
        {"an empty card", 3, 0, "", 0, 0, {"find", "4", "5", "count", "count"}, {}, true},
        {"pictures on the card", 3, 0, "", 0, 2, {"find", "4", "5", "count", "erase", "count"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* recorder = new TStageRecorder;
        recorder->failing = c.failing;
        recorder->failure = c.failure;
        recorder->cardCount = c.onCard;
        delete setCurrentInputHandler(recorder);
        setCurrentCameraHandler(recorder);
        // The preview window, as it goes, reads every setting again: the sitting's are set for each case.
        tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
        sitting.sittingScheme = c.scheme;
        sitting.sittingFolderMode = 3;
        sitting.folderNameMode = 0;
        sitting.dontPromptForNames = 1;
        sitting.deleteEmptySittingFolder = 1;
        SetPascalText(sitting.customerNameText, "Lee/Park");
        fAlerts->clear();
        if (c.answer != 0)
            fAlerts->answer(c.answer);
        // Calls the card entry directly and not by a menu command. Unlike the other start it is
        // expected to skip stages 1 to 3, as the lists in the table show.
        fStation->StartNewDirectConnectWithCard();
        EXPECT_EQ(recorder->stages, c.stages);
        EXPECT_EQ(fAlerts->alertIDs(), c.alerts) << testing::PrintToString(messages());
        EXPECT_EQ(recorder->IsStartSitting(), c.inSitting);
        // The folder is checked for scheme 2 alone, where the copy was refused or brought no
        // pictures. Scheme 3 may leave the customer's folder behind, so the condition lets that
        // pass.
        EXPECT_FALSE(fs::exists(MainImagesFolder() / "Lee:Park") && c.scheme == 2) << "the empty copy folder goes";
        // Two cases leave the handler in a sitting. The flag is taken back and an open preview is
        // closed, so the next case starts from the same state as the first.
        recorder->SetStartSitting(false);
        if (TWindow* preview = FindWindowWithIdentifier(kPreviewWindowIdentifier))
            preview->Close();
    }
}

// Tests the limit from both sides: with exactly 100,000,000 bytes free alert 1058 stays away, and
// with 99,999,999 it comes once. The second half then follows the alert's first button to the list
// of sitting folders.
TEST_F(SittingThroughTheApplication, TheFreeSpaceWarningBeginsBelowOneHundredMillionBytes) {
    ASSERT_NE(StartWithHotFolder(fTemp.path() / "hot"), nullptr);
    getMyStartSittingPrefs()->copyImages.entoOption = 0;
    for (const UInt64 freeBytes : {100000000ULL, 99999999ULL}) {
        fStation->fFreeBytes = freeBytes;
        fAlerts->clear();
        // Button 2 is prepared for the warning in both rounds, though just the second round is
        // expected to pose it.
        fAlerts->answer(2);
        fStation->DoMenuCommand(cStartDirectConnect);
        const std::vector<SInt16> ids = fAlerts->alertIDs();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), SInt16(1058)), freeBytes < 100000000ULL ? 1 : 0) << freeBytes;
    }
    // The disk is still at 99,999,999 free bytes from the last round, which the rest of the test
    // relies on for the warning to come again. Empty folders are now kept, so the customer's
    // folder can show at the end that the sitting went on.
    getMyStartSittingPrefs()->deleteEmptySittingFolder = 0;
    // Item 1 poses the sitting-folder list (window 1016) before the sitting goes on; its Done closes it.
    fAlerts->clear();
    fAlerts->answer(1);
    bool listed = false;
    // Posted before the menu command, because that command poses the window and does not return
    // until it is dismissed. The function answers false until the folder list is the modal window,
    // then looks at it, dismisses it and answers true. The 60 seconds bound the wait if the window
    // never comes.
    fStation->PostCommand(new TWhileModal(
        [&] {
            auto* list = dynamic_cast<TFolderListWindow*>(gApplication->GetModalWindow());
            if (list == nullptr)
                return false;
            listed = list->GetFolderListView() != nullptr;
            list->Dismiss(FOUR_CHAR_CODE("ok  "));
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(60)));
    fStation->DoMenuCommand(cStartDirectConnect);
    // Reads the first alert of the list: the warning must come before anything else the sitting
    // might show.
    EXPECT_EQ(fAlerts->alertIDs().front(), 1058);
    EXPECT_TRUE(listed) << "window 1016 was not posed";
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("abou")), nullptr);
    EXPECT_TRUE(fs::exists(MainImagesFolder() / "Lee:Park")) << "the sitting went on";
}

// Runs the same command three times with one difference each: nothing chosen, one picture chosen,
// and a preview already open. It then goes back and opens the empty preview, to compare the
// keyboard behaviour of the two kinds of preview.
TEST_F(SittingThroughTheApplication, ChosenPicturesOpenThePreviewOnceAndNoneShowTheMessage) {
    fStation->DoInitialState();
    Serve();
    const fs::path pictures = fTemp.path() / "pictures";
    fs::create_directories(pictures / "roll 1");
    WritePicture(pictures / "roll 1" / "a.jpg");
    WritePicture(pictures / "roll 1" / "b.jpg");
    WritePicture(pictures / "top.jpg");
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    ASSERT_TRUE(files::FolderID(pictures, &vRefNum, &dirID));
    std::vector<SInt16> prompts;
    // Read by the chooser below through a reference, so changing it later changes the next answer
    // without installing the dialogs again.
    bool chooseNothing = true;
    InputHandlerDialogs dialogs;
    // Stands in for the file dialog and accepts it even when nothing is picked. An accepted dialog
    // with an empty list leads to the no-images message, which is not the same as a cancelled one.
    dialogs.chooseFilesOrFolders = [&](const FSSpec&, SInt16 prompt, const CStr255_AC&, AEDescList& selection) {
        prompts.push_back(prompt);
        selection.descriptorType = typeAEList;
        if (!chooseNothing) {
            FSSpec top{};
            EXPECT_EQ(FSMakeFSSpec(vRefNum, dirID, CStr255_AC("top.jpg"), &top), noErr);
            selection.items.push_back(top);
        }
        return true;
    };
    dialogs.chooseFolder = [&](const FSSpec&, SInt16 prompt, SInt16& v, SInt32& id) {
        prompts.push_back(prompt);
        v = vRefNum;
        id = dirID;
        return true;
    };
    InstallInputHandlerDialogs(dialogs);

    // Nothing chosen: the beep and the no-images message, no preview window.
    fAlerts->clear();
    EXPECT_FALSE(fStation->DoNewPreviewImages(false));
    EXPECT_EQ(FindWindowWithIdentifier(kPreviewWindowIdentifier), nullptr);
    EXPECT_EQ(messages().size(), 1u);
    // One picture chosen: the preview opens on it; a second call opens no second window.
    chooseNothing = false;
    EXPECT_TRUE(fStation->DoNewPreviewImages(false));
    EXPECT_EQ(getCurrentInputHandler()->GetNumberOfFiles(), 1);
    ASSERT_NE(FindWindowWithIdentifier(kPreviewWindowIdentifier), nullptr);
    EXPECT_FALSE(GetStartWindow()->IsShown());
    auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(kPreviewWindowIdentifier));
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(preview->GetThumbnailWindow(), nullptr) << "the preview window was told how many pictures it shows";
    EXPECT_EQ(preview->GetBehaviorWithIdentifier(FOUR_CHAR_CODE("keye")), nullptr) << "not in barcode mode";
    // Refused because a preview is open, and no window is added. The question is still asked:
    // three calls are expected to leave three prompts in the list.
    EXPECT_FALSE(fStation->DoNewPreviewImages(false));
    EXPECT_EQ(prompts, (std::vector<SInt16>{kChooseFolderOrFilesPrompt, kChooseFolderOrFilesPrompt,
                                            kChooseFolderOrFilesPrompt}));
    // Back without the question about deleting the listed picture.
    getCurrentInputHandler()->ClearFileList();
    fStation->DoMenuCommand(cReturnToStartWindow);
    ASSERT_EQ(FindWindowWithIdentifier(kPreviewWindowIdentifier), nullptr);

    // The empty preview on a chosen folder is in barcode mode: the window takes the scanner's keys.
    prompts.clear();
    EXPECT_TRUE(fStation->EnterPreviewWindowWithoutImagesWithSettingDirectory());
    EXPECT_EQ(prompts, std::vector<SInt16>{kChooseFolderOrFilesPrompt});
    // Looked up again because the earlier window was closed with the return to the start window,
    // and the old pointer must not be used any more.
    preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(kPreviewWindowIdentifier));
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(preview->GetBehaviorWithIdentifier(FOUR_CHAR_CODE("keye")), nullptr);
    // The dialogs refer to local variables of this test, so they have to be taken out before the
    // test returns. Later tests that install dialogs do the same.
    ResetInputHandlerDialogs();
}

// The three sub-folders hold one picture each and the chosen folder holds one of its own. Taking
// all sub-folders gives 3, so top.jpg is left out; the base name "SMITH" gives 2, as it matches
// "Smith 1" and "smith 2" regardless of case and not "Jones".
TEST_F(SittingThroughTheApplication, AChosenFolderGivesThePicturesOfItsSubFoldersOrOfThoseWithTheBaseName) {
    fStation->DoInitialState();
    Serve();
    const fs::path pictures = fTemp.path() / "pictures";
    for (const char* sub : {"Smith 1", "smith 2", "Jones"}) {
        fs::create_directories(pictures / sub);
        WritePicture(pictures / sub / "a.jpg");
    }
    WritePicture(pictures / "top.jpg");
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    ASSERT_TRUE(files::FolderID(pictures, &vRefNum, &dirID));
    InputHandlerDialogs dialogs;
    dialogs.chooseFolder = [&](const FSSpec&, SInt16, SInt16& v, SInt32& id) {
        v = vRefNum;
        id = dirID;
        return true;
    };
    InstallInputHandlerDialogs(dialogs);
    // Plays the operator typing the base name and pressing OK. The capitals match neither folder's
    // spelling, so the second case also shows that case is ignored.
    SetSittingFolderDialogs({nullptr, [](CStr255_AC& name) {
                                 name = CStr255_AC("SMITH");
                                 return FOUR_CHAR_CODE("ok  ");
                             }});
    struct Case {
        const char* what;
        bool baseName;
        SInt16 pictures;
    };
    const Case cases[] = {{"every sub-folder, not the folder itself", false, 3}, {"base name", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list would otherwise still hold the pictures of the previous case and the counts
        // would add up. The preview is closed at the end of each round for a similar reason: a new
        // one is refused while one is open.
        getCurrentInputHandler()->ClearFileList();
        EXPECT_TRUE(c.baseName ? fStation->DoPreviewImagesWithBaseName() : fStation->DoNewPreviewImages(true));
        EXPECT_EQ(getCurrentInputHandler()->GetNumberOfFiles(), c.pictures);
        ASSERT_NE(fStation->GetPreviewWindow(), nullptr);
        fStation->GetPreviewWindow()->Close();
    }
    SetSittingFolderDialogs({});
    ResetInputHandlerDialogs();
}

// Drops are played by calling OpenOld with a list of file specs. A refused file alone does nothing
// and says nothing; a refused file beside a folder must not keep the folder's pictures from being
// shown.
TEST_F(SittingThroughTheApplication, FilesDroppedOnTheStartWindowArePreviewed) {
    fStation->DoInitialState();
    Serve();
    ASSERT_EQ(fStation->GetActiveWindow(false), GetStartWindow());
    const fs::path dropped = fTemp.path() / "dropped";
    fs::create_directories(dropped / "roll");
    WritePicture(dropped / "roll" / "a.jpg");
    WritePicture(dropped / "roll" / "b.jpg");
    std::ofstream(dropped / "notes.txt") << "not a picture";
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    ASSERT_TRUE(files::FolderID(dropped, &vRefNum, &dirID));
    FSSpec roll{}, notes{};
    // The spec names the folder "roll" as an item of the dropped folder, in the way the Finder
    // would hand it over, and not by its own directory ID.
    ASSERT_EQ(FSMakeFSSpec(vRefNum, dirID, CStr255_AC("roll"), &roll), noErr);
    ASSERT_EQ(FSMakeFSSpec(vRefNum, dirID, CStr255_AC("notes.txt"), &notes), noErr);

    // Only a file the handler refuses: nothing opens and nothing is said.
    CList_AC refusedOnly;
    refusedOnly.InsertLast(&notes);
    fAlerts->clear();
    fStation->OpenOld(0, &refusedOnly);
    EXPECT_EQ(FindWindowWithIdentifier(kPreviewWindowIdentifier), nullptr);
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());

    // A folder and the refused file: the folder's pictures are previewed.
    CList_AC both;
    both.InsertLast(&roll);
    both.InsertLast(&notes);
    fStation->OpenOld(0, &both);
    // The two pictures inside "roll" are counted; notes.txt adds nothing.
    EXPECT_EQ(getCurrentInputHandler()->GetNumberOfFiles(), 2);
    EXPECT_NE(fStation->GetPreviewWindow(), nullptr);
}

// Both questions before a sitting: the production station's team settings (window 2404) and the pair of sets
// (window 1188). A cancel starts nothing; a team's choice loads its file, which reads every record again; the pair
// chosen becomes the current sets.
TEST_F(SittingThroughTheApplication, TheTeamSettingsAndThePairOfSetsAreAskedBeforeTheSitting) {
    TDummyCameraHandler* hot = StartWithHotFolder(fTemp.path() / "hot");
    ASSERT_NE(hot, nullptr);
    getMyStartSittingPrefs()->copyImages.entoOption = 0;
    // The sitting folder stays behind: it tells that the sitting began.
    getMyStartSittingPrefs()->deleteEmptySittingFolder = 0;
    const fs::path sittingFolder = MainImagesFolder() / "Lee:Park";
    // No team file lies there: the records are read again from what is stored, as read here.
    SavePreferences();
    ReadPreferences();
    const SInt16 kStoredRotation = getMyInputPrefs()->rotation;
    // A value certain to differ from the stored one: 1 becomes 2 and anything else becomes 1. It
    // is written to memory without being saved, so the rotation tells afterwards whether the
    // records were read again: the stored value means yes, this one means no.
    const SInt16 kUnsavedRotation = kStoredRotation == 1 ? 2 : 1;

    // The answers are the button identifiers given to the windows in turn. The three results are
    // whether the sitting folder came to exist, whether the records were read again, and which set
    // number is current afterwards; the set number is expected in the input and the sitting
    // settings alike.
    struct Case {
        const char* what;
        SInt16 production;
        SInt16 askPair;
        std::vector<const char*> answers;
        bool started;
        bool readAgain;
        SInt16 set;
    } cases[] = {
        {"no questions", 0, 0, {}, true, false, 1},          {"team cancelled", 1, 0, {"canc"}, false, false, 1},
        {"the Wyns team", 1, 0, {"wyns"}, true, true, 1},    {"the Borels team", 1, 0, {"borl"}, true, true, 1},
        {"pair cancelled", 0, 1, {"canc"}, false, false, 1}, {"the second pair", 0, 1, {"com2"}, true, false, 2},
        {"the first pair", 0, 1, {"com1"}, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again in each round because a team's choice reads the records from storage, which
        // replaces what was changed in memory, the question switches included.
        getMyAdvanced2Prefs()->productionStation = c.production;
        getMyCombineSittingPrefs()->askForSettingsPair = c.askPair;
        getMyInputPrefs()->rotation = kUnsavedRotation;
        getMyInputPrefs()->inputSetNumber = 1;
        getMyStartSittingPrefs()->sittingSetNumber = 1;
        // The set names live in memory only.
        SetPascalText(getNewInputPrefs(1)->inputSetName, "Studio");
        SetPascalText(getNewInputPrefs(2)->inputSetName, "Outdoor");
        SetPascalText(getNewStartSittingPrefs(1)->sittingSetName, "Portraits");
        SetPascalText(getNewStartSittingPrefs(2)->sittingSetName, "Teams");
        std::vector<IDType> shown;
        std::vector<std::string> titles;
        size_t next = 0;
        // Called in place of running a choice window. It notes the window's identifier and the
        // titles of the pair's buttons, then gives the next answer of the case. If more windows
        // come than answers were planned it cancels, so the run ends and the comparison of the
        // windows shown reports the surplus.
        SetChoiceWindowPoser([&](TWindow& window) -> IDType {
            shown.push_back(window.GetIdentifier());
            for (IDType id : {ID("com1"), ID("com2")})
                if (auto* button = dynamic_cast<TButton*>(window.FindSubView(id))) {
                    CStr255_AC title;
                    button->GetTitle(title);
                    titles.push_back(title.ToString());
                }
            return ID4(next < c.answers.size() ? c.answers[next++] : "canc");
        });
        fAlerts->clear();
        // Empty folders are kept in this test, so the folder of the previous round is removed
        // first. Its presence after the command then belongs to this round.
        fs::remove_all(sittingFolder);
        fStation->DoMenuCommand(cStartDirectConnect);
        // The function refers to variables of this round, so it is removed as soon as the command
        // has returned.
        SetChoiceWindowPoser({});
        std::vector<IDType> expected;
        if (c.production != 0)
            expected.push_back(ID("prod"));
        if (c.askPair != 0)
            expected.push_back(ID("comb"));
        EXPECT_EQ(shown, expected);
        // Checks that every planned answer was used up, so a question that was silently skipped is
        // noticed as well as one too many.
        EXPECT_EQ(next, c.answers.size());
        if (c.askPair != 0) {
            // A title joins the names of the input set and the sitting set with the same number:
            // set 1 gives "Studio - Portraits" and set 2 gives "Outdoor - Teams".
            EXPECT_EQ(titles, (std::vector<std::string>{"Studio - Portraits", "Outdoor - Teams"}));
        }
        EXPECT_EQ(fs::exists(sittingFolder), c.started) << "the sitting began";
        EXPECT_EQ(getMyInputPrefs()->rotation, c.readAgain ? kStoredRotation : kUnsavedRotation);
        EXPECT_EQ(getMyInputPrefs()->inputSetNumber, c.set);
        EXPECT_EQ(getMyStartSittingPrefs()->sittingSetNumber, c.set);
        // Settings read again may send the sitting on to the preview: back to the start window for the next case.
        hot->ClearFileList();
        fStation->DoMenuCommand(cReturnToStartWindow);
        EXPECT_FALSE(hot->IsStartSitting());
    }
    getMyAdvanced2Prefs()->productionStation = 0;
    getMyCombineSittingPrefs()->askForSettingsPair = 0;
    getMyInputPrefs()->rotation = 0;
}

// Starting a sitting clears the old sitting folders of the station's own main images folder without a question
// when the preview settings ask for it.
TEST_F(SittingThroughTheApplication, ASittingStartClearsOldSittingFoldersWhenAskedTo) {
    ASSERT_NE(StartWithHotFolder(fTemp.path() / "hot"), nullptr);
    getMyStartSittingPrefs()->copyImages.entoOption = 0;
    getMyStartSittingPrefs()->deleteEmptySittingFolder = 0;
    DateTimeRec now{};
    now.year = 2026;
    now.month = 12;
    now.day = 18;
    now.hour = 14;
    now.minute = 35;
    // Fixes today as 18 December 2026, 14:35. The ages of the folders made below follow from this
    // date and not from the day on which the test is run.
    fClock->setLocalDate(now);
    const fs::path main = MainImagesFolder();
    for (SInt16 purge : {SInt16(0), SInt16(1)}) {
        SCOPED_TRACE(purge);
        // New Year's Day is long past 14 days; yesterday is not.
        for (const auto& [name, created] :
             {std::pair{"New Year", 1767225600.0}, std::pair{"Yesterday", 1797508800.0}}) {
            // Made anew in each round, as the second round deletes one of them. The first date is
            // 1 January 2026, 00:00 UTC; the second is 30,283,200 seconds or 350.5 days later,
            // noon on 17 December, so the ages are about 351 days and about one day.
            fs::create_directories(main / name);
            ASSERT_EQ(files::SetCreationDate(main / name, created), noErr);
        }
        getMyPreviewPrefs()->purgeOldSittingFolders = purge;
        getMyPreviewPrefs()->daysToDeleteSittingFolders = 8;
        fAlerts->clear();
        fStation->DoMenuCommand(cStartDirectConnect);
        // The first round with the setting off shows that the old folder survives a sitting start;
        // only with the setting on may it go. Yesterday's folder has to survive both rounds.
        EXPECT_EQ(fs::exists(main / "New Year"), purge == 0);
        EXPECT_TRUE(fs::exists(main / "Yesterday"));
        const std::vector<SInt16> ids = fAlerts->alertIDs();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), kDeleteOldSittingFolderAlert), 0) << "the own folder asks nothing";
    }
    getMyPreviewPrefs()->purgeOldSittingFolders = 0;
}

// A production station's preview loads the team's preview settings in place of choosing pictures: no pictures, so
// the no-images message; a cancel ends quietly.
TEST_F(SittingThroughTheApplication, AProductionStationsPreviewLoadsTheTeamsSettingsInsteadOfChoosingPictures) {
    fStation->DoInitialState();
    Serve();
    SavePreferences();
    ReadPreferences();
    const SInt16 stored = getMyInputPrefs()->rotation;
    // Differs from the stored value on purpose, as in the test before the sitting: whichever value
    // is found afterwards tells whether the records were read from storage.
    const SInt16 unsaved = stored == 1 ? 2 : 1;
    for (const char* answer : {"canc", "borl", "wyns"}) {
        SCOPED_TRACE(answer);
        // Belongs inside the loop: the settings were saved before this switch was turned on, so
        // loading a team's settings brings back the stored value and the next round would not ask.
        getMyAdvanced2Prefs()->productionStation = 1;
        getMyInputPrefs()->rotation = unsaved;
        std::vector<IDType> shown;
        SetChoiceWindowPoser([&](TWindow& window) -> IDType {
            shown.push_back(window.GetIdentifier());
            return ID4(answer);
        });
        fAlerts->clear();
        // False for all three answers, since no preview opens in any of them. The cancel is told
        // apart from a loaded team by the rotation and by the one message that follows a load.
        EXPECT_FALSE(fStation->DoNewPreviewImages(false));
        SetChoiceWindowPoser({});
        EXPECT_EQ(shown, std::vector<IDType>{ID("prod")});
        const bool loaded = std::string(answer) != "canc";
        EXPECT_EQ(getMyInputPrefs()->rotation, loaded ? stored : unsaved) << "the records read again";
        EXPECT_EQ(messages().size(), loaded ? 1u : 0u);
    }
    getMyAdvanced2Prefs()->productionStation = 0;
    getMyInputPrefs()->rotation = 0;
}

// The team's file replaces the settings wholesale, so the operator password is asked before it loads: a refusal
// loads nothing and ends the preview and the sitting start as a cancel does.
TEST_F(SittingThroughTheApplication, TheTeamSettingsLoadOnlyWithTheOperatorPassword) {
    fStation->DoInitialState();
    Serve();
    SavePreferences();
    ReadPreferences();
    const SInt16 stored = getMyInputPrefs()->rotation;
    const SInt16 unsaved = stored == 1 ? 2 : 1;
    struct Case {
        const char* what;
        bool granted;
        // A function taking the station, so the table can start either the preview or the sitting
        // through the same loop.
        std::function<void(TSittingStation&)> start;
    } cases[] = {
        {"preview, refused", false, [](TSittingStation& s) { s.DoNewPreviewImages(false); }},
        {"preview, granted", true, [](TSittingStation& s) { s.DoNewPreviewImages(false); }},
        {"sitting, refused", false, [](TSittingStation& s) { s.DoMenuCommand(cStartDirectConnect); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        getMyAdvanced2Prefs()->productionStation = 1;
        getMyInputPrefs()->rotation = unsaved;
        int asked = 0;
        // Takes the place of the password dialog, counts how often it is asked and grants or
        // refuses as the case says. The count must be 1: the gate is neither passed by nor asked
        // twice for one load.
        SetSettingsReplaceGate([&] {
            ++asked;
            return c.granted;
        });
        SetChoiceWindowPoser([](TWindow&) -> IDType { return ID("borl"); });
        fAlerts->clear();
        c.start(*fStation);
        SetChoiceWindowPoser({});
        // Puts the program's own password gate back before the round ends, because the function
        // above refers to variables of this round.
        InstallSettingsReplacePasswordGate();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(getMyInputPrefs()->rotation, c.granted ? stored : unsaved) << "the team's settings loaded";
        if (!c.granted) {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(FindWindowWithIdentifier(kPreviewWindowIdentifier), nullptr);
        }
        fStation->DoMenuCommand(cReturnToStartWindow);
    }
    getMyAdvanced2Prefs()->productionStation = 0;
    getMyInputPrefs()->rotation = 0;
}

TEST_F(SittingThroughTheApplication, TheSittingCommandsAreEnabledWithTheStartWindow) {
    fStation->DoInitialState();
    Serve();
    // The menus must be set up first, since the enabled state is decided there; the loop merely
    // reads the result.
    fStation->SetupTheMenus();
    for (CommandNumber command : {cNewPreviewImages, cNewPCCardSitting, cStartDirectConnect})
        EXPECT_TRUE(IsCommandEnabled(command)) << command;
}

// Runs three batch jobs through one table: printing orders, making information files and printing
// canvases. The outer calls are replaced by functions that note their input and report that
// nothing was done, so the test sees what reaches them without printing or writing.
TEST_F(SittingThroughTheApplication, TheBatchJobsFillTheListHandItToTheHandlerAndEmptyIt) {
    fStation->DoInitialState();
    Serve();
    ASSERT_NE(getCurrentInputHandler(), nullptr);
    const fs::path pictures = fTemp.path() / "pictures";
    fs::create_directories(pictures);
    WritePicture(pictures / "top.jpg");
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    ASSERT_TRUE(files::FolderID(pictures, &vRefNum, &dirID));

    // What the dialogs were asked, whether the customer database was out of its special mode meanwhile, and what
    // reached the handler's batch operations.
    struct Seen {
        std::vector<SInt16> prompts;
        std::vector<bool> specialDbModeInDialog;
        std::vector<std::string> ordersRead, infoFilesAsked;
        std::vector<SInt16> windowsPosed;
    } seen;
    // cancel closes the dialog without accepting it, nothing accepts it with an empty selection,
    // and picture accepts it with top.jpg. The dialogs read the variable at each call, so the loop
    // sets it once per case.
    enum class Answer { cancel, nothing, picture } answer = Answer::cancel;
    InputHandlerDialogs dialogs;
    dialogs.chooseFilesOrFolders = [&](const FSSpec&, SInt16 prompt, const CStr255_AC&, AEDescList& selection) {
        seen.prompts.push_back(prompt);
        // Notes the mode at the moment the dialog is open. The loop sets it to true before the
        // job, and the job has to turn it off for the dialog and on again afterwards, whatever the
        // operator answered.
        seen.specialDbModeInDialog.push_back(gIsSpecialDbMode);
        selection.descriptorType = typeAEList;
        if (answer == Answer::picture) {
            FSSpec top{};
            EXPECT_EQ(FSMakeFSSpec(vRefNum, dirID, CStr255_AC("top.jpg"), &top), noErr);
            selection.items.push_back(top);
        }
        return answer != Answer::cancel;
    };
    // Used by the canvas job, which takes a folder. Any answer but cancel accepts the pictures
    // folder here, so the picture answer in the canvas case means just that the dialog was
    // accepted.
    dialogs.chooseFolder = [&](const FSSpec&, SInt16 prompt, SInt16& v, SInt32& id) {
        seen.prompts.push_back(prompt);
        seen.specialDbModeInDialog.push_back(gIsSpecialDbMode);
        v = vRefNum;
        id = dirID;
        return answer != Answer::cancel;
    };
    InstallInputHandlerDialogs(dialogs);
    InputCustomerCalls customers;
    // Agrees to the database window, so the jobs go on to the operations being watched.
    customers.confirmDatabaseWindow = [] { return true; };
    // Notes the file name and returns false, so the job has no order to go on with. The
    // information file call below works the same way.
    customers.readStudentOrderFile = [&](const FSSpec& picture, char*) {
        seen.ordersRead.push_back(CStr255_AC(ConstStr255Param(picture.name)).ToString());
        return false;
    };
    customers.customerInfoFile = [&](const FSSpec&, const CStr255_AC& name, FSSpec&) {
        seen.infoFilesAsked.push_back(name.ToString());
        return false;
    };
    InstallInputCustomerCalls(customers);
    // Starts from a copy of the calls now installed and exchanges one of them, so the others keep
    // working. The fixture's destructor puts an empty table back.
    InputHandlerCalls calls = GetInputHandlerCalls();
    calls.poseWindow = [&](SInt16 view, const tChoiceAnswer&, const CStr255_AC&) {
        seen.windowsPosed.push_back(view);
        return tChoiceAnswer{}; // cancelled
    };
    SetInputHandlerCalls(calls);

    struct Case {
        const char* name;
        // A plain function, not a pointer to the member: GCC 12's sanitizers misread a call through one.
        void (*job)(TNelv2000Application&);
        Answer answer;
        SInt16 prompt;
        size_t messages;
        std::vector<std::string> ordersRead, infoFilesAsked;
        std::vector<SInt16> windowsPosed;
    } cases[] = {
        {"orders, cancelled",
         [](TNelv2000Application& station) { station.PrintAllOrders(); },
         Answer::cancel,
         kChooseFolderOrFilesPrompt,
         0,
         {},
         {},
         {}},
        {"orders, nothing chosen",
         [](TNelv2000Application& station) { station.PrintAllOrders(); },
         Answer::nothing,
         kChooseFolderOrFilesPrompt,
         1,
         {},
         {},
         {}},
        {"orders of a picture",
         [](TNelv2000Application& station) { station.PrintAllOrders(); },
         Answer::picture,
         kChooseFolderOrFilesPrompt,
         0,
         {"top.jpg"},
         {},
         {}},
        {"information files, cancelled",
         [](TNelv2000Application& station) { station.CreateCustomerInfoFiles(); },
         Answer::cancel,
         42,
         0,
         {},
         {},
         {}},
        {"information files of a picture",
         [](TNelv2000Application& station) { station.CreateCustomerInfoFiles(); },
         Answer::picture,
         42,
         0,
         {},
         {"top.jpg"},
         {}},
        {"canvas per customer, cancelled",
         [](TNelv2000Application& station) { station.PrintCanvasForAllFilesInFolder(); },
         Answer::cancel,
         43,
         0,
         {},
         {},
         {}},
        {"canvas per customer of a folder",
         [](TNelv2000Application& station) { station.PrintCanvasForAllFilesInFolder(); },
         Answer::picture,
         43,
         0,
         {},
         {},
         {kCanvasForCustomerWindow}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        seen = Seen{};
        answer = row.answer;
        fAlerts->clear();
        gIsSpecialDbMode = true;
        row.job(*fStation);
        // Comparing with a list of one value checks the prompt number and also that the job asked
        // exactly once.
        EXPECT_EQ(seen.prompts, std::vector<SInt16>{row.prompt});
        EXPECT_EQ(seen.specialDbModeInDialog, std::vector<bool>{false});
        EXPECT_TRUE(gIsSpecialDbMode) << "set again after the dialog, also when cancelled";
        EXPECT_EQ(messages().size(), row.messages);
        EXPECT_EQ(seen.ordersRead, row.ordersRead);
        EXPECT_EQ(seen.infoFilesAsked, row.infoFilesAsked);
        EXPECT_EQ(seen.windowsPosed, row.windowsPosed);
        EXPECT_EQ(getCurrentInputHandler()->GetNumberOfFiles(), 0) << "the list is left empty";
        EXPECT_EQ(FindWindowWithIdentifier(kPreviewWindowIdentifier), nullptr);
    }
    // The canvas job made the chosen folder the handler's current folder.
    FSSpec current{};
    getCurrentInputHandler()->GetCurrentFolderFSSpec(current);
    EXPECT_EQ(current.vRefNum, vRefNum);
    ResetInputHandlerDialogs();
    InstallInputCustomerCalls(InputCustomerCalls{});
}

// First checks that a command brings hidden floating windows back, then opens the preview once per
// case and leaves it with different package settings. A case ends either at the start window or
// still in the preview.
TEST_F(SittingThroughTheApplication, LeavingThePreviewOffersTheBarcodeStationsSpecialPackagesFirst) {
    fStation->DoInitialState();
    Serve();
    const fs::path pictures = fTemp.path() / "pictures";
    fs::create_directories(pictures);
    WritePicture(pictures / "top.jpg");
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    ASSERT_TRUE(files::FolderID(pictures, &vRefNum, &dirID));
    InputHandlerDialogs dialogs;
    dialogs.chooseFilesOrFolders = [&](const FSSpec&, SInt16, const CStr255_AC&, AEDescList& selection) {
        selection.descriptorType = typeAEList;
        FSSpec top{};
        EXPECT_EQ(FSMakeFSSpec(vRefNum, dirID, CStr255_AC("top.jpg"), &top), noErr);
        selection.items.push_back(top);
        return true;
    };
    InstallInputHandlerDialogs(dialogs);
    // The question about erasing the listed picture is answered with keeping it.
    InputHandlerCalls calls = GetInputHandlerCalls();
    calls.poseWindow = [](SInt16, const tChoiceAnswer&, const CStr255_AC&) { return tChoiceAnswer{}; };
    SetInputHandlerCalls(calls);

    // References to the live records: the loop changes the settings after the preview is open and
    // right before leaving it.
    tBarcodeAppPrefs& barcode = *getMyBarcodeAppPrefs();
    tInputPrefs& input = *getMyInputPrefs();
    // The answers are the alert buttons prepared for leaving, and stays tells whether the preview
    // is still open. For the special package, button 2 declines and the operator gets out, while
    // button 1 accepts package 999 and he is held back. The second package is tried at this point
    // only with its before-leaving setting on.
    struct Case {
        const char* name;
        bool special, second, secondBeforeLeaving;
        std::initializer_list<SInt16> answers;
        bool stays;
    } cases[] = {
        {"no special package", false, false, false, {}, false},
        {"the special package declined", true, false, false, {2}, false},
        // Package 999 does not exist: it does not validate, so the operator stays to mend it.
        {"the special package does not validate", true, false, false, {1}, true},
        {"the second package, not before leaving", false, true, false, {}, false},
        {"the second package before leaving", false, true, true, {}, true},
    };
    // Command 1214 shows the preview window's hidden floating windows again.
    ASSERT_TRUE(fStation->DoNewPreviewImages(false));
    auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(kPreviewWindowIdentifier));
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->GetThumbnailWindow(), nullptr);
    // Hides the floating windows by hand, giving the command below something to restore.
    preview->ShowFloatWindows(false, false);
    EXPECT_FALSE(preview->GetThumbnailWindow()->IsShown());
    fStation->DoMenuCommand(1214);
    EXPECT_TRUE(preview->GetThumbnailWindow()->IsShown());
    EXPECT_FALSE(preview->HasHiddenFloatWindows());
    fStation->DoMenuCommand(cReturnToStartWindow);
    ASSERT_EQ(FindWindowWithIdentifier(kPreviewWindowIdentifier), nullptr);

    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(fStation->DoNewPreviewImages(false));
        barcode.printSpecialPackage = row.special ? 1 : 0;
        barcode.specialPackage = 999;
        barcode.printSecondPackage = row.second ? 1 : 0;
        barcode.secondPackage = 999;
        // With confirmation off the second package is tried without a question, which is why its
        // cases prepare no alert button.
        barcode.confirmSecond = 0;
        barcode.secondBeforeLeaving = row.secondBeforeLeaving ? 1 : 0;
        input.schoolPhotography = 1;
        input.acceptAllFiles = 0;
        fAlerts->clear();
        fAlerts->answer(row.answers);
        fStation->DoMenuCommand(cReturnToStartWindow);
        // The two windows take turns, so both are checked: staying means the preview exists and
        // the start window is hidden, leaving means the reverse.
        EXPECT_EQ(FindWindowWithIdentifier(kPreviewWindowIdentifier) != nullptr, row.stays);
        EXPECT_EQ(GetStartWindow()->IsShown(), !row.stays);
        // Out again without the packages, the list emptied.
        barcode.printSpecialPackage = 0;
        barcode.secondBeforeLeaving = 0;
        fStation->DoMenuCommand(cReturnToStartWindow);
        ASSERT_EQ(FindWindowWithIdentifier(kPreviewWindowIdentifier), nullptr);
    }
    input.schoolPhotography = 0;
    ResetInputHandlerDialogs();
}

// Follows the kiosk from the number window to the picture window and on to the e-mail entry, with
// each case ending at a different point. The window identifiers are noted in order, so a window
// too many or too early shows.
TEST_F(SittingThroughTheApplication, TheKioskFindsTheCustomersPictureByItsNumberAndTakesTheAddressesOverIt) {
    fStation->DoInitialState();
    Serve();
    // The folder name is the customer's number and the file name holds the picture's number. A
    // search for 7 therefore finds IMG_0007.jpg, while 8 finds nothing and gives the message with
    // both numbers.
    fs::create_directories(MainImagesFolder() / "1042");
    WritePicture(MainImagesFolder() / "1042" / "IMG_0007.jpg");
    const FSSpec mainImages = getMySittingDirectoryPrefs()->mainImagesFolder.spec;
    ASSERT_NE(mainImages.name[0], 0) << "start-up stored the main images folder";

    struct Case {
        const char* name;
        long number;
        const char* numberAnswer;
        const char* pictureAnswer;
        std::vector<IDType> windows; // posed, in order
        bool pictureShown;
        bool addressesCleared;
        std::vector<std::string> messages;
    } cases[] = {
        {"done at the number", 7, "done", "ok  ", {ID4("kimg")}, false, false, {}},
        {"a number without a picture",
         8,
         "ok  ",
         "ok  ",
         {ID4("kimg")},
         false,
         false,
         {"Cannot Find Your Image:\rFolder ID: 1042\rImage ID: 8"}},
        {"the picture, not the customer's", 7, "ok  ", "no  ", {ID4("kimg"), ID4("kpic")}, true, false, {}},
        {"the picture, the customer's", 7, "ok  ", "ok  ", {ID4("kimg"), ID4("kpic")}, true, true, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        fAlerts->clear();
        // Fills all the address records with a non-zero byte. The first length byte becoming 0
        // then shows that the records were cleared, which must happen just for the customer who
        // says that the picture is his.
        std::memset(getMyEmailAddresses(), 'x', sizeof(tEmailRecord) * kEmailRecords);
        std::vector<IDType> windows;
        bool pictureShown = false;
        // The customer's picture goes on to the e-mail entry over it, which this customer leaves at once.
        bool entryShown = false;
        // Posted just for the case that reaches the e-mail entry, and before the search starts,
        // since the entry holds up the call until it is dismissed. It waits for the window 'emlw',
        // checks that the picture is loaded in it and cancels it, within 20 seconds.
        if (row.addressesCleared)
            gApplication->PostCommand(new TWhileModal(
                [&] {
                    TWindow* modal = gApplication->GetModalWindow();
                    if (modal == nullptr || modal->GetIdentifier() != ID4("emlw"))
                        return false;
                    auto* picture = dynamic_cast<TOffscreenPicture*>(modal->FindSubView(ID4("pict")));
                    entryShown = picture != nullptr && picture->GetOffscreen() != nullptr;
                    modal->Dismiss(ID4("cncl"));
                    return true;
                },
                std::chrono::steady_clock::now() + std::chrono::seconds(20)));
        // One function answers both windows and tells them apart by the number field: a window
        // that has one gets the number and the first answer, another is taken as the picture
        // window. There it notes whether a picture was really loaded before giving the second
        // answer.
        FindKioskPicture(mainImages, CStr255_AC("1042"), [&](TWindow& window) -> IDType {
            windows.push_back(window.GetIdentifier());
            if (auto* number = dynamic_cast<TNumberText*>(window.FindSubView(ID4("imag")))) {
                number->SetValue(row.number, false);
                return ID4(row.numberAnswer);
            }
            auto* picture = dynamic_cast<TOffscreenPicture*>(window.FindSubView(ID4("pict")));
            pictureShown = picture != nullptr && picture->GetOffscreen() != nullptr;
            return ID4(row.pictureAnswer);
        });
        EXPECT_EQ(windows, row.windows);
        EXPECT_EQ(pictureShown, row.pictureShown);
        EXPECT_EQ(getMyEmailAddresses()->emailAddress[0] == 0, row.addressesCleared);
        EXPECT_EQ(entryShown, row.addressesCleared) << "the entry shows the customer's picture";
        EXPECT_EQ(messages(), row.messages);
        EXPECT_EQ(getCurrentInputHandler()->GetNumberOfFiles(), 0) << "the list is left empty";
        // None of the windows may be left in the application's list after the search, whichever
        // way it ended.
        for (IDType id : {ID4("kimg"), ID4("kpic"), ID4("load")})
            EXPECT_EQ(FindWindowWithIdentifier(id), nullptr) << "closed and freed";
    }
}

// The two windows keep to one instance in different ways: the print queue window is closed and
// comes back as the same object, the camera window is asked for twice while it is open.
TEST_F(SittingThroughTheApplication, TheCameraAndPrintQueueCommandsOpenTheirWindowOnce) {
    fStation->DoInitialState();
    Serve();
    const auto count = [&](IDType id) {
        size_t n = 0;
        for (TWindow* window : fStation->GetWindows())
            n += window->GetIdentifier() == id ? 1 : 0;
        return n;
    };

    EXPECT_EQ(gPrintQueueWindow, nullptr);
    fStation->DoMenuCommand(cOpenPrintQueueWindow);
    TWindow* queue = gPrintQueueWindow;
    ASSERT_NE(dynamic_cast<TPrintQueueWindow*>(queue), nullptr) << "view 1003 is the print queue window";
    EXPECT_TRUE(queue->IsShown());
    // Closed, it is kept (the queue lives on) and opened again; never a second one.
    queue->Close();
    fStation->DoMenuCommand(cOpenPrintQueueWindow);
    // The same pointer as before the close shows that the window was opened again and not made
    // anew; the count after it rules out a second one beside it.
    EXPECT_EQ(gPrintQueueWindow, queue);
    EXPECT_TRUE(queue->IsOpen());
    EXPECT_EQ(count(ID4("prqw")), 1u);

    // The camera window: opened once, the front palette, following the current input handler's image list.
    fStation->DoMenuCommand(cOpenCameraWindow);
    fStation->DoMenuCommand(cOpenCameraWindow);
    EXPECT_EQ(count(ID4("cams")), 1u);
    EXPECT_EQ(fStation->GetActiveWindow(true), FindWindowWithIdentifier(ID4("cams"))) << "a floating palette";
    auto* camera = dynamic_cast<TCameraStatusWindow*>(FindWindowWithIdentifier(ID4("cams")));
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->IsListening());
    // Sends the change through the handler's image list, as the camera code would. The window has
    // to be listening to that very list for the text checked below to appear.
    getCurrentInputHandler()->GetFileList()->Changed(kCameraDisconnected, nullptr);
    auto* status = dynamic_cast<TStaticText*>(camera->FindSubView(ID4("stat")));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetText().ToString(), "CAMERA DISCONNECTED!");
    // The window belongs to the application, which the fixture is about to release. Clearing the
    // global keeps it from pointing at a freed window, and this test itself expects to find it
    // null at its start.
    gPrintQueueWindow = nullptr;
}

} // namespace
