// ColorSync's profiles, colour worlds and searches on LittleCMS 2.
#include "platform/colorsync/ColorSync.h"

#include "platform/carbon/TextEncoding.h"

#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A profile's file is refused above this size before it is read: real profiles are a few megabytes at most.
constexpr uintmax_t kMaxProfileBytes = 64u << 20;

// Sole owner of one open LittleCMS profile. Copying is deleted because a second owner would close
// the same handle twice; sharing goes through shared_ptr, so the handle closes when the last
// profile reference or colour world holding it is gone.
struct LcmsProfile {
    explicit LcmsProfile(cmsHPROFILE profile) : handle(profile) {}
    ~LcmsProfile() { cmsCloseProfile(handle); }
    LcmsProfile(const LcmsProfile&) = delete;
    LcmsProfile& operator=(const LcmsProfile&) = delete;
    cmsHPROFILE handle;
};

// Deletes its transform exactly once, for the same reason as LcmsProfile. Each world holds its own
// in a unique_ptr, so transforms are not shared between worlds.
struct LcmsTransform {
    explicit LcmsTransform(cmsHTRANSFORM transform) : handle(transform) {}
    ~LcmsTransform() { cmsDeleteTransform(handle); }
    LcmsTransform(const LcmsTransform&) = delete;
    LcmsTransform& operator=(const LcmsTransform&) = delete;
    cmsHTRANSFORM handle;
};

// Guards gDisplayProfile, which is set and read by separate calls. An empty path means that no
// display profile has been chosen.
std::mutex gDisplayMutex;
fs::path gDisplayProfile;

// LittleCMS reports through a handler; the layer answers with result codes, so the messages are dropped.
void QuietErrors(cmsContext, cmsUInt32Number, const char*) {}

// The handler is global to LittleCMS's default context, so it is set once per process, and
// call_once lets several threads arrive here together. It runs before a profile is opened or made,
// so worlds built from those profiles are quiet too.
void InstallQuietErrors() {
    static std::once_flag once;
    std::call_once(once, [] { cmsSetLogErrorHandler(QuietErrors); });
}

// Opens a profile held in memory; null means the size is out of range or LittleCMS refused the
// data. Callers drop their buffer soon after this returns, which works because LittleCMS reads
// from its own copy of the block.
std::shared_ptr<LcmsProfile> ProfileFromBytes(const void* data, size_t size) {
    InstallQuietErrors();
    // An ICC header alone takes 128 bytes, so 127 bytes cannot be a profile. The upper bound also
    // keeps the narrowing to cmsUInt32Number below from losing bits.
    if (data == nullptr || size < 128 || size > kMaxProfileBytes)
        return nullptr;
    cmsHPROFILE profile = cmsOpenProfileFromMem(data, cmsUInt32Number(size));
    return profile ? std::make_shared<LcmsProfile>(profile) : nullptr;
}

// Fills bytes with the whole file. The size is checked before the buffer is allocated, so a huge
// file costs no memory. The result tells the cases apart: fnfErr when the size cannot be had,
// cmProfileError when it is out of range, ioErr when opening or reading fails.
CMError ReadProfileFile(const fs::path& path, std::vector<char>& bytes) {
    std::error_code error;
    uintmax_t size = fs::file_size(path, error);
    if (error)
        return fnfErr;
    if (size < 128 || size > kMaxProfileBytes)
        return cmProfileError;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ioErr;
    bytes.resize(size_t(size));
    // A file that shrank since its size was taken gives a short read, which fails here instead of
    // leaving zeros at the end of the buffer.
    if (!in.read(bytes.data(), std::streamsize(size)))
        return ioErr;
    return noErr;
}

// Maps a ColorSync intent to LittleCMS's. Perceptual is also the answer for values not listed.
// kUseProfileIntent must be resolved before calling, as NCWConcatColorWorld does, or it would
// silently become perceptual.
cmsUInt32Number LcmsIntent(UInt32 intent) {
    switch (intent) {
    case kRelativeColorimetric:
        return INTENT_RELATIVE_COLORIMETRIC;
    case kSaturation:
        return INTENT_SATURATION;
    case kAbsoluteColorimetric:
        return INTENT_ABSOLUTE_COLORIMETRIC;
    default:
        return INTENT_PERCEPTUAL;
    }
}

