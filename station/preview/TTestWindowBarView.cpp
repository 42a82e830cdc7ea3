#include "station/preview/TTestWindowBarView.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"

void TTestWindowBarView::SetDoShowRSET(bool show) {
    fShowRSET = show;
    if (TView* pages = FindSubView(FOUR_CHAR_CODE("rset")))
        pages->Show(show, true);
}

void TTestWindowBarView::SetFolderText(const CStr255_AC& text) {
    if (auto* fold = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("fold"))))
        fold->SetText(text, true);
}

void TTestWindowBarView::SetMode(SInt16 mode) {
    if (auto* modes = dynamic_cast<TPopup*>(FindSubView(FOUR_CHAR_CODE("pmod"))))
        modes->SetCurrentItem(mode, true);
}

MA_DEFINE_CLASS(TTestWindowBarView)

void RegisterTestWindowBarViewClass() {
    RegisterClass_TTestWindowBarView();
}
