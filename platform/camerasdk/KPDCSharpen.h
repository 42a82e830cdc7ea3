// The calls of the Kodak professional sharpening library, with its names, on our own unsharp mask: each pixel
// moves away from the mean of the (2r + 1) × (2r + 1) pixels around it (edge pixels repeated), by `amount` per cent
// of the difference, where the difference reaches the threshold. The filter's three values are the image's three
// sharpening values: the radius r in pixels (0 counts as 1), the amount (0 to 100 per cent) and the threshold in
// 8-bit levels (× 257 in 16-bit samples). A filter for colour space 2 (Lab) sharpens the first plane, lightness,
// only; any other sharpens all three.
#pragma once

#include "platform/camerasdk/KPDC.h"

enum : KPDCUInt32 { KPDCSharpenLabSpace = 2 };

KPDCError KPDCSharpenInitializeLibrary(KPDCUInt32 flags, KPDCRef* library);
KPDCError KPDCSharpenTerminateLibrary(KPDCRef library);
KPDCError KPDCSharpenCreateSharpenFilter(KPDCRef library, KPDCRef* filter, const KPDCRect* rect, KPDCUInt32 colorSpace,
                                         int16_t radius, int16_t amount, int16_t threshold, KPDCUInt32 flags);
KPDCError KPDCSharpenReleaseFilter(KPDCRef filter);
// The scratch bytes KPDCSharpenStrip needs for the rectangle.
KPDCError KPDCSharpenGetBufferSizes(KPDCRef filter, const KPDCRect* rect, KPDCUInt32* scratchBytes);
// The strip to sharpen next: a rectangle inside the filter's.
KPDCError KPDCSharpenSetStripRects(KPDCRef filter, const KPDCRect* rect);
// Sharpens the strip from `input` into `output` (they may be the same buffer); `scratch` holds at least the bytes
// KPDCSharpenGetBufferSizes gave.
KPDCError KPDCSharpenStrip(KPDCRef filter, void* scratch, const KPDCRect* rect, const KPDCPixelLayout* output,
                           const KPDCPixelLayout* input);
