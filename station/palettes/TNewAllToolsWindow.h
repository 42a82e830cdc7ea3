// The all-tools palette ('natw', view 2139) of the chroma-key template mode: the chroma-key tool palette with two
// pages (the key 2161, shift and zoom 2162) that reopens where the operator left it, or at the display's bottom
// right corner, and a setup mode in which the edited frame's settings become the template's defaults; in setup mode
// it saves the settings into the template or loads them from it.
#pragma once

#include "station/palettes/TNewCKToolWindow.h"

class TNewAllToolsWindow : public TNewCKToolWindow {
public:
    TNewAllToolsWindow() = default;
    TNewAllToolsWindow(const TNewAllToolsWindow&) = default;
    TNewAllToolsWindow* Clone() const override { return new TNewAllToolsWindow(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Hiding a shown palette remembers where it was first.
    void Show(bool show, bool redraw) override;

    // 'zmsh' while the shift-and-zoom page shows, 'keyi' while the key's page does, '????' otherwise.
    OSType GetCurrentTool() const;
    // On the display that shows most of the palette: its bottom right corner at the display's right edge, one
    // pixel above its bottom.
    void SetDefaultLocation();
    // The key's page is offered only for a chroma-key frame; otherwise the palette shows shift and zoom.
    void SetDropView(TView* canvas, bool composite);
    bool IsInSetupMode() const { return fSetupMode; }

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("natw");
    static constexpr SInt16 kViewID = 2139;
    // Asks before the frame's settings go into the template (answer 5 saves).
    static constexpr SInt16 kSaveToTemplateAlertID = 1090;
    static constexpr SInt16 kSaveToTemplateItem = 5;

private:
    // 'sato' and 'lofr' show exactly in setup mode, the preview window's template button 'chtm' exactly outside it.
    void ShowSetupControls();

    bool fSetupMode = false;
};
