// The input handler's model and its list building: rotation codes and angles, the current file and folder, idle
// polling, the folder scans (all of a folder's pictures are read whatever the list already holds), the polling
// scan's messages, finding and marking, and the page of marked pictures.
#include "station/input/TNELVFileHandler.h"

#include "platform/navigation/Navigation.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "station/picturefiles/PerImageRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

namespace fs = std::filesystem;

using inputtest::HeardChange;
using inputtest::InputHandlerTree;

TEST(InputHandlerModel, RotationCodesAndAnglesAsTheInputSettingsGiveThem) {
    TAllFilesHandler handler;
    struct CodeCase {
        SInt16 code;
        float expected;
    };
    handler.SetRotationFloat(45);
    // The angle carries over from row to row, so the order matters. Codes 0 and 4 run first, while
    // 45 is still set, and show that they leave the angle alone; 1, 2 and 3 then replace it with
    // 270, 90 and 0.
    const CodeCase codes[] = {{0, 45}, {4, 45}, {1, 270}, {2, 90}, {3, 0}, {9, 0}};
    for (const CodeCase& c : codes) {
        handler.SetRotation(c.code);
        EXPECT_EQ(handler.GetRotation(), c.expected) << c.code;
    }
    struct AngleCase {
        float angle;
        float expected;
    };
    // At most one full turn is added or taken away. -90 becomes 270 and 360 becomes 0, but 720
    // comes down just to 360 and -450 comes up just to -90, so a result can still lie outside 0 to
    // 359.
    const AngleCase angles[] = {{-90, 270}, {360, 0}, {720, 360}, {90, 90}, {0, 0}, {-450, -90}};
    for (const AngleCase& c : angles) {
        handler.SetRotationFloat(c.angle);
        EXPECT_EQ(handler.GetRotation(), c.expected) << c.angle;
    }
}

