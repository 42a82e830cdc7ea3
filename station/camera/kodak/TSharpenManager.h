// The Kodak sharpening library's filter over one 48-bit image buffer, sharpened in place during the full colour
// processing of a raw picture with the picture's three sharpening values.
#pragma once

#include "platform/camerasdk/KPDC.h"

class TSharpenManager {
public:
    TSharpenManager() = default;
    ~TSharpenManager();
    TSharpenManager(const TSharpenManager&) = delete;
    TSharpenManager& operator=(const TSharpenManager&) = delete;

    // Loads "KPDCSharpenCarbonLib" and starts it; the first error, -1111 when no library object came back, else 0.
    KPDCError Initialize();
    // The filter for the rectangle with the image's three sharpening values; -1 without a library.
    KPDCError CreateSharpeningObject(KPDCRect rect, short a, short b, short c);
    // Sharpens the rectangle from `second` into `first` (the same layout sharpens in place); -1 without a filter.
    KPDCError Sharpen(const KPDCRect* rect, const KPDCPixelLayout* first, const KPDCPixelLayout* second);

private:
    KPDCRef fLibrary = nullptr;
    KPDCRef fFilter = nullptr;
};
