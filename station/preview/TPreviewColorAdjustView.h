// The colour view 'clad' of a preview image's colour window (view 1225): the six sliders adjust the picture of the
// preview image view it is bound to (in practice the camera preview), which keeps the values and redraws.
#pragma once

#include "platform/macapp/TEventHandler.h"
#include "station/preview/TColorAdjustView.h"

class TPreviewImage;

class TPreviewColorAdjustView : public TColorAdjustView {
public:
    TPreviewColorAdjustView() = default;
    TPreviewColorAdjustView(const TPreviewColorAdjustView&) = default;
    TPreviewColorAdjustView& operator=(const TPreviewColorAdjustView&) = delete;
    // A camera preview bound to this view lets go of its colour window: the next use makes a new one.
    ~TPreviewColorAdjustView() override;
    TPreviewColorAdjustView* Clone() const override { return new TPreviewColorAdjustView(*this); }

    // The bound view's colour values; false when it shows no picture.
    bool GetOffscreenAndColorSettings(myImageColorAdjustInfo* values) override;
    // A copy of the bound view's picture (the caller owns it).
    GWorldPtr GetOriginalImage() override;
    // The bound view redraws its picture with the sliders' values.
    void DrawWithNewSettings() override;
    // The bound view loads its picture again, unadjusted.
    void ResetValuesForOffscreen() override;

    void SetPreviewImageView(TPreviewImage* view);
    TPreviewImage* GetPreviewImageView() const { return fView.Get(); }

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("clad");

private:
    CHandlerRef_AC<TPreviewImage> fView;
};

void RegisterPreviewColorAdjustViewClass();
