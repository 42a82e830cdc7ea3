// The 'save' and 'load' buttons of the strings and labels windows through scripted file dialogs: where the dialogs
// start and what they are asked, a save then a load bringing the texts back, cancelled dialogs and unreadable files
// changing nothing, and a failed write leaving the old file as it was.
#include "cmake/TestPaths.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "foundation/testsupport/RecordedEmptyHookReads.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TEditText.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "prefs/PrefValueStore.h"
#include "widgets/PredefinedStringWindows.h"
#include "widgets/PredefinedStrings.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>

namespace {

namespace fs = std::filesystem;

// The station's preferences folder as it lies on disk (Mac OS Roman 0xC4 is "ƒ").
constexpr char kPreferencesFolderOnDisk[] = "NELV PREFERENCES FOLDER \xC6\x92";

struct WindowCase {
    SInt16 viewID;
    OSType fileType;
};
constexpr WindowCase kWindows[] = {{1223, kStringsFileType}, {1224, kLabelsFileType}};

// What the scripted dialogs were asked.
struct DialogCall {
    FSSpec start{};
    OSType type = 0;
    SInt16 prompt = 0;
    std::string name;
    std::string title;
};

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PredefinedStringFilesTest : public WidgetTest {
protected:
    PredefinedStringFilesTest() {
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fs::create_directories(fPreferences);
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        EXPECT_TRUE(files::FolderID(fDefaults.folder(), &vRefNum, &dirID));
        FSSpec application{};
        application.vRefNum = vRefNum;
        application.parID = dirID;
        StationFolderReaders readers;
        readers.applicationFolder = [application] { return application; };
        InstallStationFolderReaders(readers);
        EXPECT_TRUE(files::FolderID(fPreferences, &fVRefNum, &fDirID));
    }
    ~PredefinedStringFilesTest() override {
        ResetShellDialogs();
        ResetStationFolderReaders();
    }

    FSSpec FileNamed(const char* name) const {
        FSSpec file{};
        FSMakeFSSpec(fVRefNum, fDirID, CStr255_AC(name), &file);
        return file;
    }
    // Dialogs that answer `file` (or cancel when none) and record what they were asked.
    void InstallDialogs(std::optional<FSSpec> file) {
        ShellDialogs dialogs;
        dialogs.saveFile = [this, file](FSSpec* spec, ConstStr255Param name, OSType type, ConstStr255Param title) {
            fSaves.push_back({*spec, type, 0, CStr255_AC(name).ToString(), CStr255_AC(title).ToString()});
            if (!file)
                return OSErr(-1);
            *spec = *file;
            return OSErr(noErr);
        };
        dialogs.chooseFile = [this, file](FSSpec* spec, OSType type, SInt16 prompt) {
            fChooses.push_back({*spec, type, prompt, {}, {}});
            if (!file)
                return OSErr(userCanceledErr);
            *spec = *file;
            return OSErr(noErr);
        };
        InstallShellDialogs(dialogs);
    }
    TWindow* Open(SInt16 viewID) {
        TWindow* window = gViewServer->NewTemplateWindow(viewID, nullptr);
        EXPECT_NE(window, nullptr);
        if (window != nullptr)
            window->Open();
        return window;
    }
    void Press(TWindow* window, const char (&button)[5]) {
        fInput.click(CenterOf(window->FindSubView(ID(button))));
        Serve(2);
    }
    static TEditText* Field(TWindow* window, int k) {
        return dynamic_cast<TEditText*>(window->FindSubView(PredefinedFieldID(k)));
    }
    static void FillFields(TWindow* window, const std::string& prefix) {
        for (int k = 1; k <= kPredefinedStringCount; ++k)
            Field(window, k)->SetText(CStr255_AC(prefix + std::to_string(k)), false);
    }
    static std::string Fields(TWindow* window) {
        std::string all;
        for (int k = 1; k <= kPredefinedStringCount; ++k)
            all += Field(window, k)->GetText().ToString() + "|";
        return all;
    }

    ScopedTestDefaults fDefaults{"predefinedfiles"};
    fs::path fPreferences = fDefaults.folder() / kPreferencesFolderOnDisk;
    SInt16 fVRefNum = 0;
    SInt32 fDirID = 0;
    std::vector<DialogCall> fSaves;
    std::vector<DialogCall> fChooses;
};

TEST_F(PredefinedStringFilesTest, TheDialogsStartInTheStationsPreferencesFolder) {
    const FSSpec folder = PredefinedFilesFolder();
    EXPECT_EQ(SInt16(folder.vRefNum), fVRefNum);
    EXPECT_EQ(SInt32(folder.parID), fDirID);

    // Without the station's folder the user's Preferences folder is the start.
    fs::remove(fPreferences);
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    ASSERT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vRefNum, &dirID), noErr);
    EXPECT_EQ(SInt32(PredefinedFilesFolder().parID), dirID);
}

