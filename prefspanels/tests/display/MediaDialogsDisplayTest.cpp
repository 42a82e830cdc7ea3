// The media dialogs and the print-to-file item dialog on a real X display (Xvfb), worked with xdotool while they are
// posed modally: the Mitsubishi 8000's cut pattern follows the media type chosen from the pop-up's menu and undims
// with its check box, the print-to-file sub-folder boxes follow each other, OK stores the entry. Every dialog's
// view is also shot as it looks. Screenshots go to the test's output folder. Skips where Xvfb or xdotool is
// missing.
#include "prefspanels/tests/display/PanelDisplayFixture.h"

#include "prefs/MediaTables.h"
#include "prefs/Print2FileSets.h"
#include "prefspanels/MediaDialogs.h"
#include "prefspanels/TPrintToFileSettingsWindow.h"

namespace mediadialogsdisplay {

using namespace paneldisplay;

// The call that poses a dialog returns only once the dialog is closed, so the clicks cannot simply
// follow it in the test. Each modal test lists its steps beforehand, each with a name, a condition
// to wait for and an action, and hands them to WhenShown; the last step clicks OK, which lets the
// call return. fSteps then tells how many steps ran.
class MediaDialogsDisplayTest : public ModalDialogDisplayFixture {
protected:
    void TearDown() override {
        if (gSkipReason.empty()) {
            // The tests edit entries inside the shared tables, so what OK stored stays there until
            // this puts the factory values back.
            initializeMediaTablesToFactory();
            initializePrint2FileSetsToFactory();
        }
        PanelDisplayFixture::TearDown();
    }
};

TEST_F(MediaDialogsDisplayTest, TheMitsubishi8000CutPatternFollowsTheMediaType) {
    // A reference into the table, not a copy, so that what OK stores can be read through it after
    // the dialog has closed.
    tMitsubishiMediaPref& e = getMyMitsubishiPrefs()->entries[4];
    setMyMitsubishiMediaPrefToFactoryDefaults(&e);
    // Starting state for the steps: with the cut off its patterns open dimmed, and type 3 puts
    // cutL at 17 and cutX at 300. Type 5 later brings cutW to 17 and moves cutL to 300.
    e.mediaType = 3;
    e.cut = 0;
    e.cutW = 2;
    // The array reference takes exactly four characters and the closing null; a literal of another
    // length does not compile.
    auto view = [](TWindow* w, const char(&id)[5]) { return w->FindSubView(ID(id)); };
    // Serves both as the condition of a step and as the lookup in its action: null while no menu
    // is open or the open one lacks the item.
    auto menuItem = [](const std::string& text) -> QAction* {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible())
            return nullptr;
        for (QAction* action : menu->actions())
            if (action->text().toStdString() == text)
                return action;
        return nullptr;
    };
    // The lambdas capture locals by reference, which holds because the modal call returns before
    // the test's scope ends.
    std::vector<Step> steps = {
        {"opened", Always,
         [&](TWindow* w) {
             EXPECT_TRUE(Shot("mitsubishi-8000-media-opened.png"));
             EXPECT_EQ(view(w, "cutL")->GetLocation().h, 17);
             EXPECT_EQ(view(w, "cutX")->GetLocation().h, 300);
             EXPECT_TRUE(view(w, "cutL")->IsDimmed());
             ClickBox(w, "cuth");
         }},
        {"the cut patterns undimmed", [&](TWindow* w) { return !view(w, "cutL")->IsDimmed(); },
         [&](TWindow* w) { Click(CenterOnScreen(view(w, "type"))); }},
        {"the media menu open", [&](TWindow*) { return menuItem("Media 5") != nullptr; },
         [&](TWindow*) {
             EXPECT_TRUE(Shot("mitsubishi-8000-media-menu.png"));
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             QAction* action = menuItem("Media 5");
             // actionGeometry is relative to the menu, while the click needs a place on the
             // screen.
             Click(menu->mapToGlobal(menu->actionGeometry(action).center()));
         }},
        {"the cut pattern of media type 5 in place", [&](TWindow* w) { return view(w, "cutW")->GetLocation().h == 17; },
         [&](TWindow* w) {
             EXPECT_EQ(view(w, "cutL")->GetLocation().h, 300);
             EXPECT_TRUE(Shot("mitsubishi-8000-media-type-5.png"));
             // Identifiers have four characters, so "ok" is padded with two spaces.
             ClickButton(w, "ok  ");
         }},
    };
    WhenShown(steps);
    goToMitsubishiPrefSettingsWindow(&e);
    ReapClickers();
    // Fewer than 4 would mean that the dialog closed before the sequence was through.
    EXPECT_EQ(fSteps, 4);
    EXPECT_EQ(e.mediaType, 5);
    EXPECT_EQ(e.cut, 1);
    // The cut width keeps its 2 although its control was moved by the change of type.
    EXPECT_EQ(e.cutW, 2);
}

