/*
 * Builds, opens and queries ICC colour profiles, and tags bitmap images with them. The factories
 * record where a profile lives; Open turns that location into a ColorSync reference, reading a
 * file whole and passing its bytes through a handle, and ref() does so on first need. Description,
 * path and colour model are likewise worked out once and kept in the object. The soft-proof
 * texture runs a colour grid through a chain of the built-in linear RGB profile and the profile at
 * hand. The default-space copy links images to profiles stored in the user defaults.
 */
#include "platform/imaging/ColorProfile.h"

#include "platform/carbon/MacMemory.h"
#include "platform/cocoa/NSUserDefaults.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace imaging {

// The null profile is what marks a device space; CGImageCreateCopyWithDefaultSpace looks for it to
// decide whether an image may be tagged.
ImageColorSpaceRef CreateDeviceRGBSpace() {
    return std::make_shared<ImageColorSpace>(ImageColorSpace{ColorModel::kRGB, nullptr});
}
ImageColorSpaceRef CreateDeviceGraySpace() {
    return std::make_shared<ImageColorSpace>(ImageColorSpace{ColorModel::kGray, nullptr});
}
ImageColorSpaceRef CreateDeviceCMYKSpace() {
    return std::make_shared<ImageColorSpace>(ImageColorSpace{ColorModel::kCMYK, nullptr});
}

// Cheap tests come first: the model, then null profiles, which match only each other, then the
// same object. Only then does isEqual compare paths, so it is never reached through a null
// pointer.
bool SameColorSpace(const ImageColorSpace& a, const ImageColorSpace& b) {
    if (a.model != b.model)
        return false;
    if (a.profile == nullptr || b.profile == nullptr)
        return a.profile == b.profile;
    return a.profile == b.profile || a.profile->isEqual(*b.profile);
}

std::shared_ptr<BitmapImage> CreateBitmapImage(int width, int height, BitmapImage::Layout layout,
                                               ImageColorSpaceRef space) {
    auto image = std::make_shared<BitmapImage>();
    // Negative sizes become 0 before the casts to std::size_t below, where they would turn into
    // huge allocations.
    image->width = std::max(width, 0);
    image->height = std::max(height, 0);
    image->layout = layout;
    // Rows are packed without padding: 10 pixels take 40 bytes in RGB or CMYK and 10 in grey.
    image->rowBytes = std::size_t(image->width) * std::size_t(image->BytesPerPixel());
    // White: full grey and opaque white for the light spaces, no ink for CMYK.
    image->pixels.assign(image->rowBytes * std::size_t(image->height), layout == BitmapImage::Layout::kCMYK ? 0 : 0xFF);
    image->space = std::move(space);
    return image;
}

} // namespace imaging

namespace {

// A file that cannot be opened gives no value; an empty one gives an empty vector, which OpenBytes
// turns into a null reference.
std::optional<std::vector<char>> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
}

// Opens a profile from bytes through a memory handle (the matching keeps its own copy).
CMProfileRef OpenBytes(const std::vector<char>& bytes) {
    if (bytes.empty())
        return nullptr;
    Handle h = nullptr;
    if (PtrToHand(bytes.data(), &h, long(bytes.size())) != noErr || h == nullptr)
        return nullptr;
    CMProfileLocation location{};
    location.locType = cmHandleBasedProfile;
    location.u.handleLoc.h = h;
    CMProfileRef ref = nullptr;
    if (CMOpenProfile(&ref, &location) != noErr)
        ref = nullptr;
    // The handle is released whether or not the open succeeded, so no path after its creation
    // leaks it.
    DisposeHandle(h);
    return ref;
}

// The ICC file's big-endian numbers.
void Put32(std::vector<char>& bytes, std::size_t at, UInt32 value) {
    // Writes the most significant byte first, so 0x02200000 is stored as 02 20 00 00. It
    // overwrites in place: the vector must already reach at + 4 bytes.
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = char((value >> (24 - 8 * i)) & 0xFF);
}
UInt32 S15Fixed16(double value) {
    // Sixteen fraction bits: 0.9642 becomes 63190. Going through a signed integer keeps negative
    // values in two's complement, which the adaptation matrix needs: -0.0501270 becomes -3285.
    return UInt32(std::int32_t(std::lround(value * 65536.0)));
}

