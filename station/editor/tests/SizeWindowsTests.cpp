// The size windows' conversions between pixels, inches and centimetres and the whole points they hand back, the
// values they show as the units change (to two decimals, whole pixels), the smallest size a field takes, and
// width and height kept in the object's proportions.
#include "station/editor/SizeWindows.h"

#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "station/editor/EditorClasses.h"
#include "station/layout/TBackColorObject.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TFloatText.h"
#include "widgets/WidgetClasses.h"

#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

class SizeWindows : public FrameworkFixture {
protected:
    SizeWindows() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterWidgetClasses();
        InitUFields();
        RegisterEditorClasses();
    }

    template <class T> T* Make(SInt16 view) {
        auto* window = dynamic_cast<T*>(gViewServer->NewTemplateWindow(view, nullptr));
        EXPECT_NE(window, nullptr);
        return window;
    }
    static TFloatText& Field(TWindow& window, const char (&id)[5]) {
        auto* field = Find<TFloatText>(&window, id);
        EXPECT_NE(field, nullptr) << id;
        return *field;
    }
    static std::string Shown(TWindow& window, const char (&id)[5]) { return Field(window, id).GetText().ToString(); }
    // The operator's choice in a unit pop-up.
    static void Choose(TWindow& window, const char (&id)[5], SInt16 unit) {
        auto* popup = Find<TPopup>(&window, id);
        ASSERT_NE(popup, nullptr) << id;
        popup->SetCurrentItem(unit, false);
        window.DoEvent(mPopupHit, popup, nullptr);
    }
    // A value typed into a field and the field left.
    static void Type(TWindow& window, const char (&id)[5], double value) {
        TFloatText& field = Field(window, id);
        field.SetValue(value, false);
        window.DoEvent(kFloatTextLeft, &field, nullptr);
    }
    static std::string ShownBounds(TWindow& window) {
        return Shown(window, "xloc") + " " + Shown(window, "yloc") + " " + Shown(window, "hsiz") + " " +
               Shown(window, "vsiz");
    }
};

TEST(SizeUnits, ConvertToAndFromPoints) {
    struct Case {
        double value;
        SInt16 unit;
        double points;
    } cases[] = {
        {100, kUnitPixels, 100},      {0.5, kUnitInches, 36},           {8.5, kUnitInches, 612},
        {2.54, kUnitCentimetres, 72}, {1, kUnitCentimetres, 72 / 2.54}, {12.7, kUnitCentimetres, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in unit " + std::to_string(c.unit));
        EXPECT_NEAR(SizeUnitToPoints(c.value, c.unit), c.points, 1e-9);
        EXPECT_NEAR(SizeUnitFromPoints(c.points, c.unit), c.value, 1e-9);
    }
    EXPECT_STREQ(SizeUnitFormat(kUnitPixels), "###0");
    EXPECT_STREQ(SizeUnitFormat(kUnitInches), "###0.##");
    EXPECT_STREQ(SizeUnitFormat(kUnitCentimetres), "###0.##");
}

// Width and height each in their own unit, handed back in whole points (rounded to the nearest).
TEST_F(SizeWindows, TheLayoutSizeIsInWholePointsWhateverUnitEachSideIsIn) {
    struct Case {
        double width;
        SInt16 widthUnit;
        double height;
        SInt16 heightUnit;
        long h, v;
    } cases[] = {
        {10, kUnitInches, 8, kUnitInches, 720, 576},
        {25.4, kUnitCentimetres, 7, kUnitInches, 720, 504},
        {20.3, kUnitCentimetres, 1, kUnitCentimetres, 575, 28}, // 575.43 and 28.35
        {5.01, kUnitInches, 300, kUnitPixels, 361, 300},        // 360.72
        {5.006, kUnitInches, 0.01, kUnitCentimetres, 360, 0},   // 360.43, 0.28
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::unique_ptr<TLayoutSizeWindow> window(Make<TLayoutSizeWindow>(1101));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetWidthUnit(), kUnitInches);
        Choose(*window, "poph", c.widthUnit);
        Choose(*window, "popv", c.heightUnit);
        Field(*window, "hsiz").SetValue(c.width, false);
        Field(*window, "vsiz").SetValue(c.height, false);
        CLongPoint_AC size;
        short resolution = 0;
        window->GetLayoutSize(size, resolution);
        EXPECT_EQ(size.h, c.h);
        EXPECT_EQ(size.v, c.v);
        EXPECT_EQ(resolution, 72);
    }
}

// A unit changed shows the same size in the new unit: centimetres and back gives the inches again, pixels are
// whole; only the side whose pop-up changed is converted.
TEST_F(SizeWindows, ALayoutSidesUnitChangedShowsItsValueInTheNewUnit) {
    std::unique_ptr<TLayoutSizeWindow> window(Make<TLayoutSizeWindow>(1101));
    ASSERT_NE(window, nullptr);
    Field(*window, "hsiz").SetValue(10, false);
    Field(*window, "vsiz").SetValue(8, false);
    Choose(*window, "poph", kUnitCentimetres);
    EXPECT_EQ(Shown(*window, "hsiz"), "25.4");
    EXPECT_EQ(Shown(*window, "vsiz"), "8");
    EXPECT_EQ(window->GetWidthUnit(), kUnitCentimetres);
    Choose(*window, "poph", kUnitInches);
    EXPECT_EQ(Shown(*window, "hsiz"), "10");
    Choose(*window, "popv", kUnitPixels);
    EXPECT_EQ(Shown(*window, "vsiz"), "576");
    Field(*window, "vsiz").SetValue(500.4, false);
    EXPECT_EQ(Shown(*window, "vsiz"), "500") << "pixels are shown whole";
    Choose(*window, "popv", kUnitCentimetres);
    EXPECT_EQ(Shown(*window, "vsiz"), "17.65"); // 500.4 points
    Choose(*window, "popv", kUnitCentimetres);  // the same unit again changes nothing
    EXPECT_EQ(Shown(*window, "vsiz"), "17.65");
}

