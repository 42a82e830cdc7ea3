// The preview window on a real X display (Xvfb) through the display presenter, in each of its six modes with
// sample pictures written by the test: the window's part of the screen must show the colours of the pictures each
// mode draws (the first picture in the single-image modes, the two marked ones side by side) and none of them in
// the page modes, whose page is the page composition's drop view (a plain view stands in for it here; the page
// with its pictures is shown by the page composition's own display test). Screenshots go to the test's output
// folder for a person to look at. Skips where Xvfb is missing.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/qt/testsupport/ShownAsDrawn.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PrintPackages.h"
#include "station/input/InputHandlerHooks.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/TN_UPThumbNailView.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPrintPreviewWindow.h"
#include "station/preview/TTestWindowBarView.h"
#include "station/preview/TThumbNailWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "station/preview/tests/display/PreviewDisplayFixture.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

using previewdisplay::pixelsNear;

class PreviewWindowDisplayTest : public previewdisplay::PreviewDisplayTest {
protected:
    void registerClasses() override {
        RegisterPreviewClasses();
        registerStandInPage();
    }

    // The window's content on the screen.
    QRect OnScreen(const TWindow& window) const {
        const CLongRect_AC content = window.GetContentBounds();
        const QPoint topLeft = fPresenter->ToQt(Point{SInt16(content.top), SInt16(content.left)});
        return QRect(topLeft, QSize(int(content.GetWidth()), int(content.GetHeight())));
    }

    // The preview window in its single-image mode once it is on the display, and its image view; null where the
    // window was not made or not shown, or has no image view.
    TPreviewImage* shownImageView(TPreviewImageWindow*& window) {
        window = makePreviewWindow(kPreviewModeSingleImage);
        if (window == nullptr ||
            !kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }))
            return nullptr;
        return dynamic_cast<TPreviewImage*>(window->FindSubView(FOUR_CHAR_CODE("cpic")));
    }

    // The thumbnail window over forty pictures, open on the display with its thumbnails made; the strip through
    // `strip`. Null when it was not shown.
    TThumbNailWindow* ShownThumbnailWindow(TN_UPThumbNailView*& strip) {
        addSamplePictures(4, 640);
        for (int i = 0; i < 36; ++i) {
            const std::string name = "copy" + std::to_string(i) + ".jpg";
            fs::copy_file(tree() / "sitting" / previewtest::kScenes[i % 4].name, tree() / "sitting" / name);
            if (!fHandler.AddFileToList(new TFile(specIn(tree() / "sitting", name.c_str()))))
                return nullptr;
        }
        getMyPreviewPrefs()->thumbnailSize = 1;
        getMyPreviewPrefs()->showFileNames = 1;
        SetupGlobal4WindowSizes();
        auto* window = dynamic_cast<TThumbNailWindow*>(gViewServer->NewTemplateWindow(kThumbnailWindowView, nullptr));
        strip = window != nullptr ? dynamic_cast<TN_UPThumbNailView*>(window->FindSubView(FOUR_CHAR_CODE("n_up")))
                                  : nullptr;
        if (strip == nullptr)
            return nullptr;
        strip->SetNumberOfThumbNails(fHandler.GetNumberOfFiles());
        strip->CreateThumbNailViews(1, fHandler.GetNumberOfFiles(), true);
        window->Open();
        if (!kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }))
            return nullptr;
        EXPECT_TRUE(kDriver.ServeUntil([&] {
            window->UpdateWindow();
            return strip->PendingThumbnails() == 0 && fHandler.ImageAt(1)->GetOffscreen() != nullptr;
        }));
        window->UpdateWindow();
        kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
        return window;
    }
};

