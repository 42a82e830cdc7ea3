// QuickTime's file previews: a 'pnot' resource with id 0 in an image file's resource fork that points to the
// preview picture kept beside it. Resource forks live in the files' AppleDouble sidecars (platform/files).
#pragma once

#include "platform/carbon/MacTypes.h"

#include <cstddef>

constexpr ResType kPreviewNoteType = FOUR_CHAR_CODE("pnot");
constexpr SInt16 kPreviewNoteID = 0;
constexpr std::size_t kPreviewNoteSize = 12;

// Adds a copy of `previewData` to the open resource file as a resource of `previewType` under an id that type does
// not use yet, and a 'pnot' id 0 (big-endian: the modification date, version 0, the type and the id) that points to
// it, replacing an older 'pnot' id 0. The resources are written when the file is updated or closed. noErr, paramErr
// for no data or no open file, or the Resource Manager's error.
OSErr AddFilePreview(SInt16 resRefNum, OSType previewType, Handle previewData);
