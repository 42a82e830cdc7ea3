// Copies of the list's images on a temporary folder tree: plain copies with and without the per-image records,
// names cut to the file specification and kept to one path component, converted copies opened by outside tools,
// and the copy a print job takes, which never lands on an existing file.
#include "station/input/tests/InputHandlerTestSupport.h"

#include "foundation/HighQualityResize.h"
#include "foundation/ImageImportExport.h"
#include "foundation/StringUtils.h"
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/testing/SamplePictures.h"
#include "prefs/CanvasCodec.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/OutputPrefs.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/input/ImageCopyCalls.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/tests/OutsideTools.h"
#include "station/picturefiles/PerImageRecords.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using inputtest::commandOutput;
using inputtest::InputHandlerTree;
using inputtest::installed;

// Fixture for copies from a "sitting" folder of sources into a "target" folder. The handler is
// told the target as the pair vRefNum and dirID, while the tests read the result straight from the
// file system. The preferences and hooks it sets are reached through free functions rather than
// the fixture, so SetUp fixes the values the tests start from and TearDown puts the hooks back.
class SaveCopies : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        setInputKeepImageProperties(1);
        sitting = folder("sitting");
        target = folder("target");
        // Fills vRefNum and dirID for the target. A test that deletes and recreates the folder
        // must call this again, because the pair stands for the folder that existed at the time of
        // the call.
        folderRef(target, vRefNum, dirID);
        // With 0 a copy meeting an existing file takes another name. Tests that want replacement
        // set it to 1, so it has to be put back here before each test.
        getMyPrintingPrefs()->overwriteFiles = 0;
        tOutputPrefStruct* output = getMyOutputPrefs();
        setMyOutputPrefToFactoryDefaults(output);
        // The hook captures the fixture and reads previewOpen at each query, so a test may change
        // the flag later. It must not outlive the fixture, which is why TearDown clears it.
        SetPreviewWindowOpenQuery([this] { return previewOpen; });
        SetResizeProgressHooks({[] {}, [] {}, [] {}, [] { return CStr255_AC(); }});
    }
    // The hooks go before the base class tears down its tree, so a rename fault left on by a test
    // cannot reach that work.
    void TearDown() override {
        files::SetFaultHook(nullptr);
        SetPreviewWindowOpenQuery(nullptr);
        SetResizeProgressHooks({});
        SetInputCopyCalls({});
        ResetInputHandlerDialogs();
        setMyOutputPrefToFactoryDefaults(getMyOutputPrefs());
        InputHandlerTree::TearDown();
    }

    // A grey JPEG of the size in the sitting, added to the list as it is (a name of any length and form).
    TImageFileObject* addJPEG(const std::string& name, int width = 8, int height = 6) {
        // The file is written under its full name first and the spec is then looked up from that
        // name. This order lets a test add names longer than a spec can hold. List positions count
        // from 1, so the entry at GetSize() is the one just added.
        testing_support::WriteBytes(sitting / name, testing_support::EncodeGrayJPEG(width, height));
        FSSpec spec = specIn(sitting, "");
        EXPECT_EQ(GetValidFileFSSpec(CStr255_AC(name), spec, false, true), noErr) << name;
        EXPECT_TRUE(handler.AddToList(new TFile(spec))) << name;
        return list()->ImageAt(list()->GetSize());
    }
    // The returned record starts zeroed, so its values alone don't tell a missing record from one
    // full of zeros. Callers that need the difference pass found, which is written in both cases.
    tImageProperties recordOf(const FSSpec& file, bool* found = nullptr) {
        tImageProperties record{};
        const bool there = loadPropertiesFromFile(file, &record);
        if (found != nullptr)
            *found = there;
        return record;
    }
    std::vector<std::string> targetFiles() { return visibleIn(target); }
    // The files of the folder without the sidecars that hold their resource forks and Finder information.
    std::vector<std::string> visibleIn(const fs::path& where) {
        // The names keep the order in which namesIn gives them. The tests compare whole vectors
        // with lists in byte order, so they depend on that order too.
        std::vector<std::string> names;
        for (const std::string& name : namesIn(where))
            if (name.rfind("._", 0) != 0)
                names.push_back(name);
        return names;
    }

    ImageFileTestReaders readers;
    fs::path sitting, target;
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    bool previewOpen = false;
};

// Zoom 7 serves as a marker in the source's record: it has to turn up in the plain copy, and no
// record at all may turn up in the renamed one, although both calls pass true as their last
// argument.
TEST_F(SaveCopies, SaveToFolderCarriesTheRecordsAndTheNewNameCopyDoesNot) {
    TImageFileObject* image = addJPEG("a.jpg");
    tImageProperties record = recordOf(specIn(sitting, "a.jpg"));
    record.zoom = 7;
    ASSERT_TRUE(savePropertiesToFile(image->GetFile(), &record));

    handler.SaveToFolder(vRefNum, dirID, 1, true);
    handler.SaveToFolderWithNewName(vRefNum, dirID, 1, true, CStr255_AC("renamed.jpg"));
    // The list holds one image, so positions 2 and 0 lie just outside it on either side. Both
    // calls must write nothing, which the exact file list below checks.
    handler.SaveToFolder(vRefNum, dirID, 2, true);
    handler.SaveToFolderWithNewName(vRefNum, dirID, 0, true, CStr255_AC("none.jpg"));
    EXPECT_EQ(targetFiles(), (std::vector<std::string>{"a.jpg", "renamed.jpg"}));
    EXPECT_EQ(filetest::readFile(target / "a.jpg"), filetest::readFile(sitting / "a.jpg"));
    bool found = false;
    EXPECT_EQ(recordOf(specIn(target, "a.jpg"), &found).zoom, 7);
    EXPECT_TRUE(found);
    // found is still true from the call before. recordOf overwrites it, so the false expected next
    // comes from this file.
    recordOf(specIn(target, "renamed.jpg"), &found);
    EXPECT_FALSE(found) << "the new-name copy takes the data fork only";
}

