/*
 * Registers the palette windows and their views with the framework, and lets the rest of the
 * station work with a palette through a plain TWindow pointer. Each palette function finds the
 * window's real class by dynamic_cast and does nothing, or returns a default, when the class does
 * not fit or the pointer is null. Binding to a frame goes from the drop view to the picture and
 * its colour views, and ends with the preparation for chroma key.
 */
#include "station/palettes/PaletteClasses.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TWindow.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/palettes/PaletteSupport.h"
#include "station/palettes/TDragAndDropToolWindow.h"
#include "station/palettes/TNewAllToolsWindow.h"
#include "station/palettes/TNewCKToolWindow.h"
#include "station/preview/TCIFilterColorAdjustView.h"
#include "widgets/WindowLookup.h"

// These declare the RegisterClass_ functions called below; a new palette class needs a line in
// both lists.
MA_DECLARE_CLASS(TNewCKToolWindow)
MA_DECLARE_CLASS(TNewCKColorAdjustView)
MA_DECLARE_CLASS(TNewAllToolsWindow)
MA_DECLARE_CLASS(TDragAndDropToolWindow)
MA_DECLARE_CLASS(TDragDropColorAdjustView)
MA_DECLARE_CLASS(TShowValueScrollBar)
MA_DECLARE_CLASS(TRotateAnyAngleScrollBar)
MA_DECLARE_CLASS(TMySmallTabbedView)

void RegisterPaletteClasses() {
    RegisterClass_TNewCKToolWindow();
    RegisterClass_TNewCKColorAdjustView();
    RegisterClass_TNewAllToolsWindow();
    RegisterClass_TDragAndDropToolWindow();
    RegisterClass_TDragDropColorAdjustView();
    RegisterClass_TShowValueScrollBar();
    RegisterClass_TRotateAnyAngleScrollBar();
    RegisterClass_TMySmallTabbedView();
}

bool PaletteInSetupMode(TWindow* palette) {
    auto* allTools = dynamic_cast<TNewAllToolsWindow*>(palette);
    return allTools != nullptr && allTools->IsInSetupMode();
}

void BindPaletteToFrame(TWindow* palette, TDropPreviewImage* frame) {
    if (frame == nullptr)
        return;
    // The drop view and its composite are set before the picture is bound. A palette of neither
    // class leaves by the return, with nothing changed.
    if (auto* allTools = dynamic_cast<TNewAllToolsWindow*>(palette)) {
        allTools->SetDropView(frame->GetSuperView(), frame->GetDoComposite());
    } else if (auto* keying = dynamic_cast<TNewCKToolWindow*>(palette)) {
        keying->SetDropView(frame->GetSuperView(), frame->GetDoComposite());
    } else {
        return;
    }
    BindPaletteToPicture(palette, frame);
    // The cast is unchecked: it relies on the return above and on TNewAllToolsWindow being derived
    // from TNewCKToolWindow.
    static_cast<TNewCKToolWindow*>(palette)->PrepareForChromaKey();
}

void BindPaletteToPicture(TWindow* palette, TPreviewImage* picture) {
    auto* keying = dynamic_cast<TNewCKToolWindow*>(palette);
    if (keying == nullptr || picture == nullptr)
        return;
    // The owner is set before the colour views are looked up, so the classic view's session starts
    // with the new picture in place. Either view may be absent from a palette.
    keying->SetOwnerView(picture);
    if (auto* colours = dynamic_cast<TCIFilterColorAdjustView*>(palette->FindSubView(FOUR_CHAR_CODE("civw"))))
        colours->SetOwnerView(picture);
    if (auto* classic = dynamic_cast<TColorAdjustView*>(palette->FindSubView(FOUR_CHAR_CODE("clad"))))
        classic->StartColorAdjustSession();
}

void SavePaletteSettings(TWindow* palette) {
    if (auto* keying = dynamic_cast<TNewCKToolWindow*>(palette))
        keying->SaveSettings();
}

void SetPalettePage(TWindow* palette, TDropView* page) {
    if (auto* tools = dynamic_cast<TDragAndDropToolWindow*>(palette))
        tools->SetDropView(page);
}

void UpdatePaletteInfo(TWindow* palette) {
    if (auto* tools = dynamic_cast<TDragAndDropToolWindow*>(palette))
        tools->UpdateInfo();
}

OSType PaletteCurrentTool(TWindow* palette) {
    if (auto* allTools = dynamic_cast<TNewAllToolsWindow*>(palette))
        return allTools->GetCurrentTool();
    if (auto* keying = dynamic_cast<TNewCKToolWindow*>(palette))
        return keying->GetCurrentTool();
    if (auto* tools = dynamic_cast<TDragAndDropToolWindow*>(palette))
        return tools->GetCurrentTool();
    // Any other window, or none at all, counts as having the pointer selected, so callers need no
    // check of their own.
    return kToolPointer;
}

void PaletteDoubleClickZoom(TDropPreviewImage* frame, SInt16 zoomKind) {
    if (frame == nullptr)
        return;
    // The double click does not zoom while the keying window is shown with its "stab" control at
    // 1. If the window is hidden, or the control is missing or has another value, the zoom goes
    // ahead.
    if (TWindow* keying = FindWindowWithIdentifier(TNewCKToolWindow::kIdentifier);
        keying != nullptr && keying->IsShown())
        if (auto* tabs = dynamic_cast<TCtlMgr*>(keying->FindSubView(FOUR_CHAR_CODE("stab")));
            tabs != nullptr && tabs->GetValue() == 1)
            return;
    frame->DoZoomImage2(zoomKind);
}
