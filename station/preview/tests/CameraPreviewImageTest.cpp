// The camera preview view headless, in a window of its own with its caption and the preview window's folder text:
// the status message of its creation, the sitting's change messages (acquiring, then the new picture shown at once;
// the automatic-show preference off; outside a sitting; the ready and status texts), every message kept as the
// last change code (so that a pick is followed by no zoom here), the folder name, the path menu and
// neutral colours after a picture is shown, the copy without the colour window, the colour window on the shown
// picture, and the message's rectangle.
#include "station/preview/TCameraPreviewImage.h"

#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TWindow.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "prefs/InputPrefs.h"
#include "processor/imaging/ColorHelpers.h"
#include "processor/imaging/ImagingHooks.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerHooks.h"
#include "station/preview/TPreviewColorAdjustView.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TClickStaticText.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace camerapreviewtest {

namespace fs = std::filesystem;

// A handler whose status text the test sets.
class StatusHandler : public TAllFilesHandler {
public:
    void GetPreviewMessageString(CStr255_AC& text) override { text = fStatus; }
    CStr255_AC fStatus = CStr255_AC("Camera Connected");
};

class CameraPreviewImageTest : public FrameworkFixture, protected previewtest::PreviewTree {
protected:
    CameraPreviewImageTest() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        InitUFields();
        makePreviewTree();
        fSavedInput = *getMyInputPrefs();
        getMyInputPrefs()->autoPreview = 1;
        getMyInputPrefs()->renameNewImages = 0;
        getMyPreviewPrefs()->cropMarkKind = 1;
        getMyPreviewPrefs()->zoomAfterSelect = 1;
        getMyPreviewPrefs()->zoomFullResolution = 0;
        InputPreviewCalls calls;
        calls.doPrintPreview = [this](GWorldPtr picture, const CStr255_AC&, TImageFileObject* image) {
            fZoomed.push_back(image);
            myDisposeGWorld(picture, false);
            return true;
        };
        InstallInputPreviewCalls(calls);
        setCurrentInputHandler(&fStatusHandler);
        addPictures(3);
        fStatusHandler.SetStartSitting(true);
        fPathMenu = NewMenu(kFolderPathMenu, CStr255_AC("Folders").Ptr());
        InsertMenu(fPathMenu, 0);

        fWindow = new TWindow;
        fWindow->SetFrame(CLongRect_AC(0, 0, 700, 500), false);
        auto* main = new TView;
        main->SetFrame(CLongRect_AC(0, 0, 700, 500), false);
        fWindow->AddSubView(main);
        fView = new TCameraPreviewImage;
        fView->SetIdentifier(FOUR_CHAR_CODE("cpic"));
        fView->SetFrame(CLongRect_AC(0, 0, 600, 400), false);
        main->AddSubView(fView);
        fCaption = new TPathClickStaticText;
        fCaption->SetIdentifier(FOUR_CHAR_CODE("file"));
        fCaption->SetFrame(CLongRect_AC(0, 410, 600, 426), false);
        main->AddSubView(fCaption);
        fFolder = new TStaticText;
        fFolder->SetIdentifier(FOUR_CHAR_CODE("fold"));
        fFolder->SetFrame(CLongRect_AC(0, 430, 600, 446), false);
        main->AddSubView(fFolder);
        fWindow->HandlePostCreate(nullptr);
        fWindow->Open();
    }
    void TearDown() override {
        fWindow->Close();
        DeleteMenu(kFolderPathMenu);
        DisposeMenu(fPathMenu);
        fStatusHandler.SetStartSitting(false);
        fStatusHandler.ClearFileList();
        ResetInputPreviewCalls();
        *getMyInputPrefs() = fSavedInput;
        removePreviewTree();
    }
    // The sample pictures in the test's own handler.
    void addPictures(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const previewtest::SampleScene& scene = previewtest::kScenes[i];
            GWorldPtr picture = previewtest::sceneImage(scene, 300, 200);
            const FSSpec spec = specIn(tree() / "sitting", scene.name);
            ASSERT_EQ(writeGWorldToImageFile(picture, spec, kImageKindJPEG, 72), noErr);
            myDisposeGWorld(picture, false);
            ASSERT_TRUE(fStatusHandler.AddFileToList(new TFile(spec)));
        }
        fStatusHandler.SetCurrentFile(SInt16(1));
    }
    TImageFileObject* image(SInt16 n) { return fStatusHandler.ImageAt(n); }
    static TCtlMgr* slider(TWindow* window, IDType id) { return dynamic_cast<TCtlMgr*>(window->FindSubView(id)); }
    // The number field beside a slider, in the slider's own group.
    static long numberBeside(TCtlMgr* slider) {
        auto* field = dynamic_cast<TNumberText*>(slider->GetSuperView()->FindSubView(ID("valu")));
        return field != nullptr ? field->GetValue() : -999;
    }
    // A slider let go at a value: it reports the change as the framework does at the release.
    static void move(TPreviewColorAdjustView* colours, TCtlMgr* slider, long value) {
        slider->SetValue(value, false);
        colours->DoEvent(mControlHit, slider, nullptr);
    }
    // The blue byte of the sky's middle, where the sample scene is plain.
    static UInt8 bluenessAt(GWorldPtr offscreen) {
        PixMapHandle pm = GetGWorldPixMap(offscreen);
        const Rect bounds = myGetPortRect(offscreen);
        const int x = bounds.right / 4, y = bounds.bottom / 4;
        return reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm))[y * GetPixRowBytes(pm) + 4 * x + 3];
    }
    static constexpr myImageColorAdjustInfo kNeutral{};
    void tell(long change, void* object = nullptr) { fStatusHandler.GetFileList()->Changed(change, object); }

    tInputPrefs fSavedInput{};
    StatusHandler fStatusHandler;
    std::vector<TImageFileObject*> fZoomed;
    MenuHandle fPathMenu = nullptr;
    TWindow* fWindow = nullptr;
    TCameraPreviewImage* fView = nullptr;
    TPathClickStaticText* fCaption = nullptr;
    TStaticText* fFolder = nullptr;
};

