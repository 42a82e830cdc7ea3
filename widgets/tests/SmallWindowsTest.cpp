// The small windows and lists: the picture list's cell geometry and clicks, the destination-folder window with a
// scripted folder chooser, the modal window whose controls stand for Escape and Return, the calculator (divide by
// zero included).
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/testing/TempFileTree.h"
#include "widgets/TBaseImportList.h"
#include "widgets/TCalcDialog.h"
#include "widgets/TMasterDirectoryWindow.h"
#include "widgets/TMyModalWindow.h"
#include "widgets/tests/WidgetTestSupport.h"

#include <cmath>

namespace {

namespace fs = std::filesystem;

// Exercises small windows and lists from outside: a window is built from a numbered view template,
// given clicks, keys or direct events, and its state is read back. The fixture registers the two
// factories at the top so that templates can create those classes by name. The geometry tests need
// no window, since they call the list's static functions with plain rectangles. The folder chooser
// is shared state that a test installs and the fixture takes out again. A modal dialog blocks its
// caller, so its input is arranged before it is posed.
MStreamable_AC* NewImportList() {
    return new TBaseImportList;
}
MStreamable_AC* NewCalcDialog() {
    return new TCalcDialog;
}

class SmallWindowsTest : public WidgetTest {
protected:
    // The base constructor has already registered the shared widget classes, and these two are
    // added to them. GoogleTest builds a new fixture for each test, so the registration is
    // repeated every time.
    SmallWindowsTest() {
        CClassRegistration_AC::RegisterClass_AC("TBaseImportList", &NewImportList, typeid(TBaseImportList).name());
        CClassRegistration_AC::RegisterClass_AC("TCalcDialog", &NewCalcDialog, typeid(TCalcDialog).name());
    }
    // A test's chooser may capture that test's locals by reference. They are gone once the test
    // body returns, so the chooser must not outlast the fixture. The destructor also runs after a
    // fatal assertion has ended the test early.
    ~SmallWindowsTest() override { InstallFolderChooser(nullptr); }

    // The id is exactly four characters plus the terminator, so shorter names are padded with
    // spaces, as in "ok  ". The view must exist and be a static text.
    static std::string TextOf(TView* window, const char (&id)[5]) {
        return Find<TStaticText>(window, id)->GetText().ToString();
    }
};

TEST(BaseImportListGeometry, PicturesShrinkToTheCellAndAreCentred) {
    struct Case {
        SInt16 width, height;
        Rect cell, drawn;
    };
    // The rectangles list top, left, bottom, right. In the third case the cell's centre lies 50
    // down and 140 across, and half of the 20 × 10 picture on either side gives 45 to 55 and 130
    // to 150.
    const Case cases[] = {
        // 300 × 100 in 80 × 80: factors 125 and 375, so 80 wide and (100 × 100 + 5) / 375 = 26 high.
        {300, 100, Rect{0, 0, 80, 80}, Rect{27, 0, 53, 80}},
        // Higher than wide: the vertical factor wins.
        {100, 300, Rect{0, 0, 80, 80}, Rect{0, 27, 80, 53}},
        // Smaller than the cell: its own size, centred.
        {20, 10, Rect{10, 100, 90, 180}, Rect{45, 130, 55, 150}},
        // Exactly the cell.
        {80, 80, Rect{0, 0, 80, 80}, Rect{0, 0, 80, 80}},
    };
    for (const Case& c : cases) {
        Rect r = TBaseImportList::PictureRect(c.cell, c.width, c.height);
        EXPECT_EQ(r.top, c.drawn.top) << c.width << "x" << c.height;
        EXPECT_EQ(r.left, c.drawn.left) << c.width << "x" << c.height;
        EXPECT_EQ(r.bottom, c.drawn.bottom) << c.width << "x" << c.height;
        EXPECT_EQ(r.right, c.drawn.right) << c.width << "x" << c.height;
    }
}

TEST(BaseImportListGeometry, ANameWiderThan120GetsTwoLines) {
    const Rect cell{0, 80, 80, 240};
    Rect narrow = TBaseImportList::TextRect(cell, 12, 80, 120);
    Rect wide = TBaseImportList::TextRect(cell, 12, 80, 121);
    // The 12 passed in comes back as the height, centred in the cell's 80: (80 − 12) / 2 = 34, and
    // 34 + 12 = 46.
    EXPECT_EQ(narrow.top, 34);
    EXPECT_EQ(narrow.bottom, 46);
    EXPECT_EQ(narrow.right, 239);
    // One more than 120 in width makes the box 12 + 20 = 32 high.
    EXPECT_EQ((wide.bottom - wide.top) - (narrow.bottom - narrow.top), 20);
}

TEST_F(SmallWindowsTest, AClickOnARowPostsItsSelectionAndBelowTheLastRowNothing) {
    TRecordingWindow* window = OpenWindow(213);
    auto* list = Find<TBaseImportList>(window, "list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetNumberOfRows(), 2);
    // The list is taller than its two rows: a click below the last one posts nothing.
    list->SetFrame(CLongRect_AC(10, 10, 250, 200), false);
    // This click comes before the others, while nothing is selected yet, so a selection found
    // afterwards could only be its doing.
    fInput.click(GlobalOf(list, 20, 170));
    Serve();
    EXPECT_FALSE(list->AnyCellSelected());
    fInput.click(GlobalOf(list, 120, 100));
    Serve();
    EXPECT_TRUE(list->IsRowSelected(2));
    EXPECT_FALSE(list->IsRowSelected(1));
    // Shift extends the selection to the whole range.
    fInput.click(GlobalOf(list, 120, 20), shiftKey);
    Serve();
    EXPECT_TRUE(list->IsRowSelected(1));
    // Row 2 was picked first, so the range grows upwards to row 1 and has to keep row 2.
    EXPECT_TRUE(list->IsRowSelected(2));
    window->Close();
}

class DestinationWindowTest : public SmallWindowsTest, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("dstw");
        fs::create_directories(tree() / "Backups" / "Day 1");
        fs::create_directories(tree() / "Other");
    }
    void TearDown() override { removeTree(); }
    // The folder's own ID goes into parID and the name stays empty, so the result stands for the
    // folder itself and not for an item inside it.
    FSSpec FolderRef(const fs::path& folder) {
        FSSpec spec{};
        SInt16 v = 0;
        SInt32 id = 0;
        files::FolderID(folder, &v, &id);
        spec.vRefNum = v;
        spec.parID = id;
        return spec;
    }
};