// Prepares the data of each tag first, then appends it while filling in the tag table, and writes
// the header last, when the total size is known.
std::vector<char> MakeLinearRGB() {
    struct Tag {
        UInt32 signature;
        std::vector<char> data;
    };
    auto xyz = [](double x, double y, double z) {
        // Eight bytes of type and reserved space, then three four-byte numbers.
        std::vector<char> d(20, 0);
        Put32(d, 0, FOUR_CHAR_CODE("XYZ "));
        Put32(d, 8, S15Fixed16(x));
        Put32(d, 12, S15Fixed16(y));
        Put32(d, 16, S15Fixed16(z));
        return d;
    };
    // The identity tone curve: one entry, gamma 1.0 as u8Fixed8.
    std::vector<char> curve(16, 0);
    Put32(curve, 0, FOUR_CHAR_CODE("curv"));
    Put32(curve, 8, 1);
    // Bytes 12 and 13 read 0x0100, that is 256/256 = 1.0; the last two bytes pad the tag to a
    // multiple of four.
    curve[12] = 0x01;
    const char text[] = "Linear RGB Profile";
    // Type, reserved bytes and length take 12 bytes, the text 19 with its terminating zero; the
    // zeros after it are the empty Unicode and ScriptCode parts, 109 bytes in all.
    std::vector<char> desc(12 + sizeof text + 8 + 3 + 67, 0);
    Put32(desc, 0, FOUR_CHAR_CODE("desc"));
    Put32(desc, 8, UInt32(sizeof text));
    std::memcpy(desc.data() + 12, text, sizeof text);
    // The Bradford adaptation from the D65 white of the space to the connection space's D50.
    const double bradford[9] = {1.0478112,  0.0228866,  -0.0501270, 0.0295424, 0.9904844,
                                -0.0170491, -0.0092345, 0.0150436,  0.7521316};
    std::vector<char> chad(8 + 36, 0);
    Put32(chad, 0, FOUR_CHAR_CODE("sf32"));
    for (int i = 0; i < 9; ++i)
        Put32(chad, 8 + 4 * std::size_t(i), S15Fixed16(bradford[i]));
    const std::vector<Tag> tags = {
        {FOUR_CHAR_CODE("desc"), desc},
        {FOUR_CHAR_CODE("wtpt"), xyz(0.9505, 1.0000, 1.0891)},
        {FOUR_CHAR_CODE("rXYZ"), xyz(0.4543, 0.2426, 0.0148)},
        {FOUR_CHAR_CODE("gXYZ"), xyz(0.3533, 0.6744, 0.0904)},
        {FOUR_CHAR_CODE("bXYZ"), xyz(0.1566, 0.0834, 0.7195)},
        {FOUR_CHAR_CODE("rTRC"), curve},
        {FOUR_CHAR_CODE("gTRC"), curve},
        {FOUR_CHAR_CODE("bTRC"), curve},
        {FOUR_CHAR_CODE("chad"), chad},
    };
    // The header, the tag count and a 12-byte table entry for each tag; with nine tags the data
    // starts at byte 240.
    std::vector<char> bytes(128 + 4 + 12 * tags.size(), 0);
    Put32(bytes, 128, UInt32(tags.size()));
    for (std::size_t i = 0; i < tags.size(); ++i) {
        // Padding must come before the offset is taken, so that each tag starts on a multiple of
        // four. The first tag runs from 240 to 349, so the second starts at 352. The length
        // recorded in the table leaves the padding out.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        Put32(bytes, 132 + 12 * i, tags[i].signature);
        Put32(bytes, 136 + 12 * i, UInt32(bytes.size()));
        Put32(bytes, 140 + 12 * i, UInt32(tags[i].data.size()));
        bytes.insert(bytes.end(), tags[i].data.begin(), tags[i].data.end());
    }
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    // Must follow the last padding, since the header's size field covers the whole profile.
    Put32(bytes, 0, UInt32(bytes.size()));
    Put32(bytes, 8, 0x02200000);
    Put32(bytes, 12, cmDisplayClass);
    Put32(bytes, 16, cmRGBData);
    Put32(bytes, 20, FOUR_CHAR_CODE("XYZ "));
    Put32(bytes, 36, FOUR_CHAR_CODE("acsp"));
    // The connection space's D50 white, which the header has to state.
    Put32(bytes, 68, S15Fixed16(0.9642));
    Put32(bytes, 72, S15Fixed16(1.0));
    Put32(bytes, 76, S15Fixed16(0.8249));
    return bytes;
}