// The layout of a buffer the world is asked to match: 32-bit pixels, or 16-bit channels in the layout of each end's
// colour space (RGB or Lab).
enum class BufferKind { kARGB8, k48 };

// Must stay in step with Space48: this picks the layout LittleCMS reads or writes, the other the
// space a CMBitmap has to declare for it. A profile that is neither RGB nor Lab, such as a CMYK
// one, gets the RGB layout, and LittleCMS then refuses to make the transform.
cmsUInt32Number Format48(cmsHPROFILE profile) {
    return cmsGetColorSpace(profile) == cmsSigLabData ? TYPE_Lab_16 : TYPE_RGB_16;
}

UInt32 Space48(cmsHPROFILE profile) {
    return cmsGetColorSpace(profile) == cmsSigLabData ? cmLAB48Space : cmRGB48Space;
}

} // namespace

// What a CMProfileRef points to. The profile is shared with the worlds built from it, so closing
// the reference leaves those worlds usable. The location is a plain copy of what the profile was
// opened from; for a handle-based profile the Handle stays the caller's.
struct OpaqueCMProfileRef {
    std::shared_ptr<LcmsProfile> profile;
    CMProfileLocation location{};
};

// A world keeps its chain of profiles and makes the transform for each buffer layout when first asked.
struct OpaqueCMWorldRef {
    std::vector<std::shared_ptr<LcmsProfile>> chain;
    // Runs parallel to chain, one intent for each profile, and is read only when there is no
    // proof.
    std::vector<cmsUInt32Number> intents;
    std::shared_ptr<LcmsProfile> proof; // with a proof: source, destination in the chain
    cmsUInt32Number proofIntent = INTENT_PERCEPTUAL;
    cmsUInt32Number flags = 0;
    std::map<BufferKind, std::unique_ptr<LcmsTransform>> transforms;

    // Returns the transform for one buffer layout, making it on the first request. The world keeps
    // ownership, so callers must not delete the handle. Null means LittleCMS cannot join the
    // profiles in this layout; that is remembered as well, so a failed layout is not tried again.
    cmsHTRANSFORM TransformFor(BufferKind kind) {
        auto found = transforms.find(kind);
        if (found != transforms.end())
            return found->second ? found->second->handle : nullptr;
        // Input follows the first profile and output the last, so a world from RGB to Lab reads
        // TYPE_RGB_16 and writes TYPE_Lab_16 under k48. The 8-bit layout is RGB at both ends, so
        // the same world has no kARGB8 transform.
        cmsUInt32Number in = kind == BufferKind::kARGB8 ? TYPE_ARGB_8 : Format48(chain.front()->handle);
        cmsUInt32Number out = kind == BufferKind::kARGB8 ? TYPE_ARGB_8 : Format48(chain.back()->handle);
        cmsHTRANSFORM transform = nullptr;
        // Alpha is an extra channel that LittleCMS leaves out of the colour conversion; the flag
        // has it carried over to the output.
        cmsUInt32Number useFlags = flags | (kind == BufferKind::kARGB8 ? cmsFLAGS_COPY_ALPHA : 0);
        if (proof) {
            // proofIntent governs the step from the source to the proofing device, and relative
            // colorimetric the step from there to the destination. Without cmsFLAGS_SOFTPROOFING,
            // LittleCMS would ignore the proof profile and join source and destination directly.
            transform =
                cmsCreateProofingTransform(chain.front()->handle, in, chain.back()->handle, out, proof->handle,
                                           proofIntent, INTENT_RELATIVE_COLORIMETRIC, useFlags | cmsFLAGS_SOFTPROOFING);
        } else {
            std::vector<cmsHPROFILE> handles;
            for (const auto& p : chain)
                handles.push_back(p->handle);
            // The extended call takes one entry per profile in each array, so all must be as long
            // as the chain. Black point compensation is off throughout, and an adaptation state of
            // 1.0 means full adaptation to the white point, which matters for the absolute
            // colorimetric intent.
            std::vector<cmsBool> bpc(chain.size(), FALSE);
            std::vector<cmsFloat64Number> adaptation(chain.size(), 1.0);
            std::vector<cmsUInt32Number> useIntents = intents;
            transform = cmsCreateExtendedTransform(nullptr, cmsUInt32Number(handles.size()), handles.data(), bpc.data(),
                                                   useIntents.data(), adaptation.data(), nullptr, 0, in, out, useFlags);
        }
        transforms[kind] = transform ? std::make_unique<LcmsTransform>(transform) : nullptr;
        return transform;
    }
};

