// The drop view in the preview window's drag-and-drop mode on a real X display (Xvfb) through the display
// presenter: a template of four frames is built empty, and Home typed with xdotool fills it with the four pictures
// of the list; the window's part of the screen must then show each picture's colours. Screenshots go to the test's
// output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "prefs/PrinterKinds.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropTextView.h"
#include "station/composition/TDropView.h"
#include "station/composition/tests/display/CompositionDisplayFixture.h"
#include "station/layout/LayoutClasses.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPreviewPageView.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/TDataDragger.h"
#include "widgets/TDataPackage.h"
#include "widgets/TDragHandler.h"
#include "widgets/WidgetClasses.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include <gtest/gtest.h>

#include <fstream>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

using previewdisplay::pixelsNear;

class DropViewDisplayTest : public compositiondisplay::CompositionDisplayTest {
protected:
    static void SetUpTestSuite() { startSuite("station_composition_tests"); }

    // A template of 8 by 6 inches with four frames of 3.5 by 2.5 inches, two by two, in the templates folder.
    FSSpec writeFourFrameTemplate() {
        return writeFramesTemplate("Four Up", {{36, 36}, {306, 36}, {36, 234}, {306, 234}});
    }

    template <class T> static T* textAt(long left, long top, long right, long bottom, const char* string, SInt16 size) {
        T* object = T::New(CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(right), LayoutFixed(bottom)));
        if (string != nullptr)
            object->fText = string;
        object->fTextInfo.size = size;
        return object;
    }
    // A template of 8 by 6 inches: a caption over two frames, a node "Wallet" (a frame and its caption, 3 by 1.5
    // inches, in the nodes folder) below them and a file-name stamp at the bottom.
    FSSpec writeCaptionedTemplate() {
        CList_AC node;
        node.InsertLast(frameAt(0, 0, 108, 108));
        node.InsertLast(textAt<TTextObject>(116, 10, 216, 50, "Wallet", 18));
        writeLayout(tree() / "app" / "Wallet", tLayoutPage{108, 216, 3, 1.5f, 72}, node);
        CList_AC objects;
        objects.InsertLast(textAt<TTextObject>(36, 8, 540, 60, "Summer Camp 2026", 30));
        objects.InsertLast(frameAt(36, 72, 270, 252));
        objects.InsertLast(frameAt(306, 72, 540, 252));
        auto* wallet = new TNodeViewObject;
        FSSpec nodeFile{};
        nodeFile.name[0] = 6;
        std::memcpy(nodeFile.name + 1, "Wallet", 6);
        wallet->INodeViewObject(CLongRect_AC(LayoutFixed(36), LayoutFixed(270), LayoutFixed(252), LayoutFixed(378)),
                                nodeFile, nullptr);
        // The node prints grey, and its frame shows its picture grey.
        wallet->fNodeColour = false;
        objects.InsertLast(wallet);
        TStampObject* stamp = textAt<TStampObject>(36, 396, 400, 426, nullptr, 16);
        stamp->fStringNumber = TStampObject::kStampFileName;
        objects.InsertLast(stamp);
        writeLayout(tree() / "app" / "Captioned", tLayoutPage{432, 576, 8, 6, 72}, objects);
        FSSpec spec{};
        spec.name[0] = 9;
        std::memcpy(spec.name + 1, "Captioned", 9);
        return spec;
    }

    QRect OnScreen(const TWindow& window) const {
        const CLongRect_AC content = window.GetContentBounds();
        const QPoint topLeft = fPresenter->ToQt(Point{SInt16(content.top), SInt16(content.left)});
        return QRect(topLeft, QSize(int(content.GetWidth()), int(content.GetHeight())));
    }
};

