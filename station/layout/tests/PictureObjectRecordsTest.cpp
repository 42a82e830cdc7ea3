// The picture-carrying kinds' records (image frame, file overlay, group photo) byte for byte against tables of
// offsets and widths, their reading back, and the chroma-key settings that follow a keyed frame in a job.
#include "cmake/TestPaths.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "records/ChromaKeySettingsRecord.h"
#include "records/LayoutRecords.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TTextObject.h"
#include "station/layout/tests/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

namespace picturerecords {

using layouttest::framed;
using layouttest::kPoint;
using layouttest::StoredBytes;

// Bounds (top 72, left 144, bottom 216, right 360) points: 2, 1, 3 and 2 inches.
const CLongRect_AC kFrameBounds(144 * kPoint, 72 * kPoint, 360 * kPoint, 216 * kPoint);

StoredBytes storedHead(size_t recordSize) {
    StoredBytes b(recordSize);
    b.be(0, 4, 72 * kPoint).be(4, 4, 144 * kPoint).be(8, 4, 216 * kPoint).be(12, 4, 360 * kPoint);
    b.floatBE(16, 2.0f).floatBE(20, 1.0f).floatBE(24, 3.0f).floatBE(28, 2.0f);
    return b;
}

// SetConstants has to run before WriteToNew, an order the job test below keeps too. The result
// includes the framing in front of the record, so it is compared with framed(...) and not with the
// bare record bytes.
std::vector<UInt8> recordWritten(TLayoutObject& object) {
    object.SetConstants();
    CBufferStream_AC stream;
    object.WriteToNew(&stream);
    return stream.GetBuffer();
}

// Stores a length byte and then the characters, without a terminating zero: "Gold" becomes 4 and
// four letters. Bytes after the text keep what they held. The caller must pass a text that fits
// the field, since no size is known here.
void setPascalName(UInt8* to, const char* text) {
    to[0] = UInt8(std::strlen(text));
    std::memcpy(to + 1, text, to[0]);
}

// Reads framed records of a whole layout built from the given records.
struct ReadBack {
    // Puts a 31-byte header in front of the records, with their number as a 32-bit value at offset
    // 27, so the first record begins at offset 31. The count must match the records appended after
    // it. The outcome stays in result and list for the test to check.
    explicit ReadBack(const std::vector<std::vector<UInt8>>& records) {
        StoredBytes header(31);
        header.chars(0, "hvkMM").be(5, 4, 1103).be(25, 2, 72).be(27, 4, records.size());
        std::vector<UInt8> file = header.bytes;
        for (const auto& record : records)
            file.insert(file.end(), record.begin(), record.end());
        CBufferStream_AC stream(file.data(), long(file.size()));
        result = checkIfNewLayoutFileAddToList(&stream, &list);
    }
    // The objects made by the reading belong to this struct, so pointers taken from at() end with
    // it. The list counts from 1, hence the loop from 1 up to and including GetSize().
    ~ReadBack() {
        for (ArrayIndex_AC i = 1; i <= list.GetSize(); ++i)
            delete static_cast<TLayoutObject*>(list.At(i));
    }
    // A copy could hold the same object pointers, and both destructors would then delete them.
    ReadBack(const ReadBack&) = delete;
    ReadBack& operator=(const ReadBack&) = delete;
    // The position counts from 1. Callers check the list size first and then use dynamic_cast to
    // prove which kind the reader made.
    TLayoutObject* at(ArrayIndex_AC i) const { return static_cast<TLayoutObject*>(list.At(i)); }
    CList_AC list;
    SInt16 result = 0;
};

// Compares a written frame with a record laid out by hand, then reads that record and writes it
// again. The second pass catches a field that is read wrongly even when writing alone is right.
TEST(PictureObjectRecords, AnImageFrameRecordIsStoredByteForByteWithItsBorderColourLeastSignificantByteFirst) {
    std::unique_ptr<TImageObject> frame(TImageObject::New(kFrameBounds));
    // What a new frame holds.
    EXPECT_EQ(frame->fResizeMode, 1);
    EXPECT_EQ(frame->fForoChoice, 2);
    EXPECT_EQ(frame->fBorderSize, 1);
    EXPECT_EQ(frame->fAngleDirection, 1);
    EXPECT_EQ(frame->fImageFile.vRefNum, -100);
    // The five defaults checked above are all replaced by other values here, so a writer that
    // stored the defaults would not match the table.
    frame->fResizeMode = 2;
    frame->fImageFile.vRefNum = -3;
    frame->fImageFile.parID = 0x01020304;
    setPascalName(frame->fImageFile.name, "IMG_0001.JPG");
    frame->fRotation = 90.0f;
    // Point takes v first, and the record keeps that order: -5 lies at 236 as 0xFFFB and 7 at 238.
    // The points in the chroma-key stream are stored the other way round, h first.
    frame->fOffset = Point{-5, 7};
    frame->fZoom = 12;
    frame->fColorAdjust = myImageColorAdjustInfo{1, -2, 3, -4, 5, -32};
    setPascalName(frame->fOverlayFolder, "Borders");
    setPascalName(frame->fGraphicName, "Gold");
    frame->fComposite = true;
    frame->fBorder = 1;
    frame->fBorderSize = 3;
    frame->fBorderColor = RGBColor{0x1234, 0xABCD, 0x00FF};
    frame->fImageSize = 2;
    frame->fFoorFlag = 1;
    frame->fForoChoice = 1;
    frame->fFreeAngle = 1;
    frame->fAngle = 30;
    frame->fAngleDirection = 2;

    StoredBytes r = storedHead(592);
    // Negative 16-bit values appear as their two's complement, so -3 is 0xFFFD. The file name's
    // field runs from 168 to 231, 64 bytes with its length byte.
    r.be(160, 2, 2).be(162, 2, 0xFFFD).be(164, 4, 0x01020304).pascal(168, "IMG_0001.JPG").floatBE(232, 90.0f);
    r.be(236, 2, 0xFFFB).be(238, 2, 7).be(240, 2, 12);
    // The six colour adjustments are signed 16-bit values in the order of the initializer; the
    // last, -32, is 65536 - 32 = 0xFFE0.
    r.be(242, 2, 1).be(244, 2, 0xFFFE).be(246, 2, 3).be(248, 2, 0xFFFC).be(250, 2, 5).be(252, 2, 0xFFE0);
    r.pascal(254, "Borders").pascal(286, "Gold");
    // The value at 318 is one byte wide and 319 is left unset, so the next 16-bit value starts at
    // the even offset 320. Offsets 332 and 333 are laid out the same way.
    r.be(318, 1, 1).be(320, 2, 1).be(322, 2, 3);
    // The border colour: least significant byte first.
    r.be(324, 1, 0x34).be(325, 1, 0x12).be(326, 1, 0xCD).be(327, 1, 0xAB).be(328, 1, 0xFF).be(329, 1, 0x00);
    r.be(330, 2, 2).be(332, 1, 1).be(334, 2, 1).be(336, 2, 1).be(338, 2, 30).be(340, 2, 2);
    const std::vector<UInt8> stored = framed(1101, "imag", r.bytes);
    EXPECT_EQ(recordWritten(*frame), stored);

    // Read back and written again: every byte kept, the border colour's included.
    ReadBack read({stored});
    ASSERT_EQ(read.result, kLayoutFileRead);
    ASSERT_EQ(read.list.GetSize(), 1);
    auto* back = dynamic_cast<TImageObject*>(read.at(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fBorderColor.red, 0x1234);
    EXPECT_EQ(back->fBorderColor.green, 0xABCD);
    EXPECT_EQ(back->fOffset.v, -5);
    EXPECT_EQ(back->fColorAdjust.gamma, -32);
    EXPECT_TRUE(back->fComposite);
    EXPECT_EQ(recordWritten(*back), stored);
}

// The colour is put in as raw bytes, so the expectation does not depend on how a component is
// read. Bytes 01 02 read as red 0x0201 and must be written as 01 02 again.
TEST(PictureObjectRecords, StoredBorderBytesComeBackUnchangedFromAnyRecord) {
    // Border colours as older stations stored them, byte patterns that no field swap may disturb.
    const UInt8 patterns[][6] = {{0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF}, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}};
    for (const auto& pattern : patterns) {
        StoredBytes r = storedHead(592);
        r.be(160, 2, 1).be(322, 2, 1);
        for (int i = 0; i < 6; ++i)
            r.bytes[size_t(324 + i)] = pattern[i];
        const std::vector<UInt8> stored = framed(1101, "imag", r.bytes);
        ReadBack read({stored});
        ASSERT_EQ(read.list.GetSize(), 1);
        EXPECT_EQ(recordWritten(*read.at(1)), stored);
    }
}

TEST(PictureObjectRecords, AFileOverlayRecordIsStoredByteForByteAndItsKindComesFromTheFlagsWhenZero) {
    std::unique_ptr<TFileOverlayObject> overlay(TFileOverlayObject::New(kFrameBounds));
    EXPECT_EQ(overlay->fOverlayKind, 1);
    EXPECT_EQ(overlay->fOverlayFile.vRefNum, -999);
    // The cast makes the comparison with -999 a signed one.
    EXPECT_EQ(SInt32(overlay->fOverlayFile.parID), -999);
    EXPECT_TRUE(overlay->IsProportional());
    overlay->fOverlayFile.vRefNum = -2;
    overlay->fOverlayFile.parID = 77;
    setPascalName(overlay->fOverlayFile.name, "Border.png");
    setPascalName(overlay->fCategory, "Spring");
    // Both flags are set while the kind is 2. A kind that is not zero stands on its own, so the
    // record must hold 2 at offset 266 and not the 3 that the static flag would give.
    overlay->fUseCurrentCategory = true;
    overlay->fStaticGraphic = true;
    overlay->fOverlayKind = 2;
    StoredBytes r = storedHead(524);
    r.be(160, 2, 0xFFFE).be(162, 4, 77).pascal(166, "Border.png").pascal(230, "Spring");
    r.be(262, 2, 1).be(264, 1, 1).be(266, 2, 2);
    const std::vector<UInt8> stored = framed(1102, "fovl", r.bytes);
    EXPECT_EQ(recordWritten(*overlay), stored);

    // A stored kind other than zero wins over the flags. With zero, the static flag gives 3
    // whatever the other flag says, the current-category flag alone gives 2, and neither gives 1.
    // The row {1, 1, 0, 3} fixes the precedence of the static flag, and {1, 1, 1, 1} that of a
    // stored kind.
    struct Row {
        UInt16 useCurrent;
        UInt8 staticGraphic;
        UInt16 storedKind;
        SInt16 kind;
    } rows[] = {{0, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 3}, {1, 1, 0, 3}, {1, 1, 1, 1}, {0, 0, 2, 2}};
    for (const Row& row : rows) {
        StoredBytes k = storedHead(524);
        k.be(262, 2, row.useCurrent).be(264, 1, row.staticGraphic).be(266, 2, row.storedKind);
        ReadBack read({framed(1102, "fovl", k.bytes)});
        ASSERT_EQ(read.list.GetSize(), 1);
        auto* back = dynamic_cast<TFileOverlayObject*>(read.at(1));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->fOverlayKind, row.kind)
            << row.useCurrent << " " << int(row.staticGraphic) << " " << row.storedKind;
    }
}

