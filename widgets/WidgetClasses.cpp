/*
 * Fills the class registry with the widget classes by running a flat list of registration calls,
 * with no arguments, results or conditions. The declarations at the top and the calls in the
 * function name the same classes in the same order, so a new widget class needs a line in both
 * lists.
 */
#include "widgets/WidgetClasses.h"

#include "platform/macapp/CClassRegistration_AC.h"

MA_DECLARE_CLASS(TPopupControl)
MA_DECLARE_CLASS(TPopupTargetControl)
MA_DECLARE_CLASS(TPopupStaysTargetControl)
MA_DECLARE_CLASS(TIconPopupButton)
MA_DECLARE_CLASS(TPopupButton)
MA_DECLARE_CLASS(TClickStaticText)
MA_DECLARE_CLASS(TPathClickStaticText)
MA_DECLARE_CLASS(TFloatingPopup)
MA_DECLARE_CLASS(TTargetControl)
MA_DECLARE_CLASS(TStaysTargetControl)
MA_DECLARE_CLASS(TInFrameAdorner)
MA_DECLARE_CLASS(T3DFrameAdorner)
MA_DECLARE_CLASS(T3DButtonAdorner)
MA_DECLARE_CLASS(TProgressWindow)
MA_DECLARE_CLASS(TProgressView2)
MA_DECLARE_CLASS(TNameEditText)
MA_DECLARE_CLASS(TNoEmptyStringEditText)
MA_DECLARE_CLASS(TNoDashEditText)
MA_DECLARE_CLASS(TCheckNumberText)
MA_DECLARE_CLASS(TNoTouchWindow)
MA_DECLARE_CLASS(TMasterDirectoryWindow)
MA_DECLARE_CLASS(TMyModalWindow)

void RegisterWidgetClasses() {
    // Each call names its class's registration function directly, so a registration that is not
    // linked in stops the build instead of showing up later as a view description that names an
    // unknown class.
    RegisterClass_TPopupControl();
    RegisterClass_TPopupTargetControl();
    RegisterClass_TPopupStaysTargetControl();
    RegisterClass_TIconPopupButton();
    RegisterClass_TPopupButton();
    RegisterClass_TClickStaticText();
    RegisterClass_TPathClickStaticText();
    RegisterClass_TFloatingPopup();
    RegisterClass_TTargetControl();
    RegisterClass_TStaysTargetControl();
    RegisterClass_TInFrameAdorner();
    RegisterClass_T3DFrameAdorner();
    RegisterClass_T3DButtonAdorner();
    RegisterClass_TProgressWindow();
    RegisterClass_TProgressView2();
    RegisterClass_TNameEditText();
    RegisterClass_TNoEmptyStringEditText();
    RegisterClass_TNoDashEditText();
    RegisterClass_TCheckNumberText();
    RegisterClass_TNoTouchWindow();
    RegisterClass_TMasterDirectoryWindow();
    RegisterClass_TMyModalWindow();
}
