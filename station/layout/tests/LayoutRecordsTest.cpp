// The stored records of the built kinds and their framing, byte for byte against tables of offsets and widths.
#include "records/LayoutRecords.h"

#include "platform/macapp/CStream_AC.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"
#include "station/layout/tests/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using layouttest::framed;
using layouttest::kPoint;
using layouttest::StoredBytes;

// Bounds (top 72, left 144, bottom 216, right 360) points: 2, 1, 3 and 2 inches.
const CLongRect_AC kBounds(144 * kPoint, 72 * kPoint, 360 * kPoint, 216 * kPoint);

// The head of every record: fixed-point bounds, the four floats, 128 zero bytes.
StoredBytes headOf(size_t recordSize) {
    // Bytes not set here are expected to be zero, both the block from 32 to 159 and everything
    // after the head, so each test lists just the fields that differ from zero.
    StoredBytes b(recordSize);
    // The stored order is top, left, bottom, right, unlike the left, top, right, bottom order of
    // the CLongRect_AC constructor.
    b.be(0, 4, 72 * kPoint).be(4, 4, 144 * kPoint).be(8, 4, 216 * kPoint).be(12, 4, 360 * kPoint);
    b.floatBE(16, 2.0f).floatBE(20, 1.0f).floatBE(24, 3.0f).floatBE(28, 2.0f);
    return b;
}

// SetConstants must run before the write, because the floats at offsets 16 to 31 are derived from
// the bounds and headOf expects them to match kBounds. The result holds the framing as well as the
// record, which is why the tests compare it with framed().
std::vector<UInt8> written(TLayoutObject& object) {
    object.SetConstants();
    CBufferStream_AC stream;
    object.WriteToNew(&stream);
    return stream.GetBuffer();
}

TEST(LayoutRecords, TheKindTableHoldsEveryStoredKind) {
    struct Row {
        OSType type;
        SInt32 version;
        SInt32 size;
    } rows[] = {{FOUR_CHAR_CODE("imag"), 1101, 592}, {FOUR_CHAR_CODE("node"), 1101, 496},
                {FOUR_CHAR_CODE("text"), 1101, 688}, {FOUR_CHAR_CODE("edtx"), 1102, 692},
                {FOUR_CHAR_CODE("dtbs"), 1101, 692}, {FOUR_CHAR_CODE("stmp"), 1101, 700},
                {FOUR_CHAR_CODE("fovl"), 1102, 524}, {FOUR_CHAR_CODE("grou"), 1101, 520},
                {FOUR_CHAR_CODE("bkco"), 1101, 424}, {FOUR_CHAR_CODE("attr"), 1101, 676}};
    for (const Row& row : rows) {
        const tLayoutObjectKind* kind = FindLayoutObjectKind(row.type);
        // This has to be an ASSERT: the pointer is dereferenced on the next lines, and an unknown
        // type gives null.
        ASSERT_NE(kind, nullptr) << row.type;
        EXPECT_EQ(kind->recordVersion, row.version) << row.type;
        EXPECT_EQ(kind->recordSize, row.size) << row.type;
    }
    // A type that is not in the table gives null, so callers must check before using the kind.
    EXPECT_EQ(FindLayoutObjectKind(FOUR_CHAR_CODE("ovly")), nullptr);
    EXPECT_EQ(FindLayoutObjectKind(FOUR_CHAR_CODE("myob")), nullptr);
}

TEST(LayoutRecords, AnAttributeRecordIsStoredByteForByte) {
    std::unique_ptr<TAttributeObject> object(TAttributeObject::New(kBounds));
    object->fResizeMode = 1;
    object->fAsIsFlag = 1;
    object->fIgnoFlag = -2;
    StoredBytes record = headOf(676);
    // The three words follow the head directly. The value -2 is stored as the 16-bit two's
    // complement 0xFFFE, and the rest of the 676 bytes stays zero.
    record.be(160, 2, 1).be(162, 2, 1).be(164, 2, 0xFFFE);
    EXPECT_EQ(written(*object), framed(1101, "attr", record.bytes));
}

TEST(LayoutRecords, ABackgroundColourRecordIsStoredByteForByte) {
    std::unique_ptr<TBackColorObject> object(TBackColorObject::New(kBounds));
    EXPECT_EQ(object->fColor.red, 65535); // white when new
    object->fColor = RGBColor{0x1234, 0xABCD, 0x00FF};
    StoredBytes record = headOf(424);
    // The components are stored as red, green, blue, two bytes each with the high byte first, so
    // 0x1234 becomes 12 34. Three different values make an exchanged component or byte visible.
    record.be(160, 2, 0x1234).be(162, 2, 0xABCD).be(164, 2, 0x00FF);
    EXPECT_EQ(written(*object), framed(1101, "bkco", record.bytes));
}

