/*
 * Shrinks or enlarges a page to a bounded size, embeds upload metadata in JPEG and PNG files, and
 * builds the small JPEG copy that the uploader picks up. Both JPEG forms go through one rewriting
 * helper and differ only in the version and in the sitting dictionary, which is decoded from the
 * job's block after its class names have been checked. The copy is made in a fixed order: scale,
 * choose a free name, write under a hidden name, add metadata, rename. Failures come back as false
 * or an empty optional, and many also leave a line on stderr.
 */
#include "processor/output/WebUploadCopy.h"

#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "foundation/OffscreenImages.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "records/UploadImageMetadata.h"

#include <cstdio>
#include <cstring>
#include <set>

namespace processor {

namespace {

void logFailure(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

Rect boundsOf(GWorldPtr offscreen) {
    return myGetPortRect(reinterpret_cast<GrafPtr>(offscreen));
}

// A path longer than 1024 bytes counts as no path. The FSSpec overloads then return false without
// logging anything.
std::optional<std::filesystem::path> pathOf(const FSSpec& file) {
    auto path = files::SpecPath(file);
    if (!path || path->string().size() > 1024)
        return std::nullopt;
    return path;
}

bool rewriteJpeg(const std::filesystem::path& file, const cocoa::PlistDictionary& metadata) {
    std::string error;
    if (!WriteUploadMetadataToJpeg(file, metadata, &error)) {
        logFailure("-- error: can't write data: " + error);
        return false;
    }
    return true;
}

// Stores a Pascal string: the length goes in byte 0 and the text after it, cut to the 63
// characters that fit.
void setName(FSSpec& spec, const std::string& name) {
    const size_t length = std::min<size_t>(name.size(), 63);
    spec.name[0] = UInt8(length);
    std::memcpy(spec.name + 1, name.data(), length);
}

// The classes a customer record's archive may name: the property-list kinds, nothing that stands for more than
// data.
bool namesOnlyDataClasses(const cocoa::PlistValue& archive) {
    static const std::set<std::string, std::less<>> kDataClasses = {
        "NSDictionary", "NSMutableDictionary", "NSArray",  "NSMutableArray",
        "NSString",     "NSMutableString",     "NSNumber", "NSDate",
        "NSData",       "NSMutableData",       "NSObject"};
    const cocoa::PlistValue* objects = archive.find("$objects");
    if (objects == nullptr || !objects->isArray())
        return false;
    for (const cocoa::PlistValue& object : objects->array()) {
        if (!object.isDictionary())
            continue;
        if (const cocoa::PlistValue* classes = object.find("$classes")) {
            if (!classes->isArray())
                return false;
            for (const cocoa::PlistValue& name : classes->array())
                if (!name.isString() || !kDataClasses.count(name.string()))
                    return false;
        }
        if (const cocoa::PlistValue* name = object.find("$classname"))
            if (!name->isString() || !kDataClasses.count(name->string()))
                return false;
    }
    return true;
}

} // namespace

std::optional<cocoa::PlistDictionary> ReadSittingDictionary(const SittingBlock& sitting) {
    std::uint32_t length = 0;
    // The length is stored big-endian behind the archive bytes: 00 00 01 2C gives 300.
    for (std::size_t i = 0; i < 4; ++i)
        length = (length << 8) | sitting[kSittingArchiveLengthOffset + i];
    // A zero length means no sitting data, so it is left out without a log line. The upper limit
    // keeps the archive from running into its own length field.
    if (length == 0 || length > kSittingArchiveLengthOffset)
        return std::nullopt;
    auto archive = cocoa::PlistValue::fromBytes(sitting.data(), length);
    if (!archive || !namesOnlyDataClasses(*archive)) {
        logFailure("the sitting data of the job is no archive of plain data and is left out");
        return std::nullopt;
    }
    return ReadSittingBlock(sitting);
}

GWorldPtr ScalePageToFit(GWorldPtr page, SInt16 maxSide) {
    if (page == nullptr)
        return nullptr;
    const Rect from = boundsOf(page);
    const SInt32 width = from.right - from.left;
    const SInt32 height = from.bottom - from.top;
    // An empty page is handed back as it is, which also keeps the divisions below from dividing by
    // zero.
    if (width <= 0 || height <= 0)
        return page;
    // The longer side becomes maxSide even when the page is smaller, so small pages are enlarged.
    // With maxSide 640, 3000 × 2000 becomes 640 × 426. The shorter side is kept at 1 or more so
    // that a very narrow page still has an area.
    SInt32 newWidth = maxSide;
    SInt32 newHeight = maxSide;
    if (width >= height)
        newHeight = std::max<SInt32>(1, height * maxSide / width);
    else
        newWidth = std::max<SInt32>(1, width * maxSide / height);
    if (newWidth == width && newHeight == height)
        return page;
    const Rect to{0, 0, SInt16(newHeight), SInt16(newWidth)};
    GWorldPtr scaled = myNewGWorld(&to);
    if (scaled == nullptr)
        return page;
    if (!copyGWorldToGWorld(page, scaled, &from, &to)) {
        myDisposeGWorld(scaled, false);
        return page;
    }
    // The old page is released only once the copy has succeeded; until then each failure path can
    // still return it intact.
    myDisposeGWorld(page, false);
    return scaled;
}

bool saveSourceWithMetadata(const std::filesystem::path& file, std::string_view pathText) {
    return rewriteJpeg(file, MakeUploadImageMetadata(kUploadMetadataVersion, pathText));
}

bool saveSourceWithMetadata(const FSSpec& file, std::string_view pathText) {
    auto path = pathOf(file);
    return path && saveSourceWithMetadata(*path, pathText);
}

// When the sitting dictionary cannot be read, the metadata is still written, just without it.
bool saveSourceWithSittingMetadata(const std::filesystem::path& file, std::string_view pathText,
                                   const SittingBlock& sitting) {
    return rewriteJpeg(
        file, MakeUploadImageMetadata(kUploadMetadataSittingVersion, pathText, ReadSittingDictionary(sitting)));
}

bool saveSourceWithMetadata2(const FSSpec& file, std::string_view pathText, const SittingBlock& sitting) {
    auto path = pathOf(file);
    return path && saveSourceWithSittingMetadata(*path, pathText, sitting);
}

bool saveDataInPNGFile(const FSSpec& file, std::string_view pathText) {
    auto path = pathOf(file);
    if (!path)
        return false;
    std::string error;
    if (!AppendUploadMetadataPngBlock(*path, MakeUploadImageMetadata(kUploadMetadataVersion, pathText), &error)) {
        logFailure("saveDataInPNGFile: " + error);
        return false;
    }
    return true;
}

bool MakeWebUploadCopy(GWorldPtr& page, const FSSpec& folder, const CStr255_AC& base, SInt32& number, SInt16 resolution,
                       SInt16 quality, std::string_view pathText, FSSpec* written) {
    if (page == nullptr)
        return false;
    // The caller's pointer is replaced here, before anything can fail, because scaling may have
    // released the old page. Even after a false result the caller must go on with the new value.
    page = ScalePageToFit(page, kWebUploadCopyMaxSide);
    FSSpec copy{folder.vRefNum, folder.parID, {}};
    Boolean isFree = false;
    const std::string name = getUniqueNameForPrintToFile(base, number, CStr255_AC(".JPG"), 4, copy, isFree).ToString();
    if (!isFree)
        return false;
    // The working name is hidden (a leading period), which the uploader's scan passes over.
    FSSpec working{folder.vRefNum, folder.parID, {}};
    // The prefix takes 10 characters, so with at most 52 from the name the result stays within the
    // 63 that setName keeps.
    setName(working, ".Tempfile " + name.substr(0, 52));
    // Clears a working file left under the same name by an earlier run that did not finish.
    FSpDelete(&working);
    if (OSErr err = writeGWorldToImageFile(page, &working, 10, resolution, quality); err != noErr) {
        logFailure("the web-upload copy " + name + " could not be written: " + std::to_string(err));
        FSpDelete(&working);
        return false;
    }
    auto workingPath = files::SpecPath(working);
    // The metadata goes in while the file is still hidden; a picture that could not be given it is
    // deleted and never gets its visible name.
    if (!workingPath || !saveSourceWithMetadata(*workingPath, pathText)) {
        FSpDelete(&working);
        return false;
    }
    // The name was free when it was chosen; a file that appeared there since is not replaced.
    if (IsExistingFile(copy) || files::ReplaceFile(working, copy) != noErr) {
        logFailure("the web-upload copy could not be named " + name);
        FSpDelete(&working);
        return false;
    }
    // Filled in only on success, so after a false result the caller's FSSpec is unchanged.
    if (written != nullptr)
        *written = copy;
    return true;
}

} // namespace processor
