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

    static constexpr unsigned long kBlockUnit = 1048576;
    static constexpr std::size_t kMaxPools = 4;

private:
    struct TFreeBlocks {
        explicit TFreeBlocks(unsigned long size) : fBlockSize(size) {}
        ~TFreeBlocks();
        TFreeBlocks(const TFreeBlocks&) = delete;
        TFreeBlocks& operator=(const TFreeBlocks&) = delete;

        unsigned long fBlockSize;
        std::vector<void*> fFreeBlocks; // last in, first out
    };

    static std::mutex fgLock;
    // Destroyed, with every free block, at the end of the program.
    static std::list<std::unique_ptr<TFreeBlocks>> fgFreeBlocksList;
};
