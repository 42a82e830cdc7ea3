// The preview's mode bar laid out to its master window: the bar and its strip take the window's width, the reset
// item sits at the strip's right end or out of sight below it, the folder item to its left, and the centred item in
// the middle unless it is as wide or as tall as the strip; without a strip only the bar follows the window.
#include "platform/macapp/TWindow.h"
#include "station/preview/TTestWindowBarView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CLongRect_AC frameOf(const TView* view) {
    CLongRect_AC frame;
    view->GetFrame(frame);
    return frame;
}

struct ModeBar {
    ModeBar(bool withStrip, long stripHeight = 26) {
        master.SetFrame(CLongRect_AC(0, 0, 900, 600), false);
        bar.SetFrame(CLongRect_AC(12, 7, 412, 33), false);
        auto add = [this](IDType id, CLongRect_AC frame) {
            auto* item = new TView;
            item->SetIdentifier(id);
            item->SetFrame(frame, false);
            bar.AddSubView(item);
            return item;
        };
        if (withStrip)
            strip = add(FOUR_CHAR_CODE("shad"), CLongRect_AC(0, 0, 400, stripHeight));
        reset = add(FOUR_CHAR_CODE("rset"), CLongRect_AC(300, 2, 380, 22));
        folder = add(FOUR_CHAR_CODE("fold"), CLongRect_AC(10, 2, 130, 22));
        centred = add(FOUR_CHAR_CODE("ssss"), CLongRect_AC(0, 0, 101, 15));
    }
    TWindow master;
    TTestWindowBarView bar;
    TView* strip = nullptr;
    TView* reset = nullptr;
    TView* folder = nullptr;
    TView* centred = nullptr;
};

TEST(ModeBar, TheBarAndItsItemsFollowTheMasterWindowsWidth) {
    struct Case {
        const char* what;
        bool showReset;
        CLongRect_AC reset;
        CLongRect_AC folder;
    } cases[] = {
        // 5 from the strip's right end and 4 from its top; the folder item 5 to its left.
        {"reset shown", true, {815, 4, 895, 24}, {690, 4, 810, 24}},
        // Below the strip (bottom 26 + 1) at width - 5; the folder item 10 plus its own width from the right end.
        {"reset hidden", false, {895, 27, 975, 47}, {770, 4, 890, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModeBar m(true);
        EXPECT_EQ(m.bar.SetMasterWindow(&m.master), &m.master);
        EXPECT_EQ(m.bar.SetDoShowRSET(c.showReset), c.showReset);
        m.bar.AlignItems();
        EXPECT_EQ(frameOf(&m.bar), CLongRect_AC(0, 0, 900, 26)) << "at the corner, the window's width, its height";
        EXPECT_EQ(frameOf(m.strip), CLongRect_AC(0, 0, 900, 26));
        EXPECT_EQ(frameOf(m.reset), c.reset);
        EXPECT_EQ(frameOf(m.folder), c.folder);
        // (900 - 101) / 2 and (26 - 15) / 2, halves cut toward zero.
        EXPECT_EQ(frameOf(m.centred), CLongRect_AC(399, 5, 500, 20));
    }
}

TEST(ModeBar, WithoutAStripOrAMasterWindowTheItemsStay) {
    ModeBar noStrip(false);
    noStrip.bar.SetMasterWindow(&noStrip.master);
    noStrip.bar.AlignItems();
    EXPECT_EQ(frameOf(&noStrip.bar), CLongRect_AC(0, 0, 900, 26)) << "the bar still takes the window's width";
    EXPECT_EQ(frameOf(noStrip.reset), CLongRect_AC(300, 2, 380, 22));
    EXPECT_EQ(frameOf(noStrip.folder), CLongRect_AC(10, 2, 130, 22));

    ModeBar noMaster(true);
    noMaster.bar.AlignItems();
    EXPECT_EQ(frameOf(&noMaster.bar), CLongRect_AC(0, 0, 400, 26)) << "only moved to the corner";
    EXPECT_EQ(frameOf(noMaster.reset), CLongRect_AC(300, 2, 380, 22));

    // An item as tall as the strip is not centred.
    ModeBar flat(true, 15);
    flat.bar.SetMasterWindow(&flat.master);
    flat.bar.AlignItems();
    EXPECT_EQ(frameOf(flat.centred), CLongRect_AC(0, 0, 101, 15));
}

TEST(ModeBar, ACopyKeepsItsMasterWindowAndResetSwitch) {
    TWindow master;
    TTestWindowBarView bar;
    EXPECT_EQ(bar.GetMasterWindow(), nullptr);
    EXPECT_FALSE(bar.GetDoShowRSET());
    bar.SetMasterWindow(&master);
    bar.SetDoShowRSET(true);
    std::unique_ptr<TTestWindowBarView> copy(bar.Clone());
    EXPECT_EQ(copy->GetMasterWindow(), &master);
    EXPECT_TRUE(copy->GetDoShowRSET());
}

} // namespace
