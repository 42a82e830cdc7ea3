// The mounted volumes as the station uses them: walking them, finding one by name or by reference number,
// telling card volumes apart through the device kind, unmounting and ejecting, and the disk-inserted events of
// modal dialogs. A volume counts only when the platform gives it a drive number (network volumes have none); a
// walk reads indexes 1 to 99 and ends at the first index the platform rejects.
#pragma once

#include "platform/carbon/MacTypes.h"

struct EventRecord;

// The card volume and folder in use.
extern Str255 gPCCardName;
extern SInt16 gPCCardVRefNum;
extern SInt32 gPCCardDirID;

// The highest index a volume walk reads, and how many volumes of one kind countNumberOfVolumes stores.
constexpr SInt16 kMaxVolumeIndex = 99;
constexpr SInt16 kMaxCountedVolumes = 6;

// Device kinds of GetOSVolumeType_IOKit that these functions ask for.
enum : SInt16 { kVolumeTypeUSBMassStorage = 101, kVolumeTypeUSBFloppy = 102 };

void initializePCCardVariables();

// Finding volumes
// 0 and the reference when a volume of that name (ignoring case) is mounted; the platform's error for the first
// missing index, or nsvErr when every index was read without a match (the reference then stays as it was).
OSErr FindVolumeByNameNew(ConstStr255Param name, SInt16* vRefNum);
OSErr FindVolumeByName(ConstStr255Param name, SInt16* vRefNum);
// The same search, -1 when every index was read without a match.
OSErr FindNewMountedVolume(SInt16* vRefNum, ConstStr255Param name);
OSErr CheckIfVolumeNameAndVRefNumMatch(ConstStr255Param name, SInt16 vRefNum);
// Mode 1: by name; mode 2: by reference, answering the volume's reference and name; any other mode: whether
// name and reference belong together.
OSErr FindVolumeFromNameOrVRefNum(StringPtr name, SInt16* vRefNum, SInt16 mode);
OSErr GetVolumeNameFromVRefNum(StringPtr name, SInt16 vRefNum);
SInt16 CountMountedVolumes(SInt16* lastVRefNum);
OSErr XGetVInfo(SInt16 vRefNum, StringPtr name, SInt16* actualVRefNum, UInt64* freeBytes, UInt64* totalBytes);

// Card volumes
// The reference of the first volume of that kind (a request for 102 takes 101 too) and its name; -99 when none.
SInt16 returnFlashCardVolume(SInt16 volumeType, StringPtr name);
// Stores each volume of exactly that kind at entries 1, 2 … of the arrays (entry 0 stays unused) and stops after
// the sixth; the number stored.
SInt16 countNumberOfVolumes(SInt16 volumeType, Str255 names[kMaxCountedVolumes + 1],
                            SInt16 vRefNums[kMaxCountedVolumes + 1]);

// Unmounting
// Unmounts and ejects the volume; always 0 (callers do not look at it).
OSErr UnmountAndEject(ConstStr255Param name, SInt16 vRefNum);
OSErr unMountVolumeNew();
OSErr unMountVolume();
// Ejects every removable volume that none of the stored folders lives on; the last walk result.
OSErr unmountAllVolumes();

// Disk events
void DoDiskEvents(UInt32 message);
// The event filter of modal dialogs: true when it handled the event, with the item it answers.
Boolean myGenericEventFilter(void* dialog, EventRecord* event, SInt16* item);
