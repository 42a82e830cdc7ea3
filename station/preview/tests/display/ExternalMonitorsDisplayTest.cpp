// The external monitors on a real display: one Xvfb screen laid out as RandR monitors (A the main display, B a
// landscape and C a portrait display beside it). The server covers B and C; new pictures move along them (both
// directions), a portrait picture is turned on the landscape display and a landscape one on the portrait display,
// the stamps lie in the bands the settings give, the operator picks the display in the prompt with the mouse, and a
// display plugged in and another pulled out are taken in and dropped. Screenshots of every display in
// build/test-output/station_preview_display_tests/external-*.png.
#include "foundation/ColorProfiles.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StringUtils.h"
#include "platform/testing/XvfbDisplay.h"
#include "prefs/ColorSyncPrefs.h"
#include "station/preview/ExternalMonitors.h"
#include "station/preview/SlideShow.h"
#include "station/preview/tests/display/PreviewDisplayFixture.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <vector>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

using namespace previewdisplay;
using namespace std::chrono_literals;

const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

const QRect kDisplayA(0, 0, 800, 600), kDisplayB(800, 0, 640, 480), kDisplayC(1440, 0, 480, 640),
    kDisplayD(1920, 0, 640, 480);

const UInt8 kRed[3] = {255, 0, 0}, kGreen[3] = {0, 200, 0}, kBlue[3] = {0, 0, 255}, kYellow[3] = {255, 255, 0},
            kCyan[3] = {0, 255, 255}, kMagenta[3] = {255, 0, 255}, kWhite[3] = {255, 255, 255};

class ExternalMonitorsDisplayTest : public PreviewDisplayTest {
protected:
    static void SetUpTestSuite() {
        if (!ProgramOnPath("xrandr")) {
            gSkipReason = "xrandr is not installed (scripts/setup installs it)";
            return;
        }
        gSkipReason = displaytest::StartQtUnderXvfb(
            "station_preview_display_tests",
            [] {
                if (!displaytest::SetMonitor("A", kDisplayA, true) || !displaytest::SetMonitor("B", kDisplayB, false) ||
                    !displaytest::SetMonitor("C", kDisplayC, false))
                    std::fprintf(stderr, "xrandr could not lay out the displays\n");
            },
            "2560x800x24");
    }

    void SetUp() override {
        PreviewDisplayTest::SetUp();
        if (!onDisplay())
            return;
        ASSERT_TRUE(layoutIs({kDisplayA, kDisplayB, kDisplayC}));
        fSaved = *getMyExternalVideoPref();
        tExternalVideoPrefStruct& settings = *getMyExternalVideoPref();
        setMyExternalVideoPrefToFactoryDefaults(&settings);
        settings.mode = 2;
        settings.backgroundRed = settings.backgroundGreen = settings.backgroundBlue = 0x3000;
        // The date at the bottom in yellow, the file name without its extension at the top in cyan, the folder
        // turned along the left edge in magenta; all along the window's edges, 18 points.
        auto stamp = [&](int slot, SInt16 kind, SInt16 orientation, SInt16 top, const UInt8(&rgb)[3]) {
            tMonitorStamp& s = settings.stamps[slot];
            s.inUse = 1;
            s.kind = kind;
            s.orientation = orientation;
            s.top = top;
            s.hideExtension = 1;
            s.style.size = 18;
            s.style.red = UInt16(rgb[0] * 257);
            s.style.green = UInt16(rgb[1] * 257);
            s.style.blue = UInt16(rgb[2] * 257);
        };
        stamp(1, kStampDate, 3, 0, kYellow);
        stamp(2, kStampFileName, 3, 1, kCyan);
        stamp(3, kStampFolderName, 1, 0, kMagenta);
        fServer = std::make_unique<TExternalVideoWindowServer>();
        fServer->DoInit();
    }
    void TearDown() override {
        if (onDisplay()) {
            fServer.reset();
            *getMyExternalVideoPref() = fSaved;
            for (GWorldPtr picture : fPictures)
                DisposeGWorld(picture);
        }
        PreviewDisplayTest::TearDown();
    }
    void registerClasses() override { RegisterPreviewClasses(); }

