/*
 * Edits the print-log record in place. Opening the panel copies the record as a snapshot and fills
 * the views. The location name and the switch then live in the views until the destructor writes
 * them back, while a chosen folder goes into the record at once through UpdateFolderString. Revert
 * and the factory settings both end in SetSettings, so that the views, which have the last word,
 * agree with what was asked for.
 */
#include "prefspanels/TLogFilePrefs.h"

#include "foundation/FileLookup.h"
#include "foundation/TimeStrings.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/PanelHelpers.h"
#include "prefspanels/PanelViews.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TMasterDirectoryWindow.h"

#include <cstring>

MA_DEFINE_CLASS(TLogFilePrefs)

using namespace panelviews;

namespace {

constexpr IDType kLocationName = ID("lcnm");
constexpr IDType kLogEnabled = ID("enlo");
constexpr IDType kFileName = ID("name");
constexpr IDType kChooseFolder = ID("chng");
constexpr IDType kDefaultButton = ID("defa");
constexpr IDType kFolderText = ID("fldr");
constexpr IDType kVolumeText = ID("volu");

// The folder's own file reference, the first 70 bytes of the stored folder.
FSSpec fileReferenceOf(const tFolderFSSpec& folder) {
    FSSpec spec{};
    spec.vRefNum = folder.vRefNum;
    spec.parID = folder.parID;
    std::memcpy(spec.name, folder.name, sizeof spec.name);
    return spec;
}

} // namespace

TLogFilePrefs::~TLogFilePrefs() {
    tLogFilePrefs* r = getMyLogFilePrefs();
    if (Has(this, kLocationName))
        CopyToField(TextValue(this, kLocationName), r->locationName, sizeof r->locationName);
    r->printLogEnabled = CheckValue(this, kLogEnabled, r->printLogEnabled);
}

void TLogFilePrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // Taken before UpdateFolderString below, which can rewrite the record's folder.
    fSnapshot = *getMyLogFilePrefs();
    SetSettings(getMyLogFilePrefs());
    // A copy, so that the argument stays apart from the record field that UpdateFolderString
    // overwrites. Merely showing the folder holds no alias, hence the false.
    const tFolderFSSpec folder = getMyLogFilePrefs()->logFolder;
    UpdateFolderString(kChooseFolder, &folder, false);
}

void TLogFilePrefs::SetSettings(const tLogFilePrefs* record) {
    const CStr255_AC location{ConstStr255Param(record->locationName)};
    SetText(this, kLocationName, location);
    SetCheck(this, kLogEnabled, record->printLogEnabled);
    ShowFileName(location);
}

void TLogFilePrefs::ShowFileName(const CStr255_AC& location) {
    SetText(this, kFileName, PrintLogFileName(location, getCurrentDateString(kDateStyleMonthDayYear)));
}

void TLogFilePrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mButtonHit) {
        // The choice is built up in a copy: a cancelled dialog or a failed GetFolderFSSpec leaves
        // the stored folder as it was.
        tFolderFSSpec copy = getMyLogFilePrefs()->logFolder;
        const FSSpec current = fileReferenceOf(copy);
        SInt16 volume = copy.vRefNum;
        SInt32 directory = GetFolderDirID(current);
        if (ChooseFolderWithShell(volume, directory, true, kLogFolderPrompt)) {
            Str255 name;
            Str255 volumeName;
            getFolderName(volume, directory, name, volumeName);
            FSSpec chosen{};
            // Stands for no folder until GetFolderFSSpec succeeds; the fields are read only after
            // noErr. The name is a Pascal string: length byte 0x12 (18) plus 18 characters makes
            // the 19 bytes copied.
            chosen.vRefNum = -9999;
            chosen.parID = -9999;
            std::memcpy(chosen.name, "\x12Not a Valid Folder", 19);
            if (GetFolderFSSpec(volume, directory, &chosen) == noErr) {
                CopyToField(CStr255_AC(ConstStr255Param(volumeName)), copy.volumeName, sizeof copy.volumeName);
                copy.vRefNum = chosen.vRefNum;
                copy.parID = chosen.parID;
                std::memcpy(copy.name, chosen.name, sizeof copy.name);
                UpdateFolderString(source != nullptr ? source->GetIdentifier() : kNoIdentifier, &copy, true);
            }
        }
    } else if (eventNumber == kLocationNameChanged) {
        // Only the shown file name follows the typing; the record gets the new location from the
        // destructor.
        ShowFileName(TextValue(this, kLocationName));
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TLogFilePrefs::UpdateFolderString(IDType, const tFolderFSSpec* folder, bool holdAlias) {
    tLogFilePrefs& r = *getMyLogFilePrefs();
    // The text for a folder that can't be found: a parID of -9999 means none was chosen, another
    // value means the chosen one is gone. A successful lookup replaces it.
    CStr255_AC text(folder->parID != -9999 ? "[Can not find directory]" : "No directory selected");
    const FSSpec spec = fileReferenceOf(*folder);
    const SInt32 directory = GetFolderDirID(spec);
    if (directory != kUnsetFolderValue) {
        if (holdAlias)
            HoldFolderAlias(spec, folder->aliasID);
        // The whole folder goes in first, since the volume name refreshed below would otherwise be
        // overwritten by the older one.
        r.logFolder = *folder;
        // The catalog's names of the folder and its volume, as they are now.
        Str255 name;
        Str255 volume;
        getFolderName(spec.vRefNum, directory, name, volume);
        text = CStr255_AC(ConstStr255Param(name));
        CopyToField(CStr255_AC(ConstStr255Param(volume)), r.logFolder.volumeName, sizeof r.logFolder.volumeName);
        // A volume's root directory bears the name of the volume, so volume "Data" with directory
        // "Data" shows as "<Root>".
        if (text == CStr255_AC(ConstStr255Param(r.logFolder.volumeName)))
            text = CStr255_AC("<Root>");
    }
    SetText(this, kFolderText, text);
    // Read from the record, so a folder that wasn't found appears with the volume name stored
    // before.
    SetText(this, kVolumeText, ConstStr255Param(r.logFolder.volumeName));
}

void TLogFilePrefs::Revert() {
    // Changes the views only; the record follows when the destructor reads them.
    SetSettings(&fSnapshot);
}

void TLogFilePrefs::SetFactorySettings() {
    setMyLogFilePrefToFactoryDefaults(getMyLogFilePrefs());
    // The stored alias goes with the OK too, or the folder would be found through it again.
    HoldFolderAliasRemoval(kLogFolderAliasID);
    SetSettings(getMyLogFilePrefs());
}

void TLogFilePrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {kChooseFolder, kDefaultButton, kLocationName})
        EnableControl(FindSubView(id), enable);
}
