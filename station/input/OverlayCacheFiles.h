// The overlay cache file: a pre-scaled copy of an overlay graphic with its transparency, kept beside the graphic so
// that it need not be decoded and resized again. Stored in the writer's own byte order, little-endian, unlike the
// station's other records: files already on the stations rely on it. Written in one atomic step, so a failed or
// interrupted write leaves no cache file (and an older one as it was); read only when the sizes in its header fit
// the file and the limits of an offscreen.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <cstddef>

constexpr OSType kCacheFileType = FOUR_CHAR_CODE("cach");
constexpr OSType kCacheFileCreator = FOUR_CHAR_CODE("HVKz");
constexpr UInt8 kCacheFileMarker = 0x43;
constexpr std::size_t kCacheFileHeaderSize = 18;    // current layout
constexpr std::size_t kOldCacheFileHeaderSize = 12; // older layout
// The largest cached picture a reader takes: a side of a QuickDraw rectangle, and 200 M pixels.
constexpr int kCacheFileMaxSide = 32767;
constexpr std::size_t kCacheFileMaxPixels = std::size_t(200) << 20;

// Writes the offscreen as a cache file (current layout) with the two check values and the unscaled size (its
// height and width are stored). False when the file could not be written; no file, or the old one, is left then.
bool SaveOffscreen2CacheFileNew(GWorldPtr offscreen, const FSSpec& file, long check1, long check2,
                                CPoint_AC unscaledSize);
// The cached picture when the file's marker is right (a file with another start is deleted), both check values
// match (else the file is kept) and its header's sizes fit the file and the limits; `unscaledSize` receives the
// stored unscaled size. Null otherwise.
GWorldPtr readOffscreenFromCacheFileNew(const FSSpec& file, long check1, long check2, CPoint_AC& unscaledSize);
// The older layout (no marker, no unscaled size).
GWorldPtr readOffscreenFromCacheFile(const FSSpec& file, long check1, long check2);
