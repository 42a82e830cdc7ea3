// File copies over the fork calls. Every failing step reports once through the message alert (list 4105) and ends
// the copy; opened files are closed, buffers freed and a partly written destination removed on every path.

#include "foundation/FileCopying.h"

#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "foundation/Messages.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/TDocument.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Makes a new empty file with a temporary name (skipped by the folder scanners) in the folder of `beside`.
OSErr makeTemporaryBeside(const FSSpec& beside, OSType creator, OSType fileType, FSSpec* temporary) {
    static UInt32 sequence = 0;
    for (int tries = 0; tries < 100; ++tries) {
        char name[40];
        std::snprintf(name, sizeof name, "TempFile-%lu-%lu", static_cast<unsigned long>(TickCount()),
                      static_cast<unsigned long>(++sequence));
        Str255 pname;
        pname[0] = 0;
        ctopStrcpy(pname, name);
        FSSpec spec;
        OSErr err = FSMakeFSSpec(beside.vRefNum, beside.parID, pname, &spec);
        if (err == noErr)
            continue; // taken
        if (err != fnfErr)
            return err;
        err = FSpCreate(&spec, creator, fileType, smSystemScript);
        if (err == dupFNErr)
            continue;
        if (err == noErr)
            *temporary = spec;
        return err;
    }
    return dupFNErr;
}

// The catalog result for a source the copy cannot read (-1 when the catalog itself answered nothing better).
OSErr sourceError(const FSSpec& source) {
    CInfoPBRec pb{};
    OSErr err = myPBGetCatInfoSyncName(source.vRefNum, source.parID, source.name, &pb);
    return err != noErr ? err : OSErr(-1);
}

// Reads the catalog record of a copy's source into `pb`: noErr for a file; for an unreadable source or a folder the
// failure, with its alert shown.
OSErr readSourceFile(const FSSpec& source, CInfoPBRec& pb) {
    if (!getXFileInfoStuff(source, pb)) {
        DisplayNormalMessage(kCopyErrorStrings, 10);
        return sourceError(source);
    }
    if (IsFolder(pb)) {
        DisplayNormalMessage(kCopyErrorStrings, 12);
        return notAFileErr;
    }
    return noErr;
}

// Ends a copy: a failed one takes its destination away (the temporary file when replacing, else the new file);
// a complete replacing one takes the old file's place.
OSErr finishCopy(OSErr result, FSSpec& destination, bool replacing, const FSSpec& replaced) {
    if (result != noErr) {
        FSpDelete(&destination);
        if (replacing)
            destination = replaced;
        return result;
    }
    if (!replacing)
        return noErr;
    OSErr err = files::ReplaceFile(destination, replaced);
    if (err != noErr) {
        FSpDelete(&destination);
        DisplayNormalMessage(kCopyErrorStrings, 16);
    }
    destination = replaced;
    return err;
}

} // namespace

OSErr doCopyTheFile(const FSSpec& source, FSSpec& destination, Boolean replace) {
    return doCopyTheFileInChunks(source, destination, replace);
}

