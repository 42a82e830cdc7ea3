// What the input handler's copies of images ask of the parts of the station above this folder: the save dialog of
// the Save As command, the chroma-key page of the preview window and the customer part's e-mail record. Those
// parts install their answers at start-up; an empty call answers as the station did before that part existed.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <functional>

// What the preview window's chroma-key view holds, for saving chroma-key copies.
enum class ChromaKeyPreviewState {
    kMissing,     // no page-composition view or picture view: nothing is said
    kNoImage,     // the picture view shows no image yet
    kImageLoaded, // ready to render
};

struct InputCopyCalls {
    // The save dialog (prompt of string list 4112) that opens in `start`, proposing a name with the extension;
    // true with the file chosen.
    HookSlot<bool(const FSSpec& start, SInt16 prompt, const CStr255_AC& extension, FSSpec& chosen)> chooseSaveFile;
    // The preview window's main view of the current chroma-key mode: whether it holds the page-composition view
    // 'view' and its first picture view 'pict' shows an image.
    HookSlot<ChromaKeyPreviewState()> chromaKeyPreview;
    // The name of the preview window's current template file.
    HookSlot<CStr255_AC()> currentTemplateName;
    // The picture view takes the image's file and its chroma-key record, and the page-composition view renders the
    // page for printing; the page is the caller's (null when none came back).
    HookSlot<GWorldPtr(const FSSpec& image)> renderChromaKeyPage;
    // The address goes into the address field of the first customer e-mail record.
    HookSlot<void(const CStr255_AC& address)> setFirstCustomerEmail;
};

// Installs the calls; answers the ones replaced.
InputCopyCalls SetInputCopyCalls(InputCopyCalls calls);
const InputCopyCalls& GetInputCopyCalls();
