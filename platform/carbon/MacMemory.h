// Relocatable blocks (handles) and plain blocks with the Memory Manager's calls and its lock and purge states.
// A handle is the address of a master pointer; the block behind it may move when it is resized.
#pragma once

#include "platform/carbon/MacTypes.h"

// Handle state bits as HGetState reports them.
enum : SInt8 {
    kHandleIsResourceBit = 5,
    kHandlePurgeableBit = 6,
    kHandleLockedBit = 7,
};

Handle NewHandle(Size byteCount);
Handle NewHandleClear(Size byteCount);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
void SetHandleSize(Handle h, Size newSize);
void HLock(Handle h);
void HUnlock(Handle h);
void HPurge(Handle h);
void HNoPurge(Handle h);
SInt8 HGetState(Handle h);
void HSetState(Handle h, SInt8 flags);
OSErr HandToHand(Handle* theHndl);
OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, long size);
void EmptyHandle(Handle h);
Boolean IsHandleValid(Handle h);

Ptr NewPtr(Size byteCount);
Ptr NewPtrClear(Size byteCount);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);

void BlockMove(const void* src, void* dst, Size byteCount);
void BlockMoveData(const void* src, void* dst, Size byteCount);

// Result of the last Memory Manager call on this thread.
OSErr MemError();

// Marks a handle as a resource (HGetState shows the resource bit); used by the resource layer.
void HSetResourceFlag(Handle h, bool isResource);