OSErr doCopyTheFileInChunks(const FSSpec& source, FSSpec& destination, Boolean replace) {
    if (replace && compareFSSpec(source, destination)) {
        DisplayNormalMessage("Source directory is the same as destination directory");
        // Nothing was copied: the caller must not take this for a copy.
        return -1;
    }
    CInfoPBRec pb{};
    if (OSErr err = readSourceFile(source, pb); err != noErr)
        return err;
    OSType fileType = pb.hFileInfo.ioFlFndrInfo.fdType;
    OSType creator = pb.hFileInfo.ioFlFndrInfo.fdCreator;
    long length = pb.hFileInfo.ioFlLgLen;

    Ptr buffer = NewPtr(kCopyChunkSize);
    if (buffer == nullptr) {
        checkMyMemError(MemError());
        DisplayNormalMessage(kCopyErrorStrings, 11);
        return -1;
    }
    FSSpec replaced{};
    OSErr result = CreateUniqueFSSpec(destination, creator, fileType, smSystemScript, replace, &replaced);
    if (result != noErr) {
        DisposePtr(buffer);
        return result;
    }
    bool replacing = replaced.name[0] != 0;
    SInt16 destRef = 0, sourceRef = 0;
    if (OSErr err = FSpOpenDF(&destination, fsRdWrPerm, &destRef); err != noErr) {
        DisplayNormalMessage(kCopyErrorStrings, 15);
        destRef = 0;
        result = err;
    } else if (err = FSpOpenDF(&source, fsRdPerm, &sourceRef); err != noErr) {
        DisplayNormalMessage(kCopyErrorStrings, 12);
        sourceRef = 0;
        result = err;
    }
    long written = 0;
    while (result == noErr && written < length) {
        long wanted = std::min(kCopyChunkSize, length - written);
        long count = wanted;
        OSErr err = FSRead(sourceRef, &count, buffer);
        if (err != noErr || count != wanted) {
            DisplayNormalMessage(kCopyErrorStrings, 13);
            result = -1;
            break;
        }
        long put = count;
        err = FSWrite(destRef, &put, buffer);
        if (err == dskFulErr) {
            DisplayNormalMessage("Disk is full!");
            result = -1;
            break;
        }
        if (err != noErr || put != count) {
            DisplayNormalMessage(kCopyErrorStrings, 16);
            result = -1;
            break;
        }
        written += put;
    }
    if (sourceRef != 0)
        FSClose(sourceRef);
    if (destRef != 0 && FSClose(destRef) != noErr && result == noErr)
        result = ioErr;
    flushOneVolume(destination.vRefNum);
    DisposePtr(buffer);
    return finishCopy(result, destination, replacing, replaced);
}

OSErr copyTheFile(const FSSpec& source, FSSpec& destination, Boolean replace) {
    CInfoPBRec pb{};
    if (OSErr err = readSourceFile(source, pb); err != noErr)
        return err;
    long length = pb.hFileInfo.ioFlLgLen;
    Ptr buffer = NewPtr(std::max(length, 1L));
    if (buffer == nullptr) {
        checkMyMemError(MemError());
        DisplayNormalMessage(kCopyErrorStrings, 11);
        return -1;
    }
    SInt16 sourceRef = 0;
    OSErr err = FSpOpenDF(&source, fsRdPerm, &sourceRef);
    if (err != noErr) {
        DisplayNormalMessage(kCopyErrorStrings, 12);
        DisposePtr(buffer);
        return err;
    }
    long count = length;
    err = FSRead(sourceRef, &count, buffer);
    FSClose(sourceRef);
    if (err != noErr || count != length) {
        DisplayNormalMessage(kCopyErrorStrings, 13);
        DisposePtr(buffer);
        return err != noErr ? err : OSErr(eofErr);
    }
    FSSpec replaced{};
    err = CreateUniqueFSSpecNew(destination, pb.hFileInfo.ioFlFndrInfo.fdCreator, pb.hFileInfo.ioFlFndrInfo.fdType,
                                smSystemScript, replace, &replaced);
    if (err != noErr) {
        DisposePtr(buffer);
        return err;
    }
    bool replacing = replaced.name[0] != 0;
    SInt16 destRef = 0;
    OSErr result = noErr;
    if (FSpOpenDF(&destination, fsRdWrPerm, &destRef) != noErr) {
        DisplayNormalMessage(kCopyErrorStrings, 15);
        destRef = 0;
        result = -1;
    } else {
        long put = length;
        err = FSWrite(destRef, &put, buffer);
        if (err != noErr || put != length) {
            DisplayNormalMessage(kCopyErrorStrings, 16);
            result = -1;
        }
    }
    if (destRef != 0 && FSClose(destRef) != noErr && result == noErr)
        result = ioErr;
    DisposePtr(buffer);
    flushOneVolume(destination.vRefNum);
    return finishCopy(result, destination, replacing, replaced);
}

