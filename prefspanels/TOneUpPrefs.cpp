/*
 * Moves the settings of two panels between their records and the controls that show them. After
 * creation a panel keeps a snapshot of its record and shows the record in its views; the
 * destructor reads the views back, while Revert and IsChanged work from the snapshot. The first
 * panel also builds a folder menu at run time and has to fill it before it can select the stored
 * folder by name. Template names go into the record as soon as a valid file is chosen. The second
 * panel swaps explanation texts with its pop-up and leaves for another panel by posting a command
 * to the window.
 */
#include "prefspanels/TOneUpPrefs.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TWindow.h"
#include "prefs/PreferenceKeys.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/PreferenceAreas.h"
#include "prefspanels/TPreferencesWindow.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TPostMenuCommand.h"

#include <cstring>

MA_DEFINE_CLASS(TNewOneUpPrefs)
MA_DEFINE_CLASS(TPreviewImagePrefs)

using namespace panelviews;

namespace {

constexpr IDType kMatch = ID("matc");
constexpr IDType kRotate = ID("rota");
constexpr IDType kResize = ID("resi");
constexpr IDType kTemplateName = ID("name");
constexpr IDType kChooseTemplate = ID("link");
constexpr IDType kFolderPopup = ID("ovfo");
constexpr IDType kZoomGroup = ID("view");
constexpr IDType kZoomCluster = ID("whzo");
constexpr IDType kZoomDpi = ID("dpi ");
constexpr IDType kZoomTemplateName = ID("ptem");
constexpr IDType kChooseZoomTemplate = ID("psel");
constexpr IDType kKeepInFiles = ID("atlo");
constexpr IDType kCloseAfterChoice = ID("clck");
constexpr IDType kMatchTemplate = ID("arck");
constexpr IDType kNewColorAdjust = ID("nwca");
constexpr IDType kReadOnly = ID("rdon");

constexpr IDType kChoicePopup = ID("pich");
constexpr IDType kGoToPromptArea = ID("butb");
constexpr IDType kGoToFreezeFrameArea = ID("buta");
constexpr SInt16 kPromptForImagesArea = 23;
constexpr SInt16 kFreezeFrameStartupArea = 24;

// The zoom radios carry consecutive identifiers, so the kind is added to the last character: kind
// 0 gives 'zoo1' and kind 2 gives 'zoo3'. The destructor subtracts 'zoo1' to get the kind back, so
// both places must change together.
IDType zoomRadio(SInt16 kind) {
    return ID("zoo1") + IDType(kind);
}

// Null when the panel has no such view or when the view is not a pop-up, so callers test the
// result.
TPopup* folderPopup(TView* panel) {
    return dynamic_cast<TPopup*>(panel->FindSubView(kFolderPopup));
}

CStr255_AC currentItemText(TView* panel) {
    CStr255_AC text;
    if (TPopup* popup = folderPopup(panel))
        popup->GetItemText(popup->GetCurrentItem(), text);
    return text;
}

// The choose-file dialog in `folder` for a file of `type`; true with `file` set when one was chosen.
bool chooseIn(const FSSpec& folder, OSType type, FSSpec& file) {
    // The dialog starts from the volume and directory of the folder; the name is cleared because
    // no file has been picked yet.
    file = folder;
    file.name[0] = 0;
    return ShellChooseFile(&file, type, kChooseKeyTemplatePrompt) == noErr;
}

} // namespace