TEST_F(DropViewDisplayTest, HomeFillsTheFramesWithThePictures) {
    addSamplePictures(4, 640);
    TPreviewImageWindow* window = makeDragAndDropWindow(writeFourFrameTemplate());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    auto* page = dynamic_cast<TDropView*>(window->FindSubView(FOUR_CHAR_CODE("view")));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetNumberNodes(), 4);
    // What the preview window asks of its page through the page's interface: four image objects, and a first
    // frame without a picture yet.
    auto* asked = dynamic_cast<TPreviewPageView*>(window->FindSubView(FOUR_CHAR_CODE("view")));
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->GetNumberOfImageObjects(), 4);
    TPreviewPictureView* first = asked->FirstPictureView();
    ASSERT_NE(first, nullptr);
    FSSpec picture{};
    EXPECT_FALSE(first->GetPictureFile(picture));
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "drop-view-1-empty-page.png"));

    const QRect area = OnScreen(*window);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(QPoint(area.left() + 4, area.top() + 4))));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Home")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return page->GetCurrentPage() == 1; }, std::chrono::seconds(10)));
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "drop-view-2-filled-page.png"));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    for (const previewtest::SampleScene& scene : previewtest::kScenes)
        EXPECT_GT(pixelsNear(screen, area, scene.sky), 200) << scene.name;
    // The first frame now shows the first picture.
    EXPECT_TRUE(first->GetPictureFile(picture));
    const std::string name(reinterpret_cast<const char*>(picture.name + 1), picture.name[0]);
    EXPECT_TRUE(std::any_of(std::begin(previewtest::kScenes), std::end(previewtest::kScenes),
                            [&](const previewtest::SampleScene& scene) { return name == scene.name; }))
        << name;
    // The image numbers the frames show, kept across a template reload: read and shown again through the picture
    // view's interface.
    EXPECT_EQ(first, dynamic_cast<TPreviewPictureView*>(page->FindSubView(TDropView::kFrameIdentifier)));
    EXPECT_GT(first->GetImageNumber(), 0);
    first->LoadImage(4, true);
    EXPECT_EQ(first->GetImageNumber(), 4);
    window->Close();
}

// A page with a caption, a node and a stamp: the texts show on the page, the node's frame is filled with the
// others by the Home key (drop-view-3-texts-and-node.png).
TEST_F(DropViewDisplayTest, TextsAndANodeShowOnThePage) {
    addSamplePictures(4, 640);
    TPreviewImageWindow* window = makeDragAndDropWindow(writeCaptionedTemplate());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    auto* page = dynamic_cast<TDropView*>(window->FindSubView(FOUR_CHAR_CODE("view")));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetNumberNodes(), 3) << "the two frames and the node's";
    const QRect area = OnScreen(*window);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(QPoint(area.left() + 4, area.top() + 4))));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Home")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return page->GetCurrentPage() == 1; }, std::chrono::seconds(10)));
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "drop-view-3-texts-and-node.png"));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    std::vector<TDropTextView*> texts;
    for (TView* sub : page->GetSubViews())
        if (auto* text = dynamic_cast<TDropTextView*>(sub))
            texts.push_back(text);
    ASSERT_EQ(texts.size(), 3u) << "the caption, the node's caption and the stamp";
    for (TDropTextView* text : texts) {
        const Rect& shown = text->GetShownRect();
        const CLongPoint_AC global = ViewToGlobalPt(page, CLongPoint_AC(shown.left, shown.top));
        const QRect onScreen(fPresenter->ToQt(Point{SInt16(global.v), SInt16(global.h)}),
                             QSize(shown.right - shown.left, shown.bottom - shown.top));
        const UInt8 black[3] = {0, 0, 0};
        EXPECT_GT(pixelsNear(screen, onScreen, black), 10) << text->GetObject()->fText.ToString();
    }
    std::vector<TDropPreviewImage*> frames = framesOf(*page);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2]->GetImageNumber(), 3) << "the node's frame takes the third picture";
    // The grey node's frame on the screen: every pixel grey, where the page's own frames show colour.
    const auto greyOnScreen = [&](TDropPreviewImage* frame) {
        const Rect& r = frame->GetPageRect();
        const float f = page->GetFactor();
        const CLongPoint_AC global = ViewToGlobalPt(page, CLongPoint_AC(long(r.left * f) + 4, long(r.top * f) + 4));
        const QPoint at = fPresenter->ToQt(Point{SInt16(global.v), SInt16(global.h)});
        int coloured = 0;
        for (int y = 0; y < int((r.bottom - r.top) * f) - 8; y += 4)
            for (int x = 0; x < int((r.right - r.left) * f) - 8; x += 4) {
                const QColor c = screen.pixelColor(at + QPoint(x, y));
                coloured += std::max({std::abs(c.red() - c.green()), std::abs(c.green() - c.blue()),
                                      std::abs(c.red() - c.blue())}) > 2;
            }
        return coloured == 0;
    };
    EXPECT_TRUE(greyOnScreen(frames[2])) << "the grey node's picture";
    EXPECT_FALSE(greyOnScreen(frames[0])) << "a frame of the page in colour";
    window->Close();
}

