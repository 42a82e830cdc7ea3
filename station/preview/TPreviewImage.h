// The image views of the preview window's main views: a picture of the current input handler's list fitted into
// the view, with the crop marks of the preview settings over it. TCameraPreviewImage is the single-image mode's
// view ('cpic').
//
// FIXME: least form, replaced with the preview images of the preview subsystem (zoom, rotation, colour
// adjustment, the idle loading of the next picture and the current-image offscreen they share): this form loads
// the picture file whole when it is shown and draws the crop marks as a frame of the crop ratio.
#pragma once

#include "platform/quickdraw/QDOffscreen.h"
#include "station/input/TImageFileObject.h"
#include "station/preview/TPreviewContainer.h"
#include "widgets/TOffscreenPicture.h"

class TPreviewImage : public TOffscreenPicture {
public:
    TPreviewImage() = default;
    TPreviewImage(const TPreviewImage& other) = default;
    ~TPreviewImage() override = default;
    TPreviewImage* Clone() const override { return new TPreviewImage(*this); }

    // Shows picture `image` (a position of the current input handler's list, from 1); a position outside the
    // list empties the view.
    void PreviewImage(SInt16 image, bool redraw);
    SInt16 GetImageNumber() const { return fImage; }
    // The crop-mark kind of the preview settings (1 none, 2 8x10, 3 10x8, 4 5x7, 5 7x5, 6 the custom ratio).
    void SetCropping(SInt16 cropping, bool redraw);
    SInt16 GetCropping() const { return fCropping; }

    // Back to the picture as it came (the one-up view: no shift, no zoom).
    virtual void ResetView() {}
    // Turns the shown picture: 1151 by 90 degrees, 1152 by 180, 1153 by 270; nothing without a picture.
    void Rotate(long command);

    void Draw(const CLongRect_AC& area) override;
    void SuperViewChangedFrame(const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame, bool invalidate) override {
        FollowSuperViewSize(*this, oldFrame, newFrame, invalidate);
    }

    // The picture at that position of the current input handler's list, read whole (the caller frees it); null
    // when there is no such picture or it cannot be read.
    static GWorldPtr LoadListImage(SInt16 image);

protected:
    // The rectangle the picture is drawn into, in the window's port.
    Rect PictureRect() const;
    // The shape of the crop kind, turned with the picture (the picture's own shape without a crop).
    Rect CropShape(const Rect& picture) const;

private:
    SInt16 fImage = 0;
    SInt16 fCropping = 1;
};

class TCameraPreviewImage : public TPreviewImage {
public:
    TCameraPreviewImage* Clone() const override { return new TCameraPreviewImage(*this); }
};

void RegisterPreviewImageClasses();