TEST_F(PreviewWindowDisplayTest, EachModeShowsItsPictures) {
    addSamplePictures(4, 640);
    markImages({2, 3});
    // The template modes' default template exists, so no chooser is posed.
    filetest::writeFile(tree() / "app/Classic", "template");
    tNewOneUpPrefStruct savedOneUp = *getMyNewOneUpPrefs();
    filetest::setPascal(getMyNewOneUpPrefs()->ckTemplateName, "Classic");
    getMyPreviewPrefs()->thumbnailSize = 1;
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));

    using previewtest::kScenes;
    struct Case {
        SInt16 mode;
        const char* file;
        std::vector<size_t> scenes; // the pictures whose sky must show
    };
    const Case cases[] = {
        {kPreviewModeSingleImage, "preview-mode-1-single-image.png", {0}},
        {kPreviewModeSideBySide, "preview-mode-2-side-by-side.png", {1, 2}},
        {kPreviewModeDragAndDrop, "preview-mode-3-drag-and-drop.png", {}},
        {kPreviewModeOneUpOverlay, "preview-mode-4-one-up-overlay.png", {0}},
        {kPreviewModeTemplateOneUp, "preview-mode-5-template-one-up.png", {}},
        {kPreviewModeChromaKeyTemplate, "preview-mode-6-chroma-key-template.png", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A mode of one picture shows the handler's current picture, which every picture loaded before moved on.
        fHandler.SetCurrentFile(SInt16(1));
        window->DoModeChange(c.mode, true);
        window->UpdateWindow();
        kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(400));
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / c.file));
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QRect area = OnScreen(*window);
        for (size_t scene : c.scenes) {
            const previewtest::SampleScene& s = kScenes[scene];
            EXPECT_GT(pixelsNear(screen, area, s.sky), 200) << s.name;
        }
        // The pictures that the mode does not show stay off the screen.
        if (c.scenes.size() < 4)
            for (size_t scene = 0; scene < 4; ++scene)
                if (std::find(c.scenes.begin(), c.scenes.end(), scene) == c.scenes.end()) {
                    const previewtest::SampleScene& s = kScenes[scene];
                    EXPECT_LT(pixelsNear(screen, area, s.sky), 50) << s.name;
                }
    }
    window->Close();
    *getMyNewOneUpPrefs() = savedOneUp;
}

// Keys typed on the display reach the window through the presenter: 'p' turns the shown picture to portrait,
// Tab hides the palettes, F2 prints package 2 and F5 (past the packages) is refused.
TEST_F(PreviewWindowDisplayTest, KeysTypedOnTheDisplayDriveTheWindow) {
    addSamplePictures(4, 640);
    fs::create_directories(tree() / "defaults");
    cocoa::SetUserDefaultsFolder(tree() / "defaults");
    cocoa::SetApplicationDomain("com.nelv.tests.preview.display");
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    ASSERT_TRUE(SpecifyPackageFile());
    for (SInt16 n = 1; n <= 3; ++n) {
        tPrintPackage package{};
        ASSERT_TRUE(writePackage(package, n, true));
    }
    std::vector<SInt16> printed;
    std::vector<std::string> messages;
    PreviewWindowCalls calls;
    calls.print = [&](const PreviewPrintRequest& request) {
        printed.push_back(request.packageNumber);
        return SInt16(0);
    };
    calls.showMessage = [&](const CStr255_AC& text) { messages.push_back(text.ToString()); };
    SetPreviewWindowCalls(calls);

    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    QWidget* widget = fPresenter->GetWidget(*window);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(widget); }));
    auto* palette = new TWindow;
    palette->SetIdentifier(FOUR_CHAR_CODE("rgbw"));
    palette->SetFloating(true);
    palette->SetFrame(CLongRect_AC(40, 900, 200, 1000), false);
    palette->Open();
    window->Select();
    window->SetTarget();
    auto* view = dynamic_cast<TPreviewImage*>(window->FindSubView(FOUR_CHAR_CODE("cpic")));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetOffscreen(), nullptr);
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "preview-keys-1-before.png"));

    // Focus the window on the display, then type.
    const QRect area = OnScreen(*window);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(QPoint(area.left() + 4, area.top() + 4))));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("p")));
    const auto portrait = [&] {
        Rect r{};
        GetPortBounds(view->GetOffscreen(), &r);
        return r.bottom - r.top > r.right - r.left;
    };
    EXPECT_TRUE(kDriver.ServeUntil(portrait, std::chrono::seconds(10))) << "'p' turns the landscape beach";
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "preview-keys-2-turned-to-portrait.png"));

    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Tab")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !palette->IsShown(); }, std::chrono::seconds(10)))
        << "Tab hides the palettes";
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "preview-keys-3-palettes-hidden.png"));

    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("F2")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !printed.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(printed, std::vector<SInt16>{2});
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("F5")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !messages.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(messages, std::vector<std::string>{"Package does not exist!"});
    EXPECT_EQ(printed.size(), 1u);

    // The one-up view: zoomed in twice and shifted right by the keys.
    window->DoModeChange(kPreviewModeOneUpOverlay, true);
    auto* oneUp = dynamic_cast<TOneUpPreviewImage*>(window->FindSubView(FOUR_CHAR_CODE("cpic")));
    ASSERT_NE(oneUp, nullptr);
    oneUp->PreviewImage(1, true);
    oneUp->SetTarget();
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "preview-keys-4-one-up.png"));
    for (const char* typed : {"plus", "plus", "Right", "Right", "Right"})
        ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs(typed)));
    EXPECT_TRUE(
        kDriver.ServeUntil([&] { return oneUp->GetShift().h > 0 && oneUp->GetZoom() > 0; }, std::chrono::seconds(10)));
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "preview-keys-5-one-up-zoomed-and-shifted.png"));

    window->Close();
    SetPreviewWindowCalls({});
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    cocoa::SetUserDefaultsFolder({});
    cocoa::SetApplicationDomain({});
}

