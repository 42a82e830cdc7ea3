// The live picture of the colour panel: the current picture (mImage) under its orientation transform (myCTM),
// filtered through the colour chain with the current colour values each time it is drawn, fitted into the view
// with a margin of 10 and centred on a light grey ground. The view keeps nothing of its own: the preview window
// sets the picture and the transform before the panel opens.
#pragma once

#include "platform/appkit/windows/NSCustomView.h"
#include "platform/imaging/ColorProfile.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/quickdraw/QDOffscreen.h"

class ImageFilter;

// The panel's picture and its transform; the filter of a drawing while it draws (none otherwise).
extern imaging::BitmapImageRef mImage;
extern CGAffineTransform myCTM;
extern ImageFilter* mFilteredImage;

class ImageView {
public:
    // The view of the window description; the panel's screen-profile changes need nothing of it.
    explicit ImageView(cocoa::NSObjectRef object);
    ~ImageView();
    ImageView(const ImageView&) = delete;
    ImageView& operator=(const ImageView&) = delete;

    // Drawing
    // The grey ground, then the picture.
    void drawRect(cocoa::NSGraphicsContext* context, const cocoa::NSRect& dirtyRect);
    // Nothing without a context, a picture or a filtered result.
    void drawImage(cocoa::NSGraphicsContext* context);
    // myCTM followed by the uniform scale that fits the transformed picture into the bounds less 10 on each side.
    CGAffineTransform imageTransformToFitView() const;
    void setNeedsDisplay() { fView.setNeedsDisplay(); }
    bool isOpaque() const { return true; }

    // The screen (NSScreenNumber) of the view's window.
    long displayID() const { return fView.screenNumber(); }
    void newScreenProfile() {}
    void viewDidEndLiveResize() {}

    cocoa::NSCustomView& view() { return fView; }

private:
    cocoa::NSCustomView fView;
};

// The fitting transform for a picture of that size in those bounds (imageTransformToFitView).
CGAffineTransform ImageTransformToFit(CGAffineTransform transform, int width, int height, const CGRect& bounds);
// The fitting transform with its translation moved by half the room the transformed picture leaves, so that the
// picture is centred in the bounds.
CGAffineTransform CenteredImageTransform(CGAffineTransform fitting, int width, int height, const CGRect& bounds);
// An offscreen's picture as the colour chain's source: opaque red, green and blue in device RGB; none for none.
imaging::BitmapImageRef BitmapImageFromGWorld(GWorldPtr offscreen);
