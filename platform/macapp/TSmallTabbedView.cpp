/*
 * Keeps a list of tabs in step with the control's range and value, and with the panels held as
 * subviews. ReadFields only records titles and panel ids; DoPostCreate builds the views from those
 * ids later. A click goes through FindTab to SetValue, which leaves the showing and hiding to
 * ShowCurrentPanel. Tab numbers start at 1 while fTabs starts at 0, so each access checks the
 * range or loops within it and subtracts 1.
 */
#include "platform/macapp/TSmallTabbedView.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/Fonts.h"

#include <algorithm>

TSmallTabbedView::TSmallTabbedView() {
    SetDefChoice(mControlHit);
}

TSmallTabbedView::TSmallTabbedView(const TextStyle& style) : TSmallTabbedView() {
    SetTextStyle(style, false);
}

TSmallTabbedView::TSmallTabbedView(const TSmallTabbedView& other) : TCtlMgr(other), fTabs(other.fTabs) {
    // The copied subviews stand in the same order as the originals: each tab takes the copy of its panel.
    const auto& originals = other.GetSubViews();
    for (Tab& tab : fTabs) {
        if (tab.panel == nullptr)
            continue;
        auto it = std::find(originals.begin(), originals.end(), tab.panel);
        // A panel at index 2 of the original's subviews becomes the subview at index 2 here. One
        // that is not found becomes null, so the copy does not keep a pointer to the original's
        // view.
        tab.panel = it != originals.end() ? GetSubViews()[size_t(it - originals.begin())] : nullptr;
    }
}

void TSmallTabbedView::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    if (const cocoa::PlistValue* tabs = fields.Take("tabs")) {
        if (!tabs->isArray())
            fields.Fail("\"tabs\" is not an array of titles");
        fTabs.clear();
        for (const cocoa::PlistValue& title : tabs->array()) {
            if (!title.isString())
                fields.Fail("\"tabs\" holds a title that is not a string");
            Tab tab;
            tab.title = CStr255_AC(title.string());
            fTabs.push_back(tab);
        }
    }
    if (const cocoa::PlistValue* panels = fields.Take("panels")) {
        // The titles must be read before this, as their count limits the number of ids. Fewer ids
        // than tabs is allowed: the remaining tabs keep id 0 and get no panel.
        if (!panels->isArray() || panels->array().size() > fTabs.size())
            fields.Fail("\"panels\" is not an array of at most one description id per tab");
        for (size_t i = 0; i < panels->array().size(); ++i) {
            const cocoa::PlistValue& id = panels->array()[i];
            if (!id.isInteger() || id.integer() < 0 || id.integer() > 32767)
                fields.Fail("\"panels\" holds an id outside 0 to 32767");
            fTabs[i].panelID = SInt16(id.integer());
        }
    }
    // The range comes from the tab count and must be set before "value" is checked against it:
    // with three tabs it is 1 to 3, so 4 fails; without tabs only 0 passes. The calls name TCtlMgr
    // to go past the SetValue override, since no panel has been built yet.
    TCtlMgr::SetMinimum(fTabs.empty() ? 0 : 1, false);
    TCtlMgr::SetMaximum(CountTabs(), false);
    const long current = fields.GetInteger("value", fTabs.empty() ? 0 : 1);
    if (current < GetMinimum() || current > GetMaximum())
        fields.Fail("\"value\" is not one of the tabs");
    TCtlMgr::SetValue(current, false);
}

void TSmallTabbedView::DoPostCreate(TDocument* itsDocument) {
    TCtlMgr::DoPostCreate(itsDocument);
    // Tabs with id 0 have no description, and a tab that already has a panel keeps it.
    for (SInt16 tab = 1; tab <= CountTabs(); ++tab)
        if (fTabs[size_t(tab - 1)].panelID != 0 && fTabs[size_t(tab - 1)].panel == nullptr)
            SetTabPanel(tab, fTabs[size_t(tab - 1)].panelID);
    ShowCurrentPanel(false);
}

void TSmallTabbedView::AddTab(const CStr255_AC& title) {
    Tab tab;
    tab.title = title;
    fTabs.push_back(tab);
    TCtlMgr::SetMinimum(1, false);
    TCtlMgr::SetMaximum(CountTabs(), false);
    // The first tab added becomes current; later ones leave the operator's choice alone.
    if (GetValue() == 0)
        TCtlMgr::SetValue(1, false);
    ShowCurrentPanel(false);
    ForceRedraw();
}

void TSmallTabbedView::GetTabTitle(SInt16 tab, CStr255_AC& title) const {
    title = tab >= 1 && tab <= CountTabs() ? fTabs[size_t(tab - 1)].title : CStr255_AC();
}

void TSmallTabbedView::SetTabTitle(SInt16 tab, const CStr255_AC& title, bool redraw) {
    if (tab < 1 || tab > CountTabs())
        return;
    fTabs[size_t(tab - 1)].title = title;
    if (redraw)
        InvalidateRect(GetTabRect(tab));
}

void TSmallTabbedView::EnableTab(SInt16 tab, bool enable, bool redraw) {
    if (tab < 1 || tab > CountTabs())
        return;
    fTabs[size_t(tab - 1)].enabled = enable;
    if (redraw)
        InvalidateRect(GetTabRect(tab));
}

bool TSmallTabbedView::IsTabEnabled(SInt16 tab) const {
    return tab >= 1 && tab <= CountTabs() && fTabs[size_t(tab - 1)].enabled;
}