TEST_F(CameraPreviewImageTest, ShowsTheHandlersStatusUntilAPictureComes) {
    EXPECT_TRUE(fView->IsShowingMessage());
    EXPECT_EQ(fView->GetMessage().ToString(), "Camera Connected");
    myImageColorAdjustInfo colours{1, 1, 1, 1, 1, 1};
    fView->GetColorAdjustValues(&colours);
    EXPECT_EQ(colours.red, 0);
    EXPECT_EQ(colours.gamma, 0);
    EXPECT_EQ(fView->GetColorWindow(), nullptr);
    fView->ForceRedraw();
    fWindow->Update();
}

TEST_F(CameraPreviewImageTest, APictureRightAfterAcquiringIsShownAtOnce) {
    fView->PreviewImage(image(1), false);
    ASSERT_NE(fView->GetOffscreen(), nullptr);
    tell(kAcquiringImage, fStatusHandler.GetFileList());
    EXPECT_EQ(fView->GetOffscreen(), nullptr);
    EXPECT_TRUE(fView->IsShowingMessage());
    EXPECT_EQ(fView->GetMessage().ToString(), "Acquiring Image\xC9");
    EXPECT_EQ(fCaption->GetText().ToString(), "---");
    EXPECT_EQ(fView->GetLastChangeCode(), kAcquiringImage);
    fView->ForceRedraw();
    fWindow->Update();

    tell(kImageAdded, image(3));
    EXPECT_FALSE(fView->IsShowingMessage());
    EXPECT_EQ(fView->GetImage(), image(3));
    EXPECT_NE(fView->GetOffscreen(), nullptr);
    EXPECT_EQ(fView->GetLastChangeCode(), kImageAdded);
    // A second picture added for another reason stays in the list only.
    tell(kImageAdded, image(2));
    EXPECT_EQ(fView->GetImage(), image(3));
}

