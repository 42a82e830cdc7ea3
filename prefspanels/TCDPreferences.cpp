/*
 * Edits the CD-write settings in a panel and, for each canvas slot, in a modal naming dialog; it
 * also has a window that redraws itself whole and the CD-burn panel's link from buttons to
 * folders. The panel keeps the CD name in its view until the destructor stores it. The naming
 * dialog works directly on the record it is given, but writes only after OK. Its groups are shown
 * or hidden once before it is posed, and then by its DoEvent as the pop-ups change.
 */
#include "prefspanels/TCDPreferences.h"

#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefspanels/CanvasSlotPopup.h"
#include "prefspanels/PanelViews.h"
#include "widgets/ControlHelpers.h"

#include <cstring>

MA_DEFINE_CLASS(TCDWritePreferences)
MA_DEFINE_CLASS(TCDWritePrefWindow)
MA_DEFINE_CLASS(TCDWriteWindow)
MA_DEFINE_CLASS(TCDBurnPrefs)

using namespace panelviews;

namespace {

constexpr IDType kCDName = ID("text");
constexpr IDType kCanvas = ID("size");
constexpr IDType kForce = ID("foor");
constexpr IDType kNamingMode = ID("nmtp");
constexpr IDType kOrientation = ID("clus");
constexpr IDType kLandscape = ID("land");
constexpr IDType kPortrait = ID("port");
constexpr IDType kRotation = ID("rota");
constexpr IDType kFormat = ID("frmt");
constexpr IDType kBaseName = ID("bsnm");
constexpr IDType kExtension = ID("exte");
constexpr IDType kBaseNameGroup = ID("view");
constexpr IDType kRenderGroup = ID("vw02");

// The framework's event that asks a dialog to show its state again.
constexpr EventNumber kShowStateEvent = 26;

// Format 1 copies the source files: no page is rendered, so there is nothing to turn.
void showFormatGroups(TView* window) {
    // Without a format pop-up the fallback of 1 hides the group too.
    ShowView(window, kRenderGroup, PopupItem(window, kFormat, 1) != 1);
}

} // namespace

// The CD-write panel

TCDWritePreferences::~TCDWritePreferences() {
    tCDWritePrefs& r = *getMyCDWritePrefs();
    // Only the CD name is stored here; the canvas entries were already written by the naming
    // dialog when it was dismissed with OK.
    if (Has(this, kCDName))
        CopyToField(TextValue(this, kCDName), r.cdName, sizeof r.cdName);
}

void TCDWritePreferences::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // The name is all that Revert restores, so only the name is kept. The copy takes the
    // snapshot's size, which therefore must not exceed that of cdName.
    std::memcpy(fSnapshotName, getMyCDWritePrefs()->cdName, sizeof fSnapshotName);
    SetSettings(getMyCDWritePrefs());
    SetupCanvasMenu();
}

void TCDWritePreferences::SetSettings(const tCDWritePrefs* record) {
    SetText(this, kCDName, ConstStr255Param(record->cdName));
}

void TCDWritePreferences::SetupCanvasMenu() {
    SetupCanvasSlotPopup(this, kCanvas, kCDKind);
}

void TCDWritePreferences::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mButtonHit) {
        const SInt16 slot = PopupItem(this, kCanvas, 1);
        // The pop-up's item is used as the index without a shift: item 1 opens entries[1]. The
        // test keeps an item of 0, or one beyond kCanvasesPerPrinter, from reaching the array.
        if (slot >= 1 && slot <= kCanvasesPerPrinter)
            goToSaveFilePrefSettingsWindow(&getMyCDWritePrefs()->entries[slot]);
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TCDWritePreferences::Revert() {
    SetText(this, kCDName, ConstStr255Param(fSnapshotName));
}

void TCDWritePreferences::SetFactorySettings() {
    // The view has to be refilled after the record, because the destructor will copy the view's
    // name back.
    setMyCDWritePrefToFactoryDefaults(getMyCDWritePrefs());
    SetSettings(getMyCDWritePrefs());
}

void TCDWritePreferences::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {ID("spee"), ID("memo")})
        EnableControl(FindSubView(id), enable);
}