TEST(PictureObjectRecords, AGroupPhotoRecordIsStoredByteForByteAndOldStaticOverlaysBecomeGroupPhotos) {
    std::unique_ptr<TGroupPhotoObject> photo(TGroupPhotoObject::New(kFrameBounds));
    EXPECT_EQ(photo->fGroupPhotoNumber, 1);
    EXPECT_EQ(photo->fType, FOUR_CHAR_CODE("grou"));
    photo->fOverlayFile.vRefNum = -1;
    // 0x10000 does not fit in 16 bits, so a directory ID cut to its low half would be stored as 0
    // and show up here.
    photo->fOverlayFile.parID = 0x10000;
    setPascalName(photo->fOverlayFile.name, "Group Photo 12");
    photo->fGroupPhotoNumber = 12;
    StoredBytes r = storedHead(520);
    // The test sets no category, so "GROUP PHOTO FILES" must come from the object itself. File,
    // name and category lie at the same offsets as in a file overlay's record.
    r.be(160, 2, 0xFFFF).be(162, 4, 0x10000).pascal(166, "Group Photo 12").pascal(230, "GROUP PHOTO FILES");
    // The photo number lies at 262, where a file overlay's record has its current-category flag.
    // The two kinds agree up to offset 261 but not beyond.
    r.be(262, 2, 12);
    EXPECT_EQ(recordWritten(*photo), framed(1101, "grou", r.bytes));

    // A static overlay of version 1101 is a group photo numbered 0 with the overlay's file and category; of 1102 it
    // stays a file overlay of kind 3.
    StoredBytes old = storedHead(524);
    // The name ends in 2, yet the converted photo is expected to have number 0: the number is not
    // taken from the name.
    old.be(160, 2, 0xFFFF).be(162, 4, 5).pascal(166, "Group Photo 2").pascal(230, "Team").be(266, 2, 3);
    // The same record bytes are framed under both versions, so only the version can cause the
    // different results. Having two records in one layout also checks that the second is found
    // after the converted first.
    ReadBack read({framed(1101, "fovl", old.bytes), framed(1102, "fovl", old.bytes)});
    ASSERT_EQ(read.list.GetSize(), 2);
    auto* converted = dynamic_cast<TGroupPhotoObject*>(read.at(1));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->fGroupPhotoNumber, 0);
    EXPECT_EQ(SInt32(converted->fOverlayFile.parID), 5);
    EXPECT_EQ(CStr255_AC(converted->fCategory), CStr255_AC("Team"));
    auto* kept = dynamic_cast<TFileOverlayObject*>(read.at(2));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->fOverlayKind, 3);
}

