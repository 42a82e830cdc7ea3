// The framework's file specification: an FSSpec (the same 70 bytes) with constructors and its name as a string.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <cstring>

class CFSSpec_AC : public FSSpec {
public:
    CFSSpec_AC() : FSSpec{} {}
    CFSSpec_AC(const FSSpec& spec) : FSSpec(spec) {}
    // Names the item as given, without looking it up (the name is cut to 63 characters).
    CFSSpec_AC(SInt16 volume, SInt32 parentID, const CStr255_AC& itemName) : FSSpec{} {
        vRefNum = volume;
        parID = parentID;
        SetName(itemName);
    }

    CStr255_AC GetName() const { return CStr255_AC(ConstStr255Param(name)); }
    void SetName(const CStr255_AC& itemName) {
        const unsigned char n = std::min<unsigned char>(itemName.Length(), 63);
        name[0] = n;
        std::memcpy(name + 1, itemName.Ptr() + 1, n);
    }
    bool operator==(const CFSSpec_AC& other) const {
        return vRefNum == other.vRefNum && parID == other.parID && GetName() == other.GetName();
    }
};

static_assert(sizeof(CFSSpec_AC) == sizeof(FSSpec));