// Runs the same copy onto an occupied name with the setting off and on. Off, the old bytes stay
// and the copy becomes "a copy.jpg"; on, the old file gets the source's bytes and no second file
// appears.
TEST_F(SaveCopies, AnExistingCopyIsReplacedOnlyWhenTheSettingsSaySo) {
    addJPEG("a.jpg");
    for (SInt16 overwrite : {0, 1}) {
        // Each round starts from an empty folder, otherwise "a copy.jpg" from the first round
        // would spoil the exact list of the second. The folder is a new one afterwards, hence the
        // fresh reference.
        fs::remove_all(target);
        fs::create_directories(target);
        folderRef(target, vRefNum, dirID);
        filetest::writeFile(target / "a.jpg", "OLD");
        getMyPrintingPrefs()->overwriteFiles = overwrite;
        handler.SaveToFolder(vRefNum, dirID, 1, false);
        if (overwrite) {
            EXPECT_EQ(targetFiles(), (std::vector<std::string>{"a.jpg"}));
            EXPECT_EQ(filetest::readFile(target / "a.jpg"), filetest::readFile(sitting / "a.jpg"));
        } else {
            // "a copy.jpg" comes first because a space sorts before a dot.
            EXPECT_EQ(targetFiles(), (std::vector<std::string>{"a copy.jpg", "a.jpg"}));
            EXPECT_EQ(filetest::readFile(target / "a.jpg"), "OLD");
        }
    }
}

// The long name has 66 + 4 = 70 characters and is cut to its first 63, which are all L, so the
// extension is lost with the rest. The names in the table go through the new-name call instead.
TEST_F(SaveCopies, NamesAreCutToTheFileSpecAndStayOnePathComponent) {
    const std::string longName = std::string(66, 'L') + ".jpg";
    addJPEG(longName);
    handler.SaveToFolder(vRefNum, dirID, 1, false);
    struct Case {
        const char* given;
        const char* landsAs; // nullptr: refused, nothing written
    };
    // A slash would split the name into two path components, so it is stored as a colon. The two
    // dot names and the empty name would point at a folder and not at a file in it, so they are
    // refused.
    const Case cases[] = {{"a/b", "a:b"}, {"..", nullptr}, {".", nullptr}, {"", nullptr}};
    for (const Case& c : cases)
        handler.SaveToFolderWithNewName(vRefNum, dirID, 1, false, CStr255_AC(c.given));
    std::vector<std::string> expected{std::string(63, 'L'), "a:b"};
    EXPECT_EQ(targetFiles(), expected);
    // The refused names could resolve to the target folder or its parent. This checks that the
    // replace step did not put a file in the folder's place.
    EXPECT_TRUE(fs::is_directory(tree() / "target")) << "the folder itself was not replaced";
}