struct OpaqueCMProfileSearchRef {
    std::vector<fs::path> files;
};

UInt32 CMGetColorSyncVersion() {
    return 0x0400;
}

// Opens a profile from a file or a Handle. *prof is cleared first and set only on success, so
// after a later failure it holds null. On success the caller owns the reference and gives it back
// with CMCloseProfile.
CMError CMOpenProfile(CMProfileRef* prof, const CMProfileLocation* location) {
    if (prof == nullptr || location == nullptr)
        return paramErr;
    *prof = nullptr;
    std::shared_ptr<LcmsProfile> profile;
    switch (location->locType) {
    case cmFileBasedProfile: {
        std::optional<fs::path> path = files::SpecPath(location->u.fileLoc.spec);
        if (!path)
            return fnfErr;
        std::vector<char> bytes;
        if (CMError err = ReadProfileFile(*path, bytes); err != noErr)
            return err;
        profile = ProfileFromBytes(bytes.data(), bytes.size());
        break;
    }
    case cmHandleBasedProfile: {
        Handle h = location->u.handleLoc.h;
        if (h == nullptr || *h == nullptr)
            return paramErr;
        profile = ProfileFromBytes(*h, size_t(GetHandleSize(h)));
        break;
    }
    default:
        return paramErr;
    }
    if (!profile)
        return cmProfileError;
    *prof = new OpaqueCMProfileRef{std::move(profile), *location};
    return noErr;
}

CMError CMCloseProfile(CMProfileRef prof) {
    if (prof == nullptr)
        return paramErr;
    delete prof;
    return noErr;
}

CMError CMGetProfileLocation(CMProfileRef prof, CMProfileLocation* location) {
    if (prof == nullptr || location == nullptr)
        return paramErr;
    *location = prof->location;
    return noErr;
}

// Fills the header from LittleCMS's view of the profile, not from the original bytes. Only the
// fields assigned here are written.
CMError CMGetProfileHeader(CMProfileRef prof, CM2Header* header) {
    if (prof == nullptr || header == nullptr)
        return paramErr;
    cmsHPROFILE h = prof->profile->handle;
    header->size = 0;
    header->CMMType = 0;
    header->profileVersion = cmsGetEncodedICCversion(h);
    header->profileClass = OSType(cmsGetDeviceClass(h));
    header->dataColorSpace = OSType(cmsGetColorSpace(h));
    header->profileConnectionSpace = OSType(cmsGetPCS(h));
    cmsUInt32Number size = 0;
    // With a null buffer LittleCMS only works out how many bytes the saved profile would take. If
    // that fails the size stays 0 and the call still succeeds.
    if (cmsSaveProfileToMem(h, nullptr, &size))
        header->size = size;
    return noErr;
}

// Gives the description as a Pascal string: a length byte, then the text with no terminator, so
// "sRGB" becomes 4, 's', 'R', 'G', 'B'. A profile without a description yields an empty name and
// noErr.
CMError CMGetScriptProfileDescription(CMProfileRef prof, Str255 name, SInt16* script) {
    if (prof == nullptr || name == nullptr)
        return paramErr;
    name[0] = 0;
    if (script != nullptr)
        *script = 0;
    char text[1024] = {};
    cmsUInt32Number n =
        cmsGetProfileInfoASCII(prof->profile->handle, cmsInfoDescription, "en", "US", text, sizeof text);
    if (n == 0)
        return noErr;
    std::string roman = UTF8ToMacRoman(std::string(text, strnlen(text, sizeof text)));
    // The length must fit in one byte, and Str255 has room for 255 characters after it, so longer
    // text is cut there.
    size_t length = std::min<size_t>(roman.size(), 255);
    name[0] = UInt8(length);
    std::memcpy(name + 1, roman.data(), length);
    return noErr;
}

namespace {
// Takes ownership of a profile LittleCMS has just built. Its location is cmNoProfileBase since
// there is no file or Handle behind it; passing that location to CMOpenProfile gives paramErr.
CMError WrapMemoryProfile(cmsHPROFILE made, CMProfileRef* prof) {
    if (made == nullptr)
        return cmProfileNotFound;
    CMProfileLocation location{};
    location.locType = cmNoProfileBase;
    *prof = new OpaqueCMProfileRef{std::make_shared<LcmsProfile>(made), location};
    return noErr;
}
} // namespace