    // The displays are exactly these, in any order.
    bool layoutIs(const std::vector<QRect>& expected) {
        const bool seen = kDriver.ServeUntil(
            [&] {
                const QList<QScreen*> screens = QGuiApplication::screens();
                if (screens.size() != int(expected.size()))
                    return false;
                for (QScreen* screen : screens)
                    if (std::find(expected.begin(), expected.end(), screen->geometry()) == expected.end())
                        return false;
                return true;
            },
            20s);
        RefreshDisplays();
        return seen;
    }
    bool displaysAre(size_t count) {
        const bool seen = kDriver.ServeUntil([&] { return QGuiApplication::screens().size() == int(count); }, 20s);
        RefreshDisplays();
        return seen;
    }
    // A picture of one colour with a white square in its top-left quarter (so that a turn shows).
    GWorldPtr picture(SInt16 width, SInt16 height, const UInt8 (&rgb)[3]) {
        const Rect bounds{0, 0, height, width};
        GWorldPtr p = myNewGWorld(&bounds);
        fillPixelMap(p, 0xFF000000u | (UInt32(rgb[0]) << 16) | (UInt32(rgb[1]) << 8) | rgb[2]);
        LockedGWorldInfo lock(p);
        for (int y = 0; y < height / 4; ++y)
            for (int x = 0; x < width / 4; ++x)
                GWorldInfoRow(lock.info, y)[x] = 0xFFFFFFFFu;
        fPictures.push_back(p);
        return p;
    }
    TExternalWindowInfo* info(GWorldPtr p, const char* file) {
        TExternalWindowInfo* record = NewTExternalWindowInfoPtr();
        record->picture = p;
        auto put = [&](SInt16 kind, const std::string& text) {
            record->strings[kind][0] = UInt8(text.size());
            std::memcpy(record->strings[kind] + 1, text.data(), text.size());
        };
        put(kStampDate, "28.12.2026");
        put(kStampFileName, file);
        put(kStampFolderName, "Sitting 0042");
        return record;
    }
    void settle() {
        kDriver.ServeUntil([] { return false; }, 500ms);
    }
    static QImage grab(const QRect& display) {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, display.x(), display.y(), display.width(), display.height())
            .toImage();
    }
    // Every display's picture, one file each.
    void screenshots(const std::string& name) {
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect g = screen->geometry();
            const std::filesystem::path file =
                kOutput / ("external-" + name + "-" + screen->name().toStdString() + ".png");
            EXPECT_TRUE(grab(g).save(QString::fromStdString(file.string()), "PNG")) << file;
        }
    }
    // The display's middle shows mostly that colour.
    static bool middleIs(const QRect& display, const UInt8 (&rgb)[3]) {
        const QImage shot = grab(display);
        const QRect middle(shot.width() / 2 - 30, shot.height() / 2 - 30, 60, 60);
        return pixelsNear(shot, middle, rgb) > 800;
    }

    tExternalVideoPrefStruct fSaved{};
    std::unique_ptr<TExternalVideoWindowServer> fServer;
    std::vector<GWorldPtr> fPictures;
};

