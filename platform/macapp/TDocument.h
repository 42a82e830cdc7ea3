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
    TFile* Clone() const override { return new TFile(*this); }

    void Specify(const FSSpec& spec) {
        fSpec = spec;
        fSpecified = true;
    }
    bool IsSpecified() const { return fSpecified; }
    // The file's file specification (zero when unspecified).
    void GetFileSpec(FSSpec& spec) const { spec = fSpec; }
    CStr255_AC GetName() const { return CStr255_AC(ConstStr255Param(fSpec.name)); }

private:
    FSSpec fSpec{};
    bool fSpecified = false;
};
