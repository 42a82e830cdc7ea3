/*
 * Ties a document to its file, its windows and the application's document list. Menu commands
 * arrive in DoMenuCommand and lead to ReadDocument, SaveDocument, SaveInto or Close; reading and
 * writing run DoRead and DoWrite inside WithFileOpen, which handles the opening and closing. The
 * change count is cleared only after that work succeeds, so a failure leaves the document marked
 * as changed. Windows are not stored here but looked up in the application's list each time.
 */
#include "platform/macapp/TDocument.h"

#include "platform/macapp/CException_AC.h"
#include "platform/macapp/DocumentDialogs.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"

TDocument::TDocument() {
    SetNextHandler(gApplication);
    if (gApplication != nullptr)
        gApplication->fDocuments.push_back(this);
}

// Only the handler base and the title are copied; the file pointer starts empty and the change
// count at 0. The copy enters the application's list itself, because the destructor takes each
// document out by its own address.
TDocument::TDocument(const TDocument& other) : TEventHandler(other), fTitle(other.fTitle) {
    SetNextHandler(gApplication);
    if (gApplication != nullptr)
        gApplication->fDocuments.push_back(this);
}

TDocument::~TDocument() {
    if (gApplication != nullptr)
        std::erase(gApplication->fDocuments, this);
    // GetWindows returns a separate vector, so closing a window cannot upset this loop. Each
    // window loses its document pointer before it closes, so it no longer points at an object
    // being destroyed.
    for (TWindow* window : GetWindows()) {
        window->SetDocument(nullptr);
        if (window->GetFreeOnClosing())
            window->Close();
    }
}

void TDocument::SetFile(TFile* file) {
    fFile.reset(file);
}

CStr255_AC TDocument::GetTitle() const {
    return fFile != nullptr && fFile->IsSpecified() ? fFile->GetName() : fTitle;
}

// Contents

void TDocument::DoInitialState() {}

void TDocument::DoRead(TFile*, bool) {}

void TDocument::DoWrite(TFile*, bool) {}

void TDocument::DoMakeViews(bool) {}

namespace {

// Runs the document's reading or writing with the file's forks open: opened here when they were not (and closed
// again afterwards, also when the work fails).
template <class Work> void WithFileOpen(TFile& file, Work work) {
    // A file that was already open stays open afterwards, since its opener still counts on it.
    const bool opened = !file.IsOpen();
    if (opened)
        FailOSErr(file.OpenFile());
    try {
        work();
    } catch (...) {
        // The result of this close is ignored so that the first failure is the one that travels
        // on.
        if (opened)
            file.CloseFile();
        throw;
    }
    // After successful work a failing close is raised too, before the callers clear their change
    // count.
    if (opened)
        FailOSErr(file.CloseFile());
}

} // namespace

void TDocument::ReadDocument(bool forPrinting) {
    if (fFile == nullptr || !fFile->IsSpecified())
        Failure(fnfErr, 0, "the document has no file to read");
    WithFileOpen(*fFile, [&] { DoRead(fFile.get(), forPrinting); });
    fChangeCount = 0;
}

void TDocument::SaveDocument(CommandNumber itsCommandNumber) {
    if (fFile == nullptr || !fFile->IsSpecified())
        Failure(fnfErr, 0, "the document has no file to save into");
    if (!fFile->IsOpen()) {
        // An existing file answers dupFNErr, which is fine here because its contents are about to
        // be written.
        const OSErr created = fFile->CreateFile();
        if (created != noErr && created != dupFNErr)
            FailOSErr(created);
    }
    WithFileOpen(*fFile, [&] { DoWrite(fFile.get(), itsCommandNumber == cSaveCopy); });
    // A copy does not save the document's own file, so its changes still count as unsaved.
    if (itsCommandNumber != cSaveCopy)
        fChangeCount = 0;
}

// Windows

std::vector<TWindow*> TDocument::GetWindows() const {
    std::vector<TWindow*> windows;
    if (gApplication != nullptr)
        for (TWindow* window : gApplication->GetWindows())
            if (window->GetDocument() == this)
                windows.push_back(window);
    return windows;
}

void TDocument::ShowWindows() {
    for (TWindow* window : GetWindows())
        if (!window->IsOpen())
            window->Open();
}

// Commands

void TDocument::DoSetupMenus() {
    TEventHandler::DoSetupMenus();
    const bool hasFile = fFile != nullptr && fFile->IsSpecified();
    Enable(cClose, true);
    Enable(cSave, IsChanged());
    Enable(cSaveAs, true);
    Enable(cSaveCopy, true);
    Enable(cRevert, hasFile && IsChanged());
}

void TDocument::DoMenuCommand(CommandNumber commandNumber) {
    switch (commandNumber) {
    case cClose:
        Close();
        return;
    case cSave:
        // A document without a specified file cannot be saved in place, so Save takes the Save As
        // path and asks for one.
        if (fFile != nullptr && fFile->IsSpecified())
            SaveDocument(cSave);
        else
            SaveInto(cSaveAs);
        return;
    case cSaveAs:
    case cSaveCopy:
        SaveInto(commandNumber);
        return;
    case cRevert:
        ReadDocument(false);
        for (TWindow* window : GetWindows())
            window->ForceRedraw();
        return;
    default:
        TEventHandler::DoMenuCommand(commandNumber);
    }
}

bool TDocument::ChooseSaveFile(CommandNumber, FSSpec* file) {
    const bool hasFile = fFile != nullptr;
    const OSType type = hasFile                   ? fFile->GetFileType()
                        : gApplication != nullptr ? gApplication->GetDocumentFileType()
                                                  : FOUR_CHAR_CODE("????");
    const OSType creator = hasFile                   ? fFile->GetFileCreator()
                           : gApplication != nullptr ? gApplication->GetDocumentCreator()
                                                     : FOUR_CHAR_CODE("????");
    return AskForFileToSave(GetTitle().ToString(), type, creator, file);
}

void TDocument::SaveInto(CommandNumber itsCommandNumber) {
    FSSpec chosen{};
    if (!ChooseSaveFile(itsCommandNumber, &chosen))
        return;
    // The new file is of the same kind as the document's (its type and creator; the application's document type
    // for a document that had none). The document saves through its own SaveDocument, so subclasses that write
    // their own way write the copy the same way.
    std::unique_ptr<TFile> target(fFile != nullptr ? fFile->Clone() : new TFile);
    if (fFile == nullptr && gApplication != nullptr) {
        target->SetFileType(gApplication->GetDocumentFileType());
        target->SetFileCreator(gApplication->GetDocumentCreator());
    }
    target->Specify(chosen);
    // The old file is held here until the save is over. SaveDocument works on fFile, so the target
    // has to stand there meanwhile; after a Save As the old file object is freed when this
    // function ends.
    std::unique_ptr<TFile> previous = std::move(fFile);
    const long changes = fChangeCount;
    fFile = std::move(target);
    try {
        SaveDocument(itsCommandNumber);
    } catch (...) {
        fFile = std::move(previous);
        fChangeCount = changes;
        throw;
    }
    // The count is put back as well, because an overriding SaveDocument may have cleared it.
    if (itsCommandNumber == cSaveCopy) {
        fFile = std::move(previous);
        fChangeCount = changes;
    }
}

void TDocument::Close() {
    // The document must have been created with new, and callers must not touch it after this call.
    delete this;
}
