// The drag-and-drop tool palette on a real X display (Xvfb) through the display presenter, worked with real input
// from xdotool: a click on a frame of a page of two pictures opens the palette on zoom and shift; a held right
// button moves the selected frame's picture; the colour panel is chosen from the option pop-up's menu and the red
// slider dragged, after which the frame shows its picture redder; a click on the other frame makes the palette
// follow it (its panel shows that frame's colour values). Screenshots go to the test's output folder for a person to
// look at. The chroma-key tool palette, bound to a frame, is worked the same way: its tabs, a held button, the
// any-angle slider and the colour tab's slider. Skips where Xvfb or xdotool is missing.
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TSmallTabbedView.h"
#include "platform/macapp/TViewServer.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "station/composition/ColorSettingsFiles.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropPreviewImageKeying.h"
#include "station/composition/TDropView.h"
#include "station/composition/tests/display/CompositionDisplayFixture.h"
#include "station/palettes/PaletteClasses.h"
#include "station/palettes/PaletteSupport.h"
#include "station/palettes/TDragAndDropToolWindow.h"
#include "station/palettes/TNewCKToolWindow.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/TPreviewImageWindow.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class DragAndDropPaletteDisplayTest : public compositiondisplay::CompositionDisplayTest {
protected:
    static void SetUpTestSuite() { startSuite("station_palettes_display_tests"); }

    void registerClasses() override {
        CompositionDisplayTest::registerClasses();
        RegisterPaletteClasses();
        // The page's palettes as the station's start-up wires them.
        DropViewNeighbourCalls neighbours;
        neighbours.setDropView = SetPalettePage;
        neighbours.updatePaletteInfo = UpdatePaletteInfo;
        neighbours.paletteTool = PaletteCurrentTool;
        neighbours.doubleClickZoom = PaletteDoubleClickZoom;
        InstallDropViewNeighbourCalls(neighbours);
        DropPreviewKeyingCalls keying;
        keying.allToolsInSetupMode = PaletteInSetupMode;
        keying.setOwnerView = BindPaletteToFrame;
        InstallDropPreviewKeyingCalls(keying);
    }
    void SetUp() override {
        CompositionDisplayTest::SetUp();
        if (!onDisplay())
            return;
        fSavedReaders = InstallPreviewPaletteReaders();
        fSavedColours = CurrentColorSliderValues();
    }
    void TearDown() override {
        if (onDisplay()) {
            SetCurrentColorSliderValues(fSavedColours);
            SetPaletteReaders(fSavedReaders);
            InstallDropViewNeighbourCalls({});
            InstallDropPreviewKeyingCalls({});
        }
        CompositionDisplayTest::TearDown();
    }

    // The preview window in its drag-and-drop mode over the template on the display, its page filled with Home.
    void ShowPage(const FSSpec& templateFile, TPreviewImageWindow*& window, TDropView*& page) {
        window = makeDragAndDropWindow(templateFile);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
        page = dynamic_cast<TDropView*>(window->FindSubView(FOUR_CHAR_CODE("view")));
        ASSERT_NE(page, nullptr);
        const CLongRect_AC content = window->GetContentBounds();
        ASSERT_TRUE(kDriver.RunXdotool(
            displaytest::ClickAt(fPresenter->ToQt(Point{SInt16(content.top + 4), SInt16(content.left + 4)}))));
        ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Home")));
        ASSERT_TRUE(kDriver.ServeUntil([&] { return page->GetCurrentPage() == 1; }, 10s));
    }
    QPoint OnScreen(const TView* view, long h, long v) const {
        const CLongPoint_AC global = view->LocalToGlobal(CLongPoint_AC(h, v));
        return fPresenter->ToQt(Point{SInt16(global.v), SInt16(global.h)});
    }
    QPoint Centre(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return OnScreen(view, extent.GetWidth() / 2, extent.GetHeight() / 2);
    }
    bool Screenshot(const char* name) {
        kDriver.ServeUntil([] { return false; }, 300ms);
        return displaytest::SaveScreenshot(kOutput / name);
    }
    // The slider's thumb dragged from its middle to that part of its length; true once the drag is over.
    bool DragSlider(TScrollBar* slider, double part) {
        CLongRect_AC track;
        slider->GetExtent(track);
        const QPoint thumb = OnScreen(slider, track.GetWidth() / 2, track.GetHeight() / 2);
        const QPoint end = OnScreen(slider, long(track.GetWidth() * part), track.GetHeight() / 2);
        if (!kDriver.RunXdotool(displaytest::MoveTo(thumb)))
            return false;
        // The slider follows the mouse until it is let go: the whole drag comes from one xdotool.
        const pid_t drag =
            displaytest::SpawnXdotool({"mousedown", "1", "sleep", "0.3", "mousemove", std::to_string(end.x()),
                                       std::to_string(end.y()), "sleep", "0.3", "mouseup", "1"});
        return drag > 0 && kDriver.ServeUntil([&] { return waitpid(drag, nullptr, WNOHANG) == drag; }, 10s);
    }
    // The mean red less the mean green of the frame's middle on the screen.
    int Redness(const TView* frame) {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        CLongRect_AC extent;
        frame->GetExtent(extent);
        const QPoint a = OnScreen(frame, extent.GetWidth() / 4, extent.GetHeight() / 4);
        const QPoint b = OnScreen(frame, extent.GetWidth() * 3 / 4, extent.GetHeight() * 3 / 4);
        long red = 0, green = 0, n = 0;
        for (int y = a.y(); y <= b.y(); y += 2)
            for (int x = a.x(); x <= b.x(); x += 2) {
                const QRgb p = screen.pixel(x, y);
                red += qRed(p);
                green += qGreen(p);
                ++n;
            }
        return n > 0 ? int((red - green) / n) : 0;
    }

    PaletteReaders fSavedReaders;
    ColorSliderValues fSavedColours{};
};

