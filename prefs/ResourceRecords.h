// Fixed-size records and handles kept as resources of the current resource file (the legacy preference file, the
// resource forks of pictures and templates). Plain calls over the Resource Manager: they keep no state, open and
// close no file and never change which resource file is current. Lookups look at the current file only. Records
// are stored byte for byte; any conversion to the stored byte order is the caller's.
#pragma once

#include "platform/carbon/MacTypes.h"

// Removes any resource of the type and id from the current file; then, for a handle, adds a permanent copy of it
// under that type, id and name. A failed add is written to the standard error stream and raised as the framework's
// exception; a failed removal raises nothing.
void SaveHandle(Handle handle, SInt16 id, ConstStr255Param name, ResType type);
// Stores `length` bytes from `source` as the resource.
void SaveStruct(const void* source, SInt16 id, ConstStr255Param name, long length, ResType type);
// Reads the resource into `destination` of `capacity` bytes: 0 when read, -1 when there is none, -2 when it is
// empty or larger than the capacity (the destination untouched). A shorter resource fills only its own length.
SInt16 ReadStruct2(void* destination, long capacity, ResType type, SInt16 id);
SInt16 ReadStruct(void* destination, long capacity, ResType type, SInt16 id);
// Disposes of the handle the variable holds and clears it, then answers the resource detached from its file, or
// null; the caller stores the answer in the variable.
Handle ReadHandle(Handle& handle, ResType type, SInt16 id);
// Replaces the variable's handle by a copy of it; the old handle is left as it was.
void PermHandToHand(Handle& handle);
