/*
 * Holds one replaceable set of reader functions and answers the palettes' questions through it.
 * The height and flag getters pass a fallback for an empty slot, while GetPreviewMainView does its
 * own lookup when its reader is absent.
 */
#include "widgets/PaletteReaders.h"

#include "foundation/ReaderSlots.h"
#include "platform/macapp/TWindow.h"

#include <utility>

namespace {
PaletteReaders gReaders;
// previewMainView is no slot of the start-up: without it the views are found by their identifiers here.
using R = PaletteReaders;
// Runs during static initialisation; gReaders stands above it in this file and so is constructed
// first. A renamed slot must also be renamed in the matching call below.
[[maybe_unused]] const bool kRegistered = RegisterHookTable(
    "PaletteReaders", gReaders, HookMemberOf("thumbNailWindowHeight", &R::thumbNailWindowHeight),
    HookMemberOf("printToolbarWindowHeight", &R::printToolbarWindowHeight),
    HookMemberOf("previewWindowFlag", &R::previewWindowFlag), HookMemberOf("showFloatWindows", &R::showFloatWindows));
} // namespace

PaletteReaders SetPaletteReaders(PaletteReaders readers) {
    // The former set is handed back, so a caller can reinstall it later.
    return std::exchange(gReaders, std::move(readers));
}

SInt16 getThumbNailWindowHeight() {
    return ReadOr("PaletteReaders.thumbNailWindowHeight", gReaders.thumbNailWindowHeight,
                  kFactoryThumbnailWindowHeight);
}

SInt16 getPrintToolbarWindowHeight() {
    return ReadOr("PaletteReaders.printToolbarWindowHeight", gReaders.printToolbarWindowHeight,
                  kFactoryPrintToolbarWindowHeight);
}

bool PreviewWindowFlagIsOn() {
    return ReadOr("PaletteReaders.previewWindowFlag", gReaders.previewWindowFlag, false);
}

TView* GetPreviewMainView(TWindow* preview, SInt16 n) {
    // An installed reader decides alone: it also receives a null preview or an n outside 1 to 6.
    if (gReaders.previewMainView)
        return gReaders.previewMainView(preview, n);
    if (preview == nullptr)
        return nullptr;
    switch (n) {
    case 1:
        return preview->FindSubView(ID("euv1"));
    case 2:
        return preview->FindSubView(ID("euv2"));
    case 3:
    case 5:
    case 6:
        return preview->FindSubView(ID("euv3"));
    case 4:
        return preview->FindSubView(ID("euv4"));
    default:
        return nullptr;
    }
}

void ShowPreviewFloatWindows(TWindow* preview, bool show, bool keepThumbnails) {
    CallIfInstalled("PaletteReaders.showFloatWindows", gReaders.showFloatWindows, preview, show, keepThumbnails);
}
