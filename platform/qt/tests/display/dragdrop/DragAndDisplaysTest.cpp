// The Drag Manager and several displays on a real X display, worked with xdotool: a drag inside a window, from a
// floating palette onto another window, onto a view that refuses it, and one cancelled by Escape; a framework
// tracker from a palette over another window; files dragged in
// from another program (a client of the test's own that starts an XDND drag); a modal window over a full-screen one
// on a display other than the main one; windows framed and full screen on each of two and then three displays, a
// display removed while windows are on it, and another display made the main one. The displays are RandR monitors
// of one Xvfb screen, which Qt takes for its screens. Screenshots of each step go to the test's output folder.
// Skips where Xvfb, xdotool or xrandr is missing.
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/Drag.h"
#include "platform/macapp/MacWindows.h"
#include "platform/macapp/TTracker.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/testsupport/DragTestViews.h"
#include "platform/qt/QtFrameworkWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/XvfbDisplay.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// POSIX leaves it to the program to declare this variable. XdndSource passes it to posix_spawn, so
// the client it starts inherits this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace dragtest;

// gApplication is read at each poll, not when the driver is built, so one driver made before any
// application exists serves the application of each test in turn.
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

// The displays: A is the main one; B beside it; C comes and goes.
const QRect kDisplayA(0, 0, 800, 600), kDisplayB(800, 0, 640, 480), kDisplayC(1440, 0, 1024, 768);

// Stands in for the program's application and notes the names of files it is asked to open, so a
// test can tell a drop that reached the application from one a view took.
class TFilesApplication : public TApplication {
public:
    void OpenOld(CommandNumber, CList_AC* files) override {
        // The list holds untyped pointers, here to FSSpec records. The name is a Pascal string:
        // its first byte is the length and the characters follow without a terminator. For
        // Portrait.jpg, name[0] is 12 and the text starts at name + 1.
        for (void* entry : *files) {
            const auto* spec = static_cast<const FSSpec*>(entry);
            fOpened.push_back(std::string(reinterpret_cast<const char*>(spec->name + 1), spec->name[0]));
        }
    }
    std::vector<std::string> fOpened;
};

class DragAndDisplaysTest : public displaytest::FrameworkDisplayTest {
protected:
    // Runs once for the suite, so the tests share one X display and must leave its layout of
    // monitors as they found it. Without xrandr the suite is not started and only the reason for
    // skipping is set.
    static void SetUpTestSuite() {
        if (!ProgramOnPath("xrandr")) {
            gSkipReason = "xrandr is not installed (scripts/setup installs it)";
            return;
        }
        // The screen must be large enough for the three displays side by side, although C is not
        // laid out yet: 800 + 640 + 1024 gives the width of 2464, and the tallest of them, C,
        // gives the height of 768.
        StartSuite(
            "platform_qt_drag_display_tests",
            [] {
                if (!displaytest::SetMonitor("A", kDisplayA, true) || !displaytest::SetMonitor("B", kDisplayB, false))
                    std::fprintf(stderr, "xrandr could not lay out the displays\n");
            },
            "2464x768x24");
    }

