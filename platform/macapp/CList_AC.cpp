/*
 * Translates the lists' 1-based indices into vector offsets and finds entries by pointer, by
 * Compare or by value. A lookup that finds nothing gives index 0, which the range checks reject,
 * so deleting an absent item changes nothing. Sort, Insert and Search go through the virtual
 * Compare, while GetEqualItemNo compares the pointers themselves.
 */
#include "platform/macapp/CList_AC.h"

#include <algorithm>
#include <functional>

ArrayIndex_AC CList_AC::GetEqualItemNo(const void* item) const {
    auto it = std::find(fItems.begin(), fItems.end(), item);
    return it == fItems.end() ? kEmptyIndex_AC : ArrayIndex_AC(it - fItems.begin()) + 1;
}

void CList_AC::InsertBefore(ArrayIndex_AC index, void* item) {
    // Size + 1 is allowed and appends: with 3 entries, index 4 inserts at offset 3, the end.
    if (index < 1 || index > GetSize() + 1)
        return;
    fItems.insert(fItems.begin() + (index - 1), item);
}

void CList_AC::AtPut(ArrayIndex_AC index, void* item) {
    if (Valid(index))
        fItems[size_t(index - 1)] = item;
}

void CList_AC::Delete(const void* item) {
    AtDelete(GetEqualItemNo(item));
}

void CList_AC::AtDelete(ArrayIndex_AC index) {
    if (Valid(index))
        fItems.erase(fItems.begin() + (index - 1));
}

void CList_AC::Sort() {
    std::stable_sort(fItems.begin(), fItems.end(),
                     [this](const void* a, const void* b) { return Compare(a, b) == kLessThan_AC; });
}

CompareResult_AC CList_AC::Compare(const void* item1, const void* item2) const {
    // std::less orders pointers to unrelated objects consistently, which the built-in < does not
    // promise.
    if (std::less<const void*>()(item1, item2))
        return kLessThan_AC;
    return item1 == item2 ? kEqual_AC : kGreaterThan_AC;
}

void CSortedList_AC::Insert(void* item) {
    // The binary search relies on the entries already being in Compare order; after an inherited
    // InsertFirst or AtPut has disturbed it, call Sort first.
    auto it = std::upper_bound(fItems.begin(), fItems.end(), item,
                               [this](const void* a, const void* b) { return Compare(a, b) == kLessThan_AC; });
    fItems.insert(it, item);
}

ArrayIndex_AC CSortedList_AC::Search(const void* item) const {
    for (size_t i = 0; i < fItems.size(); ++i)
        if (Compare(fItems[i], item) == kEqual_AC)
            return ArrayIndex_AC(i) + 1;
    return kEmptyIndex_AC;
}

void CLongintList_AC::AtPut(ArrayIndex_AC index, long value) {
    if (index >= 1 && index <= GetSize())
        fItems[size_t(index - 1)] = value;
}

void CLongintList_AC::AtDelete(ArrayIndex_AC index) {
    if (index >= 1 && index <= GetSize())
        fItems.erase(fItems.begin() + (index - 1));
}

void CLongintList_AC::Delete(long value) {
    AtDelete(GetEqualItemNo(value));
}

ArrayIndex_AC CLongintList_AC::GetEqualItemNo(long value) const {
    auto it = std::find(fItems.begin(), fItems.end(), value);
    return it == fItems.end() ? kEmptyIndex_AC : ArrayIndex_AC(it - fItems.begin()) + 1;
}
