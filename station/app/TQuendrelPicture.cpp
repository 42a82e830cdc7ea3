#include "station/app/TQuendrelPicture.h"

#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"
#include "platform/quickdraw/QuickDraw.h"

MA_DEFINE_CLASS(TQuendrelPicture)

namespace {

// The overlay copy leaves the window where an image's alpha is full and copies where it is empty. The image was
// cleared to an empty alpha and the picture drew with a full one, so turning every alpha over keeps exactly what
// the picture drew.
void MarkUndrawnPixelsTransparent(GWorldPtr image) {
    PixMapHandle pixels = GetGWorldPixMap(image);
    const Rect bounds = myGetPortRect(image);
    const long rowBytes = GetPixRowBytes(pixels);
    Ptr base = GetPixBaseAddr(pixels);
    for (int row = 0; row < bounds.bottom - bounds.top; ++row) {
        auto* pixel = reinterpret_cast<UInt32*>(base + row * rowBytes);
        for (int column = 0; column < bounds.right - bounds.left; ++column)
            pixel[column] ^= kPixelAlphaMask;
    }
}

} // namespace

TQuendrelPicture::TQuendrelPicture(const TQuendrelPicture& other) : TPicture(other), fRendered(other.fRendered) {
    other.fRendered = nullptr;
}

TQuendrelPicture::~TQuendrelPicture() {
    if (fRendered != nullptr)
        myDisposeGWorld(fRendered, false);
}

void TQuendrelPicture::DoPostCreate(TDocument* itsDocument) {
    TPicture::DoPostCreate(itsDocument);
    CLongRect_AC extent;
    GetExtent(extent);
    PicHandle picture = GetPictureResource(GetPictID());
    if (picture == nullptr || extent.GetWidth() <= 0 || extent.GetHeight() <= 0) {
        if (picture != nullptr)
            KillPicture(picture);
        return;
    }
    KeptGWorld kept;
    const Rect bounds{0, 0, SInt16(extent.GetHeight()), SInt16(extent.GetWidth())};
    if (fRendered != nullptr)
        myDisposeGWorld(fRendered, false);
    fRendered = myNewGWorld(&bounds);
    if (fRendered != nullptr) {
        fillPixelMap(fRendered, 0x00FFFFFF);
        myDrawPicture(fRendered, picture, &bounds);
        MarkUndrawnPixelsTransparent(fRendered);
    }
    KillPicture(picture);
}

void TQuendrelPicture::Draw(const CLongRect_AC&) {
    if (fRendered == nullptr || !Focus())
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    KeptGWorld kept;
    const Rect source = myGetPortRect(fRendered);
    const Rect destination = ViewToQD(extent);
    myCopyOverlayWithMask(1, fRendered, kept.port(), &source, &destination);
}
