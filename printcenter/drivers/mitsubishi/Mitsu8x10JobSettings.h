// The job settings of the Mitsubishi 8x10 family: the operator's menu choices in the job header (media 700,
// sharpness 836, overcoat 886, gamma 888, mirror 1014) translated into the printer's codes, the pixel size of each
// paper size, and the rule that only upright pages print.
#pragma once

#include "platform/carbon/MacTypes.h"

struct tPrintInfoStruct;
class MessageOwner;

namespace mitsu8x10 {

enum eMitsuPaperSizes : SInt32 { kMitsu_Letter = 1, kMitsu_8x12 = 2, kMitsu_A4 = 3 };
enum : UInt8 { k8500_OPType_Glossy = 0, k8500_OPType_Matte = 1, k8500_OPType_None = 2 };
enum : UInt8 { kMitsu_Gamma_Photo = 0, kMitsu_Gamma_HiContrast = 1, kMitsu_Gamma_Natural = 2 };

constexpr SInt16 kMaxCopies = 50;
constexpr UInt16 kModel3020DA = 54;

struct mitsuJobInfo {
    UInt16 printQuantity = 1;
    bool mirrorMode = false; // the 3020DA only
    bool doOPPrint = true;
    UInt8 gammaValue = kMitsu_Gamma_Photo;
    SInt8 sharpness = 0;
    eMitsuPaperSizes paperSize = kMitsu_A4;
    UInt16 pixelWidth = 2508;
    UInt16 pixelHeight = 3134;
    SInt32 reserved1 = 0;
    SInt32 reserved2 = 0;
};

// Menu value to printer code; each logs its outcome, an invalid value also "Invalid … Value - Default Used!".
// On a printer of type 65 a matte choice gives glossy.
UInt8 TranslateLaminationValue(UInt8 menuValue, short printerType, MessageOwner* owner);
UInt8 TranslateGammaValue(UInt8 menuValue, MessageOwner* owner);
eMitsuPaperSizes TranslateMediaCode(UInt8 menuValue, MessageOwner* owner);

// Width 2508; height 3762 for 8x12, 3134 for every other size (letter prints at the A4 size). Returns 0.
short GetPixelValueFromPaperSize(eMitsuPaperSizes size, UInt16& width, UInt16& height);

bool GetAllJobInfoFactoryDefault(mitsuJobInfo* info, MessageOwner* owner);
// Fills the record from the header (copies held to 1..50 and written back); false without a header, the factory
// values staying. Only the 3020DA (model code 54) takes the mirror flag.
bool GetAllJobInfo(tPrintInfoStruct* header, mitsuJobInfo* info, UInt16 modelCode, short printerType,
                   MessageOwner* owner);

// 2 (upright or square) and 0, or 1 (wider than high) and -1.
short PageOrientation(SInt16 width, SInt16 height, short& orientation);

} // namespace mitsu8x10
