// The e-mail kiosk's windows: the standard buttons of the screen-filling windows, the centred block, and the
// customer's folder step, whose typed name never leads out of the main images folder.
#include "station/app/KioskWindows.h"
#include "cmake/TestPaths.h"

#include "platform/files/Files.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFolder.h"
#include "station/app/StationClasses.h"
#include "widgets/WindowLookup.h"

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lays out a main images folder with two customer folders in it and one folder beside it, and
// describes it to the code under test as an FSSpec. Windows come from the station's own resources,
// so the tests press the buttons and read the fields of the real views.
class KioskWindows : public FrameworkFixture {
protected:
    KioskWindows() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        RegisterMacAppClasses();
        fs::create_directories(fTemp.path() / "MAIN IMAGES" / "1042");
        // On disk the name holds a colon where the customer types a slash, so this folder answers
        // to "a/b".
        fs::create_directories(fTemp.path() / "MAIN IMAGES" / "a:b");
        // A real folder next to MAIN IMAGES: "../x" must be refused because it leads outside, not
        // because nothing is there.
        fs::create_directories(fTemp.path() / "x");
        SInt32 parent = 0;
        EXPECT_TRUE(files::FolderID(fTemp.path(), &fMain.vRefNum, &parent));
        // The specification is the parent's ID plus a name, unlike a folder reference, which
        // carries the folder's own ID and no name.
        fMain.parID = parent;
        const std::string name = "MAIN IMAGES";
        // A Pascal string: the length byte, here 11, then the 11 characters without a terminator.
        fMain.name[0] = UInt8(name.size());
        std::copy(name.begin(), name.end(), fMain.name + 1);
    }
    std::vector<std::string> messages() {
        std::vector<std::string> shown;
        for (const AlertRequest& request : fAlerts->requests())
            shown.push_back(request.message);
        return shown;
    }

    TempFolder fTemp;
    // Uses fTemp's path in its initializer, so it must stay declared after it.
    files::ScopedFolderRegistry fRegistry{fTemp.path() / "registry"};
    FSSpec fMain{};
};

// The customer's answers, one a pose: the text typed into 'fldr' and the button that dismissed the window.
struct KioskAnswer {
    const char* typed;
    const char* button;
};

