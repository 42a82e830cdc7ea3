// The deselecting scroller, the icon group with its icon choices, and the folder icon, clicked in a window.
#include "widgets/tests/WidgetTestSupport.h"

#include "platform/macapp/TGridView.h"
#include "widgets/IconChoices.h"

namespace {

// A new fixture, and so a new window, is made for each test; a choice or selection made in one
// test is not there in the next.
class IconChoicesTest : public WidgetTest {
protected:
    IconChoicesTest() { fWindow = OpenWindow(216); }
    // h and v count in the named view's own coordinates. Serve comes after the click so that it
    // has been handled before a test looks at the result.
    void Click(const char (&id)[5], long h, long v) {
        fInput.click(GlobalOf(fWindow->FindSubView(ID(id)), h, v));
        Serve(2);
    }
    void ClickCenter(const char (&id)[5]) {
        fInput.click(CenterOf(fWindow->FindSubView(ID(id))));
        Serve(2);
    }
    SInt16 IconOf(const char (&id)[5]) { return Find<TIcon>(fWindow, id)->GetIconID(); }

    TRecordingWindow* fWindow = nullptr;
};

TEST_F(IconChoicesTest, AClickBesideTheCellsClearsTheSelectionOnce) {
    auto* grid = Find<TGridView>(fWindow, "grid");
    Click("scrl", 150, 100); // beside the cells, nothing selected: nothing sent
    EXPECT_TRUE(fWindow->EventsFrom(ID("scrl")).empty());

    grid->SelectRows(1, 2, false, false, true);
    // Two rows giving four cells means two columns. The test stops here if they are not selected,
    // as the next click would then have nothing to clear.
    ASSERT_EQ(grid->CountSelectedCells(), 4);
    Click("scrl", 150, 100);
    EXPECT_FALSE(grid->AnyCellSelected());
    // The whole list is compared, so two clicks must have left one event between them.
    EXPECT_EQ(fWindow->EventsFrom(ID("scrl")), std::vector<EventNumber>{kListSelectionCleared});
}

TEST_F(IconChoicesTest, AScrollerAroundAnotherViewOnlyDoesTheFrameworksHandling) {
    Click("scr2", 80, 80);
    EXPECT_TRUE(fWindow->EventsFrom(ID("scr2")).empty());
}

TEST_F(IconChoicesTest, ChoosingAnIconTurnsTheOthersOffAndTellsTheWindow) {
    auto* cluster = Find<TNoBoxCluster>(fWindow, "clus");
    EXPECT_EQ(cluster->GetChosenIcon(), ID("ico1"));
    // A selected icon shows its picture number plus one: 200 becomes 201 here.
    EXPECT_EQ(IconOf("ico1"), 201); // chosen: the highlighted picture
    EXPECT_EQ(IconOf("ico2"), 210);

    ClickCenter("ico3");
    EXPECT_EQ(cluster->GetChosenIcon(), ID("ico3"));
    EXPECT_FALSE(Find<TIconSelect>(fWindow, "ico1")->IsSelected());
    EXPECT_FALSE(Find<TIconSelect>(fWindow, "ico2")->IsSelected());
    EXPECT_TRUE(Find<TIconSelect>(fWindow, "ico3")->IsSelected());
    EXPECT_EQ(IconOf("ico1"), 200);
    EXPECT_EQ(IconOf("ico2"), 210);
    EXPECT_EQ(IconOf("ico3"), 221);
    // The event's number is the chosen icon's identifier, so the window learns the choice from the
    // event itself.
    EXPECT_EQ(fWindow->EventsFrom(ID("clus")), std::vector<EventNumber>{EventNumber(ID("ico3"))});

    ClickCenter("ico3"); // choosing it again keeps its picture
    EXPECT_EQ(IconOf("ico3"), 221);
}

TEST_F(IconChoicesTest, TurningAChosenIconOffBringsBackItsPicture) {
    auto* icon = Find<TIconSelect>(fWindow, "ico1");
    // Sent straight to the icon, without a click and so without the cluster's choosing.
    icon->HandleEvent(mTurnOff, nullptr, nullptr);
    EXPECT_EQ(icon->GetIconID(), 200);
    icon->HandleEvent(mTurnOn, nullptr, nullptr);
    EXPECT_EQ(icon->GetIconID(), 201);
    EXPECT_TRUE(fWindow->EventsFrom(ID("clus")).empty()); // turning on and off tells nobody
}

TEST_F(IconChoicesTest, TheFolderIconFlipsBetweenItsTwoPictures) {
    ClickCenter("fold");
    EXPECT_EQ(IconOf("fold"), 131);
    ClickCenter("fold");
    EXPECT_EQ(IconOf("fold"), 130);
    EXPECT_TRUE(fWindow->EventsFrom(ID("fold")).empty());
}

} // namespace
