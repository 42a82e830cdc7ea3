// Checked allocation for the keyer's working buffers, with the seam through which tests make one fail.
#include "station/chromakey/KeyerMemory.h"

#include "foundation/AllocationFailureSeam.h"

#include <cstdlib>
#include <limits>

namespace {

tAllocationFailureSeam gAllocationFailure;

bool injectedFailure() {
    return gAllocationFailure.nextFails();
}

} // namespace

void* keyerAllocate(std::size_t bytes, bool zeroFill) {
    if (injectedFailure())
        return nullptr;
    if (bytes == 0)
        bytes = 1;
    // Fresh pages of a large zero-filled block cost nothing to clear.
    return zeroFill ? std::calloc(1, bytes) : std::malloc(bytes);
}

void keyerFree(void* block) {
    std::free(block);
}

bool keyerPixelCount(long width, long height, long* count) {
    if (width < 0 || height < 0)
        return false;
    if (height != 0 && width > std::numeric_limits<long>::max() / height)
        return false;
    *count = width * height;
    return true;
}

pixeli* newKeyerMap(long width, long height, bool zeroFill) {
    long count = 0;
    if (!keyerPixelCount(width, height, &count))
        return nullptr;
    if (std::size_t(count) > std::numeric_limits<std::size_t>::max() / sizeof(pixeli))
        return nullptr;
    const std::size_t bytes = std::size_t(count) * sizeof(pixeli);
    return static_cast<pixeli*>(keyerAllocate(bytes, zeroFill));
}

void setKeyerAllocationFailure(long successes) {
    gAllocationFailure.failAfter(successes);
}
