// The station's adorners: T3DFrameAdorner, a sunken two-pixel bevel that marks the selected or target view
// (identifier 'frme'); T3DButtonAdorner, a raised bevel for button-like views; TInFrameAdorner, the framework's
// plain frame under a class name of its own. A view marks itself selected by adding a new T3DFrameAdorner and
// unmarks itself by deleting its adorner 'frme'.
#pragma once

#include "platform/macapp/CRGBColor_AC.h"
#include "platform/macapp/TAdorner.h"

class TInFrameAdorner : public TFrameAdorner {
public:
    TInFrameAdorner();
    TInFrameAdorner* Clone() const override { return new TInFrameAdorner(*this); }
};

class T3DFrameAdorner : public TFrameAdorner {
public:
    T3DFrameAdorner();
    T3DFrameAdorner* Clone() const override { return new T3DFrameAdorner(*this); }
    void Draw(TView* itsView, const CLongRect_AC& area) override;
};

class T3DButtonAdorner : public TFrameAdorner {
public:
    T3DButtonAdorner();
    T3DButtonAdorner* Clone() const override { return new T3DButtonAdorner(*this); }
    void Draw(TView* itsView, const CLongRect_AC& area) override;
};

// The two grey levels of the bevels.
inline constexpr CRGBColor_AC kBevelDark = CRGBColor_AC::Gray(0x9000);
inline constexpr CRGBColor_AC kBevelLight = CRGBColor_AC::Gray(0xF000);

// Two rings inside the view's adorn extent: top and left edges in `first`, bottom and right in `second`. Nothing
// is drawn when the extent does not meet the area; the foreground colour is black afterwards in any case.
void DrawBevel(TView* itsView, const CLongRect_AC& area, const RGBColor& first, const RGBColor& second);
