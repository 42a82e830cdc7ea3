/*
 * Connects the two print-to-file panels to the live records. Opening a panel fills its views from
 * the record, and its destructor writes the views back without asking for the window's do-save
 * flag. The sets panel has one group of views for all sets, so on a switch it must store the views
 * into the set shown before it loads the next one. Folder choices in both panels go through
 * takeFolder, which changes the record at once but only holds the alias.
 */
#include "processor/app/ProcessorPrintToFilePanels.h"

#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/StoredFolderChoice.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/ProcessorPreferences.h"
#include "widgets/ControlHelpers.h"

#include <cstring>

namespace processor {

MA_DEFINE_CLASS(TPrintToFilePrefs)
MA_DEFINE_CLASS(TPrintToFileSetPrefs)

using namespace panelviews;

namespace {

// These must match the identifiers in the panels' view descriptions.
constexpr IDType kSetPopup = ID("path");
constexpr IDType kChooseFolder = ID("chng");
constexpr IDType kFolderText = ID("fldr");
constexpr IDType kVolumeText = ID("volu");
constexpr IDType kUseDefault = ID("defa");
constexpr IDType kFormat = ID("frmt");
constexpr IDType kExtension = ID("exte");
constexpr IDType kNamingMode = ID("nmtp");
constexpr IDType kBaseName = ID("bsnm");
constexpr IDType kBaseNameGroup = ID("view");
constexpr IDType kForce = ID("foor");
constexpr IDType kOrientation = ID("clus");
constexpr IDType kLandscape = ID("land");
constexpr IDType kPortrait = ID("port");
constexpr IDType kRotation = ID("rota");
// The same check box is the print-to-file panel's copy-through flag and a set's no-image-records flag.
constexpr IDType kCopyThrough = ID("sapc");
constexpr IDType kNoImageRecords = ID("sapc");
constexpr IDType kWebUploadCopy = ID("cjpg");
constexpr SInt16 kNamingByBaseName = 1;

// Item 1 of the rotation pop-up is direction 2.
SInt16 rotationItem(SInt16 direction) {
    return direction == 2 ? 1 : 2;
}

// Compares the location and the whole name buffer only; alias id, option flags and volume name do
// not count as a different folder.
bool sameFolder(const tFolderFSSpec& a, const tFolderFSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && std::memcmp(a.name, b.name, sizeof a.name) == 0;
}

// The base-name group, and its fields, follow the naming mode.
void enableBaseName(TView* panel, bool enable) {
    EnableControl(panel->FindSubView(kBaseNameGroup), enable);
    EnableControl(panel->FindSubView(kBaseName), enable);
}

// A folder that can be found becomes `into` (its alias id and default flags stay); the texts show it.
void takeFolder(TView* panel, const tFolderFSSpec& folder, bool holdAlias, tFolderFSSpec& into) {
    // Starts with the record's volume name, which StoredFolderText may replace. The new name
    // reaches the record only when the folder is found; otherwise the volume line goes on showing
    // the old one.
    CStr255_AC volume(ConstStr255Param(into.volumeName));
    const CStr255_AC text = StoredFolderText(folder, &volume);
    if (StoredFolderDirectory(folder) != kUnsetFolderValue) {
        // Held, not stored: the window's Cancel drops the choice, its OK stores it.
        if (holdAlias)
            HoldFolderAlias(FileReferenceOf(folder), into.aliasID);
        // The assignment replaces the whole structure, so the fields that belong to the record are
        // kept aside. The alias id matters most: with another one, later choices would be held
        // under the wrong id.
        const SInt16 aliasID = into.aliasID;
        const SInt16 useDefault = into.optionFlag1;
        const SInt16 second = into.optionFlag2;
        into = folder;
        into.aliasID = aliasID;
        into.optionFlag1 = useDefault;
        into.optionFlag2 = second;
        CopyToField(volume, into.volumeName, sizeof into.volumeName);
    }
    SetText(panel, kFolderText, text);
    SetText(panel, kVolumeText, ConstStr255Param(into.volumeName));
}

} // namespace

// TPrintToFilePrefs

TPrintToFilePrefs::~TPrintToFilePrefs() {
    // The copy constructor does not copy fBuilt, so a clone that never went through DoPostCreate
    // leaves the record alone when it is freed.
    if (!fBuilt)
        return;
    tPrintToFilePrefs& record = *getMyPrintToFilePrefs();
    record.folder.optionFlag1 = CheckValue(this, kUseDefault, record.folder.optionFlag1);
    // For a record that is not const the helper returns a reference, so this assignment writes the
    // flag into the record itself.
    CopyThroughWorkingFolderFlag(record) = CheckValue(this, kCopyThrough, CopyThroughWorkingFolderFlag(record));
}

void TPrintToFilePrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // Taken before the views are filled, because UpdateFolderString can write to the record;
    // Revert and IsChanged need the state at opening.
    fSnapshot = *getMyPrintToFilePrefs();
    SetSettings(getMyPrintToFilePrefs());
    UpdateFolderString(getMyPrintToFilePrefs()->folder, false);
    // Set last, so that the destructor cannot store views that were never filled.
    fBuilt = true;
}

