// The operator's hand on the page: the tool palette, the mouse (the double click's zoom, the option click's overlay),
// the cursor's colour values, and the overlay graphic to change.
#include "station/composition/TDropView.h"

#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "station/composition/DropViewInternals.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/layout/TOverlayObject.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/WindowLookup.h"

#include <cmath>
#include <cstring>
#include <vector>

// Overlays to change

std::vector<TView*> TDropView::ExchangeableOverlayViews(const CLongPoint_AC* where, bool excludeCutOuts) const {
    const DropViewNeighbourCalls& calls = dropview::neighbourCalls();
    // An empty list results when no overlayOf call is installed, since the overlay behind a view
    // cannot be looked up then.
    std::vector<TView*> found;
    const std::vector<TView*>& views = GetSubViews();
    // Front to back: the last subview lies in front.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        TView* view = *it;
        if (view->GetIdentifier() != dropview::kOverlayViewIdentifier || !calls.overlayOf)
            continue;
        // The point arrives in the page's coordinates and is converted to the overlay view's own
        // before the hit test. A null point means overlays anywhere on the page qualify.
        if (where != nullptr && !view->ContainsMouse(view->SuperToLocal(*where)))
            continue;
        TOverlayObject* overlay = calls.overlayOf(view);
        if (overlay == nullptr || overlay->fType != kFileOverlayObjectType)
            continue;
        // The cast relies on the type check just above it; only file overlays reach this line.
        auto* file = static_cast<TFileOverlayObject*>(overlay);
        if (file->fOverlayKind != TFileOverlayObject::kOwnCategory || (excludeCutOuts && file->IsCutOut()))
            continue;
        found.push_back(view);
    }
    return found;
}

// The result tells whether there was any candidate, not whether one became the target.
// HandleMouseDown relies on this: an option click over several overlays counts as handled even
// when the operator picks none.
bool TDropView::TargetOverlay(const std::vector<TView*>& views) {
    if (views.empty())
        return false;
    if (views.size() == 1) {
        views.front()->SetTarget();
        return true;
    }
    const DropViewNeighbourCalls& calls = dropview::neighbourCalls();
    const SInt16 chosen = calls.pickOverlay ? calls.pickOverlay(views) : SInt16(0);
    // The pick counts from 1: with three views, 2 targets the element at index 1, while 0 or 4
    // leaves the target as it was.
    if (chosen >= 1 && size_t(chosen) <= views.size())
        views[size_t(chosen) - 1]->SetTarget();
    return true;
}

// Considers the whole page and leaves cut-outs out, whereas the option click looks under the mouse
// and accepts them.
void TDropView::GetGraphicToChange() {
    TargetOverlay(ExchangeableOverlayViews(nullptr, true));
}

// Tool palette and mouse

void TDropView::ShowToolWindow() {
    if (fToolPalette == nullptr && gViewServer != nullptr) {
        // A palette the program cannot make is left out: the page works without it.
        try {
            fToolPalette = gViewServer->NewTemplateWindow(1204, nullptr);
        } catch (const CException_AC&) {
            fToolPalette = nullptr;
        }
        if (fToolPalette == nullptr)
            return;
        // The operator's close only hides the palette: it lives as long as the page.
        fToolPalette->SetFreeOnClosing(false);
        // The palette learns its page once, when it is made; later calls only open and select the
        // same window.
        if (dropview::neighbourCalls().setDropView)
            dropview::neighbourCalls().setDropView(fToolPalette, this);
    }
    if (fToolPalette == nullptr)
        return;
    fToolPalette->Open();
    fToolPalette->Select();
}

// The double click is tried first, then the option click, and whatever neither takes goes to the
// inherited handler. A zoom preference other than 1 or 2 lets a double click fall through to the
// later steps.
bool TDropView::HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    if (event != nullptr && event->GetClickCount() == 2 && dropview::templateMode(getAppMode())) {
        const SInt16 zoom = getMyNewOneUpPrefs()->ckZoomKind;
        if (zoom == 1 || zoom == 2) {
            TWindow* keying = FindWindowWithIdentifier(FOUR_CHAR_CODE("ckto"));
            TView* tabs =
                keying != nullptr && keying->IsShown() ? keying->FindSubView(FOUR_CHAR_CODE("tabs")) : nullptr;
            auto* tabControl = dynamic_cast<TCtlMgr*>(tabs);
            const bool keyingTab = tabControl != nullptr && tabControl->GetValue() == 1;
            // While the shown window's tab control stands at 1 the zoom is held back, yet the
            // double click still counts as handled. The zoom goes to the first frame found,
            // wherever on the page the click fell.
            if (!keyingTab)
                if (auto* frame = dynamic_cast<TDropPreviewImage*>(GetFirstViewOfType(kFrameIdentifier))) {
                    if (dropview::neighbourCalls().doubleClickZoom)
                        dropview::neighbourCalls().doubleClickZoom(frame, zoom);
                    else
                        frame->DoZoomImage2(zoom);
                }
            return true;
        }
    }
    if (event != nullptr && event->IsOptionKeyPressed()) {
        const CLongPoint_AC where = theMouse;
        if (TargetOverlay(ExchangeableOverlayViews(&where, false)))
            return true;
    }
    return TView::HandleMouseDown(theMouse, event, hysteresis);
}

// Reports the colour under the mouse as a side effect of being asked for the cursor; the cursor
// itself is the inherited one.
SInt16 TDropView::GetCursorID() {
    TWindow* values = FindWindowWithIdentifier(FOUR_CHAR_CODE("rgbw"));
    // GetMouse and GetCPixel both work in the current port's coordinates, so the view must be
    // focused before either is called.
    if (values != nullptr && Focus()) {
        Point mouse{0, 0};
        GetMouse(&mouse);
        RGBColor pixel{0, 0, 0};
        GetCPixel(mouse.h, mouse.v, &pixel);
        // Each 16-bit colour channel is cut to its high byte, so 0x8000 is shown as 128 and 0xFFFF
        // as 255.
        if (dropview::neighbourCalls().showRGBValues)
            dropview::neighbourCalls().showRGBValues(values->FindSubView(FOUR_CHAR_CODE("rgbv")),
                                                     SInt16(pixel.red >> 8), SInt16(pixel.green >> 8),
                                                     SInt16(pixel.blue >> 8), mouse.h, mouse.v);
    }
    return TView::GetCursorID();
}