// The object's bounds shown in the unit asked for, then in each unit the operator chooses; back in inches the
// values are those of the start, to two decimals, and the bounds come back in whole points.
TEST_F(SizeWindows, AnObjectsBoundsGoThroughEveryUnitAndComeBack) {
    std::unique_ptr<TObjectSizeWindow> window(Make<TObjectSizeWindow>(kObjectSizeWindowView));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetUnit(), kUnitInches);
    window->SetObject(nullptr, false, kUnitInches, CLongRect_AC(36, 18, 252, 144), 72);
    EXPECT_EQ(ShownBounds(*window), "0.5 0.25 3 1.75");
    struct Step {
        SInt16 unit;
        const char* shown;
    } steps[] = {
        {kUnitCentimetres, "1.27 0.64 7.62 4.45"}, {kUnitPixels, "36 18 216 126"},
        {kUnitInches, "0.5 0.25 3 1.75"}, // not held at the pixels' minimum of 14
        {kUnitCentimetres, "1.27 0.64 7.62 4.45"}, {kUnitInches, "0.5 0.25 3 1.75"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.unit);
        Choose(*window, "unit", step.unit);
        EXPECT_EQ(window->GetUnit(), step.unit);
        EXPECT_EQ(ShownBounds(*window), step.shown);
    }
    CLongRect_AC bounds;
    short resolution = 0;
    window->GetLayoutSize(bounds, resolution);
    EXPECT_EQ(bounds, CLongRect_AC(36, 18, 252, 144));
    EXPECT_EQ(resolution, 72);

    // Opened in centimetres.
    window->SetObject(nullptr, false, kUnitCentimetres, CLongRect_AC(0, 0, 72, 36), 72);
    EXPECT_EQ(ShownBounds(*window), "0 0 2.54 1.27");
    Choose(*window, "unit", kUnitPixels);
    window->GetLayoutSize(bounds, resolution);
    EXPECT_EQ(bounds, CLongRect_AC(0, 0, 72, 36));
}

// Below the unit's minimum a width or height is raised to it: 0.19 inches, 0.5 centimetres, 14 pixels.
TEST_F(SizeWindows, AWidthOrHeightBelowTheUnitsMinimumIsRaisedToIt) {
    struct Case {
        SInt16 unit;
        double typed;
        const char* shown;
    } cases[] = {
        {kUnitInches, 0.1, "0.19"}, {kUnitCentimetres, 0.2, "0.5"}, {kUnitPixels, 3, "14"}, {kUnitInches, 0.2, "0.2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        std::unique_ptr<TObjectSizeWindow> window(Make<TObjectSizeWindow>(kObjectSizeWindowView));
        ASSERT_NE(window, nullptr);
        window->SetObject(nullptr, false, c.unit, CLongRect_AC(0, 0, 144, 144), 72);
        Field(*window, "hsiz").SetValue(c.typed, false);
        Field(*window, "vsiz").SetValue(c.typed, false);
        EXPECT_EQ(Shown(*window, "hsiz"), c.shown);
        EXPECT_EQ(Shown(*window, "vsiz"), c.shown);
        Field(*window, "xloc").SetValue(0.01, false);
        EXPECT_EQ(Shown(*window, "xloc"), c.unit == kUnitPixels ? "0" : "0.01") << "a position has no minimum";
    }
}

// With keep-proportions on, a width or height left takes the other along by the object's proportions; without
// an object, or with the box off, nothing is linked. The box shows and hides the linked mark.
TEST_F(SizeWindows, KeepProportionsLinksWidthAndHeightByTheObject) {
    std::unique_ptr<TBackColorObject> object(
        TBackColorObject::New(CLongRect_AC(0, 0, Long2Fix(144), Long2Fix(72)))); // 2 by 1 inches
    std::unique_ptr<TObjectSizeWindow> window(Make<TObjectSizeWindow>(kObjectSizeWindowView));
    ASSERT_NE(window, nullptr);
    auto* box = Find<TCheckBox>(window.get(), "cspp");
    TView* mark = window->FindSubView(ID("prop"));
    ASSERT_TRUE(box != nullptr && mark != nullptr);
    EXPECT_FALSE(mark->IsShown());
    window->SetObject(object.get(), true, kUnitInches, CLongRect_AC(0, 0, 144, 72), 72);
    EXPECT_TRUE(box->IsOn());
    EXPECT_TRUE(mark->IsShown());

    Type(*window, "hsiz", 4);
    EXPECT_EQ(Shown(*window, "vsiz"), "2");
    Type(*window, "vsiz", 0.5);
    EXPECT_EQ(Shown(*window, "hsiz"), "1");
    Type(*window, "xloc", 3);
    EXPECT_EQ(ShownBounds(*window), "3 0 1 0.5") << "a position takes nothing along";

    // The box turned off: the sides are free.
    box->SetState(false, false);
    window->DoEvent(mCheckBoxHit, box, nullptr);
    EXPECT_FALSE(window->IsProportional());
    EXPECT_FALSE(mark->IsShown());
    Type(*window, "hsiz", 3);
    EXPECT_EQ(Shown(*window, "vsiz"), "0.5");

    // A new object: nothing to keep in proportion.
    window->SetObject(nullptr, true, kUnitInches, CLongRect_AC(0, 0, 144, 72), 72);
    Type(*window, "hsiz", 4);
    EXPECT_EQ(Shown(*window, "vsiz"), "1");
}

} // namespace
