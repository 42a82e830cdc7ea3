#include "station/layout/LayoutClasses.h"

#include "platform/macapp/CClassRegistration_AC.h"

MA_DECLARE_CLASS(TLayoutObject)
MA_DECLARE_CLASS(TAttributeObject)
MA_DECLARE_CLASS(TBackColorObject)
MA_DECLARE_CLASS(TTextObject)

void RegisterLayoutClasses() {
    RegisterClass_TLayoutObject();
    RegisterClass_TAttributeObject();
    RegisterClass_TBackColorObject();
    RegisterClass_TTextObject();
}
