#include "station/composition/TDropPreviewImage.h"

#include "foundation/OffscreenImages.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/preview/TPreviewImage.h"

#include <algorithm>

TDropPreviewImage::TDropPreviewImage(const TDropPreviewImage& other)
    : TView(other), fPageRect(other.fPageRect), fMarkedNumber(other.fMarkedNumber) {}

TDropPreviewImage::~TDropPreviewImage() {
    if (fPicture != nullptr)
        myDisposeGWorld(fPicture, true);
    if (fObject != nullptr && fObject->fDropImage == &fDrop) {
        fObject->fDropImage = nullptr;
        fObject->fPageView = nullptr;
    }
}

void TDropPreviewImage::SetUp(const Rect& pageRect, TImageObject* object, SInt16 markedNumber) {
    fPageRect = pageRect;
    fObject = object;
    fMarkedNumber = markedNumber;
}

void TDropPreviewImage::Show(SInt16 image, bool redraw) {
    ResetView();
    fPicture = TPreviewImage::LoadListImage(image);
    if (fPicture != nullptr) {
        fImage = image;
        fDrop.pictureToPrint = image;
        fDrop.boundToPicture = true;
    }
    if (redraw)
        ForceRedraw();
}

void TDropPreviewImage::LoadImage(SInt16 image, bool redraw) {
    Show(image, redraw);
}

void TDropPreviewImage::PreviewImage(SInt16 image, bool redraw) {
    Show(image, redraw);
}

void TDropPreviewImage::ResetView() {
    if (fPicture != nullptr)
        fPicture = myDisposeGWorld(fPicture, true);
    fImage = 0;
    fDrop.pictureToPrint = -1;
    fDrop.boundToPicture = false;
}

void TDropPreviewImage::DrawInto(GWorldPtr destination, const Rect& rect) const {
    if (destination == nullptr)
        return;
    if (fPicture == nullptr) {
        const RGBColor grey{0xA000, 0xA000, 0xA000};
        GWorldPtr saved = nullptr;
        GDHandle device = nullptr;
        GetGWorld(&saved, &device);
        SetGWorld(destination, nullptr);
        RGBForeColor(&grey);
        FrameRect(&rect);
        SetGWorld(saved, device);
        return;
    }
    // Cropped to the frame's shape, centred.
    const Rect picture = myGetPortRect(fPicture);
    const double pw = picture.right - picture.left, ph = picture.bottom - picture.top;
    const double fw = rect.right - rect.left, fh = rect.bottom - rect.top;
    if (pw <= 0 || ph <= 0 || fw <= 0 || fh <= 0)
        return;
    const double scale = std::max(fw / pw, fh / ph);
    const SInt16 sw = SInt16(std::min(pw, fw / scale)), sh = SInt16(std::min(ph, fh / scale));
    const SInt16 left = SInt16(picture.left + (pw - sw) / 2), top = SInt16(picture.top + (ph - sh) / 2);
    const Rect source{top, left, SInt16(top + sh), SInt16(left + sw)};
    myCopyBits(fPicture, destination, &source, &rect, srcCopy, nullptr);
}

FrameDropImage* MakeDropPreviewImage(TView* page, const Rect& frame, const TImageObject& object, bool, bool,
                                     SInt16 number1, SInt16, Float32) {
    if (page == nullptr)
        return nullptr;
    auto* view = new TDropPreviewImage;
    view->SetIdentifier(FOUR_CHAR_CODE("pict"));
    CLongRect_AC viewFrame(frame.left, frame.top, frame.right, frame.bottom);
    view->SetFrame(viewFrame, false);
    view->SetUp(frame, const_cast<TImageObject*>(&object), number1);
    page->AddSubView(view);
    return view->GetDropImage();
}
