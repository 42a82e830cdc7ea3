// A modal window that fills the display showing the largest part of it (the e-mail entry, image selection and
// white-balance windows derive from it).
#pragma once

#include "widgets/TMyModalWindow.h"

class TResizeToScreenWindow : public TMyModalWindow {
public:
    TResizeToScreenWindow() = default;
    TResizeToScreenWindow(const TResizeToScreenWindow&) = default;
    TResizeToScreenWindow* Clone() const override { return new TResizeToScreenWindow(*this); }

    // After the window's own set-up, its frame becomes that display's bounds.
    void DoPostCreate(TDocument* itsDocument) override;
};
