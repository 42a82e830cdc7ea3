// The settings every picture carries in its own file: the image properties ('Pref' 5000), the chroma-key image
// properties ('Pref' 5001) and the Core Image colour adjustment ('Pref' 5002), kept big-endian as resources of the
// picture's resource fork, and the chroma-key template file (".ck" beside a chroma-key template), which keeps one
// chroma-key record in its data fork in the writer's own byte order. The processor reads the same records, so the
// codecs here depend on nothing of the station's windows or input handlers.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/TFile.h"
#include "prefs/SettingsRecords.h"
#include "station/keyer/KeyerCore.h"

#include <cstddef>

#pragma pack(push, 2)

// The 12-byte mask element of the keying settings: a rectangle and a 32-bit shape or flag word, copied as a unit.
struct tJunkMaskStructure {
    Rect rect;
    UInt32 shape;
};

// 'Pref' 5000 "Image Properties": placement, zoom, rotation, cropping and colour of one picture.
struct tImageProperties {
    Point shift; // offset of the picture in its view (v, h)
    SInt16 zoom;
    UInt8 reserved6[2];
    Float32 rotation; // degrees
    SInt16 cropKind;  // 1 to 6
    UInt8 reserved14[2];
    Float32 hScale; // greater than 0
    Float32 vScale; // greater than 0
    SInt16 mode;    // 1 to 3
    myImageColorAdjustInfo colorAdjust;
    Point pictureSize; // (height, width) of the displayed picture; zero when built from the preferences
    UInt8 reserved42[102];
};

// 'Pref' 5001 "CK Image Properties": the image properties and everything the keyer needs.
struct tCKImageProperties {
    tImageProperties head;
    fixcoef coefficients;
    Str63 templateName;
    Rect garbageMask1;
    OSType garbageMask1Shape; // 'oval' when none was drawn
    SInt16 defocus;
    SInt16 inward;
    Float32 shrink;
    Rect garbageMask2;
    OSType garbageMask2Shape; // 'oval' when none was drawn
    SInt16 freeRotation1;
    SInt16 freeRotation2; // 0: no free rotation
    tJunkMaskStructure exclusionMask;
    Point freeFormMask1[25];
    Point freeFormMask2[25];
    UInt8 reserved[16]; // copied with the record, never turned
};

// The head of the chroma-key template file.
struct tHeaderInfo {
    UInt16 marker;  // 19789, "MM"
    UInt16 zero;    // 0
    UInt32 version; // 1100
    UInt32 count;   // 1
    UInt32 size;    // 11168, the size of the record that follows
    UInt8 reserved[512];
};

#pragma pack(pop)

static_assert(sizeof(tJunkMaskStructure) == 12);
static_assert(sizeof(tImageProperties) == 144);
static_assert(offsetof(tImageProperties, zoom) == 4 && offsetof(tImageProperties, rotation) == 8);
static_assert(offsetof(tImageProperties, cropKind) == 12 && offsetof(tImageProperties, hScale) == 16);
static_assert(offsetof(tImageProperties, vScale) == 20 && offsetof(tImageProperties, mode) == 24);
static_assert(offsetof(tImageProperties, colorAdjust) == 26 && offsetof(tImageProperties, pictureSize) == 38);
static_assert(sizeof(tCKImageProperties) == 11168);
static_assert(offsetof(tCKImageProperties, coefficients) == 144);
static_assert(offsetof(tCKImageProperties, templateName) == 10840);
static_assert(offsetof(tCKImageProperties, garbageMask1) == 10904);
static_assert(offsetof(tCKImageProperties, garbageMask1Shape) == 10912);
static_assert(offsetof(tCKImageProperties, defocus) == 10916 && offsetof(tCKImageProperties, inward) == 10918);
static_assert(offsetof(tCKImageProperties, shrink) == 10920);
static_assert(offsetof(tCKImageProperties, garbageMask2) == 10924);
static_assert(offsetof(tCKImageProperties, garbageMask2Shape) == 10932);
static_assert(offsetof(tCKImageProperties, freeRotation1) == 10936);
static_assert(offsetof(tCKImageProperties, exclusionMask) == 10940);
static_assert(offsetof(tCKImageProperties, freeFormMask1) == 10952);
static_assert(offsetof(tCKImageProperties, freeFormMask2) == 11052);
static_assert(offsetof(tCKImageProperties, reserved) == 11152);
static_assert(sizeof(tHeaderInfo) == 528);
static_assert(sizeof(myCocoaImageColorAdjustInfo) == 1048);

