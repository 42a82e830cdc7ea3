// The choices the compile command asks for, each window posed on the framework's loop and answered as an operator
// would: the job, the folder (the main images folder's visible sub-folders that are no log folders, or all of
// them), the order log's options, and the sub-folder that the info-file commands take with its own directory ID.
#include "station/orders/OrderLogCompilation.h"

#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Answers the compile command's windows from inside the test and checks what each choice function
// gives back. SetUp builds a folder tree and points the shared preferences at it, and TearDown
// restores them. A test first queues its answer with whenPosed and then calls the choice function,
// which poses the window. The queued answer sets the controls and dismisses the window, which lets
// the function return.
class CompileChoices : public FrameworkFixture, protected filetest::TempFileTree {
protected:
    CompileChoices() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        makeTree("nelv-compile");
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        // The preferences object outlives the test, so the folder it names is kept here for
        // TearDown to put back.
        fKept = getMySittingDirectoryPrefs()->mainImagesFolder.spec;
        // A name beginning with '.' is an invisible item.
        for (const char* sub : {"Adams", "Log Adams 12-28-2026", "Baker", ".Hidden", "Logan"})
            fs::create_directories(main() / sub);
        // A plain file among the folders, so that the lists checked below also show that files are
        // left out.
        filetest::writeFile(main() / "picture.jpg", "JPEG");
        getMySittingDirectoryPrefs()->mainImagesFolder.spec = specIn(tree(), "Main Images");
    }
    void TearDown() override {
        getMySittingDirectoryPrefs()->mainImagesFolder.spec = fKept;
        removeTree();
    }
    fs::path main() const { return tree() / "Main Images"; }

    // Runs `act` on the window once it is posed, looking every 10 ticks.
    void whenPosed(IDType id, std::function<void(TWindow*)> act) {
        // Must be called before the function that poses the window. A look that finds no shown
        // modal window queues another 10 ticks later, and once act has run nothing is queued
        // again. Since act is copied but its captures may be references, the locals it uses must
        // live until the window has been dismissed.
        fClock.clock().schedule(fClock.clock().ticks() + 10, [this, id, act] {
            TWindow* window = FindWindowWithIdentifier(id);
            if (window != nullptr && window->IsModal() && window->IsShown())
                act(window);
            else
                whenPosed(id, act);
        });
    }
    static std::vector<std::string> items(TWindow* window) {
        std::vector<std::string> texts;
        auto* popup = Find<TPopup>(window, "fldr");
        EXPECT_NE(popup, nullptr);
        // Pop-up items count from 1. The null test is repeated here because EXPECT_NE records a
        // failure without leaving the function.
        for (SInt16 n = 1; popup != nullptr && n <= popup->CountItems(); ++n) {
            CStr255_AC text;
            popup->GetItemText(n, text);
            texts.push_back(text.ToString());
        }
        return texts;
    }

    FSSpec fKept{};
};