TEST_F(ExternalMonitorsDisplayTest, PicturesMoveAlongTheDisplaysTurnedAndStamped) {
    ASSERT_EQ(fServer->GetNumberOfExternalDevices(), 2);
    EXPECT_TRUE(useExternalVideoMonitors());
    TExternalVideoWindow* b = fServer->GetWindow(1);
    TExternalVideoWindow* c = fServer->GetWindow(2);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(b->GetWindowRect().left, 800);
    EXPECT_EQ(c->GetWindowRect().left, 1440);

    // Mode 2: the new picture on display 1, the one before moved to display 2.
    EXPECT_EQ(fServer->DisplayImage(info(picture(1200, 800, kRed), "IMG_0001.JPG")), 0);
    EXPECT_EQ(fServer->DisplayImage(info(picture(600, 900, kGreen), "IMG_0002.JPG")), 0);
    EXPECT_TRUE(kDriver.ServeUntil([&] {
        return displaytest::ShownOnDisplay(fPresenter->GetWidget(*b)) &&
               displaytest::ShownOnDisplay(fPresenter->GetWidget(*c));
    }));
    settle();
    screenshots("shifted-away");
    EXPECT_TRUE(middleIs(kDisplayB, kGreen));
    EXPECT_TRUE(middleIs(kDisplayC, kRed));
    // Both pictures were turned to their display: the held pictures take the display's orientation.
    const Rect onB = myGetPortRect(b->GetDrawOffscreen()), onC = myGetPortRect(c->GetDrawOffscreen());
    EXPECT_GT(onB.right - onB.left, onB.bottom - onB.top) << "the portrait picture on the landscape display";
    EXPECT_LT(onC.right - onC.left, onC.bottom - onC.top) << "the landscape picture on the portrait display";

    // The stamps: the date's band at the bottom, the file name's at the top, the folder's turned at the left.
    const QImage shotB = grab(kDisplayB);
    const int band = 18 + 5;
    EXPECT_GT(pixelsNear(shotB, QRect(0, 480 - band, 640, band), kYellow, 60), 10) << "date at the bottom";
    EXPECT_EQ(pixelsNear(shotB, QRect(0, 60, 640, 360), kYellow, 60), 0);
    EXPECT_GT(pixelsNear(shotB, QRect(0, 0, 640, band), kCyan, 60), 10) << "file name at the top";
    EXPECT_GT(pixelsNear(shotB, QRect(0, 0, band, 480), kMagenta, 60), 10) << "folder along the left edge";
    EXPECT_EQ(CStr255_AC(b->GetDrawInfo().strings[kStampFileName]).ToString(), "IMG_0002.JPG");

    // Mode 1: the pictures move towards display 1 and the new one goes to the last display.
    getMyExternalVideoPref()->mode = 1;
    EXPECT_EQ(fServer->DisplayImage(info(picture(1000, 700, kBlue), "IMG_0003.JPG")), 0);
    settle();
    screenshots("shifted-towards");
    EXPECT_TRUE(middleIs(kDisplayB, kRed));
    EXPECT_TRUE(middleIs(kDisplayC, kBlue));

    // Never turned: the portrait picture stands upright on the landscape display, the background beside it.
    getMyExternalVideoPref()->rotation = 3;
    getMyExternalVideoPref()->mode = 2;
    EXPECT_EQ(fServer->DisplayImage(info(picture(600, 900, kGreen), "IMG_0004.JPG")), 0);
    settle();
    screenshots("not-turned");
    const QImage upright = grab(kDisplayB);
    EXPECT_TRUE(middleIs(kDisplayB, kGreen));
    const UInt8 background[3] = {0x30, 0x30, 0x30};
    EXPECT_GT(pixelsNear(upright, QRect(40, 100, 60, 200), background), 1000) << "the background left of it";
}

