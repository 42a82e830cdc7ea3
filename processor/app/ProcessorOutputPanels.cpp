/*
 * Connects the views of two preference panels with working copies of their settings. DoPostCreate
 * makes the state object and shows it, DoEvent passes some changes on to it at once, and the
 * destructor reads the views and closes the state. The quality panel closes its state as saved in
 * every case, the web-upload panel only when the do-save flag is set. Until DoPostCreate has run
 * there is no state object, so the methods check for it before use.
 */
#include "processor/app/ProcessorOutputPanels.h"

#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "prefs/FolderReferences.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/StoredFolderChoice.h"
#include "processor/app/ProcessorPreferencesWindow.h"
#include "widgets/ControlHelpers.h"

MA_DEFINE_CLASS(TOutputFilePrefs)
MA_DEFINE_CLASS(TWebUploadPrefs)

using namespace panelviews;

namespace {

// These identifiers must match those of the views in the panels, since FindSubView finds a view by
// nothing else.
constexpr IDType kQualitySlider = ID("scqu");
constexpr IDType kQualityShown = ID("qual");
constexpr IDType kChooseFolder = ID("chng");
constexpr IDType kCreateFolderBox = ID("defa");
constexpr IDType kFolderText = ID("fldr");
constexpr IDType kVolumeText = ID("volu");
constexpr IDType kFormat = ID("frmt");
constexpr IDType kBaseName = ID("bsnm");
constexpr IDType kExtension = ID("exte");
constexpr IDType kForce = ID("foor");
constexpr IDType kOrientation = ID("clus");
constexpr IDType kLandscape = ID("land");
constexpr IDType kPortrait = ID("port");
constexpr IDType kRotation = ID("rota");
constexpr IDType kNamingType = ID("nmtp");
constexpr IDType kBaseNameGroup = ID("view");
constexpr IDType kSecondFlag = ID("sapc");
constexpr IDType kPrompt = ID("prom");
// The pop-up item, and the value of the method field, with which the group holding the base name
// is shown.
constexpr SInt16 kNamingByBaseName = 1;

TCtlMgr* control(TView* panel, IDType id) {
    // Gives null when the panel has no such view or the view is not a control, so callers test the
    // result.
    return dynamic_cast<TCtlMgr*>(panel->FindSubView(id));
}

void showQuality(TView* panel, SInt16 quality) {
    if (TCtlMgr* slider = control(panel, kQualitySlider))
        slider->SetValue(quality, true);
    // The number may be shown by a number field or by plain text; the cast decides which, and the
    // text gets the number as a string.
    if (auto* shown = dynamic_cast<TNumberText*>(panel->FindSubView(kQualityShown)))
        shown->SetValue(quality, true);
    else
        SetText(panel, kQualityShown, CStr255_AC(std::to_string(quality).c_str()));
}

// Item 1 of the rotation pop-up is direction 2.
SInt16 rotationItem(SInt16 direction) {
    // Directions other than 2 show as item 2. GetSettings turns this round: item 1 gives direction
    // 2 and any other item gives 1, so 2 becomes 1 and then 2 again, and 1 becomes 2 and then 1.
    return direction == 2 ? 1 : 2;
}

} // namespace

// TOutputFilePrefs

TOutputFilePrefs::~TOutputFilePrefs() {
    // A clone that was not created in a window has no state and so nothing to store.
    if (!fState)
        return;
    // The slider can still be found here, because the base class part of the panel is destroyed
    // after this body. Its value has to reach the state before Close.
    if (TCtlMgr* slider = control(this, kQualitySlider))
        fState->SetQuality(SInt16(slider->GetValue()));
    fState->Close(true);
}

void TOutputFilePrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    if (TCtlMgr* slider = control(this, kQualitySlider)) {
        // The limits are set before SetSettings puts a value into the slider. They are the output
        // settings' own constants, so the slider and the stored quality share one range.
        slider->SetMaximum(processor::kMaxOutputJpegQuality, true);
        slider->SetMinimum(processor::kMinOutputJpegQuality, true);
    }
    fState = std::make_unique<processor::TOutputFilePanelState>();
    SetSettings();
}

void TOutputFilePrefs::SetSettings() {
    if (fState)
        showQuality(this, fState->Quality());
}

void TOutputFilePrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (fState && eventNumber == mControlHit && source != nullptr && source->GetIdentifier() == kQualitySlider)
        if (auto* slider = dynamic_cast<TCtlMgr*>(source)) {
            fState->SetQuality(SInt16(slider->GetValue()));
            // Shows the quality as the state now holds it, not the raw slider value, so the views
            // follow any change SetQuality makes to it.
            showQuality(this, fState->Quality());
        }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TOutputFilePrefs::SetFactorySettings() {
    if (fState)
        fState->SetFactorySettings();
    // The reset changes the working copy alone; without this call the views would still show the
    // old value, and the destructor would read it back from the slider.
    SetSettings();
}

void TOutputFilePrefs::Revert() {
    if (fState)
        fState->Revert();
    SetSettings();
}

// TWebUploadPrefs

TWebUploadPrefs::~TWebUploadPrefs() {
    if (!fState)
        return;
    // The flag is asked for once and governs both steps. GetSettings must come before Close, as it
    // is what brings the edits in the views into the working copy.
    const bool save = processor::DoSave(this);
    if (save)
        GetSettings();
    fState->Close(save);
}

void TWebUploadPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fState = std::make_unique<processor::TWebUploadPanelState>();
    SetSettings();
    // SetSettings leaves out the folder and volume texts, so they are filled in separately.
    UpdateFolderString();
}