// The image view of the single-image mode on the display: the picture fitted under a red 8x10 crop frame, a real
// double click opening the zoom of the preview picture, the picture filling the view without a frame, and the
// colour adjustment redrawing it redder.
TEST_F(PreviewWindowDisplayTest, TheImageViewDrawsItsPictureAndZoomsOnADoubleClick) {
    addSamplePictures(4, 640);
    const UInt16 red[3] = {0xFFFF, 0, 0};
    std::copy(std::begin(red), std::end(red), getMyPreviewPrefs()->cropMarkColor);
    getMyPreviewPrefs()->zoomFullResolution = 0;
    struct Zoom {
        Rect bounds;
        std::string name;
    };
    std::vector<Zoom> zooms;
    InputPreviewCalls calls;
    calls.doPrintPreview = [&](GWorldPtr picture, const CStr255_AC& name, TImageFileObject*) {
        zooms.push_back(Zoom{myGetPortRect(picture), name.ToString()});
        myDisposeGWorld(picture, false);
        return true;
    };
    InstallInputPreviewCalls(calls);
    TPreviewImageWindow* window = nullptr;
    TPreviewImage* view = shownImageView(window);
    ASSERT_NE(view, nullptr) << "the single-image window or its image view was not shown";
    ASSERT_NE(view->GetOffscreen(), nullptr);
    window->Select();
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "image-view-1-fitted-with-crop-marks.png"));
    const UInt8 frameRed[3] = {255, 0, 0};
    const previewtest::SampleScene& beach = previewtest::kScenes[0];
    QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    CLongRect_AC extent;
    view->GetExtent(extent);
    const CLongPoint_AC corner = view->LocalToWindow(CLongPoint_AC(0, 0));
    const QRect windowArea = OnScreen(*window);
    const QRect viewArea(windowArea.left() + int(corner.h), windowArea.top() + int(corner.v), int(extent.GetWidth()),
                         int(extent.GetHeight()));
    EXPECT_GT(pixelsNear(screen, viewArea, beach.sky), 200);
    EXPECT_GT(pixelsNear(screen, viewArea, frameRed), 100) << "the crop frame";
    CStr255_AC title;
    window->GetTitle(title);
    EXPECT_EQ(title.ToString(), "Image Preview Window - 8x10 Cropping Mark");

    // A double click on the picture zooms the preview picture.
    const QPoint middle = viewArea.center();
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::MoveTo(middle, {"click", "--repeat", "2", "--delay", "80", "1"})));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !zooms.empty(); }, std::chrono::seconds(10)));
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0].name, "beach.jpg");
    const Rect shown = myGetPortRect(view->GetOffscreen());
    EXPECT_EQ(zooms[0].bounds.right, shown.right);
    EXPECT_EQ(zooms[0].bounds.bottom, shown.bottom);

    // Filling the view: the sky reaches the view's top-left corner and no frame is drawn.
    view->SetResizeMode(1);
    view->ReloadImage();
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "image-view-2-filled.png"));
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_EQ(pixelsNear(screen, viewArea, frameRed), 0);
    EXPECT_GT(pixelsNear(screen, QRect(viewArea.topLeft(), QSize(20, 20)), beach.sky), 50);

    // The colour adjustment: the picture turns redder where it was, green and blue stay.
    const QPoint probe(viewArea.left() + 10, viewArea.top() + 10);
    const QRgb before = screen.pixel(probe);
    view->RedrawImageWithNewColorSettings(myImageColorAdjustInfo{32, 0, 0, 0, 0, 0}, true);
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "image-view-3-redder.png"));
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRgb after = screen.pixel(probe);
    EXPECT_GT(qRed(after), qRed(before) + 10);
    EXPECT_LT(std::abs(qGreen(after) - qGreen(before)), 6);
    EXPECT_LT(std::abs(qBlue(after) - qBlue(before)), 6);

    // A control-click (the Super key is the presenter's Control) opens the image pop-up menu at the mouse; a click
    // on its item 3 marks the picture.
    ASSERT_FALSE(fHandler.ImageAt(1)->IsImageMarked());
    bool chosen = false;
    int sightings = 0;
    pid_t clicker = -1;
    auto* watcher = new QTimer(qApp);
    watcher->setInterval(50);
    QObject::connect(watcher, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (chosen || menu == nullptr || !menu->isVisible() || menu->actions().size() < 3)
            return;
        // A few passes of its loop first, so that the menu is drawn on the screen.
        if (++sightings < 6)
            return;
        chosen = true;
        displaytest::SaveScreenshot(kOutput / "image-view-4-popup-menu.png");
        QAction* mark = menu->actions().at(2);
        clicker =
            displaytest::SpawnXdotool(displaytest::ClickAt(menu->mapToGlobal(menu->actionGeometry(mark).center())));
    });
    watcher->start();
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::MoveTo(middle, {"keydown", "super", "click", "1", "keyup", "super"})));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return fHandler.ImageAt(1)->IsImageMarked(); }, std::chrono::seconds(10)))
        << "the pop-up menu marked nothing";
    watcher->stop();
    delete watcher;
    if (clicker > 0)
        waitpid(clicker, nullptr, 0);
    EXPECT_TRUE(chosen) << "no pop-up menu opened";
    window->Close();
    ResetInputPreviewCalls();
}

