// The canvas and package setup windows on a real X display (Xvfb) through the display presenter, worked with real
// input from xdotool: the printer-and-canvas view shows the thumbnail of the chosen canvas's template and follows a
// canvas chosen from its pop-up's menu; the canvas dialog takes a typed resolution, a mirror box and a print mode
// chosen from its menu; the package list's New button opens the package editor, where three canvases are chosen
// and added and two quantities are typed in the quantity window opened by a double click, and OK stores the
// package. Screenshots of each state go to the test's output folder. Skips where Xvfb or xdotool is missing.
#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "prefs/PrintServerPrefs.h"
#include "station/editor/CanvasEditWindow.h"
#include "station/editor/EditorClasses.h"
#include "station/editor/OverlayFolders.h"
#include "station/editor/PackageWindows.h"
#include "station/editor/TemplateThumbnails.h"
#include "station/editor/tests/SetupWindowsSupport.h"
#include "station/layout/LayoutClasses.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/OverlayCategory.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TOverlayObject.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WidgetClasses.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using displaytest::ClickAt;
using namespace setupwindowstest;
// Three tests work the setup windows with mouse and keyboard, then check the stored records, the
// current choice or the copied files. The fixture makes a station in a temporary folder with three
// canvases, each with a template of its own. A call that poses a modal window returns only when
// the window is dismissed, so the steps for that window are handed to WhilePosed beforehand and
// run while events are served. Flags captured by reference tell the test that those steps ran to
// their end. The helpers turn views into screen points for xdotool, and kDriver serves events
// until the expected state appears.
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class SetupWindowsDisplayTest : public displaytest::FrameworkDisplayTest {
protected:
    SetupWindowsDisplayTest() : FrameworkDisplayTest({StationResources()}) {}

    void RegisterClasses() override {
        RegisterWidgetClasses();
        InitUFields();
        RegisterLayoutClasses();
        RegisterEditorClasses();
    }
    // The base set-up can skip the test, and then no station is made and no canvas is touched.
    void SetUp() override {
        FrameworkDisplayTest::SetUp();
        if (IsSkipped())
            return;
        fStation.emplace(fTemp.path(), "com.nelv.tests.setupwindows.display");
        // All printer kinds are switched off first, so only kinds 1 and 2 are in use whatever was
        // set before.
        std::memset(gUsePrinter, 0, sizeof gUsePrinter);
        gUsePrinter[1] = gUsePrinter[2] = 1;
        // Kind 1's canvases, each with a template of its own colour and its thumbnail.
        const struct {
            const char* name;
            RGBColor color;
        } canvases[] = {
            {"Wallet", {0xFFFF, 0x8080, 0}}, {"Portrait", {0, 0x8080, 0xFFFF}}, {"Pair", {0x2000, 0xA000, 0x2000}}};
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(1);
        // Every slot is emptied, so that just the three canvases filled in below are in use. The
        // flag and the name are cleared after initializeCanvasStruct, so the slot ends up empty
        // whatever that call puts there.
        for (int slot = 0; slot < kCanvasesPerPrinter; ++slot) {
            initializeCanvasStruct(&list[slot]);
            list[slot].inUse = 0;
            SetPascal(list[slot].name, "");
        }
        for (int slot = 0; slot < 3; ++slot) {
            list[slot].inUse = 1;
            SetPascal(list[slot].name, canvases[slot].name);
            const std::string file = std::string(canvases[slot].name) + " Layout";
            // The record and the file on disk must carry the same name: the Wallet canvas refers
            // to "Wallet Layout", and the template is written under that name.
            SetPascal(list[slot].templateFile.name, file);
            WriteColouredTemplate(fTemp.path() / "Templates", file, canvases[slot].color);
        }
        setMyPrinterType(1);
        // Canvases are chosen by numbers from 1 while the list is indexed from 0, so canvas 1 is
        // list[0], Wallet.
        setMyCanvasSize(1);
        ASSERT_TRUE(SpecifyPackageFile());
    }
    void TearDown() override {
        // After a skip the optional is empty and this does nothing, so no check is needed.
        fStation.reset();
        FrameworkDisplayTest::TearDown();
    }
    // Without a local point the middle of the view is used: a view of 280 by 80 gives (140, 40). A
    // given point is taken in the view's own coordinates.
    QPoint CenterOnScreen(const TView* view, const CLongPoint_AC* local = nullptr) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        const CLongPoint_AC at =
            local != nullptr ? *local : CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2);
        return fPresenter->ToQt(view->LocalToGlobal(at).ToPoint());
    }
    // A null view gives false, so a subview that was not found shows up as a failed expectation at
    // the caller. Several clicks go in one xdotool run, 80 ms apart, so that two of them count as
    // a double click.
    bool Click(TView* view, int clicks = 1, const CLongPoint_AC* local = nullptr) const {
        if (view == nullptr)
            return false;
        const QPoint at = CenterOnScreen(view, local);
        return kDriver.RunXdotool(
            clicks > 1 ? displaytest::MoveTo(at, {"click", "--repeat", std::to_string(clicks), "--delay", "80", "1"})
                       : ClickAt(at));
    }
    static void Photograph(const char* name) {
        // A condition that is never true makes this serve events for the whole 300 ms, which lets
        // drawing finish before the screenshot.
        kDriver.ServeUntil([] { return false; }, 300ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / name));
    }
    // A click on the pop-up, then, once Qt shows its menu, a click on the item of that text.
    bool ChooseItem(TPopup* popup, const std::string& itemText) {
        // The null check also covers callers that pass the result of a failed cast.
        return popup != nullptr && kDriver.ChooseFromPopup(CenterOnScreen(popup), itemText);
    }
    // A click in the field, its text replaced by the typing.
    bool TypeInto(TEditText* field, const std::string& text) {
        // The order matters: the keys are sent only once the field is the target, or they could
        // land in another one. Ctrl+A selects the old text so that the typing replaces it. The
        // chain stops at the first step that fails.
        return Click(field) && kDriver.ServeUntil([&] { return field->IsTarget(); }) &&
               kDriver.RunXdotool(displaytest::KeyArgs("ctrl+a")) &&
               kDriver.RunXdotool(displaytest::TypeArgs(text, 60));
    }
    // Runs the step once the window of that identifier is posed and shown.
    void WhilePosed(IDType id, std::function<void(TWindow&)> step) {
        // The step has to be registered before the action that poses the window. Being posed is
        // not enough: clicks go to screen points, so the window must also be on the display. The
        // wait is limited to 120 seconds.
        WhenPosed(id, std::move(step), 120s,
                  [this](TWindow& window) { return displaytest::ShownOnDisplay(fPresenter->GetWidget(window)); });
    }

    TempFolder fTemp;
    std::optional<OwnStation> fStation;
};

