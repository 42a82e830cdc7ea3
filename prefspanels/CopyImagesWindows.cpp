/*
 * Runs the modal windows that edit the copy-images settings, the sub-folders and the five backup
 * folders. A window is made from a template, filled from the settings, posed, read back on OK,
 * then closed and freed. The copy-images window opens the others from its event handler, and they
 * write their own results, so those stay even if the copy-images window is cancelled afterwards.
 * Dimming is not tracked step by step: it is worked out again from the current control values
 * after the controls are filled and after events. A newly chosen backup folder waits in its
 * window's fields until OK.
 */
#include "prefspanels/CopyImagesWindows.h"

#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/BackupFolderPrefs.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/InputPrefs.h"
#include "prefs/PanelHelpers.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/SettingsNameWindow.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TCustomFileNameWindow.h"
#include "widgets/TMasterDirectoryWindow.h"

#include <string>

MA_DEFINE_CLASS(TCustomCopyPrefWindow)
MA_DEFINE_CLASS(TSelectFolderWindow)
MA_DEFINE_CLASS(TCustomizeBackupWindow)

using namespace panelviews;

namespace {

// Packs three letters and a digit into a four-character view ID, the first letter in the highest
// byte: "cnf" and 3 give 'cnf3'. The prefix must be a three-letter literal, as the fourth array
// element is its terminator, and n must stay within 0 to 9 to yield a digit.
IDType numbered(const char (&prefix)[4], int n) {
    return (IDType(UInt8(prefix[0])) << 24) | (IDType(UInt8(prefix[1])) << 16) | (IDType(UInt8(prefix[2])) << 8) |
           IDType(UInt8('0' + n));
}

void enable(TView* root, IDType id, bool on) {
    EnableControl(root->FindSubView(id), on);
}

// Rules 1 to 6, shared by the copy-images and the backup-folder windows; each only where its views exist.
void adjustSharedViews(TView* w) {
    // A checked 'usth' clears 'foor', so the two do not stay on together. This comes before the
    // 'foor' rule so that 'cls6' is dimmed in the same pass.
    if (Has(w, ID("usth")) && CheckValue(w, ID("usth"), 0) != 0)
        SetCheck(w, ID("foor"), 0);
    if (Has(w, ID("crop"))) {
        const bool crop = CheckValue(w, ID("crop"), 0) != 0;
        for (IDType id : {ID("cls5"), ID("hsiz"), ID("vsiz")})
            enable(w, id, crop);
        // The box itself is enabled again because the rule for item 4 of 'type' may have dimmed it
        // in an earlier pass; the 'foor' rule does the same.
        enable(w, ID("crop"), true);
    }
    if (Has(w, ID("foor"))) {
        enable(w, ID("cls6"), CheckValue(w, ID("foor"), 0) != 0);
        enable(w, ID("foor"), true);
    }
    // Item 4 overrides the crop and 'foor' rules, so it has to follow them: with 'crop' checked,
    // 'hsiz' is first enabled above and then dimmed here. When another item is picked, the next
    // pass enables the views again as their boxes demand.
    if (PopupItem(w, ID("type"), 0) == 4)
        for (IDType id : {ID("cls5"), ID("crop"), ID("hsiz"), ID("vsiz"), ID("cls6"), ID("foor")})
            enable(w, id, false);
    if (Has(w, ID("masu")))
        enable(w, ID("wher"), CheckValue(w, ID("masu"), 0) != 0);
    if (Has(w, ID("copy"))) {
        const bool copy = CheckValue(w, ID("copy"), 0) != 0;
        enable(w, ID("clu1"), copy);
        enable(w, ID("inv1"), copy);
    }
}

// The folder a backup window shows: a label and the volume's name.
struct FolderNames {
    CStr255_AC folder;
    CStr255_AC volume;
    // True only when both names were read from an existing directory, which lets a caller tell
    // real names from the placeholder texts.
    bool exists = false;
};
// Starts with fallback texts and replaces them only if the directory exists now. A dirID of -9999
// stands for no selection, so it gets a different label from a folder that can no longer be found.
// The stored volume name remains in both cases, so the user still sees which volume was meant.
FolderNames namesOf(SInt16 vRefNum, SInt32 dirID, ConstStr255Param storedVolume) {
    FolderNames names;
    names.folder = CStr255_AC(dirID != -9999 ? "[Can not find directory]" : "No directory selected");
    names.volume = CStr255_AC(storedVolume);
    if (IsExistingDirectory(vRefNum, dirID)) {
        Str255 folder;
        Str255 volume;
        getFolderName(vRefNum, dirID, folder, volume);
        names.folder = CStr255_AC(ConstStr255Param(folder));
        names.volume = CStr255_AC(ConstStr255Param(volume));
        names.exists = true;
    }
    return names;
}

} // namespace

