// The input handlers' modal windows posed from the station's view descriptions: what each window shows of the
// handler's preset, and what it answers after the operator's clicks and keys. The operator is scripted on the
// virtual clock; every case ends with a cancel at the latest, so a window that never closes cannot hang the run.
#include "station/input/InputHandlerWindows.h"
#include "station/input/InputCustomerCalls.h"

#include "platform/carbon/Menus.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefspanels/PrefsClasses.h"
#include "station/input/TDummyCameraHandler.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/input/TStartSittingHandler.h"
#include "widgets/FieldFormatting.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"
#include "widgets/tests/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr OSType kOK = FOUR_CHAR_CODE("ok  ");
constexpr OSType kCancel = FOUR_CHAR_CODE("canc");

// The ID is taken as an array of five characters, four letters and the terminating null, so an ID
// of the wrong length does not compile. A view that is not there fails the test but gives an empty
// string, so the remaining checks of the window still run.
std::string TextOf(TWindow& window, const char (&id)[5]) {
    auto* text = Find<TStaticText>(&window, id);
    EXPECT_NE(text, nullptr) << id;
    return text != nullptr ? text->GetText().ToString() : std::string();
}

// The cases fill these members by position, so a new member or a changed order must be carried
// through every initializer below.
struct WindowCase {
    const char* what;
    SInt16 view;
    OSType windowID;
    // What each member means depends on the window: number1 is a start number in one, a digit
    // limit in another, and a pop-up's item number in the sort window.
    tChoiceAnswer preset;
    // Goes to PoseInputHandlerWindow as its third argument. It is not always a title: the cases
    // find it again as the note under a prompt, as a radio button's title and as the folder line
    // of the erase checks.
    const char* title;
    // Checks what the window shows and changes what keys and clicks do not reach; runs before the clicks.
    std::function<void(TWindow&)> during;
    // The controls the operator presses, in order; the last one leaves the window.
    std::vector<OSType> clicks;
    // Keys typed after the first click.
    std::string typed;
    // Gets the answer once the window is closed. run() does not call it, so it may stay empty only
    // where the test checks the answer itself; calling an empty std::function throws.
    std::function<void(const tChoiceAnswer&)> expect;
};

tChoiceAnswer Preset(OSType selection = FOUR_CHAR_CODE("alli"), SInt32 number1 = 0, const char* text = "") {
    tChoiceAnswer preset;
    preset.selection = selection;
    preset.number1 = number1;
    preset.text = CStr255_AC(text);
    return preset;
}

