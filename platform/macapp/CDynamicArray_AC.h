// The framework's dynamic array: elements of one fixed size, copied in and out as bytes, with 1-based indices.
// Indices outside the array change nothing and answer null, like the framework's lists.
#pragma once

#include "platform/macapp/CList_AC.h"

#include <cstddef>
#include <vector>

class CDynamicArray_AC {
public:
    explicit CDynamicArray_AC(size_t elementSize) : fElementSize(elementSize) {}
    virtual ~CDynamicArray_AC() = default;

    size_t GetElementSize() const { return fElementSize; }
    ArrayIndex_AC GetSize() const { return fElementSize == 0 ? 0 : ArrayIndex_AC(fBytes.size() / fElementSize); }
    bool IsEmpty() const { return fBytes.empty(); }
    // The element's bytes, valid until the array changes; null outside 1 to size.
    void* At(ArrayIndex_AC index);
    const void* At(ArrayIndex_AC index) const;

    // Puts count elements before index (1 to size + 1); other indices change nothing.
    void InsertElementsBefore(ArrayIndex_AC index, const void* elements, ArrayIndex_AC count);
    void InsertLast(const void* element) { InsertElementsBefore(GetSize() + 1, element, 1); }
    // Where an element goes in the array's order: an array without one puts it last.
    virtual void InsertInOrder(const void* element) { InsertLast(element); }
    // Overwrites count elements from index; the part that would pass the end is not written.
    void ReplaceElementsAt(ArrayIndex_AC index, const void* elements, ArrayIndex_AC count);
    void DeleteElementsAt(ArrayIndex_AC index, ArrayIndex_AC count);
    void DeleteAll() { fBytes.clear(); }

private:
    size_t fElementSize;
    std::vector<unsigned char> fBytes;
};
