// The one-up overlay mode's image view ('cpic' of main view '4vue'): one picture cut to the crop of the preview
// settings, shifted and zoomed inside its frame. The operator shifts it with the arrow keys and zooms it with "+"
// and "-"; the amounts follow the picture's resolution, so that a step moves the print the same whatever the
// preview's size.
//
// FIXME: the overlay graphic through its mask, the image-properties record kept with each picture, the mouse
// drag, the colour adjustment and the shift-and-zoom tool window are not built: a plain white border stands in
// for the graphic.
#pragma once

#include "station/preview/TPreviewImage.h"

class TOneUpPreviewImage : public TPreviewImage {
public:
    TOneUpPreviewImage* Clone() const override { return new TOneUpPreviewImage(*this); }
    void Draw(const CLongRect_AC& area) override;
    // Arrows shift by 3, "+" and "-" zoom; other keys go on.
    void DoKeyEvent(TToolboxEvent* event) override;
    bool WantsToBeTarget() override { return true; }

    // The movement in preview pixels, scaled by the picture's resolution, added to the shift.
    void OffsetRect(CPoint_AC delta) override;
    void Zoom(bool in) override;
    void ZoomWithValue(long value) override;
    void ResetView() override;
    void SetDragging(bool dragging) override { fDragging = dragging; }
    Point GetShift() const { return fShift; }
    SInt16 GetZoom() const { return fZoom; }
    // Where the picture's part is drawn and which part: empty when there is no picture.
    void Prepare4Drawing(Rect& part, Rect& frame) const;

private:
    double Factor() const;

    Point fShift{0, 0};
    SInt16 fZoom = 0;
    bool fDragging = false;
};

// The resolution of a picture of that size in the preview, in percent of the reference width (720 landscape, 576
// portrait), truncated.
SInt16 getDPIFromImageRect(const Rect& r);
// The preview window's mode while it is open, else the default mode of the preview settings.
SInt16 getAppMode();

void RegisterOneUpPreviewImageClass();