class InputHandlerWindows : public FrameworkFixture {
protected:
    // Googletest builds a new fixture for each test, so the registrations are repeated before
    // every one. They have to come before the first window is posed, since its views are made by
    // class from the view descriptions.
    InputHandlerWindows() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterFrameworkClasses();
        RegisterPrefsClasses();
        RegisterWidgetClasses();
        InitUFields();
    }

    // Runs the change when the clock reaches that many ticks from now.
    void at(UInt64 ticks, std::function<void()> change) {
        // The delay counts from the moment of this call, not from the previous change. run()
        // therefore adds up one running tick for all its steps.
        fClock.clock().schedule(fClock.clock().ticks() + ticks, std::move(change));
    }

    // Posing does not return until the window is dismissed, so the whole script is put on the
    // clock first and plays while the window is up. For the ID case, during runs at tick 60, the
    // click on the field at 90, the keys 4, 2 and 7 at 100, 110 and 120, the click on okay at 150,
    // and the late dismissal waits at 2150.
    tChoiceAnswer run(const WindowCase& c) {
        UInt64 tick = 60;
        // A failed ASSERT inside a scheduled change leaves only that change. The later steps still
        // run, and the last of them ends the pose.
        at(tick, [&c] {
            TWindow* window = FindWindowWithIdentifier(c.windowID);
            ASSERT_NE(window, nullptr) << "window " << c.view << " is up";
            if (c.during)
                c.during(*window);
        });
        bool first = true;
        for (OSType control : c.clicks) {
            tick += 30;
            at(tick, [this, &c, control] {
                // The window is looked up anew for each click, because an earlier click may
                // already have closed it.
                TWindow* window = FindWindowWithIdentifier(c.windowID);
                ASSERT_NE(window, nullptr);
                TView* view = window->FindSubView(control);
                ASSERT_NE(view, nullptr) << "control of window " << c.view;
                fInput.click(CenterOf(view));
            });
            // The keys wait for the first click so that it can put the typing into a field. A case
            // that types must therefore name its text field first in clicks, as the ID case does
            // with num1.
            if (first && !c.typed.empty())
                for (char key : c.typed) {
                    tick += 10;
                    // Where char is signed, a byte above 0x7F would otherwise reach pressKey as a
                    // negative number.
                    at(tick, [this, key] { fInput.pressKey(static_cast<unsigned char>(key)); });
                }
            first = false;
        }
        // By now a working window is gone and nothing happens. One that is still up is dismissed
        // with an ID that no case expects, so a case that checks its dismisser fails instead of
        // passing as an OK or a Cancel.
        at(tick + 2000, [&c] {
            if (TWindow* window = FindWindowWithIdentifier(c.windowID))
                window->Dismiss(FOUR_CHAR_CODE("late"));
        });
        return PoseInputHandlerWindow(c.view, c.preset, CStr255_AC(c.title));
    }
};

