/*
 * Sharpens 16-bit, three-plane strips with an unsharp mask whose local mean comes from running
 * sums, so the work per pixel does not grow with the radius. A library object must exist before a
 * filter can be made; the filter keeps the clamped settings, its full rectangle and the current
 * strip. The caller asks for the scratch size of a rectangle, may narrow the strip, then sharpens
 * a rectangle inside it. Scratch memory is the caller's and holds a ring of row sums; RingRows
 * sets its height both when the size is reported and when the strip is processed, so the two
 * agree.
 */
#include "platform/camerasdk/KPDCSharpen.h"

#include "platform/camerasdk/KPDCObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct SharpenLibrary : KPDCObject {
    SharpenLibrary() : KPDCObject(Kind::session) {}
};

struct SharpenFilter : KPDCObject {
    SharpenFilter() : KPDCObject(Kind::io) {}
    KPDCRect rect{}, strip{};
    bool lab = false;
    int radius = 1, amount = 0, threshold = 0;
};

SharpenFilter* AsFilter(KPDCRef ref) {
    return dynamic_cast<SharpenFilter*>(ref);
}

// The rows of row sums the column sums need at once: those of the box and the one below it.
int RingRows(const SharpenFilter& f, int height) {
    // With radius 1 and 10 rows the ring has 4 rows: at row 5 it holds rows 4 to 7, in slots 0 to
    // 3. A strip of fewer than 2r + 2 rows fits whole, so no slot is reused.
    return std::min(height, 2 * f.radius + 2);
}

// Refuses an empty or reversed inner rectangle as well, so code past this check can count on a
// width and height of at least 1.
bool Inside(const KPDCRect& inner, const KPDCRect& outer) {
    return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
           inner.right <= outer.right && inner.top < inner.bottom && inner.left < inner.right;
}

uint16_t Sample(const KPDCPixelLayout& l, int plane, int x, int y) {
    uint16_t s;
    // Copied with memcpy because the strides need not put a sample on an aligned address.
    std::memcpy(&s, l.plane[plane] + ptrdiff_t(y) * l.rowBytes + ptrdiff_t(x) * l.pixelBytes, 2);
    return s;
}

} // namespace

KPDCError KPDCSharpenInitializeLibrary(KPDCUInt32, KPDCRef* library) {
    if (library == nullptr)
        return KPDC_ParamErr;
    *library = new SharpenLibrary;
    return KPDC_NoErr;
}

KPDCError KPDCSharpenTerminateLibrary(KPDCRef library) {
    // The cast fails for null as well as for an object of another type, so both end as a bad
    // reference.
    if (!dynamic_cast<SharpenLibrary*>(library))
        return KPDC_BadRefErr;
    delete library;
    return KPDC_NoErr;
}

KPDCError KPDCSharpenCreateSharpenFilter(KPDCRef library, KPDCRef* filter, const KPDCRect* rect, KPDCUInt32 colorSpace,
                                         int16_t radius, int16_t amount, int16_t threshold, KPDCUInt32) {
    if (!dynamic_cast<SharpenLibrary*>(library))
        return KPDC_BadRefErr;
    if (filter == nullptr || rect == nullptr || rect->top >= rect->bottom || rect->left >= rect->right)
        return KPDC_ParamErr;
    auto* f = new SharpenFilter;
    // The strip starts as the whole rectangle, so sharpening works without a call to
    // KPDCSharpenSetStripRects.
    f->rect = f->strip = *rect;
    f->lab = colorSpace == KPDCSharpenLabSpace;
    // The upper bound also keeps the row sums small: at radius 100 a sum is at most 201 × 65535 =
    // 13,172,535, well within 32 bits.
    f->radius = std::clamp<int>(radius, 1, 100);
    f->amount = std::clamp<int>(amount, 0, 100);
    f->threshold = std::clamp<int>(threshold, 0, 255);
    *filter = f;
    return KPDC_NoErr;
}

KPDCError KPDCSharpenReleaseFilter(KPDCRef filter) {
    if (!AsFilter(filter))
        return KPDC_BadRefErr;
    delete filter;
    return KPDC_NoErr;
}

KPDCError KPDCSharpenGetBufferSizes(KPDCRef filter, const KPDCRect* rect, KPDCUInt32* scratchBytes) {
    SharpenFilter* f = AsFilter(filter);
    if (!f)
        return KPDC_BadRefErr;
    if (rect == nullptr || scratchBytes == nullptr || !Inside(*rect, f->rect))
        return KPDC_ParamErr;
    // A 32-bit row sum a pixel of the rows in the ring.
    const uint64_t bytes = uint64_t(RingRows(*f, rect->bottom - rect->top)) * uint64_t(rect->right - rect->left) * 4;
    // Computed in 64 bits so that a size too large for the answer is refused and does not wrap to
    // a small number. Radius 2 with 100 rows of 1000 pixels gives 6 × 1000 × 4 = 24,000 bytes.
    if (bytes > 0xFFFFFFFFu)
        return KPDC_ParamErr;
    *scratchBytes = KPDCUInt32(bytes);
    return KPDC_NoErr;
}