// Chroma-key settings with a value in every part of the stream form.
std::unique_ptr<tChromaKeySettings> distinctSettings() {
    auto settings = std::make_unique<tChromaKeySettings>();
    // Parts that are not set below must have a known value; the table in the next test expects
    // g2xs to be 0.
    std::memset(settings.get(), 0, sizeof *settings);
    UInt8* block = settings->coefficients;
    const float red = 12.5f;
    std::memcpy(block, &red, 4);
    // These are 32-bit words in memory, but the stream keeps their low 16 bits. 999999 is 0xF423F,
    // so 0x423F is stored, which reads back as 16959.
    const SInt32 flag = 0x10, wipe = 999999, minusOne = -1;
    std::memcpy(block + 12, &flag, 4);
    // Word i of this group lies at 10648 + 4 * i in memory and at 10642 + 2 * i in the stream.
    // Word 6 is therefore at 10672 here and at 10654 in the stream, and word 11 is at 10692 and
    // 10664.
    std::memcpy(block + 10648 + 4 * 6, &wipe, 4);      // g2xe
    std::memcpy(block + 10648 + 4 * 11, &minusOne, 4); // f1ye
    std::memcpy(block + 24, "mask", 4);
    const float lastPlane = -3.25f;
    // This is memory offset 10548, while the stream has the float at 10542. The stream is 6 bytes
    // behind already at "mask", which lies at 24 here and at 18 there.
    std::memcpy(block + 8504 + 16 * 127 + 12, &lastPlane, 4); // the outer plane of the last triangle, its offset
    // Rect takes top, left, bottom, right, but the stream stores right before bottom. The four
    // sides differ so that a swap is seen.
    settings->exclusionMask = tChromaKeyMask{Rect{10, 20, 30, 40}, 7};
    settings->defocus = 12;
    settings->inward = 1;
    settings->shrink = 0.5f;
    settings->masks[1] = tChromaKeyMask{Rect{1, 2, 3, 4}, 0xFFFFFFFF};
    settings->masks[2] = tChromaKeyMask{Rect{5, 6, 7, 8}, 2};
    // Point takes v first and the stream stores h first, so 200 is expected at 10710 and 100 at
    // 10712.
    settings->exclusionPoints[0] = Point{100, 200};
    settings->garbagePoints[24] = Point{-1, 300};
    return settings;
}