TEST_F(ExternalMonitorsDisplayTest, TheOperatorPicksTheDisplayInThePrompt) {
    ASSERT_EQ(fServer->GetNumberOfExternalDevices(), 2);
    fServer->DisplayImage(info(picture(1200, 800, kRed), "IMG_0001.JPG"));
    fServer->DisplayImage(info(picture(1200, 800, kBlue), "IMG_0002.JPG"));
    settle();
    getMyExternalVideoPref()->mode = 3;
    ctopStrcpy(getMyExternalVideoPref()->labels[2], "Window Wall");
    // While the prompt is posed: a screenshot, then the second display's button is clicked.
    QTimer::singleShot(1500, qApp, [this] { screenshots("prompt"); });
    const std::vector<std::string> args{"sleep",     "2.5",      "search", "--sync", "--name", "Choose a Monitor",
                                        "mousemove", "--window", "%1",     "195",    "342",    "click",
                                        "1"};
    const pid_t clicker = displaytest::SpawnXdotool(args);
    EXPECT_EQ(fServer->DisplayImage(info(picture(1200, 800, kGreen), "IMG_0003.JPG")), 0);
    EXPECT_TRUE(kDriver.FinishXdotool(clicker, args));
    settle();
    screenshots("prompt-answered");
    EXPECT_TRUE(middleIs(kDisplayB, kBlue)) << "display 1 keeps its picture";
    EXPECT_TRUE(middleIs(kDisplayC, kGreen)) << "display 2 took the new one";

    // Cancelled: nothing moves.
    const std::vector<std::string> cancel{"sleep", "2",     "search", "--sync", "--name", "Choose a Monitor",
                                          "key",   "Escape"};
    const pid_t escaper = displaytest::SpawnXdotool(cancel);
    EXPECT_EQ(fServer->DisplayImage(info(picture(1200, 800, kWhite), "IMG_0004.JPG")), 0);
    EXPECT_TRUE(kDriver.FinishXdotool(escaper, cancel));
    settle();
    EXPECT_TRUE(middleIs(kDisplayB, kBlue));
    EXPECT_TRUE(middleIs(kDisplayC, kGreen));
}

TEST_F(ExternalMonitorsDisplayTest, ADisplayPluggedInIsTakenInAndOnePulledOutDropped) {
    ASSERT_EQ(fServer->GetNumberOfExternalDevices(), 2);
    fServer->DisplayImage(info(picture(1200, 800, kRed), "IMG_0001.JPG"));
    ASSERT_TRUE(displaytest::SetMonitor("D", kDisplayD, false));
    ASSERT_TRUE(displaysAre(4));
    EXPECT_EQ(fServer->GetNumberOfExternalDevices(), 3);
    // Three displays, mode 2: after pictures 2, 3 and 4 the displays hold 4, 3, 2.
    fServer->DisplayImage(info(picture(1200, 800, kGreen), "IMG_0002.JPG"));
    fServer->DisplayImage(info(picture(1200, 800, kBlue), "IMG_0003.JPG"));
    fServer->DisplayImage(info(picture(1200, 800, kYellow), "IMG_0004.JPG"));
    settle();
    screenshots("three-displays");
    EXPECT_TRUE(middleIs(kDisplayB, kYellow));
    EXPECT_TRUE(middleIs(kDisplayC, kBlue));
    EXPECT_TRUE(middleIs(kDisplayD, kGreen));

    ASSERT_TRUE(displaytest::DeleteMonitor("C"));
    ASSERT_TRUE(displaysAre(3));
    EXPECT_EQ(fServer->GetNumberOfExternalDevices(), 2);
    EXPECT_EQ(fServer->GetWindow(1)->GetWindowRect().left, 800);
    EXPECT_EQ(fServer->GetWindow(2)->GetWindowRect().left, 1920);
    fServer->DisplayImage(info(picture(1200, 800, kCyan), "IMG_0005.JPG"));
    settle();
    screenshots("display-removed");
    EXPECT_TRUE(middleIs(kDisplayB, kCyan));
    EXPECT_TRUE(middleIs(kDisplayD, kYellow));
    // The layout of the suite comes back for the next test.
    // Each change is waited for on its own: a count of three seen before the removal arrives would hand the next
    // test a late change of displays, which takes the monitor windows away under it.
    ASSERT_TRUE(displaytest::DeleteMonitor("D"));
    ASSERT_TRUE(displaysAre(2));
    ASSERT_TRUE(displaytest::SetMonitor("C", kDisplayC, false));
    ASSERT_TRUE(layoutIs({kDisplayA, kDisplayB, kDisplayC}));
}

