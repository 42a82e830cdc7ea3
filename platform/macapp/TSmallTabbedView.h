// A set of small tabs along the top of a view, each with a title and a panel: the panel of the current tab shows
// in the area below the tabs, the others are hidden. The current tab is the control's value (1 to the tabs'
// count; 0 while there are none). A click on an enabled tab that is not current makes it current and reports
// mControlHit; a disabled tab is drawn grey and takes no clicks. Panels are built from view descriptions (their
// root view placed at the top-left of the area below the tabs) or given as views, and are owned as subviews.
#pragma once

#include "platform/macapp/TControl.h"

#include <vector>

class TSmallTabbedView : public TCtlMgr {
public:
    TSmallTabbedView();
    explicit TSmallTabbedView(const TextStyle& style);
    // A copy has the copies of the panels (as subviews) for the same tabs.
    TSmallTabbedView(const TSmallTabbedView& other);
    TSmallTabbedView* Clone() const override { return new TSmallTabbedView(*this); }
    // "tabs": an array of titles; "value": the current tab; "panels": an array of view description ids, one
    // per tab (0 for none).
    void ReadFields(CViewFields_AC& fields) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void Draw(const CLongRect_AC& area) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void RemoveSubView(TView* subView) override;

    // Tabs
    SInt16 CountTabs() const { return SInt16(fTabs.size()); }
    void AddTab(const CStr255_AC& title);
    void GetTabTitle(SInt16 tab, CStr255_AC& title) const;
    void SetTabTitle(SInt16 tab, const CStr255_AC& title, bool redraw);
    void EnableTab(SInt16 tab, bool enable, bool redraw);
    bool IsTabEnabled(SInt16 tab) const;
    // The tab under the point (view coordinates), or 0.
    SInt16 FindTab(const CLongPoint_AC& point) const;
    CLongRect_AC GetTabRect(SInt16 tab) const;
    SInt16 GetCurrentTab() const { return SInt16(GetValue()); }
    // Shows the tab's panel and hides the others.
    void SetValue(long value, bool redraw) override;

    // Panels
    // Builds the views of the description as the tab's panel, replacing (and freeing) the one it had.
    void SetTabPanel(SInt16 tab, SInt16 viewID);
    // Takes the view as the tab's panel (owned), replacing the one it had; null frees the panel.
    void SetTabPanelView(SInt16 tab, TView* panel);
    TView* GetTabPanel(SInt16 tab) const;

    static constexpr long kTabHeight = 20;

private:
    struct Tab {
        CStr255_AC title;
        bool enabled = true;
        TView* panel = nullptr;
        SInt16 panelID = 0; // a description built at post-create
    };
    void ShowCurrentPanel(bool redraw);

    std::vector<Tab> fTabs;
};
