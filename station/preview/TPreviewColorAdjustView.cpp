/*
 * Passes a colour window's requests on to the preview image view bound to it, so the picture and
 * its colour values stay with that view. SetPreviewImageView has to bind one first; until then the
 * queries answer false or null and the commands do nothing.
 */
#include "station/preview/TPreviewColorAdjustView.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "station/preview/TCameraPreviewImage.h"
#include "station/preview/TPreviewImage.h"

TPreviewColorAdjustView::~TPreviewColorAdjustView() {
    if (auto* camera = dynamic_cast<TCameraPreviewImage*>(fView.Get()))
        camera->ForgetColorWindow();
}

// With no view bound, values is left untouched; a bound view without a picture still fills it in,
// though the result is false.
bool TPreviewColorAdjustView::GetOffscreenAndColorSettings(myImageColorAdjustInfo* values) {
    TPreviewImage* view = fView.Get();
    if (view == nullptr)
        return false;
    view->GetColorAdjustValues(values);
    return view->GetOffscreen() != nullptr;
}

GWorldPtr TPreviewColorAdjustView::GetOriginalImage() {
    TPreviewImage* view = fView.Get();
    return view != nullptr ? view->GetOriginalPreviewImage() : nullptr;
}

void TPreviewColorAdjustView::DrawWithNewSettings() {
    if (TPreviewImage* view = fView.Get())
        view->RedrawImageWithNewColorSettings(fValues, true);
}

void TPreviewColorAdjustView::ResetValuesForOffscreen() {
    if (TPreviewImage* view = fView.Get())
        view->ReloadImage();
}

void TPreviewColorAdjustView::SetPreviewImageView(TPreviewImage* view) {
    fView = CHandlerRef_AC<TPreviewImage>(view);
}

MA_DEFINE_CLASS(TPreviewColorAdjustView)

void RegisterPreviewColorAdjustViewClass() {
    RegisterClass_TPreviewColorAdjustView();
}