TEST(LayoutRecords, ATextRecordIsStoredByteForByte) {
    std::unique_ptr<TTextObject> object(TTextObject::New(kBounds));
    object->fText = "Hello";
    object->fTextInfo = tTextInfo{0x1234, 0x5678, 0x9ABC, 24, 21, 5, -1};
    object->fRotation = 90;
    StoredBytes record = headOf(688);
    // The string field takes 256 bytes, a length byte and up to 255 characters, so the style
    // begins at 160 + 256 = 416.
    record.pascal(160, "Hello");
    record.be(416, 2, 0x1234).be(418, 2, 0x5678).be(420, 2, 0x9ABC);
    // Size, font, face and alignment follow the three colour words; the alignment of -1 is stored
    // as 0xFFFF.
    record.be(422, 2, 24).be(424, 2, 21).be(426, 2, 5).be(428, 2, 0xFFFF);
    record.be(430, 2, 90);
    EXPECT_EQ(written(*object), framed(1101, "text", record.bytes));
}

TEST(LayoutRecords, ANewTextStoresItsDefaultsAndAnEmptyTextIsAllZero) {
    std::unique_ptr<TTextObject> object(TTextObject::New(kBounds));
    EXPECT_EQ(object->fText, CStr255_AC("test String"));
    // The default string has been replaced by an empty one, and the whole field from 160 to 415
    // must be zero, so no character of the old text may reach the record.
    object->fText = "";
    StoredBytes record = headOf(688);
    record.be(422, 2, 12).be(424, 2, 3).be(430, 2, 3); // black, size 12, font 3, plain, left, rotation 3
    EXPECT_EQ(written(*object), framed(1101, "text", record.bytes));
}

// The text style every text-like record holds at 416 and the rotation at 430.
void styleAt416(StoredBytes& record) {
    record.be(416, 2, 0x1234).be(418, 2, 0x5678).be(420, 2, 0x9ABC);
    record.be(422, 2, 24).be(424, 2, 21).be(426, 2, 5).be(428, 2, 0xFFFF);
    record.be(430, 2, 90);
}
// Sets on the object the same values that styleAt416 expects in the record; change the two
// together.
void setStyle(TBaseTextObject& object) {
    object.fTextInfo = tTextInfo{0x1234, 0x5678, 0x9ABC, 24, 21, 5, -1};
    object.fRotation = 90;
}

TEST(LayoutRecords, EditTextAndDatabaseRecordsAreStoredByteForByte) {
    std::unique_ptr<TEditTextObject> edit(TEditTextObject::New(kBounds));
    EXPECT_EQ(edit->fStringNumber, 1);
    EXPECT_EQ(edit->fLoadFlag, 0);
    edit->fText = "Spring";
    setStyle(*edit);
    edit->fStringNumber = 7;
    edit->fLoadFlag = 1;
    StoredBytes record = headOf(692);
    record.pascal(160, "Spring");
    styleAt416(record);
    // These two words come after the shared text part, which ends with the rotation at 430.
    record.be(432, 2, 7).be(434, 2, 1);
    EXPECT_EQ(written(*edit), framed(1102, "edtx", record.bytes));

    std::unique_ptr<TDatabaseObject> field(TDatabaseObject::New(kBounds));
    EXPECT_EQ(field->fStringNumber, 1);
    EXPECT_EQ(field->fText, CStr255_AC(""));
    field->fText = "Smith";
    setStyle(*field);
    field->fStringNumber = 0x0102;
    StoredBytes fieldRecord = headOf(692);
    fieldRecord.pascal(160, "Smith");
    styleAt416(fieldRecord);
    // Same size as the edit-text record but with version 1101, and the word at 434 stays zero. The
    // value 0x0102 has two different bytes, so a wrong byte order would show.
    fieldRecord.be(432, 2, 0x0102);
    EXPECT_EQ(written(*field), framed(1101, "dtbs", fieldRecord.bytes));
}

