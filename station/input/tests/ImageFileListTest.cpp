// The image list: its orders (default, creation date, customer database) by tables of pairs, marks kept across a
// re-sort, the duplicate test with the volume, the change messages heard once per change and in order, and the
// group-photo names of the image objects.
#include "station/input/TImageFileList.h"

#include "foundation/ImageImportExport.h"
#include "station/input/tests/InputHandlerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

namespace fs = std::filesystem;

using inputtest::HeardChange;
using inputtest::InputHandlerTree;
using inputtest::RecordingListener;

// An image object of a file specification that need not exist (the list compares specifications only).
TImageFileObject* imageOf(SInt16 vRefNum, SInt32 dirID, const std::string& name, bool marked = false) {
    // The image belongs to the caller. Tests that build a list of their own delete their images
    // themselves.
    FSSpec spec{};
    spec.vRefNum = vRefNum;
    spec.parID = dirID;
    filetest::setName(spec, name);
    auto* image = new TImageFileObject();
    image->SetFile(new TFile(spec));
    image->MarkImage(marked);
    return image;
}

// Pictures go in as c, a, b and stay so until Sort is called, which gives a, b, c. Positions count
// from 1.
TEST(ImageFileList, StartsInTheDefaultOrderAndAppendsWithoutOrdering) {
    TImageFileList list;
    EXPECT_EQ(list.GetPrimarySortField(), kSortDefault);
    EXPECT_EQ(list.GetSecondarySortField(), kSortDefault);
    RecordingListener listener;
    list.AddDependent(&listener);
    std::vector<TImageFileObject*> images = {imageOf(-1, 50, "c.jpg"), imageOf(-1, 50, "a.jpg"),
                                             imageOf(-1, 50, "b.jpg")};
    for (TImageFileObject* image : images)
        list.Insert(image);
    // The listener hears one message for each insertion, carrying the inserted object and not the
    // list.
    EXPECT_EQ(listener.heard,
              (std::vector<HeardChange>{{kImageAdded, images[0]}, {kImageAdded, images[1]}, {kImageAdded, images[2]}}));
    EXPECT_EQ(list.ImageAt(1), images[0]);
    list.Sort();
    EXPECT_EQ(list.ImageAt(1), images[1]);
    EXPECT_EQ(list.ImageAt(2), images[2]);
    EXPECT_EQ(list.ImageAt(3), images[0]);
    // The list still holds these pointers, so nothing may use its entries after this loop.
    for (TImageFileObject* image : images)
        delete image;
}

// The three keys are tried in turn, and a later one counts only when the earlier ones are equal.
// With both pictures marked, a.jpg in folder 10 still comes after b.jpg in folder 90, because the
// folder decides before the name.
TEST(ImageFileList, DefaultOrderIsMarksThenHigherFolderThenNameText) {
    struct Case {
        const char* a;
        bool aMarked;
        SInt32 aFolder;
        const char* b;
        bool bMarked;
        SInt32 bFolder;
        CompareResult_AC expected;
    };
    const Case cases[] = {
        {"a.jpg", false, 50, "b.jpg", false, 50, kLessThan_AC},
        {"b.jpg", false, 50, "a.jpg", false, 50, kGreaterThan_AC},
        {"a.jpg", false, 50, "a.jpg", false, 50, kEqual_AC},
        // Case does not decide before the letters do; the exact text breaks the tie, so only the same text is equal.
        {"apple.jpg", false, 50, "Banana.jpg", false, 50, kLessThan_AC},
        {"IMG.jpg", false, 50, "img.jpg", false, 50, kLessThan_AC},
        // Numbers in names compare as text.
        {"IMG_10.jpg", false, 50, "IMG_2.jpg", false, 50, kLessThan_AC},
        {"IMG_0002.jpg", false, 50, "IMG_0010.jpg", false, 50, kLessThan_AC},
        // A marked image goes first whatever its name or folder.
        {"z.jpg", true, 10, "a.jpg", false, 90, kLessThan_AC},
        {"a.jpg", false, 90, "z.jpg", true, 10, kGreaterThan_AC},
        // Between folders the higher folder id goes first, before names are looked at.
        {"z.jpg", false, 90, "a.jpg", false, 10, kLessThan_AC},
        {"a.jpg", false, 10, "z.jpg", false, 90, kGreaterThan_AC},
        {"a.jpg", true, 10, "b.jpg", true, 90, kGreaterThan_AC},
    };
    // The list stays empty: Compare works on the two objects it is given and needs neither of them
    // to be an entry.
    TImageFileList list;
    for (const Case& c : cases) {
        TImageFileObject* a = imageOf(-1, c.aFolder, c.a, c.aMarked);
        TImageFileObject* b = imageOf(-1, c.bFolder, c.b, c.bMarked);
        EXPECT_EQ(list.Compare(a, b), c.expected) << c.a << " " << c.aFolder << " / " << c.b << " " << c.bFolder;
        delete a;
        delete b;
    }
}

