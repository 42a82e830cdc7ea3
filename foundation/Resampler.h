// The station's separable resampler: each source row is resized horizontally into a small window of rows, and each
// destination row is made from the window's rows, so memory stays a few destination rows whatever the picture's
// height. Filter kinds: 0 none (rows copied), 1 nearest neighbour, 2 linear when enlarging and exact area average
// when reducing, 3 and 4 Lanczos with 2 and 3 lobes. All arithmetic is in integers (weights in 1/4096 for Lanczos);
// the results are part of what stored pictures and prints look like, so the arithmetic below must not change.
//
// A plan is built once per geometry: for every destination pixel (and every destination row) the first source pixel
// (row) it reads and one weight per tap, with taps beyond the picture's edges folded onto the edge pixel. Each
// destination row depends on the plan and the source alone, so the picture can be made in any number of bands, in
// any order, with the same result.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// Filter kinds (scaleType).
enum : SInt32 {
    kScaleNone = 0,
    kScaleNearest = 1,
    kScaleLinear = 2,
    kScaleLanczos2 = 3,
    kScaleLanczos3 = 4,
};

constexpr SInt32 kLanczosTableResolution = 512; // table entries per source pixel
constexpr SInt32 kWeightShift = 12;             // Lanczos weights are in 1/4096

// One direction of a resize. An output sample is bias + Σ weight × source sample over `taps` samples from `first`,
// then divided by `divisor` (integer division), or, with divisor 0, shifted right by 12 and held between 0 and 255.
struct tResampleAxis {
    SInt32 kind = 0; // the kind in use: 1 stands in for 3 and 4 on a one-pixel destination side
    SInt32 from = 0; // source size
    SInt32 to = 0;   // destination size
    SInt32 taps = 0;
    SInt32 bias = 0;
    SInt32 divisor = 1;
    bool copies = false;               // one tap of weight 1: a plain copy of the sample
    std::unique_ptr<SInt32[]> first;   // per output; first + taps ≤ from
    std::unique_ptr<SInt16[]> weights; // per output, `taps` of them

    // The same weights widened for the vectorised rows: `vectorTaps` is a multiple of 4 (0: too few source samples,
    // the scalar rows serve), and vectorFirst + vectorTaps ≤ from, so whole groups of four can be read.
    SInt32 vectorTaps = 0;
    std::unique_ptr<SInt32[]> vectorFirst;
    std::unique_ptr<SInt16[]> vectorWeights;
};

struct tResamplePlan {
    SInt32 bytesPerPixel = 4;
    tResampleAxis horizontal;
    tResampleAxis vertical;
    // The horizontal Lanczos weight table the horizontal weights come from: support n taps on each side, n × 512 + 1
    // entries (empty for the other kinds).
    SInt32 horizontalSupport = 0;
    std::unique_ptr<SInt16[]> weightTable;
};

// The Lanczos kernel with a lobes, in double precision.
double lanczosKernel(double t, int lobes);

// Builds the plan for a resize from sw × sh to dw × dh. Null, with `error` saying what is wrong (a kind outside 0 to 4,
// a size below 1, a byte count outside 1 to 4), or null with an empty `error` when memory runs out.
std::shared_ptr<const tResamplePlan> makeResamplePlan(SInt32 horizontalKind, SInt32 verticalKind, SInt32 bytesPerPixel,
                                                      SInt32 sourceWidth, SInt32 destinationWidth, SInt32 sourceHeight,
                                                      SInt32 destinationHeight, std::string* error = nullptr);

// The plan of that geometry made before, when it is one of the last few made (and not too large to hold), or a new
// one, then held in place of the least recent. Resizes of a series of pictures of one size share one plan.
std::shared_ptr<const tResamplePlan> resamplePlanFor(SInt32 horizontalKind, SInt32 verticalKind, SInt32 bytesPerPixel,
                                                     SInt32 sourceWidth, SInt32 destinationWidth, SInt32 sourceHeight,
                                                     SInt32 destinationHeight, std::string* error = nullptr);
// Tests and benchmarks: the plans held are let go, so that the next resize of every geometry makes its plan anew.
void forgetResamplePlans();

