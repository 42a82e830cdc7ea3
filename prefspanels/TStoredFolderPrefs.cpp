/*
 * Keeps two folder records, which a derived class supplies through FolderOf, in step with their
 * text views. When the panel opens, both records are first brought up to date from held or stored
 * aliases and then shown. A press on a choose button edits a copy, writes it back through
 * SetMyFSSpecPtr and has UpdateFolderString show it and hold its alias.
 */
#include "prefspanels/TStoredFolderPrefs.h"

#include "platform/carbon/MacMemory.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/StoredFolderChoice.h"

#include <cstring>

using namespace panelviews;

namespace {

constexpr IDType kChoose1 = ID("chg1");
constexpr IDType kChoose2 = ID("chg2");

// 'fol1' for 'chg1' and 'fol2' for 'chg2'.
IDType viewOf(const char (&prefix)[4], IDType button) {
    // The button's low byte is its last character: 'chg2' ends in 0x32, so the prefix "vol" gives
    // 'vol2'. The UInt8 casts prevent sign extension from spilling into the higher bytes.
    return IDType(UInt8(prefix[0])) << 24 | IDType(UInt8(prefix[1])) << 16 | IDType(UInt8(prefix[2])) << 8 |
           (button & 0xFF);
}

} // namespace

// Also serves DoEvent as the check whether a button has a folder at all. On false `*folder` is
// left untouched.
bool TStoredFolderPrefs::GetMyDirectory(IDType button, tFolderFSSpec* folder) {
    const tFolderFSSpec* stored = FolderOf(button);
    if (folder == nullptr || stored == nullptr)
        return false;
    *folder = *stored;
    return true;
}

bool TStoredFolderPrefs::SetMyFSSpecPtr(IDType button, const tFolderFSSpec* folder) {
    tFolderFSSpec* stored = FolderOf(button);
    if (folder == nullptr || stored == nullptr)
        return false;
    *stored = *folder;
    return true;
}

void TStoredFolderPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    for (IDType button : {kChoose1, kChoose2}) {
        tFolderFSSpec* folder = FolderOf(button);
        // A folder whose alias removal is pending is skipped, since a lookup through the stored
        // alias could bring back what was just reset.
        if (folder == nullptr || FolderAliasRemovalHeld(folder->aliasID))
            continue;
        // A held alias is the newer choice, so its location wins over the stored one.
        if (std::optional<FSSpec> held = HeldFolderAlias(folder->aliasID)) {
            folder->vRefNum = held->vRefNum;
            folder->parID = held->parID;
            std::memcpy(folder->name, held->name, sizeof folder->name);
        } else {
            validateIfAliasHandle(*folder);
        }
    }
    for (IDType button : {kChoose1, kChoose2}) {
        tFolderFSSpec folder;
        // Merely showing a folder must not count as choosing it, hence no alias is held here.
        if (GetMyDirectory(button, &folder))
            UpdateFolderString(button, &folder, false);
    }
}

// Starts from texts for a folder that cannot be found and replaces them as better names turn up.
// An unset parID without a readable alias thus leaves "No directory selected", while any other
// parID leaves "[Can not find directory]".
void TStoredFolderPrefs::UpdateFolderString(IDType button, const tFolderFSSpec* folder, bool holdAlias) {
    CStr255_AC folderText(folder->parID == kUnsetFolderValue ? "No directory selected" : "[Can not find directory]");
    CStr255_AC volumeText(ConstStr255Param(folder->volumeName));
    CStr255_AC serverText;
    const bool aliasGoing = FolderAliasRemovalHeld(folder->aliasID);
    if (StoredFolderDirectory(*folder) == kUnsetFolderValue) {
        // The names kept in the stored alias say which folder is missing.
        Handle alias = aliasGoing ? nullptr : ReadAliasHandle(folder->aliasID);
        if (alias != nullptr) {
            Str63 server, volume, target;
            if (getAliasInfo(reinterpret_cast<AliasHandle>(alias), server, volume, target) == noErr) {
                folderText = CStr255_AC(ConstStr255Param(target));
                volumeText = CStr255_AC(ConstStr255Param(volume));
                serverText = CStr255_AC(ConstStr255Param(server));
            }
            // The handle belongs to this method and is released whether or not getAliasInfo
            // succeeded.
            DisposeHandle(alias);
        }
    } else {
        folderText = CStr255_AC(ConstStr255Param(folder->name));
        if (holdAlias)
            HoldFolderAlias(FileReferenceOf(*folder), folder->aliasID);
        // A folder held for the window's OK has no stored alias yet whose server could be named.
        if (!HeldFolderAlias(folder->aliasID) && !aliasGoing) {
            Str255 server;
            getServerNameFromAliasHandleID(folder->aliasID, server);
            serverText = CStr255_AC(ConstStr255Param(server));
        }
    }
    SetText(this, viewOf("fol", button), folderText);
    SetText(this, viewOf("vol", button), volumeText);
    SetText(this, viewOf("ser", button), serverText);
}

void TStoredFolderPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    tFolderFSSpec copy;
    // The conditions run left to right, so the dialog opens only for a button hit with a folder
    // behind it. It edits `copy`, and the record stays unchanged if the dialog is cancelled.
    if (eventNumber == mButtonHit && GetMyDirectory(id, &copy) && ChooseStoredFolder(copy, kStoredFolderPrompt)) {
        SetMyFSSpecPtr(id, &copy);
        UpdateFolderString(id, &copy, true);
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}