// The subviews still exist while this body runs, which is why the controls can be read here. The
// folder name has to be read before the pop-up gives up its menu further down.
TNewOneUpPrefs::~TNewOneUpPrefs() {
    tNewOneUpPrefStruct* r = getMyNewOneUpPrefs();
    r->matchOrientation = CheckValue(this, kMatch, r->matchOrientation);
    // Item 1 stands for direction 2 and any other item for direction 1. The mapping turns a
    // fallback item into a direction as well, so the view is tested first; without the test a
    // panel lacking it would overwrite the stored direction.
    if (Has(this, kRotate))
        r->rotateDirection = PopupItem(this, kRotate, 1) == 1 ? 2 : 1;
    r->defaultResizeMode = PopupItem(this, kResize, r->defaultResizeMode);
    // Without a pop-up the text would be empty and would wipe the stored folder name, so the field
    // is then left alone.
    if (folderPopup(this) != nullptr)
        CopyToField(currentItemText(this), r->ckFolderName, sizeof r->ckFolderName);
    // No chosen radio gives 0 and keeps the stored kind. Otherwise 'zoo3' minus 'zoo1' stores kind
    // 2, for example.
    if (const IDType chosen = ChoiceOf(this, kZoomCluster); chosen != 0)
        r->ckZoomKind = SInt16(chosen - ID("zoo1"));
    r->ckZoomDpi = SInt16(NumberValue(this, kZoomDpi, r->ckZoomDpi));
    r->keepCKPropertiesInFiles = CheckValue(this, kKeepInFiles, r->keepCKPropertiesInFiles);
    r->closeAfterTemplateChoice = CheckValue(this, kCloseAfterChoice, r->closeAfterTemplateChoice);
    r->matchTemplateOrientation = CheckValue(this, kMatchTemplate, r->matchTemplateOrientation);
    r->newColorAdjust = CheckValue(this, kNewColorAdjust, r->newColorAdjust);
    r->ckPropertiesReadOnly = CheckValue(this, kReadOnly, r->ckPropertiesReadOnly);
    // The pop-up is still alive at this point, so it lets go of the menu before DisposeMenu frees
    // it; otherwise it would hold a dead handle.
    if (TPopup* popup = folderPopup(this))
        popup->SetPopup(nullptr, 0, false);
    if (MenuHandle menu = GetMenuHandle(kChromaKeyFolderMenu))
        DisposeMenu(menu);
}

void TNewOneUpPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    MenuHandle menu = GetMenuHandle(kChromaKeyFolderMenu);
    // The menu is looked up by its number first, so one that is still installed is used again
    // rather than created twice.
    if (menu == nullptr) {
        // The first byte is the Pascal length, 7 for "Folders". The literal is split because the F
        // would otherwise be read as another digit of the hex escape.
        menu = NewMenu(kChromaKeyFolderMenu, reinterpret_cast<ConstStr255Param>("\x07"
                                                                                "Folders"));
        // Inserting with hierMenu makes the menu known to GetMenuHandle without giving it a title
        // in the menu bar.
        InsertMenu(menu, hierMenu);
    }
    // Emptied before filling, so that a menu found already installed does not list its folders
    // twice.
    ReplaceMenuItems(menu, {});
    addFoldersToPopup(StationOneUpTemplatesFolder(), kChromaKeyFolderMenu);
    if (TPopup* popup = folderPopup(this)) {
        // The number of folders is known only now, so the control's maximum is set from the
        // finished menu. SetSettings must come later, because it searches these items for the
        // stored folder.
        popup->SetPopup(menu, 1, false);
        popup->SetMaximum(CountMenuItems(menu), true);
    }
    // The group belongs to kinds 1 and 2, which are the radios 'zoo2' and 'zoo3' that DoEvent
    // tests for.
    const SInt16 kind = getMyNewOneUpPrefs()->ckZoomKind;
    ShowView(this, kZoomGroup, kind == 1 || kind == 2);
    fSnapshot = *getMyNewOneUpPrefs();
    // Always on: the switch is shown for what it is, never changed.
    if (TView* box = FindSubView(kNewColorAdjust))
        EnableControl(box, false);
    SetSettings(getMyNewOneUpPrefs());
}