// Customer records by picture file name, then by field number. The table outlives a test, so each
// test that sorts by it fills it anew first.
std::map<std::string, std::map<SInt16, std::string>> gCustomers;

// Stands in for the customer database. False means that the picture has no record, and value is
// then left as it was.
bool lookUpCustomer(const CStr255_AC& fileName, SInt16 field, CStr255_AC& value) {
    const auto customer = gCustomers.find(fileName.ToString());
    if (customer == gCustomers.end())
        return false;
    // A field missing from a record is created empty by the subscript, so it reads as empty text
    // while the picture still counts as having a record.
    value = CStr255_AC(customer->second[field]);
    return true;
}

TEST(ImageFileList, DatabaseOrderComparesTheCustomersFieldsAndPutsPicturesWithoutOneFirst) {
    // Jones has the first name that sorts last, Zoe. If field 2 were compared before field 3,
    // jones.jpg would come after smith.jpg and the first case would fail.
    gCustomers = {
        {"smith.jpg", {{3, "Smith"}, {2, "Anna"}}},
        {"smith2.jpg", {{3, "Smith"}, {2, "Bert"}}},
        {"jones.jpg", {{3, "Jones"}, {2, "Zoe"}}},
    };
    SetCustomerFieldLookup(lookUpCustomer);
    struct Case {
        const char* a;
        const char* b;
        CompareResult_AC expected;
    };
    const Case cases[] = {
        {"jones.jpg", "smith.jpg", kLessThan_AC},     // by the primary field
        {"smith.jpg", "smith2.jpg", kLessThan_AC},    // equal primary: by the secondary field
        {"smith.jpg", "smith.jpg", kEqual_AC},        // equal in both
        {"nobody.jpg", "smith.jpg", kLessThan_AC},    // only b has a record: a first
        {"smith.jpg", "nobody.jpg", kGreaterThan_AC}, // only a has a record: a after
        {"nobody.jpg", "other.jpg", kEqual_AC},       // neither
    };
    TImageFileList list;
    // Field 3 is the primary key and field 2 the secondary. Both Smiths are equal in field 3, so
    // Anna before Bert in field 2 decides.
    list.SetSortFields(3, 2);
    for (const Case& c : cases) {
        TImageFileObject* a = imageOf(-1, 50, c.a);
        TImageFileObject* b = imageOf(-1, 50, c.b);
        EXPECT_EQ(list.Compare(a, b), c.expected) << c.a << " / " << c.b;
        delete a;
        delete b;
    }
    // The sort fields stay at 3 and 2, so only the missing lookup can make the next comparison
    // equal. Clearing it also keeps this test's table from reaching later tests.
    SetCustomerFieldLookup(nullptr);
    TImageFileObject* a = imageOf(-1, 50, "jones.jpg");
    TImageFileObject* b = imageOf(-1, 50, "smith.jpg");
    EXPECT_EQ(list.Compare(b, a), kEqual_AC) << "without the customer database no picture has a record";
    delete a;
    delete b;
}

