// The names of a background job file: the temporary name it is written under ("TempFile", then "TempFile1" …
// "TempFile98"), which the processor never reads, and the final name that makes it a job, given in one step that
// never replaces another job. Names are Mac OS Roman and become one on-disk component each through the file layer.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <string>

inline constexpr const char* kTempJobName = "TempFile";
constexpr int kTempJobNameCounterLimit = 98;
constexpr int kFinalNameCounterLimit = 500;
constexpr double kPrioritySeconds = 14400;
// On-disk component names are at most this many UTF-8 bytes.
constexpr size_t kMaxDiskNameBytes = 255;

// Makes the reference of a free temporary name in the folder: 0, or -1 when every name is taken or the folder
// cannot be looked in. Without retry only "TempFile" itself is tried.
SInt16 MakeTemporaryJobSpec(SInt16 vRefNum, SInt32 dirID, FSSpec* spec, bool retry);

// The final name: for print modes 2 and 3 the job counter with at least three digits and "_", then the picture's
// name, "_" and the canvas name, and for attempt n > 0 "_n". NUL characters become '_'; when the on-disk name would
// pass 255 bytes the picture's name is shortened (the counter, the canvas name and the attempt suffix stay whole;
// a canvas name is at most 31 characters, so they always fit).
std::string JobFinalName(SInt16 jobCounter, SInt16 printMode, const std::string& pictureName,
                         const std::string& canvasName, int attempt);

// Gives the closed temporary job file its final name: back-dated by four hours when `priority` is set (the
// creation date lives in the file's sidecar, which takes its final name first, so the job never shows without
// its date), then the data file, which makes it visible to the processor. A taken name is never replaced; the
// attempts go on with "_1" … "_500". noErr with `job` naming the final file; when no name can be given the
// temporary file and its sidecar are deleted and dupFNErr (or the failing code) is the result.
OSErr PublishJobFile(FSSpec& job, bool priority, SInt16 jobCounter, SInt16 printMode, const std::string& pictureName,
                     const std::string& canvasName, double nowSecondsSince1970);