TEST(PictureObjectRecords, TheChromaKeySettingsStreamFormLiesInItsOrder) {
    const auto settings = distinctSettings();
    CBufferStream_AC stream;
    WriteChromaKeySettingsStream(&stream, *settings);
    const std::vector<UInt8> bytes = stream.GetBuffer();
    ASSERT_EQ(long(bytes.size()), kChromaKeySettingsStreamSize);
    struct Row {
        size_t offset;
        int width;
        std::uint64_t value;
    } rows[] = {
        {0, 4, 0x41480000},     // key red 12.5
        {12, 2, 0x0010},        // flag, its low 16 bits
        {18, 4, 0x6D61736B},    // "mask"
        {10654, 2, 0x423F},     // g2xe 999999 as its low 16 bits
        {10664, 2, 0xFFFF},     // f1ye −1
        {10650, 2, 0},          // g2xs
        {10666, 2, 10},         // exclusion top
        {10668, 2, 20},         // left
        {10670, 2, 40},         // right before bottom
        {10672, 2, 30},         // bottom
        {10674, 4, 7},          // flag word
        {10678, 2, 12},         // defocus
        {10680, 2, 1},          // inward
        {10682, 4, 0x3F000000}, // shrink 0.5
        {10686, 2, 1},          // second mask: top, left, right, bottom, flag
        {10690, 2, 4},          // its right
        {10694, 4, 0xFFFFFFFF}, // its flag
        {10698, 2, 5},          // third mask
        {10710, 2, 200},        // first exclusion point: h
        {10712, 2, 100},        // then v
        {10906, 2, 300},        // last garbage point: h
        {10908, 2, 0xFFFF},     // v
    };
    // Joins the bytes with the most significant first, whatever the machine's own order: 41 48 00
    // 00 becomes 0x41480000, the float 12.5.
    for (const Row& row : rows) {
        std::uint64_t value = 0;
        for (int i = 0; i < row.width; ++i)
            value = (value << 8) | bytes.at(row.offset + size_t(i));
        EXPECT_EQ(value, row.value) << "at " << row.offset;
    }
    // The last triangle's outer plane offset is the block's last float before the colour correction.
    const size_t planes = 12 + 6 + 512 + 8 + 792 + 3072;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = (bits << 8) | bytes.at(planes + 127 * 48 + 44 + size_t(i));
    float value;
    std::memcpy(&value, &bits, 4);
    EXPECT_EQ(value, -3.25f);
}

