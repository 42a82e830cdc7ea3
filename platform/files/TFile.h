// The application framework's file object: a file named by its specification, with its kind (type and creator),
// the permissions its forks are opened with, and the calls the programs make on it (specify, create, open, read
// and write the data fork, reach the resource fork, close, delete).
#pragma once

#include "Files.h"

class TFile {
public:
    TFile();
    TFile(OSType fileType, OSType creator);
    virtual ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Naming
    OSErr Specify(const FSSpec& spec);
    OSErr SpecifyWithTrio(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name);
    void GetFileSpec(FSSpec& spec) const { spec = fFileSpec; }
    const FSSpec& FileSpec() const { return fFileSpec; }

    // Kind
    OSType GetFileType() const { return fFileType; }
    OSType GetFileCreator() const { return fCreator; }
    void SetFileType(OSType type) { fFileType = type; }
    void SetFileCreator(OSType creator) { fCreator = creator; }
    // Takes type and creator from the catalog into the object.
    OSErr ReadFileType();

    // Forks and permissions
    void SetPermissions(SInt8 dataPermission, SInt8 rsrcPermission);
    void SetUsesForks(bool usesDataFork, bool usesRsrcFork);

    // Life
    // Creates the file with the object's type and creator (dupFNErr when it exists).
    OSErr CreateFile();
    // Gives the file an empty resource map when its resource fork is empty; an existing fork stays.
    OSErr CreateResFork();
    // Opens the forks the object uses; a file without a resource fork opens with an empty one.
    OSErr OpenFile();
    OSErr CloseFile();
    bool IsOpen() const { return fDataRefNum != 0 || fRsrcRefNum != 0; }
    // Closes the file and deletes it with its sidecar.
    OSErr DeleteCFile();

    // Data fork
    OSErr GetDataLength(long& length) const;
    OSErr SetDataLength(long length);
    OSErr GetDataMark(long& mark) const;
    OSErr SetDataMark(long mark, SInt16 origin = fsFromStart);
    OSErr ReadData(void* buffer, long& count);
    OSErr WriteData(const void* buffer, long& count);

    // Resource fork, as bytes
    OSErr GetResourceForkLength(long& length) const;
    SInt16 GetDataRefNum() const { return fDataRefNum; }
    SInt16 GetRsrcRefNum() const { return fRsrcRefNum; }

private:
    FSSpec fFileSpec {};
    bool fSpecified = false;
    OSType fFileType;
    OSType fCreator;
    SInt8 fDataPermission = fsRdWrPerm;
    SInt8 fRsrcPermission = fsRdWrPerm;
    bool fUsesDataFork = true;
    bool fUsesRsrcFork = true;
    SInt16 fDataRefNum = 0;
    SInt16 fRsrcRefNum = 0;
};
