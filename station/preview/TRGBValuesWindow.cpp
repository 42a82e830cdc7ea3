/*
 * Fills the number fields of the RGB palette and finds the palette's view among the open windows.
 * A caller gets the view from openRGBValuesView, which may answer null, and hands it a point and
 * three colour values; each value then goes to the subview with the matching identifier.
 */
#include "station/preview/TRGBValuesWindow.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TEditText.h"
#include "widgets/PaletteReaders.h"
#include "widgets/WindowLookup.h"

CPoint_AC TRGBValuesWindow::GetOffset() const {
    constexpr SInt16 kLeft = 3, kBelowThumbnails = 41;
    return CPoint_AC(kLeft, SInt16(getThumbNailWindowHeight() + kBelowThumbnails));
}

void TRGBValuesView::SetRGBValues(CPoint_AC where, long red, long green, long blue) {
    const std::pair<IDType, long> fields[] = {{FOUR_CHAR_CODE("red "), red},
                                              {FOUR_CHAR_CODE("gree"), green},
                                              {FOUR_CHAR_CODE("blue"), blue},
                                              {FOUR_CHAR_CODE("horz"), where.h},
                                              {FOUR_CHAR_CODE("vert"), where.v}};
    // A field that is absent or is not a TNumberText is passed over, and the remaining values are
    // still set.
    for (auto [id, value] : fields)
        if (auto* field = dynamic_cast<TNumberText*>(FindSubView(id)))
            field->SetValue(value, true);
}

TRGBValuesView* openRGBValuesView() {
    TWindow* window = FindWindowWithIdentifier(TRGBValuesWindow::kIdentifier);
    return window != nullptr ? dynamic_cast<TRGBValuesView*>(window->FindSubView(TRGBValuesView::kIdentifier))
                             : nullptr;
}

MA_DEFINE_CLASS(TRGBValuesWindow)
MA_DEFINE_CLASS(TRGBValuesView)

void RegisterRGBValuesClasses() {
    RegisterClass_TRGBValuesWindow();
    RegisterClass_TRGBValuesView();
}
