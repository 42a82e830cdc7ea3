/*
 * Names twelve layout object classes and calls the registration function of each, once per call of
 * RegisterLayoutClasses.
 */
#include "station/layout/LayoutClasses.h"

#include "platform/macapp/CClassRegistration_AC.h"

// This list and the calls below name the same classes in the same order, so a class added to one
// has to be added to the other.
MA_DECLARE_CLASS(TLayoutObject)
MA_DECLARE_CLASS(TAttributeObject)
MA_DECLARE_CLASS(TBackColorObject)
MA_DECLARE_CLASS(TTextObject)
MA_DECLARE_CLASS(TImageObject)
MA_DECLARE_CLASS(TOverlayObject)
MA_DECLARE_CLASS(TFileOverlayObject)
MA_DECLARE_CLASS(TGroupPhotoObject)
MA_DECLARE_CLASS(TEditTextObject)
MA_DECLARE_CLASS(TDatabaseObject)
MA_DECLARE_CLASS(TStampObject)
MA_DECLARE_CLASS(TNodeViewObject)

void RegisterLayoutClasses() {
    RegisterClass_TLayoutObject();
    RegisterClass_TAttributeObject();
    RegisterClass_TBackColorObject();
    RegisterClass_TTextObject();
    RegisterClass_TImageObject();
    RegisterClass_TOverlayObject();
    RegisterClass_TFileOverlayObject();
    RegisterClass_TGroupPhotoObject();
    RegisterClass_TEditTextObject();
    RegisterClass_TDatabaseObject();
    RegisterClass_TStampObject();
    RegisterClass_TNodeViewObject();
}
