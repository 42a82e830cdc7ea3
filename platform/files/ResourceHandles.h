// The Resource Manager over resource forks: resource files opened from a file's resource fork (kept in its
// AppleDouble sidecar), the current resource file, and resources as handles. The fork uses the classic resource
// map format, big-endian as Mac files carry it, so a fork written by a Mac is read here and one written here is
// read by a Mac. Results are reported through ResError (Resources.h).
//
// The program's bundle resources (string lists, alerts, menus) are a different store, Resources.h; a handle that
// stands for one of those is released here as well.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#pragma pack(push, 1)

// The fork's header and the head of its map, as stored.
struct ResourceForkHeader {
    UInt8 dataOffset[4];
    UInt8 mapOffset[4];
    UInt8 dataLength[4];
    UInt8 mapLength[4];
};

struct ResourceMapHead {
    ResourceForkHeader headerCopy;
    UInt8 nextMap[4];
    UInt8 fileRef[2];
    UInt8 attributes[2];
    UInt8 typeListOffset[2]; // from the start of the map
    UInt8 nameListOffset[2]; // from the start of the map
};

struct ResourceTypeEntry {
    UInt8 type[4];
    UInt8 countMinusOne[2];
    UInt8 referenceListOffset[2]; // from the start of the type list
};

struct ResourceReferenceEntry {
    UInt8 id[2];
    UInt8 nameOffset[2]; // from the start of the name list; 0xFFFF: no name
    UInt8 attributes;
    UInt8 dataOffset[3]; // from the start of the resource data
    UInt8 handle[4];
};

#pragma pack(pop)

static_assert(sizeof(ResourceForkHeader) == 16);
static_assert(sizeof(ResourceMapHead) == 28);
static_assert(sizeof(ResourceTypeEntry) == 8);
static_assert(sizeof(ResourceReferenceEntry) == 12);

enum : OSErr {
    mapReadErr = -199,
    resAttrErr = -198,
    rmvResFailed = -196,
    resFNotFoundErr = -193,
};

// Resource attributes.
enum : UInt8 {
    resSysHeap = 64,
    resPurgeable = 32,
    resLocked = 16,
    resProtected = 8,
    resPreload = 4,
    resChanged = 2,
};

// Resource files

// Opens the resource fork of an existing file as a resource file and makes it current; -1 when it cannot be
// opened (eofErr for a file whose resource fork is empty, mapReadErr for one that is not a resource fork). A file
// that is already open answers the reference number it has.
SInt16 FSpOpenResFile(const FSSpec* spec, SInt8 permission);
// Opens a file whose data fork is a resource fork (a fork saved as a file of its own when it left a Mac, or a
// data-fork resource file) as a read-only resource file and makes it current; -1 as FSpOpenResFile answers it.
SInt16 FSpOpenDataForkResFile(const FSSpec* spec);
// Creates the file when it is missing and gives it an empty resource map when its resource fork is empty;
// dupFNErr when it has one already.
void FSpCreateResFile(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode scriptTag);
// Writes the file's changes, frees every resource handle of it and closes it.
void CloseResFile(SInt16 refNum);
void UseResFile(SInt16 refNum);
// The current resource file, -1 when none is open.
SInt16 CurResFile();
// Writes the resources that changed (and the map) to the fork: the whole fork is replaced at once.
void UpdateResFile(SInt16 refNum);

// Resources of the current resource file

Handle Get1Resource(ResType theType, SInt16 theID);
Handle Get1NamedResource(ResType theType, ConstStr255Param name);
SInt16 Count1Resources(ResType theType);
Handle Get1IndResource(ResType theType, SInt16 index);
// The number of resource types of the current file, and type 1..count (0 and resNotFound outside them).
SInt16 Count1Types();
void Get1IndType(ResType* theType, SInt16 index);
// Adds a handle that is not a resource as a resource of the current file (written by UpdateResFile).
void AddResource(Handle theData, ResType theType, SInt16 theID, ConstStr255Param name);
// Takes the resource out of its file; the handle stays the caller's and is not freed.
void RemoveResource(Handle theResource);
// Makes the handle a plain handle that the caller owns; the resource stays in its file.
void DetachResource(Handle theResource);
// Frees a resource handle; its resource stays in its file (a change made to it is kept for the next update). A
// handle that is not a resource leaves ResError at resNotFound and is not freed.
void ReleaseResource(Handle theResource);
void ChangedResource(Handle theResource);
void WriteResource(Handle theResource);
void GetResInfo(Handle theResource, SInt16* theID, ResType* theType, StringPtr name);
// The resource file a resource handle belongs to, -1 for none.
SInt16 HomeResFile(Handle theResource);
