/*
 * Runs the preferences window, in which a list of areas decides which single panel lies in the
 * container. The selected list position is shared through gLastSelectedPreference and is turned
 * into an area number by way of the row's name. PrepareView destroys the old panel, which stores
 * its settings, and then builds the new one; the lock is applied after that. The window passes its
 * buttons on to the shown panel, keeps Revert and the scroll bar up to date, and rebuilds the
 * panel after a lock request or a posted command.
 */
#include "prefspanels/TPreferencesWindow.h"

#include "foundation/ColorProfiles.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TScrollBar.h"
#include "platform/macapp/TScroller.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/CanvasCodec.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/PrinterKinds.h"
#include "prefspanels/PreferenceAreas.h"
#include "prefspanels/PreferencesWindowHooks.h"
#include "prefspanels/TPreferencesView.h"
#include "widgets/ControlHelpers.h"

#include <algorithm>
#include <initializer_list>

MA_DEFINE_CLASS(TPreferencesListView)
MA_DEFINE_CLASS(TPreferencesWindow)

namespace {

constexpr IDType kPanelList = ID("cate");
constexpr IDType kPanelContainer = ID("view");
constexpr IDType kShownPanel = ID("dtel");
constexpr IDType kPanelTitle = ID("text");
constexpr IDType kLockPicture = ID("lock");
constexpr IDType kFactoryButton = ID("fact");
constexpr IDType kRevertButton = ID("rvrt");
constexpr IDType kListScrollBar = ID("lbar");

// Where a panel lies in its container.
const CLongPoint_AC kPanelLocation(1, 18);

// The areas whose panels need the start window, and the ones with their own rules.
constexpr SInt16 kLastStartWindowArea = 3;
constexpr SInt16 kInputArea = 1;
constexpr SInt16 kStartSittingArea = 3;
constexpr SInt16 kSittingFoldersArea = 4;
constexpr SInt16 kOutputCanvasesArea = 5;
constexpr SInt16 kColorSyncArea = 17;

void showLock(TView* lock, SInt16 position) {
    if (auto* picture = dynamic_cast<TPicture*>(lock))
        picture->SetPictID(IsPreferenceLocked(position) ? kLockedPicture : kUnlockedPicture, true);
}

// Takes a list position, not an area number. It only ever disables, so unlocking needs a newly
// built panel. It must follow PrepareView, which may enable the Factory Settings button that this
// switches off again.
void lockPanel(TView* panel, SInt16 position) {
    if (auto* prefs = dynamic_cast<TPreferencesView*>(panel); prefs != nullptr && IsPreferenceLocked(position))
        prefs->ViewsEnable(false);
}

} // namespace

// TPreferencesListView

TPreferencesListView::TPreferencesListView(const TPreferencesListView& other) : TTextListView(other) {}

TView* TPreferencesListView::FindWindowView(IDType identifier) const {
    TWindow* window = GetWindow();
    return window != nullptr ? window->FindSubView(identifier) : nullptr;
}

// Rows and the strings of the list resource both count from 1, so the row number serves directly
// as the index.
void TPreferencesListView::GetItemText(long item, CStr255_AC& text) {
    Str255 buffer;
    GetIndString(buffer, kPreferencePanelStrings, SInt16(item));
    text = CStr255_AC(buffer);
}

SInt16 TPreferencesListView::GetPrefFromItemText(const CStr255_AC& text) const {
    return GetPreferenceAreaFromName(text);
}

// Answers 0 for a name that is not in the list; as rows start at 1, the caller takes 0 as no row
// to select.
SInt16 TPreferencesListView::GetPositionInList(const CStr255_AC& text) const {
    for (SInt16 position = 0; position < kPreferenceAreaCount; ++position) {
        Str255 item;
        GetIndString(item, kPreferencePanelStrings, position);
        if (CStr255_AC(item) == text)
            return position;
    }
    return 0;
}

// Goes through the name because the order of the list need not be the order of the area numbers.
SInt16 TPreferencesListView::AreaAtPosition(SInt16 position) {
    CStr255_AC text;
    GetItemText(position, text);
    return GetPrefFromItemText(text);
}