TEST_F(SetupWindowsDisplayTest, TheCanvasViewShowsTheChosenCanvasesThumbnailAndTheDialogEditsTheCanvas) {
    auto* window = new TWindow;
    window->SetTitle(CStr255_AC("Printer and Canvas"));
    window->Resize(CLongPoint_AC(280, 80), false);
    window->Locate(CLongPoint_AC(80, 80), false);
    // The view is built from its template straight into the window, 12 across and 10 down; a view
    // of another class comes out of the cast as null and ends the test.
    auto* view = dynamic_cast<TOldLayoutView*>(
        gViewServer->DoCreateViews(nullptr, window, kPrinterCanvasView, CLongPoint_AC(12, 10)));
    ASSERT_NE(view, nullptr);
    window->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    auto* picture = dynamic_cast<TOffscreenPicture*>(view->FindSubView(ID("pict")));
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->GetOffscreen(), nullptr) << "the first canvas's thumbnail";
    Photograph("setup-1-canvas-view-wallet.png");

    // The pointer is kept only to be compared with the one held after the canvas changes.
    GWorldPtr first = picture->GetOffscreen();
    ASSERT_TRUE(ChooseItem(dynamic_cast<TPopup*>(view->FindSubView(ID("size"))), "Portrait"));
    // Index 1 is the second slot, which SetUp named Portrait.
    EXPECT_TRUE(kDriver.ServeUntil([&] { return getCurrentCanvas() == &getThePrinterCanvas(1)[1]; }));
    EXPECT_NE(picture->GetOffscreen(), nullptr);
    EXPECT_NE(picture->GetOffscreen(), first) << "the thumbnail follows the canvas";
    Photograph("setup-2-canvas-view-portrait.png");

    // The canvas dialog on the current canvas: a typed resolution, mirror on, marked pictures with a minimum.
    tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    bool edited = false;
    // These steps do not run here but inside EditCanvas below, while the dialog is up.
    WhilePosed(ID("cned"), [&](TWindow& dialog) {
        Photograph("setup-3-canvas-dialog-opened.png");
        EXPECT_TRUE(TypeInto(dynamic_cast<TEditText*>(dialog.FindSubView(ID("dpi "))), "600"));
        EXPECT_TRUE(Click(dialog.FindSubView(ID("mirr"))));
        EXPECT_TRUE(ChooseItem(dynamic_cast<TPopup*>(dialog.FindSubView(ID("prnt"))), "Marked Pictures"));
        // The view with the minimum appears as a result of the print mode chosen just before, so
        // it is awaited.
        EXPECT_TRUE(kDriver.ServeUntil([&] { return dialog.FindSubView(ID("view"))->IsShown(); }))
            << "the minimum shows with marked pictures";
        Photograph("setup-4-canvas-dialog-edited.png");
        EXPECT_TRUE(Click(dialog.FindSubView(ID("ok  "))));
        edited = true;
    });
    // Returns once the dialog has been dismissed. The canvas pointer leads to the printer's own
    // record, so the checks below read the stored values.
    EditCanvas(*canvas);
    // Shows that the dialog was posed and its steps reached the end.
    EXPECT_TRUE(edited);
    EXPECT_EQ(canvas->resolution, 600);
    EXPECT_EQ(canvas->mirror, 1);
    EXPECT_EQ(canvas->printMode, kPrintMarked);
    window->SetFreeOnClosing(true);
    window->Close();
}

