// What the processor leaves for the uploader: the web-upload copy (a small JPEG of a set output with the upload
// metadata in its EXIF user comment), and the metadata written into a set's JPEG output (with the sitting data)
// or appended to its PNG output. The metadata's form is the shared one of records/UploadImageMetadata.h.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "records/SittingBlock.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace processor {

// The sides of the web-upload copy and of a set's JPEG and PNG outputs are at most these.
constexpr SInt16 kWebUploadCopyMaxSide = 640;
constexpr SInt16 kSetImageMaxSide = 1050;

// A new page of the largest size of the page's proportions within maxSide × maxSide (sides rounded down), holding
// the scaled page; the old page is released. The page stays as it was (and is answered) when no new one can be
// made.
GWorldPtr ScalePageToFit(GWorldPtr page, SInt16 maxSide);

// The JPEG rewritten with the web-upload form ("Version" "1.01alpha", "OriginalPath" the path text, which is
// Mac OS Roman). True when the rewritten file was written; on failure the file is as it was and the reason logged.
bool saveSourceWithMetadata(const std::filesystem::path& file, std::string_view pathText);
bool saveSourceWithMetadata(const FSSpec& file, std::string_view pathText);
// The JPEG rewritten with the sitting form ("Version" "1.0.2"), with "SittingInfoDictionary" when the job's
// sitting block holds a keyed archive of a dictionary. The archive is read by the data-only reader: a length
// beyond the block's 4092 bytes of archive, a class other than the property-list kinds or a root that is no
// dictionary leave the dictionary out.
// The sitting dictionary of a job's block, when its archive names only the property-list classes (a customer
// record is data; an archive that names any other class is left out, whatever its shape).
std::optional<cocoa::PlistDictionary> ReadSittingDictionary(const SittingBlock& sitting);
bool saveSourceWithSittingMetadata(const std::filesystem::path& file, std::string_view pathText,
                                   const SittingBlock& sitting);
bool saveSourceWithMetadata2(const FSSpec& file, std::string_view pathText, const SittingBlock& sitting);
// The 2048-byte metadata block appended to a PNG. True only when the block was appended; a document longer than
// the block is refused (and logged), since a cut one would never parse.
bool saveDataInPNGFile(const FSSpec& file, std::string_view pathText);

// The web-upload copy of a set output: the page scaled to fit within 640 × 640 (the page handed back through
// `page` is the scaled one, still the caller's), written as a JPEG at the resolution and quality into the folder
// (its own directory ID in the parent field) under base, "_", the number in four digits and ".JPG" (31 characters
// at most), the number counted up from `number` while a file of that name exists. The picture is written and
// given its metadata under a hidden working name and renamed to its name only when complete, so the uploader
// never takes it half-written. True with `written` naming the copy; false (nothing left in the folder) otherwise.
bool MakeWebUploadCopy(GWorldPtr& page, const FSSpec& folder, const CStr255_AC& base, SInt32& number, SInt16 resolution,
                       SInt16 quality, std::string_view pathText, FSSpec* written = nullptr);

} // namespace processor
