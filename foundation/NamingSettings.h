// What the picture-file naming rules read of the station around them: the base-name record of the start-sitting
// settings, the station's location number, the name of the current sitting folder, and the input handlers' test of
// which file names are pictures the station takes in.
//
// Those are built above the foundation, so each owner installs readers for what it holds at start-up (the
// preference store the record and the number, the input handlers the folder name and the test). Until then the
// record is all zeros, the number 0, the name empty, and no file is a picture.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"

#include <cstddef>
#include <functional>

#pragma pack(push, 2)

// The base-name record, stored big-endian in the legacy preference files. It is defined here rather than with the
// start-sitting settings because it is what the naming rules interpret: the settings record embeds it as stored, and
// callers pass other copies of it (a sitting's own) to the same rules.
struct tBaseNameStruct {
    SInt16 namingMode; // 0 to 7
    Str31 baseText;    // the fixed base name of mode 0
    SInt16 prefixOn;   // mode 2: put the prefix text first
    SInt16 dateOn;     // mode 2: add the current date
    SInt16 locationOn; // mode 2: add the station's location number
    Str31 prefixText;
    SInt16 subMode;            // 0 to 3; 3 makes mode 1 add the time of day
    SInt16 existingNameOption; // 0 make the name free, 1 replace the existing file, 2 do not store the picture
    SInt16 padWithZeros;
    SInt16 digitCount; // 1 to 6
};

#pragma pack(pop)

static_assert(sizeof(tBaseNameStruct) == 80);
static_assert(offsetof(tBaseNameStruct, baseText) == 2 && offsetof(tBaseNameStruct, prefixOn) == 34);
static_assert(offsetof(tBaseNameStruct, prefixText) == 40 && offsetof(tBaseNameStruct, subMode) == 72);
static_assert(offsetof(tBaseNameStruct, padWithZeros) == 76 && offsetof(tBaseNameStruct, digitCount) == 78);

struct NamingSettingsReaders {
    std::function<const tBaseNameStruct*()> baseName;     // the start-sitting settings' record (getBaseNamePrefPtr)
    std::function<SInt16()> locationNumber;               // the internet-upload settings' location number
    std::function<CStr255_AC()> currentSittingFolderName; // the base of naming mode 1
    std::function<bool(const CStr255_AC&)> isPictureFile; // isValidFileForHere
};

// Installs each reader given; an empty one leaves the reader installed before.
void InstallNamingSettingsReaders(const NamingSettingsReaders& readers);
// Takes every reader away (tests); a read then answers as below and is reported as a read of an empty slot.
void ResetNamingSettingsReaders();

const tBaseNameStruct& NamingBaseName();
SInt16 NamingLocationNumber();
CStr255_AC NamingSittingFolderName();
bool NamingIsPictureFile(const CStr255_AC& fileName);