// A double click on the shown picture, as the station wires the zoom, puts the zoomed picture on the whole screen
// in the print-preview window; a click closes it.
TEST_F(PreviewWindowDisplayTest, TheZoomedPictureFillsTheScreenAndAClickClosesIt) {
    addSamplePictures(2, 640);
    getMyPreviewPrefs()->zoomFullResolution = 0;
    InputPreviewCalls zoom;
    zoom.doPrintPreview = [](GWorldPtr picture, const CStr255_AC& name, TImageFileObject* image) {
        DoPrintPreview(picture, false, name, image);
        return true;
    };
    InstallInputPreviewCalls(zoom);
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    const PreviewWindowCalls saved = calls;
    calls.printPreviewWithSlideWindow = [](GWorldPtr first, GWorldPtr second, SInt16, SInt16,
                                           TImageFileObject* firstImage, TImageFileObject* secondImage) {
        return ShowPagesInPrintPreviewWindow(first, second, firstImage, secondImage);
    };
    SetPreviewWindowCalls(calls);
    TPreviewImageWindow* window = nullptr;
    TPreviewImage* view = shownImageView(window);
    ASSERT_NE(view, nullptr) << "the single-image window or its image view was not shown";
    ASSERT_NE(view->GetOffscreen(), nullptr);
    window->Select();
    window->UpdateWindow();
    CLongRect_AC extent;
    view->GetExtent(extent);
    const QPoint middle =
        fPresenter->ToQt(view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint());
    // The double click goes where the screen shows the picture.
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::HoldsWhatItDrew(*fPresenter, *window); }));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::MoveTo(middle, {"click", "--repeat", "2", "--delay", "80", "1"})));
    TWindow* shown = nullptr;
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        shown = FindWindowWithIdentifier(TPrintPreviewWindow::kIdentifier);
        return shown != nullptr && displaytest::ShownOnDisplay(fPresenter->GetWidget(*shown));
    })) << "no zoom window";
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "zoom-1-full-screen.png"));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect whole = screen.rect().adjusted(0, 40, 0, 0);
    EXPECT_GT(pixelsNear(screen, whole, previewtest::kScenes[0].sky), 20000) << "the sky fills much of the screen";

    // The pointer is still where the double click left it; a synchronised move to the same spot would wait for a
    // motion that never comes.
    ASSERT_TRUE(kDriver.RunXdotool({"click", "1"}));
    EXPECT_TRUE(kDriver.ServeUntil([&] {
        return FindWindowWithIdentifier(TPrintPreviewWindow::kIdentifier) == nullptr;
    })) << "the click did not close the zoom";
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "zoom-2-closed.png"));
    window->Close();
    SetPreviewWindowCalls(saved);
    ResetInputPreviewCalls();
}

