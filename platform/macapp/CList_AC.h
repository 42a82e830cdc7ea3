// The framework's lists: CList_AC holds untyped pointers (it owns none of them) with 1-based indices, CSortedList_AC
// keeps its entries in the order of its Compare on every insertion (CSortedVoidList_AC is the same list),
// CLongintList_AC holds long numbers. Index 0 and indices past the end answer null or 0 and change nothing.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <vector>

using ArrayIndex_AC = long;
constexpr ArrayIndex_AC kEmptyIndex_AC = 0;

// What Compare answers.
enum CompareResult_AC { kLessThan_AC = -1, kEqual_AC = 0, kGreaterThan_AC = 1 };

class CList_AC {
public:
    CList_AC() = default;
    CList_AC(const CList_AC&) = default;
    CList_AC& operator=(const CList_AC&) = default;
    virtual ~CList_AC() = default;

    // Access
    ArrayIndex_AC GetSize() const { return ArrayIndex_AC(fItems.size()); }
    bool IsEmpty() const { return fItems.empty(); }
    void* At(ArrayIndex_AC index) const { return Valid(index) ? fItems[size_t(index - 1)] : nullptr; }
    void* First() const { return At(1); }
    void* Last() const { return At(GetSize()); }
    // The index of the first entry equal to the item (the same pointer), or kEmptyIndex_AC.
    ArrayIndex_AC GetEqualItemNo(const void* item) const;
    bool Contains(const void* item) const { return GetEqualItemNo(item) != kEmptyIndex_AC; }

    // Changing
    void InsertLast(void* item) { fItems.push_back(item); }
    void InsertFirst(void* item) { fItems.insert(fItems.begin(), item); }
    // Puts the item at the index (1 to size + 1), moving the ones there back.
    void InsertBefore(ArrayIndex_AC index, void* item);
    void AtPut(ArrayIndex_AC index, void* item);
    // Removes the first entry equal to the item; the item itself is not freed.
    void Delete(const void* item);
    void AtDelete(ArrayIndex_AC index);
    void DeleteAll() { fItems.clear(); }

    // Order
    // Sorts the whole list by Compare (stable: equal entries keep their order).
    void Sort();
    // Pointer order by default; subclasses compare what the pointers point to.
    virtual CompareResult_AC Compare(const void* item1, const void* item2) const;

    // Plain iteration, first entry first.
    std::vector<void*>::const_iterator begin() const { return fItems.begin(); }
    std::vector<void*>::const_iterator end() const { return fItems.end(); }

protected:
    bool Valid(ArrayIndex_AC index) const { return index >= 1 && index <= GetSize(); }
    std::vector<void*> fItems;
};

class CSortedList_AC : public CList_AC {
public:
    // Puts the item after every entry that does not compare greater than it.
    void Insert(void* item);
    // The index of the first entry that compares equal to the item, or kEmptyIndex_AC.
    ArrayIndex_AC Search(const void* item) const;
};

// The sorted list of untyped pointers the programs keep their object lists in: CSortedList_AC under the name they
// use; subclasses give it its order with Compare.
class CSortedVoidList_AC : public CSortedList_AC {};

class CLongintList_AC {
public:
    ArrayIndex_AC GetSize() const { return ArrayIndex_AC(fItems.size()); }
    bool IsEmpty() const { return fItems.empty(); }
    long At(ArrayIndex_AC index) const { return index >= 1 && index <= GetSize() ? fItems[size_t(index - 1)] : 0; }
    void InsertLast(long value) { fItems.push_back(value); }
    void AtPut(ArrayIndex_AC index, long value);
    void AtDelete(ArrayIndex_AC index);
    // Removes the first entry holding the value.
    void Delete(long value);
    ArrayIndex_AC GetEqualItemNo(long value) const;
    void DeleteAll() { fItems.clear(); }

    std::vector<long>::const_iterator begin() const { return fItems.begin(); }
    std::vector<long>::const_iterator end() const { return fItems.end(); }

private:
    std::vector<long> fItems;
};