enum : SInt16 {
    kImagePropertiesResID = 5000,
    kCKImagePropertiesResID = 5001,
    kCocoaColorAdjustResID = 5002,
};

// Records in the picture's resource fork. Each runs only when its preference gate is on (5000: the input
// settings' 'atlo'; 5001: the one-up settings' 'atlo'; 5002: the one-up settings' 'nwca'); a gate that is off makes
// a read report that nothing was found and a write do nothing. Reads answer true only when the resource was found
// and read; a shorter resource fills the leading part of the record, a larger one is refused. Writes answer true
// when the resource was stored.
Boolean savePropertiesToFile(TFile* file, const tImageProperties* record);
Boolean savePropertiesToFile(const FSSpec& file, const tImageProperties* record);
Boolean loadPropertiesFromFile(TFile* file, tImageProperties* record);
Boolean loadPropertiesFromFile(const FSSpec& file, tImageProperties* record);
Boolean saveCKPropertiesToFile(TFile* file, const tCKImageProperties* record);
Boolean saveCKPropertiesToFile(const FSSpec& file, const tCKImageProperties* record);
Boolean loadCKPropertiesFromFile(TFile* file, tCKImageProperties* record);
Boolean loadCKPropertiesFromFile(const FSSpec& file, tCKImageProperties* record);
Boolean saveColorAdjustToFile(TFile* file, const myCocoaImageColorAdjustInfo* record);
Boolean saveColorAdjustToFile(const FSSpec& file, const myCocoaImageColorAdjustInfo* record);
Boolean loadColorAdjustFromFile(TFile* file, myCocoaImageColorAdjustInfo* record);
Boolean loadColorAdjustFromFile(const FSSpec& file, myCocoaImageColorAdjustInfo* record);

// The chroma-key template file, without a gate.
void fillHeaderInfo(tHeaderInfo* header);
// Creates or replaces the file with the head and the record, little-endian, in one atomic write.
Boolean saveCKPropertiesToTemplateFile(const FSSpec& file, const tCKImageProperties* record);
// False when the file is missing or cannot be opened; the head is not checked and a short file leaves the rest of
// the record as it was.
Boolean loadCKPropertiesFromTemplateFile(const FSSpec& file, tCKImageProperties* record);

// Byte order, in place: swap... stored (big-endian) to host, swapFromHost_... host to stored.
void swapImageProperties(tImageProperties* record);
void swapFromHost_ImageProperties(tImageProperties* record);
void swapCKImageProperties(tCKImageProperties* record);
void swapFromHost_CKImageProperties(tCKImageProperties* record);
void swapMyCocoaImageColorAdjustInfo(myCocoaImageColorAdjustInfo* record);
void swapFromHost_MyCocoaImageColorAdjustInfo(myCocoaImageColorAdjustInfo* record);

// Validation
Boolean validateProperties(tImageProperties* record);
Boolean validateCKProperties(tCKImageProperties* record);
void validateMyCocoaImageColorAdjustInfo(myCocoaImageColorAdjustInfo* record);

// The colour sliders of the preview and their defaults (64-bit floats, in the record's order).
extern double mySaturation, myBrightness, myContrast, myRedness, myGreenness, myBlueness, mySharpness, myGamma,
    myExposure, myHue;
extern double mySaturationDefault, myBrightnessDefault, myContrastDefault, myRednessDefault, myGreennessDefault,
    myBluenessDefault, mySharpnessDefault, myGammaDefault, myExposureDefault, myHueDefault;
// The scratch copy RestoreDefaults restores the sliders from.
extern double tmpColorSettings[10];

// Colour defaults (getMyCocoaImageColorDefaults, the application's default record, is the preference store's).
void SetDefaultForMyCocoaImageColorAdjust(myCocoaImageColorAdjustInfo* record);
void SetDefaultForMyCocoaImageColorAdjustFromPrefs(myCocoaImageColorAdjustInfo* record);
void SetDefaultFromPrefs();
void RestoreDefaults();
// With `ask`, alert 1088 first; only its item 5 goes on. Stores the sliders as the application's defaults.
void SetNewColorDefaults(bool ask);

enum : SInt16 { kNewColorDefaultsAlert = 1088, kNewColorDefaultsConfirmItem = 5 };
