/*
 * Moves the second advanced settings between the panel's views and the record from
 * getMyAdvanced2Prefs. DoPostCreate fills the views, and the destructor reads the check boxes, the
 * station number and the address back. The folder takes another path: a choice made in DoEvent
 * goes through UpdateFolderString, which stores it in the record at once and has its alias held.
 * SetSettings does not touch the folder, so Revert and the factory reset leave its texts as they
 * are.
 */
#include "prefspanels/TAdvanced2Preferences.h"

#include "foundation/FileLookup.h"
#include "platform/aliases/Aliases.h"
#include "platform/carbon/MacMemory.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/PanelHelpers.h"
#include "prefspanels/PanelViews.h"
#include "widgets/TMasterDirectoryWindow.h"

#include <cstring>

MA_DEFINE_CLASS(TAdvanced2Preferences)

using namespace panelviews;

namespace {

constexpr IDType kMultiTemplates = ID("mult");
constexpr IDType kNextImage = ID("nxun");
constexpr IDType kProductionStation = ID("nwst");
constexpr IDType kStationNumber = ID("coms");
constexpr IDType kServerAddress = ID("ipad");
constexpr IDType kFolderText = ID("fldr");
constexpr IDType kVolumeText = ID("volu");
constexpr IDType kServerText = ID("serv");

// The folder's own file reference, the first 70 bytes of the stored folder.
FSSpec fileReferenceOf(const tFolderFSSpec& folder) {
    FSSpec spec{};
    spec.vRefNum = folder.vRefNum;
    spec.parID = folder.parID;
    std::memcpy(spec.name, folder.name, sizeof spec.name);
    return spec;
}

// The alias the folder is known by now: the one held since it was chosen, else the stored one; null without one.
Handle currentAlias(SInt16 aliasID) {
    if (const std::optional<FSSpec> held = HeldFolderAlias(aliasID)) {
        // The held entry is a file reference, so a new alias is made from it. If that fails the
        // answer is null; the stored alias is not tried, as it may still name the folder chosen
        // before.
        AliasHandle alias = nullptr;
        return NewAlias(nullptr, &*held, &alias) == noErr ? reinterpret_cast<Handle>(alias) : nullptr;
    }
    return ReadAliasHandle(aliasID);
}

// The alias's server, volume and target names; false without an alias.
bool aliasNames(SInt16 aliasID, Str255 server, Str255 volume, Str255 target) {
    Handle alias = currentAlias(aliasID);
    if (alias == nullptr)
        return false;
    // The names are copied into the caller's buffers before the handle is disposed. Disposal
    // happens whether or not the read succeeds, so currentAlias must return a handle that belongs
    // to its caller.
    const bool read = getAliasInfo(reinterpret_cast<AliasHandle>(alias), server, volume, target) == noErr;
    DisposeHandle(alias);
    return read;
}

} // namespace

TAdvanced2Preferences::~TAdvanced2Preferences() {
    // Each reading is given the field's present value as its fallback. TextValue takes none, so
    // the address is read only when its view exists.
    tAdvanced2Prefs* r = getMyAdvanced2Prefs();
    r->printAllCKTemplates = CheckValue(this, kMultiTemplates, r->printAllCKTemplates);
    r->nextImageAfterPrint = CheckValue(this, kNextImage, r->nextImageAfterPrint);
    r->productionStation = CheckValue(this, kProductionStation, r->productionStation);
    r->stationNumber = PopupItem(this, kStationNumber, r->stationNumber);
    if (Has(this, kServerAddress))
        CopyToField(TextValue(this, kServerAddress), r->serverAddress, sizeof r->serverAddress);
}

void TAdvanced2Preferences::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // A copy, because UpdateFolderString writes into the record's own folder while it still reads
    // the one passed to it.
    const tFolderFSSpec folder = getMyAdvanced2Prefs()->masterServerFolder;
    UpdateFolderString(ID("chg1"), &folder, false);
    // Taken after the folder update, so the snapshot holds the volume name as just refreshed.
    fSnapshot = *getMyAdvanced2Prefs();
    SetSettings(getMyAdvanced2Prefs());
}

void TAdvanced2Preferences::SetSettings(const tAdvanced2Prefs* record) {
    SetCheck(this, kMultiTemplates, record->printAllCKTemplates);
    SetCheck(this, kNextImage, record->nextImageAfterPrint);
    SetCheck(this, kProductionStation, record->productionStation);
    SetPopupItem(this, kStationNumber, record->stationNumber);
    SetText(this, kServerAddress, CStr255_AC(ConstStr255Param(record->serverAddress)));
}

