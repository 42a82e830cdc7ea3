// The saved Canon camera defaults: the six property values the control window stores and the handler applies when
// it opens a camera, kept in the preference store's 280-byte record "CanonCameraPrefs". The record is stored as its
// bytes lie, the fields little-endian at fixed offsets (stored values of earlier versions rely on it), so the fields
// are read and written here by offset.
#pragma once

#include "platform/carbon/MacTypes.h"

struct tCanonCameraSettings;

// 188 in `legacyMarker`: the values were stored while a camera of the older remote protocol was connected.
constexpr UInt16 kCanonLegacyMarker = 188;

struct CanonCameraDefaults {
    UInt32 fileType = 0; // image quality; 0: no defaults were saved
    UInt32 whiteBalance = 0;
    UInt32 EVValue = 0;
    UInt32 shutterSpeed = 0;
    UInt32 aperture = 0;
    UInt32 ISO = 0;
    UInt16 legacyMarker = 0;
};

// Byte offsets of the fields in the stored record.
enum : int {
    kCanonFileTypeOffset = 0,
    kCanonWhiteBalanceOffset = 4,
    kCanonEVValueOffset = 8,
    kCanonShutterSpeedOffset = 12,
    kCanonApertureOffset = 16,
    kCanonISOOffset = 20,
    kCanonLegacyMarkerOffset = 24,
};

CanonCameraDefaults ReadCanonCameraDefaults(const tCanonCameraSettings& record);
// Writes the fields; the 254 reserved bytes stay as they are.
void WriteCanonCameraDefaults(tCanonCameraSettings& record, const CanonCameraDefaults& defaults);
// The factory record: all 280 bytes zero.
void setMyCanonCameraSettingsToDefault();