// A missing, non-string or empty default gives null, and so does a path that profileWithPath
// refuses, so callers need a single null test.
std::shared_ptr<Profile> DefaultFromKey(const char* key) {
    std::optional<cocoa::PlistValue> value = cocoa::NSUserDefaults::standardUserDefaults().objectForKey(key);
    if (!value || !value->isString() || value->string().empty())
        return nullptr;
    return Profile::profileWithPath(fs::path(value->string()));
}

} // namespace

const std::vector<char>& Profile::LinearRGBBytes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; the language makes this initialisation happen once even with several threads.
    static const std::vector<char> bytes = MakeLinearRGB();
    return bytes;
}

// The object owns its reference and cannot be copied, so it is closed exactly once.
Profile::~Profile() {
    if (fRef != nullptr)
        CMCloseProfile(fRef);
}

// Repeated calls are cheap after a success. A failure is not remembered, so the next call tries
// the location again. A profile without a location opens only if fRef was set directly, as
// profileWithGenericRGB does.
bool Profile::Open() {
    if (fRef != nullptr)
        return true;
    switch (fLocation.type) {
    case kFileLocation:
    case kPathLocation:
        if (std::optional<std::vector<char>> bytes = ReadBytes(fLocation.path))
            fRef = OpenBytes(*bytes);
        break;
    case kBufferLocation:
        fRef = OpenBytes(fLocation.buffer);
        break;
    default:
        break;
    }
    return fRef != nullptr;
}

// The reference is lent: it stays owned by this object, so callers must not close it or use it
// after the object is gone.
CMProfileRef Profile::ref() {
    Open();
    return fRef;
}

// Each installed profile is opened just long enough to fill an iteration record. The objects
// returned hold no open reference; they reopen their file when ref() is first called.
std::vector<std::shared_ptr<Profile>> Profile::arrayOfAllProfiles() {
    std::vector<std::shared_ptr<Profile>> all;
    // A zeroed record sets no search criteria, so nothing is filtered out.
    CMSearchRecord every{};
    UInt32 count = 0;
    CMProfileSearchRef search = nullptr;
    if (CMNewProfileSearch(&every, nullptr, &count, &search) != noErr)
        return all;
    // The search counts from 1, so index equal to count is still valid.
    for (UInt32 index = 1; index <= count; ++index) {
        CMProfileRef found = nullptr;
        if (CMSearchGetIndProfile(search, index, &found) != noErr)
            continue;
        ProfileIterateData data;
        CMProfileLocation location{};
        CM2Header header{};
        Str255 name{};
        SInt16 script = 0;
        // If the profile is not file-based or its file cannot be resolved, the location type stays
        // 0: the entry is still listed, but ref() will give null.
        if (CMGetProfileLocation(found, &location) == noErr && location.locType == cmFileBasedProfile)
            if (std::optional<fs::path> file = files::SpecPath(location.u.fileLoc.spec)) {
                data.locationType = kFileLocation;
                data.path = *file;
            }
        if (CMGetProfileHeader(found, &header) == noErr) {
            data.profileClass = header.profileClass;
            data.dataColorSpace = header.dataColorSpace;
        }
        // The iteration's name counts its terminating zero.
        if (CMGetScriptProfileDescription(found, name, &script) == noErr && name[0] > 0)
            for (int i = 1; i <= name[0]; ++i)
                data.uniCodeName.push_back(char16_t(name[i]));
        // Added even when no name was read, so a size above 1 is the sign of a real name;
        // profileWithIterateData relies on this.
        data.uniCodeName.push_back(u'\0');
        CMCloseProfile(found);
        if (std::shared_ptr<Profile> profile = profileWithIterateData(data))
            all.push_back(std::move(profile));
    }
    CMDisposeProfileSearch(search);
    return all;
}