// Marked images go first, then all of them into the same folder. The second pass also has to
// report its copies through the list it is given, in list order.
TEST_F(SaveCopies, SaveAllAndMarkedAndTheListOfCopies) {
    addJPEG("a.jpg");
    addJPEG("b.jpg")->MarkImage(true);
    addJPEG("c.jpg");
    handler.SaveMarkedToFolder(vRefNum, dirID, true);
    EXPECT_EQ(targetFiles(), (std::vector<std::string>{"b.jpg"}));
    // b.jpg is already there from the marked pass. Without this setting the next pass would add a
    // "b copy.jpg" and the list of three names would not hold.
    getMyPrintingPrefs()->overwriteFiles = 1;
    CList_AC copies;
    handler.SaveAllToFolder(vRefNum, dirID, true, &copies);
    EXPECT_EQ(targetFiles(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    ASSERT_EQ(copies.GetSize(), 3);
    std::vector<std::string> named;
    // The list stores untyped pointers to TFile objects that belong to the caller, so each is cast
    // back, read and deleted here.
    for (void* entry : copies) {
        FSSpec spec{};
        static_cast<TFile*>(entry)->GetFileSpec(spec);
        EXPECT_EQ(SInt32{spec.parID}, dirID);
        named.push_back(filetest::nameOf(spec));
        delete static_cast<TFile*>(entry);
    }
    EXPECT_EQ(named, (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
}

// The type number decides both the format and the extension. "shot.JPG" has its extension
// replaced, as in "shot.TIFF", while "plain" has none and gets one added, as in "plain.PNG". Types
// 2 and 6 both give TIFF files.
TEST_F(SaveCopies, ConvertedCopiesAreNamedByTheirTypeAndOpenInOutsideTools) {
    addJPEG("shot.JPG", 8, 6);
    addJPEG("plain", 8, 6);
    struct Case {
        SInt16 index;
        SInt16 type;
        const char* name;
        const char* format; // as identify names it
    };
    const Case cases[] = {
        {1, 7, "shot.TARGA", "TGA"}, {1, 2, "shot.TIFF", "TIFF"}, {1, 3, "shot.jpg", "JPEG"},
        {1, 8, "shot.PSD", "PSD"},   {2, 9, "plain.PNG", "PNG"},  {2, 6, "plain.TIFF", "TIFF"},
    };
    for (const Case& c : cases) {
        // Keeps the expected name free, since a taken one would send the copy to another name.
        // Removing a file that does not exist is not an error.
        fs::remove(target / c.name);
        EXPECT_TRUE(handler.SaveAsCustomType(vRefNum, dirID, c.index, false, c.type, false, Point{0, 0}, CStr255_AC()))
            << c.name;
        ASSERT_TRUE(fs::exists(target / c.name)) << c.name;
        // The outside tools are optional. On a machine without them the return value and the
        // file's existence are still checked.
        if (!installed("identify"))
            continue;
        // Targa files carry no signature: identify is told the format.
        const std::string file = (c.type == 7 ? "tga:" : "") + (target / c.name).string();
        EXPECT_EQ(commandOutput("identify -format '%w %h %m' '" + file + "' 2>/dev/null"),
                  std::string("8 6 ") + c.format)
            << c.name;
    }
    // The list has two images, so position 3 is out of range and the call reports false.
    EXPECT_FALSE(handler.SaveAsCustomType(vRefNum, dirID, 3, false, 3, false, Point{0, 0}, CStr255_AC()));
    if (installed("tiffinfo")) {
        const std::string info = commandOutput("tiffinfo '" + (target / "plain.TIFF").string() + "' 2>&1");
        EXPECT_NE(info.find("Image Width: 8 Image Length: 6"), std::string::npos) << info;
    }
    if (installed("djpeg")) {
        // The order of the redirections matters: stderr is joined to the pipe first, and only then
        // is stdout dropped. So the verbose text is read and the decoded picture is thrown away.
        // The other way round both would be lost.
        const std::string out =
            commandOutput("djpeg -verbose '" + (target / "shot.jpg").string() + "' 2>&1 >/dev/null");
        EXPECT_NE(out.find("width=8, height=6"), std::string::npos) << out;
    }
}

// The 40 by 20 source is turned by 90 degrees, so the converted copy must measure 20 by 40. As the
// turn is now in the pixels, the record in the copy must say rotation 0, or the picture would be
// turned twice. Zoom 3 is not in the pixels and is carried along.
TEST_F(SaveCopies, AConvertedCopyIsTurnedCroppedAndCarriesTheRecordUnturned) {
    TImageFileObject* image = addJPEG("a.jpg", 40, 20);
    // The rotation is set both on the list's image and in the record on disk, so the two agree
    // when the copy is made.
    image->SetRotation(90);
    tImageProperties record = recordOf(specIn(sitting, "a.jpg"));
    record.rotation = 90;
    record.zoom = 3;
    ASSERT_TRUE(savePropertiesToFile(image->GetFile(), &record));
    // Occupies the name the conversion would choose, which pushes the copy to "a copy.TIFF". The
    // record is then looked up under that name, to show that it follows the file really written.
    filetest::writeFile(target / "a.TIFF", "OLD");
    ASSERT_TRUE(handler.SaveAsCustomType(vRefNum, dirID, 1, false, 2, false, Point{0, 0}, CStr255_AC()));
    EXPECT_EQ(filetest::readFile(target / "a.TIFF"), "OLD") << "without 'ovef' the copy takes a free name";
    bool found = false;
    const tImageProperties copied = recordOf(specIn(target, "a copy.TIFF"), &found);
    ASSERT_TRUE(found) << "the record goes into the file written";
    EXPECT_EQ(copied.rotation, 0);
    EXPECT_EQ(copied.zoom, 3);
    // Here the crop flag, a size and a file name are given, so the name is used as it stands and
    // not built from the source. The check below takes the size either way round, 5 by 10 or 10 by
    // 5.
    ASSERT_TRUE(handler.SaveAsCustomType(vRefNum, dirID, 1, false, 9, true, Point{5, 10}, CStr255_AC("c.png")));
    if (installed("identify")) {
        EXPECT_EQ(commandOutput("identify -format '%w %h' '" + (target / "a copy.TIFF").string() + "'"), "20 40")
            << "turned by 90 degrees";
        const std::string cropped = commandOutput("identify -format '%w %h' '" + (target / "c.png").string() + "'");
        EXPECT_TRUE(cropped == "5 10" || cropped == "10 5") << cropped;
    }
}

// Replaces the folder and save windows by lambdas that answer with the target folder and note the
// prompt they were asked with. They capture locals by reference, so they are of use only within
// this test.
TEST_F(SaveCopies, TheSaveDialogsChooseWhereAndWhatIsWritten) {
    addJPEG("a.jpg");
    addJPEG("b.jpg");
    InputHandlerDialogs dialogs;
    SInt16 prompt = 0;
    dialogs.chooseFolder = [&](const FSSpec&, SInt16 asked, SInt16& v, SInt32& d) {
        prompt = asked;
        v = vRefNum;
        d = dirID;
        return true;
    };
    InstallInputHandlerDialogs(dialogs);
    // No image is marked, yet the folder is still asked for, as the noted prompt shows. Only the
    // writing has nothing to do.
    handler.SaveAllOrMarkedAs(kSaveMarkedAsCommand, true);
    EXPECT_TRUE(targetFiles().empty()) << "no marked image writes nothing";
    EXPECT_EQ(prompt, kSaveAllOrMarkedAsPrompt);
    // Type 9 is PNG, as in the conversion table above, so both images arrive with the extension
    // .PNG.
    getMyOutputPrefs()->saveAllFileType = 9;
    handler.SaveAllOrMarkedAs(kSaveAllAsCommand, true);
    EXPECT_EQ(targetFiles(), (std::vector<std::string>{"a.PNG", "b.PNG"}));

    InputCopyCalls calls;
    CStr255_AC proposed;
    calls.chooseSaveFile = [&](const FSSpec&, SInt16 asked, const CStr255_AC& extension, FSSpec& chosen) {
        prompt = asked;
        proposed = extension;
        // The result is ignored on purpose: for a file that does not exist yet FSMakeFSSpec
        // reports fnfErr but still fills in the spec, which is all a save window has to give back.
        FSMakeFSSpec(vRefNum, dirID, CStr255_AC("chosen.jpg"), &chosen);
        return true;
    };
    SetInputCopyCalls(calls);
    // Runs with the factory default for the file type, which makes a byte for byte copy. Position
    // 2 is b.jpg, and the window is offered the source's extension.
    handler.SaveAs(2);
    EXPECT_EQ(prompt, kSaveAsPrompt);
    EXPECT_EQ(proposed.ToString(), ".jpg");
    EXPECT_EQ(getCurrentSaveAsType(), getMyOutputPrefs()->saveAsFileType);
    EXPECT_EQ(filetest::readFile(target / "chosen.jpg"), filetest::readFile(sitting / "b.jpg")) << "type 1: a copy";

    // Another type converts under the chosen name.
    getMyOutputPrefs()->saveAsFileType = 2;
    // Frees the chosen name again, so that the second save lands on it. The result keeps the name
    // "chosen.jpg" although its content is TIFF: the window decides the name and the setting
    // decides the format.
    fs::remove(target / "chosen.jpg");
    handler.SaveAs(1);
    if (installed("identify")) {
        EXPECT_EQ(commandOutput("identify -format '%w %h %m' '" + (target / "chosen.jpg").string() + "'"), "8 6 TIFF");
    }
}

// Adds what the print job tests need on top of the folders: the texts of the alerts shown so far,
// and a way to stop the copy before its last step, the rename to the final name.
class PrintJobCopies : public SaveCopies {
protected:
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const AlertRequest& request : alerts->requests())
            texts.push_back(request.message);
        return texts;
    }
    // Each rename fails with ioErr while other file operations go through. The copy then stays
    // under its temporary numbered name, where a test can look at it. The fault lasts until the
    // hook is cleared, by the test or by TearDown.
    void failRenames() {
        files::SetFaultHook([](files::Operation operation, const fs::path&) {
            return operation == files::Operation::Rename ? OSErr(ioErr) : OSErr(noErr);
        });
    }
};

// Three copies of the same image in a row. The first finds "a.jpg" free and takes it. The later
// two find it taken, so they are written under a numbered name and then renamed, and the middle
// one is held at the numbered name by the rename fault.
TEST_F(PrintJobCopies, TheCopyTakesTheSourceNameWhenFreeElseANumberedOne) {
    addJPEG("a.jpg");
    FSSpec saved{};
    ASSERT_EQ(handler.SaveAndReturnSavedFSSpec(vRefNum, dirID, 1, &saved), noErr);
    EXPECT_EQ(filetest::nameOf(saved), "a.jpg");
    EXPECT_EQ(SInt32{saved.parID}, dirID);
    char path[1024];
    // The current path is that of the source in the sitting, not that of the copy just written.
    handler.GetCurrentPath(path);
    EXPECT_NE(std::string(path).find("/sitting/a.jpg"), std::string::npos) << path;

    // Occupies the first numbered name. With "a.jpg" and "a_t1.jpg" both taken, the search must go
    // on to "a_t2.jpg". The failing rename does not make the call fail: it returns noErr and
    // reports the name the file really has.
    filetest::writeFile(target / "a_t1.jpg", "JOB");
    failRenames();
    ASSERT_EQ(handler.SaveAndReturnSavedFSSpec(vRefNum, dirID, 1, &saved), noErr);
    EXPECT_EQ(filetest::nameOf(saved), "a_t2.jpg") << "before the rename to the long name";
    files::SetFaultHook(nullptr);
    ASSERT_EQ(handler.SaveAndReturnSavedFSSpec(vRefNum, dirID, 1, &saved), noErr);
    EXPECT_EQ(filetest::nameOf(saved), "a copy 1.jpg") << "the long name is taken: the first free copy name";
    // No third numbered file may be left: the last copy was renamed to "a copy 1.jpg", not copied
    // a second time.
    EXPECT_EQ(targetFiles(), (std::vector<std::string>{"a copy 1.jpg", "a.jpg", "a_t1.jpg", "a_t2.jpg"}));
    EXPECT_EQ(filetest::readFile(target / "a_t1.jpg"), "JOB");
    EXPECT_TRUE(alerts->requests().empty());
}

// The name has 27 + 4 = 31 characters and is taken. Adding "_t1" would make 34, so the stem is cut
// by three: 24 + 3 + 4 is 31 again, with number and extension whole. The rename fault keeps that
// name visible.
TEST_F(PrintJobCopies, ANumberedNameKeepsTo31Characters) {
    const std::string name = std::string(27, 'n') + ".jpg";
    ASSERT_EQ(name.size(), 31u);
    addJPEG(name);
    filetest::writeFile(target / name, "JOB");
    failRenames();
    FSSpec saved{};
    ASSERT_EQ(handler.SaveAndReturnSavedFSSpec(vRefNum, dirID, 1, &saved), noErr);
    EXPECT_EQ(filetest::nameOf(saved), std::string(24, 'n') + "_t1.jpg");
}

// At 74 characters the name does not fit the 63 a spec can hold. The folder must still end up with
// one file under the full name, and the returned spec must lead back to that name through
// GetFullFileName.
TEST_F(PrintJobCopies, ALongNameIsGivenBackToTheCopy) {
    const std::string name = std::string(70, 'x') + ".jpg";
    addJPEG(name);
    FSSpec saved{};
    ASSERT_EQ(handler.SaveAndReturnSavedFSSpec(vRefNum, dirID, 1, &saved), noErr);
    EXPECT_EQ(targetFiles(), (std::vector<std::string>{name}));
    EXPECT_EQ(GetFullFileName(saved).ToString(), name);
    EXPECT_EQ(filetest::readFile(target / name), filetest::readFile(sitting / name));
}

// Fills the plain name and the numbers 1 to 4999, which makes 5000 files and uses up the range
// that is searched. The call has to return dupFNErr, show its three messages in this order and
// leave the folder as it was.
TEST_F(PrintJobCopies, WhenEveryNameIsTakenTheCopyFailsAndNothingIsOverwritten) {
    addJPEG("a.jpg");
    filetest::writeFile(target / "a.jpg", "JOB");
    for (int n = 1; n <= 4999; ++n)
        filetest::writeFile(target / ("a_t" + std::to_string(n) + ".jpg"), "JOB");
    FSSpec saved{};
    // An arbitrary marker, so that any write to saved on the failing path would show.
    saved.parID = 4711;
    EXPECT_EQ(handler.SaveAndReturnSavedFSSpec(vRefNum, dirID, 1, &saved), dupFNErr);
    EXPECT_EQ(SInt32{saved.parID}, 4711) << "saved is left alone";
    EXPECT_EQ(filetest::readFile(target / "a_t4999.jpg"), "JOB");
    EXPECT_EQ(targetFiles().size(), 5000u);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Error Inside SaveAndReturnSavedFSSpec:\rPLEASE LOG This Error!!!",
                                                    "Image file 'a.jpg' could not be copied ",
                                                    "You May Need to Send This Job Again\u2026 "}));
}

