/*
 * Reads and changes camera capabilities through the module commands, checking each one first
 * against the capability list kept in the reference object. A setter reads the current state, then
 * writes if the capability can be set; one that can be read but not set counts as success with
 * nothing written. Lists are fetched in two steps, first the description with its count and
 * current index, then the elements into memory allocated here.
 */
#include "station/camera/NikonCapabilities.h"

#include "foundation/MenuHelpers.h"
#include "platform/carbon/TextEncoding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The type must match exactly, because the caller goes on to read into a structure of that type. A
// null ref fails as well, since it has no capability info.
bool readable(tagRefObj* ref, UInt32 capability, UInt32 type) {
    const tagNkMAIDCapInfo* info = GetCapInfo(ref, capability);
    return info != nullptr && info->type == type && (info->operations & kMAIDOperationGet) != 0;
}

bool settable(tagRefObj* ref, UInt32 capability) {
    return CheckCapabilityOperation(ref, capability, kMAIDOperationSet);
}

// Fetches the description only; the elements need a buffer, which readElements supplies.
bool readList(tagRefObj* ref, UInt32 capability, tagNkMAIDEnum& list) {
    list = tagNkMAIDEnum{};
    return readable(ref, capability, kNkMAIDCapType_Enum) &&
           Command_CapGet(ref->pObject, capability, kMAIDDataEnumPtr, &list);
}

// The list's elements read into memory of the caller's (std::free); false when they could not be read.
bool readElements(tagRefObj* ref, UInt32 capability, tagNkMAIDEnum& list) {
    // The buffer is sized from the description just read, so readList must have filled the list
    // first.
    const std::size_t bytes = std::size_t(list.elements) * std::size_t(list.elementBytes);
    list.data = bytes > 0 ? std::calloc(bytes, 1) : nullptr;
    if (bytes > 0 && list.data == nullptr)
        return false;
    if (!Command_CapGetArray(ref->pObject, capability, kMAIDDataEnumPtr, &list)) {
        // Freed here on failure, so a caller has to free the data only after a true result.
        std::free(list.data);
        list.data = nullptr;
        return false;
    }
    return true;
}

// Item numbers are 1-based and the list's index is 0-based: item 3 sets index 2. Item 0 or one
// beyond the element count writes nothing and still returns true. The width guards against a list
// of another element kind.
bool setListItem(tagRefObj* ref, UInt32 capability, tagNkMAIDEnum* list, short item, std::int16_t width) {
    if (list == nullptr || list->elementBytes != width)
        return false;
    if (!readElements(ref, capability, *list))
        return false;
    bool ok = true;
    if (settable(ref, capability) && item != 0 && UInt32(item) <= list->elements) {
        list->current = UInt32(item - 1);
        ok = Command_CapSet(ref->pObject, capability, kMAIDDataEnumPtr, list);
    }
    std::free(list->data);
    list->data = nullptr;
    return ok;
}

// Maps a value linearly onto the steps of a range, dropping any fraction. With -3 to 3 in 19
// positions, the value 1 gives (1 + 3) * 18 / 6 = 12. The caller must make sure there is at least
// one position.
UInt32 positionOf(double value, const tagNkMAIDRange& range) {
    if (range.upper == range.lower)
        return 0;
    const double position = (value - range.lower) * double(range.positions - 1) / (range.upper - range.lower);
    // The clamp keeps the conversion to UInt32 defined, as a negative or too large double would
    // not be.
    return UInt32(std::clamp(position, 0.0, 4294967295.0));
}

} // namespace

// What `value` must point to depends on the capability's type: an unsigned char for a boolean, a
// short item number for a list. Other types are refused.
bool mySetCapability(tagRefObj*& ref, UInt32 capability, const void* value) {
    const tagNkMAIDCapInfo* info = GetCapInfo(ref, capability);
    if (info == nullptr || value == nullptr)
        return false;
    switch (info->type) {
    case kNkMAIDCapType_Boolean: {
        unsigned char byte = *static_cast<const unsigned char*>(value);
        return mySetBoolCapability(ref, capability, &byte);
    }
    case kNkMAIDCapType_Enum:
        return mySetEnumCapability(ref, capability, *static_cast<const short*>(value));
    default:
        return false;
    }
}

bool mySetBoolCapability(tagRefObj* ref, UInt32 capability, unsigned char* value) {
    if (!readable(ref, capability, kNkMAIDCapType_Boolean))
        return false;
    unsigned char current = 0;
    if (!Command_CapGet(ref->pObject, capability, kMAIDDataBooleanPtr, &current))
        return false;
    if (!settable(ref, capability))
        return true;
    // The boolean travels in the pointer argument itself, not behind it, as the data type without
    // "Ptr" says. A null `value` sets 0.
    return Command_CapSet(ref->pObject, capability, kMAIDDataBoolean,
                          reinterpret_cast<void*>(std::uintptr_t(value != nullptr ? *value : 0)));
}

bool mySetEnumCapability(tagRefObj* ref, UInt32 capability, short* item) {
    return item != nullptr && mySetEnumCapability(ref, capability, *item);
}