    // The caller gets ownership. fFiles is only a second pointer to the same object, kept so that
    // tests can read fOpened, and is valid no longer than the application.
    std::unique_ptr<TApplication> MakeApplication() override {
        auto app = std::make_unique<TFilesApplication>();
        fFiles = app.get();
        return app;
    }
    void SetUp() override {
        // This names DisplayTest's SetUp and leaves the framework for the end of this method,
        // because the resource folder and the window template have to be in place first.
        DisplayTest::SetUp();
        // A skip inside the called SetUp returns only from that call, so this method has to check
        // for it and leave by itself.
        if (IsSkipped())
            return;
        fResourceFolders = {fResources.path()};
        fs::create_directories(fResources.path() / "View");
        // A window without a title bar, which a display's bounds make full screen.
        std::ofstream(fResources.path() / "View/300.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>class</key><string>TWindow</string><key>id</key><string>full</string>"
               "<key>titleBar</key><false/>"
               "<key>frame</key><array><integer>100</integer><integer>120</integer><integer>300</integer>"
               "<integer>200</integer></array></dict></plist>\n";
        // The stream above was a temporary, destroyed at the end of its statement, so the template
        // is completely written and closed before the framework starts.
        SetUpFramework();
    }

    // The widget is looked up again at every poll instead of being held, so the wait also works
    // while the presenter has yet to make it or replaces it.
    bool Shown(TWindow* window) {
        return kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); });
    }
    // Goes from the view's coordinates to the framework's global ones and then to Qt's. The last
    // step matters because global coordinates start at the main display's top-left, which is not
    // Qt's origin once another display is the main one.
    QPoint OnScreen(const TView* view, long h, long v) const {
        return fPresenter->ToQt(view->LocalToGlobal(CLongPoint_AC(h, v)).ToPoint());
    }
    // Every display's picture, one file each: name-A.png, name-B.png …
    void Screenshots(const std::string& name) {
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect g = screen->geometry();
            // Window 0 stands for the whole X screen, of which the displays are parts, so a
            // display's own geometry picks out its part: B is the 640 by 480 piece that starts at
            // x 800. This is called while A, at 0,0, is the primary screen.
            const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, g.x(), g.y(), g.width(), g.height());
            const fs::path file = kOutput / (name + "-" + screen->name().toStdString() + ".png");
            EXPECT_TRUE(shot.save(QString::fromStdString(file.string()), "PNG")) << file;
        }
    }
    // Once the pointer rests at `at` during a drag (the test's loop is inside the drag then), waits a little and
    // takes the screenshots; the timer goes with the application.
    void ScreenshotsWhenPointerAt(QPoint at, const std::string& name) {
        auto* timer = new QTimer(qApp);
        // Counts the ticks that found the pointer in place. The lambda cannot change its own
        // copies, so the count lives behind a shared pointer. The sixth such tick takes the
        // pictures, after about 0.3 s, well within the 2 s for which DragArgs rests at the end.
        auto seen = std::make_shared<int>(0);
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, at, name, seen] {
            if (QCursor::pos() != at)
                return;
            if (++*seen < 6)
                return;
            // deleteLater only takes effect back in an event loop, so the timer is stopped first
            // and the pictures are taken once.
            timer->stop();
            Screenshots(name);
            timer->deleteLater();
        });
        timer->start();
    }
    // xdotool's arguments of a drag from `from` to `to`, resting at the end, then Escape or not, and the release.
    static std::vector<std::string> DragArgs(QPoint from, QPoint to, bool escape) {
        auto xy = [](QPoint p) { return std::vector<std::string>{std::to_string(p.x()), std::to_string(p.y())}; };
        // One xdotool run carries out the whole chain, and the sleeps between steps leave the
        // program time to handle each motion. From 100,100 to 300,200 the pointer presses at the
        // start, then goes to 108,108, to the midpoint 200,150, to 297,197 and finally to 300,200.
        std::vector<std::string> args = {"mousemove", "--sync"};
        auto add = [&](std::vector<std::string> more) { args.insert(args.end(), more.begin(), more.end()); };
        add(xy(from));
        add({"sleep", "0.3", "mousedown", "1", "sleep", "0.2", "mousemove"});
        add(xy(from + QPoint(8, 8)));
        add({"sleep", "0.3", "mousemove"});
        add(xy((from + to) / 2));
        add({"sleep", "0.3", "mousemove"});
        add(xy(to - QPoint(3, 3)));
        add({"sleep", "0.3", "mousemove"});
        add(xy(to));
        add({"sleep", "2"});
        // The key goes out while the button is still down, so a cancelled drag has ended before
        // the release arrives.
        if (escape)
            add({"key", "Escape", "sleep", "0.5"});
        add({"mouseup", "1", "sleep", "0.3"});
        return args;
    }

    TempFolder fResources;
    TFilesApplication* fFiles = nullptr;
};

