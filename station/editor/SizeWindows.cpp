/*
 * Both windows keep the unit their fields are currently shown in beside the pop-up that offers the
 * choice, and every conversion goes through points. A pop-up hit reaches DoEvent, which calls
 * CalculateSize; this compares the pop-up with the remembered unit, reads the field in the old
 * unit, shows it in the new one and remembers that. The object window does this for its four
 * fields together, the layout window for width and height separately. SetObject fills the object
 * window after DoPostCreate has reset it. Controls are looked up by identifier at each use, and a
 * missing field is skipped or read as 0.
 */
#include "station/editor/SizeWindows.h"

#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "station/layout/TLayoutObject.h"
#include "widgets/TFloatText.h"

#include <cmath>

MA_DEFINE_CLASS(TObjectSizeWindow)
MA_DEFINE_CLASS(TLayoutSizeWindow)

IDType IdentifierOf(TEventHandler* source) {
    // The cast gives null for a null source as well, so that also ends as 0.
    auto* view = dynamic_cast<TView*>(source);
    return view != nullptr ? view->GetIdentifier() : 0;
}

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kCentimetresPerInch = 2.54;
constexpr double kLargestSizeValue = 9999;
constexpr const char* kTwoDecimals = "###0.##";
constexpr IDType kLeftField = FOUR_CHAR_CODE("xloc");
constexpr IDType kTopField = FOUR_CHAR_CODE("yloc");
constexpr IDType kWidthField = FOUR_CHAR_CODE("hsiz");
constexpr IDType kHeightField = FOUR_CHAR_CODE("vsiz");
constexpr IDType kUnitPopup = FOUR_CHAR_CODE("unit");
constexpr IDType kProportionalBox = FOUR_CHAR_CODE("cspp");
constexpr IDType kProportionalMark = FOUR_CHAR_CODE("prop");
constexpr IDType kWidthUnitPopup = FOUR_CHAR_CODE("poph");
constexpr IDType kHeightUnitPopup = FOUR_CHAR_CODE("popv");
// SetObject pairs this order with its own list of left, top, width and height; the two must change
// together.
constexpr IDType kObjectFields[] = {kLeftField, kTopField, kWidthField, kHeightField};

TFloatText* FloatField(TWindow& window, IDType field) {
    return dynamic_cast<TFloatText*>(window.FindSubView(field));
}

double ValueOf(TFloatText* field) {
    double value = 0;
    if (field != nullptr)
        field->GetValue(value);
    return value;
}

void ShowInUnit(TFloatText& field, double value, SInt16 unit) {
    // The format goes in first without a redraw, so the field is drawn once, with the new value
    // already in the new format.
    field.SetFormat(CStr255_AC(SizeUnitFormat(unit)), false);
    field.SetValue(value, true);
}

bool IsSizeField(IDType field) {
    return field == kWidthField || field == kHeightField;
}

} // namespace

// A unit other than inches or centimetres counts as pixels and passes unchanged. 2.54 centimetres
// give 2.54 * 72 / 2.54 = 72 points.
double SizeUnitToPoints(double value, SInt16 unit) {
    switch (unit) {
    case kUnitInches:
        return value * kPointsPerInch;
    case kUnitCentimetres:
        return value * kPointsPerInch / kCentimetresPerInch;
    default:
        return value;
    }
}

double SizeUnitFromPoints(double points, SInt16 unit) {
    switch (unit) {
    case kUnitInches:
        return points / kPointsPerInch;
    case kUnitCentimetres:
        return points / kPointsPerInch * kCentimetresPerInch;
    default:
        return points;
    }
}

const char* SizeUnitFormat(SInt16 unit) {
    return unit == kUnitPixels ? "###0" : kTwoDecimals;
}

double SizeUnitMinimum(SInt16 unit) {
    switch (unit) {
    case kUnitInches:
        return 0.19;
    case kUnitCentimetres:
        return 0.5;
    default:
        return 14;
    }
}

// TObjectSizeWindow

void TObjectSizeWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    for (IDType id : kObjectFields)
        if (TFloatText* field = Field(id)) {
            field->SetFormat(CStr255_AC(kTwoDecimals), false);
            field->SetMax(kLargestSizeValue, false);
        }
    fUnit = kUnitInches;
    // With no object, leaving a field changes nothing else until SetObject supplies one.
    fObject = nullptr;
    fProportional = false;
    if (TView* mark = FindSubView(kProportionalMark))
        mark->Show(false, false);
}

