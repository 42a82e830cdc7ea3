#include "station/preview/TPreviewImage.h"

#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"

namespace {

// The crop ratios (width : height) of the crop-mark kinds 2 to 5.
struct CropRatio {
    SInt16 kind;
    double width, height;
};
constexpr CropRatio kCropRatios[] = {{2, 8, 10}, {3, 10, 8}, {4, 5, 7}, {5, 7, 5}};

bool cropRatio(SInt16 kind, double& width, double& height) {
    for (const CropRatio& ratio : kCropRatios)
        if (ratio.kind == kind) {
            width = ratio.width;
            height = ratio.height;
            return true;
        }
    if (kind == 6) {
        const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
        width = prefs->customCropWidth;
        height = prefs->customCropHeight;
        return width > 0 && height > 0;
    }
    return false;
}

} // namespace

GWorldPtr TPreviewImage::LoadListImage(SInt16 image) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || handler->GetFileList() == nullptr || image < 1 ||
        image > SInt16(handler->GetFileList()->GetSize()))
        return nullptr;
    TImageFileObject* object = handler->GetFileList()->ImageAt(ArrayIndex_AC(image));
    if (object == nullptr || object->GetFile() == nullptr)
        return nullptr;
    FSSpec spec{};
    object->GetFile()->GetFileSpec(spec);
    return getGWorldFromFileSpec(spec);
}

void TPreviewImage::PreviewImage(SInt16 image, bool redraw) {
    fImage = image;
    SetDoDisposeOffscreen(true);
    SetOffscreen(LoadListImage(image));
    if (redraw)
        ForceRedraw();
}

void TPreviewImage::SetCropping(SInt16 cropping, bool redraw) {
    fCropping = cropping;
    if (redraw)
        ForceRedraw();
}

Rect TPreviewImage::PictureRect() const {
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect e = ViewToQD(extent);
    if (fOffscreen == nullptr)
        return e;
    return FittedRect(e, myGetPortRect(fOffscreen));
}

Rect TPreviewImage::CropShape(const Rect& picture) const {
    double width = 0, height = 0;
    if (!cropRatio(fCropping, width, height))
        return picture;
    const double pw = picture.right - picture.left, ph = picture.bottom - picture.top;
    if ((pw > ph) != (width > height))
        std::swap(width, height);
    return Rect{0, 0, SInt16(height * 100), SInt16(width * 100)};
}

void TPreviewImage::Draw(const CLongRect_AC& area) {
    if (!Focus())
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect e = ViewToQD(extent);
    const RGBColor backdrop{0x3000, 0x3000, 0x3000};
    RGBForeColor(&backdrop);
    PaintRect(&e);
    TOffscreenPicture::Draw(area);
    double width = 0, height = 0;
    if (fOffscreen == nullptr || !Focus() || !cropRatio(fCropping, width, height))
        return;
    // The crop of that ratio, as large as fits the picture, centred; portrait ratios turn with a landscape picture.
    const Rect picture = PictureRect();
    const double pw = picture.right - picture.left, ph = picture.bottom - picture.top;
    if ((pw > ph) != (width > height))
        std::swap(width, height);
    double cw = pw, ch = pw * height / width;
    if (ch > ph) {
        ch = ph;
        cw = ph * width / height;
    }
    const SInt16 left = SInt16(picture.left + (pw - cw) / 2), top = SInt16(picture.top + (ph - ch) / 2);
    const Rect crop{top, left, SInt16(top + ch), SInt16(left + cw)};
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    const RGBColor marks{prefs->cropMarkColor[0], prefs->cropMarkColor[1], prefs->cropMarkColor[2]};
    RGBForeColor(&marks);
    PenNormal();
    PenSize(2, 2);
    FrameRect(&crop);
    PenNormal();
}

MA_DEFINE_CLASS(TPreviewImage)
MA_DEFINE_CLASS(TCameraPreviewImage)

void RegisterPreviewImageClasses() {
    RegisterClass_TPreviewImage();
    RegisterClass_TCameraPreviewImage();
}

void TPreviewImage::Rotate(long command) {
    GWorldPtr picture = GetOffscreen();
    if (picture == nullptr)
        return;
    if (command == kRotate180Command) {
        if (rotateImage180Degrees(picture))
            ForceRedraw();
        return;
    }
    if (command != kRotate90CWCommand && command != kRotate90CCWCommand)
        return;
    // The turned copy replaces the picture (the view frees the old one when it owns it).
    if (GWorldPtr turned = rotateGWorld90DegreesDoNotDispose(command == kRotate90CWCommand ? 2 : 1, picture))
        SetOffscreen(turned);
}
