// The framework's lists.
#include "platform/macapp/CList_AC.h"

#include <gtest/gtest.h>

namespace {

// Checks the pointer list, its sorted form and the list of numbers, all of which count from 1. The
// first two store addresses of the caller's variables, so the tests can tell equal values apart by
// address. The Compare given here decides where the sorted list inserts and what it finds.
class TIntList : public CSortedList_AC {
public:
    CompareResult_AC Compare(const void* a, const void* b) const override {
        const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
        return x < y ? kLessThan_AC : x == y ? kEqual_AC : kGreaterThan_AC;
    }
};

TEST(Lists, IndicesStartAtOneAndBadIndicesChangeNothing) {
    int a = 1, b = 2, c = 3;
    CList_AC list;
    list.InsertLast(&b);
    list.InsertFirst(&a);
    // With two entries, position 3 is one past the end and appends, while 9 lies beyond that and
    // is ignored.
    list.InsertBefore(3, &c);
    list.InsertBefore(9, &c);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.At(1), &a);
    EXPECT_EQ(list.At(3), &c);
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_EQ(list.At(4), nullptr);
    EXPECT_EQ(list.GetEqualItemNo(&b), 2);
    list.Delete(&b);
    list.AtDelete(7);
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetEqualItemNo(&b), kEmptyIndex_AC);
}

TEST(Lists, ASortedListKeepsItsOrderAndEqualEntriesInArrivalOrder) {
    int v[] = {5, 1, 3, 3, 9};
    TIntList list;
    for (int& x : v)
        list.Insert(&x);
    std::vector<int> seen;
    for (void* p : list)
        seen.push_back(*static_cast<int*>(p));
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 3, 5, 9}));
    EXPECT_EQ(list.At(2), &v[2]);
    EXPECT_EQ(list.At(3), &v[3]);
    int three = 3;
    EXPECT_EQ(list.Search(&three), 2);
}

TEST(Lists, LongintListsHoldNumbers) {
    CLongintList_AC list;
    list.InsertLast(7);
    list.InsertLast(-2);
    list.InsertLast(7);
    // Only the first 7 goes, leaving -2 and 7.
    list.Delete(7);
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.At(1), -2);
    EXPECT_EQ(list.GetEqualItemNo(7), 2);
    EXPECT_EQ(list.At(3), 0);
}

} // namespace