// In mode 4 the copy's shift and zoom are the source's times a factor. With the open preview's
// factor 3, shift {5, -4} becomes {15, -12} and zoom 2 becomes 6; with the preview closed the
// factor is 2, giving {10, -8} and 4. A picture size other than zero leaves them as they are.
TEST_F(PrintJobCopies, TheOverlayModeScalesShiftAndZoomOfTheCopy) {
    struct Case {
        const char* what;
        SInt16 mode;
        bool previewOpen;
        Point pictureSize;
        bool recordInCopy;
        SInt16 factor;
    };
    const Case cases[] = {
        {"open preview: its scaling factor", 4, true, {0, 0}, true, 3},
        {"closed preview: 2", 4, false, {0, 0}, true, 2},
        {"a picture size: unscaled", 4, true, {100, 200}, true, 1},
        {"another mode: no record", 1, true, {0, 0}, false, 1},
    };
    TImageFileObject* image = addJPEG("a.jpg");
    tImageProperties record = recordOf(specIn(sitting, "a.jpg"));
    // Stays at 3 for all the cases, so the closed preview's result of 2 shows that this value is
    // not used there.
    handler.SetScalingFactor(3);
    for (const Case& c : cases) {
        fs::remove_all(target);
        fs::create_directories(target);
        folderRef(target, vRefNum, dirID);
        // The source's record is written anew in each round, because only the picture size differs
        // between the cases. In a Point the vertical value comes first, so 5 is v and -4 is h.
        record.shift = Point{5, -4};
        record.zoom = 2;
        record.pictureSize = c.pictureSize;
        ASSERT_TRUE(savePropertiesToFile(image->GetFile(), &record));
        InputHandlerCalls calls;
        calls.previewMode = [mode = c.mode] { return mode; };
        SetInputHandlerCalls(calls);
        previewOpen = c.previewOpen;
        FSSpec saved{};
        ASSERT_EQ(handler.SaveAndReturnSavedFSSpec(vRefNum, dirID, 1, &saved), noErr) << c.what;
        bool found = false;
        const tImageProperties copied = recordOf(saved, &found);
        EXPECT_EQ(found, c.recordInCopy) << c.what;
        // In a mode other than 4 the copy has no record, so there is nothing to scale and the
        // factor in the table is not looked at.
        if (!found)
            continue;
        EXPECT_EQ(copied.shift.v, 5 * c.factor) << c.what;
        EXPECT_EQ(copied.shift.h, -4 * c.factor) << c.what;
        EXPECT_EQ(copied.zoom, 2 * c.factor) << c.what;
    }
}

