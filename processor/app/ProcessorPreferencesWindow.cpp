/*
 * Runs the processor's preferences window and the processed-jobs panel in it. The list view fills
 * its rows from a string list and keeps one panel alive at a time in the window's container,
 * replacing it on a click in another row. Edits reach the record through the panel's destructor:
 * at close the window first marks the shown panel as saved or not, then deletes it, and the
 * destructor asks for that mark. This order must hold, because a mark set after the delete is
 * never read. The index of the panel shown last outlives the window, so the next opening starts
 * there. Folder choices go another way: they enter the record at once and only their alias waits.
 */
#include "processor/app/ProcessorPreferencesWindow.h"

#include "platform/carbon/Resources.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/StoredFolderChoice.h"
#include "prefspanels/TPreferencesWindow.h"
#include "processor/app/ProcessorOutputPanels.h"
#include "processor/app/ProcessorPrintToFilePanels.h"
#include "processor/app/TBackgroundPrintApp.h"
#include "processor/app/TBackgroundPrintingPrefs.h"
#include "processor/app/TPrintCountWindow.h"
#include "widgets/ControlHelpers.h"
#include "widgets/FieldFormatting.h"

#include <set>

// A view description can create these two classes only after RegisterProcessorAppClasses, at the
// end, has made their RegisterClass_ calls.
MA_DEFINE_CLASS(TProcessorPreferencesListView)
MA_DEFINE_CLASS(TProcessedJobsPrefs)

namespace {

constexpr IDType kPanelContainer = ID("view");
constexpr IDType kPanelTitle = ID("text");
constexpr IDType kFactoryButton = ID("fact");
// Identifiers are four characters long, so the two trailing spaces belong to the value; without
// them it would not match the dismisser compared in RunPreferencesWindow.
constexpr IDType kOKButton = ID("ok  ");
constexpr IDType kDefaultCheckBox = ID("defa");
constexpr IDType kChooseButton = ID("chng");
constexpr IDType kFolderText = ID("fldr");
constexpr IDType kVolumeText = ID("volu");
const CLongPoint_AC kPanelLocation(1, 18);

// Holds addresses as plain keys and never follows them. A panel that is not in the set counts as
// not to be saved, so a new panel needs no entry.
std::set<const TView*>& doSavePanels() {
    static std::set<const TView*> panels;
    return panels;
}

// Indexes start at 1. An index past the end of the list gives an empty name, which the row count
// in DoPostCreate uses as its stop.
CStr255_AC panelName(SInt16 index) {
    Str255 name{};
    GetIndString(name, kProcessorPanelNames, index);
    return CStr255_AC(ConstStr255Param(name));
}

} // namespace

namespace processor {

SInt16 gLastSelectedPreference = 1;

// An empty name matches nothing, even if the list holds an empty string. With equal names the
// lowest index wins.
SInt16 PanelIndexOfName(const CStr255_AC& name) {
    for (SInt16 index = 1; index <= kProcessorPanelCount; ++index)
        if (name.Length() != 0 && panelName(index) == name)
            return index;
    return 0;
}

void SetDoSave(const TView* panel, bool save) {
    if (save)
        doSavePanels().insert(panel);
    else
        doSavePanels().erase(panel);
}

bool DoSave(const TView* panel) {
    return doSavePanels().count(panel) != 0;
}

bool RunPreferencesWindow() {
    auto* window =
        dynamic_cast<TPreferencesWindow*>(gViewServer->NewTemplateWindow(kProcessorPreferencesWindowView, nullptr));
    if (window == nullptr)
        return false;
    // The window is looked up again through this reference after the modal loop, since the plain
    // pointer may no longer be valid by then.
    CHandlerRef_AC<TPreferencesWindow> posed(window);
    const IDType dismisser = window->PoseModally();
    const bool ok = dismisser == kOKButton;
    if (TPreferencesWindow* still = posed.Get()) {
        if (auto* list = dynamic_cast<TProcessorPreferencesListView*>(still->FindSubView(ID("cate")))) {
            // The flag has to be set before DestroyShownPanel, whose delete runs the destructor
            // that reads it. Any dismisser other than the OK button leaves it false.
            SetDoSave(list->GetShownPanel(), ok);
            list->DestroyShownPanel();
        }
        still->SetFreeOnClosing(true);
        still->Close();
    }
    return ok;
}

} // namespace processor

