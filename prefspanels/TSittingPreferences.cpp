/*
 * Shows two folders, lets the user choose each through a dialog and keeps two search switches.
 * Data takes two paths: a chosen folder goes into the global record at once, with its alias held
 * separately, while the switches stay in their check boxes until the destructor stores them. The
 * snapshot taken in DoPostCreate serves only the switches. Folder lets the same helpers work on
 * either folder of the record. After a choice the folder texts must be refreshed before the alias
 * is held, because showFolder also renews the stored file spec.
 */
#include "prefspanels/TSittingPreferences.h"

#include "foundation/FileLookup.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/PanelHelpers.h"
#include "prefspanels/PanelViews.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TMasterDirectoryWindow.h"

#include <cstring>

MA_DEFINE_CLASS(TSittingPreferences)

using namespace panelviews;

namespace {

constexpr IDType kSpecialFolderText = ID("sfol");
constexpr IDType kSpecialVolumeText = ID("svol");
constexpr IDType kMainFolderText = ID("dfol");
constexpr IDType kMainVolumeText = ID("dvol");
constexpr IDType kChooseSpecial = ID("spim");
constexpr IDType kChooseMain = ID("daim");
constexpr IDType kLookForMain = ID("crmf");
constexpr IDType kLookForSpecial = ID("crsf");

// One of the two folders: its volume and directory in the record and its stored folder reference. The record is
// packed as stored, so its numbers are read and written by value, never through references.
struct Folder {
    tSittingDirectoryStruct& r;
    bool special;

    SInt16 vRefNum() const { return special ? r.specialVRefNum : r.mainVRefNum; }
    SInt32 dirID() const { return special ? r.specialDirID : r.mainDirID; }
    // Const although it writes: r is a reference, so the record changes while the Folder itself
    // does not.
    void set(SInt16 volume, SInt32 directory) const {
        if (special) {
            r.specialVRefNum = volume;
            r.specialDirID = directory;
        } else {
            r.mainVRefNum = volume;
            r.mainDirID = directory;
        }
    }
    tmyFSSpec& stored() const { return special ? r.specialImagesFolder : r.mainImagesFolder; }
};
Folder specialFolder(tSittingDirectoryStruct& r) {
    return {r, true};
}
Folder mainFolder(tSittingDirectoryStruct& r) {
    return {r, false};
}

void showFolder(TView* panel, Folder folder, IDType folderText, IDType volumeText) {
    Str255 volume;
    // The stored volume name is the label to fall back on when the folder cannot be found, for
    // example because its disk is not mounted.
    std::memcpy(volume, folder.stored().volumeName, sizeof folder.stored().volumeName);
    Str255 name;
    // A directory number of -9999 stands for no choice; any other number that leads nowhere reads
    // as a folder not found. Both texts give way to the real name if the folder exists.
    CStr255_AC label(folder.dirID() != -9999 ? "[Can not find directory]" : "No directory selected");
    if (IsExistingDirectory(folder.vRefNum(), folder.dirID())) {
        getFolderName(folder.vRefNum(), folder.dirID(), name, volume);
        label = CStr255_AC(ConstStr255Param(name));
        FSSpec spec;
        // The stored spec is renewed only on success, so a failed lookup keeps the earlier one.
        // afterChoice later hands this spec to HoldFolderAlias.
        if (GetFolderFSSpec(folder.vRefNum(), folder.dirID(), &spec) == noErr)
            folder.stored().spec = spec;
    }
    const CStr255_AC volumeLabel{ConstStr255Param(volume)};
    // The root directory of a volume bears the volume's name: the root of a disk named Photos
    // gives Photos for both texts and is shown as the root instead.
    SetText(panel, folderText, label == volumeLabel ? CStr255_AC("<Root>") : label);
    SetText(panel, volumeText, volumeLabel);
}

// Runs the folder dialog on the folder's volume and directory; a choice takes the volume's name and holds the
// folder's alias. False when cancelled (nothing then changes).
bool chooseFolder(Folder folder, SInt16 prompt) {
    // The dialog works on local copies, so a cancelled choice leaves the record's folder numbers
    // as they were.
    SInt16 volume = folder.vRefNum();
    SInt32 directory = folder.dirID();
    if (!ChooseFolderWithShell(volume, directory, true, prompt))
        return false;
    folder.set(volume, directory);
    return true;
}

void afterChoice(Folder folder, SInt16 aliasID) {
    Str255 name;
    Str255 volume;
    getFolderName(folder.vRefNum(), folder.dirID(), name, volume);
    CopyToField(CStr255_AC(ConstStr255Param(volume)), folder.stored().volumeName, sizeof folder.stored().volumeName);
    HoldFolderAlias(folder.stored().spec, aliasID);
}

} // namespace

