// The chroma-key template browser on a real X display (Xvfb) through the display presenter, worked with real input
// from xdotool: the template palette shows the default category's templates as thumbnails rendered from their
// pages and another category when its pop-up changes, a click selects a template's column and resting over a
// thumbnail shows its name; the selection window, posed as the preview window poses it, answers the category and
// the template clicked and opened; in the categories window a template clicked and moved leaves its category for
// the other. Screenshots of each state go to the test's output folder. Skips where Xvfb or xdotool is missing.
#include "foundation/ShellCalls.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/qt/testsupport/ModalScript.h"
#include "platform/testing/TempFolder.h"
#include "station/editor/ChromaKeyTemplates.h"
#include "station/editor/EditorClasses.h"
#include "station/editor/tests/ChromaKeyTemplateSupport.h"
#include "station/layout/LayoutClasses.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"

#include <QToolTip>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace cktemplatetest;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class ChromaKeyTemplatesDisplayTest : public displaytest::FrameworkDisplayTest {
protected:
    ChromaKeyTemplatesDisplayTest() : FrameworkDisplayTest({StationResources()}) {}

    void RegisterClasses() override {
        RegisterWidgetClasses();
        InitUFields();
        RegisterLayoutClasses();
        RegisterEditorClasses();
    }
    void SetUp() override {
        FrameworkDisplayTest::SetUp();
        if (IsSkipped())
            return;
        fFolders.emplace(fTemp.path(), "com.nelv.tests.cktemplates.display");
        WriteTemplate(fFolders->Category("Fall"), "Beach", RGBColor{0xDDDD, 0x3333, 0x2222});
        WriteTemplate(fFolders->Category("Fall"), "Dune", RGBColor{0xEEEE, 0x9999, 0x1111});
        WriteTemplate(fFolders->Category("Winter"), "Ice", RGBColor{0x5555, 0xDDDD, 0xEEEE});
        WriteTemplate(fFolders->Category("Winter"), "Snow", RGBColor{0x2222, 0x4444, 0xCCCC});
        setupwindowstest::SetPascal(getMyNewOneUpPrefs()->ckFolderName, "Fall");
        // Moving a file serves the events once between its steps.
        ShellCalls shell;
        shell.serveEventsOnce = [] {};
        InstallShellCalls(shell);
    }
    void TearDown() override {
        if (!IsSkipped())
            for (TWindow* window : std::vector<TWindow*>(fApp->GetWindows())) {
                window->SetFreeOnClosing(true);
                window->Close();
            }
        fFolders.reset();
        FrameworkDisplayTest::TearDown();
    }

    QPoint OnScreen(const TView* view, const CLongPoint_AC& local) const {
        return fPresenter->ToQt(view->LocalToGlobal(local).ToPoint());
    }
    QPoint CellCentre(TGridView& list, SInt16 column, SInt16 row) const {
        CLongRect_AC cell;
        list.GetCellRect(GridCell(column, row), cell);
        return OnScreen(&list, CLongPoint_AC((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    }
    QPoint Middle(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return OnScreen(view, CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2));
    }
    static void Photograph(const char* name) {
        kDriver.ServeUntil([] { return false; }, 300ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / name));
    }

    TempFolder fTemp;
    std::optional<OwnTemplateFolders> fFolders;
};

