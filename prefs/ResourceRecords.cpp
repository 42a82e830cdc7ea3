/*
 * Moves records between the caller's memory and the current resource file. On the way in,
 * SaveStruct wraps raw bytes in a temporary handle and SaveHandle adds the duplicate that
 * PermHandToHand makes. On the way out, ReadStruct2 copies the bytes and releases the resource,
 * while ReadHandle hands over the handle itself.
 */
#include "prefs/ResourceRecords.h"

#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/CException_AC.h"

#include <cstdio>
#include <cstring>
#include <string>

void PermHandToHand(Handle& handle) {
    if (handle == nullptr)
        return;
    Handle copy = handle;
    if (HandToHand(&copy) == noErr)
        handle = copy;
}

void SaveHandle(Handle handle, SInt16 id, ConstStr255Param name, ResType type) {
    if (Handle old = Get1Resource(type, id)) {
        RemoveResource(old);
        // RemoveResource only takes the entry out of the map, so its memory is freed here; after a
        // failed removal the map still owns it.
        if (ResError() == noErr)
            DisposeHandle(old);
    }
    if (handle == nullptr)
        return;
    Handle copy = handle;
    PermHandToHand(copy);
    static const UInt8 kNoName = 0;
    AddResource(copy, type, id, name ? name : &kNoName);
    OSErr err = ResError();
    if (err != noErr) {
        std::fprintf(stderr, "2010-07-30 AddResource error = % d\n", int(err));
        // If duplication failed, copy is still the caller's handle, which SaveStruct disposes of
        // itself when the exception reaches it.
        if (copy != handle)
            DisposeHandle(copy);
        Failure(err, 0, "adding resource " + ResTypeToString(type) + " " + std::to_string(id));
    }
}

void SaveStruct(const void* source, SInt16 id, ConstStr255Param name, long length, ResType type) {
    Handle h = NewHandle(length);
    FailNIL(h, "a resource of " + std::to_string(length) + " bytes");
    SInt8 state = HGetState(h);
    HLock(h);
    HNoPurge(h);
    if (length > 0)
        std::memcpy(*h, source, size_t(length));
    try {
        SaveHandle(h, id, name, type);
    } catch (...) {
        DisposeHandle(h);
        throw;
    }
    HSetState(h, state);
    HPurge(h);
    // SaveHandle stored a copy; this one is ours to free.
    DisposeHandle(h);
}

SInt16 ReadStruct2(void* destination, long capacity, ResType type, SInt16 id) {
    Handle h = Get1Resource(type, id);
    if (h == nullptr)
        return -1;
    Size size = GetHandleSize(h);
    SInt16 result = 0;
    // With a capacity of 100, a 40-byte resource is copied and gives 0; one of 120 bytes gives -2.
    if (size <= 0 || size > capacity)
        result = -2;
    else
        std::memcpy(destination, *h, size_t(size));
    ReleaseResource(h);
    return result;
}

SInt16 ReadStruct(void* destination, long capacity, ResType type, SInt16 id) {
    return ReadStruct2(destination, capacity, type, id);
}

Handle ReadHandle(Handle& handle, ResType type, SInt16 id) {
    if (handle != nullptr)
        DisposeHandle(handle);
    handle = nullptr;
    Handle h = Get1Resource(type, id);
    // Once detached, the handle outlives the file's closing and the caller must dispose of it.
    if (h != nullptr)
        DetachResource(h);
    return h;
}
