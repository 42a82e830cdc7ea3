/*
 * Shows the live input record, getMyInputPrefs(), in the panel's views and reads it back from
 * them. SetSettings fills the views; GetSettings stores them, from the destructor and before
 * another input set is shown. The file kind and the camera kind share one source pop-up, one mode
 * pop-up and one option box, so SetSettings rebuilds the menus for the kind and each kind keeps
 * its own tSource in the record. fSnapshot, taken in DoPostCreate, is what IsChanged compares with
 * and Revert shows. The option windows write to the record themselves instead of waiting for
 * GetSettings.
 */
#include "prefspanels/TInputPreferences.h"

#include "foundation/ShellDialogs.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/SettingsNameWindow.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TFloatText.h"

#include <cstring>
#include <string>

MA_DEFINE_CLASS(TInputPreferences)

using namespace panelviews;

namespace {

constexpr IDType kKindCluster = ID("type");
constexpr IDType kSourcePopup = ID("filp");
constexpr IDType kModePopup = ID("mode");
constexpr IDType kOptionBox = ID("uspc");
constexpr IDType kRotationPopup = ID("rota");
constexpr IDType kSetPopup = ID("crst");
constexpr IDType kConfigure = ID("conf");
constexpr IDType kCameraView = ID("camv");
constexpr IDType kHotFolderView = ID("clvw");
constexpr IDType kCameraNameText = ID("cnam");
// The trailing space belongs to the identifier, which is four characters long.
constexpr IDType kCameraAppText = ID("app ");

// The check boxes GetSettings reads back, with their fields; the optional ones only when the panel has them.
struct Box {
    IDType id;
    // A pointer to member lets SetSettings, GetSettings and IsChanged run over one table: a row
    // added to kBoxes is shown, stored and compared without further code.
    SInt16 tInputPrefs::*field;
    bool optional;
};
constexpr Box kBoxes[] = {
    {ID("usth"), &tInputPrefs::useThumbnails, false},      {ID("cnfr"), &tInputPrefs::confirmNewImages, false},
    {ID("acqp"), &tInputPrefs::acqpOption, false},         {ID("ptor"), &tInputPrefs::renameNewImages, false},
    {ID("mupo"), &tInputPrefs::askPackageQuantity, false}, {ID("fgap"), &tInputPrefs::fgapOption, false},
    {ID("hotA"), &tInputPrefs::autoPreview, false},        {ID("pext"), &tInputPrefs::previewOnExternal, false},
    {ID("auma"), &tInputPrefs::autoMark, false},           {ID("atlo"), &tInputPrefs::keepImageProperties, true},
    {ID("meta"), &tInputPrefs::rotateByMetadata, true},    {ID("como"), &tInputPrefs::schoolPhotography, true},
    {ID("alws"), &tInputPrefs::acceptAllFiles, true},
};

// The order is the stored numbering: a source is kept as its menu item number, counted from 1, so
// a stored 2 shows "JPEG". Moving or removing an entry would change the meaning of records already
// saved. The same holds for the cameras and modes below.
const char* const kFileSources[] = {"Photoshop 2.0", "JPEG", "ALL Readable Files - incl Kodak TIFF",
                                    "Tiff",          "PICT", "Generic"};
const char* const kCameraSources[] = {"Sony St5",          "Sony DKC 5000", "Kodak", "Fuji",
                                      "Camera Hot Folder", "Nikon",         "Canon", "Camera PC-Card"};
const char* const kModes[] = {"Event Imaging", "Portrait Studio", "Photo Proofing"};

std::vector<CStr255_AC> namesOf(const char* const* names, size_t count) {
    return std::vector<CStr255_AC>(names, names + count);
}

// Null when the view is missing or is no TPopup; the callers test for that and leave the pop-up
// alone.
TPopup* popup(TView* panel, IDType id) {
    return dynamic_cast<TPopup*>(panel->FindSubView(id));
}

// 'rota' shows the rotation as 90 degrees (item 1), 270 degrees (item 2) or none (item 3); 180 degrees, which has
// no item, shows none.
SInt16 rotationItem(SInt16 rotation) {
    return rotation == 2 ? 1 : rotation == 1 ? 2 : 3;
}
// Inverse of rotationItem for its three items: a stored 2 shows item 1 and reads back as 2, a
// stored 1 shows item 2 and reads back as 1. Whatever shows item 3 reads back as 3.
SInt16 rotationOfItem(SInt16 item) {
    return item == 1 ? 2 : item == 2 ? 1 : 3;
}

} // namespace

