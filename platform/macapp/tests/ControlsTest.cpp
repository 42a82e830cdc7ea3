// Grids with rows and columns of their own sizes and their selection commands, text lists, scroll bars, sliders,
// pop-up ranges, small tabs, the disclosure behaviour, cluster choices, and icons and pictures drawn from the
// resources, driven by scripted input on the virtual clock.
#include "cmake/TestPaths.h"
#include "platform/macapp/tests/MacAppTestSupport.h"

#include "platform/carbon/MacMemory.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TDisclosureBehavior.h"
#include "platform/macapp/TGridView.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TScrollBar.h"
#include "platform/macapp/TSmallTabbedView.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include <unistd.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// A list of "Item n" that records its selections.
class TNamesList : public TTextListView {
public:
    TNamesList* Clone() const override { return new TNamesList(*this); }
    void GetItemText(long item, CStr255_AC& text) override { text = CStr255_AC("Item " + std::to_string(item)); }
    void SelectItem(SInt16 item, bool extend, bool highlight, bool select) override {
        fSelected.push_back(item);
        TTextListView::SelectItem(item, extend, highlight, select);
    }
    std::vector<SInt16> fSelected;
};
MA_DEFINE_CLASS(TNamesList)

// Controls that record each action: the part and the value after it.
template <class Base> class TRecordingControl : public Base {
public:
    TRecordingControl* Clone() const override { return new TRecordingControl(*this); }
    void DoControlAction(SInt16 part) override {
        fActions.push_back({part, this->GetValue()});
        Base::DoControlAction(part);
    }
    std::vector<std::pair<SInt16, long>> fActions;
};
using TRecordingScrollBar = TRecordingControl<TScrollBar>;
using TRecordingSlider = TRecordingControl<TSlider>;
MA_DEFINE_CLASS(TRecordingScrollBar)
MA_DEFINE_CLASS(TRecordingSlider)

// A grid that refuses the cells of row 3.
class TPickyGrid : public TGridView {
public:
    bool CanSelectCell(const GridCell& cell) override { return cell.v != 3 && TGridView::CanSelectCell(cell); }
};

class ControlsTest : public MacAppTest {
protected:
    ControlsTest() {
        RegisterClass_TNamesList();
        RegisterClass_TRecordingScrollBar();
        RegisterClass_TRecordingSlider();
        fs::remove_all(fFolder);
        fs::create_directories(fFolder);
        UseResources();
    }
    ~ControlsTest() override { fs::remove_all(fFolder); }

    // The test's own resources first, then the folder's fixtures and the common ones.
    void UseResources() {
        SetResourcesFolders({fFolder, NELV_TEST_DATA_DIR, fs::path(NELV_SOURCE_DIR) / "resources/common"});
    }
    void WriteResource(const char* type, SInt16 id, const std::vector<UInt8>& bytes) {
        fs::create_directories(fFolder / type);
        std::ofstream(fFolder / type / (std::to_string(id) + ".plist"))
            << cocoa::PlistValue(cocoa::PlistData(bytes)).toXML();
        UseResources();
    }
    TRecordingWindow* OpenRangesWindow() { return OpenWindow(110); }
    // A click at a point of the view's own coordinates, with modifiers, served.
    void ClickAt(const TView* view, long h, long v, UInt16 modifiers = 0) {
        fInput.click(GlobalOf(view, h, v), modifiers);
        Serve(2);
    }
    static std::array<UInt8, 3> PixelAt(TWindow* window, SInt16 h, SInt16 v) {
        const UInt32 p = qdtest::PixelAt(window->GetOffscreen(), h, v);
        return {PixelRed(p), PixelGreen(p), PixelBlue(p)};
    }

    fs::path fFolder = fs::path(NELV_TEST_HOME) / ("macapp-controls-" + std::to_string(getpid()));
};

// Grids

