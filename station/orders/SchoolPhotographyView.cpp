#include "station/orders/SchoolPhotographyView.h"

#include "platform/macapp/TWindow.h"
#include "widgets/WindowLookup.h"

void TSchoolPhotographyView::SetStudentSpec(const CStr255_AC& student, bool redraw) {
    fStudent = student;
    if (redraw)
        ForceRedraw();
}

TSchoolPhotographyView* openSchoolPhotographyView() {
    TWindow* window = FindWindowWithIdentifier(TSchoolPhotographyView::kWindowIdentifier);
    return window != nullptr
               ? dynamic_cast<TSchoolPhotographyView*>(window->FindSubView(TSchoolPhotographyView::kIdentifier))
               : nullptr;
}

short getPackageQuantity() {
    return 0;
}