// TProcessorPreferencesListView

void TProcessorPreferencesListView::GetItemText(long item, CStr255_AC& text) {
    text = panelName(SInt16(item));
}

void TProcessorPreferencesListView::DoPostCreate(TDocument* itsDocument) {
    TTextListView::DoPostCreate(itsDocument);
    SInt16 count = 0;
    // Counts rows up to the first empty name. The limit keeps count + 1 within SInt16: at 32767
    // the loop stops before the index would become 32768 and wrap.
    while (count < 32767 && panelName(SInt16(count + 1)).Length() != 0)
        ++count;
    DelAllItems();
    InsItemLast(count);
    // Read before PrepareView, which overwrites the global with the index it settles on. A
    // remembered 0 shows the view for unknown names and selects no row.
    const SInt16 shown = processor::gLastSelectedPreference;
    PrepareView(shown);
    if (shown >= 1 && shown <= count)
        SelectItem(shown, false, true, true);
}

void TProcessorPreferencesListView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    // The horizontal position is replaced by 0, so only the height of the click decides the row.
    GridCell cell;
    if (!IsEnabledInTree() || !IdentifyPoint(CLongPoint_AC(0, theMouse.v), cell))
        return;
    // The row already shown builds nothing again.
    if (IsItemSelected(cell.v) && CountSelectedCells() == 1)
        return;
    SelectItem(cell.v, false, true, true);
    if (event == nullptr || event->GetClickCount() == 1) {
        CStr255_AC text;
        GetItemText(cell.v, text);
        // The panel is found by the row's name and not its number. A row beyond the seventh
        // therefore gives index 0 and shows view 1040.
        PrepareView(processor::PanelIndexOfName(text));
    }
}

// Also called when no panel is shown, and then does nothing. The reference is cleared first, so
// GetShownPanel no longer returns the panel while it is being deleted.
void TProcessorPreferencesListView::DestroyShownPanel() {
    TView* panel = fPanel.Get();
    fPanel = CHandlerRef_AC<TView>();
    if (panel == nullptr)
        return;
    TView* container = panel->GetSuperView();
    // Taken out of the container before the delete, so that the container keeps no pointer to a
    // freed view.
    if (container != nullptr)
        container->RemoveSubView(panel);
    delete panel;
    // Cleared only after the delete, because the destructor still reads the flag. If the entry
    // stayed, a later panel allocated at the same address would start out marked as saved.
    processor::SetDoSave(panel, false);
    if (container != nullptr)
        container->ForceRedraw();
}

// Index 3 gives view 1040 + 3 = 1043; an index outside 0 to 7 is treated as 0. The old panel is
// freed before the window is looked up, so it goes even when there is no window, and the
// remembered index then stays as it was.
void TProcessorPreferencesListView::PrepareView(SInt16 index) {
    if (index < 0 || index > kProcessorPanelCount)
        index = 0;
    DestroyShownPanel();
    TWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // A panel without its view description leaves the container empty; the list goes on working.
    if (TView* container = window->FindSubView(kPanelContainer);
        container != nullptr &&
        GetResourcePlist(TViewServer::kViewDescriptionType, SInt16(kFirstProcessorPanelView + index)).has_value())
        fPanel = CHandlerRef_AC<TView>(
            gViewServer->DoCreateViews(nullptr, container, SInt16(kFirstProcessorPanelView + index), kPanelLocation));
    EnableControl(window->FindSubView(kFactoryButton), true);
    if (auto* title = dynamic_cast<TStaticText*>(window->FindSubView(kPanelTitle)))
        title->SetText(panelName(index), true);
    processor::gLastSelectedPreference = index;
}

// TProcessedJobsPrefs