// Takes any record of this type, so that the live record, the factory values and the snapshot are
// all shown the same way.
void TNewOneUpPrefs::SetSettings(const tNewOneUpPrefStruct* record) {
    SetCheck(this, kMatch, record->matchOrientation);
    SetPopupItem(this, kResize, record->defaultResizeMode);
    // The reverse of the destructor's mapping: direction 2 shows item 1, everything else item 2. A
    // stored 0 therefore shows item 2 and is written back as 1.
    SetPopupItem(this, kRotate, record->rotateDirection == 2 ? 1 : 2);
    // An empty name is skipped, which leaves the text the view already shows.
    if (record->ckTemplateName[0] != 0)
        SetText(this, kTemplateName, record->ckTemplateName);
    if (record->zoomTemplateName[0] != 0)
        SetText(this, kZoomTemplateName, record->zoomTemplateName);
    if (TPopup* popup = folderPopup(this)) {
        const CStr255_AC name(ConstStr255Param(record->ckFolderName));
        MenuHandle menu = GetMenuHandle(kChromaKeyFolderMenu);
        const SInt16 count = menu != nullptr ? CountMenuItems(menu) : 0;
        // The folder is matched by name because its item number depends on which folders were
        // found this time. When no item has the name, the selection stays where it was.
        for (SInt16 item = 1; item <= count; ++item) {
            CStr255_AC text;
            popup->GetItemText(item, text);
            if (text == name)
                popup->SetCurrentItem(item, true);
        }
    }
    SetChoice(this, kZoomCluster, zoomRadio(record->ckZoomKind));
    SetNumber(this, kZoomDpi, record->ckZoomDpi);
    SetCheck(this, kKeepInFiles, record->keepCKPropertiesInFiles);
    SetCheck(this, kCloseAfterChoice, record->closeAfterTemplateChoice);
    SetCheck(this, kMatchTemplate, record->matchTemplateOrientation);
    SetCheck(this, kNewColorAdjust, record->newColorAdjust);
    SetCheck(this, kReadOnly, record->ckPropertiesReadOnly);
}

void TNewOneUpPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    tNewOneUpPrefStruct* r = getMyNewOneUpPrefs();
    if (eventNumber == mButtonHit && id == kChooseTemplate) {
        // The dialog opens in the subfolder picked in the pop-up: the templates folder supplies
        // the volume, and findFolder turns the item's name into the directory.
        FSSpec folder = StationOneUpTemplatesFolder();
        Str255 name;
        // The text is a temporary that ends with this statement, so its bytes are copied into a
        // buffer that findFolder can use afterwards.
        std::memcpy(name, ConstStr255Param(currentItemText(this)), sizeof name);
        folder.parID = findFolder(StationOneUpTemplatesFolder(), name);
        FSSpec file;
        if (!chooseIn(folder, FOUR_CHAR_CODE("tmp2"), file))
            return;
        // The record is written only after both the dialog and this check have passed, so a
        // cancelled or refused choice leaves the old name in place.
        if (!IsExistingTemplateFile2(file)) {
            DisplayNormalMessage("This is not a valid ChromaKey Template File\xC9");
            return;
        }
        CopyToField(CStr255_AC(ConstStr255Param(file.name)), r->ckTemplateName, sizeof r->ckTemplateName);
        SetText(this, kTemplateName, r->ckTemplateName);
    } else if (eventNumber == mButtonHit && id == kChooseZoomTemplate) {
        FSSpec file;
        if (!chooseIn(StationTemplatesFolder(), FOUR_CHAR_CODE("tmpl"), file))
            return;
        if (!IsExistingTemplateFile(file)) {
            DisplayNormalMessage("This is not a valid Template File\xC9");
            return;
        }
        CopyToField(CStr255_AC(ConstStr255Param(file.name)), r->zoomTemplateName, sizeof r->zoomTemplateName);
        SetText(this, kZoomTemplateName, r->zoomTemplateName);
    } else if (eventNumber == mRadioHit) {
        // The cluster is asked for its present choice instead of relying on the radio that sent
        // the event.
        const IDType chosen = ChoiceOf(this, kZoomCluster);
        ShowView(this, kZoomGroup, chosen == ID("zoo2") || chosen == ID("zoo3"));
    }
}

// Edits to the other controls do not enable Revert, but the destructor still stores them.
bool TNewOneUpPrefs::IsChanged() {
    return CheckValue(this, kMatch, fSnapshot.matchOrientation) != fSnapshot.matchOrientation ||
           PopupItem(this, kResize, fSnapshot.defaultResizeMode) != fSnapshot.defaultResizeMode;
}

void TNewOneUpPrefs::Revert() {
    SetSettings(&fSnapshot);
}