TEST(PictureObjectRecords, AKeyedFrameInAJobIsFollowedByItsSettingsAndTheNextObjectReadsWhole) {
    // A job's objects: a keyed frame's record, its chroma-key settings, then a text object. A reader that took a
    // byte more or less than the writer gave would read the text's framing as garbage.
    std::unique_ptr<TImageObject> frame(TImageObject::New(kFrameBounds));
    frame->fComposite = true;
    std::unique_ptr<TTextObject> text(TTextObject::New(kFrameBounds));
    text->fText = "after the keyed frame";
    const auto settings = distinctSettings();
    CBufferStream_AC job;
    // WriteToNew puts out the frame's framing and record without the settings, so the caller must
    // write those directly after it. They carry no framing of their own.
    frame->SetConstants();
    frame->WriteToNew(&job);
    WriteChromaKeySettingsStream(&job, *settings);
    text->SetConstants();
    text->WriteToNew(&job);

    job.SetPosition(0);
    // 44 bytes of framing and the 592-byte record, read past as one block so that the settings
    // come next.
    UInt8 frameBytes[44 + 592];
    job.ReadBytes(frameBytes, sizeof frameBytes);
    auto readSettings = std::make_unique<tChromaKeySettings>();
    ReadChromaKeySettingsStream(&job, *readSettings);
    // The type lies 4 bytes into the framing. Finding "text" there shows that the settings reader
    // stopped exactly where the writer did.
    UInt8 textFrame[44];
    job.ReadBytes(textFrame, 44);
    EXPECT_EQ(std::memcmp(textFrame + 4, "text", 4), 0);
    CTextDesc textRecord;
    job.ReadBytes(&textRecord, sizeof textRecord);
    // The bytes were read straight into the struct in their stored order, so they must be swapped
    // before New takes values from them.
    swapTextDesc(&textRecord, true);
    std::unique_ptr<TTextObject> textBack(TTextObject::New(&textRecord));
    EXPECT_EQ(textBack->fText, CStr255_AC("after the keyed frame"));
    // Nothing may be left over, which also confirms that the size of CTextDesc equals the stored
    // text record.
    EXPECT_EQ(job.GetPosition(), job.GetSize());

    // The values come back, the 32-bit option and wipe words as their low halves, sign-extended.
    SInt32 wipe = 0, minusOne = 0, flag = 0;
    std::memcpy(&flag, readSettings->coefficients + 12, 4);
    std::memcpy(&wipe, readSettings->coefficients + 10648 + 24, 4);
    std::memcpy(&minusOne, readSettings->coefficients + 10648 + 44, 4);
    EXPECT_EQ(flag, 0x10);
    EXPECT_EQ(wipe, 16959);
    EXPECT_EQ(minusOne, -1);
    EXPECT_EQ(readSettings->exclusionMask.rect.bottom, 30);
    EXPECT_EQ(readSettings->exclusionMask.rect.right, 40);
    EXPECT_EQ(readSettings->defocus, 12);
    EXPECT_EQ(readSettings->shrink, 0.5f);
    EXPECT_EQ(readSettings->masks[1].flag, 0xFFFFFFFFu);
    EXPECT_EQ(readSettings->masks[2].rect.right, 8);
    EXPECT_EQ(readSettings->garbagePoints[24].v, -1);
    EXPECT_EQ(readSettings->exclusionPoints[0].h, 200);
    // Written again, the form is the same bytes.
    CBufferStream_AC first, again;
    // The two settings differ in memory, 999999 against 16959 in the wipe word, but both have the
    // low half 0x423F and so give the same bytes.
    WriteChromaKeySettingsStream(&first, *settings);
    WriteChromaKeySettingsStream(&again, *readSettings);
    EXPECT_EQ(first.GetBuffer(), again.GetBuffer());

    // Cut inside the settings: end of file, nothing half-read used.
    std::vector<UInt8> cut = first.GetBuffer();
    // One missing byte at the very end is the smallest cut, so the reader must notice it at its
    // last value.
    cut.resize(cut.size() - 1);
    CBufferStream_AC short_(cut.data(), long(cut.size()));
    try {
        ReadChromaKeySettingsStream(&short_, *readSettings);
        ADD_FAILURE() << "no end of file";
    } catch (const CException_AC& e) {
        EXPECT_EQ(e.GetError(), eofErr);
    }
}