void TPreferencesListView::DoPostCreate(TDocument* itsDocument) {
    TTextListView::DoPostCreate(itsDocument);
    SInt16 count = 0;
    // GetIndString gives an empty string past the end of the list, which ends the count. The
    // second test stops the count before it would overflow its 16 bits.
    for (;;) {
        Str255 item;
        GetIndString(item, kPreferencePanelStrings, SInt16(count + 1));
        if (item[0] == 0 || count == 32767)
            break;
        ++count;
    }
    DelAllItems();
    // Only the number of rows is given here; their texts come from GetItemText when they are
    // needed.
    InsItemLast(count);

    CStr255_AC text;
    GetItemText(gLastSelectedPreference, text);
    PrepareView(GetPrefFromItemText(text));
    // Done after the panel is built, since there is nothing to lock before that.
    lockPanel(GetShownPanel(), gLastSelectedPreference);
    DeselectAll(false);
    if (const SInt16 row = GetPositionInList(text); row != 0)
        SelectItem(row, false, true, true);
    AdjustScroller();
    // The change marks of the canvas kinds start clear whenever the list is created. The loop
    // begins at 1 and leaves entry 0 alone.
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        gCanvasChanged[kind] = 0;
}

void TPreferencesListView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    GridCell cell;
    // Switching panels runs the old panel's destructor and creates views, so the reference tells
    // afterwards whether the list itself still exists.
    CHandlerRef_AC<TPreferencesListView> self(this);
    // The horizontal position is replaced by 0, so that a click anywhere along a row finds it. A
    // row that is already the sole selection is not built again.
    if (IsEnabledInTree() && IdentifyPoint(CLongPoint_AC(0, theMouse.v), cell) &&
        !(IsItemSelected(cell.v) && CountSelectedCells() == 1)) {
        SelectItem(cell.v, false, true, true);
        // Set before PrepareView, because the new panel's post-create reads this position to
        // choose the lock picture.
        gLastSelectedPreference = cell.v;
        // The second click of a double click on the row just shown builds nothing again; a row that was not
        // shown yet is shown whatever the click count, so that the list, the title and the lock never name
        // another area than the panel.
        PrepareView(AreaAtPosition(cell.v));
        if (!self)
            return;
        showLock(FindWindowView(kLockPicture), cell.v);
        lockPanel(GetShownPanel(), cell.v);
    }
    if (self)
        TTextListView::DoMouseCommand(theMouse, event, hysteresis);
}

// Decides by area number whether the panel may be edited. PrepareView enables Factory Settings on
// true and calls DisableViews on false.
bool TPreferencesListView::checkIfOptionAvailable(SInt16 index) {
    if (index == kSittingFoldersArea)
        return true;
    // Without ColorSync 2 the setting is also turned off in the record, so asking about this area
    // can change a preference.
    if (index == kColorSyncArea && !CS2_available()) {
        getMyColorSyncPrefs()->useColorSync = 0;
        return false;
    }
    // The canvases can be edited only while no preview window is open; the start window plays no
    // part for them.
    if (index == kOutputCanvasesArea)
        return !IsPreviewWindowOpen();
    if (StartWindowShownForPreferences())
        return true;
    // Without the start window, areas 0 to 3 are unavailable, apart from the cases settled above:
    // area 2 answers false and area 7 true.
    return index > kLastStartWindowArea;
}

// Switches off the controls of an area that cannot be edited now. With no panel shown it returns
// before touching the Factory Settings button.
void TPreferencesListView::DisableViews(SInt16 index) {
    TView* panel = GetShownPanel();
    if (panel == nullptr)
        return;
    auto disable = [panel](std::initializer_list<IDType> ids) {
        for (IDType id : ids)
            EnableControl(panel->FindSubView(id), false);
    };
    if (index == kInputArea)
        disable({ID("type"), ID("cnam"), ID("atlo")});
    else if (index == kStartSittingArea)
        disable({ID("cls1"), ID("cls2"), ID("cls3"), ID("vlnm")});
    else if (index == kOutputCanvasesArea) {
        disable({ID("name"), ID("use "), ID("usep"), ID("prtr"), ID("size"), ID("mirr"), ID("colr"), ID("page"),
                 ID("prnt"), ID("rpea"), ID("link"), ID("dpi "), ID("minm"), ID("cpia")});
        // The views inside 'dash' are reached through their parent and switched off one by one.
        if (TView* dash = panel->FindSubView(ID("dash")))
            for (TView* sub : dash->GetSubViews())
                EnableControl(sub, false);
    }
    // For areas without a list above, this button is all that is disabled.
    EnableControl(FindWindowView(kFactoryButton), false);
}