// No overlay mode is set here, so the image properties stay behind, while the colour adjustment
// and the two 'Pref' resources still have to travel with the copy.
TEST_F(PrintJobCopies, TheColourAndMaskRecordsGoWithTheCopy) {
    TImageFileObject* image = addJPEG("a.jpg");
    const FSSpec source = specIn(sitting, "a.jpg");
    myCocoaImageColorAdjustInfo color{};
    // 1.5 has an exact binary form, so the values can be compared for equality after the round
    // trip.
    color.values[0] = 1.5f;
    ASSERT_TRUE(saveColorAdjustToFile(image->GetFile(), &color));
    // The two resources get different fill bytes, so a copy that mixed up their IDs would be
    // noticed.
    putResource(source, FOUR_CHAR_CODE("Pref"), 5011, std::vector<UInt8>(12, 0x11));
    putResource(source, FOUR_CHAR_CODE("Pref"), 5012, std::vector<UInt8>(12, 0x22));
    FSSpec saved{};
    ASSERT_EQ(handler.SaveAndReturnSavedFSSpec(vRefNum, dirID, 1, &saved), noErr);
    myCocoaImageColorAdjustInfo copied{};
    ASSERT_TRUE(loadColorAdjustFromFile(saved, &copied));
    EXPECT_EQ(copied.values[0], 1.5f);
    EXPECT_EQ(resourceBytes(saved, FOUR_CHAR_CODE("Pref"), 5011), std::vector<UInt8>(12, 0x11));
    EXPECT_EQ(resourceBytes(saved, FOUR_CHAR_CODE("Pref"), 5012), std::vector<UInt8>(12, 0x22));
    // Starts as true, so the false expected below must have been set by the lookup.
    bool found = true;
    recordOf(saved, &found);
    EXPECT_FALSE(found) << "the image properties go only with the overlay mode";
}

} // namespace

