// The Memory Manager on the C heap. A handle points at the master pointer inside a small block record that also
// keeps the size and the lock, purge and resource flags; the data lives in a separate heap block, so resizing may
// move the data while the handle stays put. A plain pointer carries its size in a header just before it.
#include "platform/carbon/MacMemory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace {

// Larger requests are taken for garbage (a size read from a damaged file, a negative value cast) and refused with
// memFullErr before the heap sees them.
constexpr Size kMaxBlockSize = Size(1) << 32;

constexpr SInt8 kLockedFlag = SInt8(1u << kHandleLockedBit);
constexpr SInt8 kPurgeableFlag = 1 << kHandlePurgeableBit;
constexpr SInt8 kResourceFlag = 1 << kHandleIsResourceBit;
constexpr SInt8 kStateFlags = SInt8(kLockedFlag | kPurgeableFlag | kResourceFlag);

struct HandleBlock {
    Ptr master; // first member: the handle is its address
    Size size;
    SInt8 flags;
};

static_assert(offsetof(HandleBlock, master) == 0);

thread_local OSErr tMemError = noErr;

OSErr SetMemError(OSErr err) {
    tMemError = err;
    return err;
}

// The live handles, so that a disposed or foreign handle is recognised instead of being written through.
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}

std::unordered_set<const void*>& Registry() {
    static auto* set = new std::unordered_set<const void*>; // never destroyed: handles may be freed at exit
    return *set;
}

bool IsRegistered(Handle h) {
    std::lock_guard lock(RegistryMutex());
    return Registry().count(h) != 0;
}

// The block behind a handle, or null (with MemError set) when the handle is null or not a live handle.
HandleBlock* BlockOf(Handle h) {
    if (h == nullptr) {
        SetMemError(nilHandleErr);
        return nullptr;
    }
    if (!IsRegistered(h)) {
        SetMemError(memWZErr);
        return nullptr;
    }
    return reinterpret_cast<HandleBlock*>(h);
}

// The size check every allocation makes; false with MemError set.
bool CheckSize(Size byteCount) {
    if (byteCount < 0) {
        SetMemError(paramErr);
        return false;
    }
    if (byteCount > kMaxBlockSize) {
        SetMemError(memFullErr);
        return false;
    }
    return true;
}

// Data blocks are never of size 0 in the heap, so a handle of size 0 still has a master pointer that is set.
Ptr AllocateData(Size byteCount, bool clear) {
    const size_t bytes = byteCount > 0 ? size_t(byteCount) : 1;
    return static_cast<Ptr>(clear ? std::calloc(bytes, 1) : std::malloc(bytes));
}

Handle MakeHandle(Size byteCount, bool clear) {
    if (!CheckSize(byteCount))
        return nullptr;
    auto* block = new (std::nothrow) HandleBlock{nullptr, byteCount, 0};
    if (block == nullptr) {
        SetMemError(memFullErr);
        return nullptr;
    }
    block->master = AllocateData(byteCount, clear);
    if (block->master == nullptr) {
        delete block;
        SetMemError(memFullErr);
        return nullptr;
    }
    Handle h = &block->master;
    try {
        std::lock_guard lock(RegistryMutex());
        Registry().insert(h);
    } catch (const std::bad_alloc&) {
        std::free(block->master);
        delete block;
        SetMemError(memFullErr);
        return nullptr;
    }
    SetMemError(noErr);
    return h;
}

// Plain blocks: the size sits in a header aligned so that the block itself keeps the heap's alignment.
struct alignas(std::max_align_t) PtrHeader {
    Size size;
};

} // namespace

Handle NewHandle(Size byteCount) {
    return MakeHandle(byteCount, false);
}

Handle NewHandleClear(Size byteCount) {
    return MakeHandle(byteCount, true);
}

void DisposeHandle(Handle h) {
    if (h == nullptr) {
        SetMemError(nilHandleErr);
        return;
    }
    {
        std::lock_guard lock(RegistryMutex());
        if (Registry().erase(h) == 0) {
            SetMemError(memWZErr);
            return;
        }
    }
    auto* block = reinterpret_cast<HandleBlock*>(h);
    std::free(block->master);
    delete block;
    SetMemError(noErr);
}

Size GetHandleSize(Handle h) {
    HandleBlock* block = BlockOf(h);
    if (block == nullptr)
        return 0;
    SetMemError(noErr);
    return block->size;
}

// Resizing a locked handle is allowed, as on Mac OS X: the data may move, callers re-read *h afterwards. On
// failure the handle keeps its size and contents.
void SetHandleSize(Handle h, Size newSize) {
    HandleBlock* block = BlockOf(h);
    if (block == nullptr || !CheckSize(newSize))
        return;
    const size_t bytes = newSize > 0 ? size_t(newSize) : 1;
    Ptr data = static_cast<Ptr>(std::realloc(block->master, bytes));
    if (data == nullptr) {
        SetMemError(memFullErr);
        return;
    }
    block->master = data;
    block->size = newSize;
    SetMemError(noErr);
}

