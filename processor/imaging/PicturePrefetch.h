// The pictures of a page decoded ahead on the worker pool. Decoding a large JPEG takes longer than scaling it into
// its frame, and the renderer draws one frame per step of the job thread; the pictures the page will need are known
// once the job is read, so each distinct picture file is decoded by a job of its own while the job thread draws the
// frames before it. The job thread then takes a picture, waiting only for its own decode.
//
// Only pictures that getGWorldFromFileSpec reads straight into their offscreen are decoded ahead (no embedded
// profile to apply, no alpha, not a PICT), and the offscreens are made on the job thread, so a picture decoded ahead
// holds the very pixels that getGWorldFromFileSpec would answer (getGWorldFromFileSpecAtScale, for a JPEG decoded at
// the page's smaller scale for it). Anything else (a file that is not there, a
// picture of another route, a decode that failed) is not taken: the caller reads it as it always has, and its
// failure is the same as ever.
//
// Memory: at most as many pictures are held ahead (decoding or decoded, not yet taken) as the limit, by default the
// pool's workers. More could not decode at once, so they would only wait in memory (a 24-megapixel picture is 96 MB;
// one turned a quarter for its frame holds its turned copy as well until it is taken).
// A picture passed over (a later one taken first) is released at once. Nothing is decoded ahead without gThreaded:
// the one-processor path is the plain read.
//
// A frame may also have its drawing done in its picture's job (see tFrameResize): then the job thread only copies
// the frame's pixels into the page when the frame's turn comes. Without that the resizes would wait for the frames'
// order on the job thread and mostly fall after the last decode. Every frame of the page that shows a picture asks
// for its own; the frames of one picture are drawn by jobs of their own once the picture is decoded.
//
// Every call comes from the job thread.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <functional>
#include <optional>
#include <vector>

namespace processor {

// A frame's drawing done beside its picture's decode: the picture turned as the frame stores the rotation (90 and
// 270 a quarter turn, any other non-zero value a half turn), then the part `from` of the turned picture resized
// by the resampler's `filter` into an offscreen of the size of `to`, the part of the page the frame draws into.
// Both parts are held within their offscreens as the resize holds them, so the offscreen copied to `to` gives the
// page the very pixels the resize into the page would write (the resampler writes every pixel of its target and
// reads none of it).
//
// The crop-first drawing has a step between: with a non-empty `crop`, the turned picture is first turned a quarter
// more for the print when `printTurn` says so (rotateImage90Degrees's direction 1 or 2; 0 not), its part
// `cropFrom` resized by the same filter into the part `cropTo` of a crop offscreen of `crop`'s size that starts as
// myNewGWorld makes it, and `from` is then a part of that crop offscreen.
struct tFrameResize {
    Float32 rotation = 0;
    Rect from{};
    Rect to{};
    SInt16 filter = 0;
    SInt16 printTurn = 0;
    Rect crop{};
    Rect cropFrom{};
    Rect cropTo{};
};
bool operator==(const tFrameResize& a, const tFrameResize& b);

// Asked on the job thread once the picture's size (as stored, before turning) is known; nothing when the frame
// is to be drawn on the job thread.
using FrameResizePlan = std::function<std::optional<tFrameResize>(SInt32 width, SInt32 height)>;

// The fewest eighths of each side (1 to 8) a frame needs of a JPEG picture of that size as stored (see
// LeastDecodeEighths); 8 for a frame that needs the picture at its own size.
using DecodeScale = std::function<SInt16(SInt32 width, SInt32 height)>;

struct tPictureRequest {
    FSSpec file{};
    FrameResizePlan plan; // empty: the picture is only decoded
    DecodeScale scale;    // empty: the frame needs the picture at its own size
};

// A picture decoded and turned ahead for its frames (the current-picture cache's once drawn): turned by `rotation`
// as the frames' drawing turns it. The caller owns it.
struct tPrefetchedFrame {
    GWorldPtr picture = nullptr;
    Float32 rotation = 0;
    SInt16 eighths = 8; // decoded at this many eighths of each side
};

// Releases what a previous page held, then starts decoding the distinct files among `files` (in their order, a
// repeated file once, with the plans of all its requests), as many at once as the limit allows. A request whose
// plan turns the picture otherwise than the file's first planned request is drawn on the job thread. A JPEG is
// decoded at the page's scale for it (PageDecodeEighths), which the page keeps also when nothing is decoded ahead.
void StartPicturePrefetch(const std::vector<tPictureRequest>& pictures);
void StartPicturePrefetch(const std::vector<FSSpec>& files);
// The picture of `file` decoded and turned ahead for its frames, taken as TakePrefetchedPicture takes it (the
// frames its jobs drew are kept for TakeFrameMadeAhead). Nothing, with nothing taken, when no frame's plan gave a
// drawing (or the file's job has not begun); nothing, with the entry released, when its decode or turn failed.
std::optional<tPrefetchedFrame> TakePrefetchedFrame(const FSSpec& file);
// The part a job drew ahead for a frame of `file` with exactly that drawing (see tFrameResize), the caller's from
// now on; null when none was drawn (its picture not taken yet, passed over, or the drawing failed).
GWorldPtr TakeFrameMadeAhead(const FSSpec& file, const tFrameResize& resize);
// The picture of `file` decoded ahead, the caller's from now on; every picture before it in the page's order that
// was not taken is released. Null when the file was not decoded ahead or its decode failed (read it then), and for
// a picture turned half round in place for its frame (the caller expects it as stored).
// Only a picture decoded at `least` eighths of each side or more is answered (`*eighths`, when given, receives its
// scale); one decoded smaller is released.
GWorldPtr TakePrefetchedPicture(const FSSpec& file, SInt16 least = 8, SInt16* eighths = nullptr);
// The scale a JPEG of that size as stored is decoded at for the page begun last: the most eighths any of the page's
// requests for the file needs (8 when one has no scale). Nothing when the file is none of the page's.
std::optional<SInt16> PageDecodeEighths(const FSSpec& file, SInt32 width, SInt32 height);
// Waits for the decodes that run (a decode not started yet is skipped) and releases every picture and frame not
// taken.
void ReleasePrefetchedPictures();

// How many pictures are held ahead now (decoding or decoded, not taken).
int PrefetchedPictureCount();
// How many frames of the page were taken with their drawing done ahead (since StartPicturePrefetch).
int FramesResizedAheadCount();
// The most pictures held ahead; 0 (the default) takes the pool's worker count, a negative number decodes nothing
// ahead. For the tests and the benchmarks, which compare the counts.
void SetPicturePrefetchLimit(int pictures);

} // namespace processor
