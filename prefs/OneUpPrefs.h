// The template-mode settings ("chromaKeyModePref"): the default chroma-key template folder and template, how a
// picture is fitted into its frame, whether per-picture chroma-key properties are kept in the image files, the
// keyed zoom preview and the default placement of a keyed picture. Beside it the one choice of the start window's
// preview-images button ("previewImagesPref"). Each with its factory values, validation and stream object.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 166 bytes; also the legacy 'Pref' 5044 "New One-Up Prefs", the raw image without byte-order conversion.
struct tNewOneUpPrefStruct {
    SInt16 matchOrientation;  // 'matc': turn a picture by 90 degrees to its frame in the template modes
    SInt16 rotateDirection;   // 'rota': 2 (item 1) or 1
    SInt16 defaultResizeMode; // 'resi': 1 crop to fill
    Str31 ckTemplateName;     // 'name': the default chroma-key template file
    Str63 ckFolderName;       // 'ovfo': the chosen sub-folder of the chroma-key templates folder
    SInt16 ckOffsetV;         // the default placement of a keyed picture
    SInt16 ckOffsetH;
    SInt16 ckZoom;                   // its default zoom
    SInt16 keepCKPropertiesInFiles;  // 'atlo': chroma-key properties are read from and written to the image files
    SInt16 ckZoomKind;               // 'whzo': 0 plain zoom; 1 to 3 the keyed zoom preview of that kind
    SInt16 ckZoomDpi;                // 'dpi ': resolution of the keyed zoom preview
    Str31 zoomTemplateName;          // 'ptem': the layout template of kind 3
    SInt16 ckValues[6];              // stored with the keyed-picture defaults
    SInt16 closeAfterTemplateChoice; // 'clck'
    SInt16 matchTemplateOrientation; // 'arck': swap a _PORTRAIT template for its _LANDSCAPE twin and back
    SInt16 newColorAdjust;           // 'nwca': always 1 after validation
    SInt16 ckPropertiesReadOnly;     // 'rdon'
};

// 130 bytes; also the legacy 'Pref' 5042 "Preview Image Prefs", the raw image.
struct tPreviewImagePrefStruct {
    SInt16 previewImagesChoice; // 'pich': what the start window's preview-images button does (1 to 6)
    UInt8 reserved[128];        // kept and streamed, never read
};

#pragma pack(pop)

static_assert(sizeof(tNewOneUpPrefStruct) == 166);
static_assert(offsetof(tNewOneUpPrefStruct, ckTemplateName) == 6 && offsetof(tNewOneUpPrefStruct, ckFolderName) == 38);
static_assert(offsetof(tNewOneUpPrefStruct, ckOffsetV) == 102 && offsetof(tNewOneUpPrefStruct, ckZoomDpi) == 112);
static_assert(offsetof(tNewOneUpPrefStruct, zoomTemplateName) == 114 && offsetof(tNewOneUpPrefStruct, ckValues) == 146);
static_assert(offsetof(tNewOneUpPrefStruct, ckPropertiesReadOnly) == 164);
static_assert(sizeof(tPreviewImagePrefStruct) == 130);

constexpr const char* kDefaultChromaKeyTemplateName = "Default ChromaKey Template";
constexpr const char* kDefaultChromaKeyFolderName = "Default ChromaKey Folder";

tNewOneUpPrefStruct* getMyNewOneUpPrefs();
// Clears the record and sets the factory values. False for a null record.
bool setMyNewOneUpPrefToFactoryDefaults(tNewOneUpPrefStruct* record);
// A negative zoom kind becomes 0, a zoom resolution of 0 becomes 72, a read-only flag other than 0 or 1 becomes 0,
// and the per-picture colour adjustment is always on.
void validatetMyNewOneUpPrefs(tNewOneUpPrefStruct* record);
// The record's fields in record order.
const RecordLayout& NewOneUpPrefsLayout();

tPreviewImagePrefStruct* getMyPreviewImagePrefs();
// Clears the record; the choice becomes 1. False for a null record.
bool setMyPreviewImagePrefToFactoryDefaults(tPreviewImagePrefStruct* record);
// Choice 3 (the retired e-mail start) becomes 1. False for a null record. Runs only after a legacy read.
bool validateMyPreviewImagePrefs(tPreviewImagePrefStruct* record);

// A station whose chroma-key templates folder holds no sub-folder gets "Default ChromaKey Folder" with every file
// of the templates folder moved into it, and the setting names it; the preferences are then saved.
void setupNewCKFolder();

// The user-defaults value "chromaKeyModePref": the words at 0 to 4, the two names, the offset horizontal first, the
// words at 106 to 112, the zoom template's name, then the ten words from 146 on.
class TChromaKeyModePrefs : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    // Clears the whole record first; a value that ends early leaves the rest zero (validation repairs it).
    virtual void ReadFrom(CStream_AC& stream);
};
