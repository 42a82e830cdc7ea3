// The splash window and its status line, the version text and its fallbacks, and the classic about window with
// its version texts and links.
#include "station/app/StartUpSplash.h"
#include "cmake/TestPaths.h"

#include "platform/appkit/NSApplication.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFolder.h"
#include "widgets/WindowLookup.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Stands in for the desktop: it keeps the addresses in the order they arrive and reports success,
// so nothing is really opened and a test can compare the whole list, refusals included.
class RecordingApplicationPresenter : public cocoa::NSApplicationPresenter {
public:
    bool openURL(const std::string& url, std::string*) override {
        fOpened.push_back(url);
        return true;
    }
    std::vector<std::string> fOpened;
};

std::string TextOf(TView* root, IDType id) {
    auto* text = dynamic_cast<TStaticText*>(root->FindSubView(id));
    return text != nullptr ? text->GetText().ToString() : "<none>";
}

// The bundle these tests read is a skeleton in a temporary folder, while the windows come from the
// real resources in the source tree.
class StartUpSplash : public FrameworkFixture {
protected:
    // The executable is named but never written; the path alone places the bundle. No Info.plist
    // exists until a test calls WriteInfo.
    StartUpSplash() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterClass_TAboutWindow();
        fs::create_directories(fTemp.path() / "Nelv-X.app/Contents/MacOS");
        cocoa::SetExecutablePath(fTemp.path() / "Nelv-X.app/Contents/MacOS/Nelv-X");
    }
    // Both settings outlive a test, so they are put back here. The body runs before fTemp is
    // destroyed, so the path is cleared while its folder still exists.
    ~StartUpSplash() override {
        cocoa::SetExecutablePath({});
        cocoa::SetApplicationPresenter(nullptr);
    }
    // The bundle's information dictionary holds these entries (none: no Info.plist at all).
    void WriteInfo(std::optional<std::string> entries) {
        // The old file goes first because the version cases share one folder: without this the "no
        // dictionary" case would still read the plist of the case before it.
        const fs::path info = fTemp.path() / "Nelv-X.app/Contents/Info.plist";
        fs::remove(info);
        // No value and an empty string differ: an empty string would write a plist with an empty
        // dictionary.
        if (entries)
            std::ofstream(info) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                << *entries << "</dict></plist>\n";
    }

    TempFolder fTemp;
};

TEST_F(StartUpSplash, TheVersionTextOrTheFallbackThatSaysWhatWasMissing) {
    struct Case {
        const char* what;
        std::optional<std::string> entries;
        std::string version;
    } cases[] = {
        {"the version", "<key>CFBundleShortVersionString</key><string>14.2</string>", "14.2"},
        {"no version key", "<key>CFBundleName</key><string>Nelv-X</string>", "Cant CFDictionaryGetValue"},
        {"an empty version", "<key>CFBundleShortVersionString</key><string></string>", "Unknown Version"},
        {"no dictionary", std::nullopt, "Cant find CFNelvBundleVersion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteInfo(c.entries);
        Str255 version;
        // The result is 0 in the fallback cases too, so a caller learns of a missing version from
        // the text alone.
        EXPECT_EQ(GetSoftwareVersion(version), 0);
        EXPECT_EQ(CStr255_AC(version).ToString(), c.version);
    }
}

TEST_F(StartUpSplash, TheSplashShowsItsStatusLinesEachAtLeastTenTicks) {
    TWindow* splash = MyStartupSplashWindowCreate(nullptr);
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->IsOpen());
    // \xC9 is the ellipsis as one byte of Mac Roman, the encoding of these window texts.
    EXPECT_EQ(TextOf(splash, ID("stat")), "Starting Up Application\xC9");
    // This test writes no Info.plist, yet the line expected here is not the "Cant find
    // CFNelvBundleVersion" that GetSoftwareVersion answers in that case.
    EXPECT_EQ(TextOf(splash, ID("txt1")), "Unknown Version");
    EXPECT_EQ(TextOf(splash, ID("txt2")), "");
    EXPECT_TRUE(splash->FindSubView(ID("vueC"))->IsShown());

    // Taken before the call, so the pause inside it is counted. Ten ticks of a sixtieth of a
    // second are about 167 ms.
    UInt32 before = TickCount();
    MyStartUpSplashWindowUpdateStatus(splash, CStr255_AC("Validating Folders\xC9"));
    EXPECT_EQ(TextOf(splash, ID("stat")), "Validating Folders\xC9");
    EXPECT_GE(TickCount() - before, 10u);
    // An empty text changes nothing and does not wait.
    before = TickCount();
    MyStartUpSplashWindowUpdateStatus(splash, CStr255_AC(""));
    EXPECT_EQ(TextOf(splash, ID("stat")), "Validating Folders\xC9");
    EXPECT_EQ(TickCount(), before);
    // Nothing is compared here: the call passes by returning without a window to write to.
    MyStartUpSplashWindowUpdateStatus(nullptr, CStr255_AC("nothing to show it"));

    EXPECT_EQ(MyStartupSplashWindowDestroy(splash), 0);
    EXPECT_EQ(fApp->GetWindows().size(), 0u);
    EXPECT_EQ(MyStartupSplashWindowDestroy(nullptr), 0);
}