TEST_F(CompileChoices, TheJobIsTheButtonThatEndedTheWindow) {
    const struct {
        IDType button;
        SInt16 job;
    } cases[] = {{ID("olog"), kCompileOrderLog},
                 {ID("yrbk"), kCompileYearbook},
                 {ID("mkyb"), kMarkYearbookPictures},
                 {ID("crin"), kCreateCustomerInfoFiles},
                 {ID("canc"), -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        whenPosed(ID("cmpl"), [&](TWindow* window) {
            // Dismiss is given a bare identifier, so this look-up is what shows that the window
            // really holds such a button.
            ASSERT_NE(window->FindSubView(c.button), nullptr);
            window->Dismiss(c.button);
        });
        EXPECT_EQ(GetChoice1(), c.job);
    }
}

TEST_F(CompileChoices, TheFolderIsAVisibleSubFolderThatIsNoLogOrAll) {
    // The first two items are fixed, a heading that ends in the Mac OS Roman ellipsis (0xC9) and a
    // separator, so folders start at item 3. Logan is missing as well as the Adams log, so a name
    // that merely begins with "Log" is left out.
    const std::vector<std::string> offered = {"Choose a Folder\xC9", "-", "Adams", "Baker"};
    // A sub-folder chosen from the pop-up.
    whenPosed(ID("cfld"), [&](TWindow* window) {
        std::vector<std::string> shown = items(window);
        // Only the folders are sorted, as their listing order is not part of the check; the
        // heading and separator must stand first.
        std::sort(shown.begin() + 2, shown.end());
        EXPECT_EQ(shown, offered) << "no log folder, no invisible folder, no file";
        EXPECT_FALSE(window->FindSubView(ID("all "))->IsDimmed());
        // Item 3 is whichever folder is listed first, which is why the check after the call
        // accepts Adams or Baker.
        Find<TPopup>(window, "fldr")->SetCurrentItem(3, false);
        window->Dismiss(ID("ok  "));
    });
    CStr255_AC name("unchanged");
    ASSERT_EQ(GetChoice2(name, kCompileOrderLog), 0);
    EXPECT_TRUE(name == CStr255_AC("Adams") || name == CStr255_AC("Baker")) << name.ToString();

    // All folders.
    whenPosed(ID("cfld"), [&](TWindow* window) {
        Find<TCluster>(window, "clus")->SetCurrentChoice(ID("all "));
        window->Dismiss(ID("ok  "));
    });
    ASSERT_EQ(GetChoice2(name, kCompileOrderLog), 0);
    EXPECT_EQ(name.ToString(), kAllFoldersAnswer);

    // The yearbook: one folder only, the pop-up's first item is any folder the operator picks.
    whenPosed(ID("cfld"), [&](TWindow* window) {
        EXPECT_EQ(Find<TCluster>(window, "clus")->GetCurrentChoice(), ID("sele"));
        EXPECT_TRUE(window->FindSubView(ID("all "))->IsDimmed());
        window->Dismiss(ID("ok  "));
    });
    // Nothing was picked in the pop-up, yet the result is 0 and the heading's text comes back, so
    // a caller must tell that text from a folder's name.
    ASSERT_EQ(GetChoice2(name, kCompileYearbook), 0);
    EXPECT_EQ(name.ToString(), kChooseAFolderItem);

    // Cancelled: the name as it was.
    name = CStr255_AC("kept");
    whenPosed(ID("cfld"), [](TWindow* window) { window->Dismiss(ID("canc")); });
    EXPECT_EQ(GetChoice2(name, kCompileOrderLog), -1);
    EXPECT_EQ(name.ToString(), "kept");
}

TEST_F(CompileChoices, TheLogOptionsAreSetOnlyWhenAccepted) {
    // The first three values are the states given to the controls, then comes the button, and the
    // rest is the expected outcome. The last flag is the opposite of the "dont" box: off in the
    // first row, it gives writeJPEGs true.
    const struct {
        bool all, ignore, dont;
        IDType button;
        SInt16 result;
        bool allPictures, onlyOrdered, writeJPEGs;
    } cases[] = {
        {false, true, false, ID("ok  "), 0, false, true, true},
        {true, false, true, ID("ok  "), 0, true, false, false},
        {true, false, true, ID("canc"), -1, false, false, false},
    };
    for (const auto& c : cases) {
        whenPosed(ID("lopt"), [&](TWindow* window) {
            EXPECT_TRUE(Find<TCheckBox>(window, "igno")->IsOn()) << "leaving out unordered pictures is preset";
            Find<TCluster>(window, "pics")->SetCurrentChoice(c.all ? ID("allf") : ID("newf"));
            Find<TCheckBox>(window, "igno")->SetState(c.ignore, false);
            Find<TCheckBox>(window, "dont")->SetState(c.dont, false);
            window->Dismiss(c.button);
        });
        // All three start false. In the cancelled row the cluster stands at all pictures, so a
        // choice taken over in spite of the cancel would show as allPictures true.
        bool all = false, ordered = false, jpegs = false;
        EXPECT_EQ(GetChoice4(all, ordered, jpegs), c.result);
        EXPECT_EQ(all, c.allPictures);
        EXPECT_EQ(ordered, c.onlyOrdered);
        EXPECT_EQ(jpegs, c.writeJPEGs);
    }
}

TEST_F(CompileChoices, TheInfoFileFolderIsTheChosenSubFolderByItsOwnID) {
    whenPosed(ID("afld"), [&](TWindow* window) {
        std::vector<std::string> shown = items(window);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, (std::vector<std::string>{"Adams", "Baker"}));
        auto* popup = Find<TPopup>(window, "fldr");
        // Baker is looked up by its text because its position depends on the listing order.
        for (SInt16 n = 1; n <= popup->CountItems(); ++n) {
            CStr255_AC text;
            popup->GetItemText(n, text);
            if (text == CStr255_AC("Baker"))
                popup->SetCurrentItem(n, false);
        }
        window->Dismiss(ID("ok  "));
    });
    FSSpec folder{};
    ASSERT_TRUE(getInfoFileDirectory(folder));
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(main() / "Baker", &v, &id);
    EXPECT_EQ(folder.vRefNum, v);
    EXPECT_EQ(folder.parID, id) << "the sub-folder's own ID travels in the parent field";
    EXPECT_EQ(filetest::nameOf(folder), "Baker");

    whenPosed(ID("afld"), [](TWindow* window) { window->Dismiss(ID("canc")); });
    EXPECT_FALSE(getInfoFileDirectory(folder));

    // Without a sub-folder there is nothing to choose and no window.
    for (const char* sub : {"Adams", "Baker", ".Hidden", "Logan"})
        fs::remove_all(main() / sub);
    // The log folder and the picture are still there, and neither counts as a choice. No answer is
    // queued, so a window posed here would have nobody to dismiss it.
    EXPECT_FALSE(getInfoFileDirectory(folder));
    EXPECT_EQ(FindWindowWithIdentifier(ID("afld")), nullptr);
}

} // namespace
