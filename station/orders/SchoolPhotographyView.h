// The school photography view ('scho' in the school window 'spho', view 1242): the current student and the
// package quantities of the picture on screen.
// FIXME: least form. The package rows (Setup), the loading and saving of the picture's student order
// (BeginPreview, EndPreview), Reset and PrintOrder are not built; the view keeps the student it is shown.
#pragma once

#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TView.h"

class TImageFileObject;

class TSchoolPhotographyView : public TView {
public:
    TSchoolPhotographyView* Clone() const override { return new TSchoolPhotographyView(*this); }
    void SetStudentSpec(const CStr255_AC& student, bool redraw);
    const CStr255_AC& GetCurrentCustomer() const { return fStudent; }
    void BeginPreview(TImageFileObject*) {}
    void EndPreview(TImageFileObject*) {}
    void Reset() { fStudent = CStr255_AC(); }

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("scho");
    static constexpr IDType kWindowIdentifier = FOUR_CHAR_CODE("spho");

private:
    CStr255_AC fStudent;
};

// The school view of the open school window, or null.
TSchoolPhotographyView* openSchoolPhotographyView();
// Asks for a package quantity in window 1245.
// FIXME: the package quantity window (1245) is not built; answers 0 without asking.
short getPackageQuantity();