// During a status line's pause the display's events are served (its window painted), not slept through.
TEST_F(StartUpSplash, TheStatusPauseServesTheDisplay) {
    // Adds up the ticks asked for and still passes the wait on, so the splash behaves as it does
    // under the plain presenter.
    class WaitingPresenter : public WindowPresenter {
    public:
        void WaitForEvent(UInt32 ticks) override {
            waited += ticks;
            WindowPresenter::WaitForEvent(ticks);
        }
        UInt32 waited = 0;
    };
    auto presenter = std::make_shared<WaitingPresenter>();
    // The presenter is shared by the whole process, so the one replaced is kept and set again at
    // the end.
    const std::shared_ptr<WindowPresenter> previous = SetWindowPresenter(presenter);
    TWindow* splash = MyStartupSplashWindowCreate(nullptr);
    ASSERT_NE(splash, nullptr);
    MyStartUpSplashWindowUpdateStatus(splash, CStr255_AC("Validating Folders\xC9"));
    // The sum is compared, so one wait of ten ticks and ten waits of one tick both pass.
    EXPECT_GE(presenter->waited, 10u) << "the pause slept without serving the display";
    MyStartupSplashWindowDestroy(splash);
    SetWindowPresenter(previous);
}

TEST_F(StartUpSplash, WithoutItsDescriptionTheSplashIsOnlyABeep) {
    // The temporary folder holds nothing but the empty bundle, so the splash's window description
    // can't be found there.
    SetResourcesFolders({fTemp.path()});
    input::ResetBeepCount();
    EXPECT_EQ(MyStartupSplashWindowCreate(nullptr), nullptr);
    EXPECT_EQ(input::BeepCount(), 1);
}

TEST_F(StartUpSplash, TheAboutWindowShowsTheVersionsAndOpensItsLinks) {
    WriteInfo("<key>CFBundleShortVersionString</key><string>14.2</string>");
    auto presenter = std::make_shared<RecordingApplicationPresenter>();
    cocoa::SetApplicationPresenter(presenter);
    showAboutBox();
    auto* about = dynamic_cast<TAboutWindow*>(FindWindowWithIdentifier(ID("abou")));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(TextOf(about, ID("txt1")), "14.2");
    // The plist written above has no such entry, so this second version text must come from
    // elsewhere than CFBundleShortVersionString.
    EXPECT_EQ(TextOf(about, ID("txt2")), "2.1.1 13");
    // The address is read from the window, so the test holds whatever the resource says and checks
    // that the text shown is the address opened.
    const std::string address = TextOf(about, ID("url1"));
    Serve();
    fInput.click(CenterOf(about->FindSubView(ID("url1"))));
    Serve();
    EXPECT_EQ(presenter->fOpened, std::vector<std::string>{address});
    // A click elsewhere in the window opens nothing.
    fInput.click(CenterOf(about->FindSubView(ID("txt1"))));
    Serve();
    EXPECT_EQ(presenter->fOpened.size(), 1u);
}

TEST_F(StartUpSplash, AddressesOpenThroughTheDesktopAndNothingOpensForNone) {
    auto presenter = std::make_shared<RecordingApplicationPresenter>();
    cocoa::SetApplicationPresenter(presenter);
    // The query and the escaped bytes must arrive unchanged: escaping the link once more would
    // turn %C3 into %25C3 and fail the comparison.
    const std::string link = "https://example.org/nelv?a=1&b=%C3%A9";
    const std::string notAnAddress = "rm -rf ~; echo";
    EXPECT_TRUE(GotoNSURL(&link));
    EXPECT_FALSE(GotoNSURL(nullptr));
    const std::string empty;
    EXPECT_FALSE(GotoNSURL(&empty));
    EXPECT_FALSE(GotoNSURL(&notAnAddress)) << "a text without a scheme is no address";
    EXPECT_TRUE(GotoURL(CStr255_AC("mailto:help@example.org")));
    EXPECT_FALSE(GotoURL(CStr255_AC("")));
    // Six calls leave two entries: the refused ones must not reach the presenter at all, and both
    // functions end at the same one.
    EXPECT_EQ(presenter->fOpened, (std::vector<std::string>{link, "mailto:help@example.org"}));
}

} // namespace
