/*
 * Holds the edits of two preference panels apart from the global records until the window closes.
 * Each panel copies its global record twice when it is made: setters change the working copy,
 * Revert goes back to the other, and Close with doSave writes the working copy over the global
 * record. For the web upload, a newly chosen folder is also remembered separately, so that its
 * alias is stored only at that point.
 */
#include "processor/output/PanelStates.h"

#include "foundation/FileLookup.h"
#include "prefs/FolderReferences.h"

#include <algorithm>
#include <cstring>

namespace processor {

namespace {

// Writes a Pascal string cut to its field: 70 characters into 64 bytes leave a length of 63. Bytes
// after the text keep their old content.
void setText(StringPtr field, size_t capacity, std::string_view text) {
    const size_t length = std::min(text.size(), capacity - 1);
    field[0] = UInt8(length);
    std::memcpy(field + 1, text.data(), length);
}

} // namespace

// fOriginal copies fWorking, which works because fWorking is declared first and so is initialised
// first.
TOutputFilePanelState::TOutputFilePanelState() : fWorking(*getMyOutputFilePrefs()), fOriginal(fWorking) {}

void TOutputFilePanelState::SetQuality(SInt16 value) {
    fWorking.jpegQuality = std::clamp(value, kMinOutputJpegQuality, kMaxOutputJpegQuality);
}

void TOutputFilePanelState::SetFactorySettings() {
    setMyOutputFilePrefToFactoryDefaults(&fWorking);
}

void TOutputFilePanelState::Revert() {
    fWorking = fOriginal;
}

void TOutputFilePanelState::Close(bool doSave) {
    if (doSave)
        *getMyOutputFilePrefs() = fWorking;
}

TWebUploadPanelState::TWebUploadPanelState()
    : saveAlias([](const FSSpec& folder, SInt16 aliasID) { SaveFSSpecAsAliasHandle(folder, aliasID); }),
      fWorking(*getMyWebUploadPrefs()), fOriginal(fWorking) {}

bool TWebUploadPanelState::ChooseFolder(const FSSpec& folder) {
    if (!SetWebUploadFolder(fWorking, folder))
        return false;
    // The alias names the folder itself: its parent and its name.
    fChosen = FSSpec{fWorking.folder.vRefNum, fWorking.folder.parID, {}};
    std::memcpy(fChosen.name, fWorking.folder.name, sizeof fChosen.name);
    fFolderChosen = true;
    return true;
}

std::string TWebUploadPanelState::FolderText() const {
    // Tested before resolving, since ResolveWebUploadFolder returns nothing both for an unset
    // folder and for a missing one.
    if (fWorking.folder.vRefNum == -9999 && fWorking.folder.parID == -9999)
        return "No directory selected";
    auto folder = ResolveWebUploadFolder(fWorking);
    if (!folder)
        return "[Can not find directory]";
    if (folder->parID == fsRtDirID)
        return "<Root>";
    return std::string(reinterpret_cast<const char*>(fWorking.folder.name + 1), fWorking.folder.name[0]);
}

void TWebUploadPanelState::SetFileType(SInt16 type, std::string_view extension) {
    fWorking.fileFormat = type;
    setText(fWorking.extension, sizeof fWorking.extension, extension);
}

void TWebUploadPanelState::SetBaseName(std::string_view text) {
    setText(fWorking.outputName, sizeof fWorking.outputName, text);
}

void TWebUploadPanelState::SetExtension(std::string_view text) {
    setText(fWorking.extension, sizeof fWorking.extension, text);
}

void TWebUploadPanelState::SetFactorySettings() {
    const tFolderFSSpec folder = fWorking.folder;
    setMyWebUploadPrefsToFactoryDefaults(&fWorking);
    fWorking.folder = folder;
}

void TWebUploadPanelState::Revert() {
    // Keeping the folder also keeps the record in step with fChosen, whose alias may still be
    // waiting for Close.
    const tFolderFSSpec folder = fWorking.folder;
    fWorking = fOriginal;
    fWorking.folder = folder;
}

void TWebUploadPanelState::Close(bool doSave) {
    if (!doSave)
        return;
    *getMyWebUploadPrefs() = fWorking;
    // Without a new choice the stored alias is left alone.
    if (fFolderChosen && saveAlias)
        saveAlias(fChosen, fWorking.folder.aliasID);
}

} // namespace processor
