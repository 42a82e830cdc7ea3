#include "station/editor/EditorClasses.h"

#include "platform/macapp/CClassRegistration_AC.h"

MA_DECLARE_CLASS(TScalableView)

void RegisterEditorClasses() {
    RegisterClass_TScalableView();
}