TEST_F(DragAndDropPaletteDisplayTest, ThePaletteFollowsTheSelectedFrameAndItsColourSliderRecoloursThePicture) {
    addSamplePictures(2, 640);
    TPreviewImageWindow* window = nullptr;
    TDropView* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowPage(writeFramesTemplate("Two Frames", {{36, 36}, {300, 36}}), window, page));
    std::vector<TDropPreviewImage*> frames = framesOf(*page);
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_TRUE(frames[0]->HasPicture());
    ASSERT_TRUE(frames[1]->HasPicture());

    // A click on the first frame selects it and opens the palette on zoom and shift.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(Centre(frames[0]))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return frames[0]->IsSelected() && page->GetToolWindow() != nullptr; }));
    auto* tools = dynamic_cast<TDragAndDropToolWindow*>(page->GetToolWindow());
    ASSERT_NE(tools, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*tools)); }));
    EXPECT_EQ(tools->GetCurrentItem(), 2);
    EXPECT_EQ(tools->GetSelectedView(), frames[0]);
    EXPECT_EQ(page->GetCurrentTool(), kToolZoomShift);
    // Below the page, where the thumbnails would be, so that both frames stay in sight.
    CLongRect_AC placed;
    tools->GetFrame(placed);
    tools->SetFrame(CLongRect_AC(0, 560, placed.GetWidth(), 560 + placed.GetHeight()), true);
    kDriver.ServeUntil([] { return false; }, 300ms);
    window->UpdateWindow();
    EXPECT_TRUE(Screenshot("ddtw-1-zoom-and-shift.png"));

    // The right button held moves the selected frame's picture, and only while held.
    TView* right = tools->FindSubView(FOUR_CHAR_CODE("righ"));
    ASSERT_NE(right, nullptr);
    const SInt16 before = frames[0]->GetShift().h;
    const QPoint button = Centre(right);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::MoveTo(button)));
    // The button tracks the mouse until it is let go: the press, the hold and the release come from one xdotool.
    const pid_t hold = displaytest::SpawnXdotool({"mousedown", "1", "sleep", "1.5", "mouseup", "1"});
    ASSERT_GT(hold, 0);
    EXPECT_TRUE(kDriver.ServeUntil([&] { return waitpid(hold, nullptr, WNOHANG) == hold; }, 10s));
    kDriver.ServeUntil([&] { return !frames[0]->IsDragging(); }, 2s);
    EXPECT_FALSE(frames[0]->IsDragging()) << "the release ends the cheap dragging state";
    EXPECT_GE(frames[0]->GetShift().h, before + 9) << "three steps or more while held";
    const SInt16 released = frames[0]->GetShift().h;
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_EQ(frames[0]->GetShift().h, released) << "it stops with the release";
    EXPECT_EQ(frames[1]->GetShift().h, 0) << "the other frame stays";

    // The colour panel from the option pop-up's menu; the red slider dragged to the right.
    auto* options = dynamic_cast<TPopup*>(tools->FindSubView(FOUR_CHAR_CODE("opti")));
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(kDriver.ChooseFromPopup(Centre(options), "Colour"));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return tools->GetCurrentItem() == 5; }));
    EXPECT_EQ(page->GetCurrentTool(), kToolColour);
    TView* colours = tools->FindSubView(FOUR_CHAR_CODE("civw"));
    ASSERT_NE(colours, nullptr);
    auto* red = dynamic_cast<TShowValueScrollBar*>(colours->FindSubView(FOUR_CHAR_CODE("red ")));
    ASSERT_NE(red, nullptr);
    window->UpdateWindow();
    EXPECT_TRUE(Screenshot("ddtw-2-colour-panel.png"));
    const long redBefore = red->GetValue();
    // The Core Image red slider: its value shows beside it and becomes the red value.
    EXPECT_TRUE(DragSlider(red, 0.9));
    EXPECT_GT(red->GetLastShownValue(), redBefore);
    EXPECT_GT(myRedness, 1.0) << "the slider set the red value";
    auto* field = dynamic_cast<TStaticText*>(red->GetSuperView()->FindSubView(FOUR_CHAR_CODE("valu")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetText().ToString(), std::to_string(red->GetValue()));
    // The classic red slider beside it recolours the frame's picture once it is let go.
    TView* classic = tools->FindSubView(FOUR_CHAR_CODE("clad"));
    ASSERT_NE(classic, nullptr);
    auto* classicRed = dynamic_cast<TShowValueScrollBar*>(classic->FindSubView(FOUR_CHAR_CODE("red ")));
    ASSERT_NE(classicRed, nullptr);
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, 300ms);
    const int rednessBefore = Redness(frames[0]);
    EXPECT_TRUE(DragSlider(classicRed, 0.95));
    EXPECT_GT(frames[0]->GetColorValues().red, 0) << classicRed->GetValue();
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_GT(Redness(frames[0]), rednessBefore + 5) << "the frame shows its picture redder";
    EXPECT_TRUE(Screenshot("ddtw-3-redder.png"));

    // A click on the other frame: the palette follows it.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(Centre(frames[1]))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return frames[1]->IsSelected() && !frames[0]->IsSelected(); }));
    EXPECT_EQ(tools->GetSelectedView(), frames[1]);
    EXPECT_EQ(tools->GetCurrentItem(), 2) << "back on zoom and shift for the new frame";
    EXPECT_TRUE(Screenshot("ddtw-4-other-frame.png"));
    tools->Show(false, false);
    window->Close();
}

