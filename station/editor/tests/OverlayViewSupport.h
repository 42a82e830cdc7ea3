// What the overlay browser tests install as the station does: the image readers the graphics are read through and
// the page's overlay views.
#pragma once

#include "foundation/ImageImportExport.h"
#include "station/editor/OverlayBrowsers.h"
#include "station/layout/TOverlayObject.h"

#include <vector>

namespace overlayviewtest {

// The graphics read without colour management.
inline void InstallGraphicReaders() {
    ImageFileReaders readers;
    readers.jpegQuality = [] { return SInt16(90); };
    readers.applyEmbeddedProfile = [] { return SInt16(0); };
    readers.thumbnailSize = [] { return Point{120, 160}; };
    readers.applyProfile = [](GWorldPtr, const std::vector<UInt8>&) {};
    InstallImageFileReaders(readers);
}

inline void InstallReadersAndOverlayViews() {
    InstallGraphicReaders();
    OverlayViewCalls calls;
    calls.create = [](TView* page, const Rect& frame, bool maskCopy, TOverlayObject* object) {
        return NewOverlayViewOnPage(page, frame, maskCopy, object);
    };
    calls.setOffscreen = [](TView* view, GWorldPtr offscreen, SInt16 mode) {
        static_cast<TOverlayView*>(view)->SetOffscreen(offscreen, mode);
    };
    InstallOverlayViewCalls(calls);
}

inline void ResetReadersAndOverlayViews() {
    InstallOverlayViewCalls({});
    ResetImageFileReaders();
}

} // namespace overlayviewtest
