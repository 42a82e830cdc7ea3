// What the frame's sources share: rectangle sizes, freeing an offscreen, the input list's pictures by position and
// the values of a tool window's controls.
#pragma once

#include "foundation/OffscreenImages.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/input/TNELVFileHandler.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/WindowLookup.h"

#include <string>

class TImageFileObject;

namespace dropimage {

inline bool EmptyRect(const Rect& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

inline SInt16 Width(const Rect& r) {
    return SInt16(r.right - r.left);
}

inline SInt16 Height(const Rect& r) {
    return SInt16(r.bottom - r.top);
}

inline void DisposeWorld(GWorldPtr& world) {
    if (world != nullptr)
        world = myDisposeGWorld(world, true);
}

// The offscreen freed and made again white at that size; false when it could not be made.
inline bool NewWhiteWorld(GWorldPtr& world, const Rect& extent) {
    DisposeWorld(world);
    world = myNewGWorld(&extent);
    if (world == nullptr)
        return false;
    fillPixelMap(world, 0xFFFFFFFF);
    return true;
}

// The current input list's picture at that position (from 1); null outside the list.
inline TImageFileObject* FileOfImage(SInt16 image) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    return handler != nullptr && image >= 1 && image <= handler->GetNumberOfFiles() ? handler->ImageAt(image) : nullptr;
}

// The picture's position in the current input list, 0 when it is not in it.
inline SInt16 ImageOfFile(const TImageFileObject* file) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || file == nullptr)
        return 0;
    for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i)
        if (handler->ImageAt(i) == file)
            return i;
    return 0;
}

// The control or the number of that identifier in the window; a missing one is skipped.
inline void SetControlIn(TWindow* window, IDType id, long value) {
    if (auto* control = dynamic_cast<TCtlMgr*>(window->FindSubView(id)))
        control->SetValue(value, true);
}

inline void SetNumberIn(TWindow* window, IDType id, long value) {
    if (auto* text = dynamic_cast<TStaticText*>(window->FindSubView(id)))
        text->SetText(CStr255_AC(std::to_string(value).c_str()), true);
}

// The preview window, when it is open.
inline TPreviewImageWindow* PreviewWindow() {
    return dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
}

// A window of that identifier is open and shown.
inline bool IsShownWindow(IDType identifier) {
    TWindow* window = FindWindowWithIdentifier(identifier);
    return window != nullptr && window->IsShown();
}

} // namespace dropimage