// Joins a fixed description for the mode with a quoted example, which only modes 0 and 2 supply.
// Mode 0 with the base text Smith gives: Default Text String: "Smith". Nothing happens, not even
// the repair of the mode, when the window has no 'txtb'.
void AdjustBaseNameOptionView(TWindow* window, tCopyImagesPref* record) {
    if (window == nullptr || record == nullptr || !Has(window, ID("txtb")))
        return;
    tBaseNameStruct& name = record->baseName;
    std::string description = "Undefined Option - Please Edit Base Name Option =>";
    std::string example;
    // An empty example would be left out of the text further down, so modes 0 and 2 put a visible
    // marker in its place.
    auto orEmpty = [](const std::string& text) { return text.empty() ? std::string("(Empty String)") : text; };
    switch (name.namingMode) {
    case 0:
        description = "Default Text String: ";
        example = orEmpty(CStr255_AC(ConstStr255Param(name.baseText)).ToString());
        break;
    case 1:
        description = "Sitting Folder Name";
        break;
    case 2:
        description = "Custom1: ";
        example = orEmpty(formCustom1BaseNameType(&name).ToString());
        break;
    case 3:
        description = "Custom2 (QuenDrel): \"MDYYLLLLNNNNN.EXT\"";
        break;
    case 4:
        description = "Original Image Name";
        break;
    case 5:
        description = "Custom3 (QuenDrel)";
        break;
    case 6:
        description = "Custom4 \"YYYYMMDDHHMMSS_n.ext\"";
        break;
    case 7:
        description = "Custom5 (QuenDrel)";
        break;
    default:
        // Kept as earlier versions did it: the record itself is repaired here, the text still says undefined.
        if (name.namingMode > 7)
            name.namingMode = 2;
        break;
    }
    // This replaces the mode's text and example, but only after the switch has run, so a mode
    // above 7 is repaired here too.
    if (IsSchoolPhotographyMode()) {
        description = "( School Photography Mode )";
        example.clear();
    }
    if (!example.empty())
        description += "\"" + example + "\"";
    // A Pascal string holds at most 255 characters, so a long example loses its end, including the
    // closing quote.
    SetText(window, ID("txtb"), CStr255_AC(description.substr(0, 255).c_str()));
}

// TCustomCopyPrefWindow

void TCustomCopyPrefWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    validateStartSittingPrefs(getMyStartSittingPrefs());
    const tInputPrefs& input = *getMyInputPrefs();
    // AdjustViews reads 'copy' but does not enable the box itself, so dimming it once at creation
    // is enough. Camera input of type 15 is the one camera case that leaves the box alone.
    if (input.sourceKind == kFileSourceKind || (input.sourceKind == kCameraSourceKind && input.inputType != 15))
        EnableControl(FindSubView(ID("copy")), false);
    AdjustViews();
}

// Derives the dimming from the check boxes as they stand, so it can be called at any time and as
// often as needed. Code that sets those boxes directly has to call it afterwards.
void TCustomCopyPrefWindow::AdjustViews() {
    adjustSharedViews(this);
    if (Has(this, ID("clu2")))
        enable(this, ID("cnf1"), CheckValue(this, ID("ensc"), 0) != 0);
    if (Has(this, ID("deim")))
        enable(this, ID("defo"), CheckValue(this, ID("deim"), 0) != 0);
    const tInputPrefs& input = *getMyInputPrefs();
    // Has to follow the 'deim' rule in order to win over it: for a camera source other than 8,
    // 'defo' stays dimmed even when 'deim' is checked.
    if (input.sourceKind == kCameraSourceKind && input.cameraSource.source != 8)
        for (IDType id : {ID("unmt"), ID("deim"), ID("defo")})
            enable(this, id, false);
    if (Has(this, ID("ento")))
        enable(this, ID("cpnw"), CheckValue(this, ID("ento"), 0) != 0);
}

// The window behind a button runs to its end first, then the event goes to the inherited handler
// whatever its source. The views are adjusted last so that they reflect the values left by both.
void TCustomCopyPrefWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
    if (id == ID("stbn")) {
        if (GoToCustomFileNameWindow())
            AdjustBaseNameOptionView(this, &sitting.copyImages);
    } else if (id == ID("chfn")) {
        RunSubFolderWindow();
    } else {
        for (SInt16 n = 1; n <= 5; ++n)
            if (id == numbered("cnf", n))
                GotoCustomizeBackupWindow(getMyBackUpPrefs(n), SInt16(4550 + n));
    }
    TWindow::DoEvent(eventNumber, source, event);
    AdjustViews();
}