// Command 1211 puts the file-information window of the shown picture on the display.
TEST_F(PreviewWindowDisplayTest, TheFileInformationWindowShowsThePicture) {
    addSamplePictures(2, 640);
    TPreviewImageWindow* window = nullptr;
    TPreviewImage* view = shownImageView(window);
    ASSERT_NE(view, nullptr) << "the single-image window or its image view was not shown";
    view->PreviewImage(fHandler.ImageAt(2), false);
    window->DoMenuCommand(1211);
    TWindow* info = FindWindowWithIdentifier(FOUR_CHAR_CODE("fiin"));
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*info)); }));
    info->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "file-info-window.png"));
    auto* name = dynamic_cast<TStaticText*>(info->FindSubView(FOUR_CHAR_CODE("flnm")));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText().ToString(), previewtest::kScenes[1].name);
    info->Close();
    window->Close();
}

// Command 1165 opens the RGB values palette; the pointer moved over the picture with the mouse shows the colour of
// the pixel under it and where it is.
TEST_F(PreviewWindowDisplayTest, TheRGBValuesPaletteFollowsThePointerOverThePicture) {
    // The palette lies below the thumbnail window, whose height the preview settings give.
    const PaletteReaders before = InstallPreviewPaletteReaders();
    addSamplePictures(1, 640);
    TPreviewImageWindow* window = nullptr;
    TPreviewImage* view = shownImageView(window);
    ASSERT_NE(view, nullptr) << "the single-image window or its image view was not shown";
    ASSERT_NE(view->GetOffscreen(), nullptr);
    window->DoMenuCommand(1165);
    TWindow* palette = FindWindowWithIdentifier(FOUR_CHAR_CODE("rgbw"));
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*palette)); }));
    window->Select();
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    auto field = [palette](IDType id) {
        auto* number = dynamic_cast<TNumberText*>(palette->FindSubView(id));
        return number != nullptr ? number->GetValue() : -1;
    };
    // In the sky, away from the sun and the crop frame.
    CLongRect_AC extent;
    view->GetExtent(extent);
    const QPoint sky =
        fPresenter->ToQt(view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 3, extent.GetHeight() / 5)).ToPoint());
    ASSERT_TRUE(kDriver.MovePointerTo(sky));
    const previewtest::SampleScene& beach = previewtest::kScenes[0];
    EXPECT_TRUE(kDriver.ServeUntil([&] { return std::abs(field(FOUR_CHAR_CODE("blue")) - beach.sky[2]) < 30; },
                                   std::chrono::seconds(10)))
        << "blue " << field(FOUR_CHAR_CODE("blue"));
    EXPECT_LT(std::abs(field(FOUR_CHAR_CODE("red ")) - beach.sky[0]), 30);
    EXPECT_LT(std::abs(field(FOUR_CHAR_CODE("gree")) - beach.sky[1]), 30);
    EXPECT_GT(field(FOUR_CHAR_CODE("horz")), 0);
    EXPECT_GT(field(FOUR_CHAR_CODE("vert")), 0);
    palette->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "rgb-values-palette.png"));
    palette->Close();
    window->Close();
    SetPaletteReaders(before);
}

// The thumbnail strip over the preview window, its thumbnails made by the workers and drawn as they come, and the
// print preview of a page, closed by a click on the display.
// The thumbnail window from its description: the strip centred between its separators with whole cells, each with
// its number, name, pop-up and mark box; a click on a mark box marks that cell's picture.
TEST_F(PreviewWindowDisplayTest, TheThumbnailWindowAndAMarkBoxClicked) {
    TN_UPThumbNailView* strip = nullptr;
    TThumbNailWindow* window = ShownThumbnailWindow(strip);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "thumbnail-window-1-laid-out.png"));

    TView* cell = strip->GetCells()[2];
    auto* mark = dynamic_cast<TCheckBox*>(cell->FindSubView(FOUR_CHAR_CODE("mark")));
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(
        kDriver.RunXdotool(displaytest::ClickAt(fPresenter->ToQt(mark->LocalToGlobal(CLongPoint_AC(7, 7)).ToPoint()))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return fHandler.ImageAt(3)->IsImageMarked(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(mark->IsOn());
    EXPECT_FALSE(fHandler.ImageAt(2)->IsImageMarked());
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "thumbnail-window-2-third-marked.png"));
    window->Close();
}