OSErr CreateUniqueFSSpec(FSSpec& destination, OSType, OSType, ScriptCode, Boolean replace, FSSpec* replacedFile) {
    if (replacedFile != nullptr)
        replacedFile->name[0] = 0;
    if (IsExistingFile(destination)) {
        if (replace) {
            if (replacedFile == nullptr)
                return paramErr;
            FSSpec existing = destination;
            OSErr err = GetValidFileFSSpec(GetFullFileName(destination), existing, false, true);
            if (err != noErr)
                return err;
            // The old file stays until the new one is complete; a chunked copy carries no type or creator.
            err = makeTemporaryBeside(existing, 0, 0, &destination);
            if (err == noErr)
                *replacedFile = existing;
            return err;
        }
        CStr255_AC longName;
        if (!getUniqueNameWithCopyBeforeExtForLongNames(destination, longName))
            return dupFNErr; // every candidate is taken: nothing is overwritten
        if (longName.Length() > 63)
            return GetValidFileFSSpec(longName, destination, true, true);
    }
    // Creator, type and script are not applied: a chunked copy carries no Finder type or creator.
    return createNewFile(destination);
}

OSErr CreateUniqueFSSpecNew(FSSpec& destination, OSType creator, OSType fileType, ScriptCode script, Boolean replace,
                            FSSpec* replacedFile) {
    if (replacedFile != nullptr)
        replacedFile->name[0] = 0;
    OSErr err = FSpCreate(&destination, creator, fileType, script);
    if (err == dupFNErr) {
        if (replace) {
            if (replacedFile == nullptr)
                return paramErr;
            FSSpec existing = destination;
            err = makeTemporaryBeside(existing, creator, fileType, &destination);
            if (err == noErr)
                *replacedFile = existing;
        } else {
            FSSpec copy = destination;
            if (!getUniqueNameWithCopyBeforeExtension(copy))
                err = dupFNErr; // every candidate is taken: nothing is overwritten
            else
                err = GetValidFileFSSpec(CStr255_AC(copy.name), copy, true, true);
            // The copy under its free name is of the source's type and creator, as one under the name asked is.
            FInfo info{};
            if (err == noErr && FSpGetFInfo(&copy, &info) == noErr) {
                info.fdType = fileType;
                info.fdCreator = creator;
                FSpSetFInfo(&copy, &info);
            }
            if (err == noErr)
                destination = copy;
        }
        if (err != noErr) {
            DisplayNormalMessage(kCopyErrorStrings, 50);
            DisplayNormalMessage(destination.name);
        }
        return err;
    }
    if (err != noErr) {
        DisplayNormalMessage(kCopyErrorStrings, 14);
        char message[64];
        std::snprintf(message, sizeof message, "Problem with creating file: %i", int(err));
        DisplayNormalMessage(message);
    }
    return err;
}