// Runs four drags through the same two windows. The target accepts the picture flavour and notes
// its drops, the grey view takes none, and each source keeps the result of its drags. The two
// sources carry different numbers, 5 and 7, so the text of a drop also tells which one it came
// from.
TEST_F(DragAndDisplaysTest, DragsInsideAWindowFromAPaletteRefusedAndCancelled) {
    std::vector<Drop> drops;
    auto* target = new TDropTargetView(kPictureNumberFlavor, drops);
    TWindow* window = OpenWindowWith(target, CLongRect_AC(300, 80, 760, 380), false);
    auto* inWindow = new TDragSourceView(5);
    inWindow->SetFrame(CLongRect_AC(220, 10, 370, 110), false);
    window->AddSubView(inWindow);
    auto* other = new TColouredView(RGBColor{0x9000, 0x9000, 0x9000});
    other->SetFrame(CLongRect_AC(10, 150, 160, 250), false);
    window->AddSubView(other);
    auto* source = new TDragSourceView(7);
    TWindow* palette = OpenWindowWith(source, CLongRect_AC(40, 80, 240, 220), true);
    window->Select();
    ASSERT_TRUE(Shown(window));
    ASSERT_TRUE(Shown(palette));
    // A condition that is never true makes this a plain pause of 300 ms during which events are
    // still served. The result means nothing and is ignored.
    kDriver.ServeUntil([] { return false; }, 300ms);

    struct Case {
        const char* name;
        TDragSourceView* from;
        QPoint to;
        bool escape;
        OSErr result;
        std::vector<std::string> dropped;
    };
    // The Escape case ends over the view that would accept the drop, so its empty list comes from
    // the cancelling and not from a refusal. In the 150 by 100 views, the point 75,50 is the
    // middle.
    const Case cases[] = {
        {"drag-inside-window", inWindow, OnScreen(target, 60, 50), false, noErr, {"imag 5"}},
        {"drag-palette-onto-window", source, OnScreen(target, 90, 40), false, noErr, {"imag 7"}},
        {"drag-refused", source, OnScreen(other, 75, 50), false, dragNotAcceptedErr, {}},
        {"drag-escape", source, OnScreen(target, 75, 50), true, userCanceledErr, {}},
    };
    for (const Case& c : cases) {
        // Drops and results gather over the loop, so both are emptied before each drag. Otherwise
        // the check for exactly one result would count the earlier cases.
        drops.clear();
        c.from->fResults.clear();
        window->Select();
        kDriver.ServeUntil([] { return false; }, 200ms);
        ScreenshotsWhenPointerAt(c.to, c.name);
        std::string failure;
        EXPECT_TRUE(kDriver.RunXdotool(DragArgs(OnScreen(c.from, 75, 50), c.to, c.escape), &failure)) << failure;
        // A case that expects no drop waits for the source's result alone, since zero drops are
        // enough from the start. The outcome of the wait is not checked, because a timeout shows
        // up in the assertions that follow.
        kDriver.ServeUntil([&] { return !c.from->fResults.empty() && drops.size() >= c.dropped.size(); }, 10s);
        ASSERT_EQ(c.from->fResults.size(), 1u) << c.name;
        EXPECT_EQ(c.from->fResults[0], c.result) << c.name;
        std::vector<std::string> what;
        for (const Drop& d : drops)
            what.push_back(d.what);
        EXPECT_EQ(what, c.dropped) << c.name;
        EXPECT_FALSE(StillDown()) << c.name;
    }
    palette->Close();
    window->Close();
}

