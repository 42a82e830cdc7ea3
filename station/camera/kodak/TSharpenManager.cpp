/*
 * Runs the sharpening library in a fixed order: load it and obtain a library object, create a
 * filter for a rectangle, then sharpen through that filter with a scratch buffer sized on each
 * call. Each step needs the handle left by the one before, so creating or sharpening too early
 * returns -1 without reaching the library. Errors come back as codes, and a failed allocation,
 * strip setup or strip run inside Sharpen also shows a message.
 */
#include "station/camera/kodak/TSharpenManager.h"

#include "foundation/Messages.h"
#include "platform/camerasdk/KPDCSharpen.h"

#include <cstdio>
#include <new>
#include <vector>

TSharpenManager::~TSharpenManager() {
    // The filter was made from the library object, so it is released first; a handle whose step
    // was never reached is still null.
    if (fFilter != nullptr)
        KPDCSharpenReleaseFilter(fFilter);
    if (fLibrary != nullptr)
        KPDCSharpenTerminateLibrary(fLibrary);
}

KPDCError TSharpenManager::Initialize() {
    KPDCUInt32 family = 0;
    if (KPDCError err = KPDCLoadLibrary("KPDCSharpenCarbonLib", &family))
        return err;
    if (KPDCError err = KPDCSharpenInitializeLibrary(0, &fLibrary))
        return err;
    return fLibrary == nullptr ? -1111 : 0;
}

KPDCError TSharpenManager::CreateSharpeningObject(KPDCRect rect, short a, short b, short c) {
    if (fLibrary == nullptr)
        return -1;
    return KPDCSharpenCreateSharpenFilter(fLibrary, &fFilter, &rect, KPDCSharpenLabSpace, a, b, c, 1);
}

KPDCError TSharpenManager::Sharpen(const KPDCRect* rect, const KPDCPixelLayout* first, const KPDCPixelLayout* second) {
    if (fFilter == nullptr)
        return -1;
    KPDCUInt32 size = 0;
    KPDCError err = KPDCSharpenGetBufferSizes(fFilter, rect, &size);
    std::vector<unsigned char> scratch;
    if (err == 0) {
        try {
            scratch.resize(size);
        } catch (const std::bad_alloc&) {
            char text[120];
            std::snprintf(text, sizeof text,
                          "TSharpenManager::Sharpen => Unable to allocate for inSharpenScratchBuffer of size %i",
                          int(size));
            DisplayNormalMessage(text);
            return -1;
        }
        err = KPDCSharpenSetStripRects(fFilter, rect);
        if (err != 0) {
            char text[96];
            std::snprintf(text, sizeof text, "TSharpenManager::Sharpen => fSharpenProcs.SetStripRects returned %i",
                          int(err));
            DisplayNormalMessage(text);
        }
    }
    if (err == 0) {
        // The library takes `second` before `first`, the reverse of this method's own order;
        // swapping them would exchange source and destination.
        err = KPDCSharpenStrip(fFilter, scratch.data(), rect, second, first);
        if (err != 0) {
            char text[96];
            std::snprintf(text, sizeof text, "TSharpenManager::Sharpen => fSharpenProcs.SharpenStrip returned %i",
                          int(err));
            DisplayNormalMessage(text);
        }
    }
    return err;
}
