// The list window of the predefined strings over the shipping view descriptions: what the rows show, selecting
// by click, editing the selected row's label or string in the modal edit window (OK keeps, Cancel drops), a double
// click editing the string, and the edits reaching the user defaults only when the list goes.
#include "cmake/TestPaths.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "platform/carbon/Resources.h"
#include "platform/macapp/TEditText.h"
#include "prefs/PrefValueStore.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/PredefinedStringsList.h"

#include <functional>

namespace {

namespace fs = std::filesystem;

constexpr SInt16 kListWindowID = 1220;

class PredefinedStringsListTest : public WidgetTest {
protected:
    PredefinedStringsListTest() {
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
    }
    void OpenList() {
        fWindow = OpenWindow<TPredefStringsWindow>(kListWindowID);
        ASSERT_NE(fWindow, nullptr);
        fList = Find<TPredefStringsList>(fWindow, "prst");
        ASSERT_NE(fList, nullptr);
    }
    Point RowPoint(SInt16 row) const { return GlobalOf(fList, 200, 16 * (row - 1) + 8); }
    std::string Text(SInt16 column, SInt16 row) const {
        CStr255_AC text;
        fList->GetText(GridCell(column, row), text);
        return text.ToString();
    }
    // The next modal window: `look` sees it, then `dismisser` ends it; counts the windows seen.
    void WhenTheEditWindowShows(std::function<void(TWindow*)> look, IDType dismisser) {
        fClock->schedule(TickCount() + 5, [this, look, dismisser] {
            TWindow* window = fApp->GetWindows().front();
            ASSERT_NE(window, fWindow) << "no edit window";
            ++fEditWindowsSeen;
            look(window);
            window->Dismiss(dismisser);
        });
    }
    static std::string TextOf(TWindow* window, const char (&id)[5]) {
        auto* text = Find<TStaticText>(window, id);
        return text != nullptr ? text->GetText().ToString() : "<missing>";
    }
    static bool Stored(int k) { return ReadFromMyUserDefaults(PrefKey2Digits("Editable Text  ", k)).has_value(); }

    ScopedTestDefaults fDefaults{"predefinedlist"};
    TPredefStringsWindow* fWindow = nullptr;
    TPredefStringsList* fList = nullptr;
    int fEditWindowsSeen = 0;
};

TEST_F(PredefinedStringsListTest, RowsShowTheLabelsBesideTheStrings) {
    // A list that was never post-created has no handler and shows nothing.
    TPredefStringsList bare;
    EXPECT_EQ(bare.GetHandler(), nullptr);
    CStr255_AC text;
    bare.GetText(GridCell(1, 1), text);
    EXPECT_TRUE(text.IsEmpty());

    setPredefinedString(4, CStr255_AC("Class of 2027"));
    OpenList();
    ASSERT_NE(fList->GetHandler(), nullptr);
    EXPECT_EQ(fList->GetNumberOfRows(), 20);
    EXPECT_EQ(fList->GetRowHeight(1), 16);
    EXPECT_EQ(fList->GetRowHeight(20), 16);
    EXPECT_EQ(Text(1, 1), "Label 1");
    EXPECT_EQ(Text(2, 1), "String 1");
    EXPECT_EQ(Text(2, 4), "Class of 2027");
    EXPECT_EQ(Text(1, 20), "Label 20");
    EXPECT_EQ(Text(3, 20), "String 20"); // any column but the first shows the string
}

TEST_F(PredefinedStringsListTest, EditsOfTheSelectedRowAreStoredWhenTheListGoes) {
    OpenList();
    // Without a selected row the buttons open nothing.
    fInput.click(CenterOf(fWindow->FindSubView(ID("edst"))));
    Serve(2);
    EXPECT_EQ(fApp->GetWindows().size(), 1u);

    fInput.click(RowPoint(5));
    Serve(2);
    EXPECT_EQ(fList->GetSelectedRow(), 5);
    EXPECT_TRUE(fList->IsRowSelected(5));
    EXPECT_EQ(fList->CountSelectedCells(), 2); // the whole row, alone

    WhenTheEditWindowShows(
        [](TWindow* window) {
            EXPECT_EQ(TextOf(window, "text"), "Edit String");
            EXPECT_EQ(TextOf(window, "name"), "String 5");
            Find<TEditText>(window, "name")->SetText(CStr255_AC("Fifth grade"), false);
        },
        ID("ok  "));
    fInput.click(CenterOf(fWindow->FindSubView(ID("edst"))));
    Serve(2);
    EXPECT_EQ(fEditWindowsSeen, 1);
    EXPECT_EQ(Text(2, 5), "Fifth grade");
    EXPECT_EQ(fApp->GetWindows().size(), 1u); // the edit window is gone

    WhenTheEditWindowShows(
        [](TWindow* window) {
            EXPECT_EQ(TextOf(window, "text"), "Edit Label");
            EXPECT_EQ(TextOf(window, "name"), "Label 5");
            Find<TEditText>(window, "name")->SetText(CStr255_AC("Grade"), false);
        },
        ID("ok  "));
    fInput.click(CenterOf(fWindow->FindSubView(ID("edlb"))));
    Serve(2);
    EXPECT_EQ(Text(1, 5), "Grade");

    // Cancel keeps what was there.
    WhenTheEditWindowShows([](TWindow* window) { Find<TEditText>(window, "name")->SetText(CStr255_AC("x"), false); },
                           ID("cncl"));
    fInput.click(CenterOf(fWindow->FindSubView(ID("edlb"))));
    Serve(2);
    EXPECT_EQ(fEditWindowsSeen, 3);
    EXPECT_EQ(Text(1, 5), "Grade");

    // Nothing is written while the list lives; all 20 records when it goes.
    EXPECT_FALSE(Stored(5));
    fWindow->Close();
    for (int k = 1; k <= kPredefinedStringCount; ++k)
        EXPECT_TRUE(Stored(k)) << k;
    EXPECT_EQ(getPredefinedString(5).ToString(), "Fifth grade");
    CStr255_AC label;
    getPredefinedLabel(5, label);
    EXPECT_EQ(label.ToString(), "Grade");
}

TEST_F(PredefinedStringsListTest, ADoubleClickEditsTheStringOfTheRowClicked) {
    OpenList();
    fInput.click(RowPoint(2));
    Serve(2);
    WhenTheEditWindowShows(
        [](TWindow* window) {
            EXPECT_EQ(TextOf(window, "text"), "Edit String");
            EXPECT_EQ(TextOf(window, "name"), "String 3");
        },
        ID("cncl"));
    fInput.click(RowPoint(3));
    fInput.click(RowPoint(3));
    Serve(3);
    EXPECT_EQ(fEditWindowsSeen, 1);
    EXPECT_EQ(fList->GetSelectedRow(), 3);
    EXPECT_FALSE(fList->IsRowSelected(2));
}

TEST_F(PredefinedStringsListTest, ACopyMakesItsOwnHandler) {
    OpenList();
    std::unique_ptr<TPredefStringsList> copy(fList->Clone());
    EXPECT_EQ(copy->GetHandler(), nullptr);
    copy->DoPostCreate(nullptr);
    ASSERT_NE(copy->GetHandler(), nullptr);
    EXPECT_NE(copy->GetHandler(), fList->GetHandler());
    EXPECT_EQ(copy->GetNumberOfRows(), 20);
    copy->GetHandler()->SetSaveOnDelete(false);
}

} // namespace
