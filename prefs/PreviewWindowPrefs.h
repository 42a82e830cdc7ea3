// The preview window's settings ("previewWindowPref"): the mode it opens in, the crop marks over a picture, the
// print toolbar and kiosk window shown with it, the thumbnails, what a change of the image list does, the
// add-pictures button, the print-preview resolution, a picture's one-up defaults and the purge of old sitting
// folders. The print path and the page composition read the crop and rotation fields too. One record with its
// factory values, validation, legacy byte order and the stream object of the user-defaults value.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 170 bytes; also the legacy 'Pref' 5024 "PreviewWindow Prefs", big-endian there.
struct tPreviewPrefStruct {
    SInt16 defaultPreviewMode;      // 'mode': 1 to 6, also the mode reported while the window is closed
    SInt16 highResPrintPreview;     // 'lowr': print previews at printPreviewDpi, else at 72 dpi
    SInt16 zoomFullResolution;      // 'hrzi': a zoom loads the full-resolution image
    SInt16 cropMarkKind;            // 1 none, 2 8x10, 3 10x8, 4 5x7, 5 7x5, 6 the custom ratio
    SInt16 packageModeAtOpen;       // 'ptmd': 2 opens in print-package mode
    SInt16 currentPackage;          // the print toolbar's package
    UInt16 cropMarkColor[3];        // 'clor': red, green, blue
    SInt16 printToolbarKind;        // 'popU': 1, 3 or 4; any other none
    SInt16 memoOption;              // 'memo': item 2 gives 1
    SInt16 kioskWindow;             // 'kios'
    SInt16 dropViewFollowsList;     // 'enps' of the drag-and-drop dialog
    SInt16 spare1;                  // kept, never read
    SInt16 fillEmptyFramesFirst;    // 'femb'
    SInt16 clearTemplateAfterPrint; // 'clte'
    SInt16 spare2;                  // kept, never read
    SInt16 startAtLastImage;        // 'goto': item 2 gives 1
    SInt16 thumbnailSize;           // 'thsi': 1 to 3
    Float64 customCropWidth;        // 'rat1' of the crop-mark window
    Float64 customCropHeight;       // 'rat2'
    SInt16 palettesOverPreview;     // 'pwwi'
    SInt16 oneUpOffsetV;            // a picture's one-up defaults
    SInt16 oneUpOffsetH;
    SInt16 oneUpZoom;
    SInt16 confirmPackagePrint;        // 'warn'
    SInt16 keepImagesAtEnd;            // 'wabd' shows the opposite
    SInt16 startSittingAction;         // 'staf': 1 to 4
    SInt16 noAutoPreview;              // 'load' shows the opposite
    SInt16 zoomAfterSelect;            // 'sone'
    SInt16 stayOnThumbnailPage;        // 'gteo' shows the opposite
    SInt16 cropAnchor;                 // crop-mark window 'crwh': 1 centre, 2 top, 3 bottom
    SInt16 matchOrientation;           // 'matc'
    SInt16 rotateDirection;            // 'rota': 2 (item 1) or 1
    SInt16 printCropAnchor;            // the panel's 'crwh'
    SInt16 purgeOldSittingFolders;     // 'desi'
    SInt16 daysToDeleteSittingFolders; // 'days': 2 to 11 (item + 1)
    SInt16 showFileNames;              // 'shfl'
    SInt16 hideFileExtension;          // 'hiex'
    SInt16 previewImagesAction;        // 'prim': 1 to 4
    SInt16 removeImagesFirst;          // 'rmfl'
    SInt16 oneUpDpi;                   // the preview's resolution when the one-up defaults were stored
    SInt16 oneUpValues[6];             // words 26 to 36 of a new picture's properties
    SInt16 promptBeforeRemove;         // 'prom'
    SInt16 printPreviewDpi;            // 'prdp'
    UInt8 reserved[58];                // kept and streamed, never read
};

#pragma pack(pop)

static_assert(sizeof(tPreviewPrefStruct) == 170);
static_assert(offsetof(tPreviewPrefStruct, printToolbarKind) == 18 &&
              offsetof(tPreviewPrefStruct, thumbnailSize) == 36);
static_assert(offsetof(tPreviewPrefStruct, customCropWidth) == 38 && offsetof(tPreviewPrefStruct, oneUpOffsetV) == 56);
static_assert(offsetof(tPreviewPrefStruct, cropAnchor) == 74 &&
              offsetof(tPreviewPrefStruct, previewImagesAction) == 90);
static_assert(offsetof(tPreviewPrefStruct, oneUpValues) == 96 && offsetof(tPreviewPrefStruct, reserved) == 112);

tPreviewPrefStruct* getMyPreviewPrefs();
// Clears the record and sets the factory values. False for a null record.
bool setMyPreviewPrefToFactoryDefaults(tPreviewPrefStruct* record);
// Brings the anchors, the turn direction, the age limit, the add-pictures action and the print-preview resolution
// back into range.
void validatePreviewPrefs(tPreviewPrefStruct* record);
// The legacy form: every number reversed, the reserved bytes left; the one conversion for both directions.
void swapFromHost_MyPreviewPrefStruct(tPreviewPrefStruct& record, bool flag);
// The fields in record order.
const RecordLayout& PreviewPrefsLayout();
// The age in days beyond which old sitting folders are deleted, from daysToDeleteSittingFolders.
SInt16 DaysToDeleteSittingFolders(SInt16 code);

class TPreviewWindowPrefClass : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    // A value that ends early keeps what was read; the rest stays as it was.
    virtual void ReadFrom(CStream_AC& stream);
};