// The menu handles are not copied and start out null, because the destructor disposes of them: two
// panels sharing a handle would free the same menu twice.
TInputPreferences::TInputPreferences(const TInputPreferences& other)
    : TPreferencesView(other), fSnapshot(other.fSnapshot) {}

TInputPreferences::~TInputPreferences() {
    // Has to come before the pop-ups lose their menus below, since it takes the source and the
    // mode from their current items.
    GetSettings();
    // The pop-ups go after this body: they must not keep the menus freed here.
    for (IDType id : {kSourcePopup, kModePopup, kSetPopup})
        if (TPopup* p = popup(this, id))
            p->SetPopup(nullptr, 0, false);
    // The handles are still null in a panel, such as a fresh copy, whose DoPostCreate has not run.
    for (MenuHandle menu : {fSources, fModes, fSets})
        if (menu != nullptr)
            DisposeMenu(menu);
}

void TInputPreferences::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // The base disables a view 'type', which here is the source-kind choice the operator has to be able to make;
    // a locked panel is disabled whole by the window afterwards.
    if (TView* kind = FindSubView(kKindCluster))
        kind->ViewEnable(true, false);
    ShowView(this, ID("nwvw"), false);
    // The titles are Pascal strings, so the leading byte is the length: 6 for Source, 4 for Mode
    // and Sets. The menus must exist before FillSetPopup and SetSettings run, because a pop-up
    // without its menu is skipped there.
    fSources = NewMenu(kInputSourceMenu, reinterpret_cast<ConstStr255Param>("\x06Source"));
    fModes = NewMenu(kInputModeMenu, reinterpret_cast<ConstStr255Param>("\x04Mode"));
    fSets = NewMenu(0, reinterpret_cast<ConstStr255Param>("\x04Sets"));
    FillSetPopup();
    // Not renewed by later calls of SetSettings, so Revert leads back to the values the panel
    // opened with.
    fSnapshot = *getMyInputPrefs();
    SetSettings(getMyInputPrefs());
    const SInt16 type = getMyInputPrefs()->inputType;
    ShowView(this, kConfigure, type == 15 || type == 7);
}

void TInputPreferences::FillSetPopup() {
    TPopup* sets = popup(this, kSetPopup);
    if (sets == nullptr || fSets == nullptr)
        return;
    std::vector<CStr255_AC> names;
    // Item n is input set n, so the pop-up's item number serves as inputSetNumber without
    // conversion.
    for (short n = 1; n <= 10; ++n)
        names.emplace_back(ConstStr255Param(getNewInputPrefs(n)->inputSetName));
    ReplaceMenuItems(fSets, names);
    sets->SetPopup(fSets, getMyInputPrefs()->inputSetNumber, false);
}

void TInputPreferences::PrepareInputPopup(OSType kind) {
    TPopup* sources = popup(this, kSourcePopup);
    if (sources == nullptr || fSources == nullptr)
        return;
    if (kind == kFileSourceKind) {
        ReplaceMenuItems(fSources, namesOf(kFileSources, std::size(kFileSources)));
        // The platform's image importers are always there, so "Generic" (item 6) stays available.
        sources->SetPopup(fSources, getMyInputPrefs()->fileSource.source, true);
    } else {
        ReplaceMenuItems(fSources, namesOf(kCameraSources, std::size(kCameraSources)));
        // Items 1, 2 and 4 (Sony St5, Sony DKC 5000 and Fuji) are disabled rather than left out so
        // that the others keep their stored numbers: Camera Hot Folder has to stay item 5.
        for (MenuItemIndex item : {1, 2, 4})
            DisableMenuItem(fSources, item);
        // Item 1 is only a starting value; SetSettings goes on to SetSourceItems, which selects
        // the stored source.
        sources->SetPopup(fSources, 1, true);
    }
}

void TInputPreferences::PrepareModePopup(OSType kind) {
    TPopup* modes = popup(this, kModePopup);
    if (modes == nullptr || fModes == nullptr)
        return;
    const bool camera = kind != kFileSourceKind;
    // Files get the first mode alone, "Event Imaging"; cameras get all three, which
    // EnableModeItems4Camera then narrows by source.
    ReplaceMenuItems(fModes, namesOf(kModes, camera ? 3 : 1));
    if (!camera) {
        modes->SetPopup(fModes, 1, false);
    } else {
        modes->SetPopup(fModes, getMyInputPrefs()->cameraSource.mode, false);
        EnableModeItems4Camera();
        // EnableModeItems4Camera may have reset the pop-up to item 1, so the stored mode is
        // selected once more.
        modes->SetCurrentItem(getMyInputPrefs()->cameraSource.mode, false);
    }
    modes->ForceRedraw();
}