CLongRect_AC TSmallTabbedView::GetTabRect(SInt16 tab) const {
    if (tab < 1 || tab > CountTabs())
        return CLongRect_AC();
    // Tabs share the width evenly.
    const long width = GetSize().h;
    // Multiplying before dividing makes each tab's right edge the next one's left edge, with no
    // gap and no pixels left over: a width of 100 with three tabs gives 0 to 33, 33 to 66 and 66
    // to 100.
    const long left = width * (tab - 1) / CountTabs();
    const long right = width * tab / CountTabs();
    return CLongRect_AC(left, 0, right, std::min(kTabHeight, GetSize().v));
}

// Disabled tabs are found too; DoMouseCommand checks for them itself.
SInt16 TSmallTabbedView::FindTab(const CLongPoint_AC& point) const {
    for (SInt16 tab = 1; tab <= CountTabs(); ++tab)
        if (GetTabRect(tab).Contains(point))
            return tab;
    return 0;
}

void TSmallTabbedView::SetValue(long value, bool redraw) {
    const long before = GetValue();
    TCtlMgr::SetValue(value, false);
    // Compares what the base class stored, not the argument, so a call that leaves the value as it
    // was does not touch the panels.
    if (GetValue() == before)
        return;
    ShowCurrentPanel(redraw);
    if (redraw)
        ForceRedraw();
}

void TSmallTabbedView::ShowCurrentPanel(bool redraw) {
    for (SInt16 tab = 1; tab <= CountTabs(); ++tab)
        if (TView* panel = fTabs[size_t(tab - 1)].panel)
            panel->Show(tab == GetCurrentTab(), redraw);
}

void TSmallTabbedView::SetTabPanel(SInt16 tab, SInt16 viewID) {
    if (tab < 1 || tab > CountTabs())
        return;
    // Frees the old panel before the new views are built, so the two are not subviews at the same
    // time.
    SetTabPanelView(tab, nullptr);
    TView* panel = gViewServer->DoCreateViews(nullptr, this, viewID, CLongPoint_AC(0, kTabHeight));
    fTabs[size_t(tab - 1)].panel = panel;
    fTabs[size_t(tab - 1)].panelID = viewID;
    // The new panel may belong to a tab that is not current and must then be hidden.
    ShowCurrentPanel(true);
}

void TSmallTabbedView::SetTabPanelView(SInt16 tab, TView* panel) {
    if (tab < 1 || tab > CountTabs())
        return;
    TView* old = fTabs[size_t(tab - 1)].panel;
    // Without this test, setting the same panel again would delete the view that is to be kept.
    if (old == panel)
        return;
    // The tab lets go of the panel before it is deleted, so nothing can reach a dying view through
    // fTabs. The redraw has to be asked for while the view still exists.
    fTabs[size_t(tab - 1)].panel = nullptr;
    if (old != nullptr) {
        old->ForceRedraw();
        delete old;
    }
    if (panel != nullptr) {
        AddSubView(panel);
        fTabs[size_t(tab - 1)].panel = panel;
        panel->Locate(CLongPoint_AC(0, kTabHeight), false);
    }
    ShowCurrentPanel(true);
}

TView* TSmallTabbedView::GetTabPanel(SInt16 tab) const {
    return tab >= 1 && tab <= CountTabs() ? fTabs[size_t(tab - 1)].panel : nullptr;
}

// A subview can be taken away without going through the tab methods. Clearing its pointer here
// keeps ShowCurrentPanel from using a view that is no longer a subview; the tab and its title
// stay.
void TSmallTabbedView::RemoveSubView(TView* subView) {
    for (Tab& tab : fTabs)
        if (tab.panel == subView)
            tab.panel = nullptr;
    TCtlMgr::RemoveSubView(subView);
}

void TSmallTabbedView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (!IsEnabledInTree())
        return;
    const SInt16 tab = FindTab(theMouse);
    if (tab == 0 || !IsTabEnabled(tab) || tab == GetCurrentTab())
        return;
    // The value changes before the choice is reported, so a handler already finds the new tab
    // current.
    SetValue(tab, true);
    DoChoice(GetDefChoice(), event);
}

void TSmallTabbedView::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    ApplyDimmedColor();
    // The body starts one pixel above the end of the tab row, at 19 for a height of 20, so that
    // its top line falls on the tabs' bottom line.
    CRect_AC body = ViewToQD(CLongRect_AC(0, std::min(kTabHeight, extent.bottom) - 1, extent.right, extent.bottom));
    FrameRect(&body);
    FontInfo info;
    GetFontInfo(&info);
    for (SInt16 tab = 1; tab <= CountTabs(); ++tab) {
        const Tab& t = fTabs[size_t(tab - 1)];
        CRect_AC r = ViewToQD(GetTabRect(tab));
        const RGBColor grey{0x8000, 0x8000, 0x8000};
        if (!t.enabled)
            RGBForeColor(&grey);
        FrameRect(&r);
        const SInt16 width = StringWidth(t.title.Ptr());
        // Centres the title: a 40 wide title in a 60 wide tab starts 10 from the left. With a
        // height of 20 and an ascent of 9 the baseline lies 13 below the top.
        MoveTo(SInt16(r.left + (r.GetWidth() - width) / 2), SInt16(r.top + (r.GetHeight() + info.ascent) / 2 - 1));
        DrawString(t.title.Ptr());
        if (tab == GetCurrentTab()) {
            CRect_AC inner = r;
            // The inset leaves the tab's frame out of the inversion.
            inner.Inset(1, 1);
            InvertRect(&inner);
        }
        // Puts the drawing colour back after a disabled tab, or the next tab would be drawn grey
        // as well.
        ForeColor(blackColor);
        ApplyDimmedColor();
    }
}

MA_DEFINE_CLASS(TSmallTabbedView)