// A file is the same only when volume, folder id and name all agree. The cases change one of them
// at a time, and img_1.jpg shows that the name must match in case as well.
TEST(ImageFileList, TheSameNameInTheSameFolderIdOnAnotherVolumeIsAnotherFile) {
    TImageFileList list;
    TImageFileObject* listed = imageOf(-1, 50, "IMG_1.jpg");
    list.InsertLast(listed);
    struct Case {
        SInt16 vRefNum;
        SInt32 dirID;
        const char* name;
        bool listedAlready;
    };
    const Case cases[] = {
        {-1, 50, "IMG_1.jpg", true},  {-2, 50, "IMG_1.jpg", false}, {-1, 51, "IMG_1.jpg", false},
        {-1, 50, "IMG_2.jpg", false}, {-1, 50, "img_1.jpg", false},
    };
    for (const Case& c : cases) {
        FSSpec spec{};
        spec.vRefNum = c.vRefNum;
        spec.parID = c.dirID;
        filetest::setName(spec, c.name);
        // This is a new file object with an equal specification, so a match has to come from its
        // content and not from the pointer.
        const TFile file(spec);
        EXPECT_EQ(list.CheckIfFileExistsInList(&file), c.listedAlready) << c.vRefNum << " " << c.dirID << " " << c.name;
    }
    delete listed;
}

// The duplicate test answered by a scan of the entries as they stand, to hold the list's index against.
bool listedByScan(const TImageFileList& list, const FSSpec& wanted) {
    // Walks all entries in their present order and uses nothing but their file specifications, so
    // its answer does not depend on how the list keeps track of its files.
    for (void* entry : list) {
        FSSpec listed{};
        static_cast<const TImageFileObject*>(entry)->GetFile()->GetFileSpec(listed);
        // The first byte of a name is its length and the text starts at the second. For a.jpg the
        // length is 5 and bytes 1 to 5 are compared; what lies behind them is ignored.
        if (listed.vRefNum == wanted.vRefNum && listed.parID == wanted.parID && listed.name[0] == wanted.name[0] &&
            std::equal(listed.name + 1, listed.name + 1 + listed.name[0], wanted.name + 1))
            return true;
    }
    return false;
}

// Puts the list through its ways of adding, removing, replacing and sorting entries, and after
// each step compares the duplicate test with the scan for the same fixed set of files.
TEST(ImageFileList, TheDuplicateTestFollowsEveryChangeOfTheEntries) {
    TImageFileList list;
    std::vector<TImageFileObject*> owned;
    // Each object made is also kept in owned, whether or not the list takes it, so that it can be
    // deleted once at the end.
    auto make = [&](SInt16 vRefNum, SInt32 dirID, const std::string& name) {
        owned.push_back(imageOf(vRefNum, dirID, name));
        return owned.back();
    };
    // Every file the steps below ever list, and one never listed.
    const std::vector<std::tuple<SInt16, SInt32, std::string>> files = {
        {-1, 50, "a.jpg"}, {-1, 50, "b.jpg"}, {-2, 50, "a.jpg"},    {-1, 51, "a.jpg"},
        {-1, 50, "c.jpg"}, {-1, 50, "d.jpg"}, {-1, 50, "never.jpg"}};
    // The scan is the reference: a step passes when both answers agree for every file of the
    // table, whether that answer is yes or no.
    auto expectIndexAgreesWithScan = [&](const char* step) {
        for (const auto& [vRefNum, dirID, name] : files) {
            FSSpec spec{};
            spec.vRefNum = vRefNum;
            spec.parID = dirID;
            filetest::setName(spec, name);
            const TFile file(spec);
            EXPECT_EQ(list.CheckIfFileExistsInList(&file), listedByScan(list, spec))
                << step << ": " << vRefNum << " " << dirID << " " << name;
        }
    };
    TImageFileObject* a = make(-1, 50, "a.jpg");
    // A second object for the same file. The list accepts both, so its index has to know how many
    // entries a file has and not just that it has one.
    TImageFileObject* aAgain = make(-1, 50, "a.jpg");
    list.Insert(make(-1, 50, "b.jpg"));
    list.Insert(a);
    list.InsertFirst(make(-2, 50, "a.jpg"));
    // Position 2 lies inside the three entries listed so far, unlike the 99 two lines further
    // down.
    list.InsertBefore(2, make(-1, 51, "a.jpg"));
    list.InsertLast(aAgain);
    list.InsertBefore(99, make(-1, 50, "c.jpg")); // past the end: not listed
    expectIndexAgreesWithScan("filled");
    list.Sort();
    expectIndexAgreesWithScan("sorted");
    // One of two entries of a file leaves: the other keeps it listed; the second leaving takes it out.
    list.Delete(a);
    expectIndexAgreesWithScan("first of two removed");
    // AtDelete takes a position where Delete takes the object. The position is looked up because
    // sorting has moved the entries.
    list.AtDelete(list.GetEqualItemNo(aAgain));
    expectIndexAgreesWithScan("second of two removed");
    // Three entries are left, at positions 1 to 3. Both 0 and 99 lie outside, and asking for them
    // must leave entries and index alone.
    list.AtDelete(0);
    list.AtDelete(99);
    expectIndexAgreesWithScan("nothing removed");
    // Replacing changes two files at once: the one that stood first is no longer listed and d.jpg
    // now is.
    list.AtPut(1, make(-1, 50, "d.jpg"));
    list.SetSortFields(kSortByCreationDate, kSortByCreationDate);
    list.Sort();
    expectIndexAgreesWithScan("replaced and re-sorted");
    // Clearing the list leaves the objects alive; the object a is inserted again just below.
    list.DeleteAll();
    expectIndexAgreesWithScan("cleared");
    list.Insert(a);
    list.Sort();
    expectIndexAgreesWithScan("filled again after clearing");
    // This also deletes the object for c.jpg, which did not get into the list.
    for (TImageFileObject* image : owned)
        delete image;
}

