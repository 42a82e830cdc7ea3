/*
 * Keeps one Pascal string for the whole program, copied in and out by value.
 */
#include "station/layout/OverlayCategory.h"

#include <algorithm>
#include <cstring>

namespace {
Str31 gCurrentCategory = {0};
} // namespace

void setCurrentCategory(ConstStr255Param name) {
    // A null name clears the category, as an empty one does.
    const UInt8 length = name != nullptr ? std::min<UInt8>(name[0], 31) : 0;
    gCurrentCategory[0] = length;
    if (length > 0)
        std::memcpy(gCurrentCategory + 1, name + 1, length);
}

void getCurrentCategory(Str31 name) {
    std::memcpy(name, gCurrentCategory, size_t(gCurrentCategory[0]) + 1);
}
