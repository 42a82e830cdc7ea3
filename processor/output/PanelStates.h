// What the processor's preferences window edits in its output-file and web-upload panels: a working copy of each
// record, taken when the panel is made. Nothing reaches the global record, the user defaults or the folder's
// alias before the window is closed with OK: a folder chosen and then cancelled is forgotten, and the folder in
// use stays the one before.
#pragma once

#include "processor/output/OutputSettings.h"

#include <functional>
#include <string>
#include <string_view>

namespace processor {

class TOutputFilePanelState {
public:
    TOutputFilePanelState(); // copies the global record
    // The slider's range; a value outside it is held at the nearer end.
    void SetQuality(SInt16 value);
    SInt16 Quality() const { return fWorking.jpegQuality; }
    void SetFactorySettings();
    void Revert();
    // The working values become the global record only when the window was closed with OK (doSave).
    void Close(bool doSave);

private:
    tOutputFilePrefs fWorking;
    tOutputFilePrefs fOriginal;
};

class TWebUploadPanelState {
public:
    TWebUploadPanelState(); // copies the global record
    const tSpecialPrintToFilePref& Settings() const { return fWorking; }
    // The check boxes, pop-ups and radio buttons write their fields here (create flag, flags at 500 and 554,
    // naming type, orientation, rotation).
    tSpecialPrintToFilePref& Settings() { return fWorking; }
    // A chosen folder (its own directory ID in the parent field) held in the panel; false (nothing changed) when
    // it does not exist.
    bool ChooseFolder(const FSSpec& folder);
    bool FolderChosen() const { return fFolderChosen; }
    // The 'fldr' text of the folder in the panel: its name ("<Root>" for a volume's root), "No directory
    // selected" when none is set, "[Can not find directory]" when the folder named is gone.
    std::string FolderText() const;
    // The file type and the extension it writes ('frmt' fills 'exte' with getExtensionFromFileType of the type,
    // which the panel looks up: the settings store's file-type table is the window's, not this library's).
    void SetFileType(SInt16 type, std::string_view extension);
    // Texts cut to their fields: 63 characters of base name, 31 of extension.
    void SetBaseName(std::string_view text);
    void SetExtension(std::string_view text);
    void SetFactorySettings(); // the folder stays
    void Revert();             // the folder stays
    // With OK (doSave) the working record becomes the global one and a chosen folder's alias is stored under
    // 4516; with Cancel nothing changes.
    void Close(bool doSave);

    // Stores the alias (the settings store's SaveFSSpecAsAliasHandle unless replaced, in tests).
    std::function<void(const FSSpec& folder, SInt16 aliasID)> saveAlias;

private:
    tSpecialPrintToFilePref fWorking;
    tSpecialPrintToFilePref fOriginal;
    FSSpec fChosen{};
    bool fFolderChosen = false;
};

} // namespace processor