// The buttons beside the strip page it: Last shows the last pictures, First the first again, Next and Previous move
// it one picture.
TEST_F(PreviewWindowDisplayTest, TheButtonsBesideTheThumbnailStripPageIt) {
    TN_UPThumbNailView* strip = nullptr;
    TThumbNailWindow* window = ShownThumbnailWindow(strip);
    ASSERT_NE(window, nullptr);
    const auto press = [&](const char(&id)[5]) {
        TView* button = window->FindSubView(FOUR_CHAR_CODE(id));
        EXPECT_NE(button, nullptr) << id;
        if (button == nullptr)
            return false;
        CLongRect_AC extent;
        button->GetExtent(extent);
        EXPECT_GT(extent.GetWidth(), 10) << id << " has no room";
        // Clicks a person's time apart, never read as a double click.
        kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(700));
        // Low on the button: the display's menu bar still lies over the top of the strip's window.
        return kDriver.RunXdotool(displaytest::ClickAt(fPresenter->ToQt(
            button->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() - 4)).ToPoint())));
    };
    const auto first = [&] { return strip->GetPaging().firstShown; };
    ASSERT_EQ(first(), 1);
    ASSERT_TRUE(press("last"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return first() > 1; }, std::chrono::seconds(10))) << "Last did not page";
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "thumbnail-window-3-last-page.png"));
    const SInt16 last = first();
    ASSERT_TRUE(press("prev"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return first() == last - 1; }, std::chrono::seconds(10)));
    ASSERT_TRUE(press("frst"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return first() == 1; }, std::chrono::seconds(10)))
        << "First did not page back";
    ASSERT_TRUE(press("next"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return first() == 2; }, std::chrono::seconds(10)));
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "thumbnail-window-4-paged-back.png"));
    window->Close();
}

TEST_F(PreviewWindowDisplayTest, TheThumbnailStripAndThePrintPreview) {
    addSamplePictures(4, 640);
    // More pictures than a page holds, copies of the four scenes.
    for (int i = 0; i < 26; ++i) {
        const std::string name = "copy" + std::to_string(i) + ".jpg";
        fs::copy_file(tree() / "sitting" / previewtest::kScenes[i % 4].name, tree() / "sitting" / name);
        ASSERT_TRUE(fHandler.AddFileToList(new TFile(specIn(tree() / "sitting", name.c_str()))));
    }
    getMyPreviewPrefs()->thumbnailSize = 2;
    getMyPreviewPrefs()->showFileNames = 1;
    auto* strip = new TWindow;
    strip->SetIdentifier(FOUR_CHAR_CODE("tnwd"));
    strip->SetFrame(CLongRect_AC(0, 0, 1024, 162), false);
    auto* view = new TN_UPThumbNailView;
    view->SetIdentifier(FOUR_CHAR_CODE("n_up"));
    view->SetFrame(CLongRect_AC(0, 0, 1024, 160), false);
    strip->AddSubView(view);
    view->DoPostCreate(nullptr);
    view->SetNumberOfThumbNails(fHandler.GetNumberOfFiles());
    view->CreateThumbNailViews(1, fHandler.GetNumberOfFiles(), true);
    strip->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*strip)); }));
    strip->UpdateWindow();
    // The cells ask for their thumbnails as they are drawn; the workers make them while the loop goes on.
    EXPECT_TRUE(kDriver.ServeUntil([&] {
        strip->UpdateWindow();
        return view->PendingThumbnails() == 0 && fHandler.ImageAt(1)->GetOffscreen() != nullptr;
    }));
    strip->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "thumbnails-1-first-page.png"));
    view->JumpTo(27);
    strip->UpdateWindow();
    EXPECT_TRUE(kDriver.ServeUntil([&] {
        strip->UpdateWindow();
        return view->PendingThumbnails() == 0 && fHandler.ImageAt(30)->GetOffscreen() != nullptr;
    }));
    strip->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "thumbnails-2-last-page.png"));
    EXPECT_EQ(view->GetPaging().firstShown, 22) << "the last page is full";

    // A click on a thumbnail asks for its picture to be shown.
    struct Listener : MDependable_AC {
        void DoUpdate(long change, MDependable_AC*, void* object, CDependencySpace_AC*) override {
            if (change == 1324)
                shown.push_back(object);
        }
        std::vector<void*> shown;
    } listener;
    fHandler.GetFileList()->AddDependent(&listener);
    TView* cell = view->GetCells()[3];
    CLongRect_AC cellFrame;
    cell->GetFrame(cellFrame);
    const QRect stripArea = OnScreen(*strip);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::HoldsWhatItDrew(*fPresenter, *strip); }));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(
        QPoint(stripArea.left() + int(cellFrame.left) + 20, stripArea.top() + int(cellFrame.top) + 20))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !listener.shown.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(listener.shown, std::vector<void*>{fHandler.ImageAt(25)});
    fHandler.GetFileList()->RemoveDependent(&listener);

    // The print preview hides the strip (a palette) and closes on a click.
    strip->SetFloating(true);
    auto* preview = new TPrintPreviewWindow;
    preview->SetIdentifier(FOUR_CHAR_CODE("ppvw"));
    preview->DoPostCreate(nullptr);
    preview->SetFrame(CLongRect_AC(100, 180, 900, 740), false);
    preview->SetDrawOffscreen(previewtest::sceneImage(previewtest::kScenes[2], 600, 400));
    preview->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*preview)); }));
    preview->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "print-preview-1-shown.png"));
    EXPECT_FALSE(strip->IsShown());
    const QRect area = OnScreen(*preview);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(area.center())));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return FindWindowWithIdentifier(FOUR_CHAR_CODE("ppvw")) == nullptr; },
                                   std::chrono::seconds(10)));
    EXPECT_TRUE(strip->IsShown());
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "print-preview-2-closed-by-a-click.png"));
    strip->Close();
}

} // namespace