void TPrintToFilePrefs::SetSettings(const tPrintToFilePrefs* record) {
    SetCheck(this, kUseDefault, record->folder.optionFlag1);
    SetCheck(this, kCopyThrough, CopyThroughWorkingFolderFlag(*record));
}

void TPrintToFilePrefs::UpdateFolderString(const tFolderFSSpec& folder, bool holdAlias) {
    takeFolder(this, folder, holdAlias, getMyPrintToFilePrefs()->folder);
}

void TPrintToFilePrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mButtonHit && source != nullptr && source->GetIdentifier() == kChooseFolder) {
        // The record changes only after the chooser has returned true, since it is given a copy.
        tFolderFSSpec copy = getMyPrintToFilePrefs()->folder;
        if (ChooseStoredFolder(copy, kPrintToFileSetFolderPrompt))
            UpdateFolderString(copy, true);
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TPrintToFilePrefs::SetFactorySettings() {
    setMyPrintToFilePrefToFactoryDefaults(getMyPrintToFilePrefs());
    // The removal is held like a choice. The folder is then shown with holdAlias false, so that no
    // alias is held again under this id.
    HoldFolderAliasRemoval(getMyPrintToFilePrefs()->folder.aliasID);
    SetSettings(getMyPrintToFilePrefs());
    UpdateFolderString(getMyPrintToFilePrefs()->folder, false);
}

void TPrintToFilePrefs::Revert() {
    SetSettings(&fSnapshot);
    tPrintToFilePrefs& r = *getMyPrintToFilePrefs();
    if (!sameFolder(r.folder, fSnapshot.folder)) {
        // The folder of the opening is the one stored; the alias of the one chosen since is never saved.
        ForgetHeldFolderAlias(r.folder.aliasID);
        // Restores the whole folder structure, including its alias id and flags. The call after it
        // holds nothing, because the stored alias already belongs to this folder.
        r.folder = fSnapshot.folder;
        UpdateFolderString(fSnapshot.folder, false);
    }
}

bool TPrintToFilePrefs::IsChanged() {
    const tFolderFSSpec& s = fSnapshot.folder;
    const SInt16 copyThrough = CopyThroughWorkingFolderFlag(fSnapshot);
    // The check boxes are compared as they stand in the views, since the record gets them only in
    // the destructor. The folder is compared through the record, which takes a choice at once. A
    // box opened at 1 and now cleared gives 0 != 1, a change.
    return CheckValue(this, kUseDefault, s.optionFlag1) != s.optionFlag1 ||
           CheckValue(this, kCopyThrough, copyThrough) != copyThrough ||
           !sameFolder(getMyPrintToFilePrefs()->folder, s);
}

void TPrintToFilePrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {kChooseFolder, kUseDefault, kCopyThrough})
        EnableControl(FindSubView(id), enable);
}

// TPrintToFileSetPrefs

TPrintToFileSetPrefs::~TPrintToFileSetPrefs() {
    // Only the set on view needs storing here; the others were stored when the pop-up left them.
    if (fBuilt)
        GetSettings(fShownSet);
}

void TPrintToFileSetPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMyPrintToFileSetPrefs(1);
    // The pop-up and fShownSet have to agree, as DoEvent treats a difference between them as a
    // switch to another set.
    SetPopupItem(this, kSetPopup, 1);
    ShowSet(1);
    fBuilt = true;
}

void TPrintToFileSetPrefs::ShowSet(SInt16 set) {
    // Must come first: UpdateFolderString writes to the record that fShownSet names. With the old
    // number still in place, the new set's folder would be copied into the old set.
    fShownSet = set;
    SetSettings(*getMyPrintToFileSetPrefs(set));
    UpdateFolderString(getMyPrintToFileSetPrefs(set)->folder, false);
}

void TPrintToFileSetPrefs::SetSettings(const tSpecialPrintToFilePref& r) {
    SetCheck(this, kUseDefault, r.folder.optionFlag1);
    SetPopupItem(this, kFormat, r.fileFormat);
    SetText(this, kExtension, ConstStr255Param(r.extension));
    SetPopupItem(this, kNamingMode, r.method);
    SetText(this, kBaseName, ConstStr255Param(r.outputName));
    enableBaseName(this, r.method == kNamingByBaseName);
    SetCheck(this, kForce, r.forceOrientation);
    // Orientation 1 selects landscape and any other value portrait; GetSettings writes back 1 or
    // 2.
    SetChoice(this, kOrientation, r.wantedOrientation == 1 ? kLandscape : kPortrait);
    SetPopupItem(this, kRotation, rotationItem(r.rotateDirection));
    // Despite their names, the two reserved fields hold live settings, the check boxes for no
    // image records and for the web-upload copy.
    SetCheck(this, kNoImageRecords, r.reserved554);
    SetCheck(this, kWebUploadCopy, r.reserved684);
    ForceRedraw();
}

