// The framework's file object: one file named by its file specification, with its type and creator, the
// permission its forks open with, and the open data and resource forks. Every operation answers the file layer's
// result code; a fork that is not open answers fnOpnErr. A copy names the same file but has no fork open, and a
// file object that is freed closes what it opened.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TObject.h"

class TFile : public TObject {
public:
    TFile() = default;
    explicit TFile(const FSSpec& spec) : fSpec(spec), fSpecified(true) {}
    TFile(const TFile& other);
    TFile& operator=(const TFile&) = delete;
    ~TFile() override;
    TFile* Clone() const override { return new TFile(*this); }

    // Naming
    void Specify(const FSSpec& spec);
    // Names the file by volume, folder and name (FSMakeFSSpec); fnfErr is no failure here, since the file may be
    // about to be created.
    OSErr SpecifyWithTrio(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name);
    bool IsSpecified() const { return fSpecified; }
    // The file's file specification (zero when unspecified).
    void GetFileSpec(FSSpec& spec) const { spec = fSpec; }
    CStr255_AC GetName() const { return CStr255_AC(ConstStr255Param(fSpec.name)); }

    // Kind and forks
    void SetFileType(OSType type) { fFileType = type; }
    OSType GetFileType() const { return fFileType; }
    void SetFileCreator(OSType creator) { fCreator = creator; }
    OSType GetFileCreator() const { return fCreator; }
    // Which forks OpenFile opens (the data fork only at first).
    void SetUsesForks(bool dataFork, bool resourceFork);
    // The permission both forks open with (fsCurPerm at first: read and write when it can, read only else).
    void SetPermissions(SInt8 permission) { fPermission = permission; }
    SInt8 GetPermission() const { return fPermission; }

    // The file on disk
    // Creates it empty with the type and creator (dupFNErr when it exists).
    OSErr CreateFile();
    // Closes it and deletes it with its sidecar.
    OSErr DeleteFile();
    // Opens the forks chosen by SetUsesForks with the permission; on a failure none stays open.
    OSErr OpenFile();
    OSErr OpenDataFork(SInt8 permission);
    OSErr OpenResourceFork(SInt8 permission);
    // Closes whatever is open (noErr when nothing was).
    OSErr CloseFile();
    bool IsOpen() const { return fDataRefNum != 0 || fRsrcRefNum != 0; }
    SInt16 GetDataRefNum() const { return fDataRefNum; }
    SInt16 GetRsrcRefNum() const { return fRsrcRefNum; }

    // The data fork (open)
    OSErr GetDataLength(long& length) const;
    // Sets the end of the data fork; the mark moves back to it when it lay beyond.
    OSErr SetDataLength(long length);
    OSErr GetDataMark(long& mark) const;
    OSErr SetDataMark(long mark, SInt16 posMode = fsFromStart);
    // Reads up to count bytes at the mark; count answers what was read (eofErr when the end came first).
    OSErr ReadData(void* buffer, long& count);
    OSErr WriteData(const void* buffer, long& count);

private:
    FSSpec fSpec{};
    bool fSpecified = false;
    OSType fFileType = FOUR_CHAR_CODE("????");
    OSType fCreator = FOUR_CHAR_CODE("????");
    bool fUsesDataFork = true;
    bool fUsesRsrcFork = false;
    SInt8 fPermission = fsCurPerm;
    SInt16 fDataRefNum = 0;
    SInt16 fRsrcRefNum = 0;
};

// A new file object for files of that type and creator, using the forks given (not yet specified).
TFile* NewFile(OSType fileType, OSType creator, bool usesDataFork = true, bool usesRsrcFork = false);
