// What every picture-reader fuzz target checks: the description alone and a decode at the picture's own size
// and at a smaller one either succeed or answer an error, within small limits, and never touch memory outside
// what they were given (the sanitizers watch).
#pragma once

#include "platform/imaging/ImageCodecs.h"

#include <cstddef>
#include <cstdint>

using ImageDecoder = OSErr (*)(const UInt8*, std::size_t, const imaging::ImageLimits&, imaging::ImageFileInfo&,
                               imaging::codecs::Raster*);

inline imaging::ImageLimits FuzzLimits() {
    imaging::ImageLimits limits;
    limits.maxPixels = std::size_t(4) << 20;
    limits.maxProfileBytes = std::size_t(1) << 20;
    return limits;
}

inline void CheckDecoder(ImageDecoder decode, const std::uint8_t* data, std::size_t size) {
    const imaging::ImageLimits limits = FuzzLimits();
    imaging::ImageFileInfo info;
    if (decode(data, size, limits, info, nullptr) != noErr)
        return;
    imaging::ImageFileInfo full;
    imaging::codecs::Raster own(limits, nullptr, 0, 0, 0);
    decode(data, size, limits, full, &own);
    std::vector<UInt8> small(64 * 48 * 4);
    imaging::ImageFileInfo reduced;
    imaging::codecs::Raster target(limits, small.data(), 64 * 4, 64, 48);
    decode(data, size, limits, reduced, &target);
}