// The naming dialog

void TCDWritePrefWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == kFormat) {
        // The extension follows the format only when a format is picked. The show-state event
        // below leaves the text alone, so an extension typed by hand survives it.
        SetText(this, kExtension, getExtensionFromFileType(PopupItem(this, kFormat, 0)));
        showFormatGroups(this);
    } else if (eventNumber == kShowStateEvent) {
        showFormatGroups(this);
    } else if (id == kNamingMode) {
        // The same rule as when the dialog opens: the base name is shown for naming mode 1 only.
        ShowView(this, kBaseNameGroup, PopupItem(this, kNamingMode, 0) == 1);
    }
    TWindow::DoEvent(eventNumber, source, event);
}

void goToSaveFilePrefSettingsWindow(tSaveFilePref* record) {
    if (record == nullptr)
        return;
    auto* window = dynamic_cast<TCDWritePrefWindow*>(gViewServer->NewTemplateWindow(kSaveFilePrefWindow, nullptr));
    if (window == nullptr)
        return;
    SetCheck(window, kForce, record->forceOrientation);
    SetPopupItem(window, kNamingMode, record->namingMode);
    // Any orientation but 1 shows as portrait and is stored as 2 after OK, so a record holding 0
    // comes back as 2.
    SetChoice(window, kOrientation, record->orientation == 1 ? kLandscape : kPortrait);
    // The pop-up's order is the reverse of the stored values: direction 2 is item 1, anything else
    // item 2. The reading after OK turns it back, so a stored 1 shows as item 2 and returns as 1.
    SetPopupItem(window, kRotation, record->rotateDirection == 2 ? 1 : 2);
    SetPopupItem(window, kFormat, record->fileFormat);
    SetText(window, kBaseName, ConstStr255Param(record->baseName));
    SetText(window, kExtension, ConstStr255Param(record->extension));
    showFormatGroups(window);
    ShowView(window, kBaseNameGroup, record->namingMode == 1);
    if (window->PoseModally() == ID("ok  ")) {
        record->forceOrientation = CheckValue(window, kForce, record->forceOrientation);
        record->namingMode = PopupItem(window, kNamingMode, record->namingMode);
        // Without the landscape button the comparison would fail and store portrait, so the
        // record's orientation is kept instead.
        if (Has(window, kLandscape))
            record->orientation = ChoiceOf(window, kOrientation) == kLandscape ? 1 : 2;
        // The fallback item 1 would store direction 2, so a layout without this pop-up must skip
        // the assignment.
        if (Has(window, kRotation))
            record->rotateDirection = PopupItem(window, kRotation, 1) == 1 ? 2 : 1;
        record->fileFormat = PopupItem(window, kFormat, record->fileFormat);
        if (Has(window, kBaseName))
            CopyToField(TextValue(window, kBaseName), record->baseName, sizeof record->baseName);
        if (Has(window, kExtension))
            CopyToField(TextValue(window, kExtension), record->extension, sizeof record->extension);
    }
    // Reached after OK and Cancel alike; the views have been read by now, before Close frees them
    // with the window.
    window->SetFreeOnClosing(true);
    window->Close();
}

// The window drawn whole

void TCDWriteWindow::SetActiveState(bool state) {
    TAlignWindow::SetActiveState(state);
    // Only activation asks for the redraw; going inactive leaves the drawing to the base class.
    if (state)
        ForceRedraw();
}

void TCDWriteWindow::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    TAlignWindow::DoMouseCommand(theMouse, event, hysteresis);
    // Comes after the base class has handled the mouse, so the redraw shows the result of the
    // command.
    ForceRedraw();
}

// The CD-burn panel

tFolderFSSpec* TCDBurnPrefs::FolderOf(IDType button) {
    // The pointer leads into the live record, so a write through it changes the settings at once.
    // Any other button gives null, which the caller has to test for.
    tCDBurnPrefs& r = *getMyCDBurnPrefs();
    if (button == ID("chg1"))
        return &r.customerCDFolder;
    if (button == ID("chg2"))
        return &r.cdBurnFolder;
    return nullptr;
}