// The number is read from the digits right after the words and one space, and reading stops at the
// first other character, so 9x gives 9. Without a digit there, or with Photos in place of Photo,
// the result is 0.
TEST(ImageFileObjectNames, GroupPhotoNumbersComeFromTheNameInAnyCase) {
    struct Case {
        const char* name;
        SInt32 number;
    };
    const Case cases[] = {
        {"Group Photo 3 12345.jpg", 3}, {"GROUP PHOTO 12 99.jpg", 12}, {"group photo 7", 7}, {"Group Photo 45", 45},
        {"Group Photo x", 0},           {"Group Photos 3", 0},         {"Group Photo ", 0},  {"IMG_1.jpg", 0},
        {"Group Photo 9x.jpg", 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupPhotoNumberFromName(CStr255_AC(c.name)), c.number) << c.name;
}

TEST(ImageFileObjectNames, TheSavedFilesOfOneGroupAreNotThoseOfGroupsThatBeginWithItsNumber) {
    struct Case {
        const char* name;
        SInt32 number;
        bool ofGroup;
    };
    // The number has to end where the wanted one ends: 12 is not 1 followed by something else.
    // Only the number right after the words counts, so the 1 at the end of "Group Photo 2 1" does
    // not make it a photo of group 1.
    const Case cases[] = {
        {"Group Photo 1 4711", 1, true},   {"Group Photo 1.jpg", 1, true},    {"Group Photo 1", 1, true},
        {"Group Photo 12.jpg", 1, false},  {"Group Photo 12 4711", 1, false}, {"GROUP PHOTO 1 9", 1, true},
        {"Group Photo 12 4711", 12, true}, {"Group Photo 2 1", 1, false},     {"Photo 1", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGroupPhotoFileOf(CStr255_AC(c.name), c.number), c.ofGroup) << c.name << " / " << c.number;
}

// Adds nothing to the base fixture and only gives these tests, which use its handler, list and
// listener, a suite name of their own.
class ImageList : public InputHandlerTree {};

TEST_F(ImageList, CreationDateOrderIsEarlierFirstAndEqualDatesCompareEqual) {
    const fs::path where = folder("sitting");
    struct Case {
        const char* name;
        double created; // seconds since 1970
    };
    // Two files share the date 1000, which gives the equal case; the others are listed out of date
    // order so that sorting has work to do.
    const Case files[] = {{"c.jpg", 3000}, {"a.jpg", 1000}, {"b.jpg", 2000}, {"d.jpg", 1000}};
    std::vector<TImageFileObject*> images;
    for (const Case& f : files) {
        const FSSpec spec = picture(where, f.name);
        // The date is set before the picture joins the list, so it is in place whenever the list
        // comes to read it.
        ASSERT_EQ(files::SetCreationDate(where / f.name, f.created), noErr);
        images.push_back(add(spec));
    }
    list()->SetSortFields(kSortByCreationDate, kSortByCreationDate);
    EXPECT_EQ(list()->Compare(images[1], images[3]), kEqual_AC);
    EXPECT_EQ(list()->Compare(images[1], images[2]), kLessThan_AC);
    EXPECT_EQ(list()->Compare(images[0], images[2]), kGreaterThan_AC);
    list()->Sort();
    const std::vector<std::string> names = listNames();
    // The order of two equal entries is not promised, so the first two names are compared as a
    // set.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + 2), (std::set<std::string>{"a.jpg", "d.jpg"}));
    EXPECT_EQ(names[2], "b.jpg");
    EXPECT_EQ(names[3], "c.jpg");
}

TEST_F(ImageList, MarksAreKeptAcrossAReSortAndMarkedPicturesComeFirst) {
    const fs::path where = folder("sitting");
    for (const char* name : {"e.jpg", "c.jpg", "a.jpg", "d.jpg", "b.jpg"})
        add(picture(where, name));
    // Positions follow the order of adding, e, c, a, d, b, so 2 is c and 4 is d.
    handler.ImageAt(2)->MarkImage(true); // c
    handler.ImageAt(4)->MarkImage(true); // d
    // Drops the messages of adding and marking, so that only those of the re-sort are compared
    // below.
    listener.heard.clear();
    handler.RetileImages();
    EXPECT_EQ(listNames(), (std::vector<std::string>{"c.jpg", "d.jpg", "a.jpg", "b.jpg", "e.jpg"}));
    std::vector<bool> marks;
    for (void* entry : *list())
        marks.push_back(static_cast<TImageFileObject*>(entry)->IsImageMarked());
    EXPECT_EQ(marks, (std::vector<bool>{true, true, false, false, false}));
    // The whole re-sort is told in one message that carries the list, however many pictures moved.
    EXPECT_EQ(listener.heard, (std::vector<HeardChange>{{kListResorted, list()}}));
    // A database order is one-shot: the default fields come back and a later re-sort restores the default order.
    gCustomers = {{"a.jpg", {{3, "Zed"}}}, {"e.jpg", {{3, "Abe"}}}};
    SetCustomerFieldLookup(lookUpCustomer);
    listener.heard.clear();
    handler.SortByDbFields(3, 2);
    // The sort is already done, so the lookup can go; the names checked next are the stored order.
    SetCustomerFieldLookup(nullptr);
    // This index counts from 0, unlike the handler's positions: at(3) is the fourth picture, the
    // first one with a record.
    EXPECT_EQ(listNames().at(3), "e.jpg");
    EXPECT_EQ(listNames().at(4), "a.jpg");
    EXPECT_EQ(list()->GetPrimarySortField(), kSortDefault);
    EXPECT_EQ(list()->GetSecondarySortField(), kSortDefault);
    EXPECT_EQ(listener.heard, (std::vector<HeardChange>{{kListResorted, list()}}));
    // The first picture is c.jpg. Without its mark it falls back between b and e by name, while d
    // keeps its mark and leads.
    handler.ImageAt(1)->MarkImage(false);
    handler.RetileImages();
    EXPECT_EQ(listNames(), (std::vector<std::string>{"d.jpg", "a.jpg", "b.jpg", "c.jpg", "e.jpg"}));
}

// The message list is compared as a whole, so a missing, doubled or swapped message fails the
// test.
TEST_F(ImageList, EveryChangeIsHeardOnceAndInOrderWithItsObject) {
    const fs::path where = folder("sitting");
    TImageFileObject* a = add(picture(where, "a.jpg"));
    TImageFileObject* b = add(picture(where, "b.jpg"));
    TImageFileObject* c = add(picture(where, "c.jpg"));
    EXPECT_EQ(listener.heard, (std::vector<HeardChange>{{kImageAdded, a}, {kImageAdded, b}, {kImageAdded, c}}));
    listener.heard.clear();

    // From a, b, c this gives c, a, b, and moving the first to the bottom brings back a, b, c. The
    // range 1 to 2 therefore marks a and b, and the picture removed is a.
    handler.MoveToTop(3);
    handler.MoveToBottom(1);
    handler.MarkRange(true, 1, 2, true);
    handler.RemoveImageFromList(1);
    EXPECT_EQ(listNames(), (std::vector<std::string>{"b.jpg", "c.jpg"}));
    // Each picture marked by the range gives two messages, the one for the list before the one for
    // the picture. A removal is announced with the picture first and reported with the list
    // afterwards.
    EXPECT_EQ(listener.heard, (std::vector<HeardChange>{
                                  {kImageMovedToTop, list()},
                                  {kImageMovedToBottom, list()},
                                  {kManyMarksChanged, list()},
                                  {kImageMarkChanged, a},
                                  {kManyMarksChanged, list()},
                                  {kImageMarkChanged, b},
                                  {kImageRemoving, a},
                                  {kImagesRemoved, list()},
                              }));
    listener.heard.clear();
    handler.RemoveAllImages();
    // Two pictures are left, and each gives a pair of messages while the list is emptied. One
    // message about the marks closes the whole.
    EXPECT_EQ(listener.codes(), (std::vector<long>{kImageRemoving, kImageTakenOutWhileEmptying, kImageRemoving,
                                                   kImageTakenOutWhileEmptying, kManyMarksChanged}));
    listener.heard.clear();
    // Emptying a list that is already empty still sends the closing message, but none about a
    // picture.
    handler.RemoveAllImages();
    EXPECT_EQ(listener.heard, (std::vector<HeardChange>{{kManyMarksChanged, list()}}));
}

// At most one picture is selected. Selecting b takes the selection from a first, which is why the
// message for a comes before the one for b.
TEST_F(ImageList, SelectingASecondPictureClearsTheFirstAndTellsOfBoth) {
    const fs::path where = folder("sitting");
    TImageFileObject* a = add(picture(where, "a.jpg"));
    TImageFileObject* b = add(picture(where, "b.jpg"));
    a->MarkAsSelectedImage(true);
    listener.heard.clear();
    b->MarkAsSelectedImage(true);
    EXPECT_FALSE(a->IsSelectedImage());
    EXPECT_TRUE(b->IsSelectedImage());
    EXPECT_EQ(listener.heard, (std::vector<HeardChange>{{kImageMarkChanged, a}, {kImageMarkChanged, b}}));
}

TEST_F(ImageList, RotationCommandsTurnByWholeDegreesAndTheResetTakesTheDefaultCode) {
    const fs::path where = folder("sitting");
    TImageFileObject* image = add(picture(where, "a.jpg"));
    struct Case {
        float from;
        long command;
        SInt16 defaultCode;
        float expected;
    };
    // Clockwise adds 90 and a full turn starts again at 0, so 270 becomes 0. The fraction is
    // dropped: 90.7 and a half turn give 270. The reset ignores the present angle and maps code 1
    // to 270, 2 to 90 and 3 to 0; with another code, such as 7, the picture keeps its 45.
    const Case cases[] = {
        {180, kRotate90CCWCommand, 3, 90},  {0, kRotate90CWCommand, 3, 90},    {270, kRotate90CWCommand, 3, 0},
        {90.7f, kRotate180Command, 3, 270}, {45, kRotateResetCommand, 1, 270}, {45, kRotateResetCommand, 2, 90},
        {45, kRotateResetCommand, 3, 0},    {45, kRotateResetCommand, 7, 45},
    };
    for (const Case& c : cases) {
        // The default code has to be set before the command, because the reset takes its angle
        // from it.
        InputHandlerSettings().rotationCode = c.defaultCode;
        image->SetRotation(c.from);
        image->Rotate(c.command);
        // The floats can be compared exactly because each result is a whole number of degrees.
        EXPECT_EQ(image->GetRotation(), c.expected) << c.from << " " << c.command;
    }
}

// The name alone makes the picture static when it is added. Marking all passes over static
// pictures, but unmarking all clears them too.
TEST_F(ImageList, AGroupPhotoNameMakesAStaticPictureThatMarkAllLeavesUnmarked) {
    const fs::path where = folder("sitting");
    TImageFileObject* group = add(picture(where, "Group Photo 3 12345.jpg"));
    TImageFileObject* plain = add(picture(where, "IMG_1.jpg"));
    EXPECT_TRUE(group->IsStaticImage());
    EXPECT_EQ(group->GetGroupPhotoNumber(), 3);
    EXPECT_FALSE(plain->IsStaticImage());
    EXPECT_EQ(handler.GetNumberOfNonStaticFiles(), 1);
    handler.MarkAllImages(true, false);
    EXPECT_FALSE(group->IsImageMarked());
    EXPECT_TRUE(plain->IsImageMarked());
    // A static picture can still be marked by itself, which gives the unmarking below something to
    // clear.
    group->MarkImage(true);
    handler.MarkAllImages(false, false);
    EXPECT_FALSE(group->IsImageMarked());
}

// The files are only written to disk and do not join the list, since the deletion works on a
// folder and not on the list.
TEST_F(ImageList, DeletingTheSavedPhotosOfGroupOneKeepsThoseOfGroupTwelve) {
    const fs::path where = folder("sitting");
    for (const char* name : {"Group Photo 1 100", "Group Photo 1.jpg", "Group Photo 12.jpg", "Group Photo 12 200",
                             "Group Photo 2 300", "IMG_1.jpg"})
        picture(where, name);
    SInt16 v = 0;
    SInt32 id = 0;
    // The deletion names its folder by volume and folder id, so the path is turned into these two
    // first.
    folderRef(where, v, id);
    EXPECT_EQ(DeleteGroupPhotoFiles(v, id, 1), noErr);
    EXPECT_EQ(namesIn(where),
              (std::vector<std::string>{"Group Photo 12 200", "Group Photo 12.jpg", "Group Photo 2 300", "IMG_1.jpg"}));
}

} // namespace

namespace {

namespace fs = std::filesystem;

// A handler whose pictures are all one small grey image.
class PictureHandler : public TAllFilesHandler {
public:
    GWorldPtr GetFullSizeImage() override {
        return inputtest::makeOffscreen(8, 6, [](int, int, UInt8* p) { p[0] = 0xFF, p[1] = p[2] = p[3] = 0x80; });
    }
};

// Runs the group photo command with a picture handler of its own as the current one, in place of
// the base fixture's handler.
class GroupPhotoCommand : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        setCurrentInputHandler(&pictures);
        // The readers get fixed answers in place of settings: quality 75, no embedded profile and
        // a thumbnail size of 0 by 0.
        ImageFileReaders readers;
        readers.jpegQuality = [] { return SInt16(75); };
        readers.applyEmbeddedProfile = [] { return SInt16(0); };
        readers.thumbnailSize = [] { return Point{0, 0}; };
        InstallImageFileReaders(readers);
    }
    void TearDown() override {
        ResetImageFileReaders();
        // The list is emptied while its own handler is still the current one; the base handler is
        // put back after that, before the base fixture tears down.
        pictures.ClearFileList();
        setCurrentInputHandler(&handler);
        InputHandlerTree::TearDown();
    }
    // Returns the last entry, which is the new one because adding appends. The position of the
    // last entry equals the size.
    TImageFileObject* addTo(const FSSpec& spec) {
        EXPECT_TRUE(pictures.AddFileToList(new TFile(spec)));
        return pictures.GetFileList()->ImageAt(pictures.GetFileList()->GetSize());
    }
    PictureHandler pictures;
};