TEST_F(CameraPreviewImageTest, AddedPicturesWaitWhereTheyShouldNot) {
    struct Case {
        const char* what;
        SInt16 autoPreview;
        bool sitting, visible;
        bool messageAfterAcquiring, messageAfterAdding;
    };
    const Case cases[] = {
        {"automatic show off: the base handles neither", 0, true, true, true, true},
        {"outside a sitting the flag only", 1, false, true, true, false},
        {"a hidden window the flag only", 1, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fView->PreviewImage(SInt16(0), false);
        tell(kReady);
        ASSERT_TRUE(fView->IsShowingMessage());
        getMyInputPrefs()->autoPreview = c.autoPreview;
        fStatusHandler.SetStartSitting(c.sitting);
        if (!c.visible)
            fWindow->Show(false, false);
        tell(kAcquiringImage);
        EXPECT_EQ(fView->IsShowingMessage(), c.messageAfterAcquiring);
        EXPECT_EQ(fView->GetMessage().ToString(), c.autoPreview == 1 ? "Acquiring Image\xC9" : "Ready\xC9");
        tell(kImageAdded, image(2));
        EXPECT_EQ(fView->IsShowingMessage(), c.messageAfterAdding);
        EXPECT_EQ(fView->GetImage(), nullptr);
        EXPECT_EQ(fView->GetLastChangeCode(), kImageAdded);
        fWindow->Show(true, false);
        getMyInputPrefs()->autoPreview = 1;
        fStatusHandler.SetStartSitting(true);
    }
}

TEST_F(CameraPreviewImageTest, TheOtherMessagesShowPicturesAndTexts) {
    tell(kShowImage, image(2));
    EXPECT_FALSE(fView->IsShowingMessage());
    EXPECT_EQ(fView->GetImage(), image(2));
    tell(kReady);
    EXPECT_TRUE(fView->IsShowingMessage());
    EXPECT_EQ(fView->GetMessage().ToString(), "Ready\xC9");
    // A message is drawn only while no picture is loaded: the picture stays.
    EXPECT_EQ(fView->GetImage(), image(2));
    EXPECT_NE(fView->GetOffscreen(), nullptr);
    fStatusHandler.fStatus = CStr255_AC("Press the Shutter");
    tell(kShowStatusText);
    EXPECT_EQ(fView->GetMessage().ToString(), "Press the Shutter");
    EXPECT_EQ(fView->GetLastChangeCode(), kShowStatusText);
    tell(kJumpToImage, image(3));
    EXPECT_EQ(fView->GetImage(), image(3));
    // The view itself hidden: 1324 clears the flag only.
    fView->Show(false, false);
    tell(kReady);
    tell(kShowImage, image(1));
    EXPECT_FALSE(fView->IsShowingMessage());
    EXPECT_EQ(fView->GetImage(), image(3));
    // A message the base handles is kept as the last code too.
    tell(kImageMarkChanged, image(3));
    EXPECT_EQ(fView->GetLastChangeCode(), kImageMarkChanged);
}

// Every message becomes the last change code, the mark message that showing a picture sends about it included:
// in this view a pick is followed by no zoom, unlike the base view, whose code stays 1343.
TEST_F(CameraPreviewImageTest, EveryMessageIsTheLastCodeSoAPickDoesNotZoom) {
    tell(kImagePickedByHand);
    EXPECT_EQ(fView->GetLastChangeCode(), kImagePickedByHand);
    tell(kShowImage, image(1));
    EXPECT_EQ(fView->GetImage(), image(1));
    EXPECT_EQ(fView->GetLastChangeCode(), kShowImage);
    EXPECT_TRUE(fZoomed.empty());
    tell(kImagePickedByHand);
    fView->PreviewImage(image(2), false);
    EXPECT_EQ(fView->GetLastChangeCode(), kImageMarkChanged);
    EXPECT_TRUE(fZoomed.empty());
}

TEST_F(CameraPreviewImageTest, AShownPictureNamesItsFolderWithNeutralColours) {
    myImageColorAdjustInfo warm{10, 0, -10, 0, 0, 5};
    fView->RedrawImageWithNewColorSettings(warm, true);
    fView->PreviewImage(image(2), false);
    myImageColorAdjustInfo colours{};
    fView->GetColorAdjustValues(&colours);
    EXPECT_EQ(colours.red, 0);
    EXPECT_EQ(colours.gamma, 0);
    EXPECT_EQ(fFolder->GetText().ToString(), "sitting");
    EXPECT_GT(CountMenuItems(fPathMenu), 0);
}

// The copy takes the message but never the original's colour window (two views would free one window).
TEST_F(CameraPreviewImageTest, ACopyHasTheMessageButNoColourWindow) {
    RegisterPreviewImageClasses();
    tell(kReady);
    fView->OpenColorAdjustWindow();
    ASSERT_NE(fView->GetColorWindow(), nullptr);
    std::unique_ptr<TCameraPreviewImage> copy(fView->Clone());
    EXPECT_TRUE(copy->IsShowingMessage());
    EXPECT_EQ(copy->GetMessage().ToString(), "Ready\xC9");
    EXPECT_EQ(copy->GetColorWindow(), nullptr);
    EXPECT_NE(fView->GetColorWindow(), nullptr);
}

// The colour window of view 1225 on the shown picture: its sliders start from the view's colour values; outside
// the one-up overlay mode a slider only moves its number, Apply recolours the picture, Reset takes it back; in the
// one-up overlay mode a slider applies at once; without a picture nothing is applied; a closed window is let go.
TEST_F(CameraPreviewImageTest, TheColourWindowAdjustsTheShownPicture) {
    RegisterPreviewImageClasses();
    const SInt16 savedMode = getMyPreviewPrefs()->defaultPreviewMode;
    getMyPreviewPrefs()->defaultPreviewMode = 1;
    fView->PreviewImage(image(1), false);
    fView->RedrawImageWithNewColorSettings(myImageColorAdjustInfo{4, 0, 0, 0, 0, -3}, true);
    const UInt8 original = bluenessAt(fView->GetOffscreen());

    fView->OpenColorAdjustWindow();
    TWindow* window = fView->GetColorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    auto* colours = dynamic_cast<TPreviewColorAdjustView*>(window->FindSubView(ID("clad")));
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetPreviewImageView(), fView);
    const std::pair<IDType, long> start[] = {{ID("red "), 4}, {ID("gree"), 0}, {ID("blue"), 0},
                                             {ID("dark"), 0}, {ID("ligh"), 0}, {ID("gamm"), -3}};
    for (auto [id, value] : start) {
        TCtlMgr* s = slider(window, id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_EQ(s->GetValue(), value) << id;
        EXPECT_EQ(s->GetMinimum(), -32) << id;
        EXPECT_EQ(s->GetMaximum(), 32) << id;
        EXPECT_EQ(numberBeside(s), value) << id;
    }

    // Preview mode 1: the slider's number follows, the picture waits for Apply.
    GWorldPtr before = fView->GetOffscreen();
    move(colours, slider(window, ID("blue")), 20);
    EXPECT_EQ(numberBeside(slider(window, ID("blue"))), 20);
    myImageColorAdjustInfo values{};
    fView->GetColorAdjustValues(&values);
    EXPECT_EQ(values.blue, 0);
    EXPECT_EQ(fView->GetOffscreen(), before);
    colours->DoEvent(mButtonHit, window->FindSubView(ID("appl")), nullptr);
    fView->GetColorAdjustValues(&values);
    EXPECT_EQ(values.red, 4);
    EXPECT_EQ(values.blue, 20);
    EXPECT_EQ(values.gamma, -3);
    EXPECT_GT(bluenessAt(fView->GetOffscreen()), original);

    // Reset: sliders, numbers and the picture's values back to 0, the picture as it was loaded.
    colours->DoEvent(mButtonHit, window->FindSubView(ID("rscs")), nullptr);
    for (auto [id, value] : start) {
        EXPECT_EQ(slider(window, id)->GetValue(), 0) << id;
        EXPECT_EQ(numberBeside(slider(window, id)), 0) << id;
    }
    fView->GetColorAdjustValues(&values);
    EXPECT_EQ(std::memcmp(&values, &kNeutral, sizeof values), 0);
    GWorldPtr loaded = fView->GetOriginalPreviewImage();
    fView->ReloadImage();
    EXPECT_EQ(bluenessAt(loaded), bluenessAt(fView->GetOffscreen()));
    myDisposeGWorld(loaded, false);

    // The one-up overlay mode applies each slider move at once.
    getMyPreviewPrefs()->defaultPreviewMode = 4;
    move(colours, slider(window, ID("blue")), 12);
    fView->GetColorAdjustValues(&values);
    EXPECT_EQ(values.blue, 12);

    // Opening again keeps the window and starts a new session on the view's values.
    slider(window, ID("blue"))->SetValue(-30, false);
    fView->OpenColorAdjustWindow();
    EXPECT_EQ(fView->GetColorWindow(), window);
    EXPECT_EQ(slider(window, ID("blue"))->GetValue(), 12);

    // No picture: nothing to apply.
    fView->ResetView();
    move(colours, slider(window, ID("red ")), 9);
    colours->DoEvent(mButtonHit, window->FindSubView(ID("appl")), nullptr);
    fView->GetColorAdjustValues(&values);
    EXPECT_EQ(values.red, 0);

    // Closed by the operator, the window is freed and the view makes a new one next time.
    window->Close();
    EXPECT_EQ(fView->GetColorWindow(), nullptr);
    getMyPreviewPrefs()->defaultPreviewMode = savedMode;
}

// The colour window's sliders give the preview the pixels the print processor gives the same picture for the same
// six values: the record the sliders fill, applied by the processor's colour step to the unadjusted picture.
TEST_F(CameraPreviewImageTest, TheColourWindowsPictureIsThePrintsForTheSameSettings) {
    RegisterPreviewImageClasses();
    const SInt16 savedMode = getMyPreviewPrefs()->defaultPreviewMode;
    getMyPreviewPrefs()->defaultPreviewMode = 4; // the one-up overlay mode applies each move at once
    fView->PreviewImage(image(1), false);
    fView->OpenColorAdjustWindow();
    TWindow* window = fView->GetColorWindow();
    ASSERT_NE(window, nullptr);
    auto* colours = dynamic_cast<TPreviewColorAdjustView*>(window->FindSubView(ID("clad")));
    ASSERT_NE(colours, nullptr);
    const myImageColorAdjustInfo settings[] = {{12, 0, 0, 0, 0, 0},
                                               {0, -20, 7, 0, 0, 0},
                                               {0, 0, 0, 9, -6, 0},
                                               {5, 5, -5, 0, 0, 14},
                                               {-32, 32, 0, -32, 32, -32}};
    for (const myImageColorAdjustInfo& wanted : settings) {
        SCOPED_TRACE(std::to_string(wanted.red) + " " + std::to_string(wanted.green) + " " +
                     std::to_string(wanted.blue) + " " + std::to_string(wanted.dark) + " " +
                     std::to_string(wanted.light) + " " + std::to_string(wanted.gamma));
        fView->ReloadImage();
        GWorldPtr printed = fView->GetOriginalPreviewImage(); // unadjusted
        ASSERT_NE(printed, nullptr);
        myImageColorAdjustInfo values = wanted;
        for (std::size_t i = 0; i < std::size(kColorAdjustSliders); ++i)
            move(colours, slider(window, kColorAdjustSliders[i]), ColorAdjustField(values, i));
        EXPECT_EQ(std::memcmp(&colours->GetValues(), &wanted, sizeof wanted), 0);
        processor::InstallProcessorImagingHooks({[] {}, [] {}}); // the processor's event polls
        EXPECT_TRUE(processor::ApplyColorSettingsToOffscreen(printed, colours->GetValues(), printed));
        processor::ResetProcessorImagingHooks();
        GWorldPtr shown = fView->GetOffscreen();
        ASSERT_NE(shown, nullptr);
        const Rect a = myGetPortRect(shown), b = myGetPortRect(printed);
        ASSERT_EQ(a.right, b.right);
        ASSERT_EQ(a.bottom, b.bottom);
        PixMapHandle pa = GetGWorldPixMap(shown), pb = GetGWorldPixMap(printed);
        int differing = 0;
        for (int y = 0; y < a.bottom; ++y) {
            const UInt8* ra = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pa)) + y * GetPixRowBytes(pa);
            const UInt8* rb = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pb)) + y * GetPixRowBytes(pb);
            for (int x = 0; x < a.right; ++x)
                differing += std::memcmp(ra + 4 * x + 1, rb + 4 * x + 1, 3) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << "of " << a.right * a.bottom << " pixels";
        myDisposeGWorld(printed, false);
    }
    window->Close();
    getMyPreviewPrefs()->defaultPreviewMode = savedMode;
}

