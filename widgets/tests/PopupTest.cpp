// Pop-ups that open where the mouse is held: the hold test, the pop-up commands and their menus, the controls
// that start them, and the floating pop-up.
#include "widgets/tests/WidgetTestSupport.h"

#include "platform/macapp/TDocument.h"
#include "widgets/PopupCommandReaders.h"
#include "widgets/TClickStaticText.h"
#include "widgets/TFloatingPopup.h"
#include "widgets/TPopupButton.h"
#include "widgets/TPopupCommand.h"
#include "widgets/TPopupControl.h"

#include <fstream>

namespace {

// Opens window 200 for each test and drives its controls with scripted mouse input on a virtual
// clock. A test queues a press with HoldOn or fInput, then Serve runs passes of the application.
// In the pass that handles the press, a passed hold test leaves a pop-up command pending; a later
// pass opens the menu and the window records the resulting event. That is why the tests look at
// CountPendingCommands after the first pass and at fEvents after further ones. The presses must be
// queued before Serve, because the tracking runs inside it.
class PopupTest : public WidgetTest {
protected:
    PopupTest() { fWindow = OpenWindow(200); }
    // Tests install readers that capture their own local variables by reference. Those locals are
    // gone once the test body ends, so the readers are replaced here before another test could
    // call them.
    ~PopupTest() override { SetPopupCommandReaders({}); }

    // Holds the mouse on the view for `holdTicks`; after `moveAt` ticks (when given) the mouse moves by (dh, dv).
    void HoldOn(TView* view, UInt32 holdTicks, UInt32 moveAt = 0, SInt16 dh = 0, SInt16 dv = 0) {
        const Point start = CenterOf(view);
        fInput.mouseDown(start);
        // Zero stands for no move, so a move at the moment of the press cannot be asked for. Both
        // tick counts run from the press: a hold of 40 with a move at 35 leaves 5 ticks on the new
        // spot.
        if (moveAt != 0)
            fInput.mouseMoveAfter(moveAt, Offset(start, dh, dv));
        fInput.mouseUpAfter(holdTicks);
    }
    TPopup* Popup(const char (&id)[5]) { return Find<TPopup>(fWindow, id); }
    // The label of that identifier: FindSubView finds its pop-up, which comes first.
    TClickStaticText* Label(const char (&id)[5]) {
        for (TView* sub : fWindow->GetSubViews())
            if (auto* label = dynamic_cast<TClickStaticText*>(sub);
                label != nullptr && label->GetIdentifier() == ID(id))
                return label;
        return nullptr;
    }

    TRecordingWindow* fWindow = nullptr;
};

// The times are chosen around the hold test: it ends at tick 33 with the mouse still, the move at
// 35 falls into the open menu, and the release at 40 makes the choice. A move before tick 33 would
// fail the hold test instead.
TEST_F(PopupTest, AHeldIconButtonOpensItsPopUpAfter33TicksAndTheChoiceIsReported) {
    auto* button = Find<TIconPopupButton>(fWindow, "frst");
    // Held 40 ticks; after the hold test the mouse moves onto the second item of the menu.
    HoldOn(button, 40, 35, 0, SInt16(WindowPresenter::kPopUpItemHeight + 4));
    const UInt32 start = TickCount();
    Serve(1);
    EXPECT_EQ(TickCount() - start, 33u);
    EXPECT_FALSE(button->IsHilited());
    EXPECT_EQ(fApp->CountPendingCommands(), 1u);
    EXPECT_TRUE(fWindow->fEvents.empty()); // the pop-up opens on the next pass, not inside the press
    Serve(2);
    // The event carries the pop-up's identifier and the button stays silent, so a held press does
    // not count as a button click as well.
    EXPECT_EQ(fWindow->EventsFrom(ID("pop1")), (std::vector<EventNumber>{mPopupHit}));
    EXPECT_TRUE(fWindow->EventsFrom(ID("frst")).empty());
    TPopup* popup = Popup("pop1");
    EXPECT_EQ(popup->GetIdentifier(), ID("pop1"));
    // The mouse was let go on the second item, yet the current item reads 1 afterwards: this
    // pop-up does not keep the choice.
    EXPECT_EQ(popup->GetCurrentItem(), 1);
    EXPECT_FALSE(popup->IsShown());
}

TEST_F(PopupTest, AShortClickOrAMovedMouseMakesAnOrdinaryButtonClick) {
    struct Case {
        const char* what;
        UInt32 hold;
        UInt32 moveAt;
        SInt16 dh;
    };
    // Each case fails the hold test for one reason. The first lets go at tick 20, short of 33. The
    // second is held for 45 ticks, long enough, so its 4-pixel move at tick 10 is what fails it.
    const Case cases[] = {
        {"released before the hold test ends", 20, 0, 0},
        {"moved 4 pixels away while held", 45, 10, 4},
    };
    auto* button = Find<TIconPopupButton>(fWindow, "frst");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window keeps adding to fEvents, so without this the second case would also see the
        // first one's hit.
        fWindow->fEvents.clear();
        HoldOn(button, c.hold, c.moveAt, c.dh);
        Serve(3);
        EXPECT_EQ(fApp->CountPendingCommands(), 0u);
        EXPECT_EQ(fWindow->EventsFrom(ID("frst")), (std::vector<EventNumber>{mButtonHit}));
        EXPECT_TRUE(fWindow->EventsFrom(ID("pop1")).empty());
        EXPECT_FALSE(button->IsHilited());
    }
}