// On the filled page: a click selects the first frame, '+' twice zooms its picture and the left arrow shifts it
// (the frame's part of the screen changes); a control-drag (the command key) carries the picture into the second
// frame, which then shows it while the first is empty.
TEST_F(DropViewDisplayTest, APictureIsZoomedShiftedAndDraggedIntoAnotherFrame) {
    addSamplePictures(4, 640);
    TPreviewImageWindow* window = makeDragAndDropWindow(writeFourFrameTemplate());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    auto* page = dynamic_cast<TDropView*>(window->FindSubView(FOUR_CHAR_CODE("view")));
    ASSERT_NE(page, nullptr);
    const QRect area = OnScreen(*window);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(QPoint(area.left() + 4, area.top() + 4))));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Home")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return page->GetCurrentPage() == 1; }, std::chrono::seconds(10)));
    std::vector<TDropPreviewImage*> frames = framesOf(*page);
    ASSERT_EQ(frames.size(), 4u);
    ASSERT_EQ(frames[0]->GetImageNumber(), 1);
    const auto centre = [&](TDropPreviewImage* frame) {
        CLongRect_AC extent;
        frame->GetExtent(extent);
        const CLongPoint_AC global =
            ViewToGlobalPt(frame, CLongPoint_AC((extent.left + extent.right) / 2, (extent.top + extent.bottom) / 2));
        return fPresenter->ToQt(Point{SInt16(global.v), SInt16(global.h)});
    };
    const auto onScreen = [&](TDropPreviewImage* frame) {
        CLongRect_AC extent;
        frame->GetExtent(extent);
        const CLongPoint_AC global = ViewToGlobalPt(frame, CLongPoint_AC(extent.left, extent.top));
        return QRect(fPresenter->ToQt(Point{SInt16(global.v), SInt16(global.h)}),
                     QSize(int(extent.GetWidth()), int(extent.GetHeight())));
    };
    const auto settle = [&] {
        window->UpdateWindow();
        kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(400));
    };
    settle();
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "drop-frame-1-filled.png"));
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();

    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(centre(frames[0]))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return frames[0]->IsSelected(); }));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("plus")));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("plus")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return frames[0]->GetZoomLevel() == 2; })) << frames[0]->GetZoomLevel();
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Left")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return frames[0]->GetShift().h == -3; })) << frames[0]->GetShift().h;
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !frames[0]->IsDragging(); })) << "the key's release ends the move";
    EXPECT_EQ(frames[0]->GetDropImage()->zoom, 6);
    settle();
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "drop-frame-2-zoomed-and-shifted.png"));
    const QImage zoomed = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect first = onScreen(frames[0]).adjusted(4, 4, -4, -4);
    int changed = 0;
    for (int y = first.top(); y <= first.bottom(); y += 3)
        for (int x = first.left(); x <= first.right(); x += 3)
            changed += before.pixel(x, y) != zoomed.pixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, 50) << "the zoomed picture shows on the screen";

    const QPoint from = centre(frames[0]), to = centre(frames[1]);
    // The drag: the mouse goes down with the control key held; once the dragger tracks (the loop serves Qt's
    // events meanwhile) the mouse moves to the second frame and is let go there.
    ASSERT_TRUE(kDriver.RunXdotool({"keydown", "ctrl"}));
    ASSERT_TRUE(kDriver.MovePointerTo(from));
    pid_t drag = -1;
    int ticks = 0;
    auto* timer = new QTimer(qApp);
    timer->setInterval(30);
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (drag > 0 || ++ticks < 5)
            return;
        drag = displaytest::SpawnXdotool({"mousemove", std::to_string((from.x() + to.x()) / 2),
                                          std::to_string(from.y()), "sleep", "0.2", "mousemove", std::to_string(to.x()),
                                          std::to_string(to.y()), "sleep", "0.3", "mouseup", "1"});
    });
    timer->start();
    const pid_t press = displaytest::SpawnXdotool({"mousedown", "1"});
    ASSERT_GT(press, 0);
    EXPECT_TRUE(kDriver.ServeUntil([&] { return frames[1]->GetImageNumber() == 1; }, std::chrono::seconds(10)))
        << frames[1]->GetImageNumber();
    timer->stop();
    delete timer;
    waitpid(press, nullptr, 0);
    if (drag > 0)
        waitpid(drag, nullptr, 0);
    ASSERT_TRUE(kDriver.RunXdotool({"keyup", "ctrl"}));
    EXPECT_EQ(frames[0]->GetImageNumber(), 0) << "moved, not copied";
    settle();
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "drop-frame-3-dragged-into-the-second-frame.png"));
    const QImage dragged = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_GT(pixelsNear(dragged, onScreen(frames[1]), previewtest::kScenes[0].sky), 100)
        << "the second frame shows the first picture";
    EXPECT_LT(pixelsNear(dragged, onScreen(frames[0]), previewtest::kScenes[0].sky), 10) << "the first frame is empty";
    window->Close();
}

} // namespace
