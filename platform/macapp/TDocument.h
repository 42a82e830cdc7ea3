// Documents of the framework: a handler between its windows and the application that stands for one file (or
// none yet). The document owns its file object; its windows are the application's windows that name it
// (TWindow::SetDocument), and they close with it. Reading and writing are the subclasses' (DoRead, DoWrite, or
// ReadDocument and SaveDocument themselves when they keep the file open); the base opens and closes the file around
// them and keeps the change count that the Save and Revert commands follow. The file object is TFile.h.
#pragma once

#include "platform/macapp/TEventHandler.h"
#include "platform/macapp/TFile.h"

#include <memory>
#include <vector>

class TWindow;

class TDocument : public TEventHandler {
public:
    // The next handler is the application.
    TDocument();
    // A copy has the same kind of file but no file, no changes and no windows.
    TDocument(const TDocument& other);
    TDocument& operator=(const TDocument&) = delete;
    // Closes and frees the document's windows (those not freed on closing forget it) and frees the file object.
    ~TDocument() override;
    TDocument* Clone() const override { return new TDocument(*this); }

    // The file
    // Takes the file object (null: none); the one held before is freed.
    void SetFile(TFile* file);
    TFile* GetFile() const { return fFile.get(); }
    // The file's name, or the document's title while it has no file.
    CStr255_AC GetTitle() const;
    void SetTitle(const CStr255_AC& title) { fTitle = title; }

    // Contents
    // A new document's contents (the New command, or a file that is not there yet). The base has none.
    virtual void DoInitialState();
    // Reads the contents from the file: the base opens the file's forks when they are not open, runs DoRead and
    // closes what it opened; the change count starts again at 0. A failure raises the framework's failure with
    // the file layer's code; a document without a file raises fnfErr.
    virtual void ReadDocument(bool forPrinting);
    virtual void DoRead(TFile* file, bool forPrinting);
    // Writes the contents into the file (created with its type and creator when missing): the base opens it,
    // runs DoWrite and closes what it opened; the change count is 0 afterwards. The command is the Save, Save As
    // or Save a Copy that asked for it.
    virtual void SaveDocument(CommandNumber itsCommandNumber);
    virtual void DoWrite(TFile* file, bool makingCopy);
    // The document's windows (DoMakeViews makes them; the base makes none) and showing them.
    virtual void DoMakeViews(bool forPrinting);
    void ShowWindows();
    std::vector<TWindow*> GetWindows() const;

    // Changes
    void Changed() { ++fChangeCount; }
    void SetChangeCount(long count) { fChangeCount = count; }
    long GetChangeCount() const { return fChangeCount; }
    bool IsChanged() const { return fChangeCount != 0; }

    // Commands: Close always; Save while the document has changes; Revert while it has changes and a file; Save As
    // and Save a Copy always. Close frees the document (and so its windows); Save saves (a document without a file
    // asks where first, as Save As does); Revert reads the file again. Save As asks for a name and a folder and
    // saves there, the new file becoming the document's; Save a Copy saves there and keeps the document's file and
    // changes. Cancelling the dialog changes nothing; a save that fails leaves the document with the file it had.
    void DoSetupMenus() override;
    void DoMenuCommand(CommandNumber commandNumber) override;
    // The save dialog of Save As and Save a Copy (the platform's navigation dialog, the document's title proposed
    // as the name): the file chosen, false when the operator cancelled.
    virtual bool ChooseSaveFile(CommandNumber itsCommandNumber, FSSpec* file);
    // Closes the document: its windows and then the document itself (this object is gone afterwards).
    virtual void Close();

private:
    // Save As and Save a Copy: asks for the file and saves into it (see DoMenuCommand).
    void SaveInto(CommandNumber itsCommandNumber);

    std::unique_ptr<TFile> fFile;
    CStr255_AC fTitle;
    long fChangeCount = 0;
};
