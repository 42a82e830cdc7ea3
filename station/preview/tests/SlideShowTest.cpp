// The slide show without a display: the grid of a page, pages filled picture by picture (wrapping, marked pictures
// only), the behaviour started only with its control window open and stepping on the virtual clock, the window list
// along the external monitors, and the print preview: refused while the show runs, killed (102) or dismissed (0).
#include "station/preview/SlideShow.h"

#include "foundation/ColorProfiles.h"
#include "foundation/OffscreenImages.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/VirtualClock.h"
#include "prefs/ColorSyncPrefs.h"
#include "station/preview/ExternalMonitors.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

namespace fs = std::filesystem;

using previewtest::Displays;

// Brings the application framework and the preview's folder and image list together. The tests
// drive the behaviour directly, so no real display or waiting is involved.
class SlideShowTest : public FrameworkFixture, protected previewtest::PreviewTree {
protected:
    SlideShowTest() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterPreviewClasses();
        makePreviewTree();
        // The presenter has to be in place before RefreshDisplays, which takes up the displays it
        // offers; here there are no external ones.
        UsePresenter(std::make_shared<Displays>(0));
        RefreshDisplays();
        // Both records are saved before the defaults are set, because the tests write into the
        // live preferences and TearDown copies these back.
        fSavedSlides = *getMySlideShowPrefs();
        fSavedMonitors = *getMyExternalVideoPref();
        setMySlideShowPrefToFactoryDefaults(getMySlideShowPrefs());
        gApplication->AddBehavior(fBehaviour = new TSlideShowBehavior);
    }
    void TearDown() override {
        // The pages' windows were never opened; a stopped show leaves its own windows standing, as on the station.
        for (TWindow* window : fWindows)
            delete window;
        gApplication->CloseAllWindows();
        *getMySlideShowPrefs() = fSavedSlides;
        *getMyExternalVideoPref() = fSavedMonitors;
        removePreviewTree();
    }
    // A main view of the slide-show window's size (1000 x 600) with that grid.
    TSlideShowMainView* page(SInt16 rows, SInt16 columns) {
        TWindow* window = gViewServer->NewTemplateWindow(kSlideShowWindowView, nullptr);
        // The frame is set before the main view is created and the grid laid out, since the cell
        // sizes follow from it.
        window->SetFrame(CLongRect_AC(0, 0, 1000, 600), false);
        auto* main = dynamic_cast<TSlideShowMainView*>(
            gViewServer->DoCreateViews(nullptr, window, kSlideShowMainView, CLongPoint_AC(0, 0)));
        // Not a fatal check: those can only be used in functions returning void. The caller gets
        // the null pointer and must test it.
        EXPECT_NE(main, nullptr);
        if (main != nullptr)
            main->Setup(rows, columns);
        // The window is recorded even when the view could not be made, so TearDown deletes it in
        // that case too.
        fWindows.push_back(window);
        return main;
    }
    // Lists the picture numbers in the order of the subviews, which is row by row. Subviews that
    // are not slide views are passed over.
    static std::vector<SInt16> positions(TSlideShowMainView* main) {
        std::vector<SInt16> shown;
        for (TView* cell : main->GetSubViews())
            if (auto* picture = dynamic_cast<TSlideShowView*>(cell))
                shown.push_back(picture->GetPosition());
        return shown;
    }
    // startSlideShow does nothing until this window is open, so tests that need a running show
    // call this first.
    TWindow* openControlWindow() {
        TWindow* control = gViewServer->NewTemplateWindow(1249, nullptr);
        control->Open();
        return control;
    }

    tSlideShowPrefStruct fSavedSlides{};
    tExternalVideoPrefStruct fSavedMonitors{};
    TSlideShowBehavior* fBehaviour = nullptr;
    std::vector<TWindow*> fWindows;
};

TEST_F(SlideShowTest, AGridOfCellsWithFivePixelGaps) {
    TSlideShowMainView* main = page(2, 3);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->GetSubViews().size(), 6u);
    CLongRect_AC frame;
    // Cells are numbered row by row from 0, so index 4 in three columns is 1 × 3 + 1.
    main->GetSubViews()[4]->GetFrame(frame); // row 2, column 2
    // Three columns have four gaps of 5 across, which leaves 980 and cells 326 wide; two rows have
    // three gaps, which leaves 585 and cells 292 high. The remainders are dropped.
    EXPECT_EQ(frame.GetWidth(), (1000 - 20) / 3);
    EXPECT_EQ(frame.GetHeight(), (600 - 15) / 2);
    EXPECT_EQ(frame.left, 5 + 326 + 5);
    EXPECT_EQ(frame.top, 5 + 292 + 5);
    // The last character of the identifier is the cell's index counted from 0, not its picture
    // number.
    EXPECT_EQ(main->GetSubViews()[5]->GetIdentifier(), FOUR_CHAR_CODE("ima5"));
    TSlideShowMainView* single = page(0, 0);
    EXPECT_EQ(single->GetSubViews().size(), 1u) << "rows and columns of 0 are taken as 1";
    EXPECT_EQ(single->GetRows(), 1);
}

