// The base-name and sitting-folder windows on a real X display (Xvfb), worked with xdotool: their Default buttons
// clicked fill the fields from the naming settings, the starting number and the default sitting folder name.
// Screenshots go to the test's output folder. Skips where Xvfb or xdotool is missing.
#include "prefspanels/tests/display/PanelDisplayFixture.h"

#include "prefspanels/SittingStartWindows.h"
#include "widgets/TCustomFolderNameWindow.h"
#include "widgets/WidgetClasses.h"

#include <fstream>
#include <iterator>

namespace {

using namespace paneldisplay;

// Writes the text as a Pascal string: the length byte first, then the characters without a
// terminator. "Smith Family" gives 12 followed by 12 characters. A Str31 has room for 31, and the
// length is not checked, so callers must keep to that.
void setSittingField(Str31 field, const std::string& text) {
    field[0] = UInt8(text.size());
    text.copy(reinterpret_cast<char*>(field + 1), text.size());
}

// Helpers for windows that are opened straight from their templates, outside the preferences
// window, and whose fields are read back as text.
class SittingStartWindowsDisplayTest : public PanelDisplayFixture {
protected:
    // Returns null when the template does not give a T and also when the window does not reach the
    // display in time, so one assertion in the test covers both.
    template <class T> T* ShownWindow(SInt16 id) {
        auto* window = dynamic_cast<T*>(gViewServer->NewTemplateWindow(id, nullptr));
        if (window == nullptr)
            return nullptr;
        window->Open();
        const bool shown =
            kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); });
        return shown ? window : nullptr;
    }
    static std::string FieldText(TWindow* window, const char (&id)[5]) {
        // A field that is missing or of another class gives "<missing>", which a wait for a
        // certain text does not mistake for the real one.
        auto* text = dynamic_cast<TStaticText*>(window->FindSubView(ID(id)));
        return text != nullptr ? text->GetText().ToString() : "<missing>";
    }
    // True means that the button was found and xdotool ran, not that the click has been handled;
    // the tests wait for the field to change afterwards.
    bool ClickButton(TWindow* window, const char (&id)[5]) {
        TView* button = window->FindSubView(ID(id));
        return button != nullptr && kDriver.RunXdotool(ClickAt(CenterOnScreen(button)));
    }
    // The button's text must show on the display, not only in the field.
    static bool SameFiles(const fs::path& a, const fs::path& b) {
        // Reads a whole file as bytes. A file that cannot be opened reads as empty, so two missing
        // pictures count as the same and fail the tests that expect a difference.
        auto bytes = [](const fs::path& p) {
            std::ifstream in(p, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        return bytes(a) == bytes(b);
    }
    static void CloseWindow(TWindow* window) {
        // Makes Close free the window, so the caller's pointer is dead afterwards.
        window->SetFreeOnClosing(true);
        window->Close();
    }
};

TEST_F(SittingStartWindowsDisplayTest, TheBaseNameWindowFillsItsFieldsFromItsButtons) {
    tBaseNameStruct& name = getMyStartSittingPrefs()->copyImages.baseName;
    // With mode 0 the proposed base name is the stored text as it stands, so the test can expect
    // exactly "Portrait".
    name.namingMode = 0;
    setSittingField(name.baseText, "Portrait");
    auto* window = ShownWindow<TBaseNameWindow>(kBaseNameWindowID);
    ASSERT_NE(window, nullptr) << "the window was not shown";
    // The starting number is handed to the window and not taken from the record; its own button
    // then puts 250 into the field.
    window->SetStartingNumber(250);
    EXPECT_TRUE(Screenshot("base-name-window-opened.png"));
    ASSERT_TRUE(ClickButton(window, "defa"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return FieldText(window, "bsnm") == "Portrait"; }))
        << "the base name shows \"" << FieldText(window, "bsnm") << "\"";
    ASSERT_TRUE(ClickButton(window, "defb"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return FieldText(window, "stno") == "250"; }))
        << "the starting number shows \"" << FieldText(window, "stno") << "\"";
    EXPECT_TRUE(Screenshot("base-name-window-defaults.png"));
    EXPECT_FALSE(SameFiles(kOutput / "base-name-window-opened.png", kOutput / "base-name-window-defaults.png"));
    CloseWindow(window);
}

TEST_F(SittingStartWindowsDisplayTest, TheSittingFolderWindowProposesTheDefaultName) {
    tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    // Mode 0 proposes the customer name text unchanged, in contrast to mode 1 in the last test,
    // which composes the name from parts.
    r.folderNameMode = 0;
    setSittingField(r.customerNameText, "Smith Family");
    auto* window = ShownWindow<TCreateSittingFolderWindow>(kCreateSittingFolderWindowID);
    ASSERT_NE(window, nullptr) << "the window was not shown";
    EXPECT_TRUE(Screenshot("sitting-folder-window-opened.png"));
    ASSERT_TRUE(ClickButton(window, "defa"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return FieldText(window, "ctnm") == "Smith Family"; }))
        << "the folder name shows \"" << FieldText(window, "ctnm") << "\"";
    EXPECT_TRUE(Screenshot("sitting-folder-window-default.png"));
    EXPECT_FALSE(
        SameFiles(kOutput / "sitting-folder-window-opened.png", kOutput / "sitting-folder-window-default.png"));
    CloseWindow(window);
}

// The custom folder-name window on the composed-name page: the example follows a check box clicked on the display.
TEST_F(SittingStartWindowsDisplayTest, TheCustomFolderNameWindowShowsItsExample) {
    // Comes before the window is made, so that its template can be built with the widgets' own
    // classes; ShownWindow gives null for a window of another class.
    RegisterWidgetClasses();
    tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    r.folderNameMode = 1;
    setSittingField(r.folderNameText, "Gym");
    // With the text part on and the date and location off, the example is exactly "Gym", and
    // switching on one more part must change it.
    r.folderNameUseText = 1;
    r.folderNameUseDate = 0;
    r.folderNameUseLocation = 0;
    auto* window = ShownWindow<TCustomFolderNameWindow>(TCustomFolderNameWindow::kViewID);
    ASSERT_NE(window, nullptr) << "the window was not shown";
    // Brings the record's settings into the open window; the example is read straight after, with
    // no events served in between.
    window->SetSettings();
    EXPECT_EQ(FieldText(window, "eg.2"), "Gym");
    EXPECT_TRUE(Screenshot("custom-folder-name-window-opened.png"));
    TView* date = window->FindSubView(ID("usdt"));
    ASSERT_NE(date, nullptr);
    CLongRect_AC extent;
    date->GetExtent(extent);
    // Clicks 7 in from the left edge, on the box itself, since the centre of the view may fall on
    // or beyond its title.
    ASSERT_TRUE(kDriver.RunXdotool(
        ClickAt(fPresenter->ToQt(date->LocalToGlobal(CLongPoint_AC(7, extent.GetHeight() / 2)).ToPoint()))));
    // The text with a date differs from day to day, so the test asks for a change from "Gym" and
    // not for a certain name.
    EXPECT_TRUE(kDriver.ServeUntil([&] { return FieldText(window, "eg.2") != "Gym"; }))
        << "the example shows \"" << FieldText(window, "eg.2") << "\"";
    EXPECT_TRUE(Screenshot("custom-folder-name-window-date.png"));
    CloseWindow(window);
}

} // namespace
