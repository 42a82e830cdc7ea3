// The layout file: its header byte for byte, round trips, the older form and its OLD folder copy, and the files
// that must be refused (cut short, impossible record sizes, unknown versions) without using anything half-read.
#include "station/layout/LayoutFile.h"

#include "foundation/tests/FileTreeSupport.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "records/LayoutRecords.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"
#include "station/layout/tests/StoredBytes.h"
#include "widgets/PredefinedStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

namespace {

using layouttest::framed;
using layouttest::kPoint;
using layouttest::StoredBytes;
namespace fs = std::filesystem;
using filetest::readFile;
using filetest::setName;
using filetest::writeFile;

// Builds layout files in memory, some with the writer and some byte by byte, and passes them to
// two readers. The editor's reader also fills in the page, shows alerts and can copy an older
// file; the list reader only collects objects and refuses quietly. A read ends in one of three
// ways: the file is read, it is rejected, or an end-of-file exception is raised, and after the
// last two the list is still empty. The readers also set a global layout version, which the
// fixture resets before each test.
constexpr char kInvalid[] = "Invalid Layout File; probably from a unknown version!";
constexpr char kUnknown[] = "Unknown Object; object will be ignored\xE2\x80\xA6"; // as the alert shows it (UTF-8)

// A list of layout objects that frees them.
struct ObjectList {
    ObjectList() = default;
    // Two lists holding the same pointers would delete the objects twice, so copying is ruled out.
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    ~ObjectList() {
        // The list counts from 1. Its entries are untyped, so they are deleted through the common
        // base class.
        for (ArrayIndex_AC i = 1; i <= list.GetSize(); ++i)
            delete static_cast<TLayoutObject*>(list.At(i));
    }
    TLayoutObject* at(ArrayIndex_AC i) const { return static_cast<TLayoutObject*>(list.At(i)); }
    CList_AC list;
};

// US Letter in points: 8.5 × 72 = 612 wide and 11 × 72 = 792 high.
tLayoutPage letterPage() {
    tLayoutPage page;
    page.pageHeight = 792;
    page.pageWidth = 612;
    page.widthInches = 8.5f;
    page.heightInches = 11.0f;
    page.resolution = 72;
    return page;
}

// One object of each stored kind.
void fillOneOfEach(ObjectList& objects) {
    // The fields below get values that differ from zero and mostly from each other, so that a
    // field lost or swapped on the way to the file and back changes the result.
    auto* attribute = TAttributeObject::New(CLongRect_AC(0, 0, 612 * kPoint, 792 * kPoint));
    attribute->fResizeMode = 1;
    attribute->fIgnoFlag = 1;
    auto* colour = TBackColorObject::New(CLongRect_AC(36 * kPoint, 36 * kPoint, 576 * kPoint, 400 * kPoint));
    colour->fColor = RGBColor{0xFFFF, 0x8000, 0x1000};
    auto* text = TTextObject::New(CLongRect_AC(72 * kPoint, 500 * kPoint, 540 * kPoint, 560 * kPoint));
    text->fText = "Class of 2026";
    text->fTextInfo = tTextInfo{0, 0, 0xFFFF, 36, 21, 1, 1};
    text->fRotation = 180;
    auto* frame = TImageObject::New(CLongRect_AC(36 * kPoint, 400 * kPoint, 252 * kPoint, 544 * kPoint));
    frame->fRotation = 270;
    frame->fBorder = 1;
    // All six bytes differ, so a wrong byte order or a swapped channel would show.
    frame->fBorderColor = RGBColor{0x0102, 0x0304, 0x0506};
    frame->fComposite = true;
    frame->fFreeAngle = 1;
    frame->fAngle = 15;
    auto* overlay = TFileOverlayObject::New(CLongRect_AC(0, 0, 612 * kPoint, 792 * kPoint));
    overlay->fOverlayKind = 2;
    overlay->fOverlayFile.name[0] = 6;
    std::memcpy(overlay->fOverlayFile.name + 1, "Border", 6);
    auto* photo = TGroupPhotoObject::New(CLongRect_AC(300 * kPoint, 400 * kPoint, 576 * kPoint, 600 * kPoint));
    photo->fGroupPhotoNumber = 2;
    // The order of insertion is the order in the file; the tests address the objects by these
    // places, from the attributes at 1 to the node at 10.
    objects.list.InsertLast(attribute);
    objects.list.InsertLast(colour);
    objects.list.InsertLast(text);
    objects.list.InsertLast(frame);
    objects.list.InsertLast(overlay);
    objects.list.InsertLast(photo);
    auto* edit = TEditTextObject::New(CLongRect_AC(72 * kPoint, 600 * kPoint, 540 * kPoint, 640 * kPoint));
    edit->fStringNumber = 4;
    edit->fText = getPredefinedString(4); // what an editable text shows
    edit->fRotation = 90;
    auto* field = TDatabaseObject::New(CLongRect_AC(72 * kPoint, 640 * kPoint, 540 * kPoint, 680 * kPoint));
    field->fStringNumber = 3;
    auto* stamp = TStampObject::New(CLongRect_AC(72 * kPoint, 680 * kPoint, 540 * kPoint, 720 * kPoint));
    stamp->fStringNumber = 3;
    stamp->fStripExtension = true;
    stamp->fFolderPart = 2;
    auto* node = new TNodeViewObject;
    // The folder number 77 is looked for again after reading, to show that the file's place is
    // stored along with its name.
    FSSpec nodeFile{3, 77, {0}};
    nodeFile.name[0] = 6;
    std::memcpy(nodeFile.name + 1, "Wallet", 6);
    node->INodeViewObject(CLongRect_AC(300 * kPoint, 36 * kPoint, 444 * kPoint, 252 * kPoint), nodeFile, nullptr);
    node->fNodeRotation = 4;
    node->fImageNumber = 2;
    objects.list.InsertLast(edit);
    objects.list.InsertLast(field);
    objects.list.InsertLast(stamp);
    objects.list.InsertLast(node);
}

std::vector<UInt8> writeLayout(const tLayoutPage& page, const CList_AC& objects) {
    CBufferStream_AC stream;
    WriteLayoutFile(&stream, page, objects);
    return stream.GetBuffer();
}

// The header of the current form.
StoredBytes headerOf(SInt32 version, SInt32 count) {
    // The fields fill the 31 bytes without a gap: signature at 0, version at 5, height at 9, width
    // at 13, the two sizes in inches at 17 and 21, resolution at 25, count at 27. A negative
    // version or count is stored as its 32-bit pattern, so -1 becomes FFFFFFFF. The page values
    // are those of letterPage.
    StoredBytes b(31);
    b.chars(0, "hvkMM").be(5, 4, std::uint32_t(version)).be(9, 4, 792).be(13, 4, 612);
    b.floatBE(17, 8.5f).floatBE(21, 11.0f).be(25, 2, 72).be(27, 4, std::uint32_t(count));
    return b;
}

// The first vector is taken by value. The caller's bytes stay unchanged, and the same vector can
// be passed twice, since the insertion then reads from the original and not from the vector that
// is growing.
std::vector<UInt8> concat(std::vector<UInt8> a, const std::vector<UInt8>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A stored text record with the given text (at 160) and rotation (at 430).
std::vector<UInt8> textRecord(const std::string& text, SInt16 rotation, size_t size = 688) {
    // Bottom lies at 8 and right at 12, so the bounds are 30 points wide and 20 high; top and left
    // stay zero. The record is built whole and then cut or extended, so a size of 200 keeps the
    // start of the text but loses the style at 422 and the rotation at 430.
    StoredBytes r(688);
    r.be(8, 4, 20 * kPoint).be(12, 4, 30 * kPoint).pascal(160, text).be(422, 2, 10).be(424, 2, 3);
    r.be(430, 2, UInt16(rotation));
    r.bytes.resize(size);
    return r.bytes;
}

class LayoutFile : public filetree::FileTreeTest {
protected:
    // The version is global and is changed by reading, so without the reset a test could see the
    // version that an earlier one left behind.
    void SetUp() override {
        FileTreeTest::SetUp();
        setCurrentLayoutVersion(0);
    }

    // Reads with the editor's reader; the page and the answer are kept.
    SInt16 readEditor(const std::vector<UInt8>& bytes, ObjectList& objects, const tLayoutFileOrigin* origin = nullptr) {
        CBufferStream_AC stream(bytes.data(), long(bytes.size()));
        return ReadLayoutFile(&stream, page, &objects.list, origin);
    }
    // This reader takes no page, so the fixture's page keeps what it held before.
    SInt16 readList(const std::vector<UInt8>& bytes, ObjectList& objects) {
        CBufferStream_AC stream(bytes.data(), long(bytes.size()));
        return checkIfNewLayoutFileAddToList(&stream, &objects.list);
    }
    // The texts of the alerts since the last clear, in the order shown, so one comparison checks
    // both their number and their wording.
    std::vector<std::string> shown() {
        std::vector<std::string> texts;
        for (size_t i = 0; i < alerts->count(); ++i)
            texts.push_back(alertText(i));
        return texts;
    }

    tLayoutPage page;
};

TEST_F(LayoutFile, TheHeaderIsStoredByteForByte) {
    ObjectList none;
    // A layout without objects consists of the header alone.
    EXPECT_EQ(writeLayout(letterPage(), none.list), headerOf(1103, 0).bytes);
    ObjectList read;
    EXPECT_EQ(readEditor(headerOf(1103, 0).bytes, read), kLayoutFileRead);
    EXPECT_EQ(read.list.GetSize(), 0);
    EXPECT_EQ(page.pageHeight, 792);
    EXPECT_EQ(page.pageWidth, 612);
    EXPECT_FLOAT_EQ(page.widthInches, 8.5f);
    EXPECT_FLOAT_EQ(page.heightInches, 11.0f);
    EXPECT_EQ(page.resolution, 72);
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(LayoutFile, OneObjectOfEachKindWrittenReadAndWrittenAgainIsTheSameFile) {
    ObjectList objects;
    fillOneOfEach(objects);
    const std::vector<UInt8> first = writeLayout(letterPage(), objects.list);
    // Each object has 44 bytes of framing, a 40-byte class identifier and a 4-byte record size,
    // before its record. With the ten records this makes 31 + 440 + 6004 = 6475 bytes, so a record
    // that changes its size fails here.
    EXPECT_EQ(first.size(), 31u + 10 * 44 + 676 + 424 + 688 + 592 + 524 + 520 + 692 + 692 + 700 + 496);

    ObjectList read;
    ASSERT_EQ(readEditor(first, read), kLayoutFileRead);
    EXPECT_EQ(alerts->count(), 0u); // no kind is unknown
    ASSERT_EQ(read.list.GetSize(), 10);
    EXPECT_EQ(read.at(1)->fType, FOUR_CHAR_CODE("attr"));
    EXPECT_EQ(read.at(2)->fType, FOUR_CHAR_CODE("bkco"));
    EXPECT_EQ(read.at(3)->fType, FOUR_CHAR_CODE("text"));
    EXPECT_EQ(read.at(4)->fType, FOUR_CHAR_CODE("imag"));
    EXPECT_EQ(read.at(5)->fType, FOUR_CHAR_CODE("fovl"));
    EXPECT_EQ(read.at(6)->fType, FOUR_CHAR_CODE("grou"));
    EXPECT_EQ(static_cast<TImageObject*>(read.at(4))->fBorderColor.blue, 0x0506);
    EXPECT_EQ(static_cast<TFileOverlayObject*>(read.at(5))->fOverlayKind, 2);
    EXPECT_EQ(static_cast<TGroupPhotoObject*>(read.at(6))->fGroupPhotoNumber, 2);
    EXPECT_EQ(static_cast<TTextObject*>(read.at(3))->fText, CStr255_AC("Class of 2026"));
    EXPECT_EQ(static_cast<TBackColorObject*>(read.at(2))->fColor.green, 0x8000);
    const OSType types[] = {FOUR_CHAR_CODE("edtx"), FOUR_CHAR_CODE("dtbs"), FOUR_CHAR_CODE("stmp"),
                            FOUR_CHAR_CODE("node")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read.at(ArrayIndex_AC(7 + i))->fType, types[i]) << i;
    EXPECT_EQ(static_cast<TEditTextObject*>(read.at(7))->fStringNumber, 4);
    EXPECT_EQ(static_cast<TDatabaseObject*>(read.at(8))->fStringNumber, 3);
    EXPECT_TRUE(static_cast<TStampObject*>(read.at(9))->fStripExtension);
    EXPECT_EQ(static_cast<TNodeViewObject*>(read.at(10))->fNodeRotation, 4);
    EXPECT_EQ(SInt32(static_cast<TNodeViewObject*>(read.at(10))->fNodeFile.parID), 77);
    // Comparing the whole file also covers the fields that are not checked one by one above.
    EXPECT_EQ(writeLayout(page, read.list), first);

    ObjectList listed;
    EXPECT_EQ(readList(first, listed), kLayoutFileRead);
    EXPECT_EQ(listed.list.GetSize(), 10);
    EXPECT_EQ(getCurrentLayoutVersion(), 1103);
}

TEST_F(LayoutFile, EveryLayoutIsWrittenWithTheCurrentVersion) {
    // After a layout of version 1101 was read, another layout is still written as 1103: its records are the
    // current ones (a file overlay must not read back as a group photo).
    ObjectList read;
    ASSERT_EQ(readEditor(headerOf(1101, 0).bytes, read), kLayoutFileRead);
    EXPECT_EQ(getCurrentLayoutVersion(), 1101);
    ObjectList objects;
    fillOneOfEach(objects);
    const std::vector<UInt8> written = writeLayout(letterPage(), objects.list);
    // The version lies at bytes 5 to 8, high byte first: 0x044F is 4 × 256 + 79 = 1103. The 1101
    // in effect from the read before must not get into the file.
    EXPECT_EQ(std::vector<UInt8>(written.begin() + 5, written.begin() + 9), (std::vector<UInt8>{0, 0, 0x04, 0x4F}));
    setCurrentLayoutVersion(0);
    EXPECT_EQ(std::vector<UInt8>(writeLayout(letterPage(), objects.list)).at(8), 0x4F);
}

TEST_F(LayoutFile, VersionsOutsideTheFourAreRefusedAndStillBecomeTheVersionInEffect) {
    // 1100 and 1104 lie just outside the accepted run of 1101 to 1103, and 2124 just below the
    // accepted 2125.
    for (SInt32 version : {1100, 1104, 0, -1, 2124}) {
        alerts->clear();
        ObjectList read;
        // The object behind the header is well formed, so the rejection can come only from the
        // version.
        EXPECT_EQ(readEditor(concat(headerOf(version, 1).bytes, framed(1101, "text", textRecord("x", 0))), read),
                  kLayoutFileRejected)
            << version;
        EXPECT_EQ(read.list.GetSize(), 0) << version;
        // The version is set before it is judged, so getCurrentLayoutVersion does not tell whether
        // the last read succeeded; callers have to look at the reader's answer.
        EXPECT_EQ(getCurrentLayoutVersion(), version);
        EXPECT_EQ(shown(), std::vector<std::string>{kInvalid}) << version;
    }
    for (SInt32 version : {1101, 1102, 1103, 2125})
        EXPECT_TRUE(isValidLayoutFileVersion(version)) << version;
    // The list reader refuses quietly.
    alerts->clear();
    ObjectList listed;
    EXPECT_EQ(readList(headerOf(1104, 0).bytes, listed), kLayoutFileRejected);
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(LayoutFile, AFileWithoutTheSignatureIsRefusedUnread) {
    std::vector<UInt8> bytes = headerOf(1103, 0).bytes;
    bytes[0] = 'H';
    // Differs both from the 1103 in the file and from the 0 of the set-up, so either kind of
    // change to the version would show.
    setCurrentLayoutVersion(1102);
    ObjectList read;
    EXPECT_EQ(readEditor(bytes, read), kLayoutFileRejected);
    EXPECT_EQ(getCurrentLayoutVersion(), 1102); // no version was read
    EXPECT_EQ(shown(), std::vector<std::string>{kInvalid});
    ObjectList listed;
    // A file too short for its signature is rejected by the return value. The end-of-file
    // exception is for files that end after a valid signature.
    EXPECT_EQ(readList({'h', 'v'}, listed), kLayoutFileRejected);
    EXPECT_EQ(readList({}, listed), kLayoutFileRejected);
}

TEST_F(LayoutFile, AFileCutShortOrCountingMoreObjectsThanItHoldsRaisesEndOfFileAndAddsNothing) {
    const std::vector<UInt8> one = framed(1101, "text", textRecord("first", 0));
    const std::vector<UInt8> whole = concat(headerOf(1103, 2).bytes, concat(one, one));
    // One framed text takes 44 + 688 = 732 bytes. The second case therefore ends 20 bytes into the
    // 40-byte identifier of the second object, and the third ends inside the page width, which
    // starts at 17.
    struct Case {
        const char* what;
        std::vector<UInt8> bytes;
    } cases[] = {
        {"count beyond the objects", concat(headerOf(1103, 3).bytes, concat(one, one))},
        {"cut inside a class identifier", std::vector<UInt8>(whole.begin(), whole.begin() + 31 + 732 + 20)},
        {"cut inside the header", std::vector<UInt8>(whole.begin(), whole.begin() + 20)},
    };
    for (const Case& c : cases) {
        ObjectList read;
        try {
            readEditor(c.bytes, read);
            ADD_FAILURE() << c.what << ": read without an error";
        } catch (const CException_AC& e) {
            EXPECT_EQ(e.GetError(), eofErr) << c.what;
        }
        // In the first two cases at least one object was read completely before the file ran out.
        // The list stays empty all the same, so objects may be added only once the whole file has
        // been read.
        EXPECT_EQ(read.list.GetSize(), 0) << c.what;
        ObjectList listed;
        EXPECT_THROW(readList(c.bytes, listed), CException_AC) << c.what;
        EXPECT_EQ(listed.list.GetSize(), 0) << c.what;
    }
}

TEST_F(LayoutFile, ARecordSizeThatCannotBeRightMakesTheFileInvalid) {
    const std::vector<UInt8> good = framed(1101, "text", textRecord("first", 0));
    // A file cut inside its last record: the record's size is larger than what remains.
    {
        // The second record claims 688 bytes but 588 remain. The size is checked against the rest
        // of the file before the record is read, so this is a rejection and not an end-of-file
        // exception.
        const std::vector<UInt8> whole = concat(headerOf(1103, 2).bytes, concat(good, good));
        ObjectList read;
        EXPECT_EQ(readEditor(std::vector<UInt8>(whole.begin(), whole.end() - 100), read), kLayoutFileRejected);
        EXPECT_EQ(read.list.GetSize(), 0);
        EXPECT_EQ(shown(), std::vector<std::string>{kInvalid});
    }
    // The first two sizes are negative when taken as signed 32-bit numbers. The third, 789, is
    // plausible in itself but exceeds the 688 bytes that remain.
    for (std::uint32_t size : {0xFFFFFFFFu, 0x80000000u, 689u + 100u}) {
        std::vector<UInt8> bad = framed(1101, "text", textRecord("second", 0));
        StoredBytes sizeField(4);
        sizeField.be(0, 4, size);
        // The size follows the 40-byte class identifier.
        std::copy(sizeField.bytes.begin(), sizeField.bytes.end(), bad.begin() + 40);
        alerts->clear();
        ObjectList read;
        EXPECT_EQ(readEditor(concat(headerOf(1103, 2).bytes, concat(good, bad)), read), kLayoutFileRejected) << size;
        EXPECT_EQ(read.list.GetSize(), 0) << size;
        EXPECT_EQ(shown(), std::vector<std::string>{kInvalid}) << size;
    }
    // A count that no layout can hold.
    ObjectList read;
    // An impossible count is rejected at once, unlike a count that is merely too high for the
    // objects present, which raises the end-of-file exception.
    EXPECT_EQ(readList(concat(headerOf(1103, -1).bytes, good), read), kLayoutFileRejected);
    EXPECT_EQ(readList(concat(headerOf(1103, 40000).bytes, good), read), kLayoutFileRejected);
    EXPECT_EQ(read.list.GetSize(), 0);
}

TEST_F(LayoutFile, UnknownKindsAreSkippedWithAMessageAndTheOthersRead) {
    const std::vector<UInt8> unknown = framed(1101, "zzzz", std::vector<UInt8>(100, 0xAB));
    // A type that is never stored (the abstract overlay) is skipped the same way.
    const std::vector<UInt8> image = framed(1101, "ovly", std::vector<UInt8>(496, 0));
    // The known object comes last, so it is read properly only if the two records before it, of
    // 100 and 496 bytes, were skipped by exactly their stored sizes.
    const std::vector<UInt8> text = framed(1101, "text", textRecord("kept", 0));
    ObjectList read;
    EXPECT_EQ(readEditor(concat(headerOf(1103, 3).bytes, concat(unknown, concat(image, text))), read), kLayoutFileRead);
    // The header's count includes the skipped objects, so the list can be shorter than the count
    // although the file counts as read.
    ASSERT_EQ(read.list.GetSize(), 1);
    EXPECT_EQ(static_cast<TTextObject*>(read.at(1))->fText, CStr255_AC("kept"));
    EXPECT_EQ(shown(), (std::vector<std::string>{kUnknown, kUnknown}));
}

TEST_F(LayoutFile, LongRecordsAreCutAndShortRecordsLeaveTheRestZero) {
    // A longer stored record: the extra bytes are skipped. Then a short record (200 bytes: head and the start of
    // the text) after a full one: its style and rotation read as zero, nothing of the earlier record.
    std::vector<UInt8> longer = textRecord("long", 90);
    // The record has 700 bytes, all present in the file, so it is accepted. If the 12 extra bytes
    // were not skipped, the next object would start in the wrong place.
    longer.resize(688 + 12, 0x77);
    const std::vector<UInt8> shorter = textRecord("short", 270, 200);
    const std::vector<UInt8> bytes =
        concat(headerOf(1103, 2).bytes, concat(framed(1101, "text", longer), framed(1101, "text", shorter)));
    ObjectList read;
    ASSERT_EQ(readList(bytes, read), kLayoutFileRead);
    ASSERT_EQ(read.list.GetSize(), 2);
    auto* first = static_cast<TTextObject*>(read.at(1));
    auto* second = static_cast<TTextObject*>(read.at(2));
    EXPECT_EQ(first->fRotation, 90);
    EXPECT_EQ(first->fTextInfo.size, 10);
    EXPECT_EQ(second->fText, CStr255_AC("short"));
    // The 270 given to textRecord lies beyond the 200 bytes kept and never reaches the file. A
    // buffer reused without clearing would show the 90 of the record before.
    EXPECT_EQ(second->fRotation, 0);
    EXPECT_EQ(second->fTextInfo.size, 0);
    EXPECT_EQ(second->fTextInfo.font, 0);
    EXPECT_EQ(second->fBounds, CLongRect_AC(0, 0, 30 * kPoint, 20 * kPoint));
}

TEST_F(LayoutFile, TheOlderFormIsReadAndCopiedIntoTheOldFolderOfItsType) {
    neighbours.applicationFolder = folderRef(tree());
    // "hvk" followed directly by the version; every later field two bytes earlier.
    std::vector<UInt8> current = concat(headerOf(1102, 1).bytes, framed(1101, "text", textRecord("old", 0)));
    // Drops the two bytes "MM" at 3 and 4 and keeps everything else, so the version starts at 3
    // and the file is two bytes shorter.
    std::vector<UInt8> old(current.begin(), current.begin() + 3);
    old.insert(old.end(), current.begin() + 5, current.end());
    const fs::path file = tree() / "Old Template";
    writeFile(file, std::string(old.begin(), old.end()));
    FSSpec spec = neighbours.applicationFolder;
    setName(spec, "Old Template");

    struct Case {
        OSType type;
        const char* folder;
    } cases[] = {{kTemplateFileType, "OLD TEMPLATES FOLDER ƒ"},
                 {kNodeFileType, "OLD NODES FOLDER ƒ"},
                 {kChromaKeyTemplateFileType, "OLD CHROMAKEY TEMPLATES FOLDERƒ"}};
    // The bytes and the file name are the same in all cases; the file type in the origin alone
    // decides which folder receives the copy.
    for (const Case& c : cases) {
        const tLayoutFileOrigin origin{spec, c.type};
        ObjectList read;
        ASSERT_EQ(readEditor(old, read, &origin), kLayoutFileRead) << c.folder;
        ASSERT_EQ(read.list.GetSize(), 1);
        EXPECT_EQ(static_cast<TTextObject*>(read.at(1))->fText, CStr255_AC("old"));
        EXPECT_EQ(page.pageWidth, 612);
        EXPECT_EQ(getCurrentLayoutVersion(), 1102);
        // The copy has to keep the older form byte for byte, not a version converted to the
        // current form.
        EXPECT_EQ(readFile(tree() / c.folder / "Old Template"), std::string(old.begin(), old.end())) << c.folder;
    }
    // The list reader reads it too, without copying; the current form is never copied.
    fs::remove_all(tree() / "OLD TEMPLATES FOLDER ƒ");
    ObjectList listed;
    EXPECT_EQ(readList(old, listed), kLayoutFileRead);
    EXPECT_EQ(listed.list.GetSize(), 1);
    const tLayoutFileOrigin origin{spec, kTemplateFileType};
    ObjectList read;
    EXPECT_EQ(readEditor(current, read, &origin), kLayoutFileRead);
    // The folder was removed before these two reads, so its absence shows that neither the list
    // reader nor the current form creates it.
    EXPECT_FALSE(fs::exists(tree() / "OLD TEMPLATES FOLDER ƒ"));
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(LayoutFile, DamagedFilesAreRefusedWholeOrReadWhole) {
    ObjectList objects;
    fillOneOfEach(objects);
    const std::vector<UInt8> good = writeLayout(letterPage(), objects.list);
    // A fixed seed makes a failing round repeatable with the same standard library; the round
    // number in the messages identifies it.
    std::mt19937 random(24);
    std::uniform_int_distribution<size_t> place(0, good.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    for (int round = 0; round < 400; ++round) {
        // Each round damages a fresh copy in one to four places. Even rounds stay within the first
        // 80 bytes, that is the 31 of the header, the 44 of the first object's framing and 5 of
        // its record; odd rounds reach anywhere. Every fifth round also cuts the file at a random
        // length. Round 5, for example, changes two bytes anywhere and then cuts.
        std::vector<UInt8> damaged = good;
        // A few bytes anywhere, often in the header and the framing where sizes and counts lie.
        for (int n = 0; n < 1 + round % 4; ++n)
            damaged[round % 2 == 0 ? place(random) % 80 : place(random)] = UInt8(value(random));
        if (round % 5 == 0)
            damaged.resize(place(random));
        ObjectList read;
        try {
            // Damage that leaves the file readable is no failure. What is ruled out is a partly
            // filled list after a rejection or an exception, and any error other than end of file.
            if (readList(damaged, read) != kLayoutFileRead) {
                ASSERT_EQ(read.list.GetSize(), 0) << round;
                continue;
            }
        } catch (const CException_AC& e) {
            ASSERT_EQ(e.GetError(), eofErr) << round;
            ASSERT_EQ(read.list.GetSize(), 0) << round;
            continue;
        }
        ObjectList again;
        // What was accepted must survive being written and read again. The list reader does not
        // fill in the page, so it still has its default values here.
        ASSERT_EQ(readList(writeLayout(page, read.list), again), kLayoutFileRead) << round;
        // Compared with the first reading and not with ten, because an object whose type was
        // damaged is skipped as unknown.
        ASSERT_EQ(again.list.GetSize(), read.list.GetSize()) << round;
    }
}

TEST_F(LayoutFile, ANodeFileNameLongerThanItsFieldIsCutToTheFieldAndWrittenBackWithinIt) {
    // The name's length byte says 200; the field holds 63 characters and the rotation follows it.
    StoredBytes node(sizeof(CNodeDesc));
    node.be(8, 4, 30 * kPoint).be(12, 4, 20 * kPoint);
    node.pascal(offsetof(CNodeDesc, fileName), std::string(63, 'n'));
    // Has to come after the call that stores the name, since that call writes the true length of
    // 63 into the same byte.
    node.be(offsetof(CNodeDesc, fileName), 1, 200);
    node.be(offsetof(CNodeDesc, rotation), 2, 4).be(offsetof(CNodeDesc, imageNumber), 2, 2);
    ObjectList read;
    ASSERT_EQ(readList(concat(headerOf(1103, 1).bytes, framed(1101, "node", node.bytes)), read), kLayoutFileRead);
    ASSERT_EQ(read.list.GetSize(), 1);
    const auto* object = static_cast<TNodeViewObject*>(read.at(1));
    EXPECT_EQ(object->fNodeFile.name[0], 63);
    const std::vector<UInt8> written = writeLayout(page, read.list);
    // The node is the only object, so its record is the end of the file and starts one record size
    // before it.
    const size_t record = written.size() - sizeof(CNodeDesc);
    EXPECT_EQ(written[record + offsetof(CNodeDesc, fileName)], 63);
    ObjectList again;
    ASSERT_EQ(readList(written, again), kLayoutFileRead);
    ASSERT_EQ(again.list.GetSize(), 1);
    const auto* back = static_cast<TNodeViewObject*>(again.at(1));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back->fNodeFile.name + 1), back->fNodeFile.name[0]),
              std::string(63, 'n'));
    // The rotation lies directly behind the name, so a name written back with more than 63
    // characters would have overwritten it.
    EXPECT_EQ(back->fNodeRotation, 4);
    EXPECT_EQ(back->fImageNumber, 2);
}

} // namespace
