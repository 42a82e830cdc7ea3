// The output file settings: the JPEG quality, the save-as file types of the save commands and of print to file,
// the crop to a fixed size and whether to ask before saving; and the current save-as type that the save dialogs
// read and set, with the file-name extension of every type.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 150 bytes; every number a signed 16-bit value.
struct tOutputPrefStruct {
    SInt16 spareChoice;     // stored and streamed, read by no part of the station
    SInt16 secondCheckBox;  // 'siqd', where the panel has it
    SInt16 jpegQuality;     // 1 to 100: JPEG files and background print jobs
    SInt16 panelFileType;   // the panel's 'type' pop-up
    SInt16 cropHeight;      // pixels
    SInt16 cropWidth;       // pixels
    SInt16 crop;            // 1: a save crops the picture to the crop size
    SInt16 askBeforeSaving; // 1: getFileTypeAndCropSettings shows its dialog
    SInt16 saveAllFileType; // save-as type of save-all-or-marked-as
    SInt16 saveAsFileType;  // made current before the save-as dialog
    SInt16 printToFileType; // made current by the print-to-file handler
    UInt8 reserved[128];
};

#pragma pack(pop)

static_assert(sizeof(tOutputPrefStruct) == 150);
static_assert(offsetof(tOutputPrefStruct, jpegQuality) == 4 && offsetof(tOutputPrefStruct, cropHeight) == 8);
static_assert(offsetof(tOutputPrefStruct, cropWidth) == 10 && offsetof(tOutputPrefStruct, askBeforeSaving) == 14);
static_assert(offsetof(tOutputPrefStruct, printToFileType) == 20 && offsetof(tOutputPrefStruct, reserved) == 22);

tOutputPrefStruct* getMyOutputPrefs();
// Zero throughout, then spare choice 5, second check box 1, quality 75, the panel's type 1, crop 768 wide and 512
// high, save-all and save-as type 1, print-to-file type 3; false for a null record.
bool setMyOutputPrefToFactoryDefaults(tOutputPrefStruct* record);
// After a legacy file is read: a quality of 0 or below becomes 75; a save-all or save-as type outside 1 to 10
// becomes 1; a print-to-file type outside 2 to 10 becomes 3.
void validateOutputPrefs(tOutputPrefStruct* record);

// The legacy form: the eleven numbers big-endian, the reserved bytes as they are.
void swap_MyOutputPrefStruct(tOutputPrefStruct& record, bool flag);
void swapFromHost_MyOutputPrefStruct(tOutputPrefStruct& record, bool flag);

// The fields in record order (150 bytes, all streamed). The stream form writes the width before the height.
const RecordLayout& OutputPrefsLayout();

// The stream object of the user-defaults value "outputFilesPref".
class TOutputPrefObject : public MStreamable_AC {
public:
    TOutputPrefObject() = default;
    TOutputPrefObject(const TOutputPrefObject&) = default;
    ~TOutputPrefObject() override = default;
    TOutputPrefObject* Clone() const override { return new TOutputPrefObject(*this); }

    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};

// The file-name extension of a save-as type (".TIF", ".JPG" ...), empty for a type without one.
CStr255_AC getExtensionStringForSaveAsType(short type);

// The save-as type the save dialogs show and set; 1 at start, never stored.
extern SInt16 gCurrentSaveFileType;
void setCurrentSaveAsType(short type);
short getCurrentSaveAsType();

class CPoint_AC;

// Before a save: with ask-before-saving on, the modal window 1246 shows the type, the crop and the size (h, v) and,
// when dismissed by OK, gives them back; with it off, nothing is shown and true answered. The record never
// changes. True unless the window was cancelled (or could not be made).
bool getFileTypeAndCropSettings(short& type, CPoint_AC& size, bool& crop);
