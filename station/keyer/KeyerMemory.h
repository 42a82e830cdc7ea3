// The keyer's working buffers. A print page at printer resolution needs several maps of hundreds of megabytes, so
// every allocation is checked and a failure travels back to the caller as an error result.
#pragma once

#include "station/keyer/KeyerCore.h"

#include <cstddef>

// A block of the given size, or null when it cannot be had. Free it with keyerFree, which keeps the last few large
// blocks for allocations of the same size.
void* keyerAllocate(std::size_t bytes, bool zeroFill = false);
void keyerFree(void* block);
// Frees the large blocks kept for reuse (an allocation that cannot be had frees them before it fails).
void releaseKeptKeyerBlocks();

// A map of width × height pixels, or null when the size is negative, overflows or cannot be allocated. Zero-filled
// when asked.
pixeli* newKeyerMap(long width, long height, bool zeroFill);

// The pixel count width × height; false when a size is negative or the product overflows.
bool keyerPixelCount(long width, long height, long* count);

// Tests: the allocation after the next `successes` ones fails (-1: none fails).
void setKeyerAllocationFailure(long successes);
