// The station's default keying in the user defaults: its raw stored bytes, the values it loads into the block and
// the process-wide keying values, a missing or damaged default that changes nothing, and the question asked before
// replacing it.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/PreferenceKeys.h"
#include "station/chromakey/ChromaKeyDefaults.h"
#include "station/chromakey/ChromaKeyGlobals.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Clears every byte, padding included, so a test sets just the fields it checks and any other
// value found in the block later was put there by the load.
std::unique_ptr<fixcoef> zeroBlock() {
    auto block = std::make_unique<fixcoef>();
    std::memset(block.get(), 0, sizeof *block);
    return block;
}

// A missing value and one that is not data both come back as an empty vector, which the last test
// reads as nothing having been stored.
std::vector<UInt8> stored() {
    auto value = cocoa::NSUserDefaults::standardUserDefaults().objectForKey(kChromaKeySettingsKey);
    return value && value->isData() ? value->data() : std::vector<UInt8>();
}

// A range past the end gives an empty vector, so a record that is too short fails the comparison
// instead of being read out of bounds.
std::vector<UInt8> at(const std::vector<UInt8>& bytes, std::size_t offset, std::size_t count) {
    return offset + count <= bytes.size()
               ? std::vector<UInt8>(bytes.begin() + long(offset), bytes.begin() + long(offset + count))
               : std::vector<UInt8>();
}

// The stored default and the keying values are process-wide, so both are cleared before and after
// each test: none inherits a value from an earlier one or leaves its own behind.
class ChromaKeyDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey(kChromaKeySettingsKey);
        resetGlobals();
    }
    void TearDown() override {
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey(kChromaKeySettingsKey);
        resetGlobals();
    }
    // Also called in the middle of the round trip, so that the values checked after loading can
    // only have come from the stored bytes.
    static void resetGlobals() {
        gDefocusValue = 0;
        gInwardFlag = 0;
        gShrinkValue = 0;
        gExclusionMaskRect = tChromaKeyMask{};
        std::fill(std::begin(exclusionMaskPoints), std::end(exclusionMaskPoints), Point{0, 0});
    }
};

TEST_F(ChromaKeyDefaults, StoredBigEndianWithTheSixteenBitOptionWordsAndLoadedBack) {
    auto block = zeroBlock();
    block->center_r = 1.0f;
    block->flag = 0x10;
    block->g2xe = 999999;
    gDefocusValue = 7;
    gInwardFlag = 1;
    gShrinkValue = 0.5f;
    gExclusionMaskRect = tChromaKeyMask{Rect{1, 2, 30, 40}, FOUR_CHAR_CODE("rect")};
    exclusionMaskPoints[0] = Point{3, 4};
    exclusionMaskPoints[24] = Point{-1, 5};
    ASSERT_EQ(setDefaultChromaKeySettings(*block, true), noErr);

    const std::vector<UInt8> bytes = stored();
    ASSERT_EQ(bytes.size(), std::size_t(kChromaKeySettingsSize));
    EXPECT_EQ(at(bytes, 0, 4), (std::vector<UInt8>{0x3F, 0x80, 0x00, 0x00}));
    // Just the first two bytes of the option's four are turned: 0x10 lies in memory as 10 00 00 00
    // and is stored as 00 10 00 00, where a full 32-bit turn would give 00 00 00 10.
    EXPECT_EQ(at(bytes, 12, 4), (std::vector<UInt8>{0x00, 0x10, 0x00, 0x00}));
    // A value wider than 16 bits shows the same rule: 999999 is 0x000F423F, in memory 3F 42 0F 00.
    // The low half becomes 42 3F and the high half stays 0F 00, so the loader has to turn the same
    // two bytes back.
    EXPECT_EQ(at(bytes, offsetof(fixcoef, g2xe), 4), (std::vector<UInt8>{0x42, 0x3F, 0x0F, 0x00}));
    EXPECT_EQ(at(bytes, 10696, 12), (std::vector<UInt8>{0, 1, 0, 2, 0, 30, 0, 40, 'r', 'e', 'c', 't'}));
    EXPECT_EQ(at(bytes, 10708, 8), (std::vector<UInt8>{0, 7, 0, 1, 0x3F, 0x00, 0x00, 0x00}));
    EXPECT_EQ(at(bytes, 10764, 4), (std::vector<UInt8>{0, 3, 0, 4}));
    // Points take four bytes each, v before h, so point 24 starts 96 bytes after the first; -1 is
    // stored as FF FF.
    EXPECT_EQ(at(bytes, 10764 + 24 * 4, 4), (std::vector<UInt8>{0xFF, 0xFF, 0, 5}));

    resetGlobals();
    auto loaded = zeroBlock();
    ASSERT_TRUE(getDefaultChromaKeySettings(loaded.get()));
    EXPECT_EQ(loaded->center_r, 1.0f);
    EXPECT_EQ(loaded->flag, 0x10);
    EXPECT_EQ(loaded->g2xe, 999999);
    EXPECT_EQ(gDefocusValue, 7);
    EXPECT_EQ(gInwardFlag, 1);
    EXPECT_EQ(gShrinkValue, 0.5f);
    EXPECT_EQ(gExclusionMaskRect.rect.bottom, 30);
    EXPECT_EQ(gExclusionMaskRect.flag, FOUR_CHAR_CODE("rect"));
    EXPECT_EQ(exclusionMaskPoints[24].v, -1);
    EXPECT_EQ(exclusionMaskPoints[24].h, 5);
}