// The program's own drags are trackers of the framework: one started in a floating palette follows the mouse in
// global coordinates over another window, which the window system's grab of the pressed window does not hide.
class TGlobalTracker : public TTracker {
public:
    // Keeps a reference to the caller's vector, which therefore has to outlive the tracker.
    TGlobalTracker(const CLongPoint_AC& mouse, std::vector<CLongPoint_AC>& points)
        : TTracker(1100, nullptr, false, false, nullptr, nullptr, nullptr, mouse), fPoints(points) {}
    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC&, CLongPoint_AC&, CLongPoint_AC& next, bool) override {
        // The begin phase is left out, so the list holds what came after the press and its last
        // entry is where the mouse was released. Returning this object keeps it in charge of the
        // tracking.
        if (phase != trackBegin)
            fPoints.push_back(next);
        return this;
    }

private:
    std::vector<CLongPoint_AC>& fPoints;
};

class TTrackerSourceView : public TColouredView {
public:
    explicit TTrackerSourceView(std::vector<CLongPoint_AC>& points)
        : TColouredView(RGBColor{0xFFFF, 0xD000, 0x6000}), fPoints(points) {}
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent*, CPoint_AC) override {
        // The point arrives in this view's coordinates and is made global, since the pointer is
        // about to leave the palette for another window. The new tracker is handed to the
        // dispatcher and not deleted here.
        gDispatcher->PostCommand(new TGlobalTracker(LocalToGlobal(theMouse), fPoints));
    }

private:
    std::vector<CLongPoint_AC>& fPoints;
};

TEST_F(DragAndDisplaysTest, ATrackerFromAPaletteFollowsTheMouseOverAnotherWindow) {
    // Declared before the windows because the source view and the tracker it posts both write to
    // it by reference.
    std::vector<CLongPoint_AC> points;
    auto* page = new TColouredView(RGBColor{0xB000, 0xE000, 0xB000});
    TWindow* window = OpenWindowWith(page, CLongRect_AC(300, 80, 760, 380), false);
    TWindow* palette = OpenWindowWith(new TTrackerSourceView(points), CLongRect_AC(40, 80, 240, 220), true);
    ASSERT_TRUE(Shown(window));
    ASSERT_TRUE(Shown(palette));
    kDriver.ServeUntil([] { return false; }, 300ms);
    const QPoint from = OnScreen(palette->GetSubViews().front(), 75, 50), to = OnScreen(page, 60, 40);
    std::string failure;
    EXPECT_TRUE(kDriver.RunXdotool(DragArgs(from, to, false), &failure)) << failure;
    // Waits for the button to be up as well as for points, so that the last point is the release
    // and not one passed on the way.
    kDriver.ServeUntil([&] { return !points.empty() && !StillDown(); }, 5s);
    ASSERT_FALSE(points.empty());
    const Point end = points.back().ToPoint();
    EXPECT_EQ(fPresenter->ToQt(end), to);
    WindowRef ref = nullptr;
    // The palette ends at 240 across and the window begins at 300, so the release point can belong
    // to only one of them. FindWindow must name the window beneath, although the press was in the
    // palette.
    EXPECT_EQ(FindWindow(end, &ref), inContent);
    EXPECT_EQ(GetWindowObject(ref), window) << "the release lies over the other window";
    palette->Close();
    window->Close();
}

