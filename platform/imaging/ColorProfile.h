// One colour profile for the Core Image and Quartz side of the programs: opened lazily from where it lives (a
// file, a path or bytes held in memory), with its class, colour-space type, description and path, the user's
// default profiles, the installed profiles, and the soft-proof lookup texture of the colour-cube filter. Also
// the bitmap images that side draws into and the colour spaces they are tagged with.
//
// Profiles and images are shared objects: a result handed out is one more reference to them.
#pragma once

#include "platform/colorsync/ColorSync.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Profile;

namespace imaging {

enum class ColorModel { kGray, kRGB, kCMYK };

// A colour space: a device space of a model (no profile), or a calibrated one made from a profile.
struct ImageColorSpace {
    ColorModel model = ColorModel::kRGB;
    std::shared_ptr<Profile> profile;
};
using ImageColorSpaceRef = std::shared_ptr<const ImageColorSpace>;
ImageColorSpaceRef CreateDeviceRGBSpace();
ImageColorSpaceRef CreateDeviceGraySpace();
ImageColorSpaceRef CreateDeviceCMYKSpace();
// Equal spaces: both device spaces of one model, or made from the same profile (by path).
bool SameColorSpace(const ImageColorSpace& a, const ImageColorSpace& b);

// An 8-bit-per-component bitmap image: grey (1 byte a pixel), red, green, blue and premultiplied alpha (4), or
// cyan, magenta, yellow and black (4).
struct BitmapImage {
    enum class Layout { kGray, kRGBPremultipliedLast, kCMYK };
    int width = 0;
    int height = 0;
    Layout layout = Layout::kRGBPremultipliedLast;
    std::size_t rowBytes = 0;
    std::vector<UInt8> pixels;
    ImageColorSpaceRef space;

    int BytesPerPixel() const { return layout == Layout::kGray ? 1 : 4; }
};
using BitmapImageRef = std::shared_ptr<const BitmapImage>;
// A white (opaque) image of that size and layout.
std::shared_ptr<BitmapImage> CreateBitmapImage(int width, int height, BitmapImage::Layout layout,
                                               ImageColorSpaceRef space);

} // namespace imaging

// The iteration record of the installed profiles: where one lives, its class and space, and its name with the
// terminating zero counted.
struct ProfileIterateData {
    SInt16 locationType = 0;
    std::filesystem::path path;
    OSType profileClass = 0;
    OSType dataColorSpace = 0;
    std::u16string uniCodeName;
};

class Profile : public std::enable_shared_from_this<Profile> {
public:
    // Where a profile lives.
    enum : SInt16 {
        kNoLocation = 0,
        kFileLocation = 1,   // a file found by the search
        kPathLocation = 5,   // a path given by the caller
        kBufferLocation = 6, // bytes held in the program
    };
    struct Location {
        SInt16 type = kNoLocation;
        std::filesystem::path path;
        std::vector<char> buffer;
    };

    // One profile per installed profile, in the order the profile folders are searched.
    static std::vector<std::shared_ptr<Profile>> arrayOfAllProfiles();
    // Those of the colour-space type that have a description and are display or printer profiles.
    static std::vector<std::shared_ptr<Profile>> arrayOfAllProfilesWithSpace(OSType space);
    // The profiles at the paths stored under the application's "DefaultRGBProfile", "DefaultGrayProfile" and
    // "DefaultCMYKProfile" defaults (read each time); none without one.
    static std::shared_ptr<Profile> profileDefaultRGB();
    static std::shared_ptr<Profile> profileDefaultGray();
    static std::shared_ptr<Profile> profileDefaultCMYK();
    static std::shared_ptr<Profile> profileWithGenericRGB();
    static std::shared_ptr<Profile> profileWithLinearRGB();
    static std::shared_ptr<Profile> profileWithIterateData(const ProfileIterateData& data);
    static std::shared_ptr<Profile> profileWithPath(const std::optional<std::filesystem::path>& path);

    // The system's generic RGB profile file; where it is not installed, the colour matching's standard RGB
    // profile stands in for it.
    static constexpr const char* kGenericRGBPath = "/System/Library/ColorSync/Profiles/Generic RGB Profile.icc";
    // The built-in linear RGB profile's bytes.
    static const std::vector<char>& LinearRGBBytes();

    Profile() = default;
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // The open profile, opened from the location on first use; null when it cannot be.
    CMProfileRef ref();
    const Location& location() const { return fLocation; }
    OSType classType() const { return fClass; }
    OSType spaceType() const { return fSpace; }
    // The description, fetched on first use and kept.
    const std::string& description();
    // The path given, else the file of a file location; none for bytes in memory.
    std::optional<std::filesystem::path> path();
    bool isEqual(Profile& other);
    // A calibrated colour space of the profile's model (none for other models); the model is read once.
    imaging::ImageColorSpaceRef colorspace();
    // n × n × n entries of red, green, blue and alpha floats (red varying fastest): each grid colour of the
    // linear RGB space matched through this profile and back, as the colour-cube filter takes it. Zero-filled
    // when the colour world cannot be made.
    std::vector<float> dataForCISoftproofTextureWithGridSize(int n);

private:
    bool Open();

    CMProfileRef fRef = nullptr;
    std::optional<imaging::ColorModel> fModel;
    Location fLocation;
    OSType fClass = 0;
    OSType fSpace = 0;
    std::optional<std::string> fName;
    std::optional<std::filesystem::path> fPath;
};

// The image tagged with the user's default profile when it is in a device RGB, grey or CMYK space; otherwise (no
// default stored, a profile that does not open, any other space) the image itself. None without an image.
imaging::BitmapImageRef CGImageCreateCopyWithDefaultSpace(const imaging::BitmapImageRef& image);
