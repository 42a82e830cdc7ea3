// Reading and setting a Nikon camera's capabilities by their type: booleans, lists (named by 1-based item number,
// the list's current index plus one) and ranges, and filling menus with the names of a list of strings. Every
// operation works on the reference object of the camera source and reports failure as false, with at most a console
// line.
#pragma once

#include "platform/carbon/Menus.h"
#include "station/camera/NikonModuleBinding.h"

bool mySetCapability(tagRefObj*& ref, UInt32 capability, const void* value);
bool mySetBoolCapability(tagRefObj* ref, UInt32 capability, unsigned char* value);
bool mySetEnumCapability(tagRefObj* ref, UInt32 capability, short* item);
bool mySetEnumCapability(tagRefObj* ref, UInt32 capability, short item);
bool mySetEnumUnsignedCapability(tagRefObj* ref, UInt32 capability, tagNkMAIDEnum* list, short item);
bool mySetEnumPackedStringCapability(tagRefObj* ref, UInt32 capability, tagNkMAIDEnum* list, short item);
bool SetEnumStringCapability(tagRefObj* ref, UInt32 capability, tagNkMAIDEnum* list);
bool myGetCapabilityValue(tagRefObj* ref, UInt32 capability, short* item);
bool mySetRangeCapability(tagRefObj* ref, UInt32 capability, long value);
bool setGetExposureComp(tagRefObj* ref, bool get, float& ev);
// Appends the names of a list of packed strings to the menu; `item` becomes the current item number.
bool myCreatePopup(tagRefObj* ref, UInt32 capability, MenuHandle menu, short* item);
// The list with its names; the caller frees `list.data` (std::free).
bool myCreatePopup2(tagRefObj* ref, UInt32 capability, tagNkMAIDEnum& list);