// The slide show and the print preview on the same displays.
class SlideShowDisplayTest : public ExternalMonitorsDisplayTest {
protected:
    void SetUp() override {
        ExternalMonitorsDisplayTest::SetUp();
        if (!onDisplay())
            return;
        fSavedSlides = *getMySlideShowPrefs();
        setMySlideShowPrefToFactoryDefaults(getMySlideShowPrefs());
        getMySlideShowPrefs()->expertMode = 1;
        getMySlideShowPrefs()->rows = 2;
        getMySlideShowPrefs()->columns = 2;
        getMySlideShowPrefs()->delay = 20;
        getMySlideShowPrefs()->pictureSize = 0;     // the pictures themselves
        getMySlideShowPrefs()->stamps[3].inUse = 1; // the file name at the bottom of each picture
        getMySlideShowPrefs()->stamps[3].style.red = 0xFFFF;
        getMySlideShowPrefs()->stamps[3].style.green = 0xFFFF;
        getMySlideShowPrefs()->stamps[3].relativeToWindow = 0;
        addSamplePictures(4);
        fBehaviour = new TSlideShowBehavior;
        gApplication->AddBehavior(fBehaviour);
        fColorSync.colorSyncPrefs = [this] { return fColorSyncRecord.data(); };
        fColorSync.printerType = [] { return SInt16(17); };
        fColorSync.status = [](ConstStr255Param) {};
        InstallColorSyncReaders(fColorSync);
        fControl = gViewServer->NewTemplateWindow(1249, nullptr);
        fControl->SetFrame(CLongRect_AC(40, 100, 460, 210), false);
        fControl->Open();
    }
    void TearDown() override {
        if (onDisplay()) {
            if (isSlideShowActive())
                startSlideShow(false);
            ResetColorSyncReaders();
            *getMySlideShowPrefs() = fSavedSlides;
        }
        ExternalMonitorsDisplayTest::TearDown();
    }
    QPoint centreOf(const TWindow& window, TView* view) const {
        CLongRect_AC frame;
        view->GetFrame(frame);
        const CLongPoint_AC inWindow = view->LocalToWindow(CLongPoint_AC(frame.GetWidth() / 2, frame.GetHeight() / 2));
        const CLongRect_AC content = window.GetContentBounds();
        return fPresenter->ToQt(Point{SInt16(content.top), SInt16(content.left)}) +
               QPoint(int(inWindow.h), int(inWindow.v));
    }

    tSlideShowPrefStruct fSavedSlides{};
    TSlideShowBehavior* fBehaviour = nullptr;
    TWindow* fControl = nullptr;
    ColorSyncReaders fColorSync;
    std::vector<UInt8> fColorSyncRecord = std::vector<UInt8>(sizeof(tColorSyncPrefs), 0);
};

