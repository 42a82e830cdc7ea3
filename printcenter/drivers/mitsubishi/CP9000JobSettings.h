// How the CP-9000 family driver turns the operator's settings in the job header into the job information its
// pages carry, and the roll sizes of the media codes the printer reports. The header's Mitsubishi settings block
// (offset 832) gives the gamma (834), sharpness (836), printing-mode (842) and overcoat (886) settings and the
// mirror flag (1014); the media block gives the media setting (700). A menu setting the tables do not know never
// stops a job: it is reported and its default is used.
#pragma once

#include "platform/carbon/MacTypes.h"

struct tPrintInfoStruct;
class MessageOwner;

namespace cp9000 {

// Paper codes.
enum : SInt32 { kMitsu_M_3x5 = 1, kMitsu_L_4x6 = 2, kMitsu_X_5x7 = 3, kMitsu_W_6x9 = 4 };
// Gamma codes of the CP-9000D, CP-9500D and CP-9550D.
enum : UInt8 { kMitsu_Gamma_Photo = 0, kMitsu_Gamma_HiContrast = 1 };

constexpr SInt16 kMaxQuantity = 680;

struct mitsuJobInfo {
    UInt16 printQuantity = 1;
    UInt8 mirrorMode = 0;
    UInt8 doOPPrint = 1; // print the overcoat
    UInt8 gammaValue = 0;
    SInt8 sharpness = 0; // 0 to 7
    SInt32 mediaCode = kMitsu_X_5x7;
    UInt16 pixelWidth = 1812; // only the factory values are ever set
    UInt16 pixelHeight = 2452;
    SInt32 unused1 = 0;
    SInt32 unused2 = 0;
    UInt8 printingMode = 1; // 1 Fine, 2 SuperFine
};

// Each reports its result to the owner; an invalid setting also reports "Invalid ... Value - Default Used!".
SInt32 TranslateMediaCode(UInt8 setting, MessageOwner* owner);
UInt8 TranslateGammaValue(UInt8 setting, MessageOwner* owner);
SInt8 TranslateSharpValue(UInt8 setting, MessageOwner* owner);
UInt8 TranslatePrintingModeValue(UInt8 setting, MessageOwner* owner);

// The model's gamma translation (the CP-9800D has its own).
using GammaTranslation = UInt8 (*)(UInt8 setting, MessageOwner* owner);

// True after filling the factory values; false and the report without a record.
bool GetAllJobInfoFactoryDefault(mitsuJobInfo* info, MessageOwner* owner);
// Fills the record from the header: false (the factory values staying) without one. The header's quantity is
// held to 1 to 680 and written back.
bool GetAllJobInfo(tPrintInfoStruct* header, mitsuJobInfo* info, MessageOwner* owner,
                   GammaTranslation translateGamma = TranslateGammaValue);

// The roll size of a media byte of page 0x24 for the CP-9000D, CP-9500D and CP-9550D (its low nibble is the code,
// the high nibble flags): true and the size, or false and 0 by 0 (which no page fits).
bool CheckRollPaperDim(short mediaCode, UInt16& width, UInt16& height);
// This family's own roll type of a page size (1 to 5); the print road uses the shared look-up instead.
bool CheckRollPaperType(UInt16 horizontal, UInt16 vertical, short* type);

} // namespace cp9000