// The limit from the inside: with the mouse at start + 3 in both directions, the top left corner
// of the square is the press point itself, which counts as inside. A move of 4 would put that edge
// one pixel beyond it.
TEST_F(PopupTest, MovingThreePixelsStillCountsAsHeldStill) {
    auto* button = Find<TIconPopupButton>(fWindow, "frst");
    // The press point must lie in the 6-pixel square from 3 pixels above and left of the mouse.
    HoldOn(button, 40, 10, 3, 3);
    Serve(1);
    EXPECT_EQ(fApp->CountPendingCommands(), 1u);
}

TEST_F(PopupTest, ControlClickingAPopupButtonOpensItsPopUpAtOnce) {
    struct Case {
        UInt16 modifiers;
        bool opens;
    };
    // Caps lock beside the control key makes no difference, while shift beside it turns the press
    // into an ordinary click, as does a press without modifiers.
    const Case cases[] = {
        {controlKey, true}, {UInt16(controlKey | alphaLock), true}, {UInt16(controlKey | shiftKey), false}, {0, false}};
    auto* button = Find<TPopupButton>(fWindow, "file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifiers);
        fWindow->fEvents.clear();
        const UInt32 start = TickCount();
        fInput.click(CenterOf(button), c.modifiers);
        Serve(1);
        if (c.opens) {
            EXPECT_EQ(TickCount(), start); // no hold test
            EXPECT_EQ(fApp->CountPendingCommands(), 1u);
            Serve(3); // the menu opens with the button up and closes unchosen
            EXPECT_TRUE(fWindow->EventsFrom(ID("file")).empty());
        } else {
            Serve(2);
            EXPECT_EQ(fWindow->EventsFrom(ID("file")), (std::vector<EventNumber>{mButtonHit}));
        }
        // Holds for both outcomes: the pop-up command has run, or none was posted. The next case
        // can therefore expect exactly one pending command.
        EXPECT_EQ(fApp->CountPendingCommands(), 0u);
    }
}

