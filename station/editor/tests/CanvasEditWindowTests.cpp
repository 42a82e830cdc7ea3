// The canvas dialog keeps a cancelled edit out of the canvas and writes what an OK shows (tone, print mode and its
// minimum, page, template in the templates folder); the printer-and-canvas view opens past separators, chooses a
// printer's first canvas, ignores a re-chosen item, and refuses a canvas name its printer does not have.
#include "station/editor/CanvasEditWindow.h"

#include "cmake/TestPaths.h"
#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/TempFolder.h"
#include "station/editor/EditorClasses.h"
#include "station/editor/tests/SetupWindowsSupport.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace setupwindowstest;

// The id must be a literal of four characters, which with its closing zero fills the array of 5. A
// missing text gives "?", so that a comparison fails with something readable instead of following
// a null pointer.
std::string Shown(TView* window, const char (&id)[5]) {
    auto* text = Find<TStaticText>(window, id);
    if (text == nullptr)
        return "?";
    const CStr255_AC value = text->GetText();
    // The first byte of a Pascal string is its length, so the characters begin one further on.
    return std::string(reinterpret_cast<const char*>(value.Ptr() + 1), value.Length());
}

// The events that reach the window holding the view.
class TEventWindow : public TWindow {
public:
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override {
        // Recorded before it is passed on, so an event stays in the list whatever the base class
        // does with it.
        fEvents.push_back(eventNumber);
        TWindow::DoEvent(eventNumber, source, event);
    }
    std::vector<EventNumber> fEvents;
};

// Every test starts with printer kinds 1 and 2 offered and their canvas lists filled anew. The
// lists and current choices are reached through global functions, so the constructor sets them all
// and relies on nothing an earlier test left.
class CanvasWindows : public FrameworkFixture {
protected:
    CanvasWindows() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterWidgetClasses();
        InitUFields();
        RegisterEditorClasses();
        // The canvases below link to this name, so a file of that name must lie in the Templates
        // folder.
        std::ofstream(fTemp.path() / "Templates" / "Portrait") << "layout";
        std::memset(gUsePrinter, 0, sizeof gUsePrinter);
        // The array is indexed by printer kind, and kinds other than 1 and 2 stay off.
        gUsePrinter[1] = gUsePrinter[2] = 1;
        // Kind 1: "Wallet", "-" (a separator), "Portrait", "Pair"; kind 2: "Large".
        const char* names[] = {"Wallet", "-", "Portrait", "Pair"};
        for (tPrinterType kind : {1, 2}) {
            tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
            for (int slot = 0; slot < kCanvasesPerPrinter; ++slot) {
                // Each slot is emptied first, so that beyond the four of kind 1 and the one of
                // kind 2 none counts as in use.
                initializeCanvasStruct(&list[slot]);
                list[slot].inUse = 0;
                SetPascal(list[slot].name, "");
            }
            for (int slot = 0; slot < (kind == 1 ? 4 : 1); ++slot) {
                list[slot].inUse = 1;
                SetPascal(list[slot].name, kind == 1 ? names[slot] : "Large");
                SetPascal(list[slot].templateFile.name, "Portrait");
            }
        }
        setMyPrinterType(1);
        // Items count from 1 and slots from 0: item 1 is the canvas in slot 0.
        setMyCanvasSize(1);
    }
    // Must be called before the dialog is opened, because EditCanvas returns only after the dialog
    // has been dismissed.
    static void WhilePosed(std::function<void(TWindow&)> step) {
        WhenPosed(ID("cned"), std::move(step), std::chrono::seconds(20));
    }
    static void Box(TWindow& window, const char (&id)[5], bool on) {
        auto* box = Find<TCheckBox>(&window, id);
        // A failed ASSERT leaves only this helper: the missing box is reported and the calling
        // test goes on.
        ASSERT_NE(box, nullptr) << id;
        box->SetState(on, false);
        // The state is set before the hit is sent by hand, so a handler that reads the box finds
        // the new value.
        window.DoEvent(mCheckBoxHit, box, nullptr);
    }
    static void Choose(TView& view, const char (&id)[5], SInt16 item) {
        auto* popup = Find<TPopup>(&view, id);
        ASSERT_NE(popup, nullptr) << id;
        popup->SetCurrentItem(item, false);
        // Sent to the pop-up itself, from which the event goes on to its handlers as after a real
        // choice.
        popup->HandleEvent(mPopupHit, popup, nullptr);
    }
    // The printer-and-canvas view in a window of its own.
    TOldLayoutView* OpenLayoutView(TEventWindow*& window) {
        // Handed back through the reference, because the caller reads its events and has to close
        // it.
        window = new TEventWindow;
        window->Resize(CLongPoint_AC(300, 200), false);
        TView* view = gViewServer->DoCreateViews(nullptr, window, kPrinterCanvasView, CLongPoint_AC(10, 10));
        window->Open();
        // Null if the view made is of another class, which the callers check first.
        return dynamic_cast<TOldLayoutView*>(view);
    }

    TempFolder fTemp;
    OwnStation fStation{fTemp.path(), "com.nelv.tests.canvaswindows"};
};