// Limits the modes to those the camera source on show allows. Source 1 loses mode 3, source 4
// loses mode 2, sources 2, 3, 5, 6 and 8 keep mode 1 alone, and source 7 keeps them all. It reads
// the source from the pop-up and not from the record, so the pop-up must already show the right
// one.
void TInputPreferences::EnableModeItems4Camera() {
    TPopup* modes = popup(this, kModePopup);
    if (modes == nullptr || fModes == nullptr)
        return;
    // The cases below only disable items, so the limits of the source chosen before have to be
    // lifted first or they would add up.
    for (MenuItemIndex item = 1; item <= CountMenuItems(fModes); ++item)
        EnableMenuItem(fModes, item);
    auto reset = [modes] {
        modes->SetMinimum(1, false);
        modes->SetMaximum(4, false);
        modes->SetCurrentItem(1, false);
    };
    const SInt16 source = PopupItem(this, kSourcePopup, 0);
    switch (source) {
    case 1:
        if (modes->GetCurrentItem() == 3)
            reset();
        DisableMenuItem(fModes, 3);
        break;
    case 2:
    case 3:
    case 5:
    case 6:
    case 8:
        reset();
        DisableMenuItem(fModes, 2);
        DisableMenuItem(fModes, 3);
        break;
    case 4:
        if (modes->GetCurrentItem() == 2 || modes->GetCurrentItem() == 4)
            reset();
        DisableMenuItem(fModes, 2);
        break;
    default:
        break;
    }
    modes->ForceRedraw();
}

void TInputPreferences::SetSourceItems(const tSource* source) {
    SetPopupItem(this, kSourcePopup, source->source);
    SetPopupItem(this, kModePopup, source->mode);
    SetCheck(this, kOptionBox, source->option);
}

// The views do not tell which kind they belong to, so the caller must pass the tSource whose menu
// is on show. With the wrong one, item 5 for "Camera Hot Folder" would be stored among the files
// as "PICT".
void TInputPreferences::GetSourceItems(tSource* source) {
    source->source = PopupItem(this, kSourcePopup, source->source);
    source->mode = PopupItem(this, kModePopup, source->mode);
    source->option = CheckValue(this, kOptionBox, source->option);
}

// The order matters: the source menu must hold the kind's items before SetSourceItems selects one,
// and the source must be selected before PrepareModePopup, which derives the allowed camera modes
// from it.
void TInputPreferences::SetSettings(const tInputPrefs* record) {
    PrepareInputPopup(record->sourceKind);
    SetChoice(this, kKindCluster, record->sourceKind);
    SetSourceItems(record->sourceKind == kFileSourceKind ? &record->fileSource : &record->cameraSource);
    PrepareModePopup(record->sourceKind);
    SetPopupItem(this, kRotationPopup, rotationItem(record->rotation));
    for (const Box& b : kBoxes)
        SetCheck(this, b.id, record->*b.field);
    if (TView* camera = FindSubView(kCameraView))
        camera->Locate(record->sourceKind == kFileSourceKind ? CLongPoint_AC(399, 17) : CLongPoint_AC(199, 17), true);
    ShowView(this, kConfigure, record->inputType == 15 || record->inputType == 7);
    SetText(this, kCameraNameText, ConstStr255Param(record->cameraName));
    SetPopupItem(this, kSetPopup, getMyInputPrefs()->inputSetNumber);
    ForceRedraw();
}

// Stores the source of the kind on show and leaves the other kind's tSource as it was. inputType
// is derived from that source, so it lags behind the pop-ups until this runs. sourceKind is not
// written here; the radio branch of DoEvent stores it at once.
void TInputPreferences::GetSettings() {
    tInputPrefs& r = *getMyInputPrefs();
    if (ChoiceOf(this, kKindCluster) == kFileSourceKind) {
        GetSourceItems(&r.fileSource);
        r.inputType = translateFileSourceToInput(&r.fileSource);
    } else {
        GetSourceItems(&r.cameraSource);
        r.memoryCardInput = 0;
        r.inputType = translateCameraSourceToInput(&r.cameraSource);
    }
    r.rotation = rotationOfItem(PopupItem(this, kRotationPopup, rotationItem(r.rotation)));
    for (const Box& b : kBoxes)
        r.*b.field = CheckValue(this, b.id, r.*b.field);
}

// Numbers 3 ("Kodak") and 5 ("Camera Hot Folder") mean this only in the camera list; among the
// files they are other formats, hence the test of the kind.
void TInputPreferences::ShowConfigureButtons(OSType kind, SInt16 source) {
    const bool camera = kind == kCameraSourceKind;
    ShowView(this, kConfigure, camera && (source == 5 || source == 3));
    ShowView(this, kHotFolderView, camera && source == 5);
}

