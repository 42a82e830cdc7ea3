// Checked allocation for the keyer's working buffers, with the seam through which tests make one fail. Large
// blocks are kept for the next keying of the same size: a print keys picture after picture at the same print size,
// and fresh pages of hundreds of megabytes cost more to fault in (one thread at a time in the kernel) than the
// keying passes that fill them in bands.
#include "station/keyer/KeyerMemory.h"

#include "foundation/AllocationFailureSeam.h"
#include "station/keyer/KeyerBands.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

tAllocationFailureSeam gAllocationFailure;

bool injectedFailure() {
    return gAllocationFailure.nextFails();
}

// Each block starts with a header that records its size; the caller's bytes follow it, 64-byte aligned as malloc's
// are 16-byte aligned.
constexpr std::size_t kHeaderBytes = 64;
constexpr std::size_t kKeptBlockMinimum = std::size_t(1) << 20;
constexpr std::size_t kKeptBlocksMaximum = 10;
constexpr long kZeroChunk = 1 << 20;

struct BlockHeader {
    std::size_t bytes;
};
static_assert(sizeof(BlockHeader) <= kHeaderBytes);

std::mutex gKeptLock;
// Raw blocks (headers first). Never destroyed, so that blocks kept at exit stay reachable rather than leaked.
std::vector<void*>& gKept = *new std::vector<void*>;

std::size_t blockBytes(void* raw) {
    return static_cast<BlockHeader*>(raw)->bytes;
}

void* takeKept(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(gKeptLock);
    for (std::size_t i = 0; i < gKept.size(); ++i)
        if (blockBytes(gKept[i]) == bytes) {
            void* raw = gKept[i];
            gKept.erase(gKept.begin() + long(i));
            return raw;
        }
    return nullptr;
}

// Zeroes the bytes with stores that go past the caches: a kept block is larger than the caches, so the ordinary
// stores of memset would first read every line they clear from memory, twice the traffic.
void zeroStreaming(UInt8* bytes, std::size_t size) {
#if defined(__SSE2__)
    constexpr std::size_t kLine = 64;
    UInt8* const end = bytes + size;
    UInt8* line = reinterpret_cast<UInt8*>((reinterpret_cast<std::uintptr_t>(bytes) + kLine - 1) / kLine * kLine);
    if (line > end)
        line = end;
    std::memset(bytes, 0, std::size_t(line - bytes));
    const __m128i zero = _mm_setzero_si128();
    for (; line + kLine <= end; line += kLine) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(line), zero);
        _mm_stream_si128(reinterpret_cast<__m128i*>(line + 16), zero);
        _mm_stream_si128(reinterpret_cast<__m128i*>(line + 32), zero);
        _mm_stream_si128(reinterpret_cast<__m128i*>(line + 48), zero);
    }
    std::memset(line, 0, std::size_t(end - line));
    // The streamed stores are ordered before whatever reads the block next, on any thread.
    _mm_sfence();
#else
    std::memset(bytes, 0, size);
#endif
}

// Zeroes a kept block in bands, so that each worker clears what its band will touch first.
void zeroInBands(UInt8* bytes, std::size_t size) {
    const long chunks = long((size + kZeroChunk - 1) / kZeroChunk);
    runKeyerBands(chunks, [&](long begin, long end, int) {
        const std::size_t from = std::size_t(begin) * kZeroChunk;
        const std::size_t to = std::min(size, std::size_t(end) * kZeroChunk);
        zeroStreaming(bytes + from, to - from);
    });
}

void* allocateRaw(std::size_t bytes, bool zeroFill) {
    const std::size_t total = bytes + kHeaderBytes;
    // Fresh pages of a large zero-filled block cost nothing to clear.
    return zeroFill ? std::calloc(1, total) : std::malloc(total);
}

} // namespace

void* keyerAllocate(std::size_t bytes, bool zeroFill) {
    if (injectedFailure())
        return nullptr;
    if (bytes == 0)
        bytes = 1;
    if (bytes > std::numeric_limits<std::size_t>::max() - kHeaderBytes)
        return nullptr;
    void* raw = bytes >= kKeptBlockMinimum ? takeKept(bytes) : nullptr;
    const bool reused = raw != nullptr;
    if (raw == nullptr)
        raw = allocateRaw(bytes, zeroFill);
    if (raw == nullptr) {
        // Kept blocks of other sizes give way before an allocation is answered as failed.
        releaseKeptKeyerBlocks();
        raw = allocateRaw(bytes, zeroFill);
    }
    if (raw == nullptr)
        return nullptr;
    static_cast<BlockHeader*>(raw)->bytes = bytes;
    UInt8* block = static_cast<UInt8*>(raw) + kHeaderBytes;
    if (reused && zeroFill)
        zeroInBands(block, bytes);
    return block;
}

void keyerFree(void* block) {
    if (block == nullptr)
        return;
    void* raw = static_cast<UInt8*>(block) - kHeaderBytes;
    if (blockBytes(raw) >= kKeptBlockMinimum) {
        std::lock_guard<std::mutex> lock(gKeptLock);
        if (gKept.size() < kKeptBlocksMaximum) {
            gKept.push_back(raw);
            return;
        }
    }
    std::free(raw);
}

void releaseKeptKeyerBlocks() {
    std::vector<void*> kept;
    {
        std::lock_guard<std::mutex> lock(gKeptLock);
        kept.swap(gKept);
    }
    for (void* raw : kept)
        std::free(raw);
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
