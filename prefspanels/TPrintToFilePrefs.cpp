/*
 * Edits the print-to-file record and, apart from the panel, asks for the base name at print time.
 * Most views are filled by SetSettings and written back by the destructor, but a chosen folder
 * goes through UpdateFolderString into the record at once, with its alias held separately. Revert
 * therefore has to undo the folder in the record as well as reset the views, and IsChanged
 * compares the record's folder with fSnapshot instead of asking a view.
 */
#include "prefspanels/TPrintToFilePrefs.h"

#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/StoredFolderChoice.h"
#include "widgets/ControlHelpers.h"

#include <cstring>

MA_DEFINE_CLASS(TPrintToFilePrefs)

using namespace panelviews;

namespace {

constexpr IDType kUseDefault = ID("defa");
constexpr IDType kForce = ID("foor");
constexpr IDType kNamingMode = ID("nmtp");
constexpr IDType kOrientation = ID("clus");
constexpr IDType kLandscape = ID("land");
constexpr IDType kPortrait = ID("port");
constexpr IDType kRotation = ID("rota");
constexpr IDType kFormat = ID("frmt");
constexpr IDType kBaseName = ID("bsnm");
constexpr IDType kExtension = ID("exte");
constexpr IDType kPrompt = ID("prom");
constexpr IDType kBaseNameGroup = ID("view");
constexpr IDType kChooseFolder = ID("chng");
constexpr IDType kFolderText = ID("fldr");
constexpr IDType kVolumeText = ID("volu");

constexpr SInt16 kBaseNameWindow = 1291;

// Item 1 of the rotation pop-up turns in direction 2, item 2 in direction 1.
SInt16 rotationItem(SInt16 direction) {
    // Any direction other than 2, an unset 0 included, shows item 2, which the destructor stores
    // as direction 1.
    return direction == 2 ? 1 : 2;
}

// Volume reference, parent directory and name identify a folder here; its volume name, alias
// number and option flag don't count.
bool sameFolder(const tFolderFSSpec& a, const tFolderFSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && std::memcmp(a.name, b.name, sizeof a.name) == 0;
}

} // namespace

TPrintToFilePrefs::~TPrintToFilePrefs() {
    tPrintToFilePrefs& r = *getMyPrintToFilePrefs();
    r.folder.optionFlag1 = CheckValue(this, kUseDefault, r.folder.optionFlag1);
    r.forceOrientation = CheckValue(this, kForce, r.forceOrientation);
    r.namingMode = PopupItem(this, kNamingMode, r.namingMode);
    // Orientation, rotation and the two texts are read without passing the stored value along, so
    // Has guards them: a layout that lacks the view leaves the field as it was.
    if (Has(this, kLandscape))
        r.wantedOrientation = ChoiceOf(this, kOrientation) == kLandscape ? 1 : 2;
    // This is the inverse of rotationItem: item 1 is stored as direction 2, item 2 as direction 1.
    if (Has(this, kRotation))
        r.rotateDirection = PopupItem(this, kRotation, 1) == 1 ? 2 : 1;
    r.fileFormat = PopupItem(this, kFormat, r.fileFormat);
    if (Has(this, kBaseName))
        CopyToField(TextValue(this, kBaseName), r.baseName, sizeof r.baseName);
    if (Has(this, kExtension))
        CopyToField(TextValue(this, kExtension), r.extension, sizeof r.extension);
    r.promptForName = CheckValue(this, kPrompt, r.promptForName);
}

void TPrintToFilePrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMyPrintToFilePrefs();
    SetSettings(getMyPrintToFilePrefs());
    ShowView(this, kBaseNameGroup, getMyPrintToFilePrefs()->namingMode == kPrintToFileNameBase);
    // UpdateFolderString reads through the pointer while it writes the record's folder, so it gets
    // a copy. No alias is held at opening, because nothing has been chosen yet.
    const tFolderFSSpec folder = getMyPrintToFilePrefs()->folder;
    UpdateFolderString(kChooseFolder, &folder, false);
}

// Fills the views only. Whether the base-name group is visible isn't decided here, so each caller
// follows up with ShowView.
void TPrintToFilePrefs::SetSettings(const tPrintToFilePrefs* record) {
    SetCheck(this, kUseDefault, record->folder.optionFlag1);
    SetCheck(this, kForce, record->forceOrientation);
    SetPopupItem(this, kNamingMode, record->namingMode);
    SetChoice(this, kOrientation, record->wantedOrientation == 1 ? kLandscape : kPortrait);
    SetPopupItem(this, kRotation, rotationItem(record->rotateDirection));
    SetPopupItem(this, kFormat, record->fileFormat);
    SetText(this, kBaseName, ConstStr255Param(record->baseName));
    SetText(this, kExtension, ConstStr255Param(record->extension));
    SetCheck(this, kPrompt, record->promptForName);
    ForceRedraw();
}

void TPrintToFilePrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    // The identifier isn't tested, so a hit of any button that reaches this panel opens the folder
    // dialog.
    if (eventNumber == mButtonHit) {
        // The dialog edits a copy; the record changes only in UpdateFolderString, after a folder
        // was chosen.
        tFolderFSSpec copy = getMyPrintToFilePrefs()->folder;
        if (ChooseStoredFolder(copy, kPrintToFileFolderPrompt))
            UpdateFolderString(id, &copy, true);
    } else if (id == kFormat) {
        // The format's extension replaces whatever is in the field, including one the operator
        // typed.
        SetText(this, kExtension, getExtensionFromFileType(PopupItem(this, kFormat, 0)));
    } else if (id == kNamingMode) {
        ShowView(this, kBaseNameGroup, PopupItem(this, kNamingMode, 0) == kPrintToFileNameBase);
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TPrintToFilePrefs::UpdateFolderString(IDType, const tFolderFSSpec* folder, bool holdAlias) {
    tPrintToFilePrefs& r = *getMyPrintToFilePrefs();
    CStr255_AC volume;
    const CStr255_AC text = StoredFolderText(*folder, &volume);
    // A folder that can't be found leaves the record alone and changes only the text shown.
    if (StoredFolderDirectory(*folder) != kUnsetFolderValue) {
        if (holdAlias)
            HoldFolderAlias(FileReferenceOf(*folder), folder->aliasID);
        // The whole structure is copied, alias number and option flag included. The volume name
        // must follow this assignment, which would otherwise overwrite it with the one in the
        // passed folder.
        r.folder = *folder;
        CopyToField(volume, r.folder.volumeName, sizeof r.folder.volumeName);
    }
    SetText(this, kFolderText, text);
    // The volume is taken from the record, so for a folder that wasn't found the view shows the
    // volume name already stored.
    SetText(this, kVolumeText, ConstStr255Param(r.folder.volumeName));
}

void TPrintToFilePrefs::Revert() {
    SetSettings(&fSnapshot);
    ShowView(this, kBaseNameGroup, fSnapshot.namingMode == kPrintToFileNameBase);
    tPrintToFilePrefs& r = *getMyPrintToFilePrefs();
    // The held alias is dropped while r.folder still carries the number of the folder chosen since
    // the opening; the assignment below replaces that number.
    if (!sameFolder(r.folder, fSnapshot.folder)) {
        // The folder of the opening is the one stored; the alias of the one chosen since is never saved.
        ForgetHeldFolderAlias(r.folder.aliasID);
        // Assigned directly because UpdateFolderString stores only a folder it can find; the
        // opening folder must also come back when its volume is not available.
        r.folder = fSnapshot.folder;
        UpdateFolderString(kChooseFolder, &fSnapshot.folder, false);
    }
}

void TPrintToFilePrefs::SetFactorySettings() {
    setMyPrintToFilePrefToFactoryDefaults(getMyPrintToFilePrefs());
    // The stored alias goes with the OK too, or the folder would be found through it again.
    HoldFolderAliasRemoval(kPrintToFileFolderAliasID);
    SetSettings(getMyPrintToFilePrefs());
    ShowView(this, kBaseNameGroup, true);
}

bool TPrintToFilePrefs::IsChanged() {
    const tPrintToFilePrefs& s = fSnapshot;
    // Only landscape or not is compared, so a stored orientation of 0 and one of 2 both match a
    // portrait choice. Rotation is likewise compared by pop-up item, where directions 0 and 1 are
    // both item 2.
    const bool landscape = ChoiceOf(this, kOrientation) == kLandscape;
    return CheckValue(this, kUseDefault, s.folder.optionFlag1) != s.folder.optionFlag1 ||
           CheckValue(this, kForce, s.forceOrientation) != s.forceOrientation ||
           CheckValue(this, kPrompt, s.promptForName) != s.promptForName ||
           PopupItem(this, kNamingMode, s.namingMode) != s.namingMode ||
           TextValue(this, kBaseName) != CStr255_AC(ConstStr255Param(s.baseName)) ||
           (Has(this, kLandscape) && landscape != (s.wantedOrientation == 1)) ||
           PopupItem(this, kRotation, rotationItem(s.rotateDirection)) != rotationItem(s.rotateDirection) ||
           PopupItem(this, kFormat, s.fileFormat) != s.fileFormat ||
           TextValue(this, kExtension) != CStr255_AC(ConstStr255Param(s.extension)) ||
           !sameFolder(getMyPrintToFilePrefs()->folder, s.folder);
}

void TPrintToFilePrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {kChooseFolder, kUseDefault, kFormat, kBaseName, ID("ustn"), kExtension, kForce, kPortrait,
                      kLandscape, kRotation, kNamingMode, kPrompt})
        EnableControl(FindSubView(id), enable);
}

bool promptForBaseName() {
    tPrintToFilePrefs& r = *getMyPrintToFilePrefs();
    // No question is due unless the base-name mode is set and promptForName is exactly 1; the
    // caller may then go on with the stored name.
    if (r.namingMode != kPrintToFileNameBase || r.promptForName != 1)
        return true;
    auto* window = dynamic_cast<TWindow*>(gViewServer->NewTemplateWindow(kBaseNameWindow, nullptr));
    // A window that can't be made counts as a cancel, so the caller gets false and baseName stays
    // unchanged.
    if (window == nullptr)
        return false;
    // The last name is offered as the default, and since OK stores the new text in the same field,
    // it's offered again next time.
    SetText(window, ID("text"), ConstStr255Param(r.baseName));
    const bool ok = window->PoseModally() == ID("ok  ");
    if (ok)
        CopyToField(TextValue(window, ID("text")), r.baseName, sizeof r.baseName);
    // Close now also frees the window, so the text had to be read before this point and the
    // pointer must not be used after it.
    window->SetFreeOnClosing(true);
    window->Close();
    return ok;
}
