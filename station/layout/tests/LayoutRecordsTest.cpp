// The stored records of the built kinds and their framing, byte for byte against tables of offsets and widths.
#include "station/layout/LayoutRecords.h"

#include "platform/macapp/CStream_AC.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TTextObject.h"
#include "station/layout/tests/StoredBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using layouttest::framed;
using layouttest::kPoint;
using layouttest::StoredBytes;

// Bounds (top 72, left 144, bottom 216, right 360) points: 2, 1, 3 and 2 inches.
const CLongRect_AC kBounds(144 * kPoint, 72 * kPoint, 360 * kPoint, 216 * kPoint);

// The head of every record: fixed-point bounds, the four floats, 128 zero bytes.
StoredBytes headOf(size_t recordSize) {
    StoredBytes b(recordSize);
    b.be(0, 4, 72 * kPoint).be(4, 4, 144 * kPoint).be(8, 4, 216 * kPoint).be(12, 4, 360 * kPoint);
    b.floatBE(16, 2.0f).floatBE(20, 1.0f).floatBE(24, 3.0f).floatBE(28, 2.0f);
    return b;
}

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
        ASSERT_NE(kind, nullptr) << row.type;
        EXPECT_EQ(kind->recordVersion, row.version) << row.type;
        EXPECT_EQ(kind->recordSize, row.size) << row.type;
    }
    EXPECT_EQ(FindLayoutObjectKind(FOUR_CHAR_CODE("ovly")), nullptr);
    EXPECT_EQ(FindLayoutObjectKind(FOUR_CHAR_CODE("myob")), nullptr);
}

TEST(LayoutRecords, AnAttributeRecordIsStoredByteForByte) {
    std::unique_ptr<TAttributeObject> object(TAttributeObject::New(kBounds));
    object->fResizeMode = 1;
    object->fAsIsFlag = 1;
    object->fIgnoFlag = -2;
    StoredBytes record = headOf(676);
    record.be(160, 2, 1).be(162, 2, 1).be(164, 2, 0xFFFE);
    EXPECT_EQ(written(*object), framed(1101, "attr", record.bytes));
}

TEST(LayoutRecords, ABackgroundColourRecordIsStoredByteForByte) {
    std::unique_ptr<TBackColorObject> object(TBackColorObject::New(kBounds));
    EXPECT_EQ(object->fColor.red, 65535); // white when new
    object->fColor = RGBColor{0x1234, 0xABCD, 0x00FF};
    StoredBytes record = headOf(424);
    record.be(160, 2, 0x1234).be(162, 2, 0xABCD).be(164, 2, 0x00FF);
    EXPECT_EQ(written(*object), framed(1101, "bkco", record.bytes));
}

TEST(LayoutRecords, ATextRecordIsStoredByteForByte) {
    std::unique_ptr<TTextObject> object(TTextObject::New(kBounds));
    object->fText = "Hello";
    object->fTextInfo = tTextInfo{0x1234, 0x5678, 0x9ABC, 24, 21, 5, -1};
    object->fRotation = 90;
    StoredBytes record = headOf(688);
    record.pascal(160, "Hello");
    record.be(416, 2, 0x1234).be(418, 2, 0x5678).be(420, 2, 0x9ABC);
    record.be(422, 2, 24).be(424, 2, 21).be(426, 2, 5).be(428, 2, 0xFFFF);
    record.be(430, 2, 90);
    EXPECT_EQ(written(*object), framed(1101, "text", record.bytes));
}

TEST(LayoutRecords, ANewTextStoresItsDefaultsAndAnEmptyTextIsAllZero) {
    std::unique_ptr<TTextObject> object(TTextObject::New(kBounds));
    EXPECT_EQ(object->fText, CStr255_AC("test String"));
    object->fText = "";
    StoredBytes record = headOf(688);
    record.be(422, 2, 12).be(424, 2, 3).be(430, 2, 3); // black, size 12, font 3, plain, left, rotation 3
    EXPECT_EQ(written(*object), framed(1101, "text", record.bytes));
}