// The path menu of the shown picture, asked for with the right button as the display offers it: the picture first,
// then its folders; the window stays where it was.
TEST_F(PreviewWindowDisplayTest, ThePathMenuOfTheShownPicture) {
    addSamplePictures(1, 640);
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    QWidget* widget = fPresenter->GetWidget(*window);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(widget); }));
    auto* view = dynamic_cast<TPreviewImage*>(window->FindSubView(FOUR_CHAR_CODE("cpic")));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetOffscreen(), nullptr);
    window->Select();
    window->UpdateWindow();
    CLongRect_AC before;
    window->GetFrame(before);

    std::vector<std::string> items;
    auto* poll = new QTimer(qApp);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [&items, poll] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible())
            return;
        for (QAction* action : menu->actions())
            items.push_back(action->text().toStdString());
        displaytest::SaveScreenshot(kOutput / "path-menu-of-the-picture.png");
        poll->stop();
        menu->close();
    });
    poll->start();
    const QPoint inside = widget->mapToGlobal(QPoint(widget->width() - 20, widget->height() - 20));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(inside, 3)));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !items.empty(); }, std::chrono::seconds(10))) << "no path menu";
    poll->deleteLater();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0], previewtest::kScenes[0].name);
    EXPECT_EQ(items[1], "sitting");
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(200));
    CLongRect_AC after;
    window->GetFrame(after);
    EXPECT_EQ(after, before);
    window->Close();
}

// The one-up picture while it is edited follows the mouse: pressed on the display, moved and released, it is
// shifted by the movement (in the picture's resolution).
TEST_F(PreviewWindowDisplayTest, TheOneUpPictureIsDraggedOnTheDisplay) {
    addSamplePictures(1, 2880);
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeOneUpOverlay);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    auto* view = dynamic_cast<TOneUpPreviewImage*>(window->FindSubView(FOUR_CHAR_CODE("cpic")));
    ASSERT_NE(view, nullptr);
    view->PreviewImage(1, false);
    ASSERT_NE(view->GetOffscreen(), nullptr);
    view->ResetView();
    view->StartEdit();
    ASSERT_TRUE(view->IsEditing());
    window->Select();
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "one-up-1-editing.png"));

    CLongRect_AC extent;
    view->GetExtent(extent);
    const CLongPoint_AC middle(extent.GetWidth() / 2, extent.GetHeight() / 2);
    const QPoint from = fPresenter->ToQt(view->LocalToGlobal(middle).ToPoint());
    const QPoint to = from + QPoint(40, -20);
    ASSERT_TRUE(kDriver.MovePointerTo(from));
    ASSERT_TRUE(
        kDriver.RunXdotool({"mousedown", "1", "sleep", "0.2", "mousemove", "--sync", std::to_string(from.x() + 20),
                            std::to_string(from.y() - 10), "sleep", "0.2", "mousemove", "--sync",
                            std::to_string(to.x()), std::to_string(to.y()), "sleep", "0.2", "mouseup", "1"}));
    const double factor = getDPIFromImageRect(myGetPortRect(view->GetOffscreen())) / 72.0;
    EXPECT_TRUE(
        kDriver.ServeUntil([&] { return !view->IsDragging() && view->GetShift().h != 0; }, std::chrono::seconds(10)))
        << "the picture was not dragged";
    // Each movement is turned into whole picture pixels on its own, so a few steps may lose a pixel each.
    EXPECT_NEAR(view->GetShift().h, 40 * factor, 3);
    EXPECT_NEAR(view->GetShift().v, -20 * factor, 3);
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "one-up-2-dragged.png"));
    window->Close();
}

