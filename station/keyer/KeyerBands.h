// The keyer's passes split into bands on the worker pool: each band keys, mixes or softens its own pixels (or lines)
// with the same arithmetic as the whole pass, so a picture comes out to the same bits in any number of bands.
#pragma once

#include "station/keyer/KeyerPlan.h"

#include <functional>

// Bands per pass: one per worker of the pool (one when the work is not split), unless set (for tests and
// benchmarks; 0 goes back to one per worker).
void setKeyerBandCount(int count);
int keyerBandCount();

// Runs body(begin, end, band) over [0, count) in pieces of about equal size that the bands take in turn, and waits
// for all of them: the calling thread is band 0 and the others are jobs on the pool. `band` is below
// keyerBandCount() and no two pieces run at once under one band, so a pass can give each band working memory of its
// own.
void runKeyerBands(long count, const std::function<void(long begin, long end, int band)>& body);

// runKeyerPlan over the pixels in bands; the arguments as there.
void runKeyerPlanInBands(const KeyerPlan& plan, const pixeli* pixels, const pixeli* blend, const pixeli* mask,
                         pixeli* out, long count, bool fillTransparent, bool fixedBlend);