TEST_F(ControlsTest, RowsAndColumnsGoInAnywhereWithTheirOwnSizesAndTheSelectionMovesWithThem) {
    TGridView grid;
    grid.InsColLast(3, 92);
    grid.SetColWidth(2, 1, 129);
    grid.SetColWidth(3, 1, 20);
    grid.InsRowLast(4, 16);
    EXPECT_EQ(grid.GetSize(), CLongPoint_AC(92 + 129 + 20, 64));

    grid.SelectCell(GridCell(2, 3), false, false, true);
    grid.InsRowBefore(2, 2, 30);  // rows 2 and 3 new, 30 high: the selected row 3 becomes 5
    grid.InsColBefore(1, 1, 0);   // a column of the default width in front: column 2 becomes 3
    grid.InsColBefore(99, 1, 70); // beyond the last: appended
    EXPECT_EQ(grid.GetNumberOfRows(), 6);
    EXPECT_EQ(grid.GetNumberOfColumns(), 5);
    EXPECT_EQ(grid.GetColWidth(1), grid.GetDefaultColWidth());
    EXPECT_EQ(grid.GetColWidth(5), 70);
    EXPECT_EQ(grid.GetRowHeight(2), 30);
    EXPECT_EQ(grid.FirstSelectedCell(), GridCell(3, 5));

    CLongRect_AC rect;
    grid.GetCellRect(GridCell(3, 5), rect);
    const long left = grid.GetDefaultColWidth() + 92;
    EXPECT_EQ(rect, CLongRect_AC(left, 16 + 60 + 16, left + 129, 16 + 60 + 32));
    GridCell cell;
    ASSERT_TRUE(grid.IdentifyPoint(CLongPoint_AC(left, 16 + 60 + 16), cell));
    EXPECT_EQ(cell, GridCell(3, 5));
    EXPECT_FALSE(grid.IdentifyPoint(CLongPoint_AC(-1, 5), cell));
    EXPECT_FALSE(grid.IdentifyPoint(CLongPoint_AC(5, grid.GetSize().v), cell));

    grid.DelRowAt(1, 4); // the selected row 5 becomes 1
    grid.DelColAt(3, 1); // the selected column goes
    EXPECT_EQ(grid.GetNumberOfRows(), 2);
    EXPECT_FALSE(grid.AnyCellSelected());
    EXPECT_EQ(grid.GetSize(), CLongPoint_AC(grid.GetDefaultColWidth() + 92 + 20 + 70, 32));
}

TEST_F(ControlsTest, RowsAndColumnsAreSelectedWholeLeavingOutTheCellsTheGridRefuses) {
    TPickyGrid grid;
    grid.InsColLast(2);
    grid.InsRowLast(4);
    grid.SelectRows(4, 2, false, false, true);
    EXPECT_TRUE(grid.IsRowSelected(2));
    EXPECT_FALSE(grid.IsRowSelected(3)); // refused
    EXPECT_TRUE(grid.IsRowSelected(4));
    EXPECT_EQ(grid.CountSelectedCells(), 4);
    grid.SelectColumns(1, 1, false, false, true);
    EXPECT_EQ(grid.CountSelectedCells(), 3);
    EXPECT_FALSE(grid.IsColumnSelected(1));
    EXPECT_EQ(grid.FirstSelectedCell(), GridCell(1, 1));
    EXPECT_EQ(grid.LastSelectedCell(), GridCell(1, 4));
}