TEST(InputHandlerModel, BaseAnswersAndTheValuesCarriedForOthers) {
    TNELVFileHandler handler;
    // Asked with a null destination before a file is set, the handler answers -1; once
    // SetCurrentFile has run, the same call with a real destination answers 0 and fills it.
    EXPECT_EQ(handler.GetCurrentFile(nullptr), -1);
    FSSpec spec{};
    spec.vRefNum = -1;
    spec.parID = 77;
    handler.SetCurrentFile(spec);
    FSSpec out{};
    EXPECT_EQ(handler.GetCurrentFile(&out), 0);
    // EXPECT_EQ takes its arguments by reference, which a packed record field may not be bound to;
    // the cast makes an aligned copy first.
    EXPECT_EQ(SInt32(out.parID), 77);
    EXPECT_EQ(handler.GetIdleFreq(), 30);
    EXPECT_EQ(handler.GetScalingFactor(), 1);
    // The text starts out non-empty so that a call that left it untouched would show.
    CStr255_AC text("x");
    EXPECT_EQ(handler.GetIconAndStatusText(text), kHandlerStatusIcon);
    EXPECT_EQ(text.ToString(), "Customized Start Sitting\xC9");
    handler.GetPreviewMessageString(text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(handler.DoColorBalance(), FOUR_CHAR_CODE("canc"));
    EXPECT_FALSE(handler.DoHandleMyMenus(1163));
    EXPECT_FALSE(handler.GetFileName().Length());

    // Neither buffer call is given a size, so the caller's array must have room for all that the
    // handler copies. Both arrays here are 4096 bytes, and the comparison covers the full length.
    char customer[4096];
    std::memset(customer, 'c', sizeof customer);
    handler.SetCurrentCustomerBuffer(customer);
    char back[4096] = {};
    handler.GetCurrentCustomerBuffer(back);
    EXPECT_EQ(std::memcmp(back, customer, sizeof back), 0);

    // The two 16-bit halves travel as one 32-bit number, the first member of the point in the
    // upper half: 600 * 65536 + 400 = 39322000.
    handler.SetFileSize(Point{600, 400});
    EXPECT_EQ(handler.GetFileSize(), (600u << 16) | 400u);
}

TEST(InputHandlerModel, TheCurrentFolderIsTheSittingOnlyDuringASittingThatSavesPrintsIntoIt) {
    // These settings are one global record, so they are put back to their defaults before the test
    // and again after it; otherwise the last row's savePrintedIntoSitting would reach later tests.
    InputHandlerSettings() = tInputHandlerSettings{};
    TAllFilesHandler handler;
    FSSpec sitting{};
    sitting.parID = 500;
    FSSpec current{};
    current.parID = 600;
    handler.SetStartSittingFSSpec(sitting);
    handler.SetCurrentFile(current);
    struct Case {
        bool sittingActive;
        bool savePrinted;
        SInt32 expected;
    };
    // The four rows are the full truth table of the two flags. The folder IDs tell the answers
    // apart: 500 is the sitting and appears when both flags are set, 600 is the current file's
    // folder and appears otherwise.
    const Case cases[] = {{false, false, 600}, {true, false, 600}, {false, true, 600}, {true, true, 500}};
    for (const Case& c : cases) {
        handler.SetStartSitting(c.sittingActive);
        InputHandlerSettings().savePrintedIntoSitting = c.savePrinted;
        FSSpec folder{};
        handler.GetCurrentFolderFSSpec(folder);
        EXPECT_EQ(SInt32(folder.parID), c.expected) << c.sittingActive << " " << c.savePrinted;
    }
    InputHandlerSettings() = tInputHandlerSettings{};
}

// Stands for a handler that wants no idle time; the frequency is the one thing it changes, so
// StartIdle itself is the inherited one.
class NeverIdleHandler : public TAllFilesHandler {
public:
    SInt32 GetIdleFreq() const override { return kNeverIdle; }
};

TEST(InputHandlerModel, StartIdleSetsThePollingFlagOnlyForAHandlerThatIdles) {
    std::vector<SInt32> frequencies;
    InputHandlerCalls calls;
    // The callback keeps a reference to the local vector, so it has to be replaced before the test
    // ends, as the reset at the bottom does.
    calls.setIdleFrequency = [&](SInt32 ticks) { frequencies.push_back(ticks); };
    SetInputHandlerCalls(std::move(calls));
    NeverIdleHandler never;
    never.StartIdle();
    EXPECT_FALSE(InputPollingFlag());
    TAllFilesHandler idling;
    idling.StartIdle();
    EXPECT_TRUE(InputPollingFlag());
    idling.StopIdle();
    // StartIdle reports the handler's frequency even when that is kNeverIdle; what it holds back
    // in that case is the flag. The three entries come from never.StartIdle, idling.StartIdle and
    // idling.StopIdle, in that order.
    EXPECT_EQ(frequencies, (std::vector<SInt32>{kNeverIdle, 30, kNeverIdle}));
    SetInputHandlerCalls(InputHandlerCalls{});
    SetInputPollingFlag(false);
}

// Adds nothing to the fixture but a suite name. For each test the fixture builds a fresh tree,
// makes its handler the current one and lets the listener depend on the handler's list.
class InputHandlerList : public InputHandlerTree {};

TEST_F(InputHandlerList, AFolderScanReadsEveryEntryWhateverTheListAlreadyHolds) {
    const fs::path earlier = folder("earlier");
    for (const char* name : {"x1.jpg", "x2.jpg", "x3.jpg"})
        add(picture(earlier, name));
    const fs::path sitting = folder("sitting");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
        picture(sitting, name);
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(sitting, v, id);
    // The answer is the length of the list after the scan, 3 + 5 = 8, not the number of pictures
    // added. The three earlier pictures come from another folder, so a scan that began at the
    // list's count would miss the first three of this one.
    EXPECT_EQ(handler.PutFilesInList(v, id, false), 8);
    EXPECT_EQ(listNames(),
              (std::vector<std::string>{"x1.jpg", "x2.jpg", "x3.jpg", "a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
    // A second scan adds nothing: every file is listed already.
    EXPECT_EQ(handler.PutFilesInList(v, id, false), 8);
}

TEST_F(InputHandlerList, AFolderScanSkipsFoldersInvisibleTemporaryAndRefusedFiles) {
    const fs::path sitting = folder("sitting");
    picture(sitting, "a.jpg");
    picture(sitting, "notes.txt");
    // A folder with a picture's extension: it has to be refused for being a folder, since its name
    // would pass.
    fs::create_directories(sitting / "sub.jpg");
    const FSSpec hidden = picture(sitting, "hidden.jpg");
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&hidden, &info), noErr);
    // The flag is or-ed in so that the other Finder flags of the file stay as they were read.
    info.fdFlags |= kIsInvisible;
    ASSERT_EQ(FSpSetFInfo(&hidden, &info), noErr);
    const FSSpec temporary = picture(sitting, "temp.jpg");
    ASSERT_EQ(FSpGetFInfo(&temporary, &info), noErr);
    info.fdType = info.fdCreator = FOUR_CHAR_CODE("tmp?");
    ASSERT_EQ(FSpSetFInfo(&temporary, &info), noErr);
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(sitting, v, id);
    EXPECT_EQ(handler.PutFilesInList(v, id, false), 1);
    EXPECT_EQ(listNames(), (std::vector<std::string>{"a.jpg"}));
    // The sorted collection takes temporary files that the handler accepts.
    CSortedList_AC sorted;
    // The two are a.jpg and temp.jpg: the invisible file, the folder and notes.txt stay out here
    // too.
    handler.AddFilesSortedList(v, id, &sorted);
    // The collection holds plain pointers and the caller owns the files in it. The cast back to
    // TFile is needed for the right destructor to run.
    EXPECT_EQ(sorted.GetSize(), 2);
    for (void* file : sorted)
        delete static_cast<TFile*>(file);
}

TEST_F(InputHandlerList, AChosenSelectionEntersInNameOrderFromItsFoldersAndFiles) {
    // Two folders whose names differ only in case: the chosen one gives its pictures, its sibling none.
    const fs::path chosen = folder("shoot/Sitting");
    picture(chosen, "c.jpg");
    picture(chosen, "a.jpg");
    picture(chosen, "notes.txt");
    fs::create_directories(chosen / "inner");
    picture(folder("shoot/SITTING"), "sibling.jpg");
    const fs::path other = folder("other");
    const FSSpec single = picture(other, "b.jpg");
    const FSSpec refused = picture(other, "x.txt");
    const FSSpec vanished = picture(other, "gone.jpg");
    // The specification was taken while the file existed and stays in the selection after the file
    // is gone, as when a chosen file is deleted before it is read.
    fs::remove(other / "gone.jpg");
    const fs::path byDirectory = folder("by directory");
    picture(byDirectory, "d.jpg");
    // Packed record fields are filled from aligned locals, never bound to references.
    SInt16 directoryVolume = 0;
    SInt32 directoryID = 0;
    folderRef(byDirectory, directoryVolume, directoryID);
    // The name is left empty, so this item means the directory whose ID stands in parID. The
    // "Sitting" item below names its folder the other way, by parent and name.
    FSSpec directoryItem{};
    directoryItem.vRefNum = directoryVolume;
    directoryItem.parID = directoryID;
    AEDescList selection;
    selection.descriptorType = typeAEList;
    selection.items = {single, specIn(tree() / "shoot", "Sitting"), refused, directoryItem, vanished};
    handler.InsertFilesFromReplyRecord(selection);
    // The names are sorted across the whole selection, not item by item: b.jpg from one folder
    // stands between a.jpg and c.jpg from another. The refused and the vanished file are passed
    // over without stopping the rest.
    EXPECT_EQ(listNames(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    // Choosing the same items again adds nothing.
    handler.InsertFilesFromReplyRecord(selection);
    EXPECT_EQ(handler.GetNumberOfFiles(), 4);
}

TEST_F(InputHandlerList, OnlyIfChangedReadsNothingWhenTheCountsAgree) {
    const fs::path sitting = folder("sitting");
    add(picture(sitting, "a.jpg"));
    picture(sitting, "b.jpg");
    fs::remove(sitting / "a.jpg");
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(sitting, v, id);
    // The list holds one picture, a.jpg, and the folder one file, b.jpg. With the third argument
    // true the equal counts, 1 and 1, pass for an unchanged folder, so b.jpg isn't read although
    // the files differ.
    EXPECT_EQ(handler.PutFilesInList(v, id, true), 0);
    EXPECT_EQ(handler.GetNumberOfFiles(), 1);
}

TEST_F(InputHandlerList, AnUnreadableFolderStopsThePollingAndAnswersTheError) {
    // The flag is raised first so that its being false afterwards can be put down to the failed
    // scan.
    SetInputPollingFlag(true);
    EXPECT_LT(handler.PutFilesInList4Check(-1, 999999, true), 0);
    EXPECT_FALSE(InputPollingFlag());
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(InputHandlerList, ThePollingScanTellsOfNewPicturesOnceAndOfAnUnchangedFolderNever) {
    const fs::path hot = folder("hot");
    picture(hot, "a.jpg");
    picture(hot, "b.jpg");
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(hot, v, id);
    EXPECT_EQ(handler.PutFilesInList4Check(v, id, true), 2);
    // Each picture is announced as it enters the list. After the last one the scan sends a closing
    // group: acquiring, the last picture once more, then saved. The order is part of what
    // dependents rely on.
    EXPECT_EQ(listener.heard, (std::vector<HeardChange>{{kImageAdded, list()->ImageAt(1)},
                                                        {kImageAdded, list()->ImageAt(2)},
                                                        {kAcquiringImage, nullptr},
                                                        {kImageAdded, list()->ImageAt(2)},
                                                        {kNewImageSaved, nullptr}}));
    listener.heard.clear();
    // Nothing in the folder has changed since the last poll, so the scan is skipped and answers 0,
    // not the list's length.
    EXPECT_EQ(handler.PutFilesInList4Check(v, id, true), 0);
    EXPECT_TRUE(listener.heard.empty());
    // A forced scan of the same folder finds nothing new and says nothing.
    handler.InvalidateFolderModDate(false);
    // With the remembered date dropped the folder is read again. The answer 2 is the list's length
    // and tells this scan from the skipped one above, which gave 0.
    EXPECT_EQ(handler.PutFilesInList4Check(v, id, true), 2);
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(InputHandlerList, NewPicturesAreMarkedWhenTheSettingsSaySoAndTakeTheInputRotation) {
    const fs::path sitting = folder("sitting");
    InputHandlerSettings().markNewImages = true;
    // Code 2 stands for 90 degrees, the angle expected of the new picture below.
    InputHandlerSettings().rotationCode = 2;
    TImageFileObject* image = add(picture(sitting, "a.jpg"));
    EXPECT_TRUE(image->IsImageMarked());
    EXPECT_EQ(image->GetRotation(), 90);
    FSSpec current{};
    handler.GetCurrentFile(&current);
    // Adding a picture also makes it the handler's current file.
    EXPECT_EQ(filetest::nameOf(current), "a.jpg");
    // A refused file is freed and nothing is added.
    EXPECT_FALSE(handler.AddFileToList(new TFile(picture(sitting, "a.txt"))));
    EXPECT_EQ(handler.GetNumberOfFiles(), 1);
}

TEST_F(InputHandlerList, FindingByNamePrefixAndMarks) {
    const fs::path sitting = folder("sitting");
    for (const char* name : {"SMITH_1.jpg", "SMITH_2.jpg", "JONES_1.jpg", "ADAMS_1.jpg", "BAKER_1.jpg"})
        add(picture(sitting, name));
    struct NameCase {
        const char* prefix;
        SInt16 expected;
    };
    // Positions count from 1 and case is ignored. "smi" fits pictures 1 and 2 and gives the first,
    // "smith_2" is long enough to single out the second, an empty prefix fits at once and gives 1,
    // and no match gives -1.
    const NameCase names[] = {{"smi", 1}, {"smith_2", 2}, {"jo", 3}, {"x", -1}, {"", 1}};
    for (const NameCase& c : names)
        EXPECT_EQ(handler.FindImageName(CStr255_AC(c.prefix)), c.expected) << c.prefix;

    for (SInt16 i : {2, 3, 5})
        handler.ImageAt(i)->MarkImage(true);
    EXPECT_EQ(handler.GetNumberOfMarkedImages(), 3);
    struct MarkCase {
        SInt16 n;
        SInt16 nth;
        SInt16 nextFrom;
    };
    const MarkCase marks[] = {{1, 2, 2}, {2, 3, 2}, {3, 5, 5}, {4, -1, 5}};
    // Here n counts marked pictures, while the answer is a list position. With 2, 3 and 5 marked,
    // n = 3 gives 5, and n = 4 gives -1 because there is no fourth.
    for (const MarkCase& c : marks)
        EXPECT_EQ(handler.GetMarkedImageNumber(c.n), c.nth) << c.n;
    // The search runs forward from the given position and doesn't wrap: from 4 it finds 5, and
    // from 6, past the five pictures, it gives -1 although 2 and 3 are marked.
    EXPECT_EQ(handler.FindNextMarkedFile(0), 2);
    EXPECT_EQ(handler.FindNextMarkedFile(4), 5);
    EXPECT_EQ(handler.FindNextMarkedFile(6), -1);
    // A Pascal string with its length, 5, as an octal escape. Octal stops after three digits; a
    // hexadecimal escape would swallow the "a" that follows.
    handler.SetEmailForMarked(reinterpret_cast<ConstStr255Param>("\005a@b.c"));
    EXPECT_EQ(handler.ImageAt(2)->GetEmail(0).ToString(), "a@b.c");
    EXPECT_TRUE(handler.ImageAt(1)->GetEmail(0).IsEmpty());
}

TEST_F(InputHandlerList, TheFirstMarkedPictureOfAPageIsGivenByItsListPosition) {
    const fs::path sitting = folder("sitting");
    for (int i = 1; i <= 9; ++i)
        add(picture(sitting, "p" + std::to_string(i) + ".jpg"));
    for (SInt16 i : {2, 3, 5, 7, 8})
        handler.ImageAt(i)->MarkImage(true);
    struct Case {
        SInt16 perPage;
        SInt16 page;
        SInt16 position;
    };
    // Two marked pictures a page: page 1 begins at position 2, page 2 at 5, page 3 at 8, page 4 has none.
    const Case cases[] = {{2, 1, 2}, {2, 2, 5}, {2, 3, 8}, {2, 4, -1}, {1, 4, 7}, {5, 1, 2}, {5, 2, -1}};
    // A page begins at marked picture number (page - 1) * perPage + 1. For 2 a page, page 3 begins
    // with the fifth marked picture, at list position 8; for 5 a page, page 2 would need a sixth,
    // so the answer is -1.
    for (const Case& c : cases)
        EXPECT_EQ(handler.FindFirstMarkedFileForPage(c.perPage, c.page), c.position) << c.perPage << "/" << c.page;
}

TEST_F(InputHandlerList, TheRotationWindowRotatesTheChosenPictures) {
    inputtest::ScriptedWindows windows;
    // From here on the handler's window requests are answered from the queue. This replaces all
    // the handler calls, which the fixture's TearDown resets.
    windows.install();
    const fs::path sitting = folder("sitting");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        add(picture(sitting, name));
    tChoiceAnswer marked = inputtest::okAnswer(FOUR_CHAR_CODE("mari"));
    marked.cluster = FOUR_CHAR_CODE("90CW");
    windows.answers.push_back(marked);
    handler.CustomRotation(1);
    ASSERT_EQ(windows.asked.size(), 1u);
    EXPECT_EQ(windows.asked[0].first, kCustomRotationWindow);
    // The preset offers all pictures while none is marked. The scripted answer chooses the marked
    // ones all the same, which is a valid choice of nothing.
    EXPECT_EQ(windows.asked[0].second.selection, FOUR_CHAR_CODE("alli")) << "no picture is marked";
    for (SInt16 i = 1; i <= 3; ++i)
        EXPECT_EQ(handler.ImageAt(i)->GetRotation(), 0) << "no marked picture, nothing rotated";

    handler.ImageAt(2)->MarkImage(true);
    tChoiceAnswer all = inputtest::okAnswer(FOUR_CHAR_CODE("alli"));
    all.cluster = FOUR_CHAR_CODE("180 ");
    tChoiceAnswer current = inputtest::okAnswer(FOUR_CHAR_CODE("curi"));
    current.cluster = FOUR_CHAR_CODE("90CC");
    // One answer is used up per call, in this order. Picture 1 gets 180. Picture 2, the marked
    // one, gets 90 + 180 = 270. Picture 3 gets 180, then 90 back as the current picture, which
    // leaves 90.
    windows.answers = {marked, all, current};
    listener.heard.clear();
    handler.CustomRotation(1);
    handler.CustomRotation(1);
    handler.CustomRotation(3);
    // The list of windows asked still holds the first call's entry, so index 1 is the first call
    // after picture 2 was marked.
    EXPECT_EQ(windows.asked[1].second.selection, FOUR_CHAR_CODE("mari"));
    EXPECT_EQ(handler.ImageAt(1)->GetRotation(), 180);
    EXPECT_EQ(handler.ImageAt(2)->GetRotation(), 270);
    EXPECT_EQ(handler.ImageAt(3)->GetRotation(), 90);
    // One message for each picture rotated: 1 for the marked one, 3 for all, 1 for the current
    // one.
    EXPECT_EQ(listener.codes(), std::vector<long>(5, kImageRotated));
}

TEST_F(InputHandlerList, TheCurrentSittingFolderNameIsTheHandlersSittingFolder) {
    const fs::path sitting = folder("Sitting 7");
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(sitting, v, id);
    FSSpec ref{};
    ref.vRefNum = v;
    // The ID is the sitting folder's own, not its parent's, and the folder's name goes with it.
    ref.parID = id;
    filetest::setName(ref, "Sitting 7");
    handler.SetStartSittingFSSpec(ref);
    CStr255_AC name;
    Str63 volume = {0};
    handler.GetStartSittingFolderInfo(name, volume);
    EXPECT_EQ(name.ToString(), "Sitting 7");
}

} // namespace

namespace {

namespace fs = std::filesystem;

class NewImageRecords : public InputHandlerTree {};

TEST_F(NewImageRecords, APictureWithoutRecordsGetsThemFromTheSettingsAndOneWithRecordsKeepsItsRotation) {
    // The fixture switches both kinds of stored records off, so a test that expects them in the
    // files has to switch them on before it adds a picture.
    setInputKeepImageProperties(1);
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
    InputHandlerSettings().rotationCode = 2;
    InputHandlerSettings().defaultZoom = 4;
    InputHandlerSettings().defaultCropKind = 3;
    InputHandlerSettings().defaultHScale = 1.25;
    const fs::path sitting = folder("sitting");

    TImageFileObject* fresh = add(picture(sitting, "fresh.jpg"));
    tImageProperties made{};
    ASSERT_TRUE(loadPropertiesFromFile(fresh->GetFile(), &made));
    EXPECT_EQ(made.zoom, 4);
    EXPECT_EQ(made.cropKind, 3);
    // 1.25 has an exact binary form, so the double in the settings and the float in the record
    // compare equal.
    EXPECT_EQ(made.hScale, 1.25f);
    EXPECT_EQ(made.rotation, 90);
    auto ck = std::make_unique<tCKImageProperties>();
    ASSERT_TRUE(loadCKPropertiesFromFile(fresh->GetFile(), ck.get()));
    auto factory = std::make_unique<tCKImageProperties>();
    FactoryCKImageProperties(factory.get());
    // Rotation is the single field in which the new record departs from the factory one. Setting
    // it here lets the comparison below cover every byte of the record.
    factory->head.rotation = 90;
    EXPECT_EQ(std::memcmp(ck.get(), factory.get(), sizeof *ck), 0);

    const FSSpec kept = picture(sitting, "kept.jpg");
    tImageProperties own{};
    own.rotation = 180;
    own.zoom = 9;
    own.cropKind = 1;
    own.hScale = own.vScale = 1;
    own.mode = 1;
    // Both records are written before the picture is added, so that the handler finds them there.
    // Their values differ from the settings above, zoom 9 against 4 and rotation 180 against 90,
    // so an overwrite would show.
    ASSERT_TRUE(savePropertiesToFile(kept, &own));
    auto ownCK = std::make_unique<tCKImageProperties>();
    FactoryCKImageProperties(ownCK.get());
    ASSERT_TRUE(saveCKPropertiesToFile(kept, ownCK.get()));
    TImageFileObject* image = add(kept);
    EXPECT_EQ(image->GetRotation(), 180);
    tImageProperties after{};
    ASSERT_TRUE(loadPropertiesFromFile(kept, &after));
    EXPECT_EQ(after.zoom, 9);
    ASSERT_TRUE(loadCKPropertiesFromFile(kept, ck.get()));
    EXPECT_EQ(ck->head.rotation, 180) << "an existing chroma-key record takes the picture's rotation";

    // A group photo keeps no records.
    TImageFileObject* group = add(picture(sitting, "GROUP PHOTO 2 1.jpg"));
    EXPECT_FALSE(loadPropertiesFromFile(group->GetFile(), &after));
}

TEST_F(NewImageRecords, TheChromaKeyRecordIsLeftAsItIsWhenItIsReadOnly) {
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
    InputHandlerSettings().ckReadOnly = true;
    InputHandlerSettings().rotationCode = 1;
    const fs::path sitting = folder("sitting");
    const FSSpec spec = picture(sitting, "a.jpg");
    auto ck = std::make_unique<tCKImageProperties>();
    FactoryCKImageProperties(ck.get());
    // The input rotation is code 1, 270 degrees. Starting the stored record at 0 makes sure that
    // any rewrite with the picture's rotation would be noticed.
    ck->head.rotation = 0;
    ASSERT_TRUE(saveCKPropertiesToFile(spec, ck.get()));
    add(spec);
    ASSERT_TRUE(loadCKPropertiesFromFile(spec, ck.get()));
    EXPECT_EQ(ck->head.rotation, 0);
}

TEST_F(NewImageRecords, TheCurrentPathIsEscapedAndTheColourSettingsComeFromTheCurrentFile) {
    const fs::path sitting = folder("My Sitting");
    const FSSpec spec = picture(sitting, "a b.jpg");
    ASSERT_TRUE(handler.SetCurrentPathForFile(spec));
    char path[1024];
    handler.GetCurrentPath(path);
    const std::string text(path, strnlen(path, sizeof path));
    // Just the end of the path is checked, since the place of the temporary tree differs from run
    // to run. Each space becomes %20, in the folder's name as well as in the file's.
    EXPECT_NE(text.find("/My%20Sitting/a%20b.jpg"), std::string::npos) << text;
    FSSpec missing = spec;
    missing.parID = 999999;
    EXPECT_FALSE(handler.SetCurrentPathForFile(missing));
    handler.GetCurrentPath(path);
    // A failed call empties the stored path; the one from the successful call before it isn't
    // kept.
    EXPECT_EQ(path[0], 0);

    myCocoaImageColorAdjustInfo color{};
    // Each slot gets its own value, 1 + i / 4, so a setting read from the wrong slot would show:
    // slot 0 holds 1.0 and slot 2 holds 1.5. Slot 9 would get 3.25, beyond the hue's range, and is
    // therefore set apart.
    for (int i = 0; i < 10; ++i)
        color.values[i] = float(i) / 4 + 1;
    color.values[9] = 0.5f; // the hue lies between -1 and 1
    ASSERT_TRUE(saveColorAdjustToFile(spec, &color));
    // LoadColorSettings takes no file of its own and reads from the current one, so this has to
    // come first.
    handler.SetCurrentFile(spec);
    handler.LoadColorSettings();
    EXPECT_EQ(mySaturation, 1.0);
    EXPECT_EQ(myContrast, 1.5);
    EXPECT_EQ(myHue, double(color.values[9]));
}

} // namespace
