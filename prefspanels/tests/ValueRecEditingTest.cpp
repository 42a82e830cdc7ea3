// The arrow-and-number editing of the printer panels within each field's range.
#include "prefspanels/ValueRecEditing.h"

#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TView.h"
#include "prefspanels/PreferenceWidgets.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A panel with one field 'num3' (range -32 to 32) and its arrows 'arr3', and a slider group with its 'valu' view.
class ValueRecPanel : public testing::Test {
protected:
    ValueRecPanel() {
        fPanel = new TView;
        fNumber = new TNumberText;
        fNumber->SetIdentifier(FOUR_CHAR_CODE("num3"));
        fNumber->SetMinimum(-32);
        fNumber->SetMaximum(32);
        fArrows = new TView;
        fArrows->SetIdentifier(FOUR_CHAR_CODE("arr3"));
        fPanel->AddSubView(fNumber);
        fPanel->AddSubView(fArrows);

        // The slider and its number share a parent of their own, which is how an event naming only
        // the slider can lead to the right 'valu' view.
        auto* group = new TView;
        fSlider = new TCtlMgr;
        fShown = new TNumberText;
        fShown->SetIdentifier(FOUR_CHAR_CODE("valu"));
        fShown->SetMinimum(-100);
        fShown->SetMaximum(100);
        group->AddSubView(fSlider);
        group->AddSubView(fShown);
        fPanel->AddSubView(group);
    }
    // Deleting the panel takes its subviews with it, so the other pointers must not be deleted
    // separately.
    ~ValueRecPanel() override { delete fPanel; }

    TView* fPanel;
    TNumberText* fNumber;
    TView* fArrows;
    TCtlMgr* fSlider;
    TNumberText* fShown;
};

TEST_F(ValueRecPanel, ArrowsMoveTheirFieldWithinItsRange) {
    struct Case {
        long start;
        EventNumber arrow;
        long expected;
    };
    const Case cases[] = {
        {40, mUpArrowHit, 32}, // shown as 32 first, and the upper arrow stays there
        {32, mUpArrowHit, 32},  {-32, mDownArrowHit, -32}, {0, mUpArrowHit, 1},
        {0, mDownArrowHit, -1}, {-40, mDownArrowHit, -32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // True means that the field was found, not that the value was kept: 40 also gives true,
        // though 32 is stored. For 'num9', which no view has, the answer is false.
        ASSERT_TRUE(SetValueInRange(fPanel, FOUR_CHAR_CODE("num3"), c.start));
        EXPECT_EQ(fNumber->GetValue(), std::clamp(c.start, -32L, 32L));
        // The event counts as handled even at the end of the range, where the number does not
        // move.
        EXPECT_TRUE(HandleValueRecEvent(c.arrow, fArrows));
        EXPECT_EQ(fNumber->GetValue(), c.expected);
    }
    EXPECT_FALSE(SetValueInRange(fPanel, FOUR_CHAR_CODE("num9"), 1));
}

TEST_F(ValueRecPanel, OtherEventsAndSourcesLeaveTheFieldsAlone) {
    SetValueInRange(fPanel, FOUR_CHAR_CODE("num3"), 5);
    // The right source with another event number is refused, just as the right event from a wrong
    // or null source is below.
    EXPECT_FALSE(HandleValueRecEvent(3, fArrows));
    EXPECT_FALSE(HandleValueRecEvent(mUpArrowHit, fNumber)); // not an arrow control
    EXPECT_FALSE(HandleValueRecEvent(mUpArrowHit, nullptr));
    EXPECT_EQ(fNumber->GetValue(), 5);
}

TEST_F(ValueRecPanel, AChangedControlShowsItsValueInItsGroup) {
    // The maximum is set first so that 17 lies within the slider's range; it also fits the shown
    // field's -100 to 100 and so arrives unchanged.
    fSlider->SetMaximum(50, false);
    fSlider->SetValue(17, false);
    EXPECT_TRUE(HandleValueRecEvent(mControlHit, fSlider));
    EXPECT_EQ(fShown->GetValue(), 17);
}

} // namespace
