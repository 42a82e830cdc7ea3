/*
 * Moves the start-sitting record between getMyStartSittingPrefs() and the panel's views.
 * DoPostCreate fills the set menu, shows the record, validates it and keeps a copy in fSnapshot,
 * which IsChanged and Revert work against. Edits to the popups, the boxes and the volume name stay
 * in the views until GetSettings collects them, on a change of set and in the destructor. Choosing
 * a card folder or renaming the set writes to the record at once.
 */
#include "prefspanels/TStartSittingPrefs.h"

#include "foundation/Volumes.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "prefs/InputPrefs.h"
#include "prefs/PanelHelpers.h"
#include "prefspanels/CopyImagesWindows.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/SettingsNameWindow.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TCustomFolderNameWindow.h"
#include "widgets/TMasterDirectoryWindow.h"

#include <cstring>
#include <string>

MA_DEFINE_CLASS(TStartSittingPrefs)

using namespace panelviews;

namespace {

constexpr IDType kSetPopup = ID("crst");
constexpr IDType kFolderMode = ID("stsi");
constexpr IDType kScheme = ID("ssch");
constexpr IDType kCardVolume = ID("vlnm");
constexpr IDType kCardFolder = ID("pfol");
constexpr IDType kNameOptions = ID("nmop");
constexpr SInt16 kRootNameStrings = 4005;
constexpr SInt16 kRootNameIndex = 9;

struct Box {
    IDType id;
    SInt16 tStartSittingPrefStruct::*field;
};
// SetSettings, GetSettings and IsChanged all walk this table, so a box added here is shown, stored
// and compared without further code. The member pointer limits it to SInt16 fields.
constexpr Box kBoxes[] = {
    {ID("shod"), &tStartSittingPrefStruct::askCardFolder},
    {ID("unmv"), &tStartSittingPrefStruct::unmvOption},
    {ID("sesu"), &tStartSittingPrefStruct::searchSubFolders},
    {ID("dfol"), &tStartSittingPrefStruct::deleteEmptySittingFolder},
    {ID("dnpr"), &tStartSittingPrefStruct::dontPromptForNames},
    {ID("unfp"), &tStartSittingPrefStruct::wholeCard},
};

// Cuts by bytes; a text shorter than `count`, or an empty one, comes back whole.
CStr255_AC firstCharacters(const CStr255_AC& text, size_t count) {
    return CStr255_AC(text.ToString().substr(0, count).c_str());
}

} // namespace

// fSets is left at its null initializer on purpose: were the handle copied, both destructors would
// dispose of the same menu. The copy makes its own in DoPostCreate.
TStartSittingPrefs::TStartSittingPrefs(const TStartSittingPrefs& other)
    : TPreferencesView(other), fSnapshot(other.fSnapshot) {}

// The order matters: the views are read while they still exist, then the popup lets go of the
// menu, and the menu is disposed of last so that the popup is not left holding a dead handle.
TStartSittingPrefs::~TStartSittingPrefs() {
    GetSettings();
    if (auto* sets = dynamic_cast<TPopup*>(FindSubView(kSetPopup)))
        sets->SetPopup(nullptr, 0, false);
    if (fSets != nullptr)
        DisposeMenu(fSets);
}

// Menu item n carries the name of set n, for 1 to 10, which is why sittingSetNumber can serve
// directly as the popup's current item. Does nothing until fSets exists.
void TStartSittingPrefs::FillSetPopup() {
    auto* sets = dynamic_cast<TPopup*>(FindSubView(kSetPopup));
    if (sets == nullptr || fSets == nullptr)
        return;
    std::vector<CStr255_AC> names;
    for (short n = 1; n <= 10; ++n)
        names.emplace_back(ConstStr255Param(getNewStartSittingPrefs(n)->sittingSetName));
    ReplaceMenuItems(fSets, names);
    sets->SetPopup(fSets, getMyStartSittingPrefs()->sittingSetNumber, false);
}

void TStartSittingPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    ShowView(this, ID("nwvw"), false);
    // With a camera as the source the subfolder box is dimmed, yet it still takes part in
    // SetSettings and GetSettings like the others.
    if (getMyInputPrefs()->sourceKind == kCameraSourceKind)
        if (TView* sub = FindSubView(ID("sesu")))
            sub->DimState(true, true);
    // The menu has to be made before FillSetPopup, which returns early while fSets is null.
    fSets = NewMenu(0, reinterpret_cast<ConstStr255Param>("\x04Sets"));
    FillSetPopup();
    SetSettings(getMyStartSittingPrefs());
    Check4EnableButtons();
    validateStartSittingPrefs(getMyStartSittingPrefs());
    // Copied after validation, so Revert brings back validated values.
    fSnapshot = *getMyStartSittingPrefs();
}

// The set popup follows the live record and not `record`, so a Revert, which passes the snapshot,
// leaves the chosen set as it is. The buttons are checked last because their state depends on the
// folder mode just shown.
void TStartSittingPrefs::SetSettings(const tStartSittingPrefStruct* record) {
    SetPopupItem(this, kSetPopup, getMyStartSittingPrefs()->sittingSetNumber);
    SetPopupItem(this, kFolderMode, record->sittingFolderMode);
    for (const Box& b : kBoxes)
        SetCheck(this, b.id, record->*b.field);
    SetText(this, kCardVolume, ConstStr255Param(record->cardVolumeName));
    SetText(this, kCardFolder, ConstStr255Param(record->cardFolderName));
    SetPopupItem(this, kScheme, record->sittingScheme);
    Check4EnableButtons();
}

// Item 3 of the folder mode popup is the one that uses the name options: with item 2 the button is
// off, with item 3 it is on. The fallback 0 keeps it off when the popup gives no item.
void TStartSittingPrefs::Check4EnableButtons() {
    if (TView* options = FindSubView(kNameOptions))
        EnableControl(options, PopupItem(this, kFolderMode, 0) == 3);
}

// Each current record value is passed along as the fallback for its view. The card folder's name
// and the set number are not collected here; ChooseCardFolder and DoEvent write those themselves.
void TStartSittingPrefs::GetSettings() {
    tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    r.sittingFolderMode = PopupItem(this, kFolderMode, r.sittingFolderMode);
    if (Has(this, kCardVolume))
        CopyToField(firstCharacters(TextValue(this, kCardVolume), 31), r.cardVolumeName, sizeof r.cardVolumeName);
    r.sittingScheme = PopupItem(this, kScheme, r.sittingScheme);
    for (const Box& b : kBoxes)
        r.*b.field = CheckValue(this, b.id, r.*b.field);
}

void TStartSittingPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    if (eventNumber == mPopupHit && id == kSetPopup) {
        // The views are stored first because SetSettings below redraws them from the record and
        // would overwrite edits not yet collected.
        GetSettings();
        r.sittingSetNumber = PopupItem(this, kSetPopup, r.sittingSetNumber);
        SetSettings(&r);
    } else if (eventNumber == mButtonHit && id == ID("edit")) {
        if (std::optional<CStr255_AC> name =
                AskSettingsName(CStr255_AC("Sitting Name:"), CStr255_AC(ConstStr255Param(r.sittingSetName)));
            name && Has(this, kSetPopup)) {
            CopyToField(*name, r.sittingSetName, sizeof r.sittingSetName);
            if (auto* sets = dynamic_cast<TPopup*>(FindSubView(kSetPopup)); sets != nullptr && fSets != nullptr) {
                // Replacing the text of the current item alone keeps the rest of the menu and the
                // selection; the popup is then redrawn to show the new name.
                SetMenuItemText(fSets, sets->GetCurrentItem(), ConstStr255Param(*name));
                sets->ForceRedraw();
            }
        }
    } else if (eventNumber == mPopupHit && (id == kFolderMode || id == kScheme)) {
        Check4EnableButtons();
    } else if (id == kNameOptions) {
        GoToCustomFolderNameWindow();
    } else if (id == ID("pcim")) {
        ChooseCardFolder();
    } else if (id == ID("alin")) {
        // The window receives a pointer into the live record. IsChanged does not compare this
        // part.
        GotoCopyImagePrefsWindow(&r.copyImages);
    }
}

