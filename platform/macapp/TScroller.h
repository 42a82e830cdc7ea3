// A view that scrolls its subviews: they are drawn and hit shifted by the scroller's translation, the point of
// their coordinates shown at the scroller's top-left.
#pragma once

#include "platform/macapp/TView.h"

class TScroller : public TView {
public:
    TScroller() = default;
    TScroller(const TScroller&) = default;
    TScroller* Clone() const override { return new TScroller(*this); }

    CLongPoint_AC GetTranslation() const { return fTranslation; }
    // Scrolls so that the point of the subviews' coordinates is at the top-left, pinned to [0, fScrollLimit].
    virtual void ScrollTo(const CLongPoint_AC& position, bool redraw);
    void ScrollBy(const CLongPoint_AC& delta, bool redraw) { ScrollTo(fTranslation + delta, redraw); }
    CLongPoint_AC GetScrollLimit() const { return fScrollLimit; }
    void SetScrollLimit(const CLongPoint_AC& limit) { fScrollLimit = limit; }

protected:
    CLongPoint_AC GetSubViewOffset() const override { return CLongPoint_AC() - fTranslation; }

private:
    CLongPoint_AC fTranslation;
    CLongPoint_AC fScrollLimit;
};
