/*
 * Binds palette readers to short functions that ask the preview settings or the window itself on
 * every call, so a changed setting shows at the next read; installing them replaces the readers in
 * force.
 */
#include "station/preview/PreviewPaletteReaders.h"

#include "prefs/PreviewWindowPrefs.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPrintToolbarWindow.h"

PaletteReaders PreviewPaletteReaders() {
    PaletteReaders readers;
    readers.thumbNailWindowHeight = [] { return ThumbNailWindowHeightForSize(getMyPreviewPrefs()->thumbnailSize); };
    readers.printToolbarWindowHeight = [] { return PrintToolbarWindowHeight(); };
    readers.previewWindowFlag = [] { return getMyPreviewPrefs()->palettesOverPreview != 0; };
    // A null window, or one of another class, fails the cast and answers null instead of a view.
    readers.previewMainView = [](TWindow* preview, SInt16 n) -> TView* {
        auto* window = dynamic_cast<TPreviewImageWindow*>(preview);
        return window != nullptr ? window->GetPreviewMainView(n) : nullptr;
    };
    readers.showFloatWindows = [](TWindow* preview, bool show, bool keepThumbnails) {
        if (auto* window = dynamic_cast<TPreviewImageWindow*>(preview))
            window->ShowFloatWindows(show, keepThumbnails);
    };
    return readers;
}

PaletteReaders InstallPreviewPaletteReaders() {
    return SetPaletteReaders(PreviewPaletteReaders());
}