TEST_F(SlideShowTest, PagesFillPictureByPictureAndWrap) {
    addSamplePictures(3);
    TSlideShowMainView* main = page(2, 2);
    // Position 0 stands before the first picture, so the next page begins with picture 1.
    main->SetCurrentImage(0);
    EXPECT_EQ(main->NextPage(), 1) << "the position wrapped to the first picture";
    // Three pictures on four cells start over in the middle of the page. The next page goes on
    // from position 1, so it begins with picture 2.
    EXPECT_EQ(positions(main), (std::vector<SInt16>{1, 2, 3, 1}));
    EXPECT_EQ(main->NextPage(), 2);
    EXPECT_EQ(positions(main), (std::vector<SInt16>{2, 3, 1, 2}));
    TSlideShowMainView* second = page(1, 2);
    second->SetCurrentImage(0);
    EXPECT_EQ(second->NextPage(), 2) << "a page that ends on the last picture does not wrap";
    EXPECT_EQ(positions(second), (std::vector<SInt16>{1, 2}));
    EXPECT_NE(main->GetOffscreen(), nullptr);
}

TEST_F(SlideShowTest, MarkedOnlyShowsTheMarkedPicturesOnceWhenTheyFitOnAPage) {
    addSamplePictures(4);
    markImages({1, 3, 4});
    getMySlideShowPrefs()->markedOnly = 1;
    TSlideShowMainView* main = page(2, 2);
    main->SetCurrentImage(0);
    // Picture 2 is not marked and is skipped, and the fourth cell starts over with picture 1.
    // Since the three marked ones fit on four cells, a further page would bring nothing new, and
    // NextPage answers 0.
    EXPECT_EQ(main->NextPage(), 1);
    EXPECT_EQ(positions(main), (std::vector<SInt16>{1, 3, 4, 1}));
    EXPECT_EQ(main->NextPage(), 0) << "the page stays as it is";
}

TEST_F(SlideShowTest, TheShowStartsOnlyWithItsControlWindowAndStepsOnTheDelay) {
    ScopedVirtualClock clock(1000);
    addSamplePictures(3);
    startSlideShow(true);
    EXPECT_FALSE(isSlideShowActive()) << "no control window: nothing at all";

    getMySlideShowPrefs()->expertMode = 1;
    getMySlideShowPrefs()->delay = 120;
    TWindow* control = openControlWindow();
    startSlideShow(true);
    ASSERT_TRUE(isSlideShowActive());
    // The running show asks for idle calls at short intervals. Once stopped it sets the interval
    // to the largest 32-bit value, so it practically gets none.
    EXPECT_EQ(fBehaviour->GetIdleFreq(), 30);
    auto* star = dynamic_cast<TButton*>(control->FindSubView(FOUR_CHAR_CODE("star")));
    ASSERT_NE(star, nullptr);
    CStr255_AC title;
    star->GetTitle(title);
    EXPECT_EQ(title.ToString(), "Stop");
    ASSERT_EQ(fBehaviour->GetWindowList().size(), 1u);
    TWindow* slides = fBehaviour->GetWindowList()[0];

    // The first step comes at once (the last step was at 0), the next once the delay has passed.
    fBehaviour->DoIdle(idleContinue);
    EXPECT_EQ(fBehaviour->GetIndex(), 1);
    EXPECT_TRUE(slides->IsShown());
    clock->advance(60);
    fBehaviour->DoIdle(idleContinue);
    EXPECT_EQ(fBehaviour->GetIndex(), 1) << "not before the delay";
    clock->advance(61);
    fBehaviour->DoIdle(idleContinue);
    EXPECT_EQ(fBehaviour->GetIndex(), 2);
    fBehaviour->PreviousPage();
    EXPECT_EQ(fBehaviour->GetIndex(), 1) << "back two pages of one picture, then the next drawn";

    // A key does nothing while the show runs.
    fBehaviour->StartSlideShow(false);
    EXPECT_FALSE(isSlideShowActive());
    EXPECT_EQ(fBehaviour->GetIdleFreq(), 0x7FFFFFFF);
    star->GetTitle(title);
    EXPECT_EQ(title.ToString(), "Start");
    // Stopping empties the window list, so a window taken from it earlier must not be looked up
    // there again.
    EXPECT_TRUE(fBehaviour->GetWindowList().empty());
}

