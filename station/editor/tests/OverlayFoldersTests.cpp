// The overlay graphics folders: the walk over a category (graphics once, upper-cased, never a cache file or an
// invisible one), the cache file a graphic gets once and anew after it changed, the copy of a category into the
// print server (replaced, kept or stopped as the warning answers, never left under its temporary name), the cache
// building, the category pop-up, and the category prompt that starts from the select-overlay-folder window's
// choice.
#include "station/editor/OverlayFolders.h"

#include "cmake/TestPaths.h"
#include "foundation/ImageImportExport.h"
#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PrintServerPrefs.h"
#include "station/editor/EditorClasses.h"
#include "station/editor/tests/SetupWindowsSupport.h"
#include "station/layout/OverlayCategory.h"
#include "station/layout/TOverlayObject.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using setupwindowstest::FolderOf;

// Skips the length byte a Pascal string starts with and takes exactly that many characters, so no
// terminator is needed. An empty name gives an empty string.
std::string Plain(const CStr255_AC& text) {
    return std::string(reinterpret_cast<const char*>(text.Ptr() + 1), text.Length());
}
// Reads in binary so that two files can be compared byte for byte. A file that can't be opened
// also reads as an empty string, so a caller that needs the file to be there checks for it
// separately.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test its own temporary tree: a graphics folder with three empty categories and an
// empty spool folder. The station reaches both through global settings, which the constructor
// redirects and the destructor puts back, so the tests don't depend on each other's order.
class OverlayFolders : public FrameworkFixture {
protected:
    OverlayFolders() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterWidgetClasses();
        InitUFields();
        RegisterEditorClasses();
        fGraphics = fTemp.path() / files::MacNameToDiskName(kOverlayGraphicsFolderName);
        fSpool = fTemp.path() / "Spool";
        for (const char* category : {"Borders", "Frames", "Seasons"})
            fs::create_directories(fGraphics / category);
        fs::create_directories(fSpool);
        SetOverlayGraphicsFolder(FolderOf(fGraphics));
        // The whole record is kept before its two spool fields are overwritten, because the
        // destructor restores it in one assignment.
        fSavedServer = *getMyPrintServerPrefs();
        const FSSpec spool = FolderOf(fSpool);
        // The print server's folder is stored as a volume and a folder ID, not as a path, so both
        // fields must be set together.
        getMyPrintServerPrefs()->spoolVRefNum = spool.vRefNum;
        getMyPrintServerPrefs()->spoolDirID = spool.parID;
        // Tests write the category name and the warning flag into these settings, so a copy is
        // taken before any test body runs.
        fSavedFolderPrefs = *getMySelectOverlayfolderPrefs();
        // Fixed answers take the place of the station's settings for reading pictures, so the
        // result of a load depends only on the test's file. The profile callback leaves the pixels
        // as they are.
        ImageFileReaders readers;
        readers.jpegQuality = [] { return SInt16(90); };
        readers.applyEmbeddedProfile = [] { return SInt16(0); };
        readers.thumbnailSize = [] { return Point{120, 160}; };
        readers.applyProfile = [](GWorldPtr, const std::vector<UInt8>&) {};
        InstallImageFileReaders(readers);
    }
    // The installed readers and the graphics folder are global and would outlive the temporary
    // folder, so they are reset here and not left to the members' own destructors.
    ~OverlayFolders() override {
        ResetImageFileReaders();
        SetOverlayGraphicsFolder(FSSpec{});
        *getMyPrintServerPrefs() = fSavedServer;
        *getMySelectOverlayfolderPrefs() = fSavedFolderPrefs;
    }
    // A graphic of the category: a small picture, dated.
    fs::path Graphic(const char* category, const char* name, int width = 40, UInt32 modified = 3'000'000'000u) {
        // Writing the bytes comes first and dating the file last, since a write changes the
        // modification date. Calling this again for the same name replaces the picture, which is
        // how a test makes a changed graphic: another width and a later date.
        const fs::path file = fGraphics / category / name;
        testing_support::WriteBytes(file, testing_support::EncodeGrayJPEG(width, 24));
        // The reference made for the folder carries the folder's ID as its parent, so filling in a
        // name turns it into a reference to a file inside that folder.
        FSSpec spec = FolderOf(fGraphics / category);
        spec.name[0] = UInt8(std::strlen(name));
        std::memcpy(spec.name + 1, name, spec.name[0]);
        EXPECT_TRUE(setCreationAndModDateForFile(spec, 2'900'000'000u, modified));
        return file;
    }
    // Collects names until the walk answers an empty one. The index starts at 1 and is moved on by
    // the walk itself, not by this loop. The limit of 50 rounds makes a walk that never ends fail
    // its comparison instead of hanging the test.
    static std::vector<std::string> Walk(const fs::path& folder, bool chromaKey = false) {
        std::vector<std::string> names;
        const FSSpec ref = FolderOf(folder);
        short index = 1;
        for (int guard = 0; guard < 50; ++guard) {
            const CStr255_AC name =
                chromaKey ? getFileNameOfNextCKFileInFolder(ref, index) : getFileNameOfNextPictFileInFolder(ref, index);
            if (name.IsEmpty())
                break;
            names.push_back(Plain(name));
        }
        return names;
    }
    // The file must exist already. Its Finder information is read before it is written back, so
    // only the type changes. A failed assertion leaves this helper but not the test that called
    // it.
    static void SetType(const fs::path& file, OSType type) {
        FSSpec spec = FolderOf(file.parent_path());
        const std::string name = file.filename().string();
        spec.name[0] = UInt8(name.size());
        std::memcpy(spec.name + 1, name.data(), name.size());
        FInfo info{};
        ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
        info.fdType = type;
        ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    }
    // Only builds the path where a copy belongs: the spool folder, then a folder named like the
    // graphics folder, then the category. It doesn't look whether the file is there.
    fs::path SpoolCopy(const char* category, const char* name) const {
        return fSpool / files::MacNameToDiskName(kOverlayGraphicsFolderName) / category / name;
    }

    TempFolder fTemp;
    fs::path fGraphics, fSpool;
    tPrintServerPrefs fSavedServer{};
    tSelectOverlayfolderPrefStruct fSavedFolderPrefs{};
};

TEST_F(OverlayFolders, ACategoryListsItsGraphicsOnceUpperCasedAndNeverItsCachesOrHiddenFiles) {
    Graphic("Borders", "Gold.jpg");
    Graphic("Borders", "silver.jpg");
    std::ofstream(fGraphics / "Borders" / "Gold.jpg cache") << "cached";
    // This file has both the name and the type of a cache, as a real one would. The type has to be
    // set after the file is written, because the helper needs an existing file.
    SetType(fGraphics / "Borders" / "Gold.jpg cache", FOUR_CHAR_CODE("cach"));
    std::ofstream(fGraphics / "Borders" / ".hidden") << "x";
    fs::create_directories(fGraphics / "Borders" / "Inner");
    std::vector<std::string> names = Walk(fGraphics / "Borders");
    // The order in which the walk meets the files isn't part of the rule, so the names are sorted
    // first. The inner folder must be missing from them too.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GOLD.JPG", "SILVER.JPG"}));

    // Only caches and hidden files: nothing.
    std::ofstream(fGraphics / "Frames" / "a cache") << "c";
    SetType(fGraphics / "Frames" / "a cache", FOUR_CHAR_CODE("cach"));
    std::ofstream(fGraphics / "Frames" / ".DS_Store") << "x";
    EXPECT_TRUE(Walk(fGraphics / "Frames").empty());

    // The chroma-key walk takes only chroma-key templates.
    std::ofstream(fGraphics / "Seasons" / "Winter") << "t";
    // The template has no extension and is recognised by its type. The ordinary picture added next
    // to it must not appear in the chroma-key walk.
    SetType(fGraphics / "Seasons" / "Winter", FOUR_CHAR_CODE("tmp2"));
    Graphic("Seasons", "Snow.jpg");
    EXPECT_EQ(Walk(fGraphics / "Seasons", true), std::vector<std::string>{"WINTER"});

    // The pop-up: the no-graphic item, then every category.
    EXPECT_EQ(createGraphicsFolderPopup(), 4);
}

TEST_F(OverlayFolders, AGraphicGetsItsCacheOnceAndANewOneWhenItChanges) {
    const fs::path graphic = Graphic("Borders", "Gold.jpg", 40);
    const fs::path cache = fGraphics / "Borders" / "Gold.jpg cache";
    // The names are given in upper case, as the walk returns them, while the disk has "Gold.jpg"
    // in "Borders". The cache still takes the spelling on the disk.
    GWorldPtr first = getGraphicOnOffscreen(CStr255_AC("GOLD.JPG"), CStr255_AC("BORDERS"), true);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(fs::exists(cache)) << "the first load writes the cache";
    const std::string written = Read(cache);
    Rect bounds{};
    GetPortBounds(first, &bounds);
    DisposeGWorld(first);

    // The graphic's bytes go bad but its dates stay: the cache still answers, and is not written again.
    std::ofstream(graphic, std::ios::binary | std::ios::trunc) << "not a picture";
    Graphic("Borders", "Gold.jpg", 40);
    std::ofstream(graphic, std::ios::binary | std::ios::trunc) << "not a picture";
    // Truncating the file gave it a new modification date, so both dates are set back to those of
    // the first load. Without this the graphic would count as changed. The octal 010 is the length
    // 8, and the 9 bytes copied are that length and the name.
    FSSpec spec = FolderOf(fGraphics / "Borders");
    std::memcpy(spec.name, "\010Gold.jpg", 9);
    ASSERT_TRUE(setCreationAndModDateForFile(spec, 2'900'000'000u, 3'000'000'000u));
    GWorldPtr again = getGraphicOnOffscreen(CStr255_AC("GOLD.JPG"), CStr255_AC("BORDERS"), true);
    // The graphic can no longer be decoded, so a picture here can only come from the cache.
    ASSERT_NE(again, nullptr) << "read from the cache";
    DisposeGWorld(again);
    EXPECT_EQ(Read(cache), written);

    // A changed graphic (a new modification date) is read again and its cache written anew.
    Graphic("Borders", "Gold.jpg", 80, 3'000'000'100u);
    GWorldPtr changed = getGraphicOnOffscreen(CStr255_AC("GOLD.JPG"), CStr255_AC("BORDERS"), true);
    ASSERT_NE(changed, nullptr);
    // Proportions are compared, not sizes, because the loaded picture is a reduced copy. The
    // sources are 24/40 = 0.6 and 24/80 = 0.3, a difference that remains when a picture is scaled
    // evenly.
    Rect changedBounds{};
    GetPortBounds(changed, &changedBounds);
    DisposeGWorld(changed);
    EXPECT_NE(Read(cache), written);
    // Twice as wide: the reduced copy has other proportions.
    EXPECT_NE(double(changedBounds.bottom - changedBounds.top) / (changedBounds.right - changedBounds.left),
              double(bounds.bottom - bounds.top) / (bounds.right - bounds.left));

    // Names of 32 characters are refused before the disk is asked.
    EXPECT_EQ(getGraphicOnOffscreen(CStr255_AC(std::string(32, 'A')), CStr255_AC("BORDERS"), true), nullptr);
    // The limit holds for the category as well as for the file name: a Str31 has room for 31
    // characters.
    EXPECT_EQ(getGraphicOnOffscreen(CStr255_AC("GOLD.JPG"), CStr255_AC(std::string(32, 'B')), true), nullptr);
}

TEST_F(OverlayFolders, BuildingTheCachesWritesOneForEveryGraphic) {
    Graphic("Frames", "Oak.jpg");
    Graphic("Frames", "Pine.jpg");
    EXPECT_TRUE(createCacheFileForGraphicsFolder(CStr255_AC("FRAMES"), false, nullptr, nullptr));
    EXPECT_TRUE(fs::exists(fGraphics / "Frames" / "Oak.jpg cache"));
    EXPECT_TRUE(fs::exists(fGraphics / "Frames" / "Pine.jpg cache"));
    EXPECT_EQ(Walk(fGraphics / "Frames").size(), 2u) << "the caches are no graphics";
    // With the warning, answer 3 stops the building.
    fAlerts->answer(3);
    EXPECT_FALSE(createCacheFileForGraphicsFolder(CStr255_AC("FRAMES"), true, nullptr, nullptr));
    // Both graphics have caches by now, yet only one alert is recorded: the answer ends the whole
    // run at the first graphic, and the earlier run without the warning asked nothing.
    EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{kReplaceCacheAlert});
    // A category without a folder ends at once.
    EXPECT_TRUE(createCacheFileForGraphicsFolder(CStr255_AC("NONE"), false, nullptr, nullptr));
}

TEST_F(OverlayFolders, ACopyToThePrintServerReplacesKeepsOrStopsAsTheWarningAnswers) {
    Graphic("Borders", "Gold.jpg", 40);
    Graphic("Borders", "Silver.jpg", 48);
    const std::string gold = Read(fGraphics / "Borders" / "Gold.jpg");

    // Without the warning: every graphic copied, with the graphic's dates, and nothing left half-named.
    ASSERT_TRUE(copyFolderToSpoolerFolder(CStr255_AC("BORDERS"), false, nullptr, nullptr));
    const fs::path copy = SpoolCopy("BORDERS", "GOLD.JPG");
    // The copy may carry the upper-cased name or the graphic's own spelling. Both are accepted,
    // and the path that was found is used from here on.
    ASSERT_TRUE(fs::exists(copy) || fs::exists(SpoolCopy("BORDERS", "Gold.jpg")));
    const fs::path copied = fs::exists(copy) ? copy : SpoolCopy("BORDERS", "Gold.jpg");
    EXPECT_EQ(Read(copied), gold);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // any name beginning with "TempFile" gives 0 and fails.
    for (const auto& entry : fs::directory_iterator(copied.parent_path()))
        EXPECT_EQ(entry.path().filename().string().rfind("TempFile", 0), std::string::npos) << entry.path();
    UInt32 creation = 0, modification = 0;
    SInt32 length = 0;
    FSSpec copiedSpec = FolderOf(copied.parent_path());
    const std::string copiedName = copied.filename().string();
    copiedSpec.name[0] = UInt8(copiedName.size());
    std::memcpy(copiedSpec.name + 1, copiedName.data(), copiedName.size());
    ASSERT_TRUE(getCreationAndModDate(copiedSpec, creation, modification, length));
    EXPECT_EQ(modification, 3'000'000'000u);

    // The print server's copy changed; without the warning it is replaced again.
    std::ofstream(copied, std::ios::binary | std::ios::trunc) << "old copy";
    ASSERT_TRUE(copyFolderToSpoolerFolder(CStr255_AC("BORDERS"), false, nullptr, nullptr));
    EXPECT_EQ(Read(copied), gold);
    EXPECT_TRUE(fAlerts->requests().empty());

    // With the warning, answer 2 keeps it and the copy goes on; answer 3 stops it.
    std::ofstream(copied, std::ios::binary | std::ios::trunc) << "old copy";
    // Both graphics already have copies on the print server, so the warning comes twice and needs
    // two answers.
    fAlerts->answer({2, 2});
    ASSERT_TRUE(copyFolderToSpoolerFolder(CStr255_AC("BORDERS"), true, nullptr, nullptr));
    EXPECT_EQ(Read(copied), "old copy");
    EXPECT_EQ(fAlerts->count(), 2u);
    // Forgets the two alerts just counted, so the list checked below holds only those of the
    // stopped copy. Its single entry shows that the second graphic was never reached.
    fAlerts->clear();
    fAlerts->answer(3);
    EXPECT_FALSE(copyFolderToSpoolerFolder(CStr255_AC("BORDERS"), true, nullptr, nullptr));
    EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{kReplaceCopyAlert});
}

// The category prompt starts from the select-overlay-folder window's item; OK makes its text current, a cancel
// leaves the category the prompt set.
TEST_F(OverlayFolders, TheCategoryPromptStartsFromTheSelectWindowsChoice) {
    Str31 preferred;
    // The settings name one category while the window below is set to its last item, so the test
    // can tell which of the two the prompt follows. The 8 bytes are the length 7 and the seven
    // letters.
    std::memcpy(preferred, "\007BORDERS", 8);
    std::memcpy(getMySelectOverlayfolderPrefs()->categoryName, preferred, 8);
    TWindow* chooser = new TWindow;
    chooser->SetIdentifier(FOUR_CHAR_CODE("slow"));
    gViewServer->DoCreateViews(nullptr, chooser, kCategoryPopupView, CLongPoint_AC(0, 0));
    chooser->Open();
    auto* shown = dynamic_cast<TPopup*>(chooser->FindSubView(FOUR_CHAR_CODE("fold")));
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->CountItems(), 4);
    shown->SetCurrentItem(4, false);
    // The text is read from the pop-up instead of being written out, so the test doesn't depend on
    // the order of the categories.
    CStr255_AC third;
    shown->GetItemText(4, third);

    for (const IDType answer : {FOUR_CHAR_CODE("ok  "), FOUR_CHAR_CODE("canc")}) {
        // Zero is no item of a pop-up, so a prompt that never appeared fails the check for item 4.
        SInt16 opened = 0;
        // The prompt doesn't return until it is dismissed, so the command that answers it must be
        // posted beforehand. It is tried again while it answers false, up to the time limit.
        fApp->PostCommand(new TWhileModal(
            [&opened, answer] {
                TWindow* prompt = gApplication->GetModalWindow();
                auto* popup =
                    prompt != nullptr ? dynamic_cast<TPopup*>(prompt->FindSubView(FOUR_CHAR_CODE("fold"))) : nullptr;
                if (popup == nullptr)
                    return false;
                // The item is read before the dismissal, while the prompt and its pop-up surely
                // still exist.
                opened = popup->GetCurrentItem();
                prompt->Dismiss(answer);
                return true;
            },
            std::chrono::steady_clock::now() + std::chrono::seconds(20)));
        EXPECT_EQ(promptForOverlayCategoryBeforePrinting(), answer == FOUR_CHAR_CODE("ok  "));
        EXPECT_EQ(opened, 4) << "whatever the settings say";
        Str31 current;
        getCurrentCategory(current);
        EXPECT_EQ(Plain(CStr255_AC(ConstStr255Param(current))), Plain(third));
    }
    chooser->SetFreeOnClosing(true);
    chooser->Close();
}