// The commands are built but not posted, since the constructor already settles the pop-up and
// event identifiers. Most pressed controls report under the pop-up's own identifier. 'zzzz', which
// belongs to no group in the table, falls back to 'pop5' and reports as its own identifier plus
// 100.
TEST_F(PopupTest, ThePressedControlPicksThePopUpAndTheEventIdentifier) {
    bool sitting = false;
    SetPopupCommandReaders({[] { return SInt16(0); }, [&] { return sitting; }, [] { return false; }});
    struct Case {
        const char* pressed;
        const char* popup;
        IDType event; // 0: the pop-up's own identifier
    };
    const Case cases[] = {
        {"frst", "pop1", 0},
        {"file", "pop1", 0},
        {"drdr", "pop1", 0},
        {"prim", "pop1", 0},
        {"last", "pop2", 0},
        {"stsi", "pop2", 0},
        {"setu", "pop3", 0},
        {"adfl", "pop4", 0},
        {"prnt", "pop4", 0},
        {"prnp", "pop4", 0},
        {"prvp", "pop5", 0},
        {"prvw", "pop5", 0},
        {"big ", "pop6", 0},
        {"defn", "pop6", 0},
        {"cscc", "pop7", 0},
        {"edpr", "pop7", 0},
        {"node", "pop7", 0},
        {"clst", "pop8", 0},
        {"tmpl", "pop8", 0},
        {"chtp", "pop9", 0},
        {"cpic", "pop9", 0},
        {"pvim", "pop9", 0},
        {"zzzz", "pop5", ID("zzzz") + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        // The table holds plain pointers, while FOUR_CHAR_CODE gets an array of five characters
        // here. The cast is valid because each string has exactly four characters and its closing
        // null, so a shorter name needs padding, as in "big ".
        const IDType pressed = FOUR_CHAR_CODE(*reinterpret_cast<const char(*)[5]>(c.pressed));
        const IDType popup = FOUR_CHAR_CODE(*reinterpret_cast<const char(*)[5]>(c.popup));
        TPopupCommand command(fWindow, pressed);
        EXPECT_EQ(command.GetPopupIdentifier(), popup);
        EXPECT_EQ(command.GetEventIdentifier(), c.event != 0 ? c.event : popup);
        EXPECT_EQ(command.GetCommandNumber(), cPopupCommand);
        EXPECT_EQ(command.GetContext(), fWindow);
    }
    // The installed reader refers to this variable, so changing it is enough: 'adfl' gave 'pop4'
    // in the table above and now gives 'pop3'.
    sitting = true;
    EXPECT_EQ(TPopupCommand(fWindow, ID("adfl")).GetPopupIdentifier(), ID("pop3"));
}

TEST_F(PopupTest, BuildingTheCommandSetsUpTheMenusOfTheChoice) {
    // Stand-alone menus with just enough items for the checks: item 2 of the sitting menu, items
    // 3, 14 and 15 of the print menu.
    MenuHandle sittingMenu = NewMenu(kSittingPopupMenu, CStr255_AC("Sitting").Ptr());
    MenuHandle printMenu = NewMenu(kPrintPopupMenu, CStr255_AC("Print").Ptr());
    for (int i = 0; i < 3; ++i)
        AppendMenu(sittingMenu, CStr255_AC("item").Ptr());
    for (int i = 0; i < 16; ++i)
        AppendMenu(printMenu, CStr255_AC("item").Ptr());
    // Inserting at -1 puts a menu into the menu list as a pop-up or submenu, without a title in
    // the menu bar. From there it can be found by its number.
    InsertMenu(sittingMenu, -1);
    InsertMenu(printMenu, -1);

    SInt16 inputType = 0;
    bool spooler = false;
    SetPopupCommandReaders({[&] { return inputType; }, nullptr, [&] { return spooler; }});
    struct TypeCase {
        SInt16 type;
        bool enabled;
    };
    // The input type is read anew for each command built. Types 2, 3, 10 and 12 enable item 2; 0,
    // 1 and 11 disable it. The order ends with disabled cases after enabled ones, so the
    // constructor has to set the state both ways.
    for (TypeCase c : {TypeCase{2, true}, {3, true}, {10, true}, {12, true}, {0, false}, {1, false}, {11, false}}) {
        inputType = c.type;
        TPopupCommand command(fWindow, ID("stsi"));
        EXPECT_EQ(IsMenuItemEnabled(sittingMenu, 2) != 0, c.enabled) << c.type;
    }

    auto itemText = [&](SInt16 item) {
        Str255 text;
        GetMenuItemText(printMenu, item, text);
        return CStr255_AC(ConstStr255Param(text)).ToString();
    };
    { TPopupCommand command(fWindow, ID("prnt")); }
    // The byte 0xC9 is the ellipsis in Mac OS Roman, the encoding of menu texts.
    EXPECT_EQ(itemText(3), "Print Now\xC9");
    EXPECT_FALSE(IsMenuItemEnabled(printMenu, 14));
    EXPECT_FALSE(IsMenuItemEnabled(printMenu, 15));
    { TPopupCommand command(fWindow, ID("frst")); } // other controls leave the print menu alone
    EXPECT_FALSE(IsMenuItemEnabled(printMenu, 14));
    spooler = true;
    { TPopupCommand command(fWindow, ID("prnp")); }
    EXPECT_EQ(itemText(3), "Print to Spooler\xC9");
    EXPECT_TRUE(IsMenuItemEnabled(printMenu, 14));
    EXPECT_TRUE(IsMenuItemEnabled(printMenu, 15));
    DisposeMenu(sittingMenu);
    DisposeMenu(printMenu);
}

TEST_F(PopupTest, AFloatingPopUpMovesOutOfSightAfterAChoiceAndComesBackUnderTheMouse) {
    TPopup* popup = Popup("labl");
    TClickStaticText* label = Label("labl");
    // The label's own pop-up: held 30 ticks, the pop-up (first in view order) opens at the mouse.
    const Point start = CenterOf(label);
    fInput.mouseDown(start);
    fInput.mouseMoveAfter(32, Offset(start, 2, SInt16(WindowPresenter::kPopUpItemHeight + 2)));
    fInput.mouseUpAfter(36);
    Serve(3);
    EXPECT_EQ(fWindow->EventsFrom(ID("labl")), (std::vector<EventNumber>{mPopupHit}));
    EXPECT_EQ(popup->GetCurrentItem(), 2); // a label other than 'clic' keeps the choice
    CLongRect_AC frame;
    popup->GetFrame(frame);
    // The press point is in screen coordinates and the pop-up's frame in those of the window, so
    // the point is converted before the two are compared.
    const CLongPoint_AC mouseInWindow = fWindow->GlobalToLocal(CLongPoint_AC(start));
    EXPECT_EQ(frame.GetTopLeft(), mouseInWindow + CLongPoint_AC(0, kFloatingPopupAway));

    fInput.mouseDown(start);
    fInput.mouseUpAfter(36);
    Serve(3);
    popup->GetFrame(frame);
    // The same place as after the first choice. The pop-up is put under the mouse before it opens,
    // so the distance is counted from the mouse again and does not add up to twice
    // kFloatingPopupAway.
    EXPECT_EQ(frame.GetTopLeft(), mouseInWindow + CLongPoint_AC(0, kFloatingPopupAway));
    EXPECT_EQ(fWindow->EventsFrom(ID("labl")).size(), 2u); // moved back under the mouse first, then chosen
}

TEST_F(PopupTest, AClicLabelResetsItsPopUpToItsFirstItemAndAShortClickDoesNothing) {
    TPopup* popup = Popup("clic");
    TClickStaticText* label = Label("clic");
    const Point start = CenterOf(label);
    fInput.mouseDown(start);
    // Two item heights and 2 pixels down lie on the third item, so the current item 1 checked
    // below comes from the reset and not from the choice.
    fInput.mouseMoveAfter(32, Offset(start, 2, SInt16(2 * WindowPresenter::kPopUpItemHeight + 2)));
    fInput.mouseUpAfter(36);
    Serve(3);
    EXPECT_EQ(fWindow->EventsFrom(ID("clic")), (std::vector<EventNumber>{mPopupHit}));
    EXPECT_EQ(popup->GetCurrentItem(), 1);

    fWindow->fEvents.clear();
    fInput.click(start);
    Serve(3);
    EXPECT_EQ(fApp->CountPendingCommands(), 0u);
    EXPECT_TRUE(fWindow->fEvents.empty());
}

class PathPopupTest : public PopupTest {
protected:
    std::vector<std::string> PathItems() {
        MenuHandle menu = GetMenuHandle(kPathPopupMenu);
        std::vector<std::string> items;
        // Menu items count from 1. A menu that is not in the menu list gives a null handle and so
        // an empty list of items.
        for (SInt16 i = 1; menu != nullptr && i <= CountMenuItems(menu); ++i) {
            Str255 text;
            GetMenuItemText(menu, i, text);
            items.push_back(CStr255_AC(ConstStr255Param(text)).ToString());
        }
        return items;
    }
};

TEST_F(PathPopupTest, ALabelShowingDashesNeverOpensItsPopUp) {
    auto* dash = Find<TPathClickStaticText>(fWindow, "dash");
    // Far beyond the 33 ticks of the hold test, so the dashes, not a short press, keep the pop-up
    // closed.
    HoldOn(dash, 200);
    Serve(3);
    EXPECT_EQ(fApp->CountPendingCommands(), 0u);
    EXPECT_TRUE(fWindow->fEvents.empty());
}

TEST_F(PathPopupTest, ALabelWithAFileFillsThePathMenuOneWithoutKeepsWhatItHeld) {
    auto* label = Find<TPathClickStaticText>(fWindow, "ptxt");
    Popup("path")->GetMenu(); // loads menu 2017 into the menu list
    EXPECT_EQ(PathItems(), (std::vector<std::string>{"Unset"}));
    HoldOn(label, 40);
    Serve(3);
    EXPECT_EQ(PathItems(), (std::vector<std::string>{"Unset"}));
    // Without a file the pop-up still opens and reports its hit; just the filling of the menu is
    // left out.
    EXPECT_EQ(fWindow->EventsFrom(ID("path")), (std::vector<EventNumber>{mPopupHit}));

    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "path-popup" / "Sitting 12";
    std::filesystem::create_directories(folder);
    // The file has to exist on disk, because FSPathMakeRef makes no reference to a missing item.
    std::ofstream(folder / "IMG_0001.jpg") << "x";
    FSRef ref;
    Boolean isFolder = false;
    FSSpec spec;
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((folder / "IMG_0001.jpg").c_str()), &ref, &isFolder), noErr);
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    TFile file(spec);
    label->SetFile(&file);
    HoldOn(label, 40);
    Serve(3);
    std::vector<std::string> items = PathItems();
    // The folders above "path-popup" depend on the machine's temporary directory, so the total is
    // left open and just the three deepest names are compared.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0], "IMG_0001.jpg"); // the deepest first
    EXPECT_EQ(items[1], "Sitting 12");
    EXPECT_EQ(items[2], "path-popup");
    EXPECT_EQ(Popup("path")->GetCurrentItem(), 1);
    EXPECT_FALSE(Popup("path")->IsShown());
    // The label was given a pointer to a TFile that lives on this test's stack, while the window
    // lives on in the fixture. The pointer is taken back before the file goes away.
    label->SetFile(nullptr);
    std::filesystem::remove_all(folder.parent_path());
}

