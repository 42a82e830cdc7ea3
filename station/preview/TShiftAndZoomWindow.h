// The shift-and-zoom palette ('shzo'): buttons that shift, zoom and reset the one-up view attached to it, apply
// its settings to all pictures and close it. Without an attached view its buttons do nothing; hiding it detaches
// the view. Only a one-up view can be attached, never a picture of the drag-and-drop page, so neither 'done' nor
// hiding has a page picture to deselect (as the chroma-key palette does while the drag-and-drop tool window is
// hidden).
#pragma once

#include "platform/macapp/TEventHandler.h"
#include "platform/macapp/TFloatWindow.h"

class TOneUpPreviewImage;

class TShiftAndZoomWindow : public TFloatWindow {
public:
    TShiftAndZoomWindow* Clone() const override { return new TShiftAndZoomWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void AttachView(TOneUpPreviewImage* view) { fView = CHandlerRef_AC<TOneUpPreviewImage>(view); }
    TOneUpPreviewImage* GetAttachedView() const { return fView.Get(); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void Show(bool show, bool redraw) override;

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("shzo");

private:
    CHandlerRef_AC<TOneUpPreviewImage> fView;
};

void RegisterShiftAndZoomWindowClass();