TEST(PictureObjectRecords, TheFuzzSeedsOfTheLayoutFileReadAndWriteBackWithEveryPictureKind) {
    // The seeds are what follows "hvkMM"; each reads whole and writes back to a file that reads to as many objects.
    const std::filesystem::path seeds =
        std::filesystem::path(NELV_SOURCE_DIR) / "station/layout/tests/fuzz/seeds/LayoutFileFuzz";
    // Collected over all seeds together, since a single seed need not contain every kind.
    std::set<OSType> kinds;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<UInt8> file{'h', 'v', 'k', 'M', 'M'};
        file.insert(file.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        CList_AC list;
        CBufferStream_AC stream(file.data(), long(file.size()));
        ASSERT_EQ(checkIfNewLayoutFileAddToList(&stream, &list), kLayoutFileRead) << entry.path();
        for (ArrayIndex_AC i = 1; i <= list.GetSize(); ++i)
            kinds.insert(static_cast<TLayoutObject*>(list.At(i))->fType);
        CBufferStream_AC written;
        // The page is a default one and not the seed's own, so the check below compares the number
        // of objects and not the bytes of the file.
        WriteLayoutFile(&written, tLayoutPage{}, list);
        written.SetPosition(0);
        CList_AC again;
        ASSERT_EQ(checkIfNewLayoutFileAddToList(&written, &again), kLayoutFileRead);
        EXPECT_EQ(again.GetSize(), list.GetSize());
        // Neither list deletes its objects here by itself, and the second reading made objects of
        // its own, so both lists are emptied by hand.
        for (CList_AC* each : {&list, &again})
            for (ArrayIndex_AC i = 1; i <= each->GetSize(); ++i)
                delete static_cast<TLayoutObject*>(each->At(i));
        ++count;
    }
    EXPECT_GE(count, 5);
    // The sets must be equal, so a seed that brings in a further kind fails here until that kind
    // is added to the expected set.
    EXPECT_EQ(kinds, (std::set<OSType>{kImageObjectType, kFileOverlayObjectType, kGroupPhotoObjectType, kTextObjectType,
                                       kNodeObjectType}));
}

} // namespace picturerecords
