// The layout editor's two size dialogs: the object size window (view 1116) for the position and size of one object
// or of a new one, and the layout size window (view 1101) for a page. Both show their values in pixels, inches or
// centimetres and hand back whole points (72 to the inch; one pixel is one point); they only convert, and their
// callers check the result against the page.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TWindow.h"

class TFloatText;
class TLayoutObject;

constexpr SInt16 kObjectSizeWindowView = 1116;

// The units of the size windows' pop-ups, by item.
enum SizeUnit : SInt16 { kUnitPixels = 1, kUnitInches = 2, kUnitCentimetres = 3 };

// A value in the unit in points, and points in the unit. The resolution is always 72: a pixel is a point.
double SizeUnitToPoints(double value, SInt16 unit);
double SizeUnitFromPoints(double points, SInt16 unit);
// The number format of values in the unit: whole pixels, inches and centimetres to two decimals.
const char* SizeUnitFormat(SInt16 unit);
// The smallest width or height an object may be given in the unit.
double SizeUnitMinimum(SInt16 unit);

// The identifier of the view that sent an event to a window; 0 for any other handler.
IDType IdentifierOf(TEventHandler* source);

class TObjectSizeWindow : public TWindow {
public:
    TObjectSizeWindow() = default;
    TObjectSizeWindow(const TObjectSizeWindow&) = default;
    ~TObjectSizeWindow() override = default;
    TObjectSizeWindow* Clone() const override { return new TObjectSizeWindow(*this); }

    // The four fields take two decimals and at most 9999; inches, no object, not proportional (the linked mark
    // hidden).
    void DoPostCreate(TDocument* itsDocument) override;
    // Shows the bounds (whole points) of the object (none for a new object) in the unit; the proportional flag
    // links width and height by the object's proportions while it is on.
    void SetObject(TLayoutObject* object, bool proportional, short unit, CLongRect_AC bounds, short resolution);
    // The rectangle entered, in whole points; resolution 72.
    void GetLayoutSize(CLongRect_AC& bounds, short& resolution);
    // After a choice in 'unit': the four fields shown in the chosen unit.
    void CalculateSize();
    // The field's value taken from one unit into the other, shown in the other's format; the width and height take
    // the other unit's minimum for what is typed later.
    void CalculateAndSetNewValue(IDType field, short fromUnit, short toUnit);
    // A value in the unit in points (the resolution is fixed at 72).
    static double CalculateValue(double value, short unit, long resolution);
    // The keep-proportions box, the unit pop-up and, with an object kept in proportion, a width or height left.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    SInt16 GetUnit() const { return fUnit; }
    bool IsProportional() const { return fProportional; }

private:
    TFloatText* Field(IDType field);
    double FieldValue(IDType field);

    SInt16 fUnit = kUnitInches;
    TLayoutObject* fObject = nullptr;
    bool fProportional = false;
};
MA_DECLARE_CLASS(TObjectSizeWindow)

class TLayoutSizeWindow : public TWindow {
public:
    TLayoutSizeWindow() = default;
    TLayoutSizeWindow(const TLayoutSizeWindow&) = default;
    ~TLayoutSizeWindow() override = default;
    TLayoutSizeWindow* Clone() const override { return new TLayoutSizeWindow(*this); }

    // Inches for both, two decimals.
    void DoPostCreate(TDocument* itsDocument) override;
    // After a choice in 'poph' or 'popv': the width or height shown in its pop-up's unit.
    void CalculateSize(IDType popup);
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // The page size in whole points (h the width, v the height), each from its own unit; resolution 72.
    void GetLayoutSize(CLongPoint_AC& size, short& resolution);

    SInt16 GetWidthUnit() const { return fWidthUnit; }
    SInt16 GetHeightUnit() const { return fHeightUnit; }

private:
    SInt16 ShownUnit(IDType popup);

    SInt16 fWidthUnit = kUnitInches;
    SInt16 fHeightUnit = kUnitInches;
};
MA_DECLARE_CLASS(TLayoutSizeWindow)
