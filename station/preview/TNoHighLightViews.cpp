/*
 * Registers the two activation-ignoring view classes with the framework's class registry at
 * start-up.
 */
#include "station/preview/TNoHighLightViews.h"

#include "platform/macapp/CClassRegistration_AC.h"

MA_DEFINE_CLASS(TNoHighLightControl)
MA_DEFINE_CLASS(TNoHighLightPicture)

void RegisterNoHighLightClasses() {
    RegisterClass_TNoHighLightControl();
    RegisterClass_TNoHighLightPicture();
}