KPDCError KPDCSharpenSetStripRects(KPDCRef filter, const KPDCRect* rect) {
    SharpenFilter* f = AsFilter(filter);
    if (!f)
        return KPDC_BadRefErr;
    if (rect == nullptr || !Inside(*rect, f->rect))
        return KPDC_ParamErr;
    f->strip = *rect;
    return KPDC_NoErr;
}

KPDCError KPDCSharpenStrip(KPDCRef filter, void* scratch, const KPDCRect* rect, const KPDCPixelLayout* output,
                           const KPDCPixelLayout* input) {
    SharpenFilter* f = AsFilter(filter);
    if (!f)
        return KPDC_BadRefErr;
    if (scratch == nullptr || rect == nullptr || output == nullptr || input == nullptr || !Inside(*rect, f->strip))
        return KPDC_ParamErr;
    // Only the size of the rectangle is used from here on: the plane pointers must already point
    // at its first pixel, and the edges repeated are those of this rectangle.
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    for (const KPDCPixelLayout* l : {input, output})
        if (l->bitsPerSample != 16 || l->planes != 3 || KPDCUInt32(width) > l->columns ||
            KPDCUInt32(height) > l->rows || !l->plane[0] || !l->plane[1] || !l->plane[2])
            return KPDC_ParamErr;
    if (f->amount == 0)
        return KPDC_NoErr;
    auto* sums = static_cast<uint32_t*>(scratch);
    const int r = f->radius;
    const int ring = RingRows(*f, height);
    const double area = double(2 * r + 1) * double(2 * r + 1);
    const double gain = f->amount / 100.0;
    const double threshold = f->threshold * 257.0;
    std::vector<uint64_t> columns(static_cast<size_t>(width));
    for (int plane = 0; plane < (f->lab ? 1 : 3); ++plane) {
        // Row sums of 2r + 1 pixels (the row's edge pixels repeated), made as the rows below are reached and kept
        // in a ring of the rows the column sums still need; a row is summed before any row at or after it is
        // written, so the output may be the input.
        int summed = 0;
        // Sums every row up to y not yet summed and returns the slot of y. Rows must be asked for
        // in downward order, because older slots are overwritten.
        auto rowSums = [&](int y) -> uint32_t* {
            for (; summed <= y; ++summed) {
                uint32_t* row = sums + size_t(summed % ring) * width;
                uint32_t sum = 0;
                // The window slides from this first sum. With r = 1 and pixels 10, 20, 30 it
                // starts at 10 + 10 + 20 = 40; the next adds 30 and drops the repeated 10, giving
                // 60.
                for (int k = -r; k <= r; ++k)
                    sum += Sample(*input, plane, std::clamp(k, 0, width - 1), summed);
                for (int x = 0; x < width; ++x) {
                    row[x] = sum;
                    sum += Sample(*input, plane, std::min(x + r + 1, width - 1), summed);
                    sum -= Sample(*input, plane, std::max(x - r, 0), summed);
                }
            }
            return sums + size_t(y % ring) * width;
        };
        // Column sums of those, kept per column while the rows go down, and the new sample from the old one
        // and the mean.
        std::fill(columns.begin(), columns.end(), 0);
        // The clamp counts row 0 r + 1 times, which stands for the missing rows above the strip.
        for (int k = -r; k <= r; ++k) {
            const uint32_t* row = rowSums(std::clamp(k, 0, height - 1));
            for (int x = 0; x < width; ++x)
                columns[x] += row[x];
        }
        for (int y = 0; y < height; ++y) {
            const uint32_t* below = rowSums(std::min(y + r + 1, height - 1));
            // Read straight from its slot: this row was summed earlier and is the oldest one the
            // ring still has to hold.
            const uint32_t* above = sums + size_t(std::max(y - r, 0) % ring) * width;
            for (int x = 0; x < width; ++x) {
                const double old = Sample(*input, plane, x, y);
                const double difference = old - double(columns[x]) / area;
                double value = old;
                // With amount 50, threshold 4 (1028 in 16 bits), an old sample of 30000 and a mean
                // of 28000, the difference of 2000 passes and the result is 31000.
                if (std::fabs(difference) >= threshold)
                    value = std::clamp(std::floor(old + gain * difference + 0.5), 0.0, 65535.0);
                const uint16_t s = uint16_t(value);
                std::memcpy(output->plane[plane] + ptrdiff_t(y) * output->rowBytes + ptrdiff_t(x) * output->pixelBytes,
                            &s, 2);
                // Moves the sums on to row y + 1. Adding before subtracting keeps the unsigned sum
                // from passing below zero.
                columns[x] += below[x];
                columns[x] -= above[x];
            }
        }
    }
    return KPDC_NoErr;
}