TFloatText* TObjectSizeWindow::Field(IDType field) {
    return FloatField(*this, field);
}

double TObjectSizeWindow::FieldValue(IDType field) {
    return ValueOf(Field(field));
}

void TObjectSizeWindow::SetObject(TLayoutObject* object, bool proportional, short unit, CLongRect_AC bounds,
                                  short resolution) {
    // The pointer is kept, not copied: DoEvent reads the object's bounds later, so the object must
    // outlive its use here.
    fObject = object;
    fProportional = proportional;
    if (auto* box = dynamic_cast<TCheckBox*>(FindSubView(kProportionalBox)))
        box->SetState(proportional, true);
    if (TView* mark = FindSubView(kProportionalMark))
        mark->Show(proportional, true);
    if (auto* popup = dynamic_cast<TPopup*>(FindSubView(kUnitPopup)))
        popup->SetCurrentItem(unit, true);
    // Kept equal to the pop-up's item, so that a later CalculateSize sees a change only when
    // another unit is chosen.
    fUnit = unit;
    const long values[] = {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
    for (size_t i = 0; i < 4; ++i) {
        if (TFloatText* field = Field(kObjectFields[i])) {
            if (IsSizeField(kObjectFields[i]))
                field->SetMin(0, false); // no unit's minimum yet on the bounds as they come
            // The value goes in as points, which a resolution of 72 leaves unchanged, and the call
            // below converts it in place: a width of 144 ends as 2 when the unit is inches.
            field->SetValue(double(values[i]) * resolution / kPointsPerInch, false);
        }
        CalculateAndSetNewValue(kObjectFields[i], kUnitPixels, unit);
    }
}

void TObjectSizeWindow::CalculateAndSetNewValue(IDType field, short fromUnit, short toUnit) {
    TFloatText* text = Field(field);
    if (text == nullptr)
        return;
    // Worked out before the minimum is touched, since setting that may alter what the field holds.
    const double value = SizeUnitFromPoints(CalculateValue(ValueOf(text), fromUnit, 72), toUnit);
    // The field takes the new unit's minimum before its new value, and only this field: a field holds its value to
    // its limits whenever they change, so the minimum of one unit on a value still shown in another would change
    // it (5 inches held at 14 pixels become 14 inches). Width and height are always converted together, so both
    // end with the unit's minimum.
    if (IsSizeField(field))
        text->SetMin(SizeUnitMinimum(toUnit), false);
    ShowInUnit(*text, value, toUnit);
}

double TObjectSizeWindow::CalculateValue(double value, short unit, [[maybe_unused]] long resolution) {
    return SizeUnitToPoints(value, unit);
}

void TObjectSizeWindow::CalculateSize() {
    auto* popup = dynamic_cast<TPopup*>(FindSubView(kUnitPopup));
    if (popup == nullptr)
        return;
    // Choosing the unit already shown must stop here, as converting back and forth could only lose
    // decimals.
    const SInt16 chosen = popup->GetCurrentItem();
    if (chosen == fUnit)
        return;
    for (IDType id : kObjectFields)
        CalculateAndSetNewValue(id, fUnit, chosen);
    // Set only after the loop, which needs the old unit to read each field.
    fUnit = chosen;
}

void TObjectSizeWindow::GetLayoutSize(CLongRect_AC& bounds, short& resolution) {
    auto* popup = dynamic_cast<TPopup*>(FindSubView(kUnitPopup));
    const SInt16 unit = popup != nullptr ? popup->GetCurrentItem() : fUnit;
    // Each value is rounded to a whole point by itself. The right and bottom edges are then added
    // from rounded parts, so the width does not depend on the position: left 1.27 and width 5.08
    // centimetres give 36 and 144, hence right 180.
    const auto points = [&](IDType field) { return std::lround(CalculateValue(FieldValue(field), unit, 72)); };
    bounds.top = points(kTopField);
    bounds.left = points(kLeftField);
    bounds.right = bounds.left + points(kWidthField);
    bounds.bottom = bounds.top + points(kHeightField);
    resolution = 72;
}

void TObjectSizeWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    switch (eventNumber) {
    case mCheckBoxHit:
        if (auto* box = dynamic_cast<TCheckBox*>(FindSubView(kProportionalBox)); box != nullptr && source == box) {
            // Ticking the box leaves the fields as they are; the proportions are applied when a
            // width or height is next left.
            fProportional = box->IsOn();
            if (TView* mark = FindSubView(kProportionalMark))
                mark->Show(fProportional, true);
        }
        break;
    case mPopupHit:
        if (IdentifierOf(source) == kUnitPopup)
            CalculateSize();
        break;
    case kFloatTextLeft: {
        if (fObject == nullptr || !fProportional)
            break;
        CLongRect_AC bounds;
        // The ratio comes from the object, not from the fields, so repeated edits do not let it
        // drift. Being a ratio it holds in any unit: for an object of 200 by 100, a width of 3
        // gives a height of 3 * 100 / 200 = 1.5.
        fObject->GetBounds(bounds);
        const double width = double(bounds.right - bounds.left);
        const double height = double(bounds.bottom - bounds.top);
        // An empty object has no usable proportions, and a zero side would be divided by below.
        if (width <= 0 || height <= 0)
            break;
        const IDType left = IdentifierOf(source);
        if (left == kWidthField) {
            if (TFloatText* other = Field(kHeightField))
                other->SetValue(FieldValue(kWidthField) * height / width, true);
        } else if (left == kHeightField) {
            if (TFloatText* other = Field(kWidthField))
                other->SetValue(FieldValue(kHeightField) * width / height, true);
        }
        break;
    }
    default:
        break;
    }
}

