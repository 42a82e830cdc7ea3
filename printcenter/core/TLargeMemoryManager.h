// The process-wide pool of large memory blocks from which the job reader takes the buffer of each page image, so
// that consecutive jobs of similar size reuse the same blocks. Requests are rounded up to whole megabytes and
// freed blocks are kept by size, in at most four pools. Every printing thread and the main thread use it, so all
// three operations run under one lock of the manager's own.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

class TLargeMemoryManager {
public:
    TLargeMemoryManager() = delete;

    // The block size to use for a request of `request` bytes (never smaller); may add a pool.
    static unsigned long AdaptSize(unsigned long request);
    // A block of exactly `size` bytes, reused from the first pool of that size when it holds a free block. A block
    // that cannot be made is the platform's out-of-memory failure (std::bad_alloc).
    static void* Allocate(unsigned long size);
    // Gives the block back to the first pool of that size, or frees it when no pool has that size; null is ignored.
    static void Release(void* block, unsigned long size);

    // What the pools hold, first pool first (tests).
    struct PoolInfo {
        unsigned long blockSize;
        std::size_t freeBlocks;
    };
    static std::vector<PoolInfo> Pools();
    // Frees every pool and its free blocks (tests, and the end of the program).
    static void Reset();

    // Gives back to the system the free blocks that no one has taken for more than `idleTicks` (sixtieths of a
    // second on the process clock): the pools keep blocks for the next jobs of similar size, not for ever after a
    // run of large pages. The pools themselves (their sizes) stay.
    static void ReleaseIdleBlocks(unsigned long idleTicks);
    // How long a free block waits for the next job before the idle pass gives it back.
    static constexpr unsigned long kIdleTicks = 30 * 60;

    // While set, every Allocate fails as the system's out-of-memory failure does (tests of what a job does then).
    static void SetFailAllocationsForTesting(bool fail);

    static constexpr unsigned long kBlockUnit = 1048576;
    static constexpr std::size_t kMaxPools = 4;

private:
    struct TFreeBlocks {
        explicit TFreeBlocks(unsigned long size) : fBlockSize(size) {}
        ~TFreeBlocks();
        TFreeBlocks(const TFreeBlocks&) = delete;
        TFreeBlocks& operator=(const TFreeBlocks&) = delete;

        struct FreeBlock {
            void* block;
            unsigned long releasedAt; // TickCount when given back
        };
        unsigned long fBlockSize;
        std::vector<FreeBlock> fFreeBlocks; // last in, first out
    };

    static std::mutex fgLock;
    static bool fgFailAllocations;
    // Destroyed, with every free block, at the end of the program.
    static std::list<std::unique_ptr<TFreeBlocks>> fgFreeBlocksList;
};