TEST_F(ChromaKeyDefaults, OnlyTheSecondAndThirdFurtherMasksAreTurned) {
    auto record = std::make_unique<tChromaKeySettings>();
    std::memset(record.get(), 0, sizeof *record);
    for (auto& mask : record->masks)
        mask = tChromaKeyMask{Rect{1, 0, 0, 0}, 0};
    writeDefaultChromaKeySettings(*record);
    const std::vector<UInt8> bytes = stored();
    // The value 1 as a 16-bit number in little-endian memory order. The four masks follow one
    // another at 12-byte steps from 10716, and top is the first field of each.
    const UInt8 one[2] = {1, 0};
    // The first and fourth lie as they are in memory; the two that travel are big-endian.
    EXPECT_EQ(at(bytes, 10716, 2), (std::vector<UInt8>(one, one + 2)));
    EXPECT_EQ(at(bytes, 10728, 2), (std::vector<UInt8>{0, 1}));
    EXPECT_EQ(at(bytes, 10740, 2), (std::vector<UInt8>{0, 1}));
    EXPECT_EQ(at(bytes, 10752, 2), (std::vector<UInt8>(one, one + 2)));

    auto loaded = std::make_unique<tChromaKeySettings>();
    ASSERT_TRUE(readDefaultChromaKeySettings(loaded.get()));
    // All four tops read 1 again only if reading turns exactly the masks that writing turned; one
    // turned on one side alone would read 256.
    for (const auto& mask : loaded->masks)
        EXPECT_EQ(mask.rect.top, 1);
}

TEST_F(ChromaKeyDefaults, AMissingOrShortDefaultLeavesBlockAndValuesAsTheyWere) {
    // The missing case has to come first: it relies on SetUp having removed the default, and the
    // 100-byte value of the second case stays stored until TearDown.
    const std::vector<std::optional<std::vector<UInt8>>> cases{std::nullopt, std::vector<UInt8>(100, 0xAA)};
    for (const auto& value : cases) {
        if (value)
            cocoa::NSUserDefaults::standardUserDefaults().setObject(cocoa::PlistValue(cocoa::PlistData(*value)),
                                                                    kChromaKeySettingsKey);
        auto block = zeroBlock();
        block->center_g = 9.0f;
        gDefocusValue = 3;
        EXPECT_FALSE(getDefaultChromaKeySettings(block.get()));
        EXPECT_EQ(block->center_g, 9.0f);
        // A partial copy of the short value would leave the 0xAA pattern here, so zero shows that
        // nothing was copied before the size was refused.
        EXPECT_EQ(block->center_r, 0.0f);
        EXPECT_EQ(gDefocusValue, 3);
    }
}

TEST_F(ChromaKeyDefaults, ReplacingTheDefaultAsksUnlessQuiet) {
    ScopedScriptedAlerts alerts;
    SetResourcesFolders({std::filesystem::path(NELV_SOURCE_DIR) / "resources/Nelv-X"});
    auto block = zeroBlock();
    block->center_b = 2.0f;
    alerts->answer(1);
    setDefaultChromaKeySettings(*block, false);
    // Answer 1 keeps the default as it was, here absent; answer 2 below stores it. The question is
    // asked even though there is nothing to replace yet.
    EXPECT_TRUE(stored().empty());
    alerts->answer(2);
    setDefaultChromaKeySettings(*block, false);
    EXPECT_FALSE(stored().empty());
    EXPECT_EQ(alerts->alertIDs(), (std::vector<SInt16>{kReplaceDefaultKeyAlertID, kReplaceDefaultKeyAlertID}));
    setDefaultChromaKeySettings(*block, true);
    // The quiet call runs with a default already stored and still adds no alert to the two before
    // it.
    EXPECT_EQ(alerts->count(), 2u);
}

} // namespace
