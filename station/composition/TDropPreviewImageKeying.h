// What the frames' stored keying settings ask of the windows around the page that live elsewhere, and the records
// a new picture takes when it has none: the current chroma-key template's companion file, else the station's
// defaults.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/picturefiles/PerImageRecords.h"

#include <functional>

class TDropPreviewImage;
class TWindow;

// A call not installed answers as a window without that ability: no setup mode, no binding, no preview shown.
struct DropPreviewKeyingCalls {
    // The all-tools window ('natw') is setting up the template's default settings.
    HookSlot<bool(TWindow* allTools)> allToolsInSetupMode;
    // The all-tools window works on the frame again and shows its values.
    HookSlot<void(TWindow* allTools, TDropPreviewImage* frame)> setOwnerView;
    // The rendered chroma-key page shown in the print preview's slide window (the caller keeps the page).
    HookSlot<void(GWorldPtr page, const FSSpec& picture)> showPrintPreview;
};
void InstallDropPreviewKeyingCalls(DropPreviewKeyingCalls calls);
const DropPreviewKeyingCalls& GetDropPreviewKeyingCalls();

// The current chroma-key template's companion file: its name with ".ck" in its folder; false without a preview
// window or when the name would not fit.
bool CurrentCKCompanionFile(FSSpec& companion);
// In the preview window's mode 6 only: both records from the current template's companion file; true only when
// both were read.
bool loadFromTemplateFile(tCKImageProperties* record, myCocoaImageColorAdjustInfo* colour);
// The station's defaults: the one-up shift, zoom and colour values, the preview settings' crop kind, crop ratio
// and anchor, oval junk masks (their rectangles left as they are), the default key with its matte values and the
// default exclusion mask.
void loadFromDefault(tCKImageProperties* record);

enum : SInt16 {
    kCKTemplateRecordDiffersAlertID = 1040,
    kCKTemplateRecordDiffersCancelItem = 2,
    kSetAsDefaultAlertID = 1089,
    kSetAsDefaultAgreeItem = 2,
};