TEST_F(PopupTest, TheHoldTestOfAPopupControlStartsAfterItsWait) {
    auto* control = Find<TPopupControl>(fWindow, "setu");
    struct Case {
        UInt32 hold;
        size_t commands;
    };
    // Holds of 8 and 30 ticks end too early for the pop-up, while 60 covers the control's wait and
    // the hold test after it.
    for (Case c : {Case{8, 0}, Case{30, 0}, Case{60, 1}}) {
        SCOPED_TRACE(c.hold);
        HoldOn(control, c.hold);
        Serve(1);
        EXPECT_EQ(fApp->CountPendingCommands(), c.commands);
        fClock->advance(100);
        // Runs the command left by the 60-tick case and any remaining events, so that a further
        // case would start its count at zero.
        Serve(4);
    }
}

TEST_F(PopupTest, APopupTargetControlIsTheTargetWhilePressedAndUnhighlightedByAPopUp) {
    auto* control = Find<TPopupTargetControl>(fWindow, "tctl");
    // The pop-up takes over this press, so the control does not finish its usual tracking. The
    // checks below show that the highlight, the 'frme' adorner and the target are given back all
    // the same.
    HoldOn(control, 60);
    Serve(1);
    EXPECT_EQ(fApp->CountPendingCommands(), 1u);
    EXPECT_FALSE(control->IsHilited());
    EXPECT_EQ(control->GetAdorner(ID("frme")), nullptr);
    EXPECT_EQ(TEventHandler::GetTarget(), fWindow);
    Serve(4);

    // A short press: the target control's own handling, which gives the target back at the release.
    fInput.click(CenterOf(control));
    Serve(2);
    EXPECT_EQ(control->GetAdorner(ID("frme")), nullptr);
    EXPECT_EQ(TEventHandler::GetTarget(), fWindow);
}

TEST_F(PopupTest, APopupStaysTargetControlKeepsItsFrameAfterThePress) {
    auto* control = Find<TPopupStaysTargetControl>(fWindow, "sctl");
    fInput.click(CenterOf(control));
    Serve(2);
    EXPECT_TRUE(control->IsTarget());
    EXPECT_NE(control->GetAdorner(ID("frme")), nullptr);
    EXPECT_EQ(fApp->CountPendingCommands(), 0u);
}

// One command of each kind is pending when its window goes. The pass must take all three off the
// queue without using the window, and fWindow must not be used after the Close.
TEST_F(PopupTest, APopUpCommandForAWindowClosedBeforeItRunsDoesNothing) {
    fApp->PostCommand(new TPopupCommand(fWindow, ID("frst")));
    fApp->PostCommand(new TStaticTextPopupCommand(fWindow, ID("labl"), false));
    fApp->PostCommand(new TPathPopupCommand(fWindow));
    fWindow->Close();
    Serve(1);
    EXPECT_EQ(fApp->CountPendingCommands(), 0u);
}

} // namespace