TEST(LayoutRecords, AStampRecordIsStoredByteForByteWithItsFileNameInTheTextField) {
    std::unique_ptr<TStampObject> stamp(TStampObject::New(kBounds));
    EXPECT_EQ(stamp->fStringNumber, 1);
    // The text and the file name are given different values to show which one is written: the
    // field at 160 takes the file name.
    stamp->fText = "not stored";
    stamp->SetFileName("IMG_0001");
    setStyle(*stamp);
    stamp->fStringNumber = 9;
    stamp->fStripExtension = true;
    stamp->fStripNumber = true;
    stamp->fDateFormat = 2;
    stamp->fSwapNames = 1;
    stamp->fFolderPart = 3;
    stamp->fFilePart = 4;
    stamp->fSpacesToReturns = 0x0506;
    StoredBytes record = headOf(700);
    record.pascal(160, "IMG_0001");
    styleAt416(record);
    // The two bool members are widened to 16-bit words holding 1.
    record.be(432, 2, 9).be(434, 2, 1).be(436, 2, 1).be(438, 2, 2).be(440, 2, 1);
    record.be(442, 2, 3).be(444, 2, 4).be(446, 2, 0x0506);
    EXPECT_EQ(written(*stamp), framed(1101, "stmp", record.bytes));

    // Reading: the text field goes into the text, the file name starts empty, the flags become true when non-zero.
    CStampDesc stored;
    // The record is copied straight over the struct, so the members of CStampDesc must sit at
    // exactly the stored offsets, without extra padding.
    std::memcpy(&stored, record.bytes.data(), sizeof stored);
    // Set before the swap, so the value that New sees may be 0x0100 or 0x0001 depending on the
    // byte order; both must read as true.
    stored.stripExtension = 0x0100; // stored order: any non-zero word
    // New expects host order, so the swap has to come before it.
    swapStampDesc(&stored, true);
    std::unique_ptr<TStampObject> read(TStampObject::New(&stored));
    EXPECT_EQ(read->fText, CStr255_AC("IMG_0001"));
    EXPECT_TRUE(read->fFileName.IsEmpty());
    EXPECT_TRUE(read->fStripExtension);
    EXPECT_EQ(read->fFilePart, 4);
    EXPECT_EQ(read->fSpacesToReturns, 0x0506);
    EXPECT_EQ(read->fBounds, kBounds);
}

TEST(LayoutRecords, ANodeRecordIsStoredByteForByteAndAlwaysTransparent) {
    StoredBytes record = headOf(496);
    // The file reference is a 2-byte volume number, a 4-byte directory and a 64-byte name field
    // that ends at 230. The directory sits at 162, which is not a multiple of 4, so CNodeDesc must
    // be packed to at most two-byte alignment for the copy below to line up.
    record.be(160, 2, 0xFFFE).be(162, 4, 0x01020304).pascal(166, "Wallet 4up");
    record.be(230, 2, 2).be(232, 2, 3).be(234, 2, 1).be(236, 2, 0).be(238, 2, 1).be(240, 2, 0).be(242, 2, 5);
    // Read with transparent 0 and colour off: transparent becomes 1 and is written as 1.
    CNodeDesc stored;
    std::memcpy(&stored, record.bytes.data(), sizeof stored);
    swapNodeDesc(&stored, true);
    std::unique_ptr<TNodeViewObject> node(TNodeViewObject::New(&stored));
    EXPECT_EQ(node->fType, FOUR_CHAR_CODE("node"));
    EXPECT_EQ(node->fBounds, kBounds); // the stored bounds are kept
    EXPECT_EQ(node->fNodeFile.vRefNum, -2);
    EXPECT_EQ(SInt32(node->fNodeFile.parID), 0x01020304);
    EXPECT_EQ(node->fNodeRotation, 2);
    EXPECT_EQ(node->fImageNumber, 3);
    EXPECT_TRUE(node->fNodeMirror);
    EXPECT_FALSE(node->fNodeColour);
    EXPECT_TRUE(node->fNodeSepia);
    EXPECT_EQ(node->fNodeOldTimeColour, 5);
    EXPECT_EQ(node->fTransparent, 1);
    EXPECT_EQ(node->fNodePreview, nullptr); // made on first drawing
    // The word at 240 is the transparent flag. It is the one place where the written record
    // differs from the record that was read.
    record.be(240, 2, 1);
    EXPECT_EQ(written(*node), framed(1101, "node", record.bytes));
    // Comparing the written bytes checks every stored field of the clone at once, including the
    // file reference and the forced flag.
    std::unique_ptr<TNodeViewObject> copy(node->Clone());
    EXPECT_EQ(written(*copy), framed(1101, "node", record.bytes));
}

TEST(LayoutRecords, RecordsReadBackIntoTheSameObjects) {
    std::unique_ptr<TTextObject> text(TTextObject::New(kBounds));
    text->fText = "Caption";
    text->fTextInfo = tTextInfo{1, 2, 3, 40, 20, 2, 1};
    text->fRotation = 270;
    text->SetConstants();
    CTextDesc stored;
    text->Get(&stored);
    // Get fills the record in host order. This call turns it into stored order and the next one
    // turns it back, so a field missed by just one of the two would reach New with its bytes
    // reversed.
    swapFromHost_CTextDesc(&stored, true);
    swapTextDesc(&stored, true);
    std::unique_ptr<TTextObject> read(TTextObject::New(&stored));
    EXPECT_EQ(read->fBounds, kBounds);
    EXPECT_EQ(read->fText, CStr255_AC("Caption"));
    // Comparing raw memory works because tTextInfo is seven 16-bit words with no padding between
    // them.
    EXPECT_EQ(std::memcmp(&read->fTextInfo, &text->fTextInfo, sizeof(tTextInfo)), 0);
    EXPECT_EQ(read->fRotation, 270);
    EXPECT_EQ(read->fType, FOUR_CHAR_CODE("text"));
    EXPECT_EQ(read->fResolution, 72);
    EXPECT_FLOAT_EQ(read->fWidth, 3.0f);

    std::unique_ptr<TBackColorObject> colour(TBackColorObject::New(kBounds));
    CBackColorDesc colourRecord;
    colour->Get(&colourRecord); // white: a record keeps its colour even when white
    // No swap is needed here, since Get writes host order and New reads host order.
    std::unique_ptr<TBackColorObject> readColour(TBackColorObject::New(&colourRecord));
    EXPECT_EQ(readColour->fColor.blue, 65535);
}

