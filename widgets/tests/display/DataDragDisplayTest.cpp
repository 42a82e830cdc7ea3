// The station's own drags of data packages on a real X display (Xvfb), worked with xdotool: a view that drags a
// layout object package of its extent, as the thumbnails do, a drop target in the same window and a window beside
// it. While the drag moves, its dotted outline shows over the windows it crosses; Escape cancels it with the button
// still held (nothing dropped, no outline, no highlight left); a release over the target drops it and leaves
// nothing drawn behind. Screenshots of each step go to the test's output folder. Skips where Xvfb or xdotool is
// missing.
#include "platform/macapp/testsupport/DragTestViews.h"
#include "widgets/TDataDragger.h"
#include "widgets/TDataPackage.h"
#include "widgets/TDragHandler.h"
#include "widgets/tests/display/WidgetDisplayTest.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dragtest::TColouredView;

const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

std::vector<CLongPoint_AC> gDrops;

void RecordDrop(TView*, const CLongPoint_AC& point, TDataPackage*) {
    gDrops.push_back(point);
}

// Drags a layout object package of its extent from a press, as a thumbnail does.
class TPackageSourceView : public TColouredView {
public:
    TPackageSourceView() : TColouredView(RGBColor{0xFFFF, 0xD000, 0x6000}) {}
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent*, CPoint_AC) override {
        CLongRect_AC extent;
        GetExtent(extent);
        auto* package = new TLayoutObjectPackage;
        package->ILayoutObjectPackage(this, theMouse, FOUR_CHAR_CODE("layo"), extent, nullptr, 0);
        gApplication->PostCommand(NewDataDragger(package));
    }
};

TWindow* OpenWindow(const CLongRect_AC& content) {
    auto* window = new TWindow;
    window->SetFrame(content, false);
    window->Open();
    return window;
}

TView* AddView(TWindow* window, TView* view, const CLongRect_AC& frame) {
    view->SetFrame(frame, false);
    window->AddSubView(view);
    return view;
}

class DataDragDisplayTest : public WidgetDisplayTest {
protected:
    DataDragDisplayTest() : WidgetDisplayTest(NELV_TEST_DATA_DIR) { gDrops.clear(); }

    bool Shown(TWindow* window) {
        return kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); });
    }
    QPoint OnScreen(const TView* view, long h, long v) const {
        return fPresenter->ToQt(view->LocalToGlobal(CLongPoint_AC(h, v)).ToPoint());
    }
    // Once the pointer has rested at `at` for a while (the test's loop is inside the drag then), the whole screen
    // is saved as `name` and kept in `shot`.
    void ShotWhenPointerAt(QPoint at, const std::string& name, QImage& shot) {
        auto* timer = new QTimer(qApp);
        auto seen = std::make_shared<int>(0);
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, at, name, seen, &shot] {
            if (QCursor::pos() != at || ++*seen < 8)
                return;
            timer->stop();
            Shot(name, shot);
            timer->deleteLater();
        });
        timer->start();
    }
    void Shot(const std::string& name, QImage& shot) {
        QScreen* screen = QGuiApplication::primaryScreen();
        shot = screen->grabWindow(0).toImage();
        const fs::path file = kOutput / (name + ".png");
        EXPECT_TRUE(shot.save(QString::fromStdString(file.string()), "PNG")) << file;
    }
    // xdotool: press at `from`, move in steps to `to` and rest there; then Escape and a move while the button is
    // still held, resting at `after`; then the release.
    static std::vector<std::string> DragArgs(QPoint from, QPoint to, bool escape, QPoint after) {
        std::vector<std::string> args = {"mousemove", "--sync"};
        auto xy = [&](QPoint p) {
            args.push_back(std::to_string(p.x()));
            args.push_back(std::to_string(p.y()));
        };
        auto add = [&](std::initializer_list<const char*> more) { args.insert(args.end(), more.begin(), more.end()); };
        xy(from);
        add({"sleep", "0.3", "mousedown", "1", "sleep", "0.3", "mousemove"});
        xy(from + QPoint(8, 8));
        add({"sleep", "0.3", "mousemove"});
        xy((from + to) / 2);
        add({"sleep", "0.3", "mousemove"});
        xy(to - QPoint(3, 3));
        add({"sleep", "0.3", "mousemove"});
        xy(to);
        add({"sleep", "2"});
        if (escape) {
            add({"key", "Escape", "sleep", "0.3", "mousemove"});
            xy(after);
            add({"sleep", "2"});
        }
        add({"mouseup", "1", "sleep", "0.3"});
        return args;
    }

    std::unique_ptr<TSimpleDragHandler> fHandler;
};

