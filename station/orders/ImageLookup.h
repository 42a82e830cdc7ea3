// Whether a picture's file name carries a given image number under the station's naming schemes: the number the
// naming rules put before the extension, after the name's last "_" or as its last digits, or at a fixed width under
// the date-and-time naming with a number (base-name mode 7); and the searches of one folder and of a folder tree
// that hand the pictures of a number to an input handler.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

class TNELVFileHandler;

// What findFileInAllFolders answers when the operator stopped the search through the progress indicator.
constexpr SInt16 kImageSearchStopped = -99;

// The date-coded and "_" scheme: the text after the last "_" up to the last ".", else the digits (at most
// `maxDigits`) that stand right before the last "."; a name without "." is read to its end when `noExtensionOK`.
bool matchDateCodedImageFile(const CStr255_AC& name, long number, short maxDigits, bool noExtensionOK);
// The fixed-width scheme: the `width` characters right before the last "."; a name without "." never matches.
bool specialMatchImage(const CStr255_AC& name, long number, short width);
// The rule of the current naming scheme.
bool matchImage(const CStr255_AC& name, long number);

// Offers every plain file of one folder whose name carries the number to the handler (AddFileToList, which reports
// a file it refuses). The folder is `folder` itself when `subFolder` is empty, else its item of that name, letter
// case ignored. False when that folder cannot be read.
bool findImage(const FSSpec& folder, const CStr255_AC& subFolder, long number, TNELVFileHandler* handler);
// The same into the current input handler, true as soon as an addition leaves its list with a picture; false when
// the folder is exhausted.
bool findImage(const FSSpec& folder, const CStr255_AC& subFolder, long number);
// Depth-first search of the tree under `folder`, offering the visible plain files that carry the number to the
// handler (a refused file is dropped silently) until the handler holds `limit` pictures. 0, or
// kImageSearchStopped when the operator stopped it; what was added stays.
SInt16 findFileInAllFolders(const FSSpec& folder, long number, TNELVFileHandler* handler, SInt16 limit);