void ShowSubFolders(TWindow* window, const tCopyImagesPref& copy) {
    for (int n = 1; n <= 5; ++n) {
        // View names count from 1 and the arrays from 0, so 'fol1' and 'nam1' show index 0. Any
        // flag value other than 1 is shown as off.
        if (auto* icon = dynamic_cast<TIconButton*>(window->FindSubView(numbered("fol", n))))
            icon->SetIconID(copy.subFolderOn[n - 1] == 1 ? kSubFolderOnIcon : kSubFolderOffIcon, true);
        SetText(window, numbered("nam", n), ConstStr255Param(copy.subFolderName[n - 1]));
    }
}

// While the window is open, the on and off states live only in its icons, which
// TSelectFolderWindow::DoEvent flips. Names work differently: that handler writes them to the
// settings at once, so a rename remains after Cancel here.
void TCustomCopyPrefWindow::RunSubFolderWindow() {
    TWindow* window = gViewServer->NewTemplateWindow(kSubFolderWindowID, nullptr);
    if (window == nullptr)
        return;
    tCopyImagesPref& copy = getMyStartSittingPrefs()->copyImages;
    ShowSubFolders(window, copy);
    // The icons' states are taken only when the window is dismissed with OK; Cancel leaves the flags as they were.
    if (window->PoseModally() == ID("ok  "))
        for (int n = 1; n <= 5; ++n)
            if (auto* icon = dynamic_cast<TIconButton*>(window->FindSubView(numbered("fol", n))))
                copy.subFolderOn[n - 1] = icon->GetIconID() == kSubFolderOnIcon ? 1 : 0;
    // Freeing has to be requested before Close, and the window must not be used after that call.
    window->SetFreeOnClosing(true);
    window->Close();
}

// Copies the backup record into the controls, poses the window and copies the controls back on OK.
// Most readers are handed the record's present value as their fallback. The copy-images window
// stays open underneath.
void TCustomCopyPrefWindow::GotoCustomizeBackupWindow(tBackupFilesStruct* record, SInt16 aliasID) {
    if (record == nullptr)
        return;
    auto* window =
        dynamic_cast<TCustomizeBackupWindow*>(gViewServer->NewTemplateWindow(kBackupFolderWindowID, nullptr));
    if (window == nullptr)
        return;
    // Must come before ShowFolder, which returns at once while the window has no record.
    window->SetBackupFilesPtr(record, aliasID);
    TView* w = window;
    SetPopupItem(w, ID("type"), record->fileType);
    SetCheck(w, ID("ovef"), record->overwriteFiles);
    // Choices are stored as offsets from the cluster's first radio button: a rotationChoice of 2
    // selects 'rad5', because the count starts at 'rad3'.
    SetChoice(w, ID("mycl"), ID("rad3") + IDType(record->rotationChoice));
    SetCheck(w, ID("crop"), record->cropToSize);
    SetNumber(w, ID("hsiz"), record->sizeH);
    SetNumber(w, ID("vsiz"), record->sizeV);
    SetCheck(w, ID("foor"), record->fixOrientation);
    SetCheck(w, ID("mtch"), record->matchOrientation);
    SetPopupItem(w, ID("orie"), record->orientation);
    // The pop-up runs opposite to the stored numbers: direction 2 is item 1, and everything else
    // is item 2. A stored 0 therefore shows as item 2 and becomes 1 on OK.
    SetPopupItem(w, ID("rota"), record->turnDirection == 2 ? 1 : 2);
    SetCheck(w, ID("crdf"), record->createDefaultFolder);
    SetCheck(w, ID("masu"), record->useWhere);
    SetChoice(w, ID("wher"), ID("rad0") + IDType(record->whereChoice));
    SetCheck(w, ID("shdf"), record->showDestination);
    SetText(w, ID("name"), ConstStr255Param(record->subFolderTitle));
    SetChoice(w, ID("what"), ID("rad6") + IDType(record->whatChoice));
    window->ShowFolder();
    // Comes after the controls are filled, because the dimming and the visibility of 'name' depend
    // on their values.
    window->AdjustViews();
    if (window->PoseModally() == ID("ok  ")) {
        // Turns the chosen radio button's ID back into an offset: 'rad5' counted from 'rad3' gives
        // 2. An ID outside the ten that start at first keeps the held value.
        auto choiceOffset = [w](IDType cluster, IDType first, SInt16 held) {
            const IDType choice = ChoiceOf(w, cluster);
            return choice >= first && choice < first + 10 ? SInt16(choice - first) : held;
        };
        record->fileType = PopupItem(w, ID("type"), record->fileType);
        record->overwriteFiles = CheckValue(w, ID("ovef"), record->overwriteFiles);
        record->rotationChoice = choiceOffset(ID("mycl"), ID("rad3"), record->rotationChoice);
        record->cropToSize = CheckValue(w, ID("crop"), record->cropToSize);
        record->sizeH = SInt16(NumberValue(w, ID("hsiz"), record->sizeH));
        record->sizeV = SInt16(NumberValue(w, ID("vsiz"), record->sizeV));
        record->fixOrientation = CheckValue(w, ID("foor"), record->fixOrientation);
        record->matchOrientation = CheckValue(w, ID("mtch"), record->matchOrientation);
        record->orientation = PopupItem(w, ID("orie"), record->orientation);
        // Without this test the fallback item 1 would be stored as direction 2 for a window that
        // has no 'rota'.
        if (Has(w, ID("rota")))
            record->turnDirection = PopupItem(w, ID("rota"), 1) == 1 ? 2 : 1;
        record->createDefaultFolder = CheckValue(w, ID("crdf"), record->createDefaultFolder);
        record->useWhere = CheckValue(w, ID("masu"), record->useWhere);
        record->whereChoice = choiceOffset(ID("wher"), ID("rad0"), record->whereChoice);
        record->showDestination = CheckValue(w, ID("shdf"), record->showDestination);
        if (Has(w, ID("name"))) {
            const CStr255_AC title = TextValue(w, ID("name"));
            // An empty title is replaced, so the record does not end up with a nameless
            // sub-folder.
            CopyToField(title.View().empty() ? CStr255_AC("Untitled Folder") : title, record->subFolderTitle,
                        sizeof record->subFolderTitle);
        }
        record->whatChoice = choiceOffset(ID("what"), ID("rad6"), record->whatChoice);
        window->TakeChosenFolder();
    }
    window->SetFreeOnClosing(true);
    window->Close();
}