TEST_F(ChromaKeyTemplatesDisplayTest, TemplatesAreBrowsedByCategoryChosenAndMovedWithRealInput) {
    // The palette opens on the default category, its thumbnails rendered from the templates' pages.
    TWindow* palette = gViewServer->NewTemplateWindow(kCKTemplatePaletteView, nullptr);
    ASSERT_NE(palette, nullptr);
    palette->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*palette)); }));
    auto* strip = dynamic_cast<TCKFolderList*>(palette->FindSubView(ID("smpc")));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetNumberOfColumns(), 2);
    Photograph("cktemplates-1-palette-fall.png");

    // Another category; a click selects a template's column.
    ChooseItem(*palette, ID("fold"), "WINTER");
    ASSERT_EQ(strip->GetNumberOfColumns(), 2);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CellCentre(*strip, 2, 1))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return strip->IsColumnSelected(2); }, 10s));
    palette->UpdateWindow();
    Photograph("cktemplates-2-palette-winter-selected.png");
    // Resting over a thumbnail shows its template's name.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::MoveTo(CellCentre(*strip, 1, 1))));
    EXPECT_TRUE(kDriver.ServeUntil([] { return QToolTip::isVisible() && QToolTip::text() == "Ice"; }, 10s))
        << QToolTip::text().toStdString();
    Photograph("cktemplates-2b-palette-balloon.png");
    palette->SetFreeOnClosing(true);
    palette->Close();

    // The selection window, posed: Winter chosen, its second template clicked and opened.
    TChromakeyFolderContentsView2* list = nullptr;
    TWindow* posed = nullptr;
    displaytest::ModalScript script(
        {
            {[&] {
                 posed = gApplication->GetModalWindow();
                 list = posed != nullptr ? dynamic_cast<TChromakeyFolderContentsView2*>(posed->FindSubView(ID("layo")))
                                         : nullptr;
                 return list != nullptr && displaytest::ShownOnDisplay(fPresenter->GetWidget(*posed));
             },
             {},
             [&] { ChooseItem(*posed, ID("fold"), "WINTER"); }},
            {[&] { return list->GetNumberOfRows() == 2; },
             [&] { return displaytest::ClickAt(CellCentre(*list, 2, 2)); },
             {}},
            {[&] { return list->IsRowSelected(2); },
             [&] { return displaytest::ClickAt(Middle(posed->FindSubView(ID("ok  ")))); },
             [&] {
                 posed->UpdateWindow();
                 kDriver.ServeUntil([] { return false; }, 300ms);
                 EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "cktemplates-3-selection-window.png"));
             }},
        },
        kOutput / "cktemplates-timed-out.png", [&] {
            if (TWindow* modal = gApplication->GetModalWindow())
                modal->Dismiss(ID("canc"));
        });
    CStr255_AC category, name;
    EXPECT_EQ(PoseCKTemplateSelection(category, name), ID("ok  "));
    EXPECT_FALSE(script.failed);
    EXPECT_EQ(category.ToString(), "WINTER");
    EXPECT_EQ(name.ToString(), "SNOW");

    // The categories window: Beach clicked in Fall and moved into Winter.
    TWindow* categories = gViewServer->NewTemplateWindow(kCKCategoriesWindowView, nullptr);
    ASSERT_NE(categories, nullptr);
    categories->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*categories)); }));
    auto* source = dynamic_cast<TChromakeyFolderContentsView*>(categories->FindSubView(ID("layo")));
    auto* destination = dynamic_cast<TChromakeyFolderContentsView*>(categories->FindSubView(ID("lay0")));
    ASSERT_TRUE(source != nullptr && destination != nullptr);
    ChooseItem(*categories, ID("fld2"), "WINTER");
    ASSERT_EQ(Names(*source), (std::vector<std::string>{"BEACH", "DUNE"}));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CellCentre(*source, 2, 1))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return source->IsRowSelected(1); }, 10s));
    categories->UpdateWindow();
    Photograph("cktemplates-4-categories-before-move.png");
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(Middle(categories->FindSubView(ID("move"))))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return destination->CountTemplates() == 3; }, 10s));
    EXPECT_EQ(Names(*source), std::vector<std::string>{"DUNE"});
    EXPECT_TRUE(fs::exists(fFolders->Category("Winter") / "Beach"));
    EXPECT_FALSE(fs::exists(fFolders->Category("Fall") / "Beach"));
    categories->UpdateWindow();
    Photograph("cktemplates-5-categories-after-move.png");
}

} // namespace
