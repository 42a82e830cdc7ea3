// How libgphoto2's configuration choices (texts such as "5.6", "1/125", "Large Fine JPEG") become the numeric
// property values of the camera interface, and which libgphoto2 setting stands for which property.
#pragma once

#include "platform/camerasdk/EDSDK.h"

#include <string_view>

namespace camerasdk {

// The libgphoto2 setting of a property ("aperture", "shutterspeed" …); empty for one it has none of.
std::string_view GPhotoSettingName(EdsPropertyID property);
// The property value a choice of that setting stands for; false for a choice the interface has no value for.
bool EdsValueFromGPhotoChoice(EdsPropertyID property, std::string_view choice, EdsUInt32& value);

// A choice the interface has no value for ("Smaller JPEG", "mRAW", "Unknown value 0099") still stands for a value of
// its own, made from its text, so that it can be listed, read and set like the others; its text is how the camera
// names it. The values lie in a block no value of the interface uses, and one text gives the same value on every
// camera and in every run (saved defaults keep it).
EdsUInt32 GPhotoUnnamedValue(std::string_view choice);
bool IsGPhotoUnnamedValue(EdsUInt32 value);
// The value a choice stands for: its own one when the interface has one, else its unnamed value.
EdsUInt32 EdsValueOfGPhotoChoice(EdsPropertyID property, std::string_view choice);

} // namespace camerasdk
