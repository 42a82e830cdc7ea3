// The picture in one image frame of the drop view ('pict'): the input image dropped into or loaded into the frame,
// with the drop image the frame's layout object reads back when it prints or writes a job.
//
// FIXME: least form, replaced with the page composition's frame view (placement by zoom and shift, turning,
// colour, keying, masks, the tools and dragging between frames): this form holds the picture of one input image
// read whole, crops it to fill the frame when drawn, and keeps the frame's drop image up to date with the picture
// index only (no turn, offset or zoom).
#pragma once

#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/layout/TImageObject.h"

class TDropPreviewImage : public TView {
public:
    TDropPreviewImage() = default;
    // The copy holds no picture and belongs to no layout object.
    TDropPreviewImage(const TDropPreviewImage& other);
    TDropPreviewImage& operator=(const TDropPreviewImage&) = delete;
    ~TDropPreviewImage() override;
    TDropPreviewImage* Clone() const override { return new TDropPreviewImage(*this); }

    // Shows input image `image` (a position of the current input handler's list, from 1); a position outside the
    // list, or a picture that cannot be read, leaves the frame empty. The drag-and-drop page loads with LoadImage,
    // the template pages with PreviewImage; the least form reads the picture the same way for both.
    void LoadImage(SInt16 image, bool redraw);
    void PreviewImage(SInt16 image, bool redraw);
    // Empties the frame.
    void ResetView();

    bool HasPicture() const { return fPicture != nullptr; }
    GWorldPtr GetPicture() const { return fPicture; }
    // The input-list position of the picture shown, 0 for none.
    SInt16 GetImageNumber() const { return fPicture != nullptr ? fImage : 0; }
    bool IsSelected() const { return fSelected; }
    void SetSelected(bool selected) { fSelected = selected; }
    // The marked image number the frame's node gives it (0 for none).
    SInt16 GetMarkedImageNumber() const { return fMarkedNumber; }

    // The frame on the page at 72 pixels per inch, in the drop view's page coordinates.
    const Rect& GetPageRect() const { return fPageRect; }
    // Draws the picture, cropped to fill, into that rectangle of the offscreen; a thin grey outline for an empty
    // frame.
    void DrawInto(GWorldPtr destination, const Rect& rect) const;

    // Made by the frame's layout object on the page: its rectangle, the object, its marked image number.
    void SetUp(const Rect& pageRect, TImageObject* object, SInt16 markedNumber);
    FrameDropImage* GetDropImage() { return &fDrop; }
    TImageObject* GetObject() const { return fObject; }

private:
    void Show(SInt16 image, bool redraw);

    FrameDropImage fDrop;
    GWorldPtr fPicture = nullptr; // owned
    SInt16 fImage = 0;
    Rect fPageRect{};
    TImageObject* fObject = nullptr; // not owned
    SInt16 fMarkedNumber = 0;
    bool fSelected = false;
};

// The layout model's maker of frame views on a drop page: installed by the composition's start (InstallDropViewMaker).
FrameDropImage* MakeDropPreviewImage(TView* page, const Rect& frame, const TImageObject& object, bool flag1, bool flag2,
                                     SInt16 number1, SInt16 number2, Float32 startRotation);