// Copies the working copy into the views. GetSettings is its counterpart, and a field added to one
// needs a line in the other, or an edit would be lost or never shown.
void TWebUploadPrefs::SetSettings() {
    if (!fState)
        return;
    const tSpecialPrintToFilePref& r = fState->Settings();
    SetCheck(this, kCreateFolderBox, r.folder.optionFlag1);
    SetCheck(this, kForce, r.forceOrientation);
    SetCheck(this, kSecondFlag, r.reserved554);
    SetPopupItem(this, kNamingType, r.method);
    ShowView(this, kBaseNameGroup, r.method == kNamingByBaseName);
    // Value 1 is landscape; any other value, also an unknown one, shows as portrait and is read
    // back as 2.
    SetChoice(this, kOrientation, r.wantedOrientation == 1 ? kLandscape : kPortrait);
    SetPopupItem(this, kRotation, rotationItem(r.rotateDirection));
    SetPopupItem(this, kFormat, r.fileFormat);
    SetText(this, kBaseName, ConstStr255Param(r.outputName));
    SetText(this, kExtension, ConstStr255Param(r.extension));
}

void TWebUploadPrefs::GetSettings() {
    if (!fState)
        return;
    tSpecialPrintToFilePref& r = fState->Settings();
    r.folder.optionFlag1 = CheckValue(this, kCreateFolderBox, r.folder.optionFlag1);
    r.forceOrientation = CheckValue(this, kForce, r.forceOrientation);
    r.reserved554 = CheckValue(this, kSecondFlag, r.reserved554);
    r.method = PopupItem(this, kNamingType, r.method);
    // Without the view the field keeps its value. If the choice were read from a panel that lacks
    // it, the setting would turn into portrait unasked.
    if (Has(this, kLandscape))
        r.wantedOrientation = ChoiceOf(this, kOrientation) == kLandscape ? 1 : 2;
    // The current direction is converted to its item before it is passed on, as PopupItem deals in
    // items, not directions.
    if (Has(this, kRotation))
        r.rotateDirection = PopupItem(this, kRotation, rotationItem(r.rotateDirection)) == 1 ? 2 : 1;
    r.fileFormat = PopupItem(this, kFormat, r.fileFormat);
    if (Has(this, kBaseName))
        fState->SetBaseName(TextValue(this, kBaseName).ToString());
    if (Has(this, kExtension))
        fState->SetExtension(TextValue(this, kExtension).ToString());
}

void TWebUploadPrefs::UpdateFolderString() {
    if (!fState)
        return;
    tFolderFSSpec& folder = fState->Settings().folder;
    CStr255_AC volume(ConstStr255Param(folder.volumeName));
    StoredFolderText(folder, &volume);
    // StoredFolderText gets the address of volume and may change it, so the name goes back into
    // the record and the text shown and the name stored agree.
    CopyToField(volume, folder.volumeName, sizeof folder.volumeName);
    SetText(this, kFolderText, CStr255_AC(fState->FolderText().c_str()));
    SetText(this, kVolumeText, volume);
}

void TWebUploadPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : 0;
    if (fState && eventNumber == mButtonHit && id == kChooseFolder) {
        // The chooser works on a copy, so a cancelled choice leaves the working record alone.
        tFolderFSSpec copy = fState->Settings().folder;
        // Held in the panel: the folder's alias is stored only when the window is closed with OK.
        if (ChooseStoredFolder(copy, kWebUploadFolderPrompt)) {
            const SInt32 directory = StoredFolderDirectory(copy);
            // The folder is handed on by volume and its own directory ID. The texts change only if
            // the ID is a real one and the state accepts the folder.
            if (directory != kUnsetFolderValue && fState->ChooseFolder(FSSpec{copy.vRefNum, directory, {}}))
                UpdateFolderString();
        }
    } else if (fState && id == kFormat) {
        // A new file type brings its own extension, which replaces whatever was typed in the
        // field. State and view are both set, so they cannot differ afterwards.
        const SInt16 type = PopupItem(this, kFormat, fState->Settings().fileFormat);
        const CStr255_AC extension = getExtensionFromFileType(type);
        fState->SetFileType(type, extension.ToString());
        SetText(this, kExtension, extension);
    } else if (id == kNamingType) {
        // Works on views alone: the chosen naming is not put into the record until GetSettings
        // runs.
        ShowView(this, kBaseNameGroup, PopupItem(this, kNamingType, 0) == kNamingByBaseName);
    }
    // Reached for each event, handled above or not, so the base class still sees them all.
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TWebUploadPrefs::SetFactorySettings() {
    if (fState)
        fState->SetFactorySettings();
    SetSettings();
}

void TWebUploadPrefs::Revert() {
    if (fState)
        fState->Revert();
    SetSettings();
}

void TWebUploadPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    // The portrait and landscape buttons are switched one by one, not through their cluster.
    for (IDType id : {kChooseFolder, kCreateFolderBox, kFormat, kBaseName, ID("ustn"), kExtension, kForce, kPortrait,
                      kLandscape, kRotation, kNamingType, kPrompt})
        EnableControl(FindSubView(id), enable);
}

void RegisterProcessorOutputPanelClasses() {
    // These two functions go with the MA_DEFINE_CLASS lines at the top; a new panel class needs an
    // entry in both places.
    RegisterClass_TOutputFilePrefs();
    RegisterClass_TWebUploadPrefs();
}
