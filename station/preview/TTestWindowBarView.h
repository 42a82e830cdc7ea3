// The preview window's mode bar ('wbar', across the window's top): a background strip ('shad'), the reset item at
// its right end ('rset'), the folder item to the left of it ('fold') and an item centred on the strip ('ssss'). Each
// mode change gives the bar its master window and whether the reset item shows, and the bar lays itself and its
// items out to that window's width. The preview's own bar carries its folder name in 'fold', the mode pop-up 'pmod'
// and the page pop-up as its 'rset'.
#pragma once

#include "platform/macapp/TView.h"

class TWindow;

class TTestWindowBarView : public TView {
public:
    TTestWindowBarView* Clone() const override { return new TTestWindowBarView(*this); }

    TWindow* SetMasterWindow(TWindow* window) { return fMasterWindow = window; }
    TWindow* GetMasterWindow() const { return fMasterWindow; }
    // Whether the reset item shows; the preview's page pop-up is also shown or hidden at once.
    bool SetDoShowRSET(bool show);
    bool GetDoShowRSET() const { return fShowRSET; }

    // The bar at the window's top-left corner, as wide as the master window; with a strip, the strip as wide as
    // the bar and the three items placed on it. Without a master window only the corner is set.
    void AlignItems();
    // 5 pixels from the strip's right end and 4 from its top; when hidden, below the strip and out of sight.
    void AlignItemRSET();
    // 5 pixels to the left of the reset item, wherever that now is.
    void AlignItemFOLD();
    // Centred on the strip; an item as wide or as tall as the strip is left where it is.
    void AlignItemSSSS();
    void SetFolderText(const CStr255_AC& text);
    void SetMode(SInt16 mode);

private:
    TWindow* fMasterWindow = nullptr;
    bool fShowRSET = false;
};

void RegisterTestWindowBarViewClass();
