/*
 * Opens, reads, writes and closes the forks of one file through the File Manager. The file must be
 * named before a fork can be opened, and a reference number of 0 marks a closed fork. Reading,
 * writing and positioning work on the data fork only.
 */
#include "platform/macapp/TFile.h"

// The reference numbers stay 0 in the copy, so two objects never close the same fork.
TFile::TFile(const TFile& other)
    : TObject(other), fSpec(other.fSpec), fSpecified(other.fSpecified), fFileType(other.fFileType),
      fCreator(other.fCreator), fUsesDataFork(other.fUsesDataFork), fUsesRsrcFork(other.fUsesRsrcFork),
      fPermission(other.fPermission) {}

TFile::~TFile() {
    CloseFile();
}

void TFile::Specify(const FSSpec& spec) {
    // Open forks belong to the file named before, so they are closed before the name changes.
    CloseFile();
    fSpec = spec;
    fSpecified = true;
}

OSErr TFile::SpecifyWithTrio(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name) {
    FSSpec spec{};
    OSErr err = FSMakeFSSpec(vRefNum, dirID, name, &spec);
    // Any other error returns before Specify, which keeps the former name and its open forks.
    if (err != noErr && err != fnfErr)
        return err;
    Specify(spec);
    return noErr;
}

void TFile::SetUsesForks(bool dataFork, bool resourceFork) {
    fUsesDataFork = dataFork;
    fUsesRsrcFork = resourceFork;
}

OSErr TFile::CreateFile() {
    if (!fSpecified)
        return paramErr;
    return FSpCreate(&fSpec, fCreator, fFileType, smSystemScript);
}

OSErr TFile::DeleteFile() {
    if (!fSpecified)
        return paramErr;
    // The File Manager refuses to delete a file with an open fork.
    CloseFile();
    return FSpDelete(&fSpec);
}

// Forks already open are skipped. If the data fork opens and the resource fork fails, both end
// closed and the resource fork's error is answered.
OSErr TFile::OpenFile() {
    OSErr err = noErr;
    if (fUsesDataFork && fDataRefNum == 0)
        err = OpenDataFork(fPermission);
    if (err == noErr && fUsesRsrcFork && fRsrcRefNum == 0)
        err = OpenResourceFork(fPermission);
    if (err != noErr)
        CloseFile();
    return err;
}

OSErr TFile::OpenDataFork(SInt8 permission) {
    if (!fSpecified)
        return paramErr;
    // Opening again would overwrite the number of the open fork, which could then no longer be
    // closed.
    if (fDataRefNum != 0)
        return opWrErr;
    return FSpOpenDF(&fSpec, permission, &fDataRefNum);
}

OSErr TFile::OpenResourceFork(SInt8 permission) {
    if (!fSpecified)
        return paramErr;
    if (fRsrcRefNum != 0)
        return opWrErr;
    return FSpOpenRF(&fSpec, permission, &fRsrcRefNum);
}

OSErr TFile::CloseFile() {
    OSErr result = noErr;
    for (SInt16* refNum : {&fDataRefNum, &fRsrcRefNum}) {
        if (*refNum == 0)
            continue;
        // The number is zeroed even when FSClose fails, so a later call does not close it again.
        // Both forks are tried, and the first error is answered.
        OSErr err = FSClose(*refNum);
        *refNum = 0;
        if (result == noErr)
            result = err;
    }
    return result;
}

OSErr TFile::GetDataLength(long& length) const {
    return fDataRefNum == 0 ? OSErr(fnOpnErr) : GetEOF(fDataRefNum, &length);
}

OSErr TFile::SetDataLength(long length) {
    return fDataRefNum == 0 ? OSErr(fnOpnErr) : SetEOF(fDataRefNum, length);
}

OSErr TFile::GetDataMark(long& mark) const {
    return fDataRefNum == 0 ? OSErr(fnOpnErr) : GetFPos(fDataRefNum, &mark);
}

OSErr TFile::SetDataMark(long mark, SInt16 posMode) {
    return fDataRefNum == 0 ? OSErr(fnOpnErr) : SetFPos(fDataRefNum, posMode, mark);
}

// On entry count is the number of bytes wanted; with no open fork it becomes 0, since nothing was
// read.
OSErr TFile::ReadData(void* buffer, long& count) {
    if (fDataRefNum == 0) {
        count = 0;
        return fnOpnErr;
    }
    return FSRead(fDataRefNum, &count, buffer);
}

OSErr TFile::WriteData(const void* buffer, long& count) {
    if (fDataRefNum == 0) {
        count = 0;
        return fnOpnErr;
    }
    return FSWrite(fDataRefNum, &count, buffer);
}

// The caller owns the new object.
TFile* NewFile(OSType fileType, OSType creator, bool usesDataFork, bool usesRsrcFork) {
    auto* file = new TFile;
    file->SetFileType(fileType);
    file->SetFileCreator(creator);
    file->SetUsesForks(usesDataFork, usesRsrcFork);
    return file;
}