bool mySetEnumCapability(tagRefObj* ref, UInt32 capability, short item) {
    tagNkMAIDEnum list{};
    if (!readList(ref, capability, list))
        return false;
    switch (list.elementType) {
    case kMAIDArrayPackedString:
        return mySetEnumPackedStringCapability(ref, capability, &list, item);
    case kMAIDArrayString:
        return SetEnumStringCapability(ref, capability, &list);
    case kMAIDArrayUnsigned:
        return mySetEnumUnsignedCapability(ref, capability, &list, item);
    default:
        return false;
    }
}

bool mySetEnumUnsignedCapability(tagRefObj* ref, UInt32 capability, tagNkMAIDEnum* list, short item) {
    return setListItem(ref, capability, list, item, 4);
}

bool mySetEnumPackedStringCapability(tagRefObj* ref, UInt32 capability, tagNkMAIDEnum* list, short item) {
    return setListItem(ref, capability, list, item, 1);
}

bool SetEnumStringCapability(tagRefObj* ref, UInt32 capability, tagNkMAIDEnum* list) {
    if (list == nullptr || list->elementBytes != 256)
        return false;
    if (list->elements == 0)
        return true;
    const bool ok = readElements(ref, capability, *list);
    std::free(list->data);
    list->data = nullptr;
    return ok;
}

// On failure `item` keeps its old value.
bool myGetCapabilityValue(tagRefObj* ref, UInt32 capability, short* item) {
    tagNkMAIDEnum list{};
    if (item == nullptr || !readList(ref, capability, list))
        return false;
    *item = short(list.current + 1);
    return true;
}

bool mySetRangeCapability(tagRefObj* ref, UInt32 capability, long value) {
    if (!readable(ref, capability, kNkMAIDCapType_Range))
        return false;
    tagNkMAIDRange range{};
    if (!Command_CapGet(ref->pObject, capability, kMAIDDataRangePtr, &range))
        return false;
    if (!settable(ref, capability))
        return true;
    // A range with positions is set by step number, one without by the value itself. The rest of
    // the structure goes back as it was read.
    if (range.positions > 0)
        range.position = positionOf(double(value), range);
    else
        range.value = double(value);
    return Command_CapSet(ref->pObject, capability, kMAIDDataRangePtr, &range);
}

bool setGetExposureComp(tagRefObj* ref, bool get, float& ev) {
    const UInt32 capability = kNkMAIDCapability_ExposureComp;
    if (!readable(ref, capability, kNkMAIDCapType_Range))
        return false;
    tagNkMAIDRange range{};
    if (!Command_CapGet(ref->pObject, capability, kMAIDDataRangePtr, &range))
        return false;
    if (get) {
        // The reverse of positionOf: position 12 of 19 from -3 to 3 gives -3 + 12 * 6 / 18 = 1. At
        // least two positions are needed, or the division would be by zero.
        ev = range.positions > 1 ? float(range.lower + double(range.position) * (range.upper - range.lower) /
                                                           double(range.positions - 1))
                                 : float(range.value);
        return true;
    }
    if (!settable(ref, capability))
        return true;
    if (range.positions > 0)
        range.position = positionOf(double(ev), range);
    return Command_CapSet(ref->pObject, capability, kMAIDDataRangePtr, &range);
}

bool myCreatePopup(tagRefObj* ref, UInt32 capability, MenuHandle menu, short* item) {
    const tagNkMAIDCapInfo* info = GetCapInfo(ref, capability);
    if (info == nullptr)
        return false;
    if (info->type != kNkMAIDCapType_Enum) {
        std::fputs("Command_CapGetArray => pCapInfo->ulType != kNkMAIDCapType_Enum\n", stderr);
        return false;
    }
    tagNkMAIDEnum list{};
    if (!readList(ref, capability, list) || list.elementBytes != 1)
        return false;
    // An empty list is a success that leaves both the menu and `item` as they were.
    if (list.elements == 0)
        return true;
    if (!readElements(ref, capability, list)) {
        std::fputs("Command_CapGetArray FAILED???\n", stderr);
        return false;
    }
    const char* at = static_cast<const char*>(list.data);
    // The elements of a packed list are single bytes, so the count is the length of the whole text
    // block and not the number of names.
    const char* end = at + list.elements;
    while (at < end) {
        // Names lie one after another, each ended by a zero byte: "A", 0, "BC", 0 is 4 + 1 bytes,
        // with names at 0 and 2. The bound stops the scan at the block's end if the last zero is
        // absent.
        const std::size_t n = strnlen(at, std::size_t(end - at));
        if (menu != nullptr)
            myAppendMenu(menu, CStr255_AC(UTF8ToMacRoman(std::string(at, n))), false);
        at += n + 1;
    }
    if (item != nullptr)
        *item = short(list.current + 1);
    std::free(list.data);
    return true;
}

bool myCreatePopup2(tagRefObj* ref, UInt32 capability, tagNkMAIDEnum& list) {
    list = tagNkMAIDEnum{};
    const tagNkMAIDCapInfo* info = GetCapInfo(ref, capability);
    if (info == nullptr || info->type != kNkMAIDCapType_Enum)
        return false;
    if (!readList(ref, capability, list) || list.elementBytes != 1)
        return false;
    if (list.elements == 0) {
        // Nothing was allocated, so the pointer is cleared to let the caller free it in every
        // case.
        list.data = nullptr;
        return true;
    }
    return readElements(ref, capability, list);
}