TProcessedJobsPrefs::~TProcessedJobsPrefs() {
    // This body runs before the base class destructors, so the check box can still be read here.
    // Without the flag the record keeps its value.
    if (processor::DoSave(this))
        getMyProcessedJobsPrefs()->folder.optionFlag1 =
            panelviews::CheckValue(this, kDefaultCheckBox, getMyProcessedJobsPrefs()->folder.optionFlag1);
}

void TProcessedJobsPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // Copied before UpdateFolderString, which can write to the record, so IsChanged and Revert
    // compare with the state at opening.
    fSnapshot = *getMyProcessedJobsPrefs();
    SetSettings(getMyProcessedJobsPrefs());
    UpdateFolderString(getMyProcessedJobsPrefs()->folder, false);
}

void TProcessedJobsPrefs::SetSettings(const tProcessedJobsPrefs* record) {
    panelviews::SetCheck(this, kDefaultCheckBox, record->folder.optionFlag1);
}

void TProcessedJobsPrefs::SetFactorySettings() {
    setMyProcessedJobsPrefToFactoryDefaults(getMyProcessedJobsPrefs());
    // The stored alias is not removed yet, the removal is only held. The folder is then shown with
    // hold false, so that no new alias is held under the same id.
    HoldFolderAliasRemoval(kProcessedJobsAliasID);
    SetSettings(getMyProcessedJobsPrefs());
    UpdateFolderString(getMyProcessedJobsPrefs()->folder, false);
}

void TProcessedJobsPrefs::Revert() {
    SetSettings(&fSnapshot);
}

bool TProcessedJobsPrefs::IsChanged() {
    return panelviews::CheckValue(this, kDefaultCheckBox, fSnapshot.folder.optionFlag1) != fSnapshot.folder.optionFlag1;
}

void TProcessedJobsPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    EnableControl(FindSubView(kChooseButton), enable);
    EnableControl(FindSubView(kDefaultCheckBox), enable);
}

void TProcessedJobsPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mButtonHit && source != nullptr && source->GetIdentifier() == kChooseButton) {
        // The chooser works on a copy, so a choice that is given up leaves the record untouched.
        tFolderFSSpec copy = getMyProcessedJobsPrefs()->folder;
        if (ChooseStoredFolder(copy, kProcessedJobsFolderPrompt))
            UpdateFolderString(copy, true);
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

// A folder that cannot be found changes nothing in the record, and the texts then show the
// record's own folder, as they are built from it and not from the argument.
void TProcessedJobsPrefs::UpdateFolderString(const tFolderFSSpec& folder, bool hold) {
    tFolderFSSpec& global = getMyProcessedJobsPrefs()->folder;
    if (StoredFolderDirectory(folder) != kUnsetFolderValue) {
        // Held, not stored: the window's Cancel drops the choice, its OK stores it.
        if (hold)
            HoldFolderAlias(FileReferenceOf(folder), global.aliasID);
        // The assignment below replaces the whole structure. The alias id and the default flag
        // belong to the record and not to the chosen folder, so they are saved and put back.
        const SInt16 aliasID = global.aliasID;
        const SInt16 useDefault = global.optionFlag1;
        global = folder;
        global.aliasID = aliasID;
        global.optionFlag1 = useDefault;
    }
    CStr255_AC volume(ConstStr255Param(global.volumeName));
    const CStr255_AC text = StoredFolderText(global, &volume);
    panelviews::CopyToField(volume, global.volumeName, sizeof global.volumeName);
    panelviews::SetText(this, kFolderText, text);
    panelviews::SetText(this, kVolumeText, volume);
}

// The widgets' progress window, which the processor's progress indicator is built on.
MA_DECLARE_CLASS(TProgressWindow)

void RegisterProcessorAppClasses() {
    // The date fields of the print-count windows, and the number and date formats they read with.
    InitUFields();
    RegisterClass_TProgressWindow();
    processor::RegisterClass_TPrintCountWindow();
    RegisterClass_TProcessorPreferencesListView();
    RegisterClass_TProcessedJobsPrefs();
    RegisterProcessorOutputPanelClasses();
    processor::RegisterProcessorPrintToFilePanelClasses();
    processor::RegisterLegacyPreferenceClasses();
}
