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

} // namespace camerasdk