TEST_F(SetupWindowsDisplayTest, APackageOfThreeCanvasesAndQuantitiesIsSetUpWithClicksAndTyping) {
    auto* list = dynamic_cast<TPackageWindow*>(gViewServer->NewTemplateWindow(kPackageListWindowView, nullptr));
    ASSERT_NE(list, nullptr);
    list->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*list)); }));
    bool done = false;
    // Registered before New is clicked further down, since that click is what opens the editor.
    WhilePosed(ID("pked"), [&](TWindow& editor) {
        Photograph("setup-5-package-editor-opened.png");
        auto* canvases = dynamic_cast<TPopup*>(editor.FindSubView(ID("size")));
        auto* grid = dynamic_cast<TPackageItemGridView*>(editor.FindSubView(ID("pack")));
        ASSERT_TRUE(canvases != nullptr && grid != nullptr);
        for (const char* name : {"Wallet", "Portrait", "Pair"}) {
            // The row count before the addition is kept, so the wait ends only when this canvas
            // has added its own row, and the next choice does not overtake it.
            const SInt16 rows = grid->GetNumberOfRows();
            EXPECT_TRUE(ChooseItem(canvases, name)) << name;
            EXPECT_TRUE(Click(editor.FindSubView(ID("addi"))));
            EXPECT_TRUE(kDriver.ServeUntil([&] { return grid->GetNumberOfRows() == rows + 1; })) << name;
        }
        // Double clicks on rows 2 and 3 ask their quantities.
        for (const auto& [row, quantity] : {std::pair{2, "3"}, std::pair{3, "2"}}) {
            bool asked = false;
            // The quantity window opens on top of the editor, so its steps are registered from
            // within the editor's own step.
            WhilePosed(ID("qnty"), [&, quantity](TWindow& window) {
                if (row == 2)
                    Photograph("setup-6-quantity-window.png");
                EXPECT_TRUE(TypeInto(dynamic_cast<TEditText*>(window.FindSubView(ID("numb"))), quantity));
                EXPECT_TRUE(Click(window.FindSubView(ID("ok  "))));
                asked = true;
            });
            // Rows are taken as 16 high and the click goes to the middle of one: row 2 gives 1 ×
            // 16 + 8 = 24 and row 3 gives 40.
            const CLongPoint_AC cell(150, SInt16((row - 1) * 16 + 8));
            EXPECT_TRUE(Click(grid, 2, &cell));
            // The editor must be the modal window again before the loop goes on. The step also
            // uses asked and row by reference, and they last only for this turn of the loop.
            EXPECT_TRUE(kDriver.ServeUntil([&] { return asked && gApplication->GetModalWindow() == &editor; }))
                << "row " << row;
        }
        EXPECT_TRUE(TypeInto(dynamic_cast<TEditText*>(editor.FindSubView(ID("name"))), "Family"));
        Photograph("setup-7-package-editor-three-canvases.png");
        EXPECT_TRUE(Click(editor.FindSubView(ID("ok  "))));
        done = true;
    });
    EXPECT_TRUE(Click(list->FindSubView(ID("nwpc"))));
    // Waits for both the end of the steps and the closing of the editor, as the package is read
    // right after.
    EXPECT_TRUE(kDriver.ServeUntil([&] { return done && gApplication->GetModalWindow() == nullptr; }));
    Photograph("setup-8-package-list.png");

    ASSERT_EQ(GetNumberOfPackages(), 1);
    tPrintPackage stored;
    // Packages count from 1, and the record is filled into the local variable.
    ASSERT_TRUE(GetPackage(1, stored));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.name + 1), stored.name[0]), "Family");
    ASSERT_EQ(stored.itemCount, 3);
    // Slots count from 1 in the order of the canvases. Wallet was never double-clicked and keeps a
    // quantity of 1, while rows 2 and 3 hold the typed 3 and 2.
    const SInt16 slots[] = {1, 2, 3}, quantities[] = {1, 3, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored.items[i].slot, slots[i]) << i;
        EXPECT_EQ(stored.items[i].quantity, quantities[i]) << i;
    }
    // Closing then also frees the window, so list must not be used after Close.
    list->SetFreeOnClosing(true);
    list->Close();
}

