// The custom folder-name window over the shipping view description, worked with scripted clicks and keys: the mode
// cluster shows the page of its mode, the example of the composed name follows the check boxes and the text, OK
// stores the start-sitting settings and Cancel leaves them as they were.
#include "cmake/TestPaths.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "foundation/TimeStrings.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "widgets/TCustomFolderNameWindow.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Length byte first, then the characters, unchecked: the text may have at most 31 characters.
void SetFolderField(Str31 field, const char* text) {
    field[0] = UInt8(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

// Packs the first four characters, the first in the top byte. It serves identifiers that reach the
// helpers as ordinary text pointers.
IDType FolderViewCode(const char* text) {
    return IDType(UInt8(text[0])) << 24 | IDType(UInt8(text[1])) << 16 | IDType(UInt8(text[2])) << 8 | UInt8(text[3]);
}

class CustomFolderNameWindowTest : public WidgetTest {
protected:
    CustomFolderNameWindowTest() {
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        *getMyStartSittingPrefs() = {};
        getMyInternetUploadPrefs()->locationID = 42;
        // The composed name with a text and the date, as the operator might have left it.
        tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
        // Counts from 0: mode 1 is 'rad2' and shows page 'vue2'. The location is left off, so that
        // a test can switch it on with a single click.
        r.folderNameMode = 1;
        SetFolderField(r.customerNameText, "Smith");
        SetFolderField(r.folderNameText, "Gym");
        r.folderNameUseText = 1;
        r.folderNameUseDate = 1;
    }
    // The settings are shared by the whole test program, so they are emptied for the tests that
    // follow.
    ~CustomFolderNameWindowTest() override {
        *getMyStartSittingPrefs() = {};
        getMyInternetUploadPrefs()->locationID = 0;
    }

    // Loads the stored settings into the controls itself, so a test must prepare them before the
    // call. The answer may be null, which is why the tests assert it before using the window.
    TCustomFolderNameWindow* OpenFolderWindow() {
        auto* window = OpenWindow<TCustomFolderNameWindow>(TCustomFolderNameWindow::kViewID);
        if (window != nullptr)
            window->SetSettings();
        Serve();
        return window;
    }
    void ClickView(TWindow* window, const char* id) {
        TView* view = window->FindSubView(FolderViewCode(id));
        // A failed assertion ends only this helper; the calling test carries on.
        ASSERT_NE(view, nullptr) << id;
        fInput.click(CenterOf(view));
        Serve();
    }
    void TypeInto(TWindow* window, const char* id, const std::string& text) {
        ClickView(window, id);
        for (char c : text) {
            fInput.pressKey(static_cast<unsigned char>(c));
            Serve();
        }
    }
    static std::string ExampleOf(TWindow* window) {
        auto* text = dynamic_cast<TStaticText*>(window->FindSubView(ID("eg.2")));
        return text != nullptr ? text->GetText().ToString() : "<missing>";
    }
    // The one page at the page position; the others are away.
    static std::string ShownPage(TWindow* window) {
        // Stays empty when no page is at the page position, which then fails the comparison with
        // the expected page name.
        std::string shown;
        for (const char* page : {"vue1", "vue2", "vue4"}) {
            const CLongPoint_AC at = window->FindSubView(FolderViewCode(page))->GetLocation();
            if (at == CLongPoint_AC(8, 16)) {
                EXPECT_TRUE(shown.empty()) << "two pages shown";
                shown = page;
            } else {
                EXPECT_EQ(at, CLongPoint_AC(200, 200)) << page;
            }
        }
        return shown;
    }
    // To be called before the function that poses the window, as that returns only after the
    // dismissal. The work and the button's code are copied into the callback, which runs later
    // from within the posed window's loop.
    void WhileFolderWindowPosed(std::function<void(TWindow*)> work, const char (&dismisser)[5]) {
        const IDType button = ID(dismisser);
        fClock->schedule(TickCount() + 5, [this, work, button] {
            ASSERT_FALSE(fApp->GetWindows().empty());
            TWindow* window = fApp->GetWindows().front();
            work(window);
            fInput.click(CenterOf(window->FindSubView(button)));
        });
    }
};

TEST_F(CustomFolderNameWindowTest, TheClusterShowsThePageOfItsMode) {
    struct Case {
        SInt16 storedMode;
        const char* page;
    };
    // The page names do not run on with the modes: mode 2 shows 'vue4', not 'vue3'.
    for (const Case& c : {Case{0, "vue1"}, Case{1, "vue2"}, Case{2, "vue4"}}) {
        getMyStartSittingPrefs()->folderNameMode = c.storedMode;
        TCustomFolderNameWindow* window = OpenFolderWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(ShownPage(window), c.page) << c.storedMode;
        // These windows are opened by the test and not by GoToCustomFolderNameWindow, so the test
        // itself asks for them to be freed when they close.
        window->SetFreeOnClosing(true);
        window->Close();
    }
    getMyStartSittingPrefs()->folderNameMode = 0;
    TCustomFolderNameWindow* window = OpenFolderWindow();
    ASSERT_NE(window, nullptr);
    // From stored mode 0 the clicks go to the third page and back to the second, so a page must be
    // sent away again as well as brought in.
    ClickView(window, "rad3");
    EXPECT_EQ(ShownPage(window), "vue4");
    ClickView(window, "rad2");
    EXPECT_EQ(ShownPage(window), "vue2");
    window->SetFreeOnClosing(true);
    window->Close();
}

TEST_F(CustomFolderNameWindowTest, TheExampleFollowsTheControls) {
    const std::string date = getCurrentDateString(0).ToString();
    TCustomFolderNameWindow* window = OpenFolderWindow();
    ASSERT_NE(window, nullptr);
    // The stored text and date are on and the location is off. The clicks below add L0042, then
    // drop the text and then the date, and the underscores go with the parts.
    EXPECT_EQ(ExampleOf(window), "Gym_" + date);
    ClickView(window, "uslo");
    EXPECT_EQ(ExampleOf(window), "Gym_" + date + "_L0042");
    ClickView(window, "uscn");
    EXPECT_EQ(ExampleOf(window), date + "_L0042");
    ClickView(window, "usdt");
    EXPECT_EQ(ExampleOf(window), "L0042");
    // The text is switched on again before typing, since it takes part in the example only while
    // 'uscn' is on. The date is still off, so "Hall" is followed directly by the location.
    ClickView(window, "uscn");
    TypeInto(window, "bas2", "Hall");
    EXPECT_EQ(ExampleOf(window), "Hall_L0042");
    window->SetFreeOnClosing(true);
    window->Close();
}

TEST_F(CustomFolderNameWindowTest, OkStoresTheControlsAndCancelLeavesTheSettings) {
    // The same edits are used for both buttons, so the button alone makes the difference. They end
    // on 'rad1' after changing the fields of the composed name.
    auto edit = [this](TWindow* window) {
        ClickView(window, "rad3");
        ClickView(window, "rad2");
        ClickView(window, "uslo");
        TypeInto(window, "bas2", "Hall");
        ClickView(window, "rad1");
        TypeInto(window, "flnm", "Jones");
    };
    const tStartSittingPrefStruct before = *getMyStartSittingPrefs();
    // Cancel has to come first: the OK run relies on unchanged settings. Had the location been
    // kept, the second click on 'uslo' would switch it off again and 0 would be stored.
    WhileFolderWindowPosed(edit, "cncl");
    EXPECT_FALSE(GoToCustomFolderNameWindow());
    EXPECT_EQ(std::memcmp(&before, getMyStartSittingPrefs(), sizeof before), 0);

    WhileFolderWindowPosed(edit, "ok  ");
    EXPECT_TRUE(GoToCustomFolderNameWindow());
    const tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    // The mode is 0 from the last radio clicked, yet the text and switches of the composed name
    // are stored too, so choosing one mode does not lose what was entered for another.
    EXPECT_EQ(r.folderNameMode, 0);
    EXPECT_EQ(r.folderNameUseLocation, 1);
    EXPECT_EQ(r.folderNameUseDate, 1);
    EXPECT_EQ(r.folderNameUseText, 1);
    EXPECT_EQ(CStr255_AC(ConstStr255Param(r.folderNameText)).ToString(), "Hall");
    EXPECT_EQ(CStr255_AC(ConstStr255Param(r.customerNameText)).ToString(), "Jones");
    EXPECT_TRUE(fApp->GetWindows().empty());
}

// Letters the settings cannot keep (Mac OS Roman only) are stored as '^', and the operator is told which.
TEST_F(CustomFolderNameWindowTest, LettersTheSettingsCannotKeepAreNamed) {
    // Must exist before the window is posed, so that the alert raised on storing is recorded here
    // and can be examined below.
    ScopedScriptedAlerts alerts;
    WhileFolderWindowPosed(
        [this](TWindow* window) {
            ClickView(window, "rad1");
            ClickView(window, "flnm");
            for (const char32_t letter : std::u32string(U"\u0141\u00F3d\u017A")) {
                // Put into the queue as a key event of its own because the letter is a full
                // Unicode value: U+0141 would not fit the single byte that TypeInto passes.
                input::Enqueue(EventRecord{keyDown, 0, TickCount(), Point{0, 0}, 0, letter});
                Serve();
            }
        },
        "ok  ");
    EXPECT_TRUE(GoToCustomFolderNameWindow());
    // Of the four letters typed, the second exists in Mac OS Roman as 0x97 and d is plain ASCII;
    // the first and last become '^'. The literal is split after \x97 because the d would otherwise
    // be read as another hexadecimal digit.
    EXPECT_EQ(CStr255_AC(ConstStr255Param(getMyStartSittingPrefs()->customerNameText)).ToString(), "^\x97"
                                                                                                   "d^");
    // One alert names both lost letters together, not one alert for each.
    ASSERT_EQ(alerts->requests().size(), 1u);
    EXPECT_NE(alerts->requests().front().message.find("U+0141, U+017A"), std::string::npos)
        << alerts->requests().front().message;
}

} // namespace
