// Copying files between folders: the chunked data-fork copy most callers use, the older whole-file copy, the
// resource-fork copy between open file objects, and the two ways a destination file is made (taking a free " copy"
// name, or replacing an existing file).
//
// A copy that fails reports it: an unreadable source or a refused copy gives a non-zero result, and a copy that
// stopped part way removes what it wrote. A copy that replaces an existing file writes a temporary file beside it
// and renames it over the old one only when complete, so a failure leaves the old file as it was.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

class TFile;

// Bytes per read and write of the chunked data-fork copy and of the resource-fork copy.
constexpr long kCopyChunkSize = 0x40000;
constexpr long kResourceForkChunkSize = 4096;

OSErr doCopyTheFile(const FSSpec& source, FSSpec& destination, Boolean replace);
// 0 on success (the destination holds the name used); -1 or the platform's code on failure.
OSErr doCopyTheFileInChunks(const FSSpec& source, FSSpec& destination, Boolean replace);
OSErr copyTheFile(const FSSpec& source, FSSpec& destination, Boolean replace);

// Make the destination file of the chunked and the whole-file copy. Without replace, a taken name becomes a free
// " copy" name (dupFNErr when none is free, and nothing is made). With replace and an existing destination, the
// destination becomes a new temporary file in the same folder and `replacedFile` answers the file it stands in for:
// the caller renames it over that file once it is complete (files::ReplaceFile), or deletes it. A null
// `replacedFile` with replace is a parameter error.
OSErr CreateUniqueFSSpec(FSSpec& destination, OSType creator, OSType fileType, ScriptCode script, Boolean replace,
                         FSSpec* replacedFile);
OSErr CreateUniqueFSSpecNew(FSSpec& destination, OSType creator, OSType fileType, ScriptCode script, Boolean replace,
                            FSSpec* replacedFile);

// The resource fork of one file object into another: noErr, the first failing read or write, else the
// destination's close result. Each fork is opened and closed here.
OSErr myNewCopyResourceFork(TFile* source, TFile* destination);
OSErr myNewCopyResourceFork(const FSSpec& source, const FSSpec& destination);
// Both forks: the data fork whole, then the resource fork.
OSErr myNewCopyDataAndResourceFork(TFile* source, TFile* destination);