// Edits two records at once: the copy options go to the one passed in, while the backup choices
// and the deletion of card images and folders go to the current start-sitting settings. Filling
// the naming text can repair the record's naming mode even if the window is then cancelled.
void GotoCopyImagePrefsWindow(tCopyImagesPref* record) {
    if (record == nullptr)
        return;
    TWindow* window = gViewServer->NewTemplateWindow(kCopyImagesWindowID, nullptr);
    if (window == nullptr)
        return;
    tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
    AdjustBaseNameOptionView(window, record);
    SetCheck(window, ID("crsf"), record->createSubFolders);
    for (SInt16 n = 1; n <= 5; ++n)
        SetCheck(window, numbered("bck", n), IsBackupFolderChosen(sitting, n) ? 1 : 0);
    SetCheck(window, ID("ento"), record->entoOption);
    SetCheck(window, ID("copy"), record->copyToSittingFolder);
    SetCheck(window, ID("unmt"), record->unmountCard);
    SetCheck(window, ID("cpnw"), record->onlyNewPictures);
    SetCheck(window, ID("deim"), sitting.deleteCardImages);
    SetCheck(window, ID("defo"), sitting.deleteCardFolders);
    // The boxes were set directly just above, so the dimming has to be worked out again before the
    // window is shown.
    if (auto* copy = dynamic_cast<TCustomCopyPrefWindow*>(window))
        copy->AdjustViews();
    if (window->PoseModally() == ID("ok  ")) {
        record->createSubFolders = CheckValue(window, ID("crsf"), record->createSubFolders);
        for (SInt16 n = 1; n <= 5; ++n) {
            // Entry n is used for box n, counting from 1, unlike the sub-folder arrays. A checked
            // box 2 stores kBackupChoiceBase + 2, and an unchecked one leaves the 0 set here.
            sitting.backupChoice[n] = 0;
            if (CheckValue(window, numbered("bck", n), 0) != 0)
                sitting.backupChoice[n] = kBackupChoiceBase + n;
        }
        record->entoOption = CheckValue(window, ID("ento"), record->entoOption);
        record->copyToSittingFolder = CheckValue(window, ID("copy"), record->copyToSittingFolder);
        record->unmountCard = CheckValue(window, ID("unmt"), record->unmountCard);
        sitting.deleteCardImages = CheckValue(window, ID("deim"), sitting.deleteCardImages);
        sitting.deleteCardFolders = CheckValue(window, ID("defo"), sitting.deleteCardFolders);
        record->onlyNewPictures = CheckValue(window, ID("cpnw"), record->onlyNewPictures);
    }
    window->SetFreeOnClosing(true);
    window->Close();
}