void HLock(Handle h) {
    if (HandleBlock* block = BlockOf(h)) {
        block->flags = SInt8(block->flags | kLockedFlag);
        SetMemError(noErr);
    }
}

void HUnlock(Handle h) {
    if (HandleBlock* block = BlockOf(h)) {
        block->flags = SInt8(block->flags & ~kLockedFlag);
        SetMemError(noErr);
    }
}

// The heap never purges on its own; the flag is kept for HGetState and EmptyHandle's callers.
void HPurge(Handle h) {
    if (HandleBlock* block = BlockOf(h)) {
        block->flags = SInt8(block->flags | kPurgeableFlag);
        SetMemError(noErr);
    }
}

void HNoPurge(Handle h) {
    if (HandleBlock* block = BlockOf(h)) {
        block->flags = SInt8(block->flags & ~kPurgeableFlag);
        SetMemError(noErr);
    }
}

SInt8 HGetState(Handle h) {
    HandleBlock* block = BlockOf(h);
    if (block == nullptr)
        return 0;
    SetMemError(noErr);
    return block->flags;
}

void HSetState(Handle h, SInt8 flags) {
    if (HandleBlock* block = BlockOf(h)) {
        block->flags = SInt8(flags & kStateFlags);
        SetMemError(noErr);
    }
}

void HSetResourceFlag(Handle h, bool isResource) {
    if (HandleBlock* block = BlockOf(h)) {
        block->flags = SInt8(isResource ? block->flags | kResourceFlag : block->flags & ~kResourceFlag);
        SetMemError(noErr);
    }
}

// The copy is a plain handle (unlocked, unpurgeable, no resource); on failure *theHndl keeps the original.
OSErr HandToHand(Handle* theHndl) {
    if (theHndl == nullptr)
        return SetMemError(paramErr);
    HandleBlock* block = BlockOf(*theHndl);
    if (block == nullptr)
        return tMemError;
    Handle copy = MakeHandle(block->size, false);
    if (copy == nullptr)
        return tMemError;
    if (block->size > 0 && block->master != nullptr)
        std::memcpy(*copy, block->master, size_t(block->size));
    *theHndl = copy;
    return SetMemError(noErr);
}

OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, long size) {
    if (dstHndl == nullptr)
        return SetMemError(paramErr);
    *dstHndl = nullptr;
    if (srcPtr == nullptr && size > 0)
        return SetMemError(paramErr);
    Handle h = MakeHandle(size, false);
    if (h == nullptr)
        return tMemError;
    if (size > 0)
        std::memcpy(*h, srcPtr, size_t(size));
    *dstHndl = h;
    return SetMemError(noErr);
}

// Frees the data and clears the master pointer; the handle itself stays valid with size 0, and SetHandleSize
// gives it data again. A locked block cannot be emptied.
void EmptyHandle(Handle h) {
    HandleBlock* block = BlockOf(h);
    if (block == nullptr)
        return;
    if (block->flags & kLockedFlag) {
        SetMemError(memPurErr);
        return;
    }
    std::free(block->master);
    block->master = nullptr;
    block->size = 0;
    SetMemError(noErr);
}

Boolean IsHandleValid(Handle h) {
    return h != nullptr && IsRegistered(h);
}

namespace {

Ptr MakePtr(Size byteCount, bool clear) {
    if (!CheckSize(byteCount))
        return nullptr;
    const size_t bytes = sizeof(PtrHeader) + size_t(byteCount);
    auto* header = static_cast<PtrHeader*>(clear ? std::calloc(bytes, 1) : std::malloc(bytes));
    if (header == nullptr) {
        SetMemError(memFullErr);
        return nullptr;
    }
    header->size = byteCount;
    SetMemError(noErr);
    return reinterpret_cast<Ptr>(header + 1);
}

} // namespace

Ptr NewPtr(Size byteCount) {
    return MakePtr(byteCount, false);
}

Ptr NewPtrClear(Size byteCount) {
    return MakePtr(byteCount, true);
}

void DisposePtr(Ptr p) {
    if (p != nullptr)
        std::free(reinterpret_cast<PtrHeader*>(p) - 1);
    SetMemError(noErr);
}

Size GetPtrSize(Ptr p) {
    if (p == nullptr) {
        SetMemError(memWZErr);
        return 0;
    }
    SetMemError(noErr);
    return (reinterpret_cast<PtrHeader*>(p) - 1)->size;
}

void BlockMove(const void* src, void* dst, Size byteCount) {
    if (src != nullptr && dst != nullptr && byteCount > 0)
        std::memmove(dst, src, size_t(byteCount));
    SetMemError(noErr);
}

void BlockMoveData(const void* src, void* dst, Size byteCount) {
    BlockMove(src, dst, byteCount);
}

OSErr MemError() {
    return tMemError;
}