TSittingPreferences::~TSittingPreferences() {
    tSittingDirectoryStruct* r = getMySittingDirectoryPrefs();
    r->lookForMainFolder = CheckValue(this, kLookForMain, r->lookForMainFolder);
    r->lookForSpecialFolder = CheckValue(this, kLookForSpecial, r->lookForSpecialFolder);
}

void TSittingPreferences::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMySittingDirectoryPrefs();
    SetFolderSettings();
    SetSettings(getMySittingDirectoryPrefs());
}

void TSittingPreferences::SetSettings(const tSittingDirectoryStruct* record) {
    SetCheck(this, kLookForMain, record->lookForMainFolder);
    SetCheck(this, kLookForSpecial, record->lookForSpecialFolder);
}

void TSittingPreferences::SetFolderSettings() {
    tSittingDirectoryStruct& r = *getMySittingDirectoryPrefs();
    showFolder(this, specialFolder(r), kSpecialFolderText, kSpecialVolumeText);
    showFolder(this, mainFolder(r), kMainFolderText, kMainVolumeText);
}

void TSittingPreferences::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mButtonHit && (id == kChooseSpecial || id == kChooseMain)) {
        tSittingDirectoryStruct& r = *getMySittingDirectoryPrefs();
        const bool special = id == kChooseSpecial;
        const Folder folder = special ? specialFolder(r) : mainFolder(r);
        const SInt16 aliasID = special ? kSpecialImagesFolderAliasID : kMainImagesFolderAliasID;
        const bool chosen = chooseFolder(folder, special ? kSpecialImagesFolderPrompt : kMainImagesFolderPrompt);
        // Has to run before afterChoice: it puts the new folder's spec into the record, and the
        // alias would otherwise be held for the old folder. After a cancel it merely shows the
        // current folders again.
        SetFolderSettings();
        if (chosen)
            afterChoice(folder, aliasID);
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

bool TSittingPreferences::IsChanged() {
    return CheckValue(this, kLookForMain, fSnapshot.lookForMainFolder) != fSnapshot.lookForMainFolder ||
           CheckValue(this, kLookForSpecial, fSnapshot.lookForSpecialFolder) != fSnapshot.lookForSpecialFolder;
}

void TSittingPreferences::Revert() {
    SetSettings(&fSnapshot);
}

void TSittingPreferences::SetFactorySettings() {
    setMySittingDirectoryPrefToFactoryDefaults(getMySittingDirectoryPrefs());
    // The stored aliases go with the OK too: start-up finds a folder through its alias first, and would bring the
    // old folder back.
    HoldFolderAliasRemoval(kMainImagesFolderAliasID);
    HoldFolderAliasRemoval(kSpecialImagesFolderAliasID);
    // The destructor stores whatever the boxes show, so they must take the factory values too, or
    // the old switches would overwrite them.
    SetSettings(getMySittingDirectoryPrefs());
}

void TSittingPreferences::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    // The two choose buttons are included because a choice made through them writes to the record
    // at once.
    for (IDType id : {kLookForMain, kLookForSpecial, kChooseSpecial, kChooseMain})
        EnableControl(FindSubView(id), enable);
}