// TLayoutSizeWindow

void TLayoutSizeWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    fWidthUnit = kUnitInches;
    fHeightUnit = kUnitInches;
    for (IDType id : {kWidthField, kHeightField})
        if (TFloatText* field = FloatField(*this, id))
            field->SetFormat(CStr255_AC(kTwoDecimals), false);
    // The pop-ups must start on the remembered units, or the first choice would be converted from
    // the wrong one.
    for (IDType id : {kWidthUnitPopup, kHeightUnitPopup})
        if (auto* popup = dynamic_cast<TPopup*>(FindSubView(id)))
            popup->SetCurrentItem(kUnitInches, false);
}

// Without the pop-up the remembered unit stands in, so CalculateSize then finds no change.
SInt16 TLayoutSizeWindow::ShownUnit(IDType popup) {
    if (auto* control = dynamic_cast<TPopup*>(FindSubView(popup)))
        return control->GetCurrentItem();
    return popup == kWidthUnitPopup ? fWidthUnit : fHeightUnit;
}

void TLayoutSizeWindow::CalculateSize(IDType popup) {
    // DoEvent passes on the identifier of whatever sent the pop-up event, so others are turned
    // away here.
    if (popup != kWidthUnitPopup && popup != kHeightUnitPopup)
        return;
    const bool width = popup == kWidthUnitPopup;
    SInt16& unit = width ? fWidthUnit : fHeightUnit;
    const SInt16 chosen = ShownUnit(popup);
    if (chosen == unit)
        return;
    TFloatText* field = FloatField(*this, width ? kWidthField : kHeightField);
    // A copy, because unit refers to the member itself and is overwritten next. Going from inches
    // to centimetres, 8.5 becomes 612 points and then 21.59.
    const SInt16 from = unit;
    unit = chosen;
    if (field != nullptr)
        ShowInUnit(*field, SizeUnitFromPoints(SizeUnitToPoints(ValueOf(field), from), chosen), chosen);
}

void TLayoutSizeWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    if (eventNumber == mPopupHit)
        CalculateSize(IdentifierOf(source));
}

void TLayoutSizeWindow::GetLayoutSize(CLongPoint_AC& size, short& resolution) {
    // Width and height are converted separately, so one may be in inches and the other in
    // centimetres.
    size.h = std::lround(SizeUnitToPoints(ValueOf(FloatField(*this, kWidthField)), ShownUnit(kWidthUnitPopup)));
    size.v = std::lround(SizeUnitToPoints(ValueOf(FloatField(*this, kHeightField)), ShownUnit(kHeightUnitPopup)));
    resolution = 72;
}