// The per-thumbnail pop-up on the display: its "Rotate 180°" item, chosen with the mouse, turns that cell's picture.
TEST_F(PreviewWindowDisplayTest, AThumbnailsPopUpTurnsItsPicture) {
    TN_UPThumbNailView* strip = nullptr;
    TThumbNailWindow* window = ShownThumbnailWindow(strip);
    ASSERT_NE(window, nullptr);
    TView* cell = strip->GetCells()[1];
    TView* popup = cell->FindSubView(FOUR_CHAR_CODE("popu"));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(fHandler.ImageAt(2)->GetRotation(), 0);
    bool chosen = false;
    auto* poll = new QTimer(qApp);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [&chosen, poll] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible())
            return;
        for (QAction* action : menu->actions())
            if (action->text() == QString::fromUtf8("Rotate 180°")) {
                displaytest::SaveScreenshot(kOutput / "thumbnail-popup-open.png");
                poll->stop();
                chosen = true;
                displaytest::SpawnXdotool(
                    displaytest::ClickAt(menu->mapToGlobal(menu->actionGeometry(action).center())));
                return;
            }
    });
    poll->start();
    ASSERT_TRUE(kDriver.RunXdotool(
        displaytest::ClickAt(fPresenter->ToQt(popup->LocalToGlobal(CLongPoint_AC(5, 5)).ToPoint()))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return fHandler.ImageAt(2)->GetRotation() == 180; }, std::chrono::seconds(10)))
        << (chosen ? "the item was chosen, the picture not turned" : "no pop-up menu with the item");
    poll->deleteLater();
    EXPECT_EQ(fHandler.ImageAt(1)->GetRotation(), 0);
    EXPECT_TRUE(kDriver.ServeUntil([&] {
        window->UpdateWindow();
        return fHandler.ImageAt(2)->GetOffscreen() != nullptr;
    })) << "the turned thumbnail is made again";
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "thumbnail-popup-second-turned.png"));
    window->Close();
}

// The mode bar across the window's top: as wide as its window, and its mode pop-up, clicked with the mouse and an
// item chosen from the menu the display shows, switches the window's mode; the bar follows (the page pop-up shows in
// drag and drop only).
TEST_F(PreviewWindowDisplayTest, TheModeBarsPopupSwitchesTheModeWithRealClicks) {
    addSamplePictures(2, 640);
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    auto* bar = dynamic_cast<TTestWindowBarView*>(window->GetTestWindowBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMasterWindow(), window);
    EXPECT_EQ(bar->GetSize().h, window->GetSize().h) << "the bar is as wide as its window";
    auto* modes = dynamic_cast<TPopup*>(bar->FindSubView(FOUR_CHAR_CODE("pmod")));
    ASSERT_NE(modes, nullptr);

    struct Step {
        const char* item;
        SInt16 mode;
        bool pagesShown;
        const char* screenshot;
    } steps[] = {{"Drag and Drop", kPreviewModeDragAndDrop, true, "mode-bar-1-drag-and-drop.png"},
                 {"Side by Side", kPreviewModeSideBySide, false, "mode-bar-2-side-by-side.png"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        // The menu the click opens is watched from Qt's loop; its item is clicked where the display shows it.
        pid_t clicker = -1;
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (clicker >= 0 || menu == nullptr || !menu->isVisible())
                return;
            for (QAction* action : menu->actions())
                if (action->text() == QString::fromLatin1(step.item))
                    clicker = displaytest::SpawnXdotool(
                        displaytest::ClickAt(menu->mapToGlobal(menu->actionGeometry(action).center())));
        });
        watch.start();
        CLongRect_AC extent;
        modes->GetExtent(extent);
        const QPoint centre = fPresenter->ToQt(
            modes->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint());
        ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(centre)));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return window->GetMode() == step.mode; })) << "the mode did not change";
        watch.stop();
        if (clicker > 0)
            waitpid(clicker, nullptr, 0);
        EXPECT_EQ(modes->GetCurrentItem(), step.mode);
        EXPECT_EQ(bar->GetDoShowRSET(), step.pagesShown);
        EXPECT_EQ(bar->GetSize().h, window->GetSize().h);
        window->UpdateWindow();
        kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / step.screenshot));
    }
    window->Close();
}