// The bundle's value is tried first and the code's values fill in when it cannot be read. Showing
// the record afterwards is essential: the destructor would otherwise write the old control values
// over the factory ones.
void TNewOneUpPrefs::SetFactorySettings() {
    if (!CopyFromDefaultPrefFile([](CStream_AC& s) { TChromaKeyModePrefs().ReadFrom(s); }))
        setMyNewOneUpPrefToFactoryDefaults(getMyNewOneUpPrefs());
    SetSettings(getMyNewOneUpPrefs());
}

void TNewOneUpPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    // Every control follows the lock, so that a locked panel changes nothing; the colour switch stays disabled.
    for (IDType id : {kMatch, kRotate, kResize, kChooseTemplate, kFolderPopup, kZoomCluster, zoomRadio(0), zoomRadio(1),
                      zoomRadio(2), zoomRadio(3), kZoomDpi, kChooseZoomTemplate, kKeepInFiles, kCloseAfterChoice,
                      kMatchTemplate, kReadOnly})
        if (TView* view = FindSubView(id))
            EnableControl(view, enable);
}

TPreviewImagePrefs::~TPreviewImagePrefs() {
    tPreviewImagePrefStruct* r = getMyPreviewImagePrefs();
    r->previewImagesChoice = PopupItem(this, kChoicePopup, r->previewImagesChoice);
}

void TPreviewImagePrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // The place of 'txt1' is where the chosen explanation goes, so it must be noted before
    // ShowExplanation first moves the texts.
    if (TView* text = FindSubView(ID("txt1")))
        fTextLocation = text->GetLocation();
    fSnapshot = *getMyPreviewImagePrefs();
    SetPopupItem(this, kChoicePopup, fSnapshot.previewImagesChoice);
    ShowExplanation();
}

// Adding n to 'txt0' gives 'txt1' to 'txt4'. The text whose number equals the pop-up item moves to
// the noted place and the others to (400, 400); choosing item 3 brings in 'txt3'.
void TPreviewImagePrefs::ShowExplanation() {
    const SInt16 chosen = PopupItem(this, kChoicePopup, 0);
    for (SInt16 n = 1; n <= 4; ++n)
        if (TView* text = FindSubView(ID("txt0") + IDType(n)))
            text->Locate(n == chosen ? fTextLocation : CLongPoint_AC(400, 400), true);
}

void TPreviewImagePrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mPopupHit && id == kChoicePopup) {
        ShowExplanation();
    } else if (eventNumber == mButtonHit && (id == kGoToFreezeFrameArea || id == kGoToPromptArea)) {
        // Each button goes to its own area wherever the list holds it (list positions are not area numbers); an
        // area the list does not hold is not shown, rather than whichever panel has that position or none.
        const SInt16 position =
            getItemNumberFromConstant(id == kGoToFreezeFrameArea ? kFreezeFrameStartupArea : kPromptForImagesArea);
        if (position == 0)
            return;
        // Set before the command is posted, because the window reads this position when it
        // rebuilds the panel.
        gLastSelectedPreference = position;
        // The rebuild deletes this panel, so it is posted to run later instead of being called
        // while the panel is still handling its own event.
        if (TWindow* window = GetWindow(); window != nullptr && gApplication != nullptr)
            gApplication->PostCommand(new TPostWindowMenuCommand(window, cRebuildPreferencePanel, 0));
    }
}

bool TPreviewImagePrefs::IsChanged() {
    return PopupItem(this, kChoicePopup, fSnapshot.previewImagesChoice) != fSnapshot.previewImagesChoice;
}

void TPreviewImagePrefs::Revert() {
    SetPopupItem(this, kChoicePopup, fSnapshot.previewImagesChoice);
    ShowExplanation();
}

// Takes the code's factory values directly and does not look for a value in the bundle.
void TPreviewImagePrefs::SetFactorySettings() {
    setMyPreviewImagePrefToFactoryDefaults(getMyPreviewImagePrefs());
    SetPopupItem(this, kChoicePopup, getMyPreviewImagePrefs()->previewImagesChoice);
    ShowExplanation();
}

void TPreviewImagePrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    if (TView* view = FindSubView(kChoicePopup))
        EnableControl(view, enable);
}