bool TAdvanced2Preferences::IsChanged() {
    // The snapshot's value is brought to 0 or 1 before the comparison, so a stored 5 counts the
    // same as a stored 1.
    return CheckValue(this, kMultiTemplates, 0) != (fSnapshot.printAllCKTemplates != 0 ? 1 : 0);
}

void TAdvanced2Preferences::Revert() {
    // Refills the views alone; the record takes the old values when the destructor reads them
    // back.
    SetSettings(&fSnapshot);
}

void TAdvanced2Preferences::SetFactorySettings() {
    setMyAdvanced2PrefToFactoryDefaults(getMyAdvanced2Prefs());
    // The stored alias goes with the OK too, or the master server folder would be found through it again.
    HoldFolderAliasRemoval(kMasterServerFolderAliasID);
    SetSettings(getMyAdvanced2Prefs());
}

void TAdvanced2Preferences::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mButtonHit) {
        // The dialog works on a copy, so a cancelled choice or a failed file reference leaves the
        // record alone. The copy also carries the aliasID under which the new alias will be held.
        tFolderFSSpec copy = getMyAdvanced2Prefs()->masterServerFolder;
        SInt16 volume = copy.vRefNum;
        SInt32 directory = GetFolderDirID(fileReferenceOf(copy));
        if (ChooseFolderWithShell(volume, directory, true, kMasterServerFolderPrompt)) {
            Str255 name;
            Str255 volumeName;
            getFolderName(volume, directory, name, volumeName);
            FSSpec chosen{};
            chosen.vRefNum = kUnsetFolderValue;
            chosen.parID = kUnsetFolderValue;
            // A Pascal string: \x12 is the length byte, 18 for the 18 characters that follow, and
            // the 19 bytes copied take in both.
            std::memcpy(chosen.name, "\x12Not a Valid Folder", 19);
            if (GetFolderFSSpec(volume, directory, &chosen) == noErr) {
                CopyToField(CStr255_AC(ConstStr255Param(volumeName)), copy.volumeName, sizeof copy.volumeName);
                copy.vRefNum = chosen.vRefNum;
                copy.parID = chosen.parID;
                std::memcpy(copy.name, chosen.name, sizeof copy.name);
                UpdateFolderString(source != nullptr ? source->GetIdentifier() : kNoIdentifier, &copy, true);
            }
        }
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TAdvanced2Preferences::UpdateFolderString(IDType, const tFolderFSSpec* folder, bool holdAlias) {
    tFolderFSSpec& global = getMyAdvanced2Prefs()->masterServerFolder;
    // These are starting values. The names from the alias or the stored folder may replace them,
    // and a name found in the catalog replaces the folder text last.
    CStr255_AC folderText(folder->parID != kUnsetFolderValue ? "[Can not find directory]" : "No directory selected");
    CStr255_AC volumeText(ConstStr255Param(folder->volumeName));
    CStr255_AC serverText;
    const FSSpec spec = fileReferenceOf(*folder);
    Str255 server = {0};
    Str255 volume = {0};
    Str255 target = {0};
    if (GetFolderDirID(spec) == kUnsetFolderValue) {
        // Gone or unset: the names its alias keeps, when it has one.
        if (aliasNames(folder->aliasID, server, volume, target)) {
            folderText = CStr255_AC(ConstStr255Param(target));
            volumeText = CStr255_AC(ConstStr255Param(volume));
            serverText = CStr255_AC(ConstStr255Param(server));
        }
    } else {
        folderText = CStr255_AC(ConstStr255Param(folder->name));
        if (folderText == CStr255_AC(ConstStr255Param(folder->volumeName)))
            folderText = CStr255_AC("<Root>");
        // The alias is held before aliasNames asks for it below, so the server shown belongs to
        // the folder just chosen and not to the one stored earlier.
        if (holdAlias)
            HoldFolderAlias(spec, folder->aliasID);
        // Only a folder that was found reaches the record; one that was not leaves the record's
        // folder in place for the catalog lookup below.
        global = *folder;
        if (aliasNames(folder->aliasID, server, volume, target))
            serverText = CStr255_AC(ConstStr255Param(server));
    }
    // The catalog's names of the record's folder and its volume, as they are now.
    Str255 name;
    Str255 volumeName;
    getFolderName(global.vRefNum, GetFolderDirID(fileReferenceOf(global)), name, volumeName);
    // An empty name means the catalog gave none, so the text worked out above stays.
    if (name[0] != 0)
        folderText = CStr255_AC(ConstStr255Param(name));
    volumeText = CStr255_AC(ConstStr255Param(volumeName));
    CopyToField(volumeText, global.volumeName, sizeof global.volumeName);
    SetText(this, kFolderText, folderText);
    SetText(this, kVolumeText, volumeText);
    SetText(this, kServerText, serverText);
}