TEST_F(ControlsTest, TheRowSelectionCommandSelectsOnTheNextPassAndFollowsTheDrag) {
    TRecordingWindow* window = OpenRangesWindow();
    auto* list = Find<TNamesList>(window, "list");
    auto rows = [&] {
        std::vector<SInt16> out;
        for (SInt16 row = 1; row <= list->GetNumberOfRows(); ++row)
            if (list->IsRowSelected(row))
                out.push_back(row);
        return out;
    };
    // A menu the pop-up's menu does not lead to changes nothing.
    struct Case {
        const char* name;
        SInt16 fromRow, toRow;
        bool shift, command;
        std::vector<SInt16> before, after;
    };
    const Case cases[] = {
        {"a drag selects the rows passed", 2, 4, false, false, {1}, {2, 3, 4}},
        {"shift extends from the first selected row", 4, 4, true, false, {2}, {2, 3, 4}},
        {"command adds a row", 5, 5, false, true, {1, 2}, {1, 2, 5}},
        {"command removes a selected row with its drag", 2, 3, false, true, {1, 2, 3, 5}, {1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->DeselectAll(false);
        for (SInt16 row : c.before)
            list->SelectRows(row, row, true, false, true);
        window->fEvents.clear();
        const Point from = GlobalOf(list, 10, (c.fromRow - 1) * 20 + 5);
        const Point to = GlobalOf(list, 10, (c.toRow - 1) * 20 + 5);
        // The button goes down without a mouse-down event: the command alone handles the press.
        input::SetMouse(from);
        input::SetButton(true);
        fApp->PostCommand(new TRowSelectCommand(list, list->GlobalToLocal(CLongPoint_AC(from)), c.shift, c.command));
        EXPECT_EQ(rows(), c.before); // nothing before the pass
        fInput.mouseMoveAfter(3, to).mouseUpAfter(6);
        Serve(1);
        EXPECT_EQ(rows(), c.after);
        EXPECT_EQ(window->EventsFrom(ID("list")), (std::vector<EventNumber>{mListItemHit}));
    }
}

// Text lists

TEST_F(ControlsTest, ATextListSelectsByClickShiftAndCommandAndMovesWithTheArrows) {
    TRecordingWindow* window = OpenRangesWindow();
    auto* list = Find<TNamesList>(window, "list");
    EXPECT_EQ(list->GetNumberOfItems(), 5);
    EXPECT_EQ(list->GetSize(), CLongPoint_AC(120, 100)); // one column as wide as the view, 20 a row
    CStr255_AC text;
    list->GetText(GridCell(1, 3), text);
    EXPECT_EQ(text.ToString(), "Item 3");
    EXPECT_EQ(list->FindItem(CStr255_AC("Item 4")), 4);
    EXPECT_EQ(list->FindItem(CStr255_AC("Item 9")), 0);

    ClickAt(list, 100, 25);
    EXPECT_EQ(list->FirstSelectedItem(), 2);
    ClickAt(list, 5, 85, shiftKey);
    EXPECT_EQ(list->FirstSelectedItem(), 2);
    EXPECT_EQ(list->LastSelectedItem(), 5);
    ClickAt(list, 5, 65, cmdKey);
    EXPECT_FALSE(list->IsItemSelected(4));
    EXPECT_TRUE(list->IsItemSelected(3));
    EXPECT_EQ(window->EventsFrom(ID("list")).size(), 3u);
    ClickAt(list, 5, 150); // below the last item: nothing
    EXPECT_EQ(window->EventsFrom(ID("list")).size(), 3u);

    ClickAt(list, 5, 5);
    ASSERT_TRUE(list->SetTarget());
    list->fSelected.clear();
    for (unsigned char key : {chDown, chDown, chUp, chUp, chUp})
        fInput.pressKey(key);
    Serve(6);
    EXPECT_EQ(list->fSelected, (std::vector<SInt16>{2, 3, 2, 1, 1}));
    EXPECT_EQ(list->FirstSelectedItem(), 1);
    EXPECT_EQ(list->LastSelectedItem(), 1);

    // The column follows the view's width.
    list->Resize(CLongPoint_AC(200, 100), false);
    EXPECT_EQ(list->GetColWidth(1), 200);
}

// Scroll bars and sliders

TEST_F(ControlsTest, AScrollBarStepsByArrowAndPageRepeatsWhileHeldAndFollowsItsThumb) {
    TRecordingWindow* window = OpenRangesWindow();
    auto* bar = Find<TRecordingScrollBar>(window, "scrl");
    ASSERT_TRUE(bar->IsVertical());
    // Arrows of 16, the track from 16 to 200, a thumb of 16 moving over 168 pixels.
    EXPECT_EQ(bar->GetThumbRect(), CLongRect_AC(0, 100, 16, 116));
    EXPECT_EQ(bar->FindPart(CLongPoint_AC(8, 5)), TCtlMgr::kControlUpButtonPart);
    EXPECT_EQ(bar->FindPart(CLongPoint_AC(8, 210)), TCtlMgr::kControlDownButtonPart);
    EXPECT_EQ(bar->FindPart(CLongPoint_AC(8, 50)), TCtlMgr::kControlPageUpPart);
    EXPECT_EQ(bar->FindPart(CLongPoint_AC(8, 150)), TCtlMgr::kControlPageDownPart);
    EXPECT_EQ(bar->FindPart(CLongPoint_AC(8, 108)), TCtlMgr::kControlIndicatorPart);

    ClickAt(bar, 8, 5);
    EXPECT_EQ(bar->GetValue(), 48);
    ClickAt(bar, 8, 180);
    EXPECT_EQ(bar->GetValue(), 68);
    EXPECT_EQ(bar->fActions, (std::vector<std::pair<SInt16, long>>{{TCtlMgr::kControlUpButtonPart, 48},
                                                                   {TCtlMgr::kControlPageDownPart, 68}}));
    EXPECT_EQ(window->EventsFrom(ID("scrl")), (std::vector<EventNumber>{mControlHit, mControlHit}));

    // Held: a step at the press, then one every few ticks once the delay has passed.
    bar->fActions.clear();
    fInput.hold(GlobalOf(bar, 8, 210), 30);
    Serve(1);
    const long steps = long(bar->fActions.size());
    EXPECT_GE(steps, 1 + long((30 - TScrollBar::kRepeatDelay) / TScrollBar::kRepeatTicks) - 1);
    EXPECT_LE(steps, 1 + long((30 - TScrollBar::kRepeatDelay) / TScrollBar::kRepeatTicks) + 1);
    EXPECT_EQ(bar->GetValue(), 68 + 2 * steps);

    // The thumb follows the mouse from where it was grabbed: 42 pixels are 25 of the range.
    bar->SetValue(50, false);
    fInput.drag(GlobalOf(bar, 8, 108), GlobalOf(bar, 8, 150), 10);
    Serve(1);
    EXPECT_EQ(bar->GetValue(), 75);
    EXPECT_EQ(bar->fActions.back().first, TCtlMgr::kControlIndicatorPart);

    // At the end of the range a step changes nothing and reports nothing.
    bar->SetValue(100, false);
    window->fEvents.clear();
    ClickAt(bar, 8, 210);
    EXPECT_EQ(bar->GetValue(), 100);
    EXPECT_TRUE(window->EventsFrom(ID("scrl")).empty());
    bar->SetMaximum(40, false);
    EXPECT_EQ(bar->GetValue(), 40);
}

TEST_F(ControlsTest, ASliderPutsItsThumbUnderTheMouseAndActsOnEveryChange) {
    TRecordingWindow* window = OpenRangesWindow();
    auto* slider = Find<TRecordingSlider>(window, "sldr");
    EXPECT_EQ(slider->GetValue(), 0);
    // 211 wide with a thumb of 11: 200 pixels for 360 degrees, the thumb's middle under the mouse.
    fInput.drag(GlobalOf(slider, 155, 10), GlobalOf(slider, 205, 10), 5);
    Serve(1);
    EXPECT_EQ(slider->GetValue(), 180);
    ASSERT_FALSE(slider->fActions.empty());
    EXPECT_EQ(slider->fActions.front(), (std::pair<SInt16, long>{TCtlMgr::kControlIndicatorPart, 90}));
    for (const auto& action : slider->fActions)
        EXPECT_EQ(action.first, TCtlMgr::kControlIndicatorPart);
    EXPECT_EQ(window->EventsFrom(ID("sldr")), (std::vector<EventNumber>{mControlHit}));

    fInput.drag(GlobalOf(slider, 105, 10), GlobalOf(slider, -50, 10), 5);
    Serve(1);
    EXPECT_EQ(slider->GetValue(), -180); // pinned at the start of the range
    slider->SetValue(500, false);
    EXPECT_EQ(slider->GetValue(), 180);
}

// Pop-ups

TEST_F(ControlsTest, APopUpsRangeAndAGivenMenuPinItsCurrentItem) {
    TRecordingWindow* window = OpenControlsWindow();
    auto* popup = Find<TPopup>(window, "pop1");
    ASSERT_EQ(popup->CountItems(), 4);
    popup->SetMaximum(3, false);
    popup->SetValue(4, false);
    EXPECT_EQ(popup->GetCurrentItem(), 3);
    popup->SetMinimum(2, false);
    popup->SetCurrentItem(1, false);
    EXPECT_EQ(popup->GetCurrentItem(), 2);

    MenuHandle sizes = NewMenu(1200, CStr255_AC("Sizes").Ptr());
    for (const char* item : {"Small", "Medium"})
        AppendMenu(sizes, CStr255_AC(item).Ptr());
    popup->SetPopup(sizes, 2, true);
    EXPECT_EQ(popup->GetMenu(), sizes);
    EXPECT_EQ(popup->GetMinimum(), 1);
    EXPECT_EQ(popup->GetMaximum(), 2);
    EXPECT_EQ(popup->GetCurrentItem(), 2);
    CStr255_AC text;
    popup->GetItemText(2, text);
    EXPECT_EQ(text.ToString(), "Medium");
    SInt16 mark = 0;
    GetItemMark(sizes, 2, &mark);
    EXPECT_EQ(mark, checkMark);
    popup->SetValue(9, false);
    EXPECT_EQ(popup->GetCurrentItem(), 2);

    popup->SetPopup(nullptr, 1, false); // back to its own menu
    EXPECT_EQ(popup->GetMenuID(), 500);
    EXPECT_EQ(popup->CountItems(), 4);
    EXPECT_EQ(popup->GetMaximum(), 4);
    DisposeMenu(sizes);
}

// A presenter whose pop-up menus answer a set choice (menu id and item) without tracking the mouse.
class SubmenuChoosingPresenter : public WindowPresenter {
public:
    long TrackPopUpChoice(MenuHandle, Point, SInt16, SInt16) override { return (long(fMenuID) << 16) | UInt16(fItem); }
    SInt16 fMenuID = 0;
    SInt16 fItem = 0;
};

TEST_F(ControlsTest, AChoiceInAPopUpsSubmenuMakesTheItemLeadingThereCurrentAndKeepsItsMark) {
    TRecordingWindow* window = OpenControlsWindow();
    auto* popup = Find<TPopup>(window, "pop1");
    MenuHandle own = popup->GetMenu();
    ASSERT_NE(own, nullptr);
    // pop1's menu → "More" (231) → "Deeper" (232): a choice two levels down (a submenu's id is one
    // byte, the item's mark).
    MenuHandle more = NewMenu(231, CStr255_AC("More").Ptr());
    AppendMenu(more, CStr255_AC("Deeper").Ptr());
    SetItemCmd(more, 1, 0x1B);
    SetItemMark(more, 1, 232);
    MenuHandle deeper = NewMenu(232, CStr255_AC("Deeper").Ptr());
    AppendMenu(deeper, CStr255_AC("Inner").Ptr());
    InsertMenu(more, hierMenu);
    InsertMenu(deeper, hierMenu);
    AppendMenu(own, CStr255_AC("More").Ptr());
    const SInt16 opener = CountMenuItems(own);
    SetItemCmd(own, opener, 0x1B);
    SetItemMark(own, opener, 231);
    popup->SetPopup(nullptr, 2, false);
    auto presenter = std::make_shared<SubmenuChoosingPresenter>();
    const std::shared_ptr<WindowPresenter> previous = SetWindowPresenter(presenter);

    // A menu the pop-up's menu does not lead to changes nothing.
    struct Case {
        SInt16 menuID, item;
        SInt16 current, submenuID, submenuItem;
    };
    for (const Case& c : {Case{232, 1, opener, 232, 1}, Case{500, 1, 1, 0, 0}, Case{231, 1, opener, 231, 1},
                          Case{999, 1, opener, 231, 1}}) {
        presenter->fMenuID = c.menuID;
        presenter->fItem = c.item;
        popup->TrackPopup(nullptr);
        EXPECT_EQ(popup->GetCurrentItem(), c.current) << c.menuID;
        EXPECT_EQ(popup->GetSubmenuChoice().menuID, c.submenuID) << c.menuID;
        EXPECT_EQ(popup->GetSubmenuChoice().item, c.submenuItem) << c.menuID;
        SInt16 mark = noMark;
        GetItemMark(own, opener, &mark);
        EXPECT_EQ(mark, 231) << "the submenu's id in the mark was overwritten";
    }
    SetWindowPresenter(previous);
    DeleteMenuItem(own, opener);
    DeleteMenu(231);
    DeleteMenu(232);
    DisposeMenu(more);
    DisposeMenu(deeper);
}

// Tabs and disclosure

TEST_F(ControlsTest, SmallTabsShowTheCurrentTabsPanelAndSwitchOnAClickOnAnEnabledTab) {
    TRecordingWindow* window = OpenRangesWindow();
    auto* tabs = Find<TSmallTabbedView>(window, "stab");
    ASSERT_EQ(tabs->CountTabs(), 2);
    TView* zoomPanel = tabs->GetTabPanel(1);
    ASSERT_NE(zoomPanel, nullptr);
    EXPECT_EQ(zoomPanel->GetIdentifier(), ID("nezs"));
    EXPECT_EQ(zoomPanel->GetLocation(), CLongPoint_AC(0, TSmallTabbedView::kTabHeight));
    EXPECT_TRUE(zoomPanel->IsShown());
    EXPECT_EQ(tabs->GetTabPanel(2), nullptr);
    auto* keyPanel = new TView;
    keyPanel->SetIdentifier(ID("ckto"));
    tabs->SetTabPanelView(2, keyPanel);
    EXPECT_FALSE(keyPanel->IsShown());

    ClickAt(tabs, 150, 10);
    EXPECT_EQ(tabs->GetCurrentTab(), 2);
    EXPECT_FALSE(zoomPanel->IsShown());
    EXPECT_TRUE(keyPanel->IsShown());
    EXPECT_EQ(window->EventsFrom(ID("stab")), (std::vector<EventNumber>{mControlHit}));

    tabs->EnableTab(1, false, true);
    ClickAt(tabs, 50, 10);
    EXPECT_EQ(tabs->GetCurrentTab(), 2);
    ClickAt(tabs, 150, 10); // the current tab: nothing
    EXPECT_EQ(window->EventsFrom(ID("stab")).size(), 1u);

    // A button on a panel takes its clicks while its tab is current.
    tabs->EnableTab(1, true, false);
    tabs->SetValue(1, true);
    ClickAt(Find<TButton>(window, "zero"), 10, 10);
    EXPECT_EQ(window->EventsFrom(ID("zero")), (std::vector<EventNumber>{mButtonHit}));
    std::unique_ptr<TSmallTabbedView> copy(tabs->Clone());
    ASSERT_NE(copy->GetTabPanel(1), nullptr);
    EXPECT_NE(copy->GetTabPanel(1), zoomPanel);
    EXPECT_EQ(copy->GetTabPanel(1)->GetSuperView(), copy.get());
}

TEST_F(ControlsTest, TheDisclosureControlHidesAndShowsItsPartAndTheWindowFollows) {
    TRecordingWindow* window = OpenRangesWindow();
    window->AddBehavior(new TDisclosureBehavior(ID("incl"), ID("disc"), 1, ID("dcbh")));
    TView* part = window->FindSubView(ID("incl"));
    TView* below = window->FindSubView(ID("belo"));
    TView* disc = window->FindSubView(ID("disc"));
    ClickAt(disc, 10, 10); // the box goes off
    EXPECT_FALSE(part->IsShown());
    EXPECT_EQ(below->GetLocation(), CLongPoint_AC(200, 220));
    EXPECT_EQ(disc->GetLocation(), CLongPoint_AC(200, 180));
    EXPECT_EQ(window->GetSize(), CLongPoint_AC(500, 340));
    EXPECT_EQ(window->EventsFrom(ID("disc")), (std::vector<EventNumber>{mCheckBoxHit}));

    ClickAt(disc, 10, 10);
    EXPECT_TRUE(part->IsShown());
    EXPECT_EQ(below->GetLocation(), CLongPoint_AC(200, 280));
    EXPECT_EQ(window->GetSize(), CLongPoint_AC(500, 400));
    auto* behavior = dynamic_cast<TDisclosureBehavior*>(window->GetBehaviorWithIdentifier(ID("dcbh")));
    ASSERT_NE(behavior, nullptr);
    EXPECT_TRUE(behavior->IsDisclosed());
}

// Clusters, icons and pictures

TEST_F(ControlsTest, AClusterSetsItsChoiceAndIconRadiosDrawTheirIconDarkenedWhileOn) {
    // A white one-bit icon with a full mask: drawn white, or darkened while selected.
    std::vector<UInt8> icon(2 * 128, 0);
    std::fill(icon.begin() + 128, icon.end(), 0xFF);
    WriteResource("ICN#", 1101, icon);
    TRecordingWindow* window = OpenRangesWindow();
    auto* cluster = Find<TCluster>(window, "prim");
    EXPECT_EQ(cluster->GetCurrentChoice(), ID("mous"));
    Serve(1);
    const auto on = PixelAt(window, 10 + 16, 320 + 16);
    const auto off = PixelAt(window, 10 + 40 + 16, 320 + 16);
    EXPECT_EQ(off, (std::array<UInt8, 3>{255, 255, 255}));
    EXPECT_LT(on[0], 200);

    cluster->SetCurrentChoice(ID("zoom"));
    EXPECT_EQ(cluster->GetCurrentChoice(), ID("zoom"));
    EXPECT_FALSE(Find<TIconRadio>(window, "mous")->IsOn());
    cluster->SetCurrentChoice(ID("none"));
    EXPECT_EQ(cluster->GetCurrentChoice(), ID("zoom"));
    EXPECT_TRUE(window->EventsFrom(ID("zoom")).empty()); // setting reports nothing
    Serve(1);
    EXPECT_EQ(PixelAt(window, 10 + 16, 320 + 16), (std::array<UInt8, 3>{255, 255, 255}));
    EXPECT_LT(PixelAt(window, 10 + 40 + 16, 320 + 16)[0], 200);
}

// The pixels of a view's frame in its window's offscreen image, row by row.
std::vector<UInt32> PixelsOf(const TView* view) {
    const CLongPoint_AC topLeft = view->LocalToWindow(CLongPoint_AC());
    std::vector<UInt32> pixels;
    for (long v = 0; v < view->GetSize().v; ++v)
        for (long h = 0; h < view->GetSize().h; ++h)
            pixels.push_back(
                qdtest::PixelAt(view->GetWindow()->GetOffscreen(), SInt16(topLeft.h + h), SInt16(topLeft.v + v)));
    return pixels;
}

// How many pixels of two pictures of the same view differ.
long Differing(const std::vector<UInt32>& a, const std::vector<UInt32>& b) {
    EXPECT_EQ(a.size(), b.size());
    long count = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        count += a[i] != b[i];
    return count;
}

TEST_F(ControlsTest, AClickedControlLooksAsItsStateAfterwardsDrawsItAndNotHighlighted) {
    // A white one-bit icon masked on its left half: the highlight darkens only the masked part.
    std::vector<UInt8> icon(2 * 128, 0);
    for (size_t row = 0; row < 32; ++row)
        icon[128 + row * 4] = icon[128 + row * 4 + 1] = 0xFF;
    WriteResource("ICN#", 1101, icon);
    // A menu the pop-up's menu does not lead to changes nothing.
    struct Case {
        char id[5];
        bool keepsItsLook; // a click changes nothing drawn: the pixels are the ones from before it
    };
    const Case cases[] = {{"bttn", true}, {"chek", false}, {"rad2", false},
                          {"icnb", true}, {"icnc", false}, {"popu", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TRecordingWindow* window = OpenWindow(112);
        ASSERT_NE(window, nullptr);
        Serve(1);
        TView* control = window->FindSubView(ID(c.id));
        ASSERT_NE(control, nullptr);
        const std::vector<UInt32> before = PixelsOf(control);
        fInput.click(CenterOf(control));
        Serve(2);
        EXPECT_FALSE(control->IsHilited());
        const std::vector<UInt32> after = PixelsOf(control);
        if (c.keepsItsLook) {
            EXPECT_EQ(Differing(after, before), 0);
        }
        window->ForceRedraw();
        Serve(1);
        EXPECT_EQ(Differing(after, PixelsOf(control)), 0); // what a whole redraw of the window draws there
        window->Close();
    }
}

TEST_F(ControlsTest, ADisabledOrDimmedContainerDisablesAndDimsWhatItHolds) {
    enum Switch { kDisable, kDim };
    for (Switch how : {kDisable, kDim}) {
        SCOPED_TRACE(how == kDisable ? "disabled" : "dimmed");
        TRecordingWindow* window = OpenWindow(112);
        ASSERT_NE(window, nullptr);
        auto* box = Find<TCheckBox>(window, "chek");
        ASSERT_NE(box, nullptr);
        // The check box moves into a container of its own frame.
        CLongRect_AC frame;
        box->GetFrame(frame);
        auto* container = new TView;
        window->AddSubView(container);
        container->SetFrame(frame, true);
        window->RemoveSubView(box);
        container->AddSubView(box);
        box->Locate(CLongPoint_AC(), true);
        Serve(1);
        const std::vector<UInt32> live = PixelsOf(box);

        if (how == kDisable)
            container->ViewEnable(false, true);
        else
            container->DimState(true, true);
        Serve(1);
        EXPECT_FALSE(box->IsEnabledInTree());
        EXPECT_TRUE(box->IsViewEnabled()) << "its own state is left as it was";
        EXPECT_GT(Differing(PixelsOf(box), live), 0) << "drawn as live";
        fInput.click(CenterOf(box));
        Serve(2);
        EXPECT_FALSE(box->IsOn()) << "the click went through";

        container->ViewEnable(true, true);
        container->DimState(false, true);
        Serve(1);
        EXPECT_EQ(Differing(PixelsOf(box), live), 0);
        fInput.click(CenterOf(box));
        Serve(2);
        EXPECT_TRUE(box->IsOn());
        window->Close();
    }
}

TEST_F(ControlsTest, APictureViewDrawsItsPictResource) {
    // A red square recorded as a picture, stored as the resource the view names.
    GWorldPtr world = nullptr;
    const Rect bounds{0, 0, 20, 20};
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(world, nullptr);
    OpenCPicParams params{bounds, 72 << 16, 72 << 16, -2, 0, 0};
    PicHandle recorded = OpenCPicture(&params);
    const RGBColor red{0xFFFF, 0, 0};
    RGBForeColor(&red);
    PaintRect(&bounds);
    ClosePicture();
    SetGWorld(savedPort, savedDevice);
    DisposeGWorld(world);
    ASSERT_NE(recorded, nullptr);
    const auto* bytes = reinterpret_cast<const UInt8*>(*recorded);
    WriteResource("PICT", 1214, std::vector<UInt8>(bytes, bytes + GetHandleSize(reinterpret_cast<Handle>(recorded))));
    KillPicture(recorded);

    TRecordingWindow* window = OpenRangesWindow();
    Serve(1);
    EXPECT_EQ(PixelAt(window, 310, 330), (std::array<UInt8, 3>{255, 0, 0}));
    auto* picture = Find<TPicture>(window, "pict");
    EXPECT_NE(picture->GetPicture(), nullptr);
    picture->SetPictID(1215, true); // none of that id: nothing drawn
    EXPECT_EQ(picture->GetPicture(), nullptr);
    EXPECT_EQ(GetPictureResource(1215), nullptr);
}

} // namespace