// TSelectFolderWindow

void TSelectFolderWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    if (eventNumber != mButtonHit || source == nullptr)
        return;
    const IDType id = source->GetIdentifier();
    for (int n = 1; n <= 5; ++n) {
        if (id == numbered("fol", n)) {
            // Only the icon changes; the flag in the settings follows when RunSubFolderWindow
            // reads the icons on OK.
            if (auto* icon = dynamic_cast<TIconButton*>(source))
                icon->SetIconID(icon->GetIconID() == kSubFolderOnIcon ? kSubFolderOffIcon : kSubFolderOnIcon, true);
        } else if (id == numbered("edt", n)) {
            tCopyImagesPref& copy = getMyStartSittingPrefs()->copyImages;
            // An empty optional leaves both the setting and the displayed name as they are.
            if (std::optional<CStr255_AC> name =
                    AskSettingsName(CStr255_AC(("Folder " + std::to_string(n)).c_str()),
                                    CStr255_AC(ConstStr255Param(copy.subFolderName[n - 1])))) {
                CopyToField(*name, copy.subFolderName[n - 1], sizeof copy.subFolderName[n - 1]);
                SetText(this, numbered("nam", n), *name);
            }
        }
    }
}

// TCustomizeBackupWindow

void TCustomizeBackupWindow::SetBackupFilesPtr(tBackupFilesStruct* record, SInt16 aliasID) {
    fRecord = record;
    fAliasID = aliasID;
    // Until a folder is picked, the record's own folder counts, and fChosenVRefNum and
    // fChosenDirID are not read.
    fChosen = false;
}

void TCustomizeBackupWindow::AdjustViews() {
    adjustSharedViews(this);
    // The title matters only for the third radio button of 'wher', which is a stored whereChoice
    // of 2.
    ShowView(this, ID("name"), ChoiceOf(this, ID("wher")) == ID("rad2"));
}

void TCustomizeBackupWindow::ShowFolder() {
    if (fRecord == nullptr)
        return;
    const SInt16 vRefNum = fChosen ? fChosenVRefNum : fRecord->folderVRefNum;
    const SInt32 dirID = fChosen ? fChosenDirID : fRecord->folderDirID;
    const FolderNames names = namesOf(vRefNum, dirID, fRecord->volumeName);
    // A volume's root directory bears the volume's name, so equal names are shown as the root. The
    // test of exists keeps placeholder texts out of this comparison.
    SetText(this, ID("dfol"), names.exists && names.folder == names.volume ? CStr255_AC("<Root>") : names.folder);
    SetText(this, ID("dvol"), names.volume);
}

void TCustomizeBackupWindow::TakeChosenFolder() {
    if (fRecord == nullptr || !fChosen)
        return;
    fRecord->folderVRefNum = fChosenVRefNum;
    fRecord->folderDirID = fChosenDirID;
    // The names are looked up again at OK. If the folder has disappeared since it was chosen, the
    // volume name already in the record is kept.
    const FolderNames names = namesOf(fChosenVRefNum, fChosenDirID, fRecord->volumeName);
    CopyToField(names.volume, fRecord->volumeName, sizeof fRecord->volumeName);
    FSSpec folder;
    // The alias is held only for a folder that still exists and gives an FSSpec; the volume and
    // directory numbers are stored either way.
    if (names.exists && GetFolderFSSpec(fChosenVRefNum, fChosenDirID, &folder) == noErr)
        HoldFolderAlias(folder, fAliasID);
}

void TCustomizeBackupWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (fRecord != nullptr) {
        bool cancelled = false;
        if (source != nullptr && source->GetIdentifier() == ID("chdf")) {
            // The dialog starts from the latest choice, or from the record's folder if there is
            // none. It works on local copies, so a cancelled dialog leaves the earlier choice in
            // force.
            SInt16 volume = fChosen ? fChosenVRefNum : fRecord->folderVRefNum;
            SInt32 directory = fChosen ? fChosenDirID : fRecord->folderDirID;
            if (ChooseFolderWithShell(volume, directory, true, kBackupFolderPrompt)) {
                fChosen = true;
                fChosenVRefNum = volume;
                fChosenDirID = directory;
            } else {
                cancelled = true;
            }
        }
        // Only a cancelled folder dialog skips this; every other event refreshes the folder texts
        // as well.
        if (!cancelled)
            ShowFolder();
        AdjustViews();
    }
    // Runs even without a record, so the inherited handling does not depend on SetBackupFilesPtr.
    TWindow::DoEvent(eventNumber, source, event);
}