// Deleting the panel is what stores its settings, as its destructor writes the views back into the
// record.
void TPreferencesListView::DestroyShownPanel() {
    TView* panel = fPanel.Get();
    // Cleared before the deletion, so that nothing called from the panel's destructor can find the
    // dying panel through the list.
    fPanel = CHandlerRef_AC<TView>();
    if (panel == nullptr)
        return;
    // Fetched while the panel still exists, because the container is needed for the redraw after
    // the deletion.
    TView* container = panel->GetSuperView();
    if (container != nullptr)
        container->RemoveSubView(panel);
    delete panel;
    if (container != nullptr)
        container->ForceRedraw();
}

// Builds the panel for an area number, not a list position. A number out of range becomes 0, which
// also keeps the title lookup at the end within its table.
void TPreferencesListView::PrepareView(SInt16 index) {
    if (index < 0 || index >= kPreferenceAreaCount)
        index = 0;
    // The old panel has to go first: it writes its record back, and the new panel may take its
    // snapshot from that same record.
    DestroyShownPanel();
    TView* container = FindWindowView(kPanelContainer);
    if (container != nullptr) {
        // An area whose panel this version does not have shows the panel of area 0, with nothing to reset.
        SInt16 viewID = PreferencePanelView(index);
        // Asks for the view description before creating anything, so that a missing one leads to
        // the first panel instead of a failed creation.
        const bool hasPanel = GetResourcePlist(TViewServer::kViewDescriptionType, viewID).has_value();
        if (!hasPanel)
            viewID = kFirstPreferencePanelView;
        fPanel = CHandlerRef_AC<TView>(gViewServer->DoCreateViews(nullptr, container, viewID, kPanelLocation));
        if (hasPanel && checkIfOptionAvailable(index))
            EnableControl(FindWindowView(kFactoryButton), true);
        else
            DisableViews(index);
    }
    if (auto* title = dynamic_cast<TStaticText*>(FindWindowView(kPanelTitle)))
        title->SetText(gPreferenceStringList[index], true);
}

// TPreferencesWindow

TPreferencesListView* TPreferencesWindow::GetList() const {
    return dynamic_cast<TPreferencesListView*>(const_cast<TPreferencesWindow*>(this)->FindSubView(kPanelList));
}

// Finds the panel by its identifier in the window; null when there is none or when it is not a
// settings panel.
TPreferencesView* TPreferencesWindow::GetShownPanel() const {
    return dynamic_cast<TPreferencesView*>(const_cast<TPreferencesWindow*>(this)->FindSubView(kShownPanel));
}

void TPreferencesWindow::Activate(bool activating) {
    TWindow::Activate(activating);
    if (activating && Focus())
        ForceRedraw();
}

void TPreferencesListView::AdjustScroller() {
    TScroller* scroller = GetScroller(true);
    if (scroller == nullptr)
        return;
    // The limit is the part of the list that does not fit. A list 600 high in a scroller 400 high
    // can scroll by 200, and one 300 high by 0.
    const long limit = std::max(GetSize().v - scroller->GetSize().v, 0L);
    scroller->SetScrollLimit(CLongPoint_AC(0, limit));
    // Needs the new limit, so it follows SetScrollLimit.
    ScrollSelectionIntoView(false);
    scroller->ScrollTo(scroller->GetTranslation(), false); // held within a range that may have shrunk
    if (auto* bar = dynamic_cast<TScrollBar*>(FindWindowView(kListScrollBar))) {
        bar->SetMaximum(limit, false);
        bar->SetValue(scroller->GetTranslation().v, false);
        // The small step is one row, and the large step is the visible height less one row, so
        // that a row stays in view. With rows of 16 in a height of 160 it is 144; it never falls
        // below 1.
        bar->SetSteps(GetDefaultRowHeight(), std::max<long>(scroller->GetSize().v - GetDefaultRowHeight(), 1));
        bar->ForceRedraw();
    }
    scroller->ForceRedraw();
}

void TPreferencesWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    // Scrolling the list changes no setting, so this event ends here without a change check.
    if (eventNumber == mControlHit && id == kListScrollBar) {
        TPreferencesListView* list = GetList();
        auto* bar = dynamic_cast<TScrollBar*>(source);
        if (TScroller* scroller = list != nullptr ? list->GetScroller(true) : nullptr; scroller != nullptr && bar)
            scroller->ScrollTo(CLongPoint_AC(0, bar->GetValue()), true);
        return;
    }
    // Both buttons act on the panel before the change check below, so that Revert is enabled or
    // dimmed according to the new state of the views.
    if (eventNumber == mButtonHit && id == kFactoryButton) {
        if (TPreferencesView* panel = GetShownPanel())
            panel->SetFactorySettings();
    } else if (eventNumber == mButtonHit && id == kRevertButton) {
        if (TPreferencesView* panel = GetShownPanel())
            panel->Revert();
    }
    CHandlerRef_AC<TPreferencesWindow> self(this);
    TWindow::DoEvent(eventNumber, source, event);
    // Handling the event may close the window; from here on its members must not be touched if it
    // is gone.
    if (!self)
        return;
    switch (eventNumber) {
    // These are the events after which a control may show a new value, so the panel is compared
    // with its snapshot again.
    case mButtonHit:
    case mCheckBoxHit:
    case mPopupHit:
    case mRadioHit:
    case mControlHit:
    case mEditTextHit:
    case 500:
        if (TPreferencesView* panel = GetShownPanel())
            panel->CheckIfChanged();
        break;
    default:
        break;
    }
    if (auto* view = dynamic_cast<TView*>(source)) {
        if (eventNumber == mCheckBoxHit)
            view->ForceRedraw();
        else if (eventNumber == mRadioHit && view->GetSuperView() != nullptr)
            view->GetSuperView()->ForceRedraw();
    }
    if (id == kLockPicture && eventNumber == mPictureHit)
        ToggleLock();
    // The arrow keys scroll the list to the row they select: the bar follows.
    if (!self)
        return;
    TPreferencesListView* list = GetList();
    TScroller* scroller = list != nullptr ? list->GetScroller(true) : nullptr;
    auto* bar = dynamic_cast<TScrollBar*>(FindSubView(kListScrollBar));
    // Set only when it differs from the scroller, which avoids needless redrawing after unrelated
    // events.
    if (scroller != nullptr && bar != nullptr && bar->GetValue() != scroller->GetTranslation().v)
        bar->SetValue(scroller->GetTranslation().v, true);
}

void TPreferencesWindow::ToggleLock() {
    CHandlerRef_AC<TPreferencesWindow> self(this);
    const bool granted = AskOperatorPasswordForPreferences();
    // The window may have gone while the password was being asked for.
    if (!self)
        return;
    if (granted) {
        if (auto* lock = dynamic_cast<TPicture*>(FindSubView(kLockPicture))) {
            // The new state is the opposite of the picture shown. It is stored before the rebuild,
            // because lockPanel asks for the stored lock.
            const SInt16 now = lock->GetPictID() == kLockedPicture ? kUnlockedPicture : kLockedPicture;
            lock->SetPictID(now, true);
            SetPreferenceLocked(gLastSelectedPreference, now == kLockedPicture);
        }
    }
    // Built again either way: the old panel writes its views back, the new one takes a new snapshot.
    RebuildShownPanel();
}

void TPreferencesWindow::RebuildShownPanel() {
    TPreferencesListView* list = GetList();
    if (list == nullptr)
        return;
    // The area is worked out again from the shared position, so a caller that wants another panel
    // sets that position first.
    list->PrepareView(list->AreaAtPosition(gLastSelectedPreference));
    lockPanel(list->GetShownPanel(), gLastSelectedPreference);
}

// Handles the command that a panel posts to be replaced. By now the panel's own event handling is
// over, so deleting it is possible.
void TPreferencesWindow::DoMenuCommand(CommandNumber commandNumber) {
    if (commandNumber != cRebuildPreferencePanel) {
        TWindow::DoMenuCommand(commandNumber);
        return;
    }
    TPreferencesListView* list = GetList();
    if (list == nullptr)
        return;
    RebuildShownPanel();
    if (TView* container = FindSubView(kPanelContainer)) {
        container->ForceRedraw();
        // Draws the new panel at once instead of waiting for the next update event.
        container->Update();
    }
    // The panel was changed without a click in the list, so the highlight is moved to the matching
    // row here. A position outside the rows leaves nothing selected.
    list->DeselectAll(true);
    if (gLastSelectedPreference >= 1 && gLastSelectedPreference <= list->GetNumberOfItems())
        list->SelectItem(gLastSelectedPreference, false, true, true);
}