std::vector<std::shared_ptr<Profile>> Profile::arrayOfAllProfilesWithSpace(OSType space) {
    std::vector<std::shared_ptr<Profile>> kept;
    // Space and class come from the iteration record and cost nothing to test; description() may
    // have to open the file when the record had no name, so it comes after the space test.
    for (std::shared_ptr<Profile>& profile : arrayOfAllProfiles())
        if (profile->spaceType() == space && !profile->description().empty() &&
            (profile->classType() == cmDisplayClass || profile->classType() == cmOutputClass))
            kept.push_back(std::move(profile));
    return kept;
}

std::shared_ptr<Profile> Profile::profileDefaultRGB() {
    return DefaultFromKey("DefaultRGBProfile");
}
std::shared_ptr<Profile> Profile::profileDefaultGray() {
    return DefaultFromKey("DefaultGrayProfile");
}
std::shared_ptr<Profile> Profile::profileDefaultCMYK() {
    return DefaultFromKey("DefaultCMYKProfile");
}

std::shared_ptr<Profile> Profile::profileWithGenericRGB() {
    auto profile = std::make_shared<Profile>();
    // Class and space are set by hand because this path does not read the header.
    profile->fClass = cmDisplayClass;
    profile->fSpace = cmRGBData;
    profile->fLocation.type = kPathLocation;
    profile->fLocation.path = kGenericRGBPath;
    if (profile->Open())
        return profile;
    // Without the system's file: the standard RGB profile, held as bytes.
    CMProfileRef standard = nullptr;
    if (CMGetDefaultProfileBySpace(cmRGBData, &standard) != noErr || standard == nullptr)
        return nullptr;
    // Clearing the location keeps path() from naming a file that was not opened. The profile takes
    // over the reference, and its destructor closes it.
    profile->fLocation = Location{};
    profile->fRef = standard;
    return profile;
}

std::shared_ptr<Profile> Profile::profileWithLinearRGB() {
    auto profile = std::make_shared<Profile>();
    profile->fClass = cmDisplayClass;
    profile->fSpace = cmRGBData;
    profile->fLocation.type = kBufferLocation;
    // Each call makes a separate profile with its own copy of the bytes and its own reference.
    profile->fLocation.buffer = LinearRGBBytes();
    return profile->Open() ? profile : nullptr;
}

// Takes the record at its word and opens nothing, so a non-null result does not mean that the
// profile can be opened.
std::shared_ptr<Profile> Profile::profileWithIterateData(const ProfileIterateData& data) {
    auto profile = std::make_shared<Profile>();
    profile->fLocation.type = data.locationType;
    profile->fLocation.path = data.path;
    profile->fClass = data.profileClass;
    profile->fSpace = data.dataColorSpace;
    // Leaves the terminating zero out, keeps at most 36 characters and turns those outside ASCII
    // into question marks. Without a name fName stays unset, and description() asks the profile
    // itself later.
    if (data.uniCodeName.size() > 1) {
        std::string name;
        for (std::size_t i = 0; i < std::min<std::size_t>(data.uniCodeName.size() - 1, 36); ++i)
            name.push_back(data.uniCodeName[i] < 0x80 ? char(data.uniCodeName[i]) : '?');
        profile->fName = name;
    }
    return profile;
}

std::shared_ptr<Profile> Profile::profileWithPath(const std::optional<fs::path>& path) {
    auto profile = std::make_shared<Profile>();
    // No path gives an empty profile rather than null; its ref() is null.
    if (!path)
        return profile;
    // The location holds at most 255 bytes of the file-system path.
    if (path->native().size() > 255)
        return nullptr;
    profile->fPath = *path;
    profile->fLocation.type = kPathLocation;
    profile->fLocation.path = *path;
    CM2Header header{};
    // Unlike the other path-based use, this opens at once, because class and space are read from
    // the header. A non-null result for a given path therefore holds an open reference.
    if (!profile->Open() || CMGetProfileHeader(profile->fRef, &header) != noErr)
        return nullptr;
    profile->fClass = header.profileClass;
    profile->fSpace = header.dataColorSpace;
    return profile;
}

