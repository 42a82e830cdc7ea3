/*
 * Copies the Canon defaults between the stored record's raw bytes and a plain structure, one field
 * at a time by fixed offset. Assembling the values by shifts keeps the layout independent of the
 * machine's byte order and alignment.
 */
#include "station/camera/CanonCameraSettings.h"

#include "prefs/SettingsRecords.h"

#include <cstring>

namespace {

// The lowest byte comes first: 0x10 0x27 0 0 reads as 0x2710, that is 10000.
UInt32 get32(const UInt8* at) {
    return UInt32(at[0]) | UInt32(at[1]) << 8 | UInt32(at[2]) << 16 | UInt32(at[3]) << 24;
}

void put32(UInt8* at, UInt32 value) {
    for (int i = 0; i < 4; ++i)
        at[i] = UInt8(value >> (8 * i));
}

} // namespace

CanonCameraDefaults ReadCanonCameraDefaults(const tCanonCameraSettings& record) {
    const UInt8* b = record.bytes;
    CanonCameraDefaults d;
    d.fileType = get32(b + kCanonFileTypeOffset);
    d.whiteBalance = get32(b + kCanonWhiteBalanceOffset);
    d.EVValue = get32(b + kCanonEVValueOffset);
    d.shutterSpeed = get32(b + kCanonShutterSpeedOffset);
    d.aperture = get32(b + kCanonApertureOffset);
    d.ISO = get32(b + kCanonISOOffset);
    // The marker is two bytes wide, so it is put together here and not by get32.
    d.legacyMarker = UInt16(b[kCanonLegacyMarkerOffset] | b[kCanonLegacyMarkerOffset + 1] << 8);
    return d;
}

void WriteCanonCameraDefaults(tCanonCameraSettings& record, const CanonCameraDefaults& d) {
    UInt8* b = record.bytes;
    put32(b + kCanonFileTypeOffset, d.fileType);
    put32(b + kCanonWhiteBalanceOffset, d.whiteBalance);
    put32(b + kCanonEVValueOffset, d.EVValue);
    put32(b + kCanonShutterSpeedOffset, d.shutterSpeed);
    put32(b + kCanonApertureOffset, d.aperture);
    put32(b + kCanonISOOffset, d.ISO);
    b[kCanonLegacyMarkerOffset] = UInt8(d.legacyMarker);
    b[kCanonLegacyMarkerOffset + 1] = UInt8(d.legacyMarker >> 8);
}

void setMyCanonCameraSettingsToDefault() {
    // Clears the record in place; no call here saves it.
    std::memset(getMyCanonCameraSettings()->bytes, 0, sizeof getMyCanonCameraSettings()->bytes);
}
