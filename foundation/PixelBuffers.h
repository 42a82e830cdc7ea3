// Conversions between a 32-bit offscreen image and packed pixel buffers: rows from the top down, no padding,
// no header. Four-channel buffers hold alpha, red, green, blue per pixel (4 × width × height bytes);
// three-channel (DKC) buffers red, green, blue (3 × width × height bytes); camera buffers 16-bit red, green,
// blue, most significant byte first (6 × width × height bytes). The caller provides the buffer or handle and
// says how large it is (a handle tells its own size); one too small for the whole image is refused without
// writing anything.
#pragma once

#include "foundation/OffscreenImages.h"

#include <cstddef>

Boolean convertGWorldToDotSeqHandle4Channels(GWorldPtr offscreen, Handle buffer);
Boolean convertDotSeqBuffer4ChannelsToGworld(const UInt32* pixels, std::size_t byteCount, GWorldPtr offscreen);
Boolean convertGWorldToDotSeqHandle(GWorldPtr offscreen, Handle buffer);
Boolean convertGWorldToDKC(GWorldPtr offscreen, UInt8* buffer, std::size_t byteCount);
// Three names for one operation (the camera, colour-adjust and sepia paths): each pixel's red, green and blue
// are replaced from the buffer; its alpha is kept.
Boolean convertDKCtoGworld2(const UInt8* buffer, std::size_t byteCount, GWorldPtr offscreen);
Boolean convertDKCtoGworld3(const UInt8* buffer, std::size_t byteCount, GWorldPtr offscreen);
Boolean convertDKCtoGworld4Sepia(const UInt8* buffer, std::size_t byteCount, GWorldPtr offscreen);
// Reduces the camera buffer in place to its three-channel form (its first 3 × width × height bytes are
// overwritten) and makes a new offscreen of it into `offscreen` (owned by the caller). 0 on success, -1 on
// failure.
SInt16 myConvert16bitBufferToGWorld(GWorldPtr& offscreen, UInt8* buffer, std::size_t byteCount, long width,
                                    long height);