const std::string& Profile::description() {
    // An empty result is stored too, so a failed lookup is not repeated.
    if (!fName) {
        Str255 name{};
        SInt16 script = 0;
        std::string text;
        // A Pascal string: name[0] is the length and the text starts one byte later.
        if (ref() != nullptr && CMGetScriptProfileDescription(fRef, name, &script) == noErr)
            text.assign(reinterpret_cast<const char*>(name + 1), name[0]);
        fName = text;
    }
    return *fName;
}

std::optional<fs::path> Profile::path() {
    // Only file and path locations fill the cache; a path set by profileWithPath is returned as
    // given.
    if (!fPath && (fLocation.type == kFileLocation || fLocation.type == kPathLocation) && !fLocation.path.empty())
        fPath = fLocation.path;
    return fPath;
}

bool Profile::isEqual(Profile& other) {
    if (&other == this)
        return true;
    std::optional<fs::path> mine = path(), theirs = other.path();
    // Paths are compared as text, with a missing path counted as empty; neither profile is opened.
    return mine.value_or(fs::path()).string() == theirs.value_or(fs::path()).string();
}

imaging::ImageColorSpaceRef Profile::colorspace() {
    // Only a recognised model is kept. With any other colour space fModel stays unset, null is
    // returned and the header is read again next time.
    if (!fModel && ref() != nullptr) {
        CM2Header header{};
        if (CMGetProfileHeader(fRef, &header) == noErr)
            switch (header.dataColorSpace) {
            case FOUR_CHAR_CODE("GRAY"):
                fModel = imaging::ColorModel::kGray;
                break;
            case cmRGBData:
                fModel = imaging::ColorModel::kRGB;
                break;
            case FOUR_CHAR_CODE("CMYK"):
                fModel = imaging::ColorModel::kCMYK;
                break;
            default:
                break;
            }
    }
    if (!fModel)
        return nullptr;
    // The space holds its profile; the profile does not hold the space, so neither keeps the other alive.
    auto space = std::make_shared<imaging::ImageColorSpace>();
    space->model = *fModel;
    // Needs this object to be owned by a shared_ptr, as the factories arrange with make_shared; on
    // a plain local object it would throw.
    space->profile = shared_from_this();
    return space;
}

