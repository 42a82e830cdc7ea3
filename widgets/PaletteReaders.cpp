#include "widgets/PaletteReaders.h"

#include "platform/macapp/TWindow.h"

#include <utility>

namespace {
PaletteReaders gReaders;

constexpr SInt16 kFactoryThumbnailWindowHeight = 162;
constexpr SInt16 kFactoryPrintToolbarWindowHeight = 225;
} // namespace

PaletteReaders SetPaletteReaders(PaletteReaders readers) {
    return std::exchange(gReaders, std::move(readers));
}

SInt16 getThumbNailWindowHeight() {
    return gReaders.thumbNailWindowHeight ? gReaders.thumbNailWindowHeight() : kFactoryThumbnailWindowHeight;
}

SInt16 getPrintToolbarWindowHeight() {
    return gReaders.printToolbarWindowHeight ? gReaders.printToolbarWindowHeight() : kFactoryPrintToolbarWindowHeight;
}

bool PreviewWindowFlagIsOn() {
    return gReaders.previewWindowFlag ? gReaders.previewWindowFlag() : false;
}

TView* GetPreviewMainView(TWindow* preview, SInt16 n) {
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
    if (gReaders.showFloatWindows)
        gReaders.showFloatWindows(preview, show, keepThumbnails);
}