namespace {

// Opens one fork of the source for reading and the same fork of the destination for writing (`open` is FSpOpenDF or
// FSpOpenRF); when either fails, nothing is left open and the failure is answered.
OSErr openForkPair(OSErr (*open)(const FSSpec*, SInt8, SInt16*), const FSSpec& source, const FSSpec& destination,
                   SInt16& from, SInt16& to) {
    OSErr err = open(&source, fsRdPerm, &from);
    if (err != noErr)
        return err;
    err = open(&destination, fsRdWrPerm, &to);
    if (err != noErr)
        FSClose(from);
    return err;
}

// The resource fork of one file over another's, 4,096 bytes at a time at the same offsets: noErr, the first read
// that failed with nothing read or the first write that failed, else the destination's close result.
OSErr copyResourceFork(const FSSpec& source, const FSSpec& destination) {
    SInt16 from = 0, to = 0;
    OSErr err = openForkPair(FSpOpenRF, source, destination, from, to);
    if (err != noErr)
        return err;
    long size = 0;
    GetEOF(from, &size);
    OSErr copyErr = noErr;
    Ptr buffer = size > 0 ? NewPtr(std::min(kResourceForkChunkSize, size)) : nullptr;
    if (size > 0 && buffer == nullptr)
        copyErr = memFullErr;
    long done = 0;
    while (copyErr == noErr && done < size) {
        long count = std::min(kResourceForkChunkSize, size - done);
        SetFPos(from, fsFromStart, done);
        err = FSRead(from, &count, buffer);
        if (err != noErr && count == 0) {
            copyErr = err;
            break;
        }
        SetFPos(to, fsFromStart, done);
        long put = count;
        err = FSWrite(to, &put, buffer);
        if (err != noErr) {
            copyErr = err;
            break;
        }
        done += put;
    }
    // The copy is the source's fork exactly, whatever the destination's fork held before.
    if (copyErr == noErr && size > 0)
        copyErr = SetEOF(to, size);
    if (buffer != nullptr)
        DisposePtr(buffer);
    FSClose(from);
    OSErr closeErr = FSClose(to);
    return copyErr != noErr ? copyErr : closeErr;
}

FSSpec specOf(const TFile* file) {
    FSSpec spec{};
    file->GetFileSpec(spec);
    return spec;
}

} // namespace

OSErr myNewCopyResourceFork(TFile* source, TFile* destination) {
    if (source == nullptr || destination == nullptr)
        return paramErr;
    return copyResourceFork(specOf(source), specOf(destination));
}

OSErr myNewCopyResourceFork(const FSSpec& sourceSpec, const FSSpec& destinationSpec) {
    TFile source(sourceSpec);
    TFile destination(destinationSpec);
    FInfo info{};
    FSpGetFInfo(&destinationSpec, &info);
    SInt16 probe = 0;
    long size = 0;
    OSErr err = FSpOpenRF(&sourceSpec, fsRdPerm, &probe);
    if (err != noErr)
        return err;
    GetEOF(probe, &size);
    FSClose(probe);
    // A source without a resource fork gives its copy none: no sidecar is made for nothing.
    if (size > 0) {
        FSpCreateResFile(&destinationSpec, info.fdCreator, info.fdType, smSystemScript);
        if (ResError() != noErr && ResError() != dupFNErr)
            return ResError();
    }
    return myNewCopyResourceFork(&source, &destination);
}

OSErr myNewCopyDataAndResourceFork(TFile* source, TFile* destination) {
    if (source == nullptr || destination == nullptr)
        return paramErr;
    FSSpec from = specOf(source), to = specOf(destination);
    // The copy opens the destination itself; one the caller held open is closed first.
    destination->CloseFile();
    SInt16 fromRef = 0, toRef = 0;
    OSErr err = openForkPair(FSpOpenDF, from, to, fromRef, toRef);
    if (err != noErr)
        return err;
    long length = 0;
    GetEOF(fromRef, &length);
    Ptr buffer = NewPtr(std::max(length, 1L));
    if (buffer == nullptr) {
        err = memFullErr;
    } else {
        long count = length;
        err = FSRead(fromRef, &count, buffer);
        if (err == noErr && count == length) {
            err = FSWrite(toRef, &count, buffer);
            if (err == noErr)
                err = SetEOF(toRef, length);
        } else if (err == noErr) {
            err = eofErr;
        }
        DisposePtr(buffer);
    }
    FSClose(fromRef);
    OSErr closeErr = FSClose(toRef);
    if (err == noErr)
        err = closeErr;
    OSErr forkErr = copyResourceFork(from, to);
    // The destination is left open for the caller, as the copy's callers go on writing it.
    OSErr openErr = destination->OpenDataFork(fsRdWrPerm);
    return err != noErr ? err : forkErr != noErr ? forkErr : openErr;
}
