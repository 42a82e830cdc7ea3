// The processor's picture and graphic readers and its image-file writer, on the station's importer and the
// platform's encoders. Offscreens they answer belong to the caller.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <filesystem>
#include <optional>

namespace processor {

// Set by the job reader for every job from the job's colour-management record: pictures are then read with their
// embedded colour profiles, through the graphics importer.
extern Boolean gApplyEmbedded;

// A picture file at its own pixel size; null when it cannot be read. Without gApplyEmbedded the picture is read
// without colour matching; with it, as getFileOverlayGWorldFromFileSpec.
GWorldPtr getGWorldFromFileSpec(const FSSpec& file);
// The route getGWorldFromFileSpec takes for an opaque picture without gApplyEmbedded, in its halves so that the
// decoding can run on a worker: the file's path and description (nothing when the route does not apply: embedded
// profiles to apply, a picture with alpha, a file that cannot be described), then the decoding into an offscreen
// of the picture's size, which touches nothing but the offscreen's pixels unless the file is a PICT (drawn through
// QuickDraw's current port).
struct tOpaquePicture {
    std::filesystem::path path;
    imaging::ImageFileInfo info;
};
std::optional<tOpaquePicture> FindOpaquePicture(const FSSpec& file);
bool DrawOpaquePicture(const tOpaquePicture& picture, GWorldPtr offscreen);
// The same with a JPEG decoded at `eighths` / 8 of each side (1 to 7) into an offscreen of DecodedBounds' size; 8,
// or any other kind of file, as DrawOpaquePicture.
bool DrawOpaquePicture(const tOpaquePicture& picture, GWorldPtr offscreen, SInt16 eighths);
// The scale the route above decodes the picture at when `eighths` are asked for: fewer than 8 only for a JPEG,
// and only while smaller decodes are on.
SInt16 OpaquePictureEighths(const tOpaquePicture& picture, SInt16 eighths);
// Off, every picture is decoded at its own size (on by default); for the tests and the benchmarks, which compare
// the pages with the full decode's.
void SetSmallerJPEGDecodes(bool on);

// A frame needs only as many of a large picture's pixels as it shows, so a JPEG may be decoded at a smaller DCT
// scale; the frame's parts are still worked out on the picture at its own size (as stored, the sizes its records
// and the job give), then taken to the decoded picture. `stored`: the bounds of the picture at its own size, turned
// as it is drawn; the decoded picture at `eighths` / 8 of each side has each side as libjpeg rounds it.
Rect DecodedBounds(const Rect& stored, SInt16 eighths);
// The part `part` of the picture at its own size (bounds `stored`) as the same part of the decoded picture (bounds
// `decoded`): each edge scaled and rounded to the nearest pixel, so a part held within the stored bounds is held
// within the decoded ones, the whole picture stays whole, and cutting a part to the picture before or after gives
// the same part. The part itself when both bounds are of one size.
Rect DecodedPart(const Rect& part, const Rect& stored, const Rect& decoded);
// The fewest eighths (1 to 8) at which the part `from` of the picture (bounds `stored`), taken to the decoded
// picture, is still at least as wide and as high as `to`, the part it is resized into: 8 when even a seventh
// would enlarge it.
SInt16 LeastDecodeEighths(const Rect& stored, const Rect& from, const Rect& to);
// The same for a drawing through a crop whose pixels are the picture's (the crop, `cropFrom`, `cropTo` and `from`,
// the crop's part resized into `to`, are all taken to the decoded picture alike): the decoded crop's part still has
// at least the pixels of `to`, and so has the part of the picture behind it.
SInt16 LeastDecodeEighths(const Rect& stored, const Rect& cropFrom, const Rect& cropTo, const Rect& from,
                          const Rect& to);
// A picture file as getGWorldFromFileSpec reads it, an opaque JPEG decoded at `eighths` / 8 of each side (1 to 8);
// `*decoded` receives the scale it was decoded at (8 for any other file, which is read at its own size).
GWorldPtr getGWorldFromFileSpecAtScale(const FSSpec& file, SInt16 eighths, SInt16* decoded);
// A graphic file at its own pixel size through the importer. A 24-bit file gets alpha 0 in every pixel (as pictures
// without alpha are imported), a 32-bit one keeps its alpha. Null when it cannot be read.
GWorldPtr getFileOverlayGWorldFromFileSpec(const FSSpec& file);

// The graphics folder (its own directory ID in the parent field) whose category folders getGraphicOnOffscreen looks
// in; empty (volume 0) until the processor's start-up names it.
void SetProcessorGraphicsFolder(const FSSpec& folder);
FSSpec GetProcessorGraphicsFolder();
// The graphic `name` of the category folder `category` of the graphics folder, at its own pixel size. Null when the
// name or the category is 32 characters or longer, is no single file name ("", ".", "..", a NUL), or the graphic is
// not there. `unused` has no effect.
GWorldPtr getGraphicOnOffscreen(const CStr255_AC& name, const CStr255_AC& category, Boolean unused);

// Writes the offscreen as an image file of `format`: 2 TIFF, 3 and 10 JPEG at `quality` per cent, 4 a PICT file (0
// whatever the write does, as the station's PICT saver answers), 7 PICT, 8 Photoshop, 9 PNG; both resolutions set to
// `resolution`. Types 'TIFF', 'JPEG', 'PICT', '8BPS', 'PNGf', creator '8BIM'. 0 when written, otherwise the
// encoder's or the file's error (noCodecErr for any other format, which writes nothing).
OSErr writeGWorldToImageFile(GWorldPtr offscreen, const FSSpec* file, SInt16 format, SInt16 resolution, SInt16 quality);
// The same at quality 75.
OSErr writeGWorldToImageFile(GWorldPtr offscreen, const FSSpec* file, SInt16 format, SInt16 resolution);

} // namespace processor
