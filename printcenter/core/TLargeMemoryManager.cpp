// The pools of large blocks. A pool knows only its free blocks; blocks out with a caller are not tracked.
#include "printcenter/core/TLargeMemoryManager.h"

#include "platform/carbon/DateTime.h"

#include <algorithm>
#include <new>

// Recycles large memory blocks through a short list of pools, each with one block size. A caller
// turns a byte count into a block size with AdaptSize, then passes that same size to Allocate and
// later to Release, because blocks and pools are matched by exact size. The shared static state is
// guarded by one lock that is not recursive, so no method here calls another while holding it.
std::mutex TLargeMemoryManager::fgLock;
bool TLargeMemoryManager::fgFailAllocations = false;
std::list<std::unique_ptr<TLargeMemoryManager::TFreeBlocks>> TLargeMemoryManager::fgFreeBlocksList;

TLargeMemoryManager::TFreeBlocks::~TFreeBlocks() {
    for (const FreeBlock& free : fFreeBlocks)
        ::operator delete(free.block);
}

unsigned long TLargeMemoryManager::AdaptSize(unsigned long request) {
    // Rounds up to whole units, so 1,500,000 becomes 2,097,152; an exact multiple stays as it is.
    if (request % kBlockUnit != 0)
        request = (request & ~(kBlockUnit - 1)) + kBlockUnit;

    std::lock_guard lock(fgLock);
    TFreeBlocks* chosen = nullptr;
    TFreeBlocks* candidate = nullptr;
    for (const auto& pool : fgFreeBlocksList) {
        if (pool->fBlockSize < request)
            continue;
        // The first pool in list order that fits and has a free block wins, even if a later one
        // fits more closely.
        if (!pool->fFreeBlocks.empty()) {
            chosen = pool.get();
            break;
        }
        if (candidate == nullptr)
            candidate = pool.get();
    }
    if (chosen == nullptr && candidate == nullptr) {
        fgFreeBlocksList.push_back(std::make_unique<TFreeBlocks>(request));
        // Dropping the front pool frees its unused blocks. Its blocks still in use go back to the
        // system on Release, unless another pool has their size.
        if (fgFreeBlocksList.size() > kMaxPools)
            fgFreeBlocksList.pop_front();
        return request;
    }
    if (chosen != nullptr)
        return chosen->fBlockSize;
    if (fgFreeBlocksList.size() > kMaxPools - 1)
        return candidate->fBlockSize;
    // With an empty 8 MB pool, a request for 3 MB adds a 4 MB pool at the front, while 5 MB is
    // over half and gets 8 MB.
    const unsigned long half = candidate->fBlockSize / 2;
    if (request > half)
        return candidate->fBlockSize;
    fgFreeBlocksList.push_front(std::make_unique<TFreeBlocks>(half));
    return half;
}

void* TLargeMemoryManager::Allocate(unsigned long size) {
    {
        std::lock_guard lock(fgLock);
        if (fgFailAllocations)
            throw std::bad_alloc();
        for (const auto& pool : fgFreeBlocksList) {
            if (pool->fBlockSize != size)
                continue;
            if (!pool->fFreeBlocks.empty()) {
                void* block = pool->fFreeBlocks.back().block;
                pool->fFreeBlocks.pop_back();
                return block;
            }
            // Sizes can repeat in the list, but Release fills the first match, so a later pool of
            // the same size has nothing to offer.
            break;
        }
    }
    return ::operator new(size);
}

void TLargeMemoryManager::Release(void* block, unsigned long size) {
    if (block == nullptr)
        return;
    {
        std::lock_guard lock(fgLock);
        for (const auto& pool : fgFreeBlocksList) {
            if (pool->fBlockSize == size) {
                pool->fFreeBlocks.push_back(TFreeBlocks::FreeBlock{block, TickCount()});
                return;
            }
        }
    }
    ::operator delete(block);
}

std::vector<TLargeMemoryManager::PoolInfo> TLargeMemoryManager::Pools() {
    std::lock_guard lock(fgLock);
    std::vector<PoolInfo> pools;
    for (const auto& pool : fgFreeBlocksList)
        pools.push_back(PoolInfo{pool->fBlockSize, pool->fFreeBlocks.size()});
    return pools;
}

void TLargeMemoryManager::Reset() {
    std::lock_guard lock(fgLock);
    fgFreeBlocksList.clear();
}

void TLargeMemoryManager::ReleaseIdleBlocks(unsigned long idleTicks) {
    std::vector<void*> idle;
    {
        std::lock_guard lock(fgLock);
        const unsigned long now = TickCount();
        for (const auto& pool : fgFreeBlocksList) {
            auto& blocks = pool->fFreeBlocks;
            const auto stale = [&](const TFreeBlocks::FreeBlock& free) {
                // The 32-bit cast keeps the age right when the tick counter wraps: released at
                // 0xFFFFFFF0 and now 0x10 gives 32 ticks.
                return UInt32(now - free.releasedAt) > idleTicks;
            };
            // The pointers are collected before remove_if, which leaves unspecified values behind
            // the blocks it keeps.
            for (const TFreeBlocks::FreeBlock& free : blocks)
                if (stale(free))
                    idle.push_back(free.block);
            blocks.erase(std::remove_if(blocks.begin(), blocks.end(), stale), blocks.end());
        }
    }
    // Freed outside the lock: giving back a large block can take a while.
    for (void* block : idle)
        ::operator delete(block);
}

void TLargeMemoryManager::SetFailAllocationsForTesting(bool fail) {
    std::lock_guard lock(fgLock);
    fgFailAllocations = fail;
}
