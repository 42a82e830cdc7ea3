#include "station/preview/TOneUpPreviewImage.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>

void TOneUpPreviewImage::Draw(const CLongRect_AC& area) {
    TPreviewImage::Draw(area);
    if (fOffscreen == nullptr || !Focus())
        return;
    const Rect picture = PictureRect();
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&white);
    const SInt16 border = SInt16(std::max(4, (picture.right - picture.left) / 16));
    PenSize(border, border);
    FrameRect(&picture);
    PenNormal();
}

MA_DEFINE_CLASS(TOneUpPreviewImage)

void RegisterOneUpPreviewImageClass() {
    RegisterClass_TOneUpPreviewImage();
}
