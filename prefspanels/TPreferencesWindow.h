// The preferences window: the list of settings areas ('cate') beside the panel of the selected area ('view'),
// with the panel's title ('text'), the lock picture ('lock'), Factory Settings ('fact') and Revert ('rvrt'). The
// list owns the one panel shown; picking another area, toggling the lock or closing the window destroys the panel,
// which writes its views back into its record. Whether the records are then saved or read again is the caller's
// (the application's settings command).
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TGridView.h"
#include "platform/macapp/TWindow.h"

class TPreferencesView;

// Pictures of the lock.
enum : SInt16 { kUnlockedPicture = 1214, kLockedPicture = 1215 };
// The window's description, and the command a panel posts to be built again.
constexpr SInt16 kPreferencesWindowView = 1035;
constexpr CommandNumber cRebuildPreferencePanel = 1344;

// The list of areas: item n is item n of string list 4000; an item names its area by the area's name.
class TPreferencesListView : public TTextListView {
public:
    TPreferencesListView() = default;
    // A copy shows no panel.
    TPreferencesListView(const TPreferencesListView& other);
    // The panel goes with its container, not with the list.
    ~TPreferencesListView() override = default;
    TPreferencesListView* Clone() const override { return new TPreferencesListView(*this); }

    // Fills the list, shows the panel of the last selected position (disabled when locked) and selects its row.
    void DoPostCreate(TDocument* itsDocument) override;
    // A click on another row shows that row's area.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void GetItemText(long item, CStr255_AC& text) override;

    // The area of a list item text, 0 when it names none.
    SInt16 GetPrefFromItemText(const CStr255_AC& text) const;
    // The first position 0 to 51 whose item is the text, else 0.
    SInt16 GetPositionInList(const CStr255_AC& text) const;
    // Whether the area's panel may be used now.
    bool checkIfOptionAvailable(SInt16 index);
    // Dims the key controls of the shown panel of an unavailable area, and Factory Settings.
    void DisableViews(SInt16 index);
    // Destroys the shown panel (it writes its views back) and shows the area's.
    void PrepareView(SInt16 index);

    // The shown panel, or null.
    TView* GetShownPanel() const { return fPanel.Get(); }
    // Takes the shown panel out of its container and frees it, so that it writes its views back.
    void DestroyShownPanel();
    // The area of the item at the position (area 0 for a position beyond the list).
    SInt16 AreaAtPosition(SInt16 position);
    // The list grows to hold every row and lies in a scroller with the window's scroll bar 'lbar' beside it: the
    // scroll range follows the rows, the selected row is scrolled into view and the bar shows where the list is.
    void AdjustScroller();

private:
    TView* FindWindowView(IDType identifier) const;

    CHandlerRef_AC<TView> fPanel;
};

class TPreferencesWindow : public TWindow {
public:
    TPreferencesWindow() = default;
    TPreferencesWindow(const TPreferencesWindow&) = default;
    TPreferencesWindow* Clone() const override { return new TPreferencesWindow(*this); }

    // When activated the window is drawn again whole.
    void Activate(bool activating) override;
    // Factory Settings, Revert, the change check after the editing events, and the lock.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // 1344 builds the shown panel again.
    void DoMenuCommand(CommandNumber commandNumber) override;

    TPreferencesListView* GetList() const;
    // The panel shown ('dtel'), or null.
    TPreferencesView* GetShownPanel() const;

private:
    void ToggleLock();
    // Shows the last selected position's area again, disabled when it is locked.
    void RebuildShownPanel();
};

MA_DECLARE_CLASS(TPreferencesListView)
MA_DECLARE_CLASS(TPreferencesWindow)
