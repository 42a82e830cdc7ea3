// The framework view of the ten colour values: its controls' ranges and values (times 100, cut toward zero), a
// control moved setting its value, the reset button, and the changes the owning preview image is told of.
#include "station/preview/TCIFilterColorAdjustView.h"

#include "platform/macapp/TControl.h"
#include "station/input/ImageListChanges.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TPreviewImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace coloradjustviewtest {

// An owner that records the changes it is told of.
class RecordingOwner : public TPreviewImage {
public:
    // The inherited DoUpdate is not called, so a change is noted and has no further effect. The
    // order of arrival is kept, which lets a test compare the whole list and so catch an extra
    // notice as well as a missing one.
    void DoUpdate(long change, MDependable_AC*, void*, CDependencySpace_AC*) override { changes.push_back(change); }
    std::vector<long> changes;
};

struct Control {
    const char* id;
    double* value;
    long minimum, maximum;
};
// The ranges are in hundredths: 50 to 150 for "satu" stands for values from 0.5 to 1.5. The
// trailing space in "red " and "hue " is part of the identifier, as Code reads four characters.
const Control kTable[] = {
    {"satu", &mySaturation, 50, 150}, {"red ", &myRedness, 50, 150},    {"gree", &myGreenness, 50, 150},
    {"blue", &myBlueness, 50, 150},   {"brig", &myBrightness, -50, 50}, {"cont", &myContrast, 50, 200},
    {"hue ", &myHue, -50, 50},        {"expo", &myExposure, -150, 150}, {"shrp", &mySharpness, 0, 200},
    {"gamm", &myGamma, 50, 150},
};

// Packs four characters with the first in the top byte, so "satu" becomes 0x73617475. The cast to
// UInt8 comes first so that a negative char cannot spread its sign bits over the other bytes.
IDType Code(const char* t) {
    return IDType(UInt32(UInt8(t[0])) << 24 | UInt32(UInt8(t[1])) << 16 | UInt32(UInt8(t[2])) << 8 |
                  UInt32(UInt8(t[3])));
}

class ColorAdjustViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ten values are globals that outlive a test, so they are made neutral here and again
        // in TearDown.
        ResetColorValuesToNeutral();
        fView = new TCIFilterColorAdjustView;
        for (const Control& c : kTable) {
            auto* control = new TCtlMgr;
            control->SetIdentifier(Code(c.id));
            // This range matches no row of kTable, so the limits found later must have been set by
            // DoPostCreate.
            control->SetMinimum(-1000, false);
            control->SetMaximum(1000, false);
            fView->AddSubView(control);
        }
        auto* reset = new TCtlMgr;
        reset->SetIdentifier(Code("rscs"));
        fView->AddSubView(reset);
    }
    void TearDown() override {
        delete fView;
        ResetColorValuesToNeutral();
    }
    TCtlMgr* ControlOf(const char* id) { return dynamic_cast<TCtlMgr*>(fView->FindSubView(Code(id))); }

    TCIFilterColorAdjustView* fView = nullptr;
    RecordingOwner fOwner;
};

TEST_F(ColorAdjustViewTest, ControlsHoldTheValuesTimesAHundred) {
    mySaturation = 1.234;
    myBrightness = -0.337;
    myExposure = 1.0;
    fView->DoPostCreate(nullptr);
    for (const Control& c : kTable) {
        TCtlMgr* control = ControlOf(c.id);
        EXPECT_EQ(control->GetMinimum(), c.minimum) << c.id;
        EXPECT_EQ(control->GetMaximum(), c.maximum) << c.id;
        // 1.234 gives 123.4 and then 123; -0.337 gives -33.7 and then -33, where rounding would
        // give -34.
        EXPECT_EQ(control->GetValue(), long(*c.value * 100)) << c.id;
    }
    EXPECT_EQ(ControlOf("satu")->GetValue(), 123);
    EXPECT_EQ(ControlOf("brig")->GetValue(), -33); // cut toward zero

    // A control moved sets its value; the picture is not redrawn by that alone.
    fView->SetOwnerView(&fOwner);
    // SetOwnerView sends the owner a notice of its own, which must not count among those of the
    // moves below.
    fOwner.changes.clear();
    struct Move {
        const char* id;
        long to;
        double* value;
        double expected;
    };
    for (const Move m : {Move{"satu", 87, &mySaturation, 0.87}, Move{"hue ", -25, &myHue, -0.25},
                         Move{"shrp", 200, &mySharpness, 2.0}}) {
        ControlOf(m.id)->SetValue(m.to, false);
        fView->DoEvent(mControlHit, ControlOf(m.id), nullptr);
        EXPECT_DOUBLE_EQ(*m.value, m.expected) << m.id;
    }
    EXPECT_TRUE(fOwner.changes.empty());
    fView->UpdateImage();
    EXPECT_EQ(fOwner.changes, std::vector<long>{kShownColorAdjustChanged});
}

TEST_F(ColorAdjustViewTest, ResetAndOwnerChanges) {
    myGamma = 1.4;
    myRedness = 0.6;
    fView->DoPostCreate(nullptr);
    fView->ResetAllValues(); // no owner yet: nobody is told
    EXPECT_TRUE(ColorValuesAreNeutral());
    EXPECT_EQ(ControlOf("gamm")->GetValue(), 100);

    myContrast = 1.5;
    fView->SetOwnerView(&fOwner);
    EXPECT_EQ(fView->GetOwnerView(), &fOwner);
    // Contrast was changed directly while its control still stood at 100; taking an owner brings
    // the controls up to date, hence 150.
    EXPECT_EQ(ControlOf("cont")->GetValue(), 150);
    EXPECT_EQ(fOwner.changes, std::vector<long>{kEnsureColorRecord});

    fOwner.changes.clear();
    fView->DoEvent(mButtonHit, ControlOf("rscs"), nullptr);
    EXPECT_TRUE(ColorValuesAreNeutral());
    EXPECT_EQ(ControlOf("cont")->GetValue(), 100);
    EXPECT_EQ(fOwner.changes, std::vector<long>{kShownColorAdjustChanged});
}

} // namespace coloradjustviewtest