CMError CMGetDefaultProfileBySpace(OSType dataColorSpace, CMProfileRef* prof) {
    if (prof == nullptr)
        return paramErr;
    *prof = nullptr;
    InstallQuietErrors();
    if (dataColorSpace == cmSRGBData || dataColorSpace == cmRGBData)
        return WrapMemoryProfile(cmsCreate_sRGBProfile(), prof);
    if (dataColorSpace == cmLabData)
        return WrapMemoryProfile(cmsCreateLab4Profile(nullptr), prof);
    return cmProfileNotFound;
}

// The chosen display profile is read again on each call, so a changed file takes effect at the
// next one. If none is set, or the file is missing or damaged, the answer is sRGB and not an
// error.
CMError CMGetDefaultProfileByUse(OSType use, CMProfileRef* prof) {
    if (prof == nullptr)
        return paramErr;
    *prof = nullptr;
    if (use != cmDisplayUse)
        return cmProfileNotFound;
    fs::path display;
    {
        // The path is copied under the lock and the file read after it is released, so slow disk
        // access does not hold up CMSetDefaultDisplayProfile.
        std::lock_guard<std::mutex> lock(gDisplayMutex);
        display = gDisplayProfile;
    }
    if (!display.empty()) {
        std::vector<char> bytes;
        if (ReadProfileFile(display, bytes) == noErr)
            if (std::shared_ptr<LcmsProfile> profile = ProfileFromBytes(bytes.data(), bytes.size())) {
                CMProfileLocation location{};
                location.locType = cmNoProfileBase;
                *prof = new OpaqueCMProfileRef{std::move(profile), location};
                return noErr;
            }
    }
    return CMGetDefaultProfileBySpace(cmSRGBData, prof);
}

// Only stores the path; whether it is a usable profile shows when CMGetDefaultProfileByUse reads
// it. An empty path goes back to sRGB. Profiles already handed out do not change.
void CMSetDefaultDisplayProfile(const fs::path& profileFile) {
    std::lock_guard<std::mutex> lock(gDisplayMutex);
    gDisplayProfile = profileFile;
}

namespace {
// The last step of all three world constructors. It needs a chain that is not empty, and hands the
// world to the caller only if the probe transform can be made; otherwise made frees it and *world
// keeps the null its caller put there.
CMError FinishWorld(std::unique_ptr<OpaqueCMWorldRef> made, CMWorldRef* world) {
    // Made once now for the common layout, so that profiles that cannot be joined are reported here and not at the
    // first match.
    BufferKind probe = BufferKind::kARGB8;
    // The 8-bit layout suits only a world that is RGB at both ends. A Lab end would fail that
    // probe although the world can match 48-bit bitmaps, so it is tried with k48 instead.
    if (cmsGetColorSpace(made->chain.front()->handle) != cmsSigRgbData ||
        cmsGetColorSpace(made->chain.back()->handle) != cmsSigRgbData)
        probe = BufferKind::k48;
    if (made->TransformFor(probe) == nullptr)
        return cmMethodError;
    *world = made.release();
    return noErr;
}
} // namespace

CMError NCWNewColorWorld(CMWorldRef* world, CMProfileRef source, CMProfileRef destination) {
    if (world == nullptr)
        return paramErr;
    *world = nullptr;
    if (source == nullptr || destination == nullptr)
        return paramErr;
    auto made = std::make_unique<OpaqueCMWorldRef>();
    made->chain = {source->profile, destination->profile};
    made->intents = {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL};
    return FinishWorld(std::move(made), world);
}