// Each case edits a canvas with the same starting values, dismisses the dialog by OK or Cancel,
// and only then examines the canvas.
TEST_F(CanvasWindows, TheCanvasDialogWritesWhatAnOKShowsAndACancelNothing) {
    struct Case {
        const char* what;
        IDType dismisser;
        std::function<void(TWindow&)> edit;
        std::function<void(const tNewCanvasSizesVersion14&)> check;
    };
    const Case cases[] = {
        {"a cancel after changes leaves every field", ID("canc"),
         [](TWindow& dialog) {
             Find<TNumberText>(&dialog, "dpi ")->SetValue(600, false);
             Choose(dialog, "prnt", kPrintAll);
             Choose(dialog, "page", 3);
             Box(dialog, "mirr", true);
             Box(dialog, "cpia", true);
         },
         [](const tNewCanvasSizesVersion14& c) {
             // These are the values set before the dialog opened, not the 600, page item 3 and
             // ticked boxes of the edit.
             EXPECT_EQ(c.resolution, 300);
             EXPECT_EQ(c.printMode, kPrintMarked);
             EXPECT_EQ(c.page, 1);
             EXPECT_EQ(c.mirror, 0);
             EXPECT_EQ(c.tone, 1);
             EXPECT_EQ(c.minimumMarked, 4);
         }},
        {"sepia and old-time colour together store old-time colour", ID("ok  "),
         [](TWindow& dialog) {
             Box(dialog, "cpia", true);
             Box(dialog, "otph", true);
         },
         [](const tNewCanvasSizesVersion14& c) { EXPECT_EQ(c.tone, kToneOldTimeColor); }},
        {"sepia alone, grey, mirror, repeat, resolution", ID("ok  "),
         [](TWindow& dialog) {
             Box(dialog, "cpia", true);
             Box(dialog, "colr", true);
             Box(dialog, "mirr", true);
             Box(dialog, "rpea", true);
             Find<TNumberText>(&dialog, "dpi ")->SetValue(600, false);
         },
         [](const tNewCanvasSizesVersion14& c) {
             EXPECT_EQ(c.tone, kToneSepia);
             // The box works in reverse: ticking "colr" turns the starting 1 into 0, which is
             // grey.
             EXPECT_EQ(c.color, 0);
             EXPECT_EQ(c.mirror, 1);
             EXPECT_EQ(c.repeat, 1);
             EXPECT_EQ(c.resolution, 600);
         }},
        {"mode 2 shows its minimum at once; another mode hides it and keeps the stored one", ID("ok  "),
         [](TWindow& dialog) {
             // The canvas starts in kPrintMarked, so the minimum must show before any choice is
             // made.
             EXPECT_TRUE(dialog.FindSubView(ID("view"))->IsShown());
             Find<TNumberText>(&dialog, "minm")->SetValue(9, false);
             Choose(dialog, "prnt", kPrintSelected);
             EXPECT_FALSE(dialog.FindSubView(ID("view"))->IsShown());
             Choose(dialog, "prnt", kPrintMarked);
             EXPECT_TRUE(dialog.FindSubView(ID("view"))->IsShown());
             Choose(dialog, "prnt", kPrintAll);
         },
         [](const tNewCanvasSizesVersion14& c) {
             EXPECT_EQ(c.printMode, kPrintAll);
             // The 9 typed above is dropped, since its field is hidden when OK is pressed, and the
             // starting 4 stays.
             EXPECT_EQ(c.minimumMarked, 4);
         }},
        {"page item 1 is page 0, and the template lies in the templates folder", ID("ok  "),
         [](TWindow& dialog) {
             EXPECT_EQ(Shown(&dialog, "file"), "Portrait");
             Choose(dialog, "page", 1);
         },
         [this](const tNewCanvasSizesVersion14& c) {
             EXPECT_EQ(c.page, 0);
             // The fixture itself wrote only the template's name; the volume and directory numbers
             // must be those of the templates folder.
             const FSSpec templates = FolderOf(fTemp.path() / "Templates");
             EXPECT_EQ(c.templateFile.vRefNum, templates.vRefNum);
             EXPECT_EQ(c.templateFile.parID, templates.parID);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy is edited, so the shared list stays the same for the next case.
        tNewCanvasSizesVersion14 canvas = getThePrinterCanvas(1)[0];
        canvas.resolution = 300;
        canvas.printMode = kPrintMarked;
        canvas.minimumMarked = 4;
        canvas.page = 1;
        canvas.tone = 1;
        canvas.mirror = 0;
        canvas.repeat = 0;
        canvas.color = 1;
        // Capturing the case by reference holds, because EditCanvas below ends before the loop
        // moves on.
        WhilePosed([&c](TWindow& dialog) {
            c.edit(dialog);
            dialog.Dismiss(c.dismisser);
        });
        EditCanvas(canvas);
        c.check(canvas);
    }
}

TEST_F(CanvasWindows, ATemplateNotInTheTemplatesFolderShowsThatNoneIsLinked) {
    tNewCanvasSizesVersion14 canvas = getThePrinterCanvas(1)[0];
    SetPascal(canvas.templateFile.name, "Gone");
    std::string shown;
    // The text is copied out while the dialog is up and compared after it has gone.
    WhilePosed([&shown](TWindow& dialog) {
        shown = Shown(&dialog, "file");
        dialog.Dismiss(ID("ok  "));
    });
    EditCanvas(canvas);
    EXPECT_EQ(shown, "< Please Link A Template Definition >");
}

TEST_F(CanvasWindows, ThePrinterAndCanvasViewChoosesPrintersAndCanvases) {
    // The current canvas item points at the separator: the view opens on the canvas before it.
    setMyCanvasSize(2);
    TEventWindow* window = nullptr;
    TOldLayoutView* view = OpenLayoutView(window);
    ASSERT_NE(view, nullptr);
    auto* printers = Find<TPopup>(view, "prtr");
    auto* canvases = Find<TPopup>(view, "size");
    EXPECT_EQ(printers->CountItems(), 2) << "only the printers offered";
    // The separator counts as an item, so item numbers and slots keep in step.
    EXPECT_EQ(canvases->CountItems(), 4) << "the canvases in use";
    EXPECT_EQ(view->GetCanvasItem(), 1);
    // The view corrects the stored choice as well as its own item: 2, the separator, has become 1.
    EXPECT_EQ(getMyCanvasSize(), 1);
    EXPECT_EQ(getCurrentCanvas(), &getThePrinterCanvas(1)[0]);

    // A canvas of the list becomes the current one, and the page is told.
    window->fEvents.clear();
    Choose(*view, "size", 3);
    // Item 3 is slot 2, "Portrait", as the separator holds slot 1.
    EXPECT_EQ(getCurrentCanvas(), &getThePrinterCanvas(1)[2]);
    EXPECT_EQ(getMyCanvasSize(), 3);
    // Exactly one 103 is required, while other events may reach the window too.
    EXPECT_EQ(std::count(window->fEvents.begin(), window->fEvents.end(), 103), 1);
    // The same item again does nothing.
    window->fEvents.clear();
    Choose(*view, "size", 3);
    EXPECT_TRUE(window->fEvents.empty());

    // Another printer: its first canvas.
    Choose(*view, "prtr", 2);
    EXPECT_EQ(getMyPrinterType(), 2);
    // Kind 2 has the single canvas "Large", so the pop-up must have been filled again for the new
    // printer.
    EXPECT_EQ(canvases->CountItems(), 1);
    EXPECT_EQ(getCurrentCanvas(), &getThePrinterCanvas(2)[0]);
    EXPECT_TRUE(fAlerts->requests().empty());

    // A canvas renamed under the pop-up: no canvas of the printer carries the item's name any more. The choice is
    // refused with a message and the current canvas stays.
    SetPascal(getThePrinterCanvas(2)[0].name, "Renamed");
    window->fEvents.clear();
    // The pop-up still says "Large" while the list says "Renamed", so the search by name finds
    // nothing.
    view->CalculateCanvasSize(2, 1, false);
    EXPECT_EQ(fAlerts->count(), 1u);
    EXPECT_EQ(getCurrentCanvas(), &getThePrinterCanvas(2)[0]);
    view->CalculateCanvasSize(2, 7, false); // an item the pop-up does not have
    // The count runs on: one alert for the lost name and one for item 7 of a pop-up with a single
    // item.
    EXPECT_EQ(fAlerts->count(), 2u);
    EXPECT_EQ(getMyCanvasSize(), 1);
    // Set before Close, so that closing also frees the window made in OpenLayoutView.
    window->SetFreeOnClosing(true);
    window->Close();
}

TEST_F(CanvasWindows, APrinterWithoutACanvasInUseShowsItsAlert) {
    // Only kind 2 is emptied. The view opens on kind 1, which still has canvases, so the alert can
    // come only from the later choice.
    for (int slot = 0; slot < kCanvasesPerPrinter; ++slot)
        getThePrinterCanvas(2)[slot].inUse = 0;
    TEventWindow* window = nullptr;
    TOldLayoutView* view = OpenLayoutView(window);
    ASSERT_NE(view, nullptr);
    Choose(*view, "prtr", 2);
    // Comparing the whole list also shows that the alert came once and no other with it.
    EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{kNoCanvasInUseAlert});
    window->SetFreeOnClosing(true);
    window->Close();
}

} // namespace