// The category prompt before a print: a category chosen from its pop-up's menu and Print clicked make it the
// current category; the copy window copies the chosen category into the print server at a click.
TEST_F(SetupWindowsDisplayTest, TheCategoryIsChosenInThePromptAndCopiedToThePrintServer) {
    const fs::path graphics = fTemp.path() / files::MacNameToDiskName(kOverlayGraphicsFolderName);
    for (const char* category : {"Borders", "Frames", "Seasons"})
        fs::create_directories(graphics / category);
    // Only Frames gets a picture, so finding Oak.jpg in the spool folder later shows that this
    // category was copied.
    testing_support::WriteBytes(graphics / "Frames" / "Oak.jpg", testing_support::EncodeGrayJPEG(40, 30));
    fs::create_directories(fTemp.path() / "Spool");
    SetOverlayGraphicsFolder(FolderOf(graphics));
    // The preferences are copied by value because the global record is changed below and put back
    // at the end.
    const tPrintServerPrefs savedServer = *getMyPrintServerPrefs();
    const FSSpec spool = FolderOf(fTemp.path() / "Spool");
    // The spool folder is given by volume and directory number, taken from the spec of the new
    // folder.
    getMyPrintServerPrefs()->spoolVRefNum = spool.vRefNum;
    getMyPrintServerPrefs()->spoolDirID = spool.parID;

    bool chosen = false;
    WhilePosed(ID("ocpr"), [&](TWindow& prompt) {
        auto* popup = dynamic_cast<TPopup*>(prompt.FindSubView(ID("fold")));
        ASSERT_NE(popup, nullptr);
        // The folder was created as "Frames", but the menu lists it in capitals, and the current
        // category below is expected in that form too.
        EXPECT_TRUE(ChooseItem(popup, "FRAMES"));
        Photograph("setup-9-category-prompt.png");
        EXPECT_TRUE(Click(prompt.FindSubView(ID("ok  "))));
        chosen = true;
    });
    // Poses the prompt and returns after the step above has clicked its button; true means that
    // printing may go on.
    EXPECT_TRUE(promptForOverlayCategoryBeforePrinting());
    EXPECT_TRUE(chosen);
    Str31 current;
    getCurrentCategory(current);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(current + 1), current[0]), "FRAMES");

    auto* copier =
        dynamic_cast<TCopyToSpoolerWindow*>(gViewServer->NewTemplateWindow(kCopyToPrintServerWindowView, nullptr));
    ASSERT_NE(copier, nullptr);
    copier->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*copier)); }));
    // This window is opened without being modal, so the test works it directly, with no step
    // registered beforehand.
    EXPECT_TRUE(ChooseItem(dynamic_cast<TPopup*>(copier->FindSubView(ID("fold"))), "FRAMES"));
    EXPECT_TRUE(Click(copier->FindSubView(ID("coca"))));
    // The copy is expected under the same overlay folder name inside the spool folder, with the
    // category in capitals as it was chosen.
    const fs::path copied = fTemp.path() / "Spool" / files::MacNameToDiskName(kOverlayGraphicsFolderName) / "FRAMES";
    // Either spelling of the file name is accepted, since the folder name changes case on the way
    // and a disk may tell the cases apart.
    EXPECT_TRUE(kDriver.ServeUntil([&] { return fs::exists(copied / "Oak.jpg") || fs::exists(copied / "OAK.JPG"); }));
    Photograph("setup-10-copied-to-print-server.png");
    copier->SetFreeOnClosing(true);
    copier->Close();
    *getMyPrintServerPrefs() = savedServer;
    // The overlay folder is a global that this test set itself, and TearDown does not reset it.
    SetOverlayGraphicsFolder(FSSpec{});
}

} // namespace