// The reverse of SetSettings, except for the folder itself, which takeFolder has already put into
// the record. A set number without a record is ignored.
void TPrintToFileSetPrefs::GetSettings(SInt16 set) {
    tSpecialPrintToFilePref* record = getMyPrintToFileSetPrefs(set);
    if (record == nullptr)
        return;
    tSpecialPrintToFilePref& r = *record;
    r.folder.optionFlag1 = CheckValue(this, kUseDefault, r.folder.optionFlag1);
    r.fileFormat = PopupItem(this, kFormat, r.fileFormat);
    // Without the field in the panel the record keeps its extension; the size limits the copy to
    // the record's buffer.
    if (Has(this, kExtension))
        CopyToField(TextValue(this, kExtension), r.extension, sizeof r.extension);
    r.method = PopupItem(this, kNamingMode, r.method);
    if (Has(this, kBaseName))
        CopyToField(TextValue(this, kBaseName), r.outputName, sizeof r.outputName);
    r.forceOrientation = CheckValue(this, kForce, r.forceOrientation);
    // The test is for the landscape button, though the choice is read from the cluster; without
    // the button the stored orientation stays.
    if (Has(this, kLandscape))
        r.wantedOrientation = ChoiceOf(this, kOrientation) == kLandscape ? 1 : 2;
    // With direction 2 stored, the current item is 1; picking item 2 stores direction 1.
    if (Has(this, kRotation))
        r.rotateDirection = PopupItem(this, kRotation, rotationItem(r.rotateDirection)) == 1 ? 2 : 1;
    r.reserved554 = CheckValue(this, kNoImageRecords, r.reserved554);
    r.reserved684 = CheckValue(this, kWebUploadCopy, r.reserved684);
}

void TPrintToFileSetPrefs::UpdateFolderString(const tFolderFSSpec& folder, bool holdAlias) {
    takeFolder(this, folder, holdAlias, getMyPrintToFileSetPrefs(fShownSet)->folder);
}

void TPrintToFileSetPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // An event without a source gets an identifier that matches none of the branches and goes
    // straight to the base class.
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == kSetPopup) {
        const SInt16 set = PopupItem(this, kSetPopup, fShownSet);
        // Events from the pop-up that do not change the set, or that give a number outside the
        // sets, are passed over, so the views are not reloaded.
        if (set != fShownSet && set >= 1 && set <= kPrintToFileSetCount) {
            // Storing comes before showing, because ShowSet overwrites the views. Going from set 2
            // to set 4 writes the views into set 2, then loads set 4 and makes it the shown one.
            GetSettings(fShownSet);
            ShowSet(set);
        }
    } else if (eventNumber == mButtonHit && id == kChooseFolder) {
        tFolderFSSpec copy = getMyPrintToFileSetPrefs(fShownSet)->folder;
        if (ChooseStoredFolder(copy, kPrintToFileSetFolderPrompt))
            UpdateFolderString(copy, true);
    } else if (id == kFormat) {
        // Replaces whatever was typed as the extension, but only in the view. The record takes it
        // at the next GetSettings, on a switch of sets or when the panel is freed.
        SetText(this, kExtension, getExtensionFromFileType(PopupItem(this, kFormat, 0)));
    } else if (id == kNamingMode) {
        enableBaseName(this, PopupItem(this, kNamingMode, 0) == kNamingByBaseName);
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TPrintToFileSetPrefs::SetFactorySettings() {
    tSpecialPrintToFilePref* shown = getMyPrintToFileSetPrefs(fShownSet);
    // Only the shown set is reset. ShowSet then reloads the views without storing them first, so
    // edits still in the views cannot overwrite the factory values.
    setMyPrintToFileSetPrefsToFactoryDefaults(shown, fShownSet);
    HoldFolderAliasRemoval(shown->folder.aliasID);
    ShowSet(fShownSet);
}

void TPrintToFileSetPrefs::Revert() {
    SetSettings(fSnapshot);
}

void TPrintToFileSetPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {kChooseFolder, kUseDefault, kFormat, kBaseName, ID("ustn"), kExtension, kForce, kPortrait,
                      kLandscape, kRotation, kNamingMode, ID("prom")})
        EnableControl(FindSubView(id), enable);
}

// Called from RegisterProcessorAppClasses, so that both classes are known before a view
// description names them.
void RegisterProcessorPrintToFilePanelClasses() {
    RegisterClass_TPrintToFilePrefs();
    RegisterClass_TPrintToFileSetPrefs();
}

} // namespace processor