TEST(LayoutRecords, TheHeadSwapLeavesTheReservedBlockAlone) {
    tLayoutInfo info{};
    for (int i = 0; i < 128; ++i)
        info.reserved[i] = UInt8(i);
    info.top = 0x01020304;
    swapFromHost_LayoutInfo(&info, true);
    // The top is the first member and is stored with its high byte first, so 0x01020304 must start
    // with 1.
    EXPECT_EQ(reinterpret_cast<const UInt8*>(&info)[0], 1);
    // Each reserved byte holds its own index, so swapping the block as words would put some index
    // in the wrong place.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(info.reserved[i], UInt8(i));
    swapLayoutInfo(&info, true);
    EXPECT_EQ(info.top, 0x01020304);
    // With false the function must leave the values alone; a second swap would give 0x04030201.
    swapLayoutInfo(&info, false);
    EXPECT_EQ(info.top, 0x01020304);
}

TEST(LayoutRecords, OldOverlaysAndEditTextsConvertByTheirRecordVersion) {
    // A stored overlay record with kind 3 at offset 266, its file at 160 and its category at 230.
    std::vector<UInt8> overlay(524, 0);
    // Every byte of the head gets a different value from 1 to 160, so a copy that is shifted by
    // even one byte fails.
    for (int i = 0; i < 160; ++i)
        overlay[size_t(i)] = UInt8(i + 1);
    for (int i = 160; i < 524; ++i)
        overlay[size_t(i)] = 0xEE;
    overlay[266] = 0;
    overlay[267] = 3;
    // Both conditions must hold: a version below 1102 among those tried, and the word at 266 equal
    // to 3. With 1102 the same bytes are left as an overlay, and further down kind 2 is refused
    // even at 1101.
    EXPECT_TRUE(IsOldGroupPhotoOverlay(1101, overlay.data()));
    EXPECT_TRUE(IsOldGroupPhotoOverlay(1100, overlay.data()));
    EXPECT_FALSE(IsOldGroupPhotoOverlay(1102, overlay.data()));
    // Filled with 0x55 so that any byte the conversion fails to write shows up; the output buffer
    // need not be cleared beforehand.
    std::vector<UInt8> group(520, 0x55);
    ConvertOverlayToGroupPhotoRecord(overlay.data(), group.data());
    for (size_t i = 0; i < 520; ++i) {
        // The head and the bytes from 160 to 261, which take in the file and the category, are
        // copied to the same offsets. The rest up to 519 becomes zero, so the kind word at 266 is
        // not carried over.
        const UInt8 expected = i < 160 ? UInt8(i + 1) : i < 262 ? 0xEE : 0;
        ASSERT_EQ(group[i], expected) << i;
    }
    overlay[267] = 2;
    EXPECT_FALSE(IsOldGroupPhotoOverlay(1101, overlay.data()));

    // An edit-text record whose load flag (434) is set.
    std::vector<UInt8> editText(692, 0xCC);
    editText[434] = 0;
    editText[435] = 0;
    // The bytes at 434 and 435 form one word with the high byte first, so 00 00 is a clear flag
    // and 00 01 a set one.
    EXPECT_FALSE(IsOldDatabaseEditText(1101, editText.data()));
    editText[435] = 1;
    EXPECT_TRUE(IsOldDatabaseEditText(1101, editText.data()));
    // From version 1102 the load flag is an ordinary field of an edit-text record, so it no longer
    // marks a database text.
    EXPECT_FALSE(IsOldDatabaseEditText(1102, editText.data()));
    std::vector<UInt8> database(692, 0x55);
    ConvertEditTextToDatabaseRecord(editText.data(), database.data());
    for (size_t i = 0; i < 692; ++i) {
        // The copy takes the head and the bytes from 416 to 433, which are the style, the rotation
        // and the string number. The text from 160 to 415 is dropped and the load flag at 434 is
        // cleared, as is all that follows.
        const bool copied = i < 160 || (i >= 416 && i < 434);
        ASSERT_EQ(database[i], copied ? 0xCC : 0) << i;
    }
}

} // namespace