TEST_F(DestinationWindowTest, TheWindowShowsItsFolderAndTheChooserReplacesVolumeAndIDButNotTheName) {
    auto* window = dynamic_cast<TMasterDirectoryWindow*>(gViewServer->NewTemplateWindow(210, nullptr));
    ASSERT_NE(window, nullptr);
    FSSpec folder = FolderRef(tree() / "Backups" / "Day 1");
    // This name matches no folder in the tree. That separates the two sources: the window must
    // show "Day 1", found through the IDs, while the stored name has to come back unchanged after
    // a new choice.
    filetest::setName(folder, "Stored Name");
    window->SetDirectory(folder);
    window->Open();
    // The first event shows the names.
    window->DoEvent(mButtonHit, Find<TButton>(window, "ok  "), nullptr);
    EXPECT_EQ(TextOf(window, "fldr"), "Day 1");
    EXPECT_EQ(TextOf(window, "volu"), "Macintosh HD");

    const FSSpec other = FolderRef(tree() / "Other");
    int asked = 0;
    // Volume and directory ID work in both directions: they arrive holding the current folder and
    // leave holding the choice, which counts only when the chooser returns true. The call happens
    // while Serve handles the click, so the counter is read after that.
    InstallFolderChooser([&](SInt16& volume, SInt32& directoryID, bool flag, SInt16 prompt) {
        ++asked;
        EXPECT_TRUE(flag);
        EXPECT_EQ(prompt, 13);
        EXPECT_EQ(directoryID, SInt32(folder.parID)); // starts in the stored folder
        volume = other.vRefNum;
        directoryID = other.parID;
        return true;
    });
    fInput.click(CenterOf(window->FindSubView(ID("chng"))));
    Serve();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(TextOf(window, "fldr"), "Other");
    const FSSpec chosen = window->GetDirectory();
    EXPECT_EQ(SInt32(chosen.parID), SInt32(other.parID));
    EXPECT_EQ(filetest::nameOf(chosen), "Stored Name");

    // A cancelled chooser changes nothing.
    InstallFolderChooser([](SInt16&, SInt32&, bool, SInt16) { return false; });
    fInput.click(CenterOf(window->FindSubView(ID("chng"))));
    Serve();
    EXPECT_EQ(SInt32(window->GetDirectory().parID), SInt32(other.parID));
    window->Close();
}

