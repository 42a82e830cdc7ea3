// The texts the Canon control window shows for the camera interface's property values, one function per property;
// a value outside a function's table gives that function's fallback text. Texts are Mac OS Roman (the negative
// exposure compensations begin with an en dash, 0xD0).
#pragma once

#include "platform/macapp/CStr255_AC.h"

CStr255_AC getWhiteBalanceStringFromValue(long value);
CStr255_AC getISOStringFromValue(long value);
CStr255_AC getExposureCompensationFromValue(long value);
CStr255_AC getImageQualityFromValue(long value);
CStr255_AC getApertureStringFromValue(long value);
CStr255_AC getShutterSpeedStringFromValue(long value);
