// The colour chain of the programs: one source bitmap image, the Core Image filters the caller switches on by
// setting their values, and the filtered picture rendered into a new bitmap image.
#pragma once

#include "platform/imaging/CIFilters.h"
#include "platform/imaging/ColorProfile.h"

#include <memory>
#include <optional>
#include <vector>

// The neutral values of the ten colour values that drive the chain (the values themselves are the program's:
// the station keeps them with its input handlers).
namespace colorchain {
constexpr double kSaturation = 1.0, kBrightness = 0.0, kContrast = 1.0, kRedness = 1.0, kGreenness = 1.0,
                 kBlueness = 1.0, kSharpness = 0.0, kGamma = 1.0, kExposure = 0.0, kHue = 0.0;
} // namespace colorchain

class ImageFilter {
public:
    // The filter of one source image; no filter step exists yet.
    explicit ImageFilter(imaging::BitmapImageRef image);

    // Each setter makes its filter on first use (with that filter's defaults for the other parameters).
    void setSaturation(double value);
    void setBrightness(double value);
    void setContrast(double value);
    // The colour matrix from the program's current red, green and blue gains (myRedness, myGreenness, myBlueness).
    void setAllColor(double redness, double greenness, double blueness);
    // The colour matrix back to its defaults with only that channel's gain set: each undoes the other two.
    void setRedness(float value);
    void setGreenness(float value);
    void setBlueness(float value);
    void setSharpness(float value);
    void setGamma(float value);
    void setExposure(float value);
    void setHue(float value);
    // The held profile: with one, the colour cube gets its 32-point soft-proof texture; without, the cube goes.
    void setProfile(std::shared_ptr<Profile> profile);

    // The filtered picture at full size in the working profile's space (the held profile, else generic RGB):
    // grey one byte a pixel; RGB four with premultiplied alpha last; CMYK four, on white. None for another
    // working space or without a source.
    imaging::BitmapImageRef createCGImage();
    // The unfiltered picture at half size (rounded down) in the source's own space, laid out as above.
    imaging::BitmapImageRef createScaledCGImage();
    // The source under the transform (CIAffineTransform's extent), through exposure, colour controls, colour
    // cube and sharpening, each where it exists; RGB with premultiplied alpha last.
    imaging::BitmapImageRef imageWithTransform(CGAffineTransform transform);

    // What exists, for the callers' and tests' questions.
    bool HasColorControls() const { return fColorControls.has_value(); }
    bool HasColorMatrix() const { return fColorMatrix.has_value(); }
    bool HasColorCube() const { return fColorCube.has_value(); }
    bool HasSharpness() const { return fSharpness.has_value(); }
    bool HasGamma() const { return fGamma.has_value(); }
    bool HasExposure() const { return fExposure.has_value(); }
    bool HasHue() const { return fHue.has_value(); }
    struct ColorMatrix {
        imaging::ColorVector r{1, 0, 0, 0}, g{0, 1, 0, 0}, b{0, 0, 1, 0};
    };
    const std::optional<ColorMatrix>& GetColorMatrix() const { return fColorMatrix; }

private:
    struct ColorControls {
        float saturation = 1, brightness = 0, contrast = 1;
    };
    struct ColorCube {
        int dimension = 32;
        std::vector<float> data;
    };
    ColorControls& Controls();
    ColorMatrix& ResetMatrix();

    // The source as alpha, red, green and blue bytes, not premultiplied (the Core Image image).
    std::vector<UInt8> fWorking;
    imaging::BitmapImageRef fImage;
    std::shared_ptr<Profile> fProfile;
    std::optional<ColorControls> fColorControls;
    std::optional<ColorMatrix> fColorMatrix;
    std::optional<ColorCube> fColorCube;
    std::optional<float> fSharpness, fGamma, fExposure, fHue;
};
