// One picture file opened for one read: its picture in an offscreen (whole, at half size or as a thumbnail of at
// most 160 pixels) and the description the file gives of it (size, orientation, resolution). The decoding is the
// imaging layer's, which reduces JPEGs in the decoder itself where a smaller picture is asked for.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <filesystem>
#include <memory>

constexpr int kImageFileThumbnailSide = 160;

class CImageFile {
public:
    // The whole first picture.
    explicit CImageFile(FSRef* file);
    // The picture at half size (width and height each divided by 2); the numbers are not used.
    CImageFile(FSRef* file, short, short);
    // A thumbnail of at most 160 pixels on its longer side: the file's own when it has one, else one made from the
    // picture; the number is not used.
    CImageFile(short, FSRef* file);
    // The description only; there is no picture.
    CImageFile(FSRef* file, bool);
    // A picture that fits the box without being enlarged, keeping its proportions.
    struct FitIn {
        int width;
        int height;
    };
    CImageFile(FSRef* file, FitIn box);
    virtual ~CImageFile();
    CImageFile(const CImageFile&) = delete;
    CImageFile& operator=(const CImageFile&) = delete;

    // The picture, handed to the caller (who disposes of it); null when the file could not be read or it was taken.
    GWorldPtr TakeImage();
    // Puts the picture through the current colour adjustment (the ten values of the preview's colour sliders):
    // exposure, saturation, brightness and contrast, the red, green and blue gains, sharpness, gamma and hue. With
    // every value at its default the picture stays as it was read.
    void ApplyColorCorrection();
    bool HasImage() const { return fImage != nullptr; }
    // The picture read, in pixels: right is its width, bottom its height.
    Rect GetImageRect() const;
    // 1 to 8, or -1 without a description.
    SInt16 GetOrientation() const;
    // The horizontal resolution; 72 when the file gives none, 0 without a description.
    float GetDpiWidth() const;
    // The transform that puts the picture upright for its orientation.
    CGAffineTransform GetImageTransform() const;
    // The file's full picture size (also without a picture).
    int FullWidth() const { return fProperties ? fProperties->width : 0; }
    int FullHeight() const { return fProperties ? fProperties->height : 0; }

private:
    enum class Size { whole, half, thumbnail, fit, none };
    void Read(FSRef* file, Size size, int maxWidth = 0, int maxHeight = 0);

    GWorldPtr fImage = nullptr;
    std::unique_ptr<imaging::ImageFileInfo> fProperties;
};

// Whether each of the ten colour adjustment values stands at its default.
bool ColorAdjustmentIsNeutral();
// The colour adjustment applied to the offscreen in place; false (the offscreen unchanged) when it cannot be.
bool ApplyColorAdjustment(GWorldPtr world);

// How a picture stored in an orientation (1 to 8) is put upright, as photo programs show it: mirrored left to right
// first when `mirrored`, then turned clockwise by `degrees`. Other values leave it as stored.
struct tUprightTurn {
    float degrees = 0;
    bool mirrored = false;
};
tUprightTurn UprightTurnForOrientation(long orientation);

// The transform (a, b, c, d, tx, ty) for an orientation of a w × h picture; -1 and unknown values give the identity.
CGAffineTransform ImageTransformForOrientation(SInt16 orientation, CGFloat w, CGFloat h);
