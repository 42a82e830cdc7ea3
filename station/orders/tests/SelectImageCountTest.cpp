// What the select-images window shows for the stored picture count, and which numbers its single-folder search
// asks for.
#include "station/orders/SelectImageWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectImageCount, TheStoredOddCountsStandAndAnythingElseShowsFive) {
    struct Case {
        SInt16 stored, shown, grid;
    } cases[] = {
        {1, 1, 1619},
        {3, 3, 1620},
        {5, 5, 1610},
        {7, 7, 1611},
        {9, 9, 1612},
        // Neither a count nor one of the panel's buttons.
        {0, 5, 1610},
        {2, 5, 1610},
        {4, 5, 1610},
        {11, 5, 1610},
        {-3, 5, 1610},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectImageCount(c.stored), c.shown) << c.stored;
        EXPECT_EQ(SelectImageGridView(SelectImageCount(c.stored)), c.grid) << c.stored;
    }
}

TEST(SelectImageCount, TheFolderSearchAsksForTheNumberThenItsNeighboursAboveZero) {
    struct Case {
        long number;
        SInt16 count;
        std::vector<long> asked;
    } cases[] = {
        {12, 5, {12, 10, 11, 13, 14}}, {1, 5, {1, 2, 3}},
        {2, 9, {2, 1, 3, 4, 5, 6}},    {12, 1, {12}},
        {12, 3, {12, 11, 13}},         {40, 7, {40, 37, 38, 39, 41, 42, 43}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectImageFolderNumbers(c.number, c.count), c.asked) << c.number << " of " << c.count;
}

} // namespace
