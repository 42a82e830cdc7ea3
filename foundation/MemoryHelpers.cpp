/*
 * Makes Memory Manager and Resource Manager calls and reads MemError or ResError straight after
 * each, before another call can replace the code. The code goes to the check functions in
 * Messages, which choose the alert text, if there is one. Disposing calls return null, so a caller
 * can clear its variable in the same assignment. New handles leave createHandle locked and
 * unpurgeable, and myDisposeHandle lifts both before freeing.
 */
#include "foundation/MemoryHelpers.h"

#include "foundation/Messages.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"

// The old block goes before the new one is made, so h is invalid even when null comes back. A
// 100-byte handle asked for at 100 is returned with its contents and state untouched; at 200 or 0
// it is disposed of.
Handle createHandle(Handle h, Size size) {
    if (h != nullptr) {
        if (size > 0 && GetHandleSize(h) == size)
            return h;
        DisposeHandle(h);
        checkMyMemError(MemError());
    }
    if (size <= 0)
        return nullptr;
    Handle made = NewHandle(size);
    OSErr err = MemError();
    if (err != noErr) {
        DisplayNormalMessage(kMemoryErrorStrings, 5);
        if (made != nullptr)
            DisposeHandle(made);
        return nullptr;
    }
    if (made == nullptr) {
        DisplayNormalMessage(kMemoryErrorStrings, 6);
        return nullptr;
    }
    HLock(made);
    HNoPurge(made);
    return made;
}

Handle myDisposeHandle(Handle h) {
    if (h == nullptr)
        return nullptr;
    HNoPurge(h);
    HUnlock(h);
    DisposeHandle(h);
    checkMyMemError(MemError());
    return nullptr;
}

Ptr myDisposePtr(Ptr p) {
    if (p == nullptr)
        return nullptr;
    DisposePtr(p);
    checkMyMemError(MemError());
    return nullptr;
}

namespace {
template <void (*Call)(Handle)> OSErr checkedCall(Handle h) {
    if (h == nullptr)
        return noErr;
    Call(h);
    OSErr err = MemError();
    checkMyMemError(err);
    return err;
}
} // namespace

OSErr myHLock(Handle h) {
    return checkedCall<HLock>(h);
}
OSErr myHUnlock(Handle h) {
    return checkedCall<HUnlock>(h);
}
OSErr myHNoPurge(Handle h) {
    return checkedCall<HNoPurge>(h);
}

Boolean myGetHandleState(Handle h, SInt8* state) {
    // Set first, so a null or failing handle leaves 0 here.
    if (state)
        *state = 0;
    if (h == nullptr)
        return false;
    SInt8 s = HGetState(h);
    OSErr err = MemError();
    if (err != noErr) {
        checkMyMemError(err);
        return false;
    }
    if (state)
        *state = s;
    return true;
}

Boolean myRestoreHandleState(Handle h, SInt8 state) {
    if (h == nullptr)
        return false;
    HSetState(h, state);
    OSErr err = MemError();
    checkMyMemError(err);
    return err == noErr;
}

Handle myReleaseResource(Handle h) {
    if (h == nullptr)
        return nullptr;
    ReleaseResource(h);
    myCheckResError(ResError());
    return nullptr;
}

void forceMemoryMovement() {}
