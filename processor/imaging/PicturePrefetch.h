// The pictures of a page decoded ahead on the worker pool. Decoding a large JPEG takes longer than scaling it into
// its frame, and the renderer draws one frame per step of the job thread; the pictures the page will need are known
// once the job is read, so each distinct picture file is decoded by a job of its own while the job thread draws the
// frames before it. The job thread then takes a picture, waiting only for its own decode.
//
// Only pictures that getGWorldFromFileSpec reads straight into their offscreen are decoded ahead (no embedded
// profile to apply, no alpha, not a PICT), and the offscreens are made on the job thread, so a picture decoded ahead
// holds the very pixels that getGWorldFromFileSpec would answer. Anything else (a file that is not there, a
// picture of another route, a decode that failed) is not taken: the caller reads it as it always has, and its
// failure is the same as ever.
//
// Memory: at most as many pictures are held ahead (decoding or decoded, not yet taken) as the limit, by default the
// pool's workers. More could not decode at once, so they would only wait in memory (a 24-megapixel picture is 96 MB).
// A picture passed over (a later one taken first) is released at once. Nothing is decoded ahead without gThreaded:
// the one-processor path is the plain read.
//
// Every call comes from the job thread.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <vector>

namespace processor {

// Releases what a previous page held, then starts decoding the distinct files among `files` (in their order, a
// repeated file once), as many at once as the limit allows.
void StartPicturePrefetch(const std::vector<FSSpec>& files);
// The picture of `file` decoded ahead, the caller's from now on; every picture before it in the page's order that
// was not taken is released. Null when the file was not decoded ahead or its decode failed (read it then).
GWorldPtr TakePrefetchedPicture(const FSSpec& file);
// Waits for the decodes that run (a decode not started yet is skipped) and releases every picture not taken.
void ReleasePrefetchedPictures();

// How many pictures are held ahead now (decoding or decoded, not taken).
int PrefetchedPictureCount();
// The most pictures held ahead; 0 (the default) takes the pool's worker count, a negative number decodes nothing
// ahead. For the tests and the benchmarks, which compare the counts.
void SetPicturePrefetchLimit(int pictures);

} // namespace processor
