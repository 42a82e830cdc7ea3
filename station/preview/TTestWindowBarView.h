// The preview window's mode bar ('wbar', across the window's top): the input folder's name ('fold'), the mode
// pop-up ('pmod') and the page pop-up ('rset'), with the buttons of the modes beside them.
//
// FIXME: least form, replaced with the mode bar of the preview's palettes: this form keeps its master window, shows
// or hides the page pop-up and sets the folder text and the mode; its items keep the places of its description
// (aligning them to the window's width is not done).
#pragma once

#include "platform/macapp/TView.h"

class TWindow;

class TTestWindowBarView : public TView {
public:
    TTestWindowBarView* Clone() const override { return new TTestWindowBarView(*this); }

    void SetMasterWindow(TWindow* window) { fMasterWindow = window; }
    TWindow* GetMasterWindow() const { return fMasterWindow; }
    // Whether the page pop-up 'rset' is shown.
    void SetDoShowRSET(bool show);
    bool GetDoShowRSET() const { return fShowRSET; }
    void AlignItems() {}
    void SetFolderText(const CStr255_AC& text);
    void SetMode(SInt16 mode);

private:
    TWindow* fMasterWindow = nullptr;
    bool fShowRSET = false;
};

void RegisterTestWindowBarViewClass();
