// Lookups between camera setting codes and menu item numbers or texts: apertures in half and third stops, shutter
// speeds in third stops and exposure compensation in thirds and halves (codes in eighths of a stop), white-balance
// names and the texts of several camera-module capability values. No state.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"

// Items are 1-based; an unknown argument gives the value named.
short getItemFromAperture(unsigned short code);             // 0
unsigned short getApertureFromItem(short item);             // 0
short getItemFromAperture3rdStop(unsigned short code);      // 0
unsigned short getApertureFromItem3rdStop(short item);      // 0
unsigned short getShutterSpeedFromItem3rdStop(short item);  // 65535
short getItemFromShutterSpeed3rdStop(unsigned short code);  // 0
unsigned short getExposureCompensationFromItem(short item); // 0
short getItemFromExposureCompensation(unsigned short code); // 255

// Empty texts for unknown codes.
CStr255_AC getStringFromWhiteBalanceConstant(unsigned short code);
CStr255_AC getStringFromExposureCompensationConstant(unsigned short code);

// The text of a capability's value, written into `buffer` (at least 64 bytes), which is returned.
char* GetEnumString(unsigned long capability, unsigned long value, char* buffer);
