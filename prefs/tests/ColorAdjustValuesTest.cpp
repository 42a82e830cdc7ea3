// The printer value records: their stream forms (size, little-endian order, reserved bytes left alone), and the job
// form the foundation's swaps make agrees with the record layout.
#include "prefs/ColorAdjustValues.h"

#include "foundation/ByteOrder.h"
#include "prefs/PrefValueStore.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds a record whose numbers differ from field to field, so a value read from the wrong place
// or in the wrong byte order shows up. The reserve gets 0xAB, a pattern the tests can recognise
// when it moves or stays.
myUpdColorAdjustInfo2 sampleInfo2() {
    myUpdColorAdjustInfo2 record{};
    record.recordTag = 0x0102;
    record.useSettings = 1;
    // The first slot becomes {-7, -32, 32} and the last {20, -41, 41}, so the sign has to survive
    // as well.
    for (int slot = 0; slot < 10; ++slot)
        record.slots[slot] = {slot * 3 - 7, -32 - slot, 32 + slot};
    record.laminationType = 3;
    std::memset(record.reserved, 0xAB, sizeof record.reserved);
    return record;
}

// Puts the number together by shifts, so the result does not depend on the host's byte order. F9
// FF FF FF gives -7. The caller must leave four bytes from the offset on.
SInt32 littleEndian32(const cocoa::PlistData& bytes, size_t at) {
    return SInt32(UInt32(bytes[at]) | UInt32(bytes[at + 1]) << 8 | UInt32(bytes[at + 2]) << 16 |
                  UInt32(bytes[at + 3]) << 24);
}

TEST(ColorAdjustValues, TheLayoutsCoverTheRecords) {
    EXPECT_EQ(ValueRecLayout().Check(), "");
    EXPECT_EQ(UpdColorAdjustInfoLayout().Check(), "");
    EXPECT_EQ(UpdColorAdjustInfo2Layout().Check(), "");
}

TEST(ColorAdjustValues, TheSecondFormStreamsIn126LittleEndianBytesWithoutTheReserve) {
    const myUpdColorAdjustInfo2 written = sampleInfo2();
    const cocoa::PlistData value =
        MakePrefValue(0, [&](CStream_AC& s) { TUpdColorAdjustObject().WriteTo(s, written); });
    ASSERT_EQ(value.size(), 126u);
    EXPECT_EQ(value[0], 0x02);
    EXPECT_EQ(value[1], 0x01);
    // The tag and the switch take four bytes and each slot twelve, so slot 10 starts at 4 + 9 * 12
    // = 112 and its maximum, 32 + 9 = 41, lies 8 further on.
    EXPECT_EQ(littleEndian32(value, 4), -7);       // slot 1 value
    EXPECT_EQ(littleEndian32(value, 8), -32);      // slot 1 minimum
    EXPECT_EQ(littleEndian32(value, 112 + 8), 41); // slot 10 maximum
    EXPECT_EQ(value[124], 3);

    myUpdColorAdjustInfo2 read{};
    // The target's reserve differs from the 0xAB of the source, so copying it or clearing it would
    // both be noticed below.
    std::memset(read.reserved, 0x5A, sizeof read.reserved);
    ASSERT_EQ(ReadPrefValue(value, [&](CStream_AC& s) { TUpdColorAdjustObject().ReadFrom(s, read); }),
              PrefReadResult::kRead);
    // The comparison stops before the reserve, because the two records differ there on purpose.
    EXPECT_EQ(std::memcmp(&read, &written, offsetof(myUpdColorAdjustInfo2, reserved)), 0);
    for (UInt8 byte : read.reserved)
        ASSERT_EQ(byte, 0x5A);
}

TEST(ColorAdjustValues, TheFirstFormStreamsIn122BytesWithItsLastWord) {
    myUpdColorAdjustInfo written{};
    for (int slot = 0; slot < 10; ++slot)
        written.slots[slot] = {100 + slot, 50, 150};
    written.tailValue = -2;
    const cocoa::PlistData value =
        MakePrefValue(0, [&](CStream_AC& s) { TUpdColorAdjustInfoObject().WriteToUpdColorAdjustInfo(s, written); });
    ASSERT_EQ(value.size(), 122u);
    // There is no header in this form: slot 10 starts at 9 * 12 = 108 and holds 100 + 9. The last
    // word follows at 120, where -2 is stored as FE FF.
    EXPECT_EQ(littleEndian32(value, 108), 109);
    EXPECT_EQ(value[120], 0xFE);
    EXPECT_EQ(value[121], 0xFF);

    myUpdColorAdjustInfo read{};
    ReadPrefValue(value, [&](CStream_AC& s) { TUpdColorAdjustInfoObject().ReadFromUpdColorAdjustInfo(s, read); });
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);

    const cocoa::PlistData one =
        MakePrefValue(0, [&](CStream_AC& s) { TUpdColorAdjustObject().WriteValueRec(s, written.slots[2]); });
    EXPECT_EQ(one.size(), 12u);
    EXPECT_EQ(littleEndian32(one, 0), 102);
}

TEST(ColorAdjustValues, TheJobFormIsTheLayoutBigEndian) {
    // Two copies of one record go through separate routes, the hand-written swap and the one
    // driven by the layout, and must agree in every byte.
    myUpdColorAdjustInfo2 bySwap = sampleInfo2();
    myUpdColorAdjustInfo2 byLayout = bySwap;
    swapFromHost_MyUpdColorAdjustInfo2(bySwap, true);
    SwapRecordFieldsFromHost(&byLayout, UpdColorAdjustInfo2Layout(), true);
    EXPECT_EQ(std::memcmp(&bySwap, &byLayout, sizeof bySwap), 0);
    const auto* bytes = reinterpret_cast<const UInt8*>(&bySwap);
    EXPECT_EQ(bytes[0], 0x01); // recordTag, high byte first
    // -7 is FFFFFFF9, and its lowest byte comes last in big-endian order, at 4 + 3.
    EXPECT_EQ(bytes[7], 0xF9); // slot 1 value -7
    EXPECT_EQ(bytes[126], 0xAB);
    swapMyUpdColorAdjustInfo2(bySwap, true);
    const myUpdColorAdjustInfo2 original = sampleInfo2();
    EXPECT_EQ(std::memcmp(&bySwap, &original, sizeof bySwap), 0);
}

} // namespace
