// The one-up overlay mode's image view ('cpic' of main view '4vue'): the picture with the one-up graphic over it.
//
// FIXME: least form, replaced with the one-up preview image and its shift-and-zoom window: this form draws the
// picture as the preview image does and frames it with a plain white border in place of the chosen graphic.
#pragma once

#include "station/preview/TPreviewImage.h"

class TOneUpPreviewImage : public TPreviewImage {
public:
    TOneUpPreviewImage* Clone() const override { return new TOneUpPreviewImage(*this); }
    void Draw(const CLongRect_AC& area) override;
};

void RegisterOneUpPreviewImageClass();
