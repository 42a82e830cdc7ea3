// The helper programs the station hands work to and the events it sends them: the disc burner, the barcode helper,
// the backup application, the point-of-sale application, the camera helper and camera application, the image
// editor chosen by the user, and the Finder. The events go over the helpers' command sockets (platform/ipc) with
// their classes, ids and keyed parameters; a file travels as an alias descriptor holding its absolute path. Every
// wait is bounded; a helper that cannot be reached simply does not get its event, and the send's error says so.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <string>

// Signatures of the helpers.
inline constexpr OSType kBarcodeSignature = FOUR_CHAR_CODE("barc");
inline constexpr OSType kBackupAppSignature = FOUR_CHAR_CODE("CDr3");
inline constexpr OSType kPointOfSaleSignature = FOUR_CHAR_CODE("FB3a");
inline constexpr OSType kImageEditorSignature = FOUR_CHAR_CODE("8BIM");
inline constexpr OSType kUnknownCreator = FOUR_CHAR_CODE("????");
// getFSSpecOfFirstFileInDir's answer for a folder that cannot be read.
inline constexpr OSType kFolderUnreadable = OSType(-1);

// The waits, in ticks: an event sent without waiting for its reply waits at most this long to be put into the
// helper's socket (it never waits for the helper to handle it); the framework's default time-out for an event that
// waits for its reply (the Apple Event Manager's, about a minute).
inline constexpr UInt32 kNoReplyDeliveryTicks = 120;
inline constexpr UInt32 kDefaultReplyTicks = 3600;

// The command record exchanged with the camera helper.
struct hvkAppleEventDataStruct {
    char command[500]; // zero-terminated; only the first 255 characters are sent
    char data[500];
    SInt32 dataLength;          // data bytes to send (0 sends none)
    char reply[1000];           // zero-terminated, filled from the reply
    SInt32 expectedReplyLength; // non-zero: a data block is expected in the reply
    SInt32 timeout;             // seconds
};

// Starting a helper with a document: Nelv-DataBurn.app (LaunchTheDocument) or Nelv-Barcode.app (LaunchTheDocument2)
// of the application folder, launched with the item as the document it opens (its path as the one argument); a
// helper that runs already gets the open-documents event instead. 0 when it was started with the item.
OSErr LaunchTheDocument(FSSpec* item);
OSErr LaunchTheDocument2(FSSpec* item);

// The station's own event 'HVKz' `id` to the barcode helper, without waiting for a reply: 'eras' after a memory
// card's files were deleted, 'quit' to end it. The send's error.
OSErr mySendDummyEvent(OSType id);
// 'NELV' 'AAAA' "StartNewOrder" to the point-of-sale application, without waiting for a reply; a failed send is
// shown in the message alert. The send's error.
OSErr mySendStartOrderEvent();

// Open-documents events ('aevt' 'odoc', a list of alias descriptors) to a running application, waiting for the
// reply. Each returns the send's error (a failure is never answered as success).
// Launches the application by signature when it does not run (with the file as its document), else brings it to
// the front and sends the file.
OSErr mySendOpenFileAppleEvent(OSType signature, FSSpec file);
// Brings the running application to the front and sends the file; `app` is not used.
OSErr sendOpenFileAppleEventToAppWithAppFSSpecNew(OSType signature, FSSpec file, FSSpec app);
// Launches the application file `app` with error messages and in front: with the file as its document when it did
// not run; when it ran, it is brought to the front and, after 60 ticks, sent the file.
OSErr sendOpenFileAppleEventToAppWithAppFSSpec(OSType signature, FSSpec file, FSSpec app);
// Tries for at most 60 ticks to bring the application to the front; "Unable to Launch the Backup App" and no send
// when it never comes.
OSErr sendOpenFileAppleEventToAppWithAppFSSpec2(OSType signature, FSSpec file);

// A picture into an image editor: a running '8BIM' editor, else the one remembered in gImageEditorFolder, else one
// the operator chooses (then remembered). 0, or the error.
OSErr myJumpToImageEditorWithFile(FSSpec image);
// Starts the camera application remembered in `folder` (gCameraAppFSSpec), asking the operator for one when the
// folder is empty or its application is gone. 0, or the launch error.
OSErr myJumpToApp(FSSpec* folder, bool show);

// The target of a Finder alias file; a zeroed FSSpec when the file cannot be opened or holds no alias.
FSSpec AliasFileToFSSpec(FSSpec aliasFile);
// The first catalogue entry of the folder (volume and directory id of `folder`) that is neither a folder nor
// invisible: its creator, kUnknownCreator when there is none, kFolderUnreadable when the folder cannot be read.
OSType getFSSpecOfFirstFileInDir(FSSpec folder, FSSpec* first);
Boolean getFSSpecOfFirstFileInDirectory(FSSpec folder, FSSpec* first);

// Camera helper events. The record goes as 'cmra' 'cmds' to 'HVKc' with 'cmd0' (the command) and, when its data
// length is above 0, 'data' ('TEXT'); the reply's 'resp' is copied into the reply field, at most 999 bytes and a
// terminating zero. -1 for a null record, else the send's error.
OSErr mySendAEWithReplyToCameraApp(hvkAppleEventDataStruct* rec);
OSErr mySendAppleEventWithReply(OSType signature, OSType eventClass, OSType eventID, hvkAppleEventDataStruct* rec);
OSErr mySendAppleEventWithNoReply(OSType signature, OSType eventClass, OSType eventID);
OSErr mySendAEWithReplyToCameraApp_Test();

// The backup road: one file or folder to the backup application 'CDr3' through the scripts of the scripts folder.
// 0, -1, or the error of the final send.
OSErr myJumpToBackupAppWithFile(FSSpec item);

// The Finder
// Opens `count` files with the desktop's programs for them. paramErr when `count` is 0 or `items` null, else the
// first error met (fnfErr for a file that is not there, connectionInvalid when the desktop cannot be told).
OSErr FinderLaunch(long count, const FSSpec* items);
// The desktop's opener the Finder stands for ("xdg-open" on PATH unless set; tests set their own).
void SetDesktopOpener(const std::string& opener);