void TInputPreferences::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    tInputPrefs& r = *getMyInputPrefs();
    if (eventNumber == mPopupHit && id == kSetPopup) {
        // SetSettings overwrites the views from the record, so edits not yet stored would be lost
        // without this call.
        GetSettings();
        r.inputSetNumber = PopupItem(this, kSetPopup, r.inputSetNumber);
        SetSettings(&r);
    } else if (eventNumber == mButtonHit && id == ID("edit")) {
        if (std::optional<CStr255_AC> name =
                AskSettingsName(CStr255_AC("Input Name:"), CStr255_AC(ConstStr255Param(r.inputSetName)));
            name && Has(this, kSetPopup)) {
            CopyToField(*name, r.inputSetName, sizeof r.inputSetName);
            if (TPopup* sets = popup(this, kSetPopup); sets != nullptr && fSets != nullptr) {
                // The text is changed inside the menu the pop-up already holds, so the pop-up has
                // to be told to redraw. The current item is the set being renamed.
                SetMenuItemText(fSets, sets->GetCurrentItem(), ConstStr255Param(*name));
                sets->ForceRedraw();
            }
        }
    } else if (eventNumber == mRadioHit && IsShown()) {
        const OSType kind = ChoiceOf(this, kKindCluster);
        if (kind == kFileSourceKind || kind == kCameraSourceKind) {
            // The cluster already shows the new kind while the pop-ups do not. Going from files to
            // camera, kind is the camera kind and the pop-ups are read into fileSource, before
            // SetSettings refills them with the camera's items.
            r.sourceKind = kind;
            // The pop-ups still show the kind left: its source keeps what they show.
            GetSourceItems(kind == kFileSourceKind ? &r.cameraSource : &r.fileSource);
            SetSettings(&r);
            // SetSettings judged the button by inputType, which still belongs to the kind just
            // left; here it is judged again by the source now on show.
            ShowConfigureButtons(kind, PopupItem(this, kSourcePopup, 0));
        }
    } else if (eventNumber == mPopupHit && id == kSourcePopup) {
        const OSType kind = ChoiceOf(this, kKindCluster);
        // Choosing "Camera Hot Folder" (5), for instance, puts the mode back to 1 and disables
        // modes 2 and 3.
        if (kind == kCameraSourceKind)
            EnableModeItems4Camera();
        ShowConfigureButtons(kind, PopupItem(this, kSourcePopup, 0));
    } else if (id == ID("chap")) {
        ChooseCameraApplication();
    } else if (id == kConfigure) {
        if (PopupItem(this, kSourcePopup, 0) == 3)
            RunKodakOrderWindow();
        else
            GoToHotFolderSettingsWindow(&r);
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

// Nothing is touched until the dialog returns noErr, so a cancelled choice leaves the record, the
// view and the held application as they were.
void TInputPreferences::ChooseCameraApplication() {
    FSSpec chosen{};
    if (ShellChooseFile(&chosen, FOUR_CHAR_CODE("APPL"), kCameraApplicationPrompt) != noErr)
        return;
    tInputPrefs& r = *getMyInputPrefs();
    CopyToField(CStr255_AC(ConstStr255Param(chosen.name)), r.cameraAppName, sizeof r.cameraAppName);
    SetText(this, kCameraAppText, ConstStr255Param(r.cameraAppName));
    // Its alias file is written with the settings window's OK; Cancel keeps the one chosen before.
    HoldCameraApplication(chosen);
}

void TInputPreferences::RunKodakOrderWindow() {
    TWindow* window = gViewServer->NewTemplateWindow(kKodakCameraOrderWindowID, nullptr);
    if (window == nullptr)
        return;
    tInputPrefs& r = *getMyInputPrefs();
    // A stored 5 shows 'dcsc' and any other value shows 'proc'. OK writes 5 or 4, so a value that
    // was neither becomes 4.
    SetChoice(window, ID("camo"), r.kodakCameraOrder == 5 ? ID("dcsc") : ID("proc"));
    if (window->PoseModally() == ID("ok  "))
        r.kodakCameraOrder = ChoiceOf(window, ID("camo")) == ID("dcsc") ? 5 : 4;
    // The window is freed by Close, so its choice is read before this and the pointer must not be
    // used afterwards.
    window->SetFreeOnClosing(true);
    window->Close();
}

// The record passed must be the live one: the window's 'chap' writes the application name to
// getMyInputPrefs(), and Cancel can only undo that if record is the same object.
void TInputPreferences::GoToHotFolderSettingsWindow(tInputPrefs* record) {
    TWindow* window = gViewServer->NewTemplateWindow(kHotFolderOptionsWindowID, nullptr);
    if (window == nullptr)
        return;
    struct Flag {
        IDType id;
        SInt16 tInputPrefs::*field;
    };
    // One table serves both directions, filling the boxes before the window is posed and reading
    // them after OK.
    const Flag flags[] = {
        {ID("frnt"), &tInputPrefs::cameraAppInFront},      {ID("alca"), &tInputPrefs::launchCameraApp},
        {ID("strt"), &tInputPrefs::clearHotFolderAtStart}, {ID("rtrn"), &tInputPrefs::clearHotFolderAtEnd},
        {ID("drng"), &tInputPrefs::restartAfter30},        {ID("diim"), &tInputPrefs::deleteAfterTakeIn},
    };
    for (const Flag& f : flags)
        SetCheck(window, f.id, record->*f.field);
    SetText(window, kCameraNameText, ConstStr255Param(record->cameraName));
    SetText(window, kCameraAppText, ConstStr255Param(record->cameraAppName));
    if (auto* delay = dynamic_cast<TFloatText*>(window->FindSubView(ID("dlay")))) {
        delay->SetMin(0.0, false);
        delay->SetMax(99.99, false);
        delay->SetFormat(CStr255_AC("#0.00"), false);
        delay->SetValue(record->hotFolderDelay, true);
    }
    // The camera application chosen in the window counts only with its OK: Cancel puts back the name and the
    // application held before.
    Str31 appName;
    // Str31 takes 32 bytes, and both copies use that size, so cameraAppName must not be made
    // shorter.
    std::memcpy(appName, record->cameraAppName, sizeof appName);
    const std::optional<FSSpec> heldApplication = HeldCameraApplication();
    const bool confirmed = window->PoseModally() == ID("ok  ");
    if (!confirmed) {
        std::memcpy(record->cameraAppName, appName, sizeof appName);
        HoldCameraApplication(heldApplication);
    }
    if (confirmed) {
        for (const Flag& f : flags)
            record->*f.field = CheckValue(window, f.id, record->*f.field);
        CopyToField(TextValue(window, kCameraNameText), record->cameraName, sizeof record->cameraName);
        if (auto* delay = dynamic_cast<TFloatText*>(window->FindSubView(ID("dlay")))) {
            // GetValue fills a double while the record holds a Float32, so the value goes through
            // a local and is narrowed on the way back.
            double seconds = record->hotFolderDelay;
            delay->GetValue(seconds);
            record->hotFolderDelay = Float32(seconds);
        }
    }
    window->SetFreeOnClosing(true);
    window->Close();
}

bool TInputPreferences::IsChanged() {
    const tInputPrefs& s = fSnapshot;
    const OSType kind = ChoiceOf(this, kKindCluster);
    // The kind is compared first because the source numbers of two kinds cannot be compared: 3 is
    // "Kodak" in one list and "ALL Readable Files" in the other.
    if (kind != s.sourceKind)
        return true;
    const tSource& shown = kind == kFileSourceKind ? s.fileSource : s.cameraSource;
    if (PopupItem(this, kSourcePopup, shown.source) != shown.source ||
        PopupItem(this, kModePopup, shown.mode) != shown.mode ||
        CheckValue(this, kOptionBox, shown.option) != shown.option)
        return true;
    if (PopupItem(this, kRotationPopup, rotationItem(s.rotation)) != rotationItem(s.rotation))
        return true;
    for (const Box& b : kBoxes)
        if (CheckValue(this, b.id, s.*b.field) != s.*b.field)
            return true;
    return false;
}

// Changes the views only; the record is not written here.
void TInputPreferences::Revert() {
    SetSettings(&fSnapshot);
}

void TInputPreferences::SetFactorySettings() {
    // The built-in factory values are the fallback for when the default preference file cannot be
    // copied. The views are refilled either way, and fSnapshot stays, so Revert still leads back
    // to the values from before.
    if (!CopyFromDefaultPrefFile([](CStream_AC& s) { TInputPrefs().ReadFrom(s); }))
        setMyInputPrefToFactoryDefaults(getMyInputPrefs());
    SetSettings(getMyInputPrefs());
}

void TInputPreferences::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    // The source kind is listed because DoPostCreate enables it by itself; the lock has to reach
    // it too.
    for (IDType id : {kKindCluster, ID("cls1"), ID("atlo"), kRotationPopup, ID("usth")})
        EnableControl(FindSubView(id), enable);
}