// Joins 1 to 255 profiles in the order given, each with its own intent or, for kUseProfileIntent,
// the one in its header. The upper limit is the longest chain LittleCMS accepts.
CMError NCWConcatColorWorld(CMWorldRef* world, const NCMConcatProfileSet* profileSet, void*, void*) {
    if (world == nullptr)
        return paramErr;
    *world = nullptr;
    if (profileSet == nullptr || profileSet->profileCount < 1 || profileSet->profileCount > 255)
        return paramErr;
    auto made = std::make_unique<OpaqueCMWorldRef>();
    for (UInt32 i = 0; i < profileSet->profileCount; ++i) {
        const NCMConcatProfileSpec& spec = profileSet->profileSpecs[i];
        if (spec.profile == nullptr)
            return paramErr;
        made->chain.push_back(spec.profile->profile);
        made->intents.push_back(spec.renderingIntent == kUseProfileIntent
                                    ? cmsGetHeaderRenderingIntent(spec.profile->profile->handle)
                                    : LcmsIntent(spec.renderingIntent));
    }
    // One profile alone is its own device to connection space and back: a chain of it with itself.
    if (made->chain.size() == 1) {
        made->chain.push_back(made->chain.front());
        made->intents.push_back(made->intents.front());
    }
    // A quality counts only where flagsMask selects its bits: best mode set in flags with a
    // flagsMask of 0 leaves LittleCMS's default precision.
    UInt32 quality = profileSet->flags & profileSet->flagsMask & cmQualityMask;
    if (quality == cmBestMode)
        made->flags = cmsFLAGS_HIGHRESPRECALC;
    else if (quality == cmDraftMode)
        made->flags = cmsFLAGS_LOWRESPRECALC;
    return FinishWorld(std::move(made), world);
}

CMError NCWNewProofColorWorld(CMWorldRef* world, CMProfileRef source, CMProfileRef proof, CMProfileRef destination,
                              UInt32 intent) {
    if (world == nullptr)
        return paramErr;
    *world = nullptr;
    if (source == nullptr || proof == nullptr || destination == nullptr)
        return paramErr;
    auto made = std::make_unique<OpaqueCMWorldRef>();
    made->chain = {source->profile, destination->profile};
    made->intents = {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL};
    made->proof = proof->profile;
    made->proofIntent = LcmsIntent(intent);
    return FinishWorld(std::move(made), world);
}

void CWDisposeColorWorld(CMWorldRef world) {
    delete world;
}

// Converts the pixels in place, with the same address and stride for input and output. An empty
// rectangle is a success with nothing done, checked before rowBytes so that its stride does not
// matter.
CMError CWMatchPixMap(CMWorldRef world, PixMap* pixMap, void*, void*) {
    if (world == nullptr || pixMap == nullptr || pixMap->baseAddr == nullptr)
        return paramErr;
    if (pixMap->pixelSize != 32)
        return paramErr;
    const long width = long(pixMap->bounds.right) - pixMap->bounds.left;
    const long height = long(pixMap->bounds.bottom) - pixMap->bounds.top;
    // The upper bits of a PixMap's rowBytes hold flags and must be masked off before it is used as
    // a length.
    const long rowBytes = long(pixMap->rowBytes & kRowBytesMask);
    if (width <= 0 || height <= 0)
        return noErr;
    // Four bytes a pixel: a row 10 pixels wide needs at least 40. A shorter stride would make the
    // rows overlap.
    if (rowBytes < width * 4)
        return cmRangeOverFlow;
    cmsHTRANSFORM transform = world->TransformFor(BufferKind::kARGB8);
    if (transform == nullptr)
        return cmMethodError;
    cmsDoTransformLineStride(transform, pixMap->baseAddr, pixMap->baseAddr, cmsUInt32Number(width),
                             cmsUInt32Number(height), cmsUInt32Number(rowBytes), cmsUInt32Number(rowBytes), 0, 0);
    return noErr;
}

CMError CWMatchBitmap(CMWorldRef world, CMBitmap* bitmap, void*, void*, CMBitmap* matched) {
    if (world == nullptr || bitmap == nullptr || bitmap->image == nullptr)
        return paramErr;
    // The bitmap holds the source's colour space; a separate result bitmap the destination's. In place, the
    // bitmap holds the destination's space afterwards.
    if (bitmap->space != Space48(world->chain.front()->handle))
        return paramErr;
    CMBitmap* out = matched != nullptr ? matched : bitmap;
    if (out->image == nullptr || out->width != bitmap->width || out->height != bitmap->height ||
        (matched != nullptr && matched->space != Space48(world->chain.back()->handle)))
        return paramErr;
    if (bitmap->width <= 0 || bitmap->height <= 0)
        return noErr;
    // Three 16-bit channels take 6 bytes a pixel, so a width of 10 needs rows of at least 60 bytes
    // in both bitmaps. The two strides may differ, and each is passed on separately.
    if (bitmap->pixelSize != 48 || bitmap->rowBytes < bitmap->width * 6 || out->rowBytes < out->width * 6)
        return cmRangeOverFlow;
    cmsHTRANSFORM transform = world->TransformFor(BufferKind::k48);
    if (transform == nullptr)
        return cmMethodError;
    cmsDoTransformLineStride(transform, bitmap->image, out->image, cmsUInt32Number(bitmap->width),
                             cmsUInt32Number(bitmap->height), cmsUInt32Number(bitmap->rowBytes),
                             cmsUInt32Number(out->rowBytes), 0, 0);
    return noErr;
}