TEST(LayoutRecords, RecordsReadBackIntoTheSameObjects) {
    std::unique_ptr<TTextObject> text(TTextObject::New(kBounds));
    text->fText = "Caption";
    text->fTextInfo = tTextInfo{1, 2, 3, 40, 20, 2, 1};
    text->fRotation = 270;
    text->SetConstants();
    CTextDesc stored;
    text->Get(&stored);
    swapFromHost_CTextDesc(&stored, true);
    swapTextDesc(&stored, true);
    std::unique_ptr<TTextObject> read(TTextObject::New(&stored));
    EXPECT_EQ(read->fBounds, kBounds);
    EXPECT_EQ(read->fText, CStr255_AC("Caption"));
    EXPECT_EQ(std::memcmp(&read->fTextInfo, &text->fTextInfo, sizeof(tTextInfo)), 0);
    EXPECT_EQ(read->fRotation, 270);
    EXPECT_EQ(read->fType, FOUR_CHAR_CODE("text"));
    EXPECT_EQ(read->fResolution, 72);
    EXPECT_FLOAT_EQ(read->fWidth, 3.0f);

    std::unique_ptr<TBackColorObject> colour(TBackColorObject::New(kBounds));
    CBackColorDesc colourRecord;
    colour->Get(&colourRecord); // white: a record keeps its colour even when white
    std::unique_ptr<TBackColorObject> readColour(TBackColorObject::New(&colourRecord));
    EXPECT_EQ(readColour->fColor.blue, 65535);
}

TEST(LayoutRecords, TheHeadSwapLeavesTheReservedBlockAlone) {
    tLayoutInfo info{};
    for (int i = 0; i < 128; ++i)
        info.reserved[i] = UInt8(i);
    info.top = 0x01020304;
    swapFromHost_LayoutInfo(&info, true);
    EXPECT_EQ(reinterpret_cast<const UInt8*>(&info)[0], 1);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(info.reserved[i], UInt8(i));
    swapLayoutInfo(&info, true);
    EXPECT_EQ(info.top, 0x01020304);
    swapLayoutInfo(&info, false);
    EXPECT_EQ(info.top, 0x01020304);
}

TEST(LayoutRecords, OldOverlaysAndEditTextsConvertByTheirRecordVersion) {
    // A stored overlay record with kind 3 at offset 266, its file at 160 and its category at 230.
    std::vector<UInt8> overlay(524, 0);
    for (int i = 0; i < 160; ++i)
        overlay[size_t(i)] = UInt8(i + 1);
    for (int i = 160; i < 524; ++i)
        overlay[size_t(i)] = 0xEE;
    overlay[266] = 0;
    overlay[267] = 3;
    EXPECT_TRUE(IsOldGroupPhotoOverlay(1101, overlay.data()));
    EXPECT_TRUE(IsOldGroupPhotoOverlay(1100, overlay.data()));
    EXPECT_FALSE(IsOldGroupPhotoOverlay(1102, overlay.data()));
    std::vector<UInt8> group(520, 0x55);
    ConvertOverlayToGroupPhotoRecord(overlay.data(), group.data());
    for (size_t i = 0; i < 520; ++i) {
        const UInt8 expected = i < 160 ? UInt8(i + 1) : i < 262 ? 0xEE : 0;
        ASSERT_EQ(group[i], expected) << i;
    }
    overlay[267] = 2;
    EXPECT_FALSE(IsOldGroupPhotoOverlay(1101, overlay.data()));

    // An edit-text record whose load flag (434) is set.
    std::vector<UInt8> editText(692, 0xCC);
    editText[434] = 0;
    editText[435] = 0;
    EXPECT_FALSE(IsOldDatabaseEditText(1101, editText.data()));
    editText[435] = 1;
    EXPECT_TRUE(IsOldDatabaseEditText(1101, editText.data()));
    EXPECT_FALSE(IsOldDatabaseEditText(1102, editText.data()));
    std::vector<UInt8> database(692, 0x55);
    ConvertEditTextToDatabaseRecord(editText.data(), database.data());
    for (size_t i = 0; i < 692; ++i) {
        const bool copied = i < 160 || (i >= 416 && i < 434);
        ASSERT_EQ(database[i], copied ? 0xCC : 0) << i;
    }
}

} // namespace
