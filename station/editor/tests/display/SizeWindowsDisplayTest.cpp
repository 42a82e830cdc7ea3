// The size windows on a real X display (Xvfb) through the display presenter, worked with real input from xdotool:
// in the layout size window the width's unit is changed to centimetres from its pop-up's menu and a height is
// typed, and the page comes back in points; in the object size window a width typed with keep-proportions on takes
// the height along, and the unit pop-up shows the bounds in pixels. Screenshots go to the test's output folder for
// a person to look at. Skips where Xvfb or xdotool is missing.
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "station/editor/EditorClasses.h"
#include "station/editor/SizeWindows.h"
#include "station/layout/TBackColorObject.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TFloatText.h"
#include "widgets/WidgetClasses.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using displaytest::ClickAt;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class SizeWindowsDisplayTest : public displaytest::FrameworkDisplayTest {
protected:
    SizeWindowsDisplayTest() : FrameworkDisplayTest({StationResources()}) {}

    void RegisterClasses() override {
        RegisterWidgetClasses();
        InitUFields();
        RegisterEditorClasses();
    }

    template <class T> T* Shown(SInt16 view, const std::function<void(T&)>& fill) {
        auto* window = dynamic_cast<T*>(gViewServer->NewTemplateWindow(view, nullptr));
        if (window == nullptr)
            return nullptr;
        fill(*window);
        window->Open();
        const bool shown =
            kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); });
        return shown ? window : nullptr;
    }
    QPoint CenterOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        const Point p = view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint();
        return fPresenter->ToQt(p);
    }
    bool Screenshot(const char* name) {
        kDriver.ServeUntil([] { return false; }, 300ms);
        return displaytest::SaveScreenshot(kOutput / name);
    }
    // A click on the pop-up, then, once Qt shows its menu, a click on the item of that text.
    bool ChooseUnit(TPopup* popup, const std::string& itemText) {
        return popup != nullptr && kDriver.ChooseFromPopup(CenterOnScreen(popup), itemText);
    }
    // A click in the field, its text replaced by the typing, and Tab to leave it.
    bool TypeInto(TFloatText* field, const std::string& text) {
        return kDriver.RunXdotool(ClickAt(CenterOnScreen(field))) &&
               kDriver.ServeUntil([&] { return field->IsTarget(); }) &&
               kDriver.RunXdotool(displaytest::KeyArgs("ctrl+a")) &&
               kDriver.RunXdotool(displaytest::TypeArgs(text, 60)) && kDriver.RunXdotool(displaytest::KeyArgs("Tab")) &&
               kDriver.ServeUntil([&] { return !field->IsTarget(); });
    }
    static std::string TextOf(TWindow& window, const char (&id)[5]) {
        auto* field = dynamic_cast<TFloatText*>(window.FindSubView(ID(id)));
        return field != nullptr ? field->GetText().ToString() : "?";
    }
};

TEST_F(SizeWindowsDisplayTest, TheLayoutSizeTakesTheWidthInCentimetresAndATypedHeight) {
    TLayoutSizeWindow* window = Shown<TLayoutSizeWindow>(1101, [](TLayoutSizeWindow& w) {
        dynamic_cast<TFloatText*>(w.FindSubView(ID("hsiz")))->SetValue(10, false);
        dynamic_cast<TFloatText*>(w.FindSubView(ID("vsiz")))->SetValue(8, false);
    });
    ASSERT_NE(window, nullptr) << "the window was not shown";
    EXPECT_TRUE(Screenshot("layout-size-opened.png"));
    auto* widthUnit = dynamic_cast<TPopup*>(window->FindSubView(ID("poph")));
    auto* height = dynamic_cast<TFloatText*>(window->FindSubView(ID("vsiz")));
    ASSERT_TRUE(widthUnit != nullptr && height != nullptr);

    ASSERT_TRUE(ChooseUnit(widthUnit, "Centimeters"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return window->GetWidthUnit() == kUnitCentimetres; }));
    EXPECT_EQ(TextOf(*window, "hsiz"), "25.4");
    ASSERT_TRUE(TypeInto(height, "7"));
    EXPECT_EQ(TextOf(*window, "vsiz"), "7");
    EXPECT_TRUE(Screenshot("layout-size-centimetres.png"));

    CLongPoint_AC size;
    short resolution = 0;
    window->GetLayoutSize(size, resolution);
    EXPECT_EQ(size.h, 720);
    EXPECT_EQ(size.v, 504);
    window->Close();
}

TEST_F(SizeWindowsDisplayTest, AWidthTypedTakesTheHeightAlongAndPixelsShowWhole) {
    std::unique_ptr<TBackColorObject> object(TBackColorObject::New(CLongRect_AC(0, 0, Long2Fix(144), Long2Fix(72))));
    TObjectSizeWindow* window = Shown<TObjectSizeWindow>(kObjectSizeWindowView, [&](TObjectSizeWindow& w) {
        w.SetObject(object.get(), true, kUnitInches, CLongRect_AC(36, 18, 180, 90), 72);
    });
    ASSERT_NE(window, nullptr) << "the window was not shown";
    EXPECT_TRUE(Screenshot("object-size-opened.png"));
    auto* width = dynamic_cast<TFloatText*>(window->FindSubView(ID("hsiz")));
    auto* unit = dynamic_cast<TPopup*>(window->FindSubView(ID("unit")));
    ASSERT_TRUE(width != nullptr && unit != nullptr);

    ASSERT_TRUE(TypeInto(width, "3"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return TextOf(*window, "vsiz") == "1.5"; }))
        << "the height shows " << TextOf(*window, "vsiz");
    ASSERT_TRUE(ChooseUnit(unit, "Pixels"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return window->GetUnit() == kUnitPixels; }));
    EXPECT_EQ(TextOf(*window, "xloc") + " " + TextOf(*window, "yloc") + " " + TextOf(*window, "hsiz") + " " +
                  TextOf(*window, "vsiz"),
              "36 18 216 108");
    EXPECT_TRUE(Screenshot("object-size-pixels.png"));
    CLongRect_AC bounds;
    short resolution = 0;
    window->GetLayoutSize(bounds, resolution);
    EXPECT_EQ(bounds, CLongRect_AC(36, 18, 252, 126));
    window->Close();
}

} // namespace