// The copy window copies every category but the no-graphic item, and keeps its warning box in the settings.
TEST_F(OverlayFolders, TheCopyWindowCopiesEveryCategoryAndKeepsItsWarningBox) {
    Graphic("Borders", "Gold.jpg");
    Graphic("Frames", "Oak.jpg");
    // Starts from off, so the 1 expected at the end can only come from the box ticked in this
    // window.
    getMySelectOverlayfolderPrefs()->spoolerWarning = 0;
    auto* window =
        dynamic_cast<TCopyToSpoolerWindow*>(gViewServer->NewTemplateWindow(kCopyToPrintServerWindowView, nullptr));
    ASSERT_NE(window, nullptr);
    window->Open();
    auto* popup = dynamic_cast<TPopup*>(window->FindSubView(FOUR_CHAR_CODE("fold")));
    ASSERT_NE(popup, nullptr) << "the category pop-up inside the cluster";
    EXPECT_EQ(popup->CountItems(), 4);
    window->DoEvent(mButtonHit, window->FindSubView(FOUR_CHAR_CODE("coal")), nullptr);
    EXPECT_TRUE(fs::exists(SpoolCopy("BORDERS", "Gold.jpg")) || fs::exists(SpoolCopy("BORDERS", "GOLD.JPG")));
    EXPECT_TRUE(fs::exists(SpoolCopy("FRAMES", "Oak.jpg")) || fs::exists(SpoolCopy("FRAMES", "OAK.JPG")));
    // The pop-up's first item is no category, and copying everything must not make a folder with
    // its name.
    EXPECT_FALSE(fs::exists(fSpool / files::MacNameToDiskName(kOverlayGraphicsFolderName) / kNoGraphicItem));
    EXPECT_FALSE(window->FindSubView(FOUR_CHAR_CODE("arrw"))->IsShown()) << "the progress goes again";
    // Building the caches of the chosen category.
    popup->SetCurrentItem(3, false);
    window->DoEvent(mButtonHit, window->FindSubView(FOUR_CHAR_CODE("crca")), nullptr);
    EXPECT_TRUE(fs::exists(fGraphics / "Frames" / "Oak.jpg cache"));
    // Only the chosen category gets caches: item 3 is Frames, after the no-graphic item and
    // Borders. It also shows that the copying above, which did include Borders, writes no caches
    // into the graphics folder.
    EXPECT_FALSE(fs::exists(fGraphics / "Borders" / "Gold.jpg cache"));
    EXPECT_TRUE(window->FindSubView(FOUR_CHAR_CODE("ok  "))->IsShown());
    // No event goes to the window for this change, so the box's state has to be picked up when the
    // window closes. The settings are therefore checked only after that.
    dynamic_cast<TCheckBox*>(window->FindSubView(FOUR_CHAR_CODE("warn")))->SetState(true, false);
    window->SetFreeOnClosing(true);
    window->Close();
    EXPECT_EQ(getMySelectOverlayfolderPrefs()->spoolerWarning, 1);
}

} // namespace
