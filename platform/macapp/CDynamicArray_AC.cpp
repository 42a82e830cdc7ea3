/*
 * Maps 1-based indices to offsets in one flat byte vector: with 4-byte elements, index 3 starts at
 * byte (3 - 1) * 4 = 8. Arguments are checked before the bytes are touched.
 */
#include "platform/macapp/CDynamicArray_AC.h"

#include <algorithm>
#include <cstring>

void* CDynamicArray_AC::At(ArrayIndex_AC index) {
    return const_cast<void*>(static_cast<const CDynamicArray_AC*>(this)->At(index));
}

const void* CDynamicArray_AC::At(ArrayIndex_AC index) const {
    if (index < 1 || index > GetSize())
        return nullptr;
    return fBytes.data() + size_t(index - 1) * fElementSize;
}

void CDynamicArray_AC::InsertElementsBefore(ArrayIndex_AC index, const void* elements, ArrayIndex_AC count) {
    // An element size of 0 needs its own test: GetSize is then 0, so index 1 would pass as an
    // append.
    if (elements == nullptr || count <= 0 || index < 1 || index > GetSize() + 1 || fElementSize == 0)
        return;
    const auto* bytes = static_cast<const unsigned char*>(elements);
    // The source must not lie inside this array, since insert may move its bytes.
    fBytes.insert(fBytes.begin() + std::ptrdiff_t(size_t(index - 1) * fElementSize), bytes,
                  bytes + size_t(count) * fElementSize);
}

void CDynamicArray_AC::ReplaceElementsAt(ArrayIndex_AC index, const void* elements, ArrayIndex_AC count) {
    if (elements == nullptr || count <= 0 || index < 1 || index > GetSize())
        return;
    const ArrayIndex_AC n = std::min(count, GetSize() - index + 1);
    std::memcpy(fBytes.data() + size_t(index - 1) * fElementSize, elements, size_t(n) * fElementSize);
}

void CDynamicArray_AC::DeleteElementsAt(ArrayIndex_AC index, ArrayIndex_AC count) {
    if (count <= 0 || index < 1 || index > GetSize())
        return;
    // Of 5 elements, index 4 with count 10 deletes min(10, 5 - 4 + 1) = 2.
    const ArrayIndex_AC n = std::min(count, GetSize() - index + 1);
    const auto first = fBytes.begin() + std::ptrdiff_t(size_t(index - 1) * fElementSize);
    fBytes.erase(first, first + std::ptrdiff_t(size_t(n) * fElementSize));
}