// The colour window's lifecycle on a stand-in window description: made once and opened again, freed with the view,
// made anew when the operator closed (and so freed) it.
TEST_F(CameraPreviewImageTest, TheColourWindowIsMadeOnceAndFreedWithTheView) {
    const fs::path resources = tree() / "resources";
    fs::create_directories(resources / "View");
    for (const char* freeOnClosing : {"true", "false"}) {
        SCOPED_TRACE(freeOnClosing);
        std::ofstream(resources / "View/1225.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>class</key><string>TWindow</string><key>id</key><string>cadj</string>"
               "<key>frame</key><array><integer>10</integer><integer>10</integer><integer>200</integer>"
               "<integer>120</integer></array><key>freeOnClosing</key><"
            << freeOnClosing << "/></dict></plist>\n";
        SetResourcesFolders({resources, fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        auto view = std::make_unique<TCameraPreviewImage>();
        view->OpenColorAdjustWindow();
        TWindow* window = view->GetColorWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsShown());
        window->Show(false, false);
        view->OpenColorAdjustWindow();
        EXPECT_EQ(view->GetColorWindow(), window);
        EXPECT_TRUE(window->IsShown());
        // Closed by the operator: the view does not hold on to it.
        if (std::string(freeOnClosing) == "true") {
            window->Close();
            EXPECT_EQ(view->GetColorWindow(), nullptr);
            view->OpenColorAdjustWindow();
            ASSERT_NE(view->GetColorWindow(), nullptr);
        }
        CHandlerRef_AC<TWindow> held(view->GetColorWindow());
        view.reset();
        EXPECT_EQ(held.Get(), nullptr);
        EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("cadj")), nullptr);
    }
}

TEST(CameraPreviewImageRules, TheMessageSitsLowerAndNarrower) {
    const CLongRect_AC area = CameraMessageArea(CLongRect_AC(0, 0, 600, 400));
    EXPECT_EQ(area, CLongRect_AC(20, 100, 580, 500));
}

} // namespace camerapreviewtest