TEST_F(MediaDialogsDisplayTest, ThePrintToFileBoxesFollowEachOther) {
    tPrint2FileItem& item = getMyPrint2FileSetPref(26)->entries[3];
    setMyPrintToFileItemPrefToFactoryDefaults(&item, 26);
    std::vector<Step> steps = {
        {"opened", Always,
         [&](TWindow* w) {
             EXPECT_TRUE(Shot("print-to-file-item-opened.png"));
             ClickBox(w, "cust");
         }},
        {"the custom name with its sub-folders", [](TWindow* w) { return On(w, "sasu") && On(w, "cust"); },
         [&](TWindow* w) { ClickBox(w, "cst2"); }},
        {"the second name instead of the first", [](TWindow* w) { return On(w, "cst2") && !On(w, "cust"); },
         [&](TWindow* w) {
             EXPECT_TRUE(w->FindSubView(ID("cus1"))->IsDimmed());
             // This click is meant to have no effect, so there is no change to wait for and the
             // next step's condition is Always.
             ClickBox(w, "sasu");
         }},
        {"a moment for the sub-folder box", Always,
         [&](TWindow* w) {
             EXPECT_TRUE(On(w, "sasu")) << "the sub-folders went off while a name needs them";
             EXPECT_TRUE(Shot("print-to-file-item-second-name.png"));
             ClickButton(w, "ok  ");
         }},
    };
    WhenShown(steps);
    goToPrint2FileItemPrefSettingsWindow(&item);
    ReapClickers();
    EXPECT_EQ(fSteps, 4);
    EXPECT_EQ(item.targetSet, 2);
    EXPECT_EQ(item.useSubfolders, 1);
    // The first name's flag went on with the first click and off again when the second name was
    // chosen; only the second is stored.
    EXPECT_EQ(item.customSubfolder, 0);
    EXPECT_EQ(item.customSubfolder2, 1);
}

// Every dialog's view as it looks, with the entry a kind's factory values give it.
TEST_F(MediaDialogsDisplayTest, TheDialogsAsTheyLook) {
    // The numbers have gaps (1810 to 1813, 1820 and 1825 are not listed), so a new dialog has to
    // be added by hand. The views are opened as plain windows, not posed modally, and need no
    // steps.
    const SInt16 views[] = {1800, 1801, 1802, 1803, 1804, 1805, 1806, 1807, 1808, 1809, 1814,
                            1815, 1816, 1817, 1818, 1819, 1821, 1822, 1823, 1824, 1826, 1827};
    for (SInt16 id : views) {
        SCOPED_TRACE(id);
        TWindow* window = gViewServer->NewTemplateWindow(id, nullptr);
        ASSERT_NE(window, nullptr);
        window->Open();
        ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
        const std::string file = "media-dialog-" + std::to_string(id) + ".png";
        EXPECT_TRUE(ScreenshotOf(*window, file.c_str()));
        // Has to be set before Close, which is when the window acts on it.
        window->SetFreeOnClosing(true);
        window->Close();
    }
}

} // namespace mediadialogsdisplay
