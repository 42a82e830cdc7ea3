// The framework's own classes, registered by name so that view descriptions can name them.
#include "platform/macapp/CClassRegistration_AC.h"

// Two lists name the same classes in the same order: the declarations, then the calls in
// RegisterFrameworkClasses that do the registering. A class added to one list needs its line in
// the other. The function keeps no record of having run, so calling it again repeats every call.
MA_DECLARE_CLASS(TAdorner)
MA_DECLARE_CLASS(TFrameAdorner)
MA_DECLARE_CLASS(TView)
MA_DECLARE_CLASS(TWindow)
MA_DECLARE_CLASS(TScroller)
MA_DECLARE_CLASS(TControl)
MA_DECLARE_CLASS(TButton)
MA_DECLARE_CLASS(TIconButton)
MA_DECLARE_CLASS(TCheckBox)
MA_DECLARE_CLASS(TRadio)
MA_DECLARE_CLASS(TCluster)
MA_DECLARE_CLASS(TStaticText)
MA_DECLARE_CLASS(TEditText)
MA_DECLARE_CLASS(TNumberText)
MA_DECLARE_CLASS(TPopup)
MA_DECLARE_CLASS(TPicture)
MA_DECLARE_CLASS(TIcon)
MA_DECLARE_CLASS(TGridView)
MA_DECLARE_CLASS(TTextGridView)
MA_DECLARE_CLASS(TProgressIndicator)
MA_DECLARE_CLASS(TChasingArrows)

void RegisterFrameworkClasses() {
    // No call returns a result that is looked at here, so a class declared above but left out of
    // this sequence goes unnoticed at this point.
    RegisterClass_TAdorner();
    RegisterClass_TFrameAdorner();
    RegisterClass_TView();
    RegisterClass_TWindow();
    RegisterClass_TScroller();
    RegisterClass_TControl();
    RegisterClass_TButton();
    RegisterClass_TIconButton();
    RegisterClass_TCheckBox();
    RegisterClass_TRadio();
    RegisterClass_TCluster();
    RegisterClass_TStaticText();
    RegisterClass_TEditText();
    RegisterClass_TNumberText();
    RegisterClass_TPopup();
    RegisterClass_TPicture();
    RegisterClass_TIcon();
    RegisterClass_TGridView();
    RegisterClass_TTextGridView();
    RegisterClass_TProgressIndicator();
    RegisterClass_TChasingArrows();
}