TEST_F(GroupPhotoCommand, TheChosenGroupsOldPhotoGivesWayAndOnlyItsSavedFilesAreReplaced) {
    const fs::path where = folder("sitting");
    // This photo of group 1 is both in the list and on disk. The two files written after the next
    // picture are on disk only, so the test covers both kinds.
    TImageFileObject* old = addTo(picture(where, "GROUP PHOTO 1 100.jpg"));
    TImageFileObject* other = addTo(picture(where, "IMG_2.jpg"));
    picture(where, "Group Photo 12.jpg");
    picture(where, "Group Photo 1.jpg");
    ASSERT_TRUE(old->IsStaticImage());
    inputtest::ScriptedWindows windows;
    windows.install();
    tChoiceAnswer chosen = inputtest::okAnswer(FOUR_CHAR_CODE("alli"));
    // The number in the answer is the group chosen for the picture.
    chosen.number1 = 1;
    // The answer has to be in place before the command runs, since the command asks for the group.
    windows.answers = {chosen};
    other->MarkAsStaticImage(0);
    EXPECT_TRUE(other->IsStaticImage());
    EXPECT_EQ(other->GetGroupPhotoNumber(), 1);
    // The saved photo of group 1 left the list (and its file went with the others of group 1).
    ASSERT_EQ(pictures.GetNumberOfFiles(), 1);
    EXPECT_EQ(pictures.ImageAt(1), other);
    std::vector<std::string> names = namesIn(where);
    EXPECT_NE(std::find(names.begin(), names.end(), "Group Photo 12.jpg"), names.end()) << "group 12 is kept";
    EXPECT_EQ(std::find(names.begin(), names.end(), "Group Photo 1.jpg"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "GROUP PHOTO 1 100.jpg"), names.end());
    // Finding the text at position 0 means that the name starts with it. The space after the 1
    // keeps group 12 out, and the exact case keeps out the old upper-case name.
    const auto saved = std::find_if(names.begin(), names.end(),
                                    [](const std::string& n) { return n.rfind("Group Photo 1 ", 0) == 0; });
    // This has to stop the test on failure, because the iterator is dereferenced next.
    ASSERT_NE(saved, names.end()) << "the new photo of group 1 is written";
    EXPECT_EQ(GroupPhotoNumberFromName(CStr255_AC(*saved)), 1);
    EXPECT_TRUE(fs::exists(tree() / "app" / "NELV GRAPHICS FOLDER \xC6\x92" / "GROUP PHOTO FILES"));

    // Asked again, the command takes the mark off; cancelled, it changes nothing.
    other->MarkAsStaticImage(0);
    EXPECT_FALSE(other->IsStaticImage());
    // An answer with nothing filled in stands for a cancelled window.
    windows.answers = {tChoiceAnswer{}};
    other->MarkAsStaticImage(0);
    EXPECT_FALSE(other->IsStaticImage());
}

} // namespace

namespace {

TEST(ImageFileObjectNames, OrientationTagsGiveTheDefaultRotationCodes) {
    struct Case {
        long tag;
        SInt16 code;
    };
    // The codes are those the rotation reset uses: tag 1 gives 3 for no turn, tag 6 gives 2 for 90
    // degrees and tag 8 gives 1 for 270. Other tags, 3 among them, have no code and give -1.
    const Case cases[] = {{1, 3}, {6, 2}, {8, 1}, {3, -1}, {0, -1}, {9, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(RotationCodeFromOrientation(c.tag), c.code) << c.tag;
    // Without a file there is nothing to read, and the answer is the same -1 as for a tag without
    // a code.
    EXPECT_EQ(getRotationFromMetaData(nullptr), -1);
    FSSpec nowhere{};
    nowhere.vRefNum = -1;
    nowhere.parID = 999999;
    filetest::setName(nowhere, "missing.jpg");
    // A specification that leads to no file also ends in -1, so callers have one value to test
    // for.
    EXPECT_EQ(getRotationFromMetaData(&nowhere), -1);
}

} // namespace