// The resampler record of one resize or one band: the plan, the window of horizontally resized rows (a circular list
// indexed by source row) and where the streaming stands.
struct scale {
    std::shared_ptr<const tResamplePlan> plan;
    SInt32 horizontalKind;
    SInt32 verticalKind;
    SInt32 sourceWidth;
    SInt32 destinationWidth;
    SInt32 sourceHeight;
    SInt32 destinationHeight;
    SInt32 bytesPerPixel;
    UInt8* window;         // N rows of windowRowBytes
    const UInt8** rows;    // N row pointers, in the order the taps read them
    SInt32 N;              // rows in the window
    SInt32 rowsTaken;      // source rows accepted so far (rows the plan never reads are accepted unread)
    SInt32 rowLength;      // destination width × bytes per pixel
    SInt32 windowRowBytes; // rowLength rounded up for the vectorised rows
    SInt32 nextRow;        // the destination row the next output will be
};

scale* initScale(SInt32 horizontalKind, SInt32 verticalKind, SInt32 bytesPerPixel, SInt32 sourceWidth,
                 SInt32 destinationWidth, SInt32 sourceHeight, SInt32 destinationHeight);
// A record that streams from destination row `firstRow` on, with a plan shared with other bands; it starts by
// asking for the first source row that row reads. Null when memory runs out.
scale* initScaleAt(std::shared_ptr<const tResamplePlan> plan, SInt32 firstRow);
// Offers one source row (the row record->rowsTaken of the source, or the last one again once all are taken).
// 0: the row was taken and no output row was made; 1: an output row was written and the row was not taken (offer
// it again); 2: an output row was written and the row was taken.
int doScale(const UInt8* sourceRow, UInt8* destinationRow, scale* record);
void finishScale(scale* record);

// A rectangle of pixels: the first pixel of its top row, the bytes from one row to the next, its size.
struct tResampleImage {
    UInt8* pixels;
    SInt32 rowBytes;
    SInt32 width;
    SInt32 height;
};

// Streams destination rows record->nextRow up to rowLimit (exclusive). Before each row, `beforeRow` (when given)
// is asked with the row's number and ends the loop by answering false; so does `stop` once set. True when every
// row was made.
Boolean runScaleRows(scale* record, const tResampleImage& source, const tResampleImage& destination, SInt32 rowLimit,
                     const std::function<bool(SInt32 row)>& beforeRow, const std::atomic<bool>* stop);

// Resizes the whole source into the whole destination with `kind` in both directions, in `bandCount` bands of
// destination rows run on the worker pool: band b starts with rows b × H / count up to (b + 1) × H / count, and a
// band done with its rows takes over the second half of the rows left in the band with the most left, so that a
// band slowed by a busy core does not hold up the picture. Band 0 is made on this thread while the workers make
// the others. Every band stops at its next row once `stop` is set; `whileWaiting` is called on this thread at once
// and about every tick while the bands run (also while this thread makes its band). False when stopped, when the
// plan cannot be made or memory runs out.
Boolean resampleInBands(const tResampleImage& source, const tResampleImage& destination, SInt32 kind, int bandCount,
                        std::atomic<bool>* stop = nullptr, const std::function<void()>& whileWaiting = nullptr);

// The two implementations of the row operations, for tests and benchmarks: a destination row from source samples,
// and a destination row from the window's rows (rows[k] is the row of source index first + k). The vectorised
// combination reads each row in whole groups of 16 bytes: rows must be readable to their length rounded up to 16
// (the window's rows are).
void resampleRowScalar(const tResampleAxis& axis, SInt32 bytesPerPixel, const UInt8* source, UInt8* destination);
void resampleRowVector(const tResampleAxis& axis, SInt32 bytesPerPixel, const UInt8* source, UInt8* destination);
void combineRowsScalar(const tResampleAxis& axis, SInt32 row, const UInt8* const* rows, SInt32 length,
                       UInt8* destination);
void combineRowsVector(const tResampleAxis& axis, SInt32 row, const UInt8* const* rows, SInt32 length,
                       UInt8* destination);

// The vectorised rows are on unless switched off (to compare against the reference or to rule them out).
void setResamplerVectorPath(bool on);
bool resamplerVectorPath();
// The vectorised rows take AVX2 where the processor has it; off, they take SSE2 (to compare the two). Whether the
// wide rows are on now.
bool setResamplerWideVectors(bool on);

// Tests: called by the band that makes it before each row of resampleInBands (null: nothing is called).
void setResamplerBandRowHook(std::function<void(int band, SInt32 row)> hook);

// Tests: the allocation after the next `successes` ones fails (-1: none fails).
void setResamplerAllocationFailure(long successes);
