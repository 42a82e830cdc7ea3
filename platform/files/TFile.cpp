// The framework's file object over the file layer's calls.

#include "TFile.h"

#include "AppleDouble.h"
#include "ResourceHandles.h"
#include "Resources.h"

// Holds one file's specification with its type and creator, and works on that file's forks through
// File Manager calls. A file has to be specified first: creating and opening give paramErr until
// then. Opening stores a reference number for each fork in use; zero marks a closed fork, and the
// data fork calls answer it with fnOpnErr. Closing sets both numbers back to zero, so it may be
// repeated, and specifying another file, deleting and destruction all go through it.
TFile::TFile() : TFile(FOUR_CHAR_CODE("TEXT"), FOUR_CHAR_CODE("????")) {}

TFile::TFile(OSType fileType, OSType creator) : fFileType(fileType), fCreator(creator) {}

TFile::~TFile() { CloseFile(); }

OSErr TFile::Specify(const FSSpec& spec) {
    // Open forks belong to the old file, so they are closed before the specification changes; an
    // error from that close is dropped.
    CloseFile();
    fFileSpec = spec;
    fSpecified = true;
    return noErr;
}

OSErr TFile::SpecifyWithTrio(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name) {
    FSSpec spec;
    OSErr err = FSMakeFSSpec(vRefNum, dirID, name, &spec);
    // fnfErr still leaves a usable specification, which CreateFile needs for a file that does not
    // exist yet.
    if (err != noErr && err != fnfErr)
        return err;
    Specify(spec);
    return noErr;
}

OSErr TFile::ReadFileType() {
    FInfo info;
    OSErr err = FSpGetFInfo(&fFileSpec, &info);
    if (err == noErr) {
        fFileType = info.fdType;
        fCreator = info.fdCreator;
    }
    return err;
}

void TFile::SetPermissions(SInt8 dataPermission, SInt8 rsrcPermission) {
    fDataPermission = dataPermission;
    fRsrcPermission = rsrcPermission;
}

void TFile::SetUsesForks(bool usesDataFork, bool usesRsrcFork) {
    fUsesDataFork = usesDataFork;
    fUsesRsrcFork = usesRsrcFork;
}

OSErr TFile::CreateFile() {
    if (!fSpecified)
        return paramErr;
    return FSpCreate(&fFileSpec, fCreator, fFileType, smSystemScript);
}

OSErr TFile::CreateResFork() {
    if (!fSpecified)
        return paramErr;
    FSpCreateResFile(&fFileSpec, fCreator, fFileType, smSystemScript);
    OSErr err = ResError();
    // The create call returns nothing, so its result comes from ResError; dupFNErr means the fork
    // is already there and counts as success.
    return err == dupFNErr ? OSErr(noErr) : err;
}

OSErr TFile::OpenFile() {
    if (!fSpecified)
        return paramErr;
    // New permissions or fork choices take effect only after a close.
    if (IsOpen())
        return noErr;
    if (fUsesDataFork) {
        if (OSErr err = FSpOpenDF(&fFileSpec, fDataPermission, &fDataRefNum); err != noErr) {
            fDataRefNum = 0;
            return err;
        }
    }
    if (fUsesRsrcFork) {
        if (OSErr err = FSpOpenRF(&fFileSpec, fRsrcPermission, &fRsrcRefNum); err != noErr) {
            fRsrcRefNum = 0;
            // Releases the data fork opened above, so a failed open leaves neither fork open.
            CloseFile();
            return err;
        }
    }
    return noErr;
}

OSErr TFile::CloseFile() {
    OSErr result = noErr;
    if (fRsrcRefNum != 0) {
        result = FSClose(fRsrcRefNum);
        fRsrcRefNum = 0;
    }
    if (fDataRefNum != 0) {
        OSErr err = FSClose(fDataRefNum);
        // The first error is kept, but the data fork is closed either way.
        if (result == noErr)
            result = err;
        fDataRefNum = 0;
    }
    return result;
}

OSErr TFile::DeleteCFile() {
    CloseFile();
    return FSpDelete(&fFileSpec);
}

OSErr TFile::GetDataLength(long& length) const {
    if (fDataRefNum == 0)
        return fnOpnErr;
    return GetEOF(fDataRefNum, &length);
}

OSErr TFile::SetDataLength(long length) {
    if (fDataRefNum == 0)
        return fnOpnErr;
    return SetEOF(fDataRefNum, length);
}

OSErr TFile::GetDataMark(long& mark) const {
    if (fDataRefNum == 0)
        return fnOpnErr;
    return GetFPos(fDataRefNum, &mark);
}

OSErr TFile::SetDataMark(long mark, SInt16 origin) {
    if (fDataRefNum == 0)
        return fnOpnErr;
    return SetFPos(fDataRefNum, origin, mark);
}

OSErr TFile::ReadData(void* buffer, long& count) {
    if (fDataRefNum == 0)
        return fnOpnErr;
    // count goes in as the bytes wanted and comes back as the bytes read.
    return FSRead(fDataRefNum, &count, buffer);
}

OSErr TFile::WriteData(const void* buffer, long& count) {
    if (fDataRefNum == 0)
        return fnOpnErr;
    return FSWrite(fDataRefNum, &count, buffer);
}

OSErr TFile::GetResourceForkLength(long& length) const {
    if (fRsrcRefNum != 0)
        return GetEOF(fRsrcRefNum, &length);
    auto path = files::SpecPath(fFileSpec);
    if (!path)
        return fnfErr;
    // With the fork closed, its length comes from the sidecar on disk.
    length = long(files::ReadSidecar(*path).resourceFork.size());
    return noErr;
}