TEST_F(DataDragDisplayTest, TheOutlineFollowsTheMouseOverTheWindowsEscapeCancelsAndADropLeavesNothingBehind) {
    TWindow* window = OpenWindow(CLongRect_AC(60, 120, 460, 420));
    TView* source = AddView(window, new TPackageSourceView, CLongRect_AC(20, 20, 100, 80));
    TView* target =
        AddView(window, new TColouredView(RGBColor{0xB000, 0xE000, 0xB000}), CLongRect_AC(200, 150, 380, 280));
    TWindow* beside = OpenWindow(CLongRect_AC(480, 120, 780, 420));
    AddView(beside, new TColouredView(RGBColor{0x9000, 0x9000, 0x9000}), CLongRect_AC(0, 0, 300, 300));
    fHandler.reset(NewSimpleDragHandler(target, &RecordDrop, FOUR_CHAR_CODE("layo")));
    window->Select();
    ASSERT_TRUE(Shown(window));
    ASSERT_TRUE(Shown(beside));
    kDriver.ServeUntil([] { return false; }, 300ms);

    const QPoint from = OnScreen(source, 40, 30);
    // The outline's top-left corner on the screen when the mouse is at `to`: the source's, moved with the mouse;
    // one of its pixels the grey pattern draws (global h + v even).
    auto cornerAt = [&](QPoint to) {
        QPoint corner = OnScreen(source, 0, 0) + (to - from);
        const Point global = fPresenter->FromQt(corner);
        if (((global.h + global.v) & 1) != 0)
            corner += QPoint(1, 0);
        return corner;
    };
    struct Case {
        const char* name;
        QPoint to;
        bool escape;
        size_t drops;
    };
    const Case cases[] = {
        // Over the target, then Escape: the highlight and the outline go, the release drops nothing.
        {"data-drag-escape", OnScreen(target, 90, 65), true, 0},
        // Across the gap between the windows (the outline over both), then back onto the target and let go there.
        {"data-drag-across-windows", OnScreen(window, 430, 150), false, 0},
        {"data-drag-drop", OnScreen(target, 60, 50), false, 1},
    };
    QImage before;
    Shot("data-drag-before", before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gDrops.clear();
        QImage moving, cancelled, after;
        const QPoint corner = cornerAt(c.to), rested = c.to + QPoint(6, 6);
        ShotWhenPointerAt(c.to, std::string(c.name) + "-moving", moving);
        if (c.escape)
            ShotWhenPointerAt(rested, std::string(c.name) + "-after-escape", cancelled);
        std::string failure;
        EXPECT_TRUE(kDriver.RunXdotool(DragArgs(from, c.to, c.escape, rested), &failure)) << failure;
        kDriver.ServeUntil([&] { return !StillDown() && gDrops.size() >= c.drops; }, 10s);
        kDriver.ServeUntil([] { return false; }, 300ms);
        Shot(std::string(c.name) + "-after", after);
        ASSERT_FALSE(moving.isNull());
        EXPECT_NE(moving.pixel(corner), before.pixel(corner)) << "the outline shows while the drag moves";
        EXPECT_EQ(moving.pixel(corner + QPoint(1, 0)), before.pixel(corner + QPoint(1, 0))) << "dotted";
        // The top edge goes on over the window beside when it reaches it.
        const QPoint onBeside = corner + QPoint(40, 0);
        if (fPresenter->FromQt(onBeside).h >= beside->GetContentBounds().left) {
            EXPECT_NE(moving.pixel(onBeside), before.pixel(onBeside)) << "the outline over the window beside";
        }
        if (c.escape) {
            ASSERT_FALSE(cancelled.isNull());
            EXPECT_EQ(cancelled, before) << "nothing left while the button is still held";
        }
        EXPECT_EQ(after, before) << "nothing left after the drag";
        EXPECT_EQ(gDrops.size(), c.drops);
        EXPECT_FALSE(StillDown());
    }
    beside->Close();
    window->Close();
}

} // namespace