// Each case scripts what the customer types and presses, pose by pose, and then checks four
// things: whether a folder was found, the name accepted, the last text typed, and how many
// refusals were shown.
TEST_F(KioskWindows, TheTypedFolderNameMustBeAFolderInsideTheMainImagesFolder) {
    const char* const kRefused = "Please Select a Folder Inside the MAIN IMAGES FOLDER!";
    struct Case {
        const char* what;
        std::vector<KioskAnswer> answers;
        bool found;
        const char* accepted;
        const char* lastTyped;
        size_t refusals;
    } cases[] = {
        {"an existing folder", {{"1042", "ok  "}}, true, "1042", "1042", 0},
        {"done at once", {{"9", "done"}}, false, "", "", 0},
        {"refused, then done", {{"77", "ok  "}, {"", "done"}}, false, "", "77", 1},
        {"the parent folder", {{"..", "ok  "}, {"1042", "ok  "}}, true, "1042", "1042", 1},
        {"the folder itself", {{".", "ok  "}, {"", "done"}}, false, "", ".", 1},
        {"empty", {{"", "ok  "}, {"", "done"}}, false, "", "", 1},
        {"a path up and across", {{"../x", "ok  "}, {"", "done"}}, false, "", "../x", 1},
        // A '/' is part of the one name: "a/b" is the folder stored as "a:b" inside the main images folder.
        {"a slash", {{"a/b", "ok  "}}, true, "a/b", "a/b", 0},
        {"a path down", {{"1042/..", "ok  "}, {"", "done"}}, false, "", "1042/..", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fAlerts->clear();
        // Counts the answers used so far; zero marks the first pose.
        size_t next = 0;
        // Goes in as the text of an earlier visit and comes back as the last text read, so the one
        // variable shows both what is offered and what is kept.
        CStr255_AC lastTyped("offered");
        CStr255_AC accepted;
        std::string offered;
        const bool found = AskKioskFolder(fMain, lastTyped, accepted, [&](TWindow& window) -> IDType {
            auto* field = dynamic_cast<TEditText*>(window.FindSubView(ID("fldr")));
            EXPECT_NE(field, nullptr);
            // Read before the answer overwrites the field; later poses hold the test's own text.
            if (next == 0)
                offered = field->GetText().ToString();
            // Ends the step if the window is posed more often than the case foresees, so a wrong
            // refusal fails the checks below instead of looping for ever.
            if (next >= c.answers.size())
                return ID("done");
            const KioskAnswer& answer = c.answers[next++];
            field->SetText(CStr255_AC(answer.typed), false);
            // Packs the button's four characters into an ID, first character in the top byte: "ok
            // " becomes 0x6F6B2020. The UInt8 casts keep a negative char from spreading its sign
            // over the higher bytes.
            return IDType(UInt32(UInt8(answer.button[0])) << 24 | UInt32(UInt8(answer.button[1])) << 16 |
                          UInt32(UInt8(answer.button[2])) << 8 | UInt32(UInt8(answer.button[3])));
        });
        EXPECT_EQ(offered, "offered") << "the last text is offered again";
        EXPECT_EQ(found, c.found);
        // Empty whenever 'done' ended the step, even with "9" standing in the field.
        EXPECT_EQ(accepted.ToString(), c.accepted);
        // After 'done' the last text read stays; 'done' as the first answer reads none.
        EXPECT_EQ(lastTyped.ToString(), std::string(c.lastTyped).empty() && next == 1 ? "" : c.lastTyped);
        // Builds a list of as many copies of the message as refusals are expected, so zero means
        // that no alert at all was shown.
        EXPECT_EQ(messages(), std::vector<std::string>(c.refusals, kRefused));
    }
    EXPECT_EQ(FindWindowWithIdentifier(ID("kfld")), nullptr) << "the window is closed and freed";
}

// Both views go through the same steps. A view may lack the number or the folder field, so each
// lookup may give null and the checks on that field are then skipped.
TEST_F(KioskWindows, TheStandardButtonsResetTheirFieldsAndOthersDoNothing) {
    for (SInt16 view : {1257, 1258}) {
        SCOPED_TRACE(view);
        auto* window = dynamic_cast<TBaseWindow*>(gViewServer->NewTemplateWindow(view, nullptr));
        ASSERT_NE(window, nullptr);
        window->Open();
        auto* number = dynamic_cast<TNumberText*>(window->FindSubView(ID("imag")));
        auto* folder = dynamic_cast<TEditText*>(window->FindSubView(ID("fldr")));
        // A value other than zero, so that the reset to 0 can be told from a field never touched.
        if (number != nullptr)
            number->SetValue(17, false);
        if (folder != nullptr)
            folder->SetText(CStr255_AC("1042"), false);
        // The result -1 marks a button that did nothing, 0 one that was handled.
        EXPECT_EQ(window->HandleBaseButtons(ID("but2")), -1);
        EXPECT_EQ(window->HandleBaseButtons(ID("but3")), -1);
        // Without a number field both sides are 0 and the check passes.
        EXPECT_EQ(number != nullptr ? number->GetValue() : 0, number != nullptr ? 17 : 0)
            << "'but2', 'but3' do nothing";
        EXPECT_EQ(window->HandleBaseButtons(ID("but1")), 0);
        EXPECT_EQ(window->HandleBaseButtons(ID("but4")), 0);
        if (number != nullptr) {
            EXPECT_EQ(number->GetValue(), 0);
        }
        if (folder != nullptr) {
            EXPECT_TRUE(folder->GetText().IsEmpty());
        }
        // The centred block lies inside the display, the window fills it.
        TView* block = window->FindSubView(ID("xxxx"));
        ASSERT_NE(block, nullptr);
        CLongRect_AC frame, windowFrame;
        block->GetFrame(frame);
        window->GetFrame(windowFrame);
        // Half of the spare room goes on each side: a block 640 wide in a window 1024 wide starts
        // at (1024 - 640) / 2 = 192. A block larger than the window is held at 0 instead of a
        // negative offset.
        EXPECT_EQ(frame.left, std::max(0L, (windowFrame.GetWidth() - frame.GetWidth()) / 2));
        EXPECT_EQ(frame.top, std::max(0L, (windowFrame.GetHeight() - frame.GetHeight()) / 2));
        // Close then frees the window too, so the pointer must not be used after it.
        window->SetFreeOnClosing(true);
        window->Close();
    }
}

// The commands are handed straight to the window, and swallowing is judged by what does not
// happen: no command is left pending, the menu bar stays hidden and the window stays open.
TEST_F(KioskWindows, TheEmailStartWindowSwallowsEveryMenuCommandButQuit) {
    auto* window = dynamic_cast<TEmailStartupWindow*>(gViewServer->NewTemplateWindow(1256, nullptr));
    ASSERT_NE(window, nullptr);
    window->Open();
    // Hidden beforehand, so a command that brought the bar back would be noticed below.
    HideMenuBar();
    for (CommandNumber command : {1000, 1014, 8888})
        window->DoMenuCommand(command);
    EXPECT_EQ(fApp->CountPendingCommands(), 0u);
    EXPECT_FALSE(IsMenuBarVisible());
    EXPECT_TRUE(window->IsOpen());
    // The bar's visibility outlives this window, so it is put back for whatever runs next.
    ShowMenuBar();
    window->Close();
}

} // namespace
