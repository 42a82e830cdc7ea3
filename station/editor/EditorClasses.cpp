#include "station/editor/EditorClasses.h"

#include "platform/macapp/CClassRegistration_AC.h"

MA_DECLARE_CLASS(TScalableView)
MA_DECLARE_CLASS(TObjectSizeWindow)
MA_DECLARE_CLASS(TLayoutSizeWindow)

void RegisterEditorClasses() {
    RegisterClass_TScalableView();
    RegisterClass_TObjectSizeWindow();
    RegisterClass_TLayoutSizeWindow();
}
