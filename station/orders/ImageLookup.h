// Whether a picture's file name carries a given image number under the station's naming schemes: the number the
// naming rules put before the extension, after the name's last "_" or as its last digits, or at a fixed width under
// the date-and-time naming with a number (base-name mode 7).
// FIXME: the searches of one folder and of a folder tree for a number (findImage, findFileInAllFolders) are not built.
#pragma once

#include "platform/macapp/CStr255_AC.h"

// The date-coded and "_" scheme: the text after the last "_" up to the last ".", else the digits (at most
// `maxDigits`) that stand right before the last "."; a name without "." is read to its end when `noExtensionOK`.
bool matchDateCodedImageFile(const CStr255_AC& name, long number, short maxDigits, bool noExtensionOK);
// The fixed-width scheme: the `width` characters right before the last "."; a name without "." never matches.
bool specialMatchImage(const CStr255_AC& name, long number, short width);
// The rule of the current naming scheme.
bool matchImage(const CStr255_AC& name, long number);
