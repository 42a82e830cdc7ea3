// The coefficient block's stored byte order: floats and 16-bit values turned whole, the option and wipe words only
// in their first two bytes, the file names not at all; turning twice restores the block.
#include "station/keyer/KeyerByteOrder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::vector<UInt8> bytesAt(const fixcoef& block, std::size_t offset, std::size_t count) {
    const auto* b = reinterpret_cast<const UInt8*>(&block);
    return std::vector<UInt8>(b + offset, b + offset + count);
}

TEST(KeyerByteOrder, TheStoredFormTurnsTheOptionWordsAsSixteenBitValues) {
    auto block = std::make_unique<fixcoef>();
    std::memset(block.get(), 0, sizeof *block);
    block->center_r = 1.0f;
    block->flag = 999999;
    block->FGdefocuslevel = -1;
    block->BGdefocuslevel = 3;
    std::strcpy(block->maskfilename, "mask");
    block->trans.r = 0x1234;
    block->trans.a = 0xABCD;
    block->l_in[0] = 2.0f;
    block->pl_out[127].n = -2.0f;
    block->blugambg = 0.5f;
    block->g1xs = 5;
    block->f1ye = 999999;
    const auto original = std::make_unique<fixcoef>(*block);

    swapFromHost_fixcoef(block.get());
    struct Expected {
        std::size_t offset;
        std::vector<UInt8> bytes;
    };
    const Expected expected[] = {
        {0, {0x3F, 0x80, 0x00, 0x00}},                                // center_r 1.0, big-endian
        {12, {0x42, 0x3F, 0x0F, 0x00}},                               // flag 999999: only its low half turned
        {16, {0xFF, 0xFF, 0xFF, 0xFF}},                               // -1 stays
        {20, {0x00, 0x03, 0x00, 0x00}},                               // 3: its low 16 bits big-endian, two zeros
        {24, {'m', 'a', 's', 'k', 0}},                                // the file names are bytes
        {536, {0x12, 0x34, 0, 0, 0, 0, 0xAB, 0xCD}},                  // "PIXEL trans", four 16-bit values
        {544, {0x40, 0x00, 0x00, 0x00}},                              // l_in[0] 2.0
        {offsetof(fixcoef, pl_out) + 127 * 16 + 12, {0xC0, 0, 0, 0}}, // the last plane's offset -2.0
        {offsetof(fixcoef, blugambg), {0x3F, 0x00, 0x00, 0x00}},      // the last colour value 0.5
        {10648, {0x00, 0x05, 0x00, 0x00}},                            // g1xs 5
        {10692, {0x42, 0x3F, 0x0F, 0x00}},                            // f1ye 999999
    };
    for (const Expected& e : expected)
        EXPECT_EQ(bytesAt(*block, e.offset, e.bytes.size()), e.bytes) << "offset " << e.offset;

    swapfixcoef(block.get());
    EXPECT_EQ(std::memcmp(block.get(), original.get(), sizeof(fixcoef)), 0);

    // On this little-endian machine the little-endian form is the block as it lies.
    fixcoefHostToLittleEndian(block.get());
    EXPECT_EQ(std::memcmp(block.get(), original.get(), sizeof(fixcoef)), 0);
}

} // namespace