std::vector<float> Profile::dataForCISoftproofTextureWithGridSize(int n) {
    if (n < 1 || n > 256)
        return {};
    const std::size_t entries = std::size_t(n) * std::size_t(n) * std::size_t(n);
    std::vector<float> texture(entries * 4, 0.0f);
    std::shared_ptr<Profile> linearIn = profileWithLinearRGB(), linearOut = profileWithLinearRGB();
    // Without the linear profile the result is empty; if only this profile fails to open, it is a
    // zero-filled texture of full size.
    if (linearIn == nullptr || linearOut == nullptr || ref() == nullptr)
        return linearIn == nullptr ? std::vector<float>() : texture;
    // Linear RGB to the connection space, through this profile (connection space to its device and back, so
    // that its gamut clips the colours) and back to linear RGB, each step with its profile's own intent, at the
    // best quality.
    struct {
        NCMConcatProfileSet set;
        // The library's record is used for one profile entry only; these three, lying directly
        // behind it, continue its array to the four announced in profileCount. Nothing may be
        // placed between the two members.
        NCMConcatProfileSpec more[3];
    } chain{};
    chain.set.flags = 0xA0000;
    chain.set.flagsMask = 0xFFFFFFFF;
    chain.set.profileCount = 4;
    chain.set.profileSpecs[0] = {kUseProfileIntent, kDeviceToPCS, linearIn->ref()};
    chain.more[0] = {kUseProfileIntent, kPCSToDevice, fRef};
    chain.more[1] = {kUseProfileIntent, kDeviceToPCS, fRef};
    chain.more[2] = {kUseProfileIntent, kPCSToDevice, linearOut->ref()};
    CMWorldRef world = nullptr;
    if (NCWConcatColorWorld(&world, &chain.set, nullptr, nullptr) != noErr || world == nullptr)
        return texture;
    // The lookup texture: the grid's colours as 32-bit pixels (alpha, red, green, blue), red fastest.
    std::vector<UInt8> grid(entries * 4);
    for (std::size_t i = 0; i < entries; ++i) {
        // Splits the index into base-n digits: with n = 4, entry 27 has red 3, green 2 and blue 1,
        // since 3 + 2 × 4 + 1 × 16 = 27.
        const std::size_t r = i % std::size_t(n), g = (i / std::size_t(n)) % std::size_t(n),
                          b = i / (std::size_t(n) * std::size_t(n));
        auto level = [n](std::size_t k) {
            // Spreads the steps over 0 to 255, rounding to nearest: n = 3 gives 0, 128 and 255. A
            // single step is set to 0, which avoids a division by zero.
            return UInt8(n == 1 ? 0 : (k * 255 + std::size_t(n - 1) / 2) / std::size_t(n - 1));
        };
        grid[4 * i] = 0xFF;
        grid[4 * i + 1] = level(r);
        grid[4 * i + 2] = level(g);
        grid[4 * i + 3] = level(b);
    }
    PixMap map{};
    // The map points into grid's own storage, so the matching overwrites the colours in place and
    // grid must not be resized before they are read back.
    map.baseAddr = reinterpret_cast<Ptr>(grid.data());
    // The flag shares this field with the byte count and marks the record as a PixMap rather than
    // a BitMap.
    map.rowBytes = UInt32(std::size_t(n) * 4) | kPixMapFlag;
    map.bounds = Rect{0, 0, SInt16(n * n), SInt16(n)};
    map.pixelType = 16;
    map.pixelSize = 32;
    map.cmpCount = 3;
    map.cmpSize = 8;
    map.pixelFormat = k32ARGBPixelFormat;
    if (CWMatchPixMap(world, &map, nullptr, nullptr) == noErr)
        for (std::size_t i = 0; i < entries; ++i) {
            // Reorders from alpha first to alpha last and scales to 0 to 1, so 128 becomes about
            // 0.502. When matching fails this is skipped and the zeros remain.
            texture[4 * i] = float(grid[4 * i + 1]) / 255.0f;
            texture[4 * i + 1] = float(grid[4 * i + 2]) / 255.0f;
            texture[4 * i + 2] = float(grid[4 * i + 3]) / 255.0f;
            texture[4 * i + 3] = float(grid[4 * i]) / 255.0f;
        }
    // Reached after success and failure of the matching alike, so the world is always released
    // once made.
    CWDisposeColorWorld(world);
    return texture;
}

imaging::BitmapImageRef CGImageCreateCopyWithDefaultSpace(const imaging::BitmapImageRef& image) {
    if (image == nullptr)
        return nullptr;
    // A space that already has a profile is left alone, as is an image without any space.
    if (image->space != nullptr && image->space->profile == nullptr) {
        std::shared_ptr<Profile> profile;
        switch (image->space->model) {
        case imaging::ColorModel::kRGB:
            profile = Profile::profileDefaultRGB();
            break;
        case imaging::ColorModel::kGray:
            profile = Profile::profileDefaultGray();
            break;
        case imaging::ColorModel::kCMYK:
            profile = Profile::profileDefaultCMYK();
            break;
        }
        if (profile != nullptr && profile->ref() != nullptr) {
            // A profile of another model cannot tag the image.
            imaging::ImageColorSpaceRef space = profile->colorspace();
            if (space != nullptr && space->model == image->space->model) {
                // Copies the pixels unchanged: the image is tagged, not converted, and the
                // caller's shared image keeps its old space.
                auto copy = std::make_shared<imaging::BitmapImage>(*image);
                copy->space = space;
                return copy;
            }
        }
    }
    // Hands back the same shared object, so callers can compare pointers to see whether a copy was
    // made.
    return image;
}