TEST_F(SlideShowDisplayTest, TheShowRunsFullScreenPagesAndStopsOnAClick) {
    // The control window's Start works while the preview window is there (a plain window stands for it).
    TWindow* preview = gViewServer->NewTemplateWindow(kSlideShowWindowView, nullptr);
    preview->SetIdentifier(FOUR_CHAR_CODE("prev"));
    preview->SetFrame(CLongRect_AC(0, 400, 300, 600), false);
    preview->Open();
    fControl->Select();
    ASSERT_NE(FindWindowWithIdentifier(FOUR_CHAR_CODE("prev")), nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*fControl)); }));
    TView* star = fControl->FindSubView(FOUR_CHAR_CODE("star"));
    ASSERT_NE(star, nullptr);
    // Pages of three of the four pictures: 1 to 3, then 4, 1, 2.
    getMySlideShowPrefs()->rows = 1;
    getMySlideShowPrefs()->columns = 3;
    settle();
    screenshots("slide-show-control");
    EXPECT_TRUE(kDriver.RunXdotool(displaytest::MoveTo(centreOf(*fControl, star), {"click", "1"})));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return isSlideShowActive(); }));
    ASSERT_EQ(fBehaviour->GetWindowList().size(), 1u);
    TWindow* slides = fBehaviour->GetWindowList()[0];
    ASSERT_TRUE(kDriver.ServeUntil([&] { return fBehaviour->GetIndex() == 3; })) << "a page of three pictures";
    settle();
    screenshots("slide-show-page");
    QWidget* widget = fPresenter->GetWidget(*slides);
    EXPECT_TRUE(widget != nullptr && widget->isFullScreen() && widget->screen()->geometry() == kDisplayA);
    EXPECT_TRUE(kDriver.ServeUntil([&] { return fBehaviour->GetIndex() == 2; })) << "the next page";
    screenshots("slide-show-next-page");
    // A click into the show stops it and closes its window.
    EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(QPoint(200, 150))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !isSlideShowActive(); }));
    settle();
    screenshots("slide-show-stopped");
}

TEST_F(SlideShowDisplayTest, OnTheMonitorsThePagesMoveAlong) {
    getMySlideShowPrefs()->onExternalDisplays = 1;
    getMySlideShowPrefs()->rows = 1;
    getMySlideShowPrefs()->columns = 1;
    startSlideShow(true);
    ASSERT_TRUE(isSlideShowActive());
    EXPECT_EQ(fBehaviour->GetWindowList().size(), 2u);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return fBehaviour->GetIndex() >= 3; }));
    fBehaviour->Activate(false); // paused: the pages stay
    settle();
    screenshots("slide-show-on-monitors");
    EXPECT_NE(fServer->GetWindow(1)->FindSubView(kSlideShowMainViewID), nullptr);
    EXPECT_NE(fServer->GetWindow(2)->FindSubView(kSlideShowMainViewID), nullptr);
    const QImage onB = grab(kDisplayB), onC = grab(kDisplayC);
    EXPECT_NE(onB.pixel(320, 240), onC.pixel(240, 320)) << "two different pictures";
    startSlideShow(false);
}

TEST_F(SlideShowDisplayTest, ThePrintPreviewShowsThePagesFullScreenAndReturns) {
    GWorldPtr page = picture(850, 1100, kBlue);
    fPictures.pop_back(); // the preview takes it over
    QTimer::singleShot(1500, qApp, [this] { screenshots("print-preview"); });
    std::vector<std::string> ok{"sleep", "2.5", "key", "Return"};
    pid_t key = displaytest::SpawnXdotool(ok);
    EXPECT_EQ(DoPrintPreviewWithSlideWindow(page, nullptr, 1, 1, nullptr, nullptr), 0);
    EXPECT_TRUE(kDriver.FinishXdotool(key, ok));

    std::vector<std::string> kill{"sleep", "2", "key", "Escape"};
    key = displaytest::SpawnXdotool(kill);
    GWorldPtr killed = picture(850, 1100, kRed);
    fPictures.pop_back();
    EXPECT_EQ(DoPrintPreviewWithSlideWindow(killed, nullptr, 1, 1, nullptr, nullptr), 102) << "killed";
    EXPECT_TRUE(kDriver.FinishXdotool(key, kill));

    // Two pages side by side in the slide window.
    GWorldPtr left = picture(850, 1100, kGreen), right = picture(850, 1100, kYellow);
    fPictures.pop_back();
    fPictures.pop_back();
    QTimer::singleShot(1500, qApp, [this] { screenshots("print-preview-two-pages"); });
    key = displaytest::SpawnXdotool(ok);
    EXPECT_EQ(DoPrintPreviewWithSlideWindow(left, right, 1, 2, nullptr, nullptr), 0);
    EXPECT_TRUE(kDriver.FinishXdotool(key, ok));
}

} // namespace
