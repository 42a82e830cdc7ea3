// Checked wrappers around handles and plain blocks. Each accepts a null handle and then does nothing, and
// reports a memory error through the message alert.
#pragma once

#include "platform/carbon/MacTypes.h"

Handle createHandle(Handle h, Size size);
Handle myDisposeHandle(Handle h);
Ptr myDisposePtr(Ptr p);
OSErr myHLock(Handle h);
OSErr myHUnlock(Handle h);
OSErr myHNoPurge(Handle h);
Boolean myGetHandleState(Handle h, SInt8* state);
Boolean myRestoreHandleState(Handle h, SInt8 state);
Handle myReleaseResource(Handle h);
// Callers call it before and after large allocations and frees; the memory here never needs compacting.
void forceMemoryMovement();