TEST_F(DestinationWindowTest, AnotherWindowOfTheClassDoesNothingOfItsOwn) {
    auto* window = dynamic_cast<TMasterDirectoryWindow*>(gViewServer->NewTemplateWindow(211, nullptr));
    ASSERT_NE(window, nullptr);
    window->SetDirectory(FolderRef(tree() / "Other"));
    int asked = 0;
    // The chooser would accept at once, so a zero count shows that it was never reached, not that
    // it was cancelled. This window is of the same class as template 210, yet neither the click
    // nor the folder set above has an effect.
    InstallFolderChooser([&](SInt16&, SInt32&, bool, SInt16) { return ++asked, true; });
    window->Open();
    fInput.click(CenterOf(window->FindSubView(ID("chng"))));
    Serve();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(TextOf(window, "fldr"), "");
    window->Close();
}

TEST_F(SmallWindowsTest, ControlsAaaaAndBbbbActAsEscapeAndReturn) {
    struct Case {
        const char* control;
        EventNumber event;
        IDType dismisser;
    };
    const Case cases[] = {
        {"aaaa", TMyModalWindow::kStandForKeyEvent, ID("cncl")},
        {"bbbb", TMyModalWindow::kStandForKeyEvent, ID("ok  ")},
    };
    for (const Case& c : cases) {
        auto* dialog = dynamic_cast<TMyModalWindow*>(gViewServer->NewTemplateWindow(212, nullptr));
        ASSERT_NE(dialog, nullptr);
        // PoseModally does not return until the dialog is dismissed, so the events are scheduled
        // beforehand, five ticks ahead. They run inside that call, in the same pass of the loop,
        // which keeps the captured reference to the case valid.
        fClock->schedule(TickCount() + 5, [dialog, &c] {
            TView* source = dialog->FindSubView(std::string(c.control) == "aaaa" ? ID("aaaa") : ID("bbbb"));
            // Another event number from the same control stands for nothing.
            dialog->DoEvent(mStaticTextHit, source, nullptr);
            dialog->DoEvent(c.event, source, nullptr);
        });
        // The result is the identifier of the view that dismissed the dialog: "cncl" for Escape,
        // "ok  " for Return.
        EXPECT_EQ(dialog->PoseModally(), c.dismisser) << c.control;
        dialog->Close();
    }
    // Escape itself ends the dialog the same way.
    auto* dialog = dynamic_cast<TMyModalWindow*>(gViewServer->NewTemplateWindow(212, nullptr));
    fInput.keyDownAfter(5, chEscape);
    EXPECT_EQ(dialog->PoseModally(), ID("cncl"));
    dialog->Close();
}

TEST_F(SmallWindowsTest, TheCalculatorKeepsARunningTotalAndDividingByZeroDoesNotStopIt) {
    auto* calc = dynamic_cast<TCalcDialog*>(gViewServer->NewTemplateWindow(214, nullptr));
    ASSERT_NE(calc, nullptr);
    calc->Open();
    // Sends the button's event straight to the dialog, so no mouse input or event pass is needed
    // and the total can be read right after a press.
    auto press = [&](const char(&id)[5]) {
        calc->DoEvent(TCalcDialog::kCalcButtonEvent, calc->FindSubView(ID(id)), nullptr);
    };
    press("1   ");
    press("2   ");
    press("+   ");
    press("2   ");
    press("*   ");
    // Operators apply from left to right without precedence: pressing * first completes 12 + 2 =
    // 14, and the next operand then gives 14 × 2 = 28.
    EXPECT_EQ(calc->GetTotal(), 14);
    press("2   ");
    press("=   ");
    EXPECT_EQ(calc->GetTotal(), 28);
    EXPECT_EQ(TextOf(calc, "entr"), "28");
    // An operator after = carries on from the total: 28 − 10 = 18.
    press("-   ");
    press("1   ");
    press("0   ");
    press("=   ");
    EXPECT_EQ(calc->GetTotal(), 18);

    // Divide by zero: the floating-point infinity, and 0 / 0 not a number.
    press("/   ");
    press("0   ");
    press("=   ");
    EXPECT_TRUE(std::isinf(calc->GetTotal()));
    // 18 / 0 is positive infinity; the sign check rules out the negative one.
    EXPECT_GT(calc->GetTotal(), 0);
    // Clearing is needed before the next case: infinity divided by zero would stay infinite, while
    // 0 / 0 gives a NaN. That is tested with isnan because a NaN does not equal even itself.
    press("C   ");
    EXPECT_EQ(calc->GetTotal(), 0);
    press("/   ");
    press("0   ");
    press("=   ");
    EXPECT_TRUE(std::isnan(calc->GetTotal()));
    calc->Close();
}

} // namespace