void TStartSittingPrefs::GotoCopyImagePrefsWindow(tCopyImagesPref* record) {
    ::GotoCopyImagePrefsWindow(record);
}

// `volume` and `directory` go in as the dialog's starting folder and come back as the choice. When
// the dialog returns false, nothing in the record or the views has been touched.
void TStartSittingPrefs::ChooseCardFolder() {
    tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    SInt16 volume = gPCCardVRefNum;
    SInt32 directory = r.cardFolderDirID;
    if (!ChooseFolderWithShell(volume, directory, true, kCardFolderPrompt))
        return;
    r.cardFolderDirID = directory;
    Str255 folderName;
    Str255 volumeName;
    getFolderName(volume, directory, folderName, volumeName);
    // A Pascal string holds at most 255 bytes, so a longer path is cut to that length first.
    if (std::optional<std::filesystem::path> path = files::FolderPath(volume, directory))
        CopyToField(CStr255_AC(path->string().substr(0, 255).c_str()), r.cardFolderPath, sizeof r.cardFolderPath);
    CStr255_AC shown{ConstStr255Param(folderName)};
    // Directory 2 is the root of an HFS volume. It is shown under a name from the string list, or
    // as "Root" when that string is empty.
    if (directory == 2) {
        Str255 root;
        GetIndString(root, kRootNameStrings, kRootNameIndex);
        shown = root[0] != 0 ? CStr255_AC(ConstStr255Param(root)) : CStr255_AC("Root");
    }
    SetText(this, kCardFolder, shown);
    CopyToField(firstCharacters(shown, 31), r.cardFolderName, sizeof r.cardFolderName);
    CopyToField(firstCharacters(CStr255_AC(ConstStr255Param(volumeName)), 31), r.cardVolumeName,
                sizeof r.cardVolumeName);
    // Shown from the record after the cut to 31 bytes, so that view and record agree and the next
    // GetSettings reads back the same name.
    SetText(this, kCardVolume, ConstStr255Param(r.cardVolumeName));
}

// Compares the views, not the live record, with the snapshot: a snapshot folder mode of 2 and a
// popup at 3 give true. Snapshot values are also the fallbacks, so a view without a value counts
// as unchanged. The card folder's name is not compared.
bool TStartSittingPrefs::IsChanged() {
    const tStartSittingPrefStruct& s = fSnapshot;
    if (PopupItem(this, kFolderMode, s.sittingFolderMode) != s.sittingFolderMode ||
        PopupItem(this, kScheme, s.sittingScheme) != s.sittingScheme)
        return true;
    if (Has(this, kCardVolume) && TextValue(this, kCardVolume) != CStr255_AC(ConstStr255Param(s.cardVolumeName)))
        return true;
    for (const Box& b : kBoxes)
        if (CheckValue(this, b.id, s.*b.field) != s.*b.field)
            return true;
    return false;
}

// Resets the views alone; the record follows at the next GetSettings, at the latest when the panel
// goes.
void TStartSittingPrefs::Revert() {
    SetSettings(&fSnapshot);
}

// The default preference file has precedence, and the built-in defaults apply when reading it
// fails. fSnapshot stays as it was, so IsChanged can report the reset and Revert can undo it in
// the views.
void TStartSittingPrefs::SetFactorySettings() {
    if (!CopyFromDefaultPrefFile([](CStream_AC& s) { TStartSittingPrefObject().ReadFrom(s); }))
        setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
    SetSettings(getMyStartSittingPrefs());
}

void TStartSittingPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {ID("cls1"), ID("cls2"), ID("cls3"), kCardVolume})
        EnableControl(FindSubView(id), enable);
}
