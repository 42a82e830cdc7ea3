// The info balloons' behaviours: each gives its control its text as the help balloon on the continuing idle phase
// while the control exists and is shown; a hidden control gets none; a control gone since leaves the behaviour
// idle; the texts come from a string list entry or from the text given, and the behaviours idle every 30 ticks.
#include "widgets/InfoBalloons.h"
#include "widgets/TBaseImportList.h"

#include "platform/carbon/Resources.h"
#include "platform/macapp/TApplication.h"
#include "widgets/tests/WidgetTestSupport.h"

#include <filesystem>
#include <memory>

namespace {

class InfoBalloons : public WidgetTest {
protected:
    InfoBalloons() {
        SetResourcesFolders(
            {std::filesystem::path(NELV_TEST_DATA_DIR), std::filesystem::path(NELV_SOURCE_DIR) / "resources/Nelv-X"});
        fWindow = OpenWindow(205);
    }
    ~InfoBalloons() override { SetResourcesFolders({}); }
    TView* view(const char (&id)[5]) { return fWindow->FindSubView(ID(id)); }
    TWindow* fWindow = nullptr;
};

TEST_F(InfoBalloons, AShownControlGetsItsTextAsItsHelpBalloon) {
    Str255 entry;
    GetIndString(entry, 4113, 2);
    ASSERT_GT(entry[0], 0);
    TView* control = view("dst1");
    ASSERT_NE(control, nullptr);
    auto* balloon = new TIconShowBalloonBehavior(control, 4113, 2, 9);
    EXPECT_EQ(balloon->GetIdleFreq(), 30);
    EXPECT_EQ(balloon->GetIdentifier(), ID("blbh"));
    EXPECT_EQ(balloon->GetView(), control);
    gApplication->AddBehavior(balloon);
    balloon->DoIdle(idleBegin);
    EXPECT_EQ(control->GetHelpText().Length(), 0) << "only the continuing phase";
    balloon->DoIdle(idleContinue);
    EXPECT_EQ(control->GetHelpText(), CStr255_AC(entry));

    // A hidden control gets no balloon.
    TView* hidden = view("dst2");
    auto* none = new TShowBCImageBalloonBehavior(hidden, 9, CStr255_AC("IMG_0042.JPG"));
    gApplication->AddBehavior(none);
    hidden->Show(false, false);
    none->DoIdle(idleContinue);
    EXPECT_EQ(hidden->GetHelpText().Length(), 0);
    hidden->Show(true, false);
    none->DoIdle(idleContinue);
    EXPECT_EQ(hidden->GetHelpText(), CStr255_AC("IMG_0042.JPG"));

    // The window removes and frees its behaviours itself; a control gone before leaves the behaviour idle.
    gApplication->RemoveBehavior(none);
    delete none;
    fWindow->Close();
    fWindow = nullptr;
    EXPECT_EQ(balloon->GetView(), nullptr);
    balloon->DoIdle(idleContinue);
    gApplication->RemoveBehavior(balloon);
    delete balloon;
}

TEST_F(InfoBalloons, EachKindTakesItsTextFromWhereItsWindowSays) {
    TView* control = view("src ");
    ASSERT_NE(control, nullptr);
    const std::unique_ptr<TShowBalloonBehavior> overlay(
        new TOverlayShowBalloonBehavior(control, CStr255_AC("Wedding Frame.png"), 9));
    EXPECT_EQ(overlay->GetInfoString(), CStr255_AC("Wedding Frame.png"));
    const std::unique_ptr<TShowBalloonBehavior> barcode(
        new TShowBCImageBalloonBehavior(control, 9, CStr255_AC("Student 7")));
    EXPECT_EQ(barcode->GetInfoString(), CStr255_AC("Student 7"));
    EXPECT_EQ(barcode->GetPlacement(), 9);
    Str255 entry;
    GetIndString(entry, 4113, 1);
    EXPECT_EQ(TShowBalloonBehavior(control, 4113, 1, 9).GetInfoString(), CStr255_AC(entry));
    // The plain balloon gives its string-list entry too.
    TShowBalloonBehavior plain(control, 4113, 1, 9);
    plain.DoIdle(idleContinue);
    EXPECT_EQ(control->GetHelpText(), CStr255_AC(entry));
}

// A strip whose row 2 names each column's picture.
class NamedStrip : public TBaseImportList {
public:
    std::vector<std::string> names;
    void GetText(const GridCell& cell, CStr255_AC& text) override {
        text = cell.v == 2 && cell.h >= 1 && size_t(cell.h) <= names.size()
                   ? CStr255_AC(names[size_t(cell.h - 1)].c_str())
                   : CStr255_AC();
    }
};

// A column's balloon is its picture cell's, with the name of the column's second row; it follows a changed name,
// leaves the strip's own help text alone, and goes with its behaviour.
TEST_F(InfoBalloons, AColumnsBalloonIsItsPictureCellsWithTheColumnsName) {
    auto grid = std::make_unique<NamedStrip>();
    grid->names = {"Dune", "Beach"};
    grid->InsRowLast(2, 20);
    grid->InsColLast(2, 20);
    grid->SetHelpText(CStr255_AC("The strip"));
    auto balloon = std::make_unique<THGridViewBalloonBehavior>(grid.get(), 9, CLongPoint_AC(2, 1));
    EXPECT_EQ(balloon->GetInfoString().ToString(), "Beach");
    balloon->DoIdle(idleContinue);
    EXPECT_EQ(grid->GetCellHelpText(GridCell(2, 1)).ToString(), "Beach");
    EXPECT_EQ(grid->GetCellHelpText(GridCell(1, 1)).ToString(), "");
    grid->names[1] = "Changed";
    balloon->DoIdle(idleContinue);
    EXPECT_EQ(grid->GetCellHelpText(GridCell(2, 1)).ToString(), "Changed");
    EXPECT_EQ(grid->GetHelpText().ToString(), "The strip");
    balloon.reset();
    EXPECT_EQ(grid->GetCellHelpText(GridCell(2, 1)).ToString(), "");
    // One whose strip went first leaves nothing to clear.
    auto orphan = std::make_unique<THGridViewBalloonBehavior>(grid.get(), 9, CLongPoint_AC(1, 1));
    grid.reset();
    EXPECT_EQ(orphan->GetGridView(), nullptr);
    orphan->DoIdle(idleContinue);
    orphan.reset();
}

} // namespace
