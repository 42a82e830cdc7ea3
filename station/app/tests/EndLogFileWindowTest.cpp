// The window that says where the order log went: its buttons close it (the reveal button after the path menu), and
// a command-click in its title shows the folders that hold the log.
#include "cmake/TestPaths.h"
#include "station/app/TEndLogFileWindow.h"

#include "platform/files/Files.h"
#include "platform/macapp/MacWindows.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFolder.h"
#include "station/app/StationClasses.h"
#include "widgets/WindowLookup.h"

#include <fstream>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Records the folders it is asked to open, so a test can see what the path menu led to without a
// real file browser.
class EndLogFolderPresenter : public WindowPresenter {
public:
    bool OpenFolder(const fs::path& folder) override {
        fOpened.push_back(folder);
        // Reports success, as if the folder had been shown.
        return true;
    }
    std::vector<fs::path> fOpened;
};

// Owns the log file and its TFile; the window is handed only the bare pointer. The log is a real
// file in a temporary folder, so the tests can also see that it stays there.
class EndLogFileWindow : public FrameworkFixture {
protected:
    EndLogFileWindow() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        // The window is made from its view description, which names classes, so they must be
        // registered before the first open.
        RegisterMacAppClasses();
        UsePresenter(fPresenter);
        fs::create_directories(fTemp.path() / "Log Folder");
        // The unnamed stream is closed at the end of the statement, so the file exists when
        // FSPathMakeRef looks for it; that call needs an existing file.
        std::ofstream(fLogPath) << "log";
        FSRef ref;
        const std::string path = fLogPath.string();
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
        FSSpec spec{};
        EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
        fLog = std::make_unique<TFile>(spec);
    }
    TEndLogFileWindow* open() {
        auto* window = OpenWindow<TEndLogFileWindow>(kEndLogFileWindowView);
        if (window != nullptr)
            window->SetLogFile(fLog.get());
        return window;
    }
    // Looks the window up by identifier and not by pointer, which may be stale once the window has
    // closed.
    static bool isOpen() { return FindWindowWithIdentifier(FOUR_CHAR_CODE("endl")) != nullptr; }
    // Sends the button's event straight to the window, with the view as its source, so no mouse
    // position is needed.
    static void hit(TWindow* window, IDType id) {
        TView* view = window->FindSubView(id);
        ASSERT_NE(view, nullptr);
        window->DoEvent(mButtonHit, view, nullptr);
    }
    // The title bar, and the path menu's items below it (item 1 the log, item 2 its folder).
    static Point titleOf(TWindow* window) {
        const CLongRect_AC structure = window->GetStructureBounds();
        return Point{SInt16(structure.top + 5), SInt16(structure.left + 20)};
    }
    // The menu is centred on the window and starts at its top edge, so item 2 lies one item height
    // below item 1. The extra 4 and 10 put the point inside the item and not on its border.
    static Point menuItem(TWindow* window, SInt16 item) {
        const CLongRect_AC structure = window->GetStructureBounds();
        const SInt16 left = SInt16(structure.left + (structure.GetWidth() - WindowPresenter::kPopUpMinWidth) / 2);
        return Point{SInt16(structure.top + (item - 1) * WindowPresenter::kPopUpItemHeight + 4), SInt16(left + 10)};
    }

    // Must stay ahead of fRegistry and fLogPath, which are built from its path in declaration
    // order.
    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry{fTemp.path() / "registry"};
    std::shared_ptr<EndLogFolderPresenter> fPresenter = std::make_shared<EndLogFolderPresenter>();
    fs::path fLogPath = fTemp.path() / "Log Folder" / "Order Log.txt";
    std::unique_ptr<TFile> fLog;
};

TEST_F(EndLogFileWindow, ItsButtonsCloseItAndTheRevealButtonShowsThePathMenuFirst) {
    struct Case {
        const char* what;
        IDType button;
        bool menuShown;
    } cases[] = {{"done", ID("done"), false}, {"reveal", ID("reve"), true}, {"another view", ID("head"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fPresenter->fOpened.clear();
        TEndLogFileWindow* window = open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetLogFile(), fLog.get());
        // The plain view "head" is the counter-example: a hit on it must leave the window open.
        const bool closes = c.button != ID("head");
        if (c.menuShown)
            fInput.mouseDownAfter(5, menuItem(window, 2)).mouseUpAfter(8);
        hit(window, c.button);
        // Lets the next pass run. Closing waits for it, so the check must come after this call.
        Serve();
        EXPECT_EQ(isOpen(), !closes) << "closed on the next pass, never inside its own event";
        EXPECT_EQ(fPresenter->fOpened,
                  c.menuShown ? std::vector<fs::path>{fLogPath.parent_path()} : std::vector<fs::path>{});
        EXPECT_TRUE(fs::exists(fLogPath)) << "the window never touches the log";
        if (!closes)
            window->Close();
    }
}

TEST_F(EndLogFileWindow, OnlyACommandClickInTheTitleIsTakenAsAPathSelection) {
    TEndLogFileWindow* window = open();
    // Has to hold before the table below is built, because its menu points are computed from the
    // window.
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* what;
        UInt16 modifiers;
        bool withLog;
        Point choice;
        bool handled;
        size_t opened;
    } cases[] = {
        {"a folder chosen", cmdKey, true, menuItem(window, 2), true, 1},
        {"the log itself chosen", cmdKey, true, menuItem(window, 1), true, 0},
        {"nothing chosen", cmdKey, true, Point{5, 1500}, true, 0},
        // Last: a click that is not taken leaves its scripted menu choice unused.
        {"a plain click", 0, true, Point{5, 1500}, false, 0},
        {"no log", cmdKey, false, Point{5, 1500}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fPresenter->fOpened.clear();
        window->SetLogFile(c.withLog ? fLog.get() : nullptr);
        // Scripted before the click is handled, since the menu follows the mouse inside
        // HandlePathSelect.
        fInput.mouseDownAfter(5, c.choice).mouseUpAfter(8);
        // The window is called directly with a click placed in its title; only the modifiers
        // differ between cases.
        TToolboxEvent click(EventRecord{mouseDown, 0, TickCount(), titleOf(window), c.modifiers});
        EXPECT_EQ(window->HandlePathSelect(&click), c.handled);
        EXPECT_EQ(fPresenter->fOpened.size(), c.opened);
    }
    // The window stays open through all cases, so it is closed here by hand.
    window->Close();
}

} // namespace