// The test's own XDND client: started at a place of the screen with the files to drag; its output says when it is
// shown and how its drag ended.
class XdndSource {
public:
    XdndSource(QPoint at, const std::vector<fs::path>& files, const fs::path& output) : fOutput(output) {
        std::vector<std::string> args = {nelvTestPath("NELV_XDND_SOURCE"), std::to_string(at.x()),
                                         std::to_string(at.y())};
        for (const fs::path& f : files)
            args.push_back(f.string());
        // posix_spawn wants an array of char pointers closed by a null. The pointers lead into the
        // strings of args, so args must not change between here and the spawn.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The client's standard output goes to the file. Truncating matters because the cases of
        // the test reuse one file: a "ready" left by the previous client would end the wait for
        // the next one too early.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The -1 marks a client that did not start, and the destructor checks for it. Passed to
        // kill, -1 would signal every process this user may signal.
        if (posix_spawn(&fPid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            fPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~XdndSource() {
        if (fPid > 0) {
            // The client is told to end and then waited for, so it is gone, and leaves no zombie,
            // before the next case starts its own at the same place.
            kill(fPid, SIGTERM);
            waitpid(fPid, nullptr, 0);
        }
    }
    // Reads the whole file afresh at each call, so polling sees whatever the client has written so
    // far. A file that cannot be opened gives an empty string.
    std::string Said() const {
        std::ifstream in(fOutput);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    pid_t fPid = -1;
    fs::path fOutput;
};

TEST_F(DragAndDisplaysTest, FilesDraggedInFromAnotherProgramReachTheViewOrTheApplication) {
    TempFolder temp;
    std::ofstream(temp.path() / "Portrait.jpg") << "x";
    std::vector<Drop> drops;
    // The target accepts only the file flavour here. Over it the view should get the file; at the
    // second case's point in the window the same drop should reach the application's OpenOld
    // instead.
    auto* target = new TDropTargetView(kDragFlavorTypeHFS, drops);
    TWindow* window = OpenWindowWith(target, CLongRect_AC(300, 80, 760, 380), false);
    ASSERT_TRUE(Shown(window));

    struct Case {
        const char* name;
        QPoint to;
        std::vector<std::string> dropped, opened;
    };
    const Case cases[] = {
        {"files-onto-view", OnScreen(target, 75, 50), {"file Portrait.jpg"}, {}},
        {"files-onto-window", OnScreen(window, 300, 200), {}, {"Portrait.jpg"}},
    };
    for (const Case& c : cases) {
        drops.clear();
        fFiles->fOpened.clear();
        XdndSource source(QPoint(60, 420), {temp.path() / "Portrait.jpg"}, temp.path() / "source.txt");
        ASSERT_TRUE(kDriver.ServeUntil([&] { return source.Said().find("ready") != std::string::npos; }));
        ScreenshotsWhenPointerAt(c.to, c.name);
        std::string failure;
        // The press at 120,460 falls 60 to the right of and 40 below the place where the client
        // was started.
        EXPECT_TRUE(kDriver.RunXdotool(DragArgs(QPoint(120, 460), c.to, false), &failure)) << failure;
        EXPECT_TRUE(kDriver.ServeUntil([&] { return source.Said().find("dropped") != std::string::npos; }, 10s))
            << c.name << ": " << source.Said();
        // The client's word and this program's handling of the drop come from two processes, so
        // each has its own wait. Counting both lists together also ends the wait when the file
        // went to the wrong one, which the comparisons below then report.
        kDriver.ServeUntil([&] { return drops.size() + fFiles->fOpened.size() >= 1; }, 5s);
        std::vector<std::string> what;
        for (const Drop& d : drops)
            what.push_back(d.what);
        EXPECT_EQ(what, c.dropped) << c.name;
        EXPECT_EQ(fFiles->fOpened, c.opened) << c.name;
    }
    window->Close();
}

// A window fitted to a display other than the main one is full screen there, and a window posed modally over it
// shows in front of it.
TEST_F(DragAndDisplaysTest, AModalWindowShowsOverAFullScreenWindowOnAnotherDisplay) {
    TWindow* full = gViewServer->NewTemplateWindow(300, nullptr);
    ASSERT_NE(full, nullptr);
    const Point b = fPresenter->FromQt(kDisplayB.topLeft());
    full->SetFrame(CLongRect_AC(b.h, b.v, b.h + kDisplayB.width(), b.v + kDisplayB.height()), false);
    auto* backdrop = new TColouredView(RGBColor{0x6000, 0x9000, 0xFFFF});
    full->AddSubView(backdrop);
    backdrop->SetFrame(CLongRect_AC(0, 0, kDisplayB.width(), kDisplayB.height()), false);
    full->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        QWidget* widget = fPresenter->GetWidget(*full);
        return displaytest::ShownOnDisplay(widget) && widget->isFullScreen() && widget->geometry() == kDisplayB;
    }));

    auto* modal = new TWindow;
    // The window object has to survive its closing, because this test deletes it itself after
    // Close.
    modal->SetFreeOnClosing(false);
    const QPoint middle = kDisplayB.center();
    const Point m = fPresenter->FromQt(middle);
    // QRect's centre of B is 1119,239, so with A as the main display the 300 by 200 window spans
    // 969 to 1269 across and 139 to 339 down, wholly on B.
    modal->SetFrame(CLongRect_AC(m.h - 150, m.v - 100, m.h + 150, m.v + 100), false);
    auto* face = new TColouredView(RGBColor{0xFFFF, 0xA000, 0xA000});
    modal->AddSubView(face);
    face->SetFrame(CLongRect_AC(0, 0, 300, 200), false);
    QRgb seen = 0;
    bool onB = false;
    int polls = 0, settled = 0;
    // PoseModally does not return until the window is dismissed, so the checks are put in a timer
    // that is started beforehand and fires inside the modal loop. It captures the locals by
    // reference, and stops before they go.
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        auto* widget = dynamic_cast<QtFrameworkWindow*>(fPresenter->GetWidget(*modal));
        // Drawn into its Qt window, and a little time for the display to show it.
        const bool drawn = displaytest::ShownOnDisplay(widget) && qRed(widget->GetImage().pixel(150, 100)) == 0xFF;
        // Eight ticks in a row must find the window drawn, about 0.4 s, and a single miss starts
        // the count again. The other counter ends the waiting after 400 ticks, about 20 s.
        settled = drawn ? settled + 1 : 0;
        if (settled < 8 && ++polls < 400)
            return;
        timer->stop();
        onB = widget->screen() != nullptr && widget->screen()->geometry() == kDisplayB;
        // Takes one pixel from the screen, not from the window's own image, so it shows which
        // window is in front. The modal face has red 0xFF there and the backdrop 0x60.
        seen = QGuiApplication::primaryScreen()->grabWindow(0, middle.x(), middle.y(), 1, 1).toImage().pixel(0, 0);
        Screenshots("modal-over-full-screen");
        modal->Dismiss(kNoIdentifier);
        timer->deleteLater();
    });
    timer->start();
    modal->PoseModally();
    EXPECT_TRUE(onB);
    EXPECT_EQ(qRed(seen), 0xFF) << "the modal window's face, not the backdrop, at the display's middle";
    EXPECT_EQ(qBlue(seen), 0xA0);
    modal->Close();
    delete modal;
    full->Close();
}