namespace {

// Adds an upload folder inside the tree to the copy fixture, and helpers to make PNG sources and
// to read a picture's data through identify. The upload preferences are set to factory defaults on
// both sides of a test.
class RenderedCopies : public SaveCopies {
protected:
    void SetUp() override {
        SaveCopies::SetUp();
        tInternetUploadPrefs* upload = getMyInternetUploadPrefs();
        setMyInternetUploadPrefToFactoryDefaults(upload);
        // The spec names the upload folder from outside: parID is the folder that contains it and
        // name is its own name. That is why the name has to be stored along with the two numbers.
        const FSSpec folder = specIn(tree(), "upload");
        fs::create_directories(tree() / "upload");
        upload->uploadFolder.vRefNum = folder.vRefNum;
        upload->uploadFolder.parID = folder.parID;
        // The name is a Pascal string whose first byte is its length, so length + 1 bytes are
        // copied.
        std::memcpy(upload->uploadFolder.name, folder.name, folder.name[0] + 1);
    }
    void TearDown() override {
        setMyInternetUploadPrefToFactoryDefaults(getMyInternetUploadPrefs());
        SaveCopies::TearDown();
    }
    // A PNG of the size in the sitting, added to the list.
    TImageFileObject* addPNG(const std::string& name, SInt16 width, SInt16 height) {
        GWorldPtr picture = inputtest::makeOffscreen(width, height, [](int x, int, UInt8* p) {
            p[0] = 0xFF;
            // One channel rises by 20 per column, so the picture isn't flat. The cast wraps at
            // 256: column 12 gives 240 and column 13 gives 4.
            p[1] = UInt8(20 * x);
            p[2] = 40;
            p[3] = 60;
        });
        EXPECT_EQ(writeGWorldToImageFile(picture, specIn(sitting, name), kImageKindPNG, 72), noErr);
        // The picture is needed only until the file is written; the list works from the file.
        myDisposeGWorld(picture, false);
        EXPECT_TRUE(handler.AddToList(new TFile(specIn(sitting, name))));
        return list()->ImageAt(list()->GetSize());
    }
    // Width, height, format, resolution and embedded profiles (none: "[]") as identify reads them; empty when it
    // is not installed.
    std::string identified(const fs::path& file) {
        // An empty string means that nothing could be checked, so callers skip their comparison on
        // it.
        if (!installed("identify"))
            return std::string();
        return commandOutput("identify -format '%w %h %m %x %U [%[profiles]]' '" + file.string() + "' 2>/dev/null");
    }
    // The upload goes into a sub-folder that carries the name of the sitting folder, here
    // "sitting".
    fs::path uploaded() { return tree() / "upload" / "sitting"; }
};

// An image without changes is copied byte for byte, while one with a zoom in its record is
// rendered anew. The rendered file has the zoom in its pixels, so its record must say zoom 0 or it
// would be applied twice; crop kind and mode are kept.
TEST_F(RenderedCopies, CroppedCopiesAreCopiedOrRenderedIntoCroppedFiles) {
    addJPEG("plain.jpg", 40, 30);
    TImageFileObject* zoomed = addJPEG("zoomed.jpg", 40, 30);
    tImageProperties record = recordOf(specIn(sitting, "zoomed.jpg"));
    record.zoom = 1;
    ASSERT_TRUE(savePropertiesToFile(zoomed->GetFile(), &record));
    handler.SaveAsCropped();
    const fs::path cropped = sitting / "Cropped Files";
    EXPECT_EQ(filetest::readFile(cropped / "plain.jpg"), filetest::readFile(sitting / "plain.jpg"));
    const std::string first = filetest::readFile(cropped / "zoomed.jpg");
    EXPECT_NE(first, filetest::readFile(sitting / "zoomed.jpg"));
    const std::string seen = identified(cropped / "zoomed.jpg");
    if (!seen.empty()) {
        EXPECT_EQ(seen, "40 30 JPEG 72 PixelsPerInch []");
    }
    bool found = false;
    const tImageProperties copied = recordOf(specIn(cropped, "zoomed.jpg"), &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(copied.zoom, 0);
    EXPECT_EQ(copied.cropKind, record.cropKind);
    EXPECT_EQ(copied.mode, record.mode);

    // Both old copies are spoiled to see whether a second pass writes them again. It does so
    // although overwriteFiles is 0, so this folder does not follow that setting.
    filetest::writeFile(cropped / "zoomed.jpg", "OLD");
    filetest::writeFile(cropped / "plain.jpg", "OLD");
    handler.SaveAsCropped();
    EXPECT_EQ(filetest::readFile(cropped / "zoomed.jpg"), first) << "a second pass replaces the copies";
    EXPECT_EQ(filetest::readFile(cropped / "plain.jpg"), filetest::readFile(sitting / "plain.jpg"));
}

// The JPEG goes up unchanged and the PNG is converted and gets the extension .jpg. The first bytes
// are checked as well as the name, since a renamed PNG would pass a check of names alone.
TEST_F(RenderedCopies, UploadCopiesAreJPEGFilesNamedJpg) {
    addJPEG("a.jpg", 16, 12);
    addPNG("b.png", 10, 8);
    handler.SaveAllToInternetUploadFolder();
    EXPECT_EQ(visibleIn(uploaded()), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(filetest::readFile(uploaded() / "a.jpg"), filetest::readFile(sitting / "a.jpg"));
    const std::string png = filetest::readFile(uploaded() / "b.jpg");
    ASSERT_GE(png.size(), 3u);
    // These three bytes open a JPEG file; a PNG begins differently.
    EXPECT_EQ(png.substr(0, 3), "\xFF\xD8\xFF") << "the PNG is converted";
    const std::string seen = identified(uploaded() / "b.jpg");
    if (!seen.empty()) {
        EXPECT_EQ(seen, "10 8 JPEG 72 PixelsPerInch []");
    }
    if (installed("djpeg")) {
        const std::string out =
            commandOutput("djpeg -verbose '" + (uploaded() / "b.jpg").string() + "' 2>&1 >/dev/null");
        EXPECT_NE(out.find("width=10, height=8"), std::string::npos) << out;
    }
    EXPECT_TRUE(alerts->requests().empty()) << "the sub-folder was empty";

    getMyInternetUploadPrefs()->resizeForUpload = 1;
    // The size is height 6, width 8, and the 16 by 12 source is halved to 8 by 6. The first pass
    // left files in the sub-folder, so this one asks before it writes, and answer 1 lets it
    // replace them.
    getMyInternetUploadPrefs()->uploadSize = Point{6, 8};
    alerts->answer(1);
    handler.SaveAllToInternetUploadFolder();
    EXPECT_EQ(alerts->alertIDs(), (std::vector<SInt16>{kUploadFolderNotEmptyAlert}));
    const std::string resized = identified(uploaded() / "a.jpg");
    if (!resized.empty()) {
        EXPECT_EQ(resized, "8 6 JPEG 72 PixelsPerInch []") << "with the resize flag the JPEG is resampled";
    }
}

// Goes through the three answers to the alert: 3 keeps the files that are there and adds the
// missing ones, 1 replaces them, and 2 ends the pass. The alert comes once per pass, not once per
// file.
TEST_F(RenderedCopies, AFullUploadFolderAsksOnceAndTheAnswerDecides) {
    addJPEG("a.jpg");
    addJPEG("b.jpg");
    fs::create_directories(uploaded());
    filetest::writeFile(uploaded() / "a.jpg", "KEPT");
    alerts->answer(3);
    handler.SaveAllToInternetUploadFolder();
    EXPECT_EQ(alerts->alertIDs(), (std::vector<SInt16>{kUploadFolderNotEmptyAlert}));
    EXPECT_EQ(filetest::readFile(uploaded() / "a.jpg"), "KEPT");
    EXPECT_EQ(filetest::readFile(uploaded() / "b.jpg"), filetest::readFile(sitting / "b.jpg"));

    alerts->clear();
    alerts->answer(1);
    handler.SaveAllToInternetUploadFolder();
    EXPECT_EQ(visibleIn(uploaded()), (std::vector<std::string>{"a.jpg", "b.jpg"})) << "the files are replaced";
    EXPECT_EQ(filetest::readFile(uploaded() / "a.jpg"), filetest::readFile(sitting / "a.jpg"));

    // With b.jpg gone, a pass that went on in spite of answer 2 would put it back.
    fs::remove(uploaded() / "b.jpg");
    alerts->clear();
    alerts->answer(2);
    handler.SaveAllToInternetUploadFolder();
    EXPECT_FALSE(fs::exists(uploaded() / "b.jpg")) << "answer 2 stops the pass";

    // The factory defaults hold no upload folder that can be found. The call still returns true,
    // but writes nothing and shows no alert; b.jpg, removed above, must stay missing.
    setMyInternetUploadPrefToFactoryDefaults(getMyInternetUploadPrefs());
    alerts->clear();
    EXPECT_TRUE(handler.SaveFileToInternetUploadFolder(2)) << "an upload folder that does not resolve";
    EXPECT_FALSE(fs::exists(uploaded() / "b.jpg"));
    EXPECT_TRUE(alerts->requests().empty());
}

// The addresses of both calls collect in one vector. With false only a.jpg's address is passed on;
// with true b.jpg's empty address comes too, so the vector grows from one entry to three. No
// upload sub-folder may appear.
TEST_F(RenderedCopies, TheEmailPassNamesEachAddressAndUploadsNothing) {
    addJPEG("a.jpg")->SetEmails(CStr255_AC("a@example.org"));
    addJPEG("b.jpg");
    std::vector<std::string> addresses;
    InputCopyCalls calls;
    calls.setFirstCustomerEmail = [&](const CStr255_AC& address) { addresses.push_back(address.ToString()); };
    SetInputCopyCalls(calls);
    handler.SaveMarkedToInternetUploadFolder(false);
    EXPECT_EQ(addresses, (std::vector<std::string>{"a@example.org"}));
    handler.SaveMarkedToInternetUploadFolder(true);
    EXPECT_EQ(addresses, (std::vector<std::string>{"a@example.org", "a@example.org", ""}));
    EXPECT_FALSE(fs::exists(tree() / "upload" / "sitting"));
}

// Walks through the gates in order: the preview mode must fit, then an image must be loaded, and
// only then is the folder asked for and the marked image rendered. The copy's name joins the
// source's stem to the first five characters of the template name, so a.jpg becomes "a_Templ.jpg".
TEST_F(RenderedCopies, ChromaKeyCopiesAreRenderedPagesOfTheMarkedImages) {
    addJPEG("a.jpg")->MarkImage(true);
    addJPEG("b.jpg");
    // A side file named after the image. It has to follow the copy under the copy's new name,
    // "a_Templ.jpg.info".
    filetest::writeFile(sitting / "a.jpg.info", "ORDER");
    ChromaKeyPreviewState state = ChromaKeyPreviewState::kImageLoaded;
    std::vector<std::string> rendered;
    InputCopyCalls calls;
    // state is captured by reference, as mode is further down, so the test can move from one gate
    // to the next without installing the hooks again.
    calls.chromaKeyPreview = [&] { return state; };
    calls.currentTemplateName = [] { return CStr255_AC("Template One.tmp2"); };
    calls.renderChromaKeyPage = [&](const FSSpec& image) {
        rendered.push_back(filetest::nameOf(image));
        return inputtest::makeOffscreen(12, 9,
                                        [](int, int, UInt8* p) { p[0] = 0xFF, p[1] = 9, p[2] = 99, p[3] = 199; });
    };
    SetInputCopyCalls(calls);
    int asked = 0;
    InputHandlerDialogs dialogs;
    dialogs.chooseFolder = [&](const FSSpec&, SInt16 prompt, SInt16& v, SInt32& d) {
        ++asked;
        EXPECT_EQ(prompt, kSaveForChromaKeyPrompt);
        v = vRefNum;
        d = dirID;
        return true;
    };
    InstallInputHandlerDialogs(dialogs);
    SInt16 mode = 1;
    InputHandlerCalls handlerCalls;
    handlerCalls.previewMode = [&] { return mode; };
    SetInputHandlerCalls(handlerCalls);
    previewOpen = true;

    handler.SaveMarkedFilesAsCK();
    EXPECT_EQ(asked, 0) << "outside the chroma-key modes nothing is asked or written";
    mode = 6;
    state = ChromaKeyPreviewState::kNoImage;
    handler.SaveMarkedFilesAsCK();
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(alerts->requests().size(), 1u);
    EXPECT_EQ(alerts->requests()[0].message, "Please load an image first!");

    state = ChromaKeyPreviewState::kImageLoaded;
    // An old file under the final name is replaced although overwriteFiles is 0; the exact list
    // below would show a second name.
    filetest::writeFile(target / "a_Templ.jpg", "OLD");
    handler.SaveMarkedFilesAsCK();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rendered, (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(targetFiles(), (std::vector<std::string>{"a_Templ.jpg", "a_Templ.jpg.info"}));
    EXPECT_EQ(filetest::readFile(target / "a_Templ.jpg.info"), "ORDER");
    const std::string seen = identified(target / "a_Templ.jpg");
    if (!seen.empty()) {
        // 12 by 9 is the size of the rendered page; the source picture is 8 by 6.
        EXPECT_EQ(seen, "12 9 JPEG 72 PixelsPerInch []");
    }
    bool found = false;
    const tImageProperties record = recordOf(specIn(target, "a_Templ.jpg"), &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(record.cropKind, 1);
    EXPECT_EQ(record.hScale, 5.0f);
    EXPECT_EQ(record.vScale, 7.0f);
    EXPECT_EQ(record.mode, 1);
    EXPECT_EQ(record.zoom, 0);
}

// Four images are in the list but the call asks for three, so the resources 8001 to 8003 must
// exist and 8004 must not.
TEST_F(RenderedCopies, ThumbnailsGoIntoTheResourceFork) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        addJPEG(name, 40, 20);
    const FSSpec file = makeFile("thumbs.rsrc", "");
    TFile thumbs(file);
    handler.LoadImagesIntoResourceFile(&thumbs, Point{50, 50}, 3);
    for (SInt16 id : {8001, 8002, 8003})
        EXPECT_TRUE(resourceBytes(file, FOUR_CHAR_CODE("PICT"), id).has_value()) << id;
    EXPECT_FALSE(resourceBytes(file, FOUR_CHAR_CODE("PICT"), 8004).has_value());

    EXPECT_EQ(handler.CreateResourceThumbNail(nullptr, Point{50, 50}), nullptr);
    GWorldPtr small = inputtest::makeOffscreen(10, 5, [](int, int, UInt8* p) { p[0] = 0xFF; });
    // The box is 50 high and 60 wide, the source 10 wide and 5 high. The width allows a factor of
    // 6 and the height one of 10; the smaller is used, which gives 60 by 30 and keeps the
    // proportions.
    GWorldPtr thumbnail = handler.CreateResourceThumbNail(small, Point{50, 60});
    ASSERT_NE(thumbnail, nullptr);
    const Rect bounds = myGetPortRect(thumbnail);
    EXPECT_EQ(bounds.right - bounds.left, 60) << "enlarged to the width";
    EXPECT_EQ(bounds.bottom - bounds.top, 30);
    myDisposeGWorld(thumbnail, false);
}

} // namespace
