// Colour profiles and colour matching in ColorSync's place, on LittleCMS 2: profiles opened from files or from
// memory handles, the default profiles of a data colour space and of the display, colour worlds from one profile
// to another (or through a chain of them, each with its rendering intent), matching 32-bit pixel maps and 48-bit
// RGB and Lab bitmaps in place, proofing worlds, and the search over the installed profiles.
//
// A profile reference may be closed as soon as a colour world has been made from it: the world keeps what it needs.
#pragma once

#include "platform/carbon/MacMemory.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QuickDraw.h"

#include <filesystem>

using CMError = OSStatus;

struct OpaqueCMProfileRef;
using CMProfileRef = OpaqueCMProfileRef*;
struct OpaqueCMWorldRef;
using CMWorldRef = OpaqueCMWorldRef*;
struct OpaqueCMProfileSearchRef;
using CMProfileSearchRef = OpaqueCMProfileSearchRef*;

// Results besides noErr, paramErr and the File Manager's.
enum : CMError {
    cmProfileError = -171, // the data is not a profile the matching can use
    cmMethodError = -173,  // the profiles cannot be joined into a transform (wrong spaces or classes)
    cmCantConcatenateError = -4206,
    cmProfileNotFound = -4175, // no default profile, or a search index past its end
    cmRangeOverFlow = -4210,   // a bitmap whose size does not fit its rows
};

// Where a profile lives.
enum : SInt16 {
    cmNoProfileBase = 0,      // made in memory by the layer (the defaults)
    cmFileBasedProfile = 1,   // a file, by file specification
    cmHandleBasedProfile = 2, // a memory handle holding the profile's bytes
};

struct CMFileLocation {
    FSSpec spec;
};
struct CMHandleLocation {
    Handle h;
};
struct CMProfileLocation {
    SInt16 locType;
    union {
        CMFileLocation fileLoc;
        CMHandleLocation handleLoc;
    } u;
};

// Rendering intents and the transform tags of a chain.
enum : UInt32 {
    kPerceptual = 0,
    kRelativeColorimetric = 1,
    kSaturation = 2,
    kAbsoluteColorimetric = 3,
};
enum : UInt32 {
    kUseProfileIntent = 0xFFFFFFFF,
    kDeviceToPCS = 1, // the source's side of a chain
    kPCSToDevice = 2, // the destination's side
};

// Quality of a chain: flags under the mask 0x30000.
enum : UInt32 {
    cmNormalMode = 0,
    cmDraftMode = 0x10000,
    cmBestMode = 0x20000,
    cmQualityMask = 0x30000,
};

// Profile classes and data colour spaces (the four-character codes of the profile header).
enum : OSType {
    cmInputClass = FOUR_CHAR_CODE("scnr"),
    cmDisplayClass = FOUR_CHAR_CODE("mntr"),
    cmOutputClass = FOUR_CHAR_CODE("prtr"),
    cmRGBData = FOUR_CHAR_CODE("RGB "),
    cmLabData = FOUR_CHAR_CODE("Lab "),
    cmSRGBData = FOUR_CHAR_CODE("sRGB"), // asked of CMGetDefaultProfileBySpace: the standard sRGB profile
    cmDisplayUse = FOUR_CHAR_CODE("dply"),
};

// The beginning of a profile header, the multi-byte fields in host order.
struct CM2Header {
    UInt32 size;
    OSType CMMType;
    UInt32 profileVersion;
    OSType profileClass;
    OSType dataColorSpace;
    OSType profileConnectionSpace;
};

// The version of the colour matching (0x0400 and up: everything here is present).
UInt32 CMGetColorSyncVersion();

// Profiles
CMError CMOpenProfile(CMProfileRef* prof, const CMProfileLocation* location);
CMError CMCloseProfile(CMProfileRef prof);
CMError CMGetProfileLocation(CMProfileRef prof, CMProfileLocation* location);
CMError CMGetProfileHeader(CMProfileRef prof, CM2Header* header);
// The profile's description, cut to 255 characters (Mac OS Roman), empty when it has none.
CMError CMGetScriptProfileDescription(CMProfileRef prof, Str255 name, SInt16* script);

// The standard profile of a data colour space: 'sRGB' and 'RGB ' give sRGB, 'Lab ' the D50 Lab profile.
CMError CMGetDefaultProfileBySpace(OSType dataColorSpace, CMProfileRef* prof);
// The profile of a use: 'dply' gives the display's profile (sRGB unless one is set below).
CMError CMGetDefaultProfileByUse(OSType use, CMProfileRef* prof);
// The display's profile file; an empty path goes back to sRGB. The station's displays are taken as sRGB until
// their profile is known.
void CMSetDefaultDisplayProfile(const std::filesystem::path& profileFile);

// Colour worlds
// From source to destination, perceptual.
CMError NCWNewColorWorld(CMWorldRef* world, CMProfileRef source, CMProfileRef destination);

struct NCMConcatProfileSpec {
    UInt32 renderingIntent;
    UInt32 transformTag;
    CMProfileRef profile;
};
struct NCMConcatProfileSet {
    OSType cmm;
    UInt32 flags;
    UInt32 flagsMask;
    UInt32 profileCount;
    NCMConcatProfileSpec profileSpecs[1]; // profileCount entries
};
// The chain of the set's profiles, the first as source, the last as destination, each with its intent.
CMError NCWConcatColorWorld(CMWorldRef* world, const NCMConcatProfileSet* profileSet, void* proc, void* refCon);
// Proofing: matches from source to destination as the proof profile's device would show it (that device's gamut
// and paper), with `intent` into the proof device and relative colorimetric from there to the destination.
CMError NCWNewProofColorWorld(CMWorldRef* world, CMProfileRef source, CMProfileRef proof, CMProfileRef destination,
                              UInt32 intent);
void CWDisposeColorWorld(CMWorldRef world);

// Matching in place
// A 32-bit pixel map (alpha, red, green, blue in memory order; alpha is kept), row by row over its row bytes.
CMError CWMatchPixMap(CMWorldRef world, PixMap* pixMap, void* proc, void* refCon);

// A bitmap of 16-bit channels in host order: 48-bit RGB (0 to 65535 each) or 48-bit Lab (L 0 to 65535 for 0 to
// 100, a and b with 32768 for 0, as ICC version 4 encodes Lab).
enum : UInt32 {
    cmRGB48Space = 10497,
    cmLAB48Space = 10504,
};
struct CMBitmap {
    char* image;
    long width;
    long height;
    long rowBytes;
    long pixelSize; // 48
    UInt32 space;
    long user1;
    long user2;
};
// Matches `bitmap` into `matched`, or in place when matched is null.
CMError CWMatchBitmap(CMWorldRef world, CMBitmap* bitmap, void* proc, void* refCon, CMBitmap* matched);

// The installed profiles: every ICC file of the user's and the system's profile folders ('prof'), by name.
enum : UInt32 { cmMatchProfileClass = 0x00000002 };
struct CMSearchRecord {
    OSType CMMType;
    OSType profileClass;
    OSType dataColorSpace;
    OSType profileConnectionSpace;
    UInt32 searchMask; // 0 lists every installed profile; cmMatchProfileClass keeps those of profileClass
};
CMError CMNewProfileSearch(const CMSearchRecord* searchSpec, void* refCon, UInt32* count, CMProfileSearchRef* search);
// Profile `index` (from 1) of the search, open.
CMError CMSearchGetIndProfile(CMProfileSearchRef search, UInt32 index, CMProfileRef* prof);
void CMDisposeProfileSearch(CMProfileSearchRef search);