TEST_F(PredefinedStringFilesTest, EveryFieldCanBeClickedBelowTheMenuBar) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.viewID);
        TWindow* window = Open(c.viewID);
        ASSERT_NE(window, nullptr);
        EXPECT_GE(window->GetStructureBounds().top, kMenuBarHeight);
        for (int k : {1, 20}) {
            fInput.click(CenterOf(Field(window, k)));
            Serve(2);
            EXPECT_TRUE(Field(window, k)->IsTarget()) << k;
        }
        window->Close();
    }
}

TEST_F(PredefinedStringFilesTest, SaveThenLoadBringsTheTextsBackIntoTheFieldsOnly) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.viewID);
        fSaves.clear();
        fChooses.clear();
        const FSSpec file = FileNamed(c.viewID == 1223 ? "Event strings" : "Event labels");
        InstallDialogs(file);
        TWindow* window = Open(c.viewID);
        ASSERT_NE(window, nullptr);
        FillFields(window, "Smith ");
        Press(window, "save");

        ASSERT_EQ(fSaves.size(), 1u);
        EXPECT_EQ(SInt16(fSaves[0].start.vRefNum), fVRefNum);
        EXPECT_EQ(SInt32(fSaves[0].start.parID), fDirID);
        EXPECT_EQ(fSaves[0].name, "Untitled");
        EXPECT_EQ(fSaves[0].title, "Save");
        EXPECT_EQ(fSaves[0].type, c.fileType);
        const fs::path onDisk = fPreferences / CStr255_AC(file.name).ToString();
        const std::string bytes = ReadBytes(onDisk);
        ASSERT_EQ(bytes.size(), 5120u);
        // Entry k at 256 * (k - 1): its length byte, then its characters.
        EXPECT_EQ(bytes.substr(256 * 6, 8), std::string("\x07Smith 7", 8));
        EXPECT_EQ(bytes.substr(256 * 19, 9), std::string("\x08Smith 20", 9));
        FInfo info{};
        ASSERT_EQ(FSpGetFInfo(&file, &info), noErr);
        EXPECT_EQ(info.fdType, c.fileType);
        EXPECT_EQ(info.fdCreator, kPredefinedFileCreator);

        FillFields(window, "typed ");
        Press(window, "load");
        ASSERT_EQ(fChooses.size(), 1u);
        EXPECT_EQ(SInt16(fChooses[0].start.vRefNum), fVRefNum);
        EXPECT_EQ(SInt32(fChooses[0].start.parID), fDirID);
        EXPECT_EQ(fChooses[0].type, c.fileType);
        EXPECT_EQ(fChooses[0].prompt, 4);
        EXPECT_EQ(Field(window, 7)->GetText().ToString(), "Smith 7");
        EXPECT_EQ(Field(window, 20)->GetText().ToString(), "Smith 20");
        window->Close();
    }
    // Neither button touches the stored records.
    for (int k = 1; k <= kPredefinedStringCount; ++k)
        EXPECT_FALSE(ReadFromMyUserDefaults(PrefKey2Digits("Editable Text  ", k)).has_value()) << k;
    EXPECT_EQ(fAlerts->count(), 0u);
}