// The chroma-key tool palette bound to a frame as the frame's editing binds it: a click on its shift-and-zoom tab
// shows that page, a held right button moves the picture faster than a click would, the any-angle slider dragged
// to the left turns the picture anticlockwise, and on the colour tab the classic red slider recolours it.
TEST_F(DragAndDropPaletteDisplayTest, TheChromaKeyPaletteShiftsTurnsAndRecoloursItsFrame) {
    addSamplePictures(1, 640);
    TPreviewImageWindow* window = nullptr;
    TDropView* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowPage(writeFramesTemplate("One Frame", {{160, 36}}), window, page));
    std::vector<TDropPreviewImage*> frames = framesOf(*page);
    ASSERT_EQ(frames.size(), 1u);
    TDropPreviewImage* frame = frames[0];
    ASSERT_TRUE(frame->HasPicture());
    frame->EnableAngleView(true);

    auto* keying = dynamic_cast<TNewCKToolWindow*>(gViewServer->NewTemplateWindow(TNewCKToolWindow::kViewID, nullptr));
    ASSERT_NE(keying, nullptr);
    BindPaletteToFrame(keying, frame);
    keying->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*keying)); }));
    auto* tabs = dynamic_cast<TSmallTabbedView*>(keying->FindSubView(FOUR_CHAR_CODE("stab")));
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->IsTabEnabled(1)) << "the frame does not key";
    tabs->SetValue(3, true);
    const auto clickTab = [&](SInt16 tab) {
        const CLongRect_AC r = tabs->GetTabRect(tab);
        return kDriver.RunXdotool(displaytest::ClickAt(OnScreen(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2)));
    };
    ASSERT_TRUE(clickTab(2));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return tabs->GetCurrentTab() == 2; }));
    EXPECT_EQ(keying->GetCurrentTool(), kToolZoomShift);
    EXPECT_EQ(gLastTab, 2);
    window->UpdateWindow();
    EXPECT_TRUE(Screenshot("ckto-1-shift-and-zoom.png"));

    // Held for 1.5 seconds: 3 pixels a step for the first second, 6 after it.
    TView* right = keying->FindSubView(FOUR_CHAR_CODE("righ"));
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::MoveTo(Centre(right))));
    const pid_t hold = displaytest::SpawnXdotool({"mousedown", "1", "sleep", "1.5", "mouseup", "1"});
    ASSERT_GT(hold, 0);
    EXPECT_TRUE(kDriver.ServeUntil([&] { return waitpid(hold, nullptr, WNOHANG) == hold; }, 10s));
    kDriver.ServeUntil([&] { return !frame->IsDragging(); }, 2s);
    EXPECT_GT(frame->GetShift().h, 3 * 20) << "faster once held past a second";
    EXPECT_FALSE(frame->IsDragging());

    auto* angle = dynamic_cast<TScrollBar*>(keying->FindSubView(FOUR_CHAR_CODE("angl")));
    ASSERT_NE(angle, nullptr);
    EXPECT_TRUE(DragSlider(angle, 0.3));
    EXPECT_LT(angle->GetValue(), 0);
    EXPECT_TRUE(frame->UseAnyAngle());
    EXPECT_EQ(frame->GetAngleDirection(), 1) << "to the left turns anticlockwise";
    EXPECT_EQ(frame->GetAngle(), -angle->GetValue());
    window->UpdateWindow();
    EXPECT_TRUE(Screenshot("ckto-2-shifted-and-turned.png"));

    ASSERT_TRUE(clickTab(3));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return tabs->GetCurrentTab() == 3; }));
    EXPECT_EQ(keying->GetCurrentTool(), kToolColour);
    TView* classic = keying->FindSubView(FOUR_CHAR_CODE("clad"));
    ASSERT_NE(classic, nullptr);
    auto* red = dynamic_cast<TScrollBar*>(classic->FindSubView(FOUR_CHAR_CODE("red ")));
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(DragSlider(red, 0.95));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(Centre(classic->FindSubView(FOUR_CHAR_CODE("appl"))))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return frame->GetColorValues().red > 0; }, 5s)) << red->GetValue();
    window->UpdateWindow();
    EXPECT_TRUE(Screenshot("ckto-3-recoloured.png"));
    keying->Show(false, false);
    keying->SetFreeOnClosing(true);
    keying->Close();
    window->Close();
}

} // namespace
