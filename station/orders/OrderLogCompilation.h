// Gathering the pictures of a folder tree into the current input list, which the order log and the input
// handler's addition of a folder with its sub-folders use.
// FIXME: the compile command itself (CompileLogFileFromFolder, its choice windows and the yearbook job) is not
// built; the order log, its log folder and the JPEG copies are (OrderLogFiles.h).
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

// The status of a walk the operator stopped through the progress indicator.
constexpr SInt16 kGatheringStopped = -99;

// Adds the pictures of `folder` (its volume, its parent's ID and its name) and, depth first, of every sub-folder
// whose name does not begin with "Log" to the current input list, leaving out invisible files and student order
// files; a folder reached again through a link is walked once. The progress indicator shows each folder (text 2)
// and file (text 1) and the number of images (value 1).
// 0, or kGatheringStopped when the operator stopped it (what was added stays).
SInt16 getAllFilesInFolder(const FSSpec& folder);

// Compiles the yearbook and order logs of the pictures under `folder`, asking what to compile.
// FIXME: does nothing until the yearbook and order-log compilation is built.
void CompileLogFileFromFolder(const FSSpec& folder);