// Gives the framework's list of displays in Qt's coordinates, to compare with the rectangles set
// up through xrandr. The size comes from the differences of the edges: B, from 800 to 1440 across,
// gives a width of 640.
std::vector<QRect> ListedDisplays(const QtWindowPresenter& presenter) {
    std::vector<QRect> out;
    for (GDHandle device = GetDeviceList(); device != nullptr; device = GetNextDevice(device)) {
        const Rect r = GetDisplayBounds(device);
        out.push_back(QRect(presenter.ToQt(Point{r.top, r.left}), QSize(r.right - r.left, r.bottom - r.top)));
    }
    return out;
}

TEST_F(DragAndDisplaysTest, WindowsFramedAndFullScreenOnEachDisplayAndADisplayThatGoes) {
    // Qt and the framework each keep a list of displays, and both must have the new count before a
    // test relies on either.
    auto serveUntilDisplays = [&](size_t count) {
        return kDriver.ServeUntil([&] {
            return QGuiApplication::screens().size() == int(count) && ListedDisplays(*fPresenter).size() == count;
        });
    };
    ASSERT_TRUE(serveUntilDisplays(2));
    EXPECT_EQ(ListedDisplays(*fPresenter), (std::vector<QRect>{kDisplayA, kDisplayB}));
    const Rect main = GetDisplayBounds(GetMainScreenDevice());
    EXPECT_EQ(
        QRect(fPresenter->ToQt(Point{main.top, main.left}), QSize(main.right - main.left, main.bottom - main.top)),
        kDisplayA);

    // Puts a framed window on every listed display at once, then a full-screen window on one
    // display after another. Positions are taken from each display's top-left, so the same code
    // serves two displays and three.
    auto placeOnEach = [&](const char* name) {
        std::vector<TWindow*> windows;
        for (const QRect& display : ListedDisplays(*fPresenter)) {
            const Point topLeft = fPresenter->FromQt(display.topLeft());
            // A framed window inside the display, and a window fitted to it.
            auto* framed =
                OpenWindowWith(new TColouredView(RGBColor{0xFFFF, 0xA000, 0xA000}),
                               CLongRect_AC(topLeft.h + 40, topLeft.v + 60, topLeft.h + 340, topLeft.v + 260), false);
            windows.push_back(framed);
            EXPECT_TRUE(Shown(framed));
            EXPECT_EQ(fPresenter->GetWidget(*framed)->screen()->geometry(), display) << name;
        }
        kDriver.ServeUntil([] { return false; }, 400ms);
        Screenshots(std::string(name) + "-framed");
        for (TWindow* w : windows)
            w->Close();
        for (const QRect& display : ListedDisplays(*fPresenter)) {
            TWindow* full = gViewServer->NewTemplateWindow(300, nullptr);
            auto* fill = new TColouredView(RGBColor{0x6000, 0x9000, 0xFFFF});
            full->AddSubView(fill);
            const Point topLeft = fPresenter->FromQt(display.topLeft());
            full->SetFrame(
                CLongRect_AC(topLeft.h, topLeft.v, topLeft.h + display.width(), topLeft.v + display.height()), false);
            // The margin of 20 leaves the window itself showing round the coloured view. On B the
            // view runs from 20,20 to 620,460.
            fill->SetFrame(CLongRect_AC(20, 20, display.width() - 20, display.height() - 20), false);
            full->Open();
            QWidget* widget = nullptr;
            EXPECT_TRUE(kDriver.ServeUntil([&] {
                widget = fPresenter->GetWidget(*full);
                return displaytest::ShownOnDisplay(widget) && widget->isFullScreen() && widget->geometry() == display &&
                       widget->screen()->geometry() == display;
            })) << name
                << " full screen on " << display.x();
            kDriver.ServeUntil([] { return false; }, 400ms);
            Screenshots(std::string(name) + "-full-screen-on-" + std::to_string(display.x()));
            full->Close();
        }
    };
    placeOnEach("two-displays");

    // A third display comes while the program runs.
    ASSERT_TRUE(displaytest::SetMonitor("C", kDisplayC, false));
    ASSERT_TRUE(serveUntilDisplays(3));
    EXPECT_EQ(ListedDisplays(*fPresenter), (std::vector<QRect>{kDisplayA, kDisplayB, kDisplayC}));
    placeOnEach("three-displays");

    // It goes again while a full-screen and a framed window are on it: both move to the main display.
    int heard = 0;
    // The handler counts into a local variable, so it is removed by its token once the count has
    // been checked. At least one call is required, not exactly one.
    const long token = AddDisplayChangeHandler([&] { ++heard; });
    TWindow* full = gViewServer->NewTemplateWindow(300, nullptr);
    const Point c = fPresenter->FromQt(kDisplayC.topLeft());
    full->SetFrame(CLongRect_AC(c.h, c.v, c.h + kDisplayC.width(), c.v + kDisplayC.height()), false);
    full->AddSubView(new TColouredView(RGBColor{0x6000, 0x9000, 0xFFFF}));
    full->GetSubViews().back()->SetFrame(CLongRect_AC(20, 20, 300, 200), false);
    full->Open();
    TWindow* framed = OpenWindowWith(new TColouredView(RGBColor{0xFFFF, 0xA000, 0xA000}),
                                     CLongRect_AC(c.h + 100, c.v + 300, c.h + 400, c.v + 500), false);
    ASSERT_TRUE(Shown(full));
    ASSERT_TRUE(Shown(framed));
    ASSERT_TRUE(displaytest::DeleteMonitor("C"));
    ASSERT_TRUE(serveUntilDisplays(2));
    EXPECT_GE(heard, 1);
    RemoveDisplayChangeHandler(token);
    const Point a = fPresenter->FromQt(kDisplayA.topLeft());
    // The full-screen window takes the main display's size, going from 1024 by 768 to 800 by 600.
    // The framed one keeps its size and its offset within the display: from 1540,300 on C it goes
    // to 100,300 on A.
    EXPECT_EQ(full->GetContentBounds(), CLongRect_AC(a.h, a.v, a.h + kDisplayA.width(), a.v + kDisplayA.height()));
    EXPECT_EQ(framed->GetContentBounds(), CLongRect_AC(a.h + 100, a.v + 300, a.h + 400, a.v + 500));
    EXPECT_TRUE(kDriver.ServeUntil([&] {
        QWidget* widget = fPresenter->GetWidget(*full);
        QWidget* other = fPresenter->GetWidget(*framed);
        return widget != nullptr && widget->isFullScreen() && widget->geometry() == kDisplayA && other != nullptr &&
               kDisplayA.contains(other->geometry());
    }));
    framed->Select();
    kDriver.ServeUntil([] { return false; }, 400ms);
    Screenshots("display-removed");
    full->Close();

    // Another display becomes the main one: global coordinates start at its top-left now, and the window stays
    // where it is on the screen.
    QWidget* widget = fPresenter->GetWidget(*framed);
    ASSERT_NE(widget, nullptr);
    const QRect before = widget->geometry();
    const CLongRect_AC content = framed->GetContentBounds();
    auto primaryIs = [](const QRect& display) {
        return QGuiApplication::primaryScreen() != nullptr && QGuiApplication::primaryScreen()->geometry() == display;
    };
    ASSERT_TRUE(displaytest::DeleteMonitor("B"));
    // The star before the name asks xrandr to make the monitor the primary one. B is deleted first
    // and then set again under the same name and bounds, so only its role changes.
    ASSERT_TRUE(displaytest::SetMonitor("*B", kDisplayB, false));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return primaryIs(kDisplayB) && ListedDisplays(*fPresenter).size() == 2; }));
    const Rect newMain = GetDisplayBounds(GetMainScreenDevice());
    EXPECT_EQ(newMain.left, 0);
    EXPECT_EQ(newMain.right, kDisplayB.width());
    // Global coordinates now count from B's top-left, 800 to the right of the old origin. The
    // window's left edge goes from 100 to -700 and its right edge from 400 to -400, while its
    // height on the screen stays the same.
    EXPECT_EQ(framed->GetContentBounds(), CLongRect_AC(content.left - kDisplayB.x(), content.top - kDisplayB.y(),
                                                       content.right - kDisplayB.x(), content.bottom - kDisplayB.y()));
    // The pause gives a late move of the widget time to happen, so the comparison of its place
    // would notice one.
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_EQ(widget->geometry(), before);
    // B as it was, beside the main display A.
    ASSERT_TRUE(displaytest::DeleteMonitor("B"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return primaryIs(kDisplayA) && ListedDisplays(*fPresenter).size() == 1; }));
    ASSERT_TRUE(displaytest::SetMonitor("B", kDisplayB, false));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return primaryIs(kDisplayA) && ListedDisplays(*fPresenter).size() == 2; }));
    framed->Close();
}

} // namespace