TEST_F(PredefinedStringFilesTest, CancelledDialogsAndUnreadableFilesChangeNothingAndSayNothing) {
    TWindow* window = Open(1223);
    ASSERT_NE(window, nullptr);
    FillFields(window, "kept ");
    const std::string before = Fields(window);

    // No dialogs installed: both answer as cancelled (and the empty slots are reported).
    {
        const RecordedEmptyHookReads reads;
        Press(window, "save");
        Press(window, "load");
        EXPECT_TRUE(fs::is_empty(fPreferences));
        EXPECT_EQ(Fields(window), before);
        EXPECT_EQ(reads.slots(), (std::vector<std::string>{"ShellDialogs.saveFile", "ShellDialogs.chooseFile"}));
    }

    // Cancelled by the operator.
    InstallDialogs(std::nullopt);
    Press(window, "save");
    Press(window, "load");
    EXPECT_EQ(fSaves.size(), 1u);
    EXPECT_EQ(fChooses.size(), 1u);
    EXPECT_TRUE(fs::is_empty(fPreferences));
    EXPECT_EQ(Fields(window), before);

    // A chosen file that is not there, and one that cannot be opened (a folder).
    InstallDialogs(FileNamed("Gone"));
    Press(window, "load");
    fs::create_directory(fPreferences / "A folder");
    InstallDialogs(FileNamed("A folder"));
    Press(window, "load");
    EXPECT_EQ(Fields(window), before);
    // A name the save cannot write under: the folder of that name stays.
    Press(window, "save");
    EXPECT_TRUE(fs::is_directory(fPreferences / "A folder"));
    EXPECT_TRUE(fs::is_empty(fPreferences / "A folder"));
    EXPECT_EQ(fAlerts->count(), 0u);
    window->Close();
}

TEST_F(PredefinedStringFilesTest, AFailedWriteLeavesTheOldFileAsItWas) {
    const FSSpec file = FileNamed("Event strings");
    PredefinedTexts old;
    old[0] = CStr255_AC("old first");
    ASSERT_EQ(WritePredefinedTextFile(file, kStringsFileType, old), noErr);
    const std::string oldBytes = ReadBytes(fPreferences / "Event strings");
    ASSERT_EQ(oldBytes.size(), 5120u);

    InstallDialogs(file);
    auto* window = dynamic_cast<TEditStringsWindow*>(Open(1223));
    ASSERT_NE(window, nullptr);
    FillFields(window, "new ");
    {
        // The disk fills part way through the new file.
        ScopedFileSizeLimit limit(1024);
        window->SaveStrings();
    }
    EXPECT_EQ(ReadBytes(fPreferences / "Event strings"), oldBytes);
    // Nothing else was left in the folder (no temporary file).
    EXPECT_EQ(std::distance(fs::directory_iterator(fPreferences), fs::directory_iterator()), 2); // file, sidecar

    // A folder that cannot be written to (not for root, who writes anyway).
    if (::geteuid() != 0) {
        ::chmod(fPreferences.c_str(), 0500);
        window->SaveStrings();
        ::chmod(fPreferences.c_str(), 0700);
        EXPECT_EQ(ReadBytes(fPreferences / "Event strings"), oldBytes);
    }
    EXPECT_EQ(fAlerts->count(), 0u);

    // And a write that can go through replaces it whole.
    window->SaveStrings();
    PredefinedTexts read;
    ASSERT_EQ(ReadPredefinedTextFile(file, read), noErr);
    EXPECT_EQ(read[0].ToString(), "new 1");
    window->Close();
}

} // namespace
