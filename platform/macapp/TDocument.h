// Documents and files of the framework, as far as the programs use them: a document is a handler between its
// windows and the application; a file object names one file by its file specification.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TEventHandler.h"

// FIXME: documents beyond a handler between windows and the application (opening, saving, closing with their
// files) are not built.
class TDocument : public TEventHandler {
public:
    TDocument* Clone() const override { return new TDocument(*this); }
};

class TFile : public TObject {
public:
    TFile() = default;
    explicit TFile(const FSSpec& spec) : fSpec(spec), fSpecified(true) {}
    // A copy names the same file but holds none of its forks open.
    TFile(const TFile& other) : TObject(other), fSpec(other.fSpec), fSpecified(other.fSpecified) {}
    TFile& operator=(const TFile&) = delete;
    ~TFile() override { CloseFile(); }
    TFile* Clone() const override { return new TFile(*this); }

    void Specify(const FSSpec& spec) {
        fSpec = spec;
        fSpecified = true;
    }
    bool IsSpecified() const { return fSpecified; }
    // The file's file specification (zero when unspecified).
    void GetFileSpec(FSSpec& spec) const { spec = fSpec; }
    CStr255_AC GetName() const { return CStr255_AC(ConstStr255Param(fSpec.name)); }

    // Open forks
    // The data fork held open for the object's owner, who reads and writes it through its reference number; the
    // object closes it in CloseFile or when it is freed.
    OSErr OpenFile(SInt8 permission = fsRdWrPerm) {
        if (fDataRefNum != 0)
            return opWrErr;
        return FSpOpenDF(&fSpec, permission, &fDataRefNum);
    }
    OSErr CloseFile() {
        if (fDataRefNum == 0)
            return noErr;
        const OSErr err = FSClose(fDataRefNum);
        fDataRefNum = 0;
        return err;
    }
    bool IsOpen() const { return fDataRefNum != 0; }
    SInt16 GetDataRefNum() const { return fDataRefNum; }

private:
    FSSpec fSpec{};
    bool fSpecified = false;
    SInt16 fDataRefNum = 0;
};