namespace {
bool IsProfileName(const fs::path& path) {
    std::string ext = path.extension().string();
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the unsigned char parameter. ".ICC" and ".icc" both match.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".icc" || ext == ".icm";
}

// Lists profile files by name only, without opening them: the user's folder first, then the
// system's. A folder that does not exist is skipped and not created.
std::vector<fs::path> InstalledProfileFiles() {
    std::vector<fs::path> found;
    for (SInt16 domain : {kUserDomain, kOnSystemDisk}) {
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        if (FindFolder(domain, kColorSyncProfilesFolderType, kDontCreateFolder, &vRefNum, &dirID) != noErr)
            continue;
        std::optional<fs::path> folder = files::FolderPath(vRefNum, dirID);
        if (!folder)
            continue;
        std::error_code error;
        std::vector<fs::path> here;
        // The error_code forms keep an unreadable directory from throwing; the walk of this folder
        // ends and what was found so far is kept.
        for (fs::recursive_directory_iterator it(*folder, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file(error) && IsProfileName(it->path()))
                here.push_back(it->path());
        // Directory order is unspecified, so each folder's files are sorted to give a search
        // stable indices. Sorting here and not at the end keeps the user's profiles ahead of the
        // system's.
        std::sort(here.begin(), here.end());
        for (fs::path& p : here)
            if (std::find(found.begin(), found.end(), p) == found.end())
                found.push_back(std::move(p));
    }
    return found;
}
} // namespace

// Opens every candidate so that damaged files are left out and the class can be compared, but
// keeps just the paths; each profile closes at the end of its turn. Without cmMatchProfileClass in
// the mask, all readable profiles match. Finding none is still a success, with a count of 0.
CMError CMNewProfileSearch(const CMSearchRecord* searchSpec, void*, UInt32* count, CMProfileSearchRef* search) {
    if (searchSpec == nullptr || search == nullptr)
        return paramErr;
    auto made = std::make_unique<OpaqueCMProfileSearchRef>();
    for (fs::path& file : InstalledProfileFiles()) {
        std::vector<char> bytes;
        if (ReadProfileFile(file, bytes) != noErr)
            continue;
        std::shared_ptr<LcmsProfile> profile = ProfileFromBytes(bytes.data(), bytes.size());
        if (!profile)
            continue;
        if ((searchSpec->searchMask & cmMatchProfileClass) != 0 &&
            OSType(cmsGetDeviceClass(profile->handle)) != searchSpec->profileClass)
            continue;
        made->files.push_back(std::move(file));
    }
    if (count != nullptr)
        *count = UInt32(made->files.size());
    *search = made.release();
    return noErr;
}

// Indices start at 1: with three files, 1 to 3 are valid, while 0 and 4 give cmProfileNotFound.
// The file is opened anew here, so one removed since the search was made gives an error and a null
// *prof.
CMError CMSearchGetIndProfile(CMProfileSearchRef search, UInt32 index, CMProfileRef* prof) {
    if (search == nullptr || prof == nullptr)
        return paramErr;
    *prof = nullptr;
    if (index < 1 || index > search->files.size())
        return cmProfileNotFound;
    const fs::path& file = search->files[index - 1];
    FSRef ref{};
    std::string text = file.string();
    CMProfileLocation location{};
    location.locType = cmFileBasedProfile;
    // A file location holds an FSSpec, which is reached from a path by way of an FSRef. The
    // profile then reports a location that CMOpenProfile can open again.
    if (OSErr err = FSPathMakeRef(reinterpret_cast<const UInt8*>(text.c_str()), &ref, nullptr); err != noErr)
        return err;
    if (OSErr err = FSRefMakeFSSpec(&ref, &location.u.fileLoc.spec); err != noErr)
        return err;
    return CMOpenProfile(prof, &location);
}

// Frees only the list of paths; profiles already fetched from the search stay open until
// CMCloseProfile.
void CMDisposeProfileSearch(CMProfileSearchRef search) {
    delete search;
}