TEST_F(SlideShowTest, OnTheMonitorsTheWindowListFollowsTheShiftDirection) {
    // SetUp offered no external display. The new presenter and the refresh must come before
    // DoInit, which sets up the server's two devices from them.
    UsePresenter(std::make_shared<Displays>(2));
    RefreshDisplays();
    setMyExternalVideoPrefToFactoryDefaults(getMyExternalVideoPref());
    TExternalVideoWindowServer server;
    server.DoInit();
    ASSERT_EQ(server.GetNumberOfExternalDevices(), 2);
    openControlWindow();
    getMySlideShowPrefs()->onExternalDisplays = 1;
    getMySlideShowPrefs()->expertMode = 1;
    // With mode 2 the list runs from window 1 to window 2, with mode 1 it runs backwards.
    for (SInt16 mode : {SInt16(2), SInt16(1)}) {
        getMyExternalVideoPref()->mode = mode;
        startSlideShow(true);
        const std::vector<TWindow*> expected = mode == 2
                                                   ? std::vector<TWindow*>{server.GetWindow(1), server.GetWindow(2)}
                                                   : std::vector<TWindow*>{server.GetWindow(2), server.GetWindow(1)};
        EXPECT_EQ(fBehaviour->GetWindowList(), expected) << mode;
        // The show is stopped before the mode changes, so the next start builds its window list
        // afresh.
        startSlideShow(false);
    }
    // Pages move along the monitors: the newest on the first of the list, the one before on the next.
    addSamplePictures(2);
    getMyExternalVideoPref()->mode = 2;
    startSlideShow(true);
    // Two pages are needed: after one alone the second monitor would have no page to show.
    fBehaviour->NextPage();
    fBehaviour->NextPage();
    EXPECT_NE(server.GetWindow(1)->FindSubView(kSlideShowMainViewID), nullptr);
    EXPECT_NE(server.GetWindow(2)->FindSubView(kSlideShowMainViewID), nullptr);
    EXPECT_FALSE(server.GetWindow(1)->GetShowPicture()) << "the page, not the monitor's picture";
    startSlideShow(false);
    // A new picture for the monitors takes them back from the show.
    const Rect bounds{0, 0, 40, 60};
    TExternalWindowInfo* info = NewTExternalWindowInfoPtr();
    info->picture = myNewGWorld(&bounds);
    // The pointer is kept aside because info is not used again once it has gone to DisplayImage.
    // The picture itself is freed by the test at the end.
    GWorldPtr picture = info->picture;
    EXPECT_EQ(server.DisplayImage(info), 0);
    EXPECT_EQ(server.GetWindow(1)->FindSubView(kSlideShowMainViewID), nullptr);
    EXPECT_TRUE(server.GetWindow(1)->GetShowPicture());
    DisposeGWorld(picture);
}

TEST_F(SlideShowTest, ThePrintPreviewIsRefusedDuringTheShowAndReportsItsKill) {
    // Colour management off: the pages are shown as composed.
    std::vector<UInt8> colorSyncRecord(sizeof(tColorSyncPrefs), 0);
    ColorSyncReaders colorSync;
    colorSync.colorSyncPrefs = [&] { return colorSyncRecord.data(); };
    colorSync.printerType = [] { return SInt16(17); };
    colorSync.status = [](ConstStr255Param) {};
    InstallColorSyncReaders(colorSync);
    const Rect bounds{0, 0, 300, 200};
    openControlWindow();
    startSlideShow(true);
    ASSERT_TRUE(isSlideShowActive());
    // The refusal gives 102, the same result as a killed preview, so a caller cannot tell the two
    // apart by it.
    EXPECT_EQ(DoPrintPreviewWithSlideWindow(myNewGWorld(&bounds), nullptr, 1, 1, nullptr, nullptr), 102);
    // The show has to be stopped here, or the previews below would be refused as well and never
    // open their window.
    startSlideShow(false);

    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (const auto& [button, result] :
         {std::pair{FOUR_CHAR_CODE("kill"), 102}, std::pair{FOUR_CHAR_CODE("ok  "), 0}}) {
        // Copied into a plain variable because a C++17 lambda cannot capture a structured binding.
        const IDType answer = button;
        // Posted before the preview is started, because DoPrintPreviewWithSlideWindow does not
        // return until its modal window is dismissed; a command posted afterwards would come too
        // late.
        gApplication->PostCommand(new TWhileModal(
            [answer] {
                TWindow* modal = gApplication->GetModalWindow();
                // While no modal window is open yet the answer is false, meaning the work is not
                // done.
                if (modal == nullptr)
                    return false;
                CLongRect_AC frame;
                modal->GetFrame(frame);
                EXPECT_EQ(frame.GetWidth(), 1000) << "the whole main display";
                modal->Dismiss(answer);
                return true;
            },
            limit));
        EXPECT_EQ(DoPrintPreviewWithSlideWindow(myNewGWorld(&bounds), nullptr, 1, 1, nullptr, nullptr), result);
    }
    // The installed readers refer to locals of this test, so they must be taken out before it
    // returns.
    ResetColorSyncReaders();
}

} // namespace