TEST_F(InputHandlerWindows, EachWindowShowsItsPresetAndAnswersWhatTheOperatorLeft) {
    tChoiceAnswer placed = Preset(FOUR_CHAR_CODE("alli"), 0, "IMG_0001.JPG");
    // Rect's members run top, left, bottom, right, so this frame is 150 high and 420 wide.
    placed.frame = Rect{200, 300, 350, 720};
    // Zero, a positive and a negative number, so that the texts show "0" and the minus sign too.
    tChoiceAnswer summary;
    summary.number1 = 0;
    summary.number2 = 5;
    summary.number3 = -5;
    // The sort window has two pop-ups but no ID to answer, so cluster carries the second one's
    // item number, here 2, beside the first one's 3 in number1.
    tChoiceAnswer sort;
    sort.number1 = 3;
    sort.cluster = 2;
    // 0xD2 and 0xD3 are the curly double quotes in Mac OS Roman.
    tChoiceAnswer check = Preset(FOUR_CHAR_CODE("alli"), 4, "\xD2Studio\xD3");
    // The same path in two forms. The Mac OS Roman text has '^' for the two letters it lacks and
    // 0x97 for ó. The literal is split after \x97 because the d that follows is a hexadecimal
    // digit and would be read as part of the escape.
    tChoiceAnswer unicodePath = Preset(FOUR_CHAR_CODE("alli"), 0,
                                       "/home/^\x97"
                                       "d^/a.jpg");
    // UTF-8 for Ł, ó, d and ź; this literal is split before the d for the same reason.
    unicodePath.unicodeText = "/home/\xC5\x81\xC3\xB3"
                              "d\xC5\xBA/a.jpg";
    tChoiceAnswer customers;
    // Seconds in the Mac's count from 1904 have passed the signed 32-bit range: 3,800,000,000 is
    // held as -494,967,296. Code that reads number1 as a date has to turn it back to unsigned.
    customers.number1 = SInt32(3'800'000'000u); // a date in 2024
    customers.box2 = true;

    const std::vector<WindowCase> cases = {
        {"rename: the current name in both texts, the typed name back",
         kRenameWindow,
         FOUR_CHAR_CODE("renw"),
         Preset(FOUR_CHAR_CODE("alli"), 0, "IMG_0001.JPG"),
         "",
         [](TWindow& w) {
             EXPECT_EQ(TextOf(w, "curn"), "IMG_0001.JPG");
             EXPECT_EQ(TextOf(w, "name"), "IMG_0001.JPG");
             // Set directly, because typed keys come only after the first click, and here the
             // first click is the OK that closes the window.
             Find<TEditText>(&w, "name")->SetText(CStr255_AC("Smith"), false);
         },
         {kOK},
         "",
         [](const tChoiceAnswer& a) {
             EXPECT_EQ(a.dismisser, kOK);
             EXPECT_EQ(a.text.ToString(), "Smith");
             EXPECT_NE(a.frame.right, 0) << "where it was left comes back";
         }},
        {"rename: placed where the last one was left, and left there",
         kRenameWindow,
         FOUR_CHAR_CODE("renw"),
         placed,
         "",
         {},
         {kCancel},
         "",
         [](const tChoiceAnswer& a) {
             EXPECT_EQ(a.dismisser, kCancel);
             // All four edges come back unchanged although the window was cancelled, so the
             // position is answered whichever button closes it.
             EXPECT_EQ(a.frame.top, 200);
             EXPECT_EQ(a.frame.left, 300);
             EXPECT_EQ(a.frame.bottom, 350);
             EXPECT_EQ(a.frame.right, 720);
         }},
        {"group photo: the number typed",
         kGroupPhotoChoiceWindow,
         FOUR_CHAR_CODE("grph"),
         Preset(),
         "",
         [](TWindow& w) { Find<TNumberText>(&w, "stat")->SetValue(7, false); },
         {kOK},
         "",
         [](const tChoiceAnswer& a) {
             EXPECT_EQ(a.dismisser, kOK);
             EXPECT_EQ(a.number1, 7);
         }},
        {"group photo to confirm: its name shown, Cancel answered",
         kGroupPhotoConfirmWindow,
         FOUR_CHAR_CODE("gcnf"),
         Preset(FOUR_CHAR_CODE("alli"), 0, "GROUP PHOTO 3"),
         "",
         [](TWindow& w) { EXPECT_EQ(TextOf(w, "file"), "GROUP PHOTO 3"); },
         {FOUR_CHAR_CODE("cncl")},
         "",
         [](const tChoiceAnswer& a) { EXPECT_EQ(a.dismisser, FOUR_CHAR_CODE("cncl")); }},
        {"canvas for customers: by name preset, per customer and by date taken",
         kCanvasForCustomerWindow,
         FOUR_CHAR_CODE("cust"),
         customers,
         "",
         [](TWindow& w) {
             // box2 of the preset chose this button. The click on rad2 turns it off again, which
             // is why box2 is expected false in the answer.
             EXPECT_TRUE(Find<TCheckBox>(&w, "rad1")->IsOn());
             Find<TCheckBox>(&w, "grou")->SetState(true, false);
         },
         {FOUR_CHAR_CODE("rad2"), kOK},
         "",
         [](const tChoiceAnswer& a) {
             EXPECT_EQ(a.dismisser, kOK);
             EXPECT_TRUE(a.box1);
             EXPECT_FALSE(a.box2);
             // Only zero is ruled out. A test for a positive number would fail, since present-day
             // dates are negative in a signed 32-bit field.
             EXPECT_NE(a.number1, 0) << "a cut-off date and time comes back";
         }},
        {"summary: the three numbers",
         kAddedFilesSummaryWindow,
         FOUR_CHAR_CODE("sumw"),
         summary,
         "",
         [](TWindow& w) {
             EXPECT_EQ(TextOf(w, "num1"), "0");
             EXPECT_EQ(TextOf(w, "num2"), "5");
             EXPECT_EQ(TextOf(w, "num3"), "-5");
         },
         {kOK},
         "",
         [](const tChoiceAnswer& a) { EXPECT_EQ(a.dismisser, kOK); }},
        {"rotation: opens on the preset choice; the images and the turn clicked come back",
         kCustomRotationWindow,
         FOUR_CHAR_CODE("crot"),
         Preset(FOUR_CHAR_CODE("mari")),
         "",
         [](TWindow& w) { EXPECT_EQ(Find<TCluster>(&w, "sele")->GetCurrentChoice(), FOUR_CHAR_CODE("mari")); },
         {FOUR_CHAR_CODE("curi"), FOUR_CHAR_CODE("90CC"), kOK},
         "",
         [](const tChoiceAnswer& a) {
             EXPECT_EQ(a.dismisser, kOK);
             // The window has two groups of radio buttons. The choice in the first comes back in
             // selection and the turn in cluster, each as the ID of the button clicked.
             EXPECT_EQ(a.selection, FOUR_CHAR_CODE("curi"));
             EXPECT_EQ(a.cluster, FOUR_CHAR_CODE("90CC"));
         }},
        {"ID: the prompt and the note shown, at most two digits typed",
         kStartSittingIDWindow,
         FOUR_CHAR_CODE("idwn"),
         Preset(FOUR_CHAR_CODE("alli"), 2, "Please Enter Your Photographer ID:"),
         "Note: Maximum of 2 Digit(s).",
         [](TWindow& w) {
             EXPECT_EQ(TextOf(w, "txt1"), "Please Enter Your Photographer ID:");
             EXPECT_EQ(TextOf(w, "txt2"), "Note: Maximum of 2 Digit(s).");
             // The preset's number1, 2, is the digit limit here and not a number to show; the
             // answer uses the same member for the number typed.
             EXPECT_EQ(Find<TEditText>(&w, "num1")->GetMaxChars(), 2);
         },
         {FOUR_CHAR_CODE("num1"), FOUR_CHAR_CODE("okay")},
         "427",
         [](const tChoiceAnswer& a) {
             EXPECT_EQ(a.dismisser, FOUR_CHAR_CODE("okay"));
             EXPECT_EQ(a.number1, 42) << "the third key does not fit";
         }},
        {"zoom and shift: a portrait source's same-orientation choice reads Portrait Only",
         kApplyZoomShiftWindow,
         FOUR_CHAR_CODE("apzs"),
         Preset(),
         "Portrait Only",
         [](TWindow& w) {
             CStr255_AC title;
             // This button's title is the string passed as the case's title, not one fixed in the
             // view description.
             Find<TRadio>(&w, "defo")->GetTitle(title);
             EXPECT_EQ(title.ToString(), "Portrait Only");
             EXPECT_EQ(Find<TCluster>(&w, "rota")->GetCurrentChoice(), FOUR_CHAR_CODE("anyo"));
         },
         {FOUR_CHAR_CODE("defo"), kOK},
         "",
         [](const tChoiceAnswer& a) {
             // Only the rota group was clicked, so the other group answers with the preset it
             // opened on.
             EXPECT_EQ(a.selection, FOUR_CHAR_CODE("alli"));
             EXPECT_EQ(a.cluster, FOUR_CHAR_CODE("defo"));
         }},
        {"chroma key: the three parts, one of them unchecked",
         kApplyCKWindow,
         FOUR_CHAR_CODE("apck"),
         Preset(FOUR_CHAR_CODE("mari")),
         "",
         {},
         {FOUR_CHAR_CODE("sel2"), kOK},
         "",
         [](const tChoiceAnswer& a) {
             EXPECT_EQ(a.selection, FOUR_CHAR_CODE("mari"));
             // No preset sets the boxes, so the parts open checked: the one click on sel2 turns
             // the second off and the other two come back on.
             EXPECT_TRUE(a.box1);
             EXPECT_FALSE(a.box2);
             EXPECT_TRUE(a.box3);
         }},
        {"new colour: cancelled",
         kApplyNewColorWindow,
         FOUR_CHAR_CODE("apnc"),
         Preset(),
         "",
         {},
         {kCancel},
         "",
         [](const tChoiceAnswer& a) { EXPECT_EQ(a.dismisser, kCancel); }},
        {"sort: the pop-ups on the preset items, the changed one back",
         kSortByDbFieldWindow,
         FOUR_CHAR_CODE("srtd"),
         sort,
         "",
         [](TWindow& w) {
             // number1 sets the first pop-up and cluster the second. Only the first is changed, to
             // 5, so the answer must bring 5 back with the second still on 2.
             EXPECT_EQ(Find<TPopup>(&w, "fld1")->GetCurrentItem(), 3);
             EXPECT_EQ(Find<TPopup>(&w, "fld2")->GetCurrentItem(), 2);
             Find<TPopup>(&w, "fld1")->SetCurrentItem(5, false);
         },
         {kOK},
         "",
         [](const tChoiceAnswer& a) {
             EXPECT_EQ(a.number1, 5);
             EXPECT_EQ(a.cluster, OSType(2));
         }},
        {"erase: the folder shown, delete pressed",
         kEraseWindow,
         FOUR_CHAR_CODE("eras"),
         Preset(FOUR_CHAR_CODE("alli"), 0, "/home/studio/sitting/a.jpg"),
         "",
         [](TWindow& w) { EXPECT_EQ(TextOf(w, "fldr"), "/home/studio/sitting/a.jpg"); },
         {FOUR_CHAR_CODE("dele")},
         "",
         [](const tChoiceAnswer& a) { EXPECT_EQ(a.dismisser, FOUR_CHAR_CODE("dele")); }},
        {"erase: a path in letters beyond Mac OS Roman shown in them",
         kEraseWindow,
         FOUR_CHAR_CODE("eras"),
         unicodePath,
         "",
         [](TWindow& w) {
             // Read through GetUnicodeText, because the Mac OS Roman text could show only '^' for
             // Ł and ź.
             EXPECT_EQ(Find<TStaticText>(&w, "fldr")->GetUnicodeText(), "/home/\xC5\x81\xC3\xB3"
                                                                        "d\xC5\xBA/a.jpg");
         },
         {FOUR_CHAR_CODE("dele")},
         "",
         [](const tChoiceAnswer& a) { EXPECT_EQ(a.dismisser, FOUR_CHAR_CODE("dele")); }},
        {"erase check: volume, folder and count shown, kept",
         kEraseDoubleCheckWindow,
         FOUR_CHAR_CODE("erc1"),
         check,
         "\xD2::Sitting\xD3",
         [](TWindow& w) {
             // The three values arrive by different ways: the volume in the preset's text, the
             // folder in the title argument and the count in number1, shown as digits.
             EXPECT_EQ(TextOf(w, "volu"), "\xD2Studio\xD3");
             EXPECT_EQ(TextOf(w, "fold"), "\xD2::Sitting\xD3");
             EXPECT_EQ(TextOf(w, "ftot"), "4");
         },
         {FOUR_CHAR_CODE("main")},
         "",
         [](const tChoiceAnswer& a) { EXPECT_EQ(a.dismisser, FOUR_CHAR_CODE("main")); }},
        {"erase second check: the same texts, deleted",
         kEraseTripleCheckWindow,
         FOUR_CHAR_CODE("erc2"),
         check,
         "\xD2::Sitting\xD3",
         [](TWindow& w) { EXPECT_EQ(TextOf(w, "ftot"), "4"); },
         {FOUR_CHAR_CODE("dele")},
         "",
         [](const tChoiceAnswer& a) { EXPECT_EQ(a.dismisser, FOUR_CHAR_CODE("dele")); }},
        {"base name: the start number and the formed name, both back as left",
         kBaseNameWindow,
         FOUR_CHAR_CODE("bnmw"),
         Preset(FOUR_CHAR_CODE("alli"), 12, "Smith"),
         "",
         [](TWindow& w) {
             // The start number is left alone and the name is changed, so the answer shows that an
             // untouched field returns its preset, 12, beside the new name.
             EXPECT_EQ(Find<TNumberText>(&w, "stno")->GetValue(), 12);
             EXPECT_EQ(TextOf(w, "bsnm"), "Smith");
             Find<TEditText>(&w, "bsnm")->SetText(CStr255_AC("Jones"), false);
         },
         {kOK},
         "",
         [](const tChoiceAnswer& a) {
             EXPECT_EQ(a.number1, 12);
             EXPECT_EQ(a.text.ToString(), "Jones");
         }},
        {"barcode unit: started",
         kBarcodeUnitWindow,
         FOUR_CHAR_CODE("barp"),
         Preset(),
         "",
         nullptr,
         {kOK},
         "",
         [](const tChoiceAnswer& a) { EXPECT_EQ(a.dismisser, kOK); }},
        {"barcode unit: cancelled",
         kBarcodeUnitWindow,
         FOUR_CHAR_CODE("barp"),
         Preset(),
         "",
         nullptr,
         {kCancel},
         "",
         [](const tChoiceAnswer& a) { EXPECT_EQ(a.dismisser, kCancel); }},
        {"barcode matching: continued",
         kBarcodeMatchingWindow,
         FOUR_CHAR_CODE("barw"),
         Preset(),
         "",
         nullptr,
         {kOK},
         "",
         [](const tChoiceAnswer& a) { EXPECT_EQ(a.dismisser, kOK); }},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        const tChoiceAnswer answer = run(c);
        c.expect(answer);
        // The rename, erase and barcode unit windows are each posed twice under one ID. A window
        // left open would be found by the next case's script in place of its own.
        EXPECT_EQ(FindWindowWithIdentifier(c.windowID), nullptr) << "the window was closed";
    }
}

// A picture's name or base name typed in letters Mac OS Roman cannot hold comes back with '^' for each, and the
// operator is told which letters were not kept; a cancelled window says nothing.
TEST_F(InputHandlerWindows, TypedNamesSayWhichLettersTheyCannotKeep) {
    struct Case {
        const char* what;
        SInt16 view;
        OSType windowID;
        // Kept as a reference to the array, not as a pointer, so the five-character type that
        // TextOf also asks for is not lost.
        const char (&field)[5];
        OSType dismisser;
        const char* said; // the letters named, or null for no message
    };
    // The two windows cancel under different IDs, canc for the rename and cncl for the base name.
    // Of the four letters set below only Ł and ź are named in the message, since ó exists in Mac
    // OS Roman.
    const Case cases[] = {
        {"rename, OK", kRenameWindow, FOUR_CHAR_CODE("renw"), "name", kOK, "U+0141, U+017A"},
        {"rename, cancelled", kRenameWindow, FOUR_CHAR_CODE("renw"), "name", kCancel, nullptr},
        {"base name, OK", kBaseNameWindow, FOUR_CHAR_CODE("bnmw"), "bsnm", kOK, "U+0141, U+017A"},
        {"base name, cancelled", kBaseNameWindow, FOUR_CHAR_CODE("bnmw"), "bsnm", FOUR_CHAR_CODE("cncl"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so a message from the case before is not counted.
        ScopedScriptedAlerts alerts;
        // The expect member stays empty because the answer is checked below, against this test's
        // own cases.
        const WindowCase window{
            c.what,
            c.view,
            c.windowID,
            Preset(FOUR_CHAR_CODE("alli"), 1, "IMG"),
            "",
            [&c](TWindow& w) { Find<TStaticText>(&w, c.field)->SetUnicodeText("\u0141\u00F3d\u017A", false); },
            {c.dismisser},
            "",
            {}};
        const tChoiceAnswer answer = run(window);
        EXPECT_EQ(answer.dismisser, c.dismisser);
        if (c.said == nullptr) {
            EXPECT_EQ(alerts->count(), 0u);
            continue;
        }
        // Letter by letter, Ł becomes '^', ó becomes 0x97, d stays and ź becomes '^'.
        EXPECT_EQ(answer.text.ToString(), "^\x97"
                                          "d^");
        // An ASSERT, because front() on an empty list is undefined.
        ASSERT_EQ(alerts->requests().size(), 1u);
        EXPECT_NE(alerts->requests().front().message.find(c.said), std::string::npos)
            << alerts->requests().front().message;
    }
}

TEST_F(InputHandlerWindows, AWindowThatCannotBeMadeAnswersCancel) {
    // Nothing is scheduled here to close a window, so the call has to return by itself when no
    // view description has this number.
    EXPECT_EQ(PoseInputHandlerWindow(9999, Preset(), CStr255_AC()).dismisser, kCancel);
}

TEST_F(InputHandlerWindows, TheSortMenuHoldsTheTwentyLabels) {
    ScopedTestDefaults defaults("input-sort-menu");
    {
        // The label is set through a handler that is gone before the menu is filled, so the menu
        // has to find it in what was stored and not in this object.
        TPredefinedStringHandler labels;
        labels.SetLabel(4, CStr255_AC("Teacher"));
    }
    FillSortFieldMenu();
    MenuHandle menu = GetMenuHandle(kSortFieldMenu);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(CountMenuItems(menu), 20);
    // Menu items count from 1, as the labels do, so item 4 shows label 4 and item 5 shows "Label
    // 5".
    for (SInt16 k = 1; k <= 20; ++k) {
        Str255 text = {};
        GetMenuItemText(menu, k, text);
        // A Str255 holds its length in byte 0 and its characters from byte 1, with no terminating
        // null to rely on.
        const std::string item(reinterpret_cast<const char*>(text + 1), text[0]);
        EXPECT_EQ(item, k == 4 ? std::string("Teacher") : "Label " + std::to_string(k));
    }
    // Filled again, it holds twenty still.
    FillSortFieldMenu();
    // Twenty and not forty: a second filling replaces the items instead of adding to them.
    EXPECT_EQ(CountMenuItems(GetMenuHandle(kSortFieldMenu)), 20);
}

TEST_F(InputHandlerWindows, TheSortWindowOffersTheLabelsAndTheChosenFieldsSort) {
    ScopedTestDefaults defaults("input-sort-window");
    {
        TPredefinedStringHandler labels;
        labels.SetLabel(3, CStr255_AC("Teacher"));
    }
    TAllFilesHandler handler;
    // The handler lives on this test's stack, so the previous one is kept and put back before the
    // test ends.
    TNELVFileHandler* before = setCurrentInputHandler(&handler);
    InputHandlerCalls calls;
    calls.poseWindow = PoseInputHandlerWindow;
    InputHandlerCalls replaced = SetInputHandlerCalls(std::move(calls));
    std::string shown;
    // Scheduled before SortByDbField, which does not return while its window is up. The pop-up's
    // text is copied into shown because the window no longer exists when it is checked.
    at(60, [&] {
        TWindow* window = FindWindowWithIdentifier(FOUR_CHAR_CODE("srtd"));
        ASSERT_NE(window, nullptr);
        auto* first = Find<TPopup>(window, "fld1");
        ASSERT_NE(first, nullptr);
        CStr255_AC text;
        first->GetItemText(first->GetCurrentItem(), text);
        shown = text.ToString();
        fInput.click(CenterOf(window->FindSubView(kOK)));
    });
    // Cancels a window that the click on OK did not close, so that SortByDbField returns in any
    // case.
    at(3000, [] {
        if (TWindow* window = FindWindowWithIdentifier(FOUR_CHAR_CODE("srtd")))
            window->Dismiss(kCancel);
    });
    handler.SortByDbField();
    EXPECT_EQ(shown, "Teacher") << "the first field opens on item 3, the third label";
    EXPECT_EQ(handler.GetFileList()->GetPrimarySortField(), kSortDefault) << "the database order is one-shot";
    // The calls and the handler are put back for the tests that follow; until then the current
    // handler is the local one above.
    SetInputHandlerCalls(std::move(replaced));
    setCurrentInputHandler(before);
}

} // namespace
