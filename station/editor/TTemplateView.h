// The layout view of templates and chroma-key templates.
#pragma once

#include "station/editor/TLayoutView.h"

// FIXME: the template view's own parts are not built (its automatic nodes, its command 1107): it is the layout
// view as it is, and placing an automatic node does nothing.
class TTemplateView : public TLayoutView {
public:
    TTemplateView() = default;
    TTemplateView(const TTemplateView&) = default;
    TTemplateView* Clone() const override { return new TTemplateView(*this); }

    void PlaceAutoNode(const CStr255_AC& nodeName);
};
