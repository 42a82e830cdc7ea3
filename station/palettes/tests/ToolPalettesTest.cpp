// The page canvas's tool palettes built from their descriptions, headless: the drag-and-drop palette's panels and
// tools by option item, its hold buttons, its "apply to all" turning and scaling the shift and zoom by table, its
// colour-settings files (the stored bytes, loading, and a failing save that keeps the old file and says so) and its
// classic colour sliders carried over to the same picture; the chroma-key palette's tabs by frame and last tab, its
// hold buttons that speed up, its any-angle slider and what hiding it does to the frame; the all-tools palette's
// tool by page and its setup mode; and the keying view handed the edited frame.
#include "cmake/TestPaths.h"
#include "foundation/Messages.h"
#include "foundation/ShellDialogs.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TSmallTabbedView.h"
#include "platform/macapp/TViewServer.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/VirtualClock.h"
#include "station/composition/ColorSettingsFiles.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/input/TImageFileObject.h"
#include "station/layout/LayoutClasses.h"
#include "station/layout/TImageObject.h"
#include "station/palettes/PaletteClasses.h"
#include "station/palettes/PaletteSupport.h"
#include "station/palettes/TDragAndDropToolWindow.h"
#include "station/palettes/TNewAllToolsWindow.h"
#include "station/palettes/TNewCKToolWindow.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/PaletteReaders.h"
#include "widgets/PictureButtons.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A stand-in for the keying side's view in the palettes' keying description: it records the frames handed to it.
class TRecordingKeyingView : public TView {
public:
    // Keeps the copy of the derived type, so the dynamic_cast checks in the keying test would
    // still recognise a cloned view. The class has no state of its own: the frames are collected
    // by the callbacks that the test installs with InstallPaletteKeyingViewCalls.
    TRecordingKeyingView* Clone() const override { return new TRecordingKeyingView(*this); }
};
// The maker registered in SetUp under the name the palette descriptions use, which is how this
// view ends up inside windows built from those descriptions.
MStreamable_AC* NewRecordingKeyingView() {
    return new TRecordingKeyingView;
}

// Fixture for palettes built from their real descriptions with no display. The palettes share
// process-wide state (colour values, palette readers, shell dialogs, keying calls), so SetUp saves
// or replaces it and TearDown puts back or clears it. gLastTab is handled differently: it is set
// to 1 before a test and not restored after it.
class ToolPalettesTest : public testing::Test, protected previewtest::PreviewTree {
protected:
    void SetUp() override {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        // The application and the class registrations must be in place before palette() is called,
        // because a window built from a description needs the classes that the description names.
        fApp = std::make_unique<TApplication>();
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterLayoutClasses();
        RegisterPreviewClasses();
        RegisterCompositionClasses();
        RegisterPaletteClasses();
        // The keying description names the keying side's class; the test's view stands for it.
        CClassRegistration_AC::RegisterClass_AC("TChromaKeyTools", &NewRecordingKeyingView,
                                                typeid(TRecordingKeyingView).name());
        InstallCompositionHooks();
        makePreviewTree();
        // Tests name these pictures by their number, starting at 1; in page() the number 0 stands
        // for a frame without a picture.
        addSamplePictures(3, 120);
        // Taken before a test body runs, since tests write myRedness and mySaturation directly and
        // would otherwise leave their values to the next test.
        fSavedColours = CurrentColorSliderValues();
        gLastTab = 1;
        // Fixed answers for what the palettes ask about other windows: heights of 100 and 60, a
        // preview flag of false, and a float-window call that does nothing. SetPaletteReaders
        // returns the set it replaces, which is kept for TearDown.
        PaletteReaders readers;
        readers.thumbNailWindowHeight = [] { return SInt16(100); };
        readers.printToolbarWindowHeight = [] { return SInt16(60); };
        readers.previewWindowFlag = [] { return false; };
        readers.showFloatWindows = [](TWindow*, bool, bool) {};
        fSavedReaders = SetPaletteReaders(readers);
    }
    void TearDown() override {
        // The windows go first, while the page and the application still exist, since a palette
        // may still be bound to one of the page's frames. Freeing on closing leaves the pointers
        // in fWindows dangling, so nothing may use them after this loop.
        for (TWindow* window : fWindows) {
            window->SetFreeOnClosing(true);
            window->Close();
        }
        fPage.reset();
        SetPaletteReaders(fSavedReaders);
        InstallPaletteKeyingViewCalls({});
        ResetShellDialogs();
        SetCurrentColorSliderValues(fSavedColours);
        InstallImageDropViewMaker(nullptr);
        removePreviewTree();
        fApp.reset();
        SetResourcesFolders({});
    }

    // Builds a palette from its description, opens it and lists it for closing in TearDown. If the
    // window is missing or of another type the result is null and nothing is listed. The failure
    // recorded here does not stop the test, because a fatal assertion cannot be used in a function
    // that returns a value, so callers assert on the result themselves.
    template <class T> T* palette(SInt16 viewID) {
        auto* window = dynamic_cast<T*>(gViewServer->NewTemplateWindow(viewID, nullptr));
        EXPECT_NE(window, nullptr);
        if (window != nullptr) {
            fWindows.push_back(window);
            window->Open();
        }
        return window;
    }
    // A page of `frames` frames of an inch side by side, frame i showing picture pictures[i] (0 for none).
    TDropView& page(const std::vector<SInt16>& pictures) {
        // Assigning the new page destroys the previous one, so a reference returned by an earlier
        // call and frame pointers taken from it are no longer valid. A palette that was given the
        // old page needs SetDropView again.
        fPage = std::make_unique<TDropView>();
        TDropView& view = *fPage;
        // Four by two inches at 72 units to the inch gives the 288 by 144 used here. Frame 1, for
        // instance, gets left 72, top 36, right 144 and bottom 108, which centres it vertically; a
        // fifth frame would start at 288, past the right edge.
        view.fWidthInches = 4;
        view.fHeightInches = 2;
        view.fPageWidth = 288;
        view.fPageHeight = 144;
        for (size_t i = 0; i < pictures.size(); ++i) {
            auto* object = new TImageObject;
            const long left = long(72 * i);
            object->IImageObject(
                CLongRect_AC(LayoutFixed(left), LayoutFixed(36), LayoutFixed(left + 72), LayoutFixed(108)));
            object->SetConstants();
            view.AddObject(object);
        }
        // The frames come into being here, from the objects added above, so pictures can be loaded
        // only after this call. The loop below pairs pictures[i] with frames()[i] and so relies on
        // the subviews keeping the order in which the objects were added.
        view.BuildViews(CLongRect_AC(0, 0, 288, 144));
        for (size_t i = 0; i < pictures.size(); ++i)
            if (pictures[i] > 0)
                frames()[i]->LoadImage(pictures[i], false);
        return view;
    }
    // Collects the page's direct subviews that are frames, afresh on every call. It needs a page
    // to exist, and the pointers last no longer than that page.
    std::vector<TDropPreviewImage*> frames() const {
        std::vector<TDropPreviewImage*> out;
        for (TView* view : fPage->GetSubViews())
            if (auto* frame = dynamic_cast<TDropPreviewImage*>(view))
                out.push_back(frame);
        return out;
    }
    // Hands the event straight to the window's DoEvent, as if the control had reported it, so no
    // mouse tracking or timing is involved. A missing control ends this helper but not the calling
    // test. The failure message shows the four bytes of the id as they lie in memory.
    static void send(TWindow* window, IDType id, EventNumber event) {
        TView* control = window->FindSubView(id);
        ASSERT_NE(control, nullptr) << std::string(reinterpret_cast<const char*>(&id), 4);
        window->DoEvent(event, control, nullptr);
    }
    // Setting the item is followed by an explicit mPopupHit, which is what makes the palette
    // react. The palette may then move the pop-up to another item, as it does for a frame without
    // a picture.
    static void choose(TWindow* window, IDType popupID, SInt16 item) {
        auto* popup = dynamic_cast<TPopup*>(window->FindSubView(popupID));
        ASSERT_NE(popup, nullptr);
        popup->SetCurrentItem(item, false);
        window->DoEvent(mPopupHit, popup, nullptr);
    }
    // A missing view gives (-1, -1), so comparing it for equality with a real place fails instead
    // of crashing on a null pointer.
    static CLongPoint_AC where(TWindow* window, IDType id) {
        TView* view = window->FindSubView(id);
        return view != nullptr ? view->GetLocation() : CLongPoint_AC(-1, -1);
    }

    std::unique_ptr<TApplication> fApp;
    std::unique_ptr<TDropView> fPage;
    // Windows opened by palette() and not yet closed. A test that closes them itself must also
    // empty this list, or TearDown would close freed windows.
    std::vector<TWindow*> fWindows;
    ColorSliderValues fSavedColours{};
    PaletteReaders fSavedReaders;
};

// Drag-and-drop palette

TEST_F(ToolPalettesTest, TheDragAndDropPaletteOpensOnZoomAndShiftAndEachItemShowsItsPanelAndTool) {
    auto* tools = palette<TDragAndDropToolWindow>(TDragAndDropToolWindow::kViewID);
    ASSERT_NE(tools, nullptr);
    TDropView& view = page({1, 2});
    tools->SetDropView(&view);
    frames()[0]->SetSelected(true);
    // The location of this view marks where the current panel belongs. Panels are told apart by
    // position: the chosen one sits exactly here and the others are somewhere else.
    const CLongPoint_AC place = where(tools, FOUR_CHAR_CODE("dflt"));
    EXPECT_EQ(tools->GetCurrentItem(), 2);
    EXPECT_EQ(where(tools, FOUR_CHAR_CODE("zmsh")), place);

    struct Row {
        SInt16 item;
        IDType panel;
        OSType tool;
    };
    // Items 1 and 6 share the pointer tool, so the tool alone does not tell which item is chosen;
    // the panel's place is checked as well.
    const Row rows[] = {
        {1, FOUR_CHAR_CODE("ndin"), kToolPointer}, {2, FOUR_CHAR_CODE("zmsh"), kToolZoomShift},
        {3, FOUR_CHAR_CODE("shft"), kToolShift},   {4, FOUR_CHAR_CODE("zoom"), kToolZoom},
        {5, FOUR_CHAR_CODE("civw"), kToolColour},  {6, FOUR_CHAR_CODE("rota"), kToolPointer},
        {7, FOUR_CHAR_CODE("tool"), kToolKeying},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        choose(tools, FOUR_CHAR_CODE("opti"), row.item);
        EXPECT_EQ(tools->GetCurrentItem(), row.item);
        EXPECT_EQ(tools->GetCurrentTool(), row.tool);
        EXPECT_EQ(PaletteCurrentTool(tools), row.tool);
        // An unknown panel id would pass this inequality, because where() returns (-1, -1) for it.
        // It would still be caught by the equality check in that panel's own row.
        for (const Row& other : rows) {
            if (other.item != row.item) {
                EXPECT_NE(where(tools, other.panel), place) << "panel of item " << other.item << " out of sight";
            }
        }
        EXPECT_EQ(where(tools, row.panel), place);
        // The colour files only go with the colour panel.
        EXPECT_EQ(tools->FindSubView(FOUR_CHAR_CODE("save"))->IsDimmed(), row.item != 5);
    }
    // The information panel names the selected frame's picture and its size.
    tools->UpdateInfo();
    // The expected texts are asked of the frame itself and then tied to the sample data: picture 1
    // is the entry at index 0 of kScenes.
    CStr255_AC node, image, folder;
    CPoint_AC size(0, 0);
    frames()[0]->GetNodeAndImageInfo(node, image, size, folder);
    EXPECT_EQ(dynamic_cast<TStaticText*>(tools->FindSubView(FOUR_CHAR_CODE("lfmi")))->GetText(), image);
    EXPECT_EQ(image.ToString(), previewtest::kScenes[0].name);
    EXPECT_EQ(dynamic_cast<TStaticText*>(tools->FindSubView(FOUR_CHAR_CODE("widt")))->GetText(),
              CStr255_AC(std::to_string(size.h).c_str()));
    // Hiding returns it to the information panel.
    tools->Show(false, false);
    EXPECT_EQ(tools->GetCurrentItem(), 1);
    EXPECT_EQ(where(tools, FOUR_CHAR_CODE("ndin")), place);

    // A frame without a picture keeps the pop-up on the information.
    frames()[0]->SetSelected(false);
    // This destroys the first page, so the palette is given the new one before it receives another
    // event. Item 3 is then asked for, and both the pop-up and the palette must end on item 1.
    page({0, 2});
    tools->SetDropView(fPage.get());
    frames()[0]->SetSelected(true);
    choose(tools, FOUR_CHAR_CODE("opti"), 3);
    EXPECT_EQ(dynamic_cast<TPopup*>(tools->FindSubView(FOUR_CHAR_CODE("opti")))->GetCurrentItem(), 1);
    EXPECT_EQ(tools->GetCurrentItem(), 1);
}

TEST_F(ToolPalettesTest, TheDragAndDropPalettesHeldButtonsMoveThePictureOnlyWhileHeld) {
    auto* tools = palette<TDragAndDropToolWindow>(TDragAndDropToolWindow::kViewID);
    ASSERT_NE(tools, nullptr);
    tools->SetDropView(&page({1}));
    TDropPreviewImage* frame = frames()[0];
    frame->SetSelected(true);

    // A press alone must leave the shift at 0 in this palette. The chroma-key palette differs:
    // there the press already moves the picture by 3.
    send(tools, FOUR_CHAR_CODE("left"), kHoldPressed);
    EXPECT_EQ(frame->GetShift().h, 0) << "a short click does not move the picture";

    // The start of the hold puts the frame into its dragging state, which lasts until
    // kHoldReleased arrives; the repeats in between do the moving.
    send(tools, FOUR_CHAR_CODE("left"), kHoldBegins);
    EXPECT_TRUE(frame->IsDragging());
    send(tools, FOUR_CHAR_CODE("left"), kHoldRepeat);
    send(tools, FOUR_CHAR_CODE("left"), kHoldRepeat);
    // Two repeats of 3 units to the left make -6. Down is positive, so one repeat there gives 3,
    // and one repeat of the zoom button raises the level by 1.
    EXPECT_EQ(frame->GetShift().h, -6);
    send(tools, FOUR_CHAR_CODE("down"), kHoldRepeat);
    EXPECT_EQ(frame->GetShift().v, 3);
    send(tools, FOUR_CHAR_CODE("zmin"), kHoldRepeat);
    EXPECT_EQ(frame->GetZoomLevel(), 1);
    send(tools, FOUR_CHAR_CODE("left"), kHoldReleased);
    EXPECT_FALSE(frame->IsDragging());
    // The reset answers to an ordinary click, without any hold events, and clears both the zoom
    // and the shift.
    send(tools, FOUR_CHAR_CODE("rshz"), mButtonHit);
    EXPECT_EQ(frame->GetZoomLevel(), 0);
    EXPECT_EQ(frame->GetShift().h, 0);
}

TEST_F(ToolPalettesTest, ApplyingShiftAndZoomTurnsAndScalesThemForEachFrame) {
    auto* tools = palette<TDragAndDropToolWindow>(TDragAndDropToolWindow::kViewID);
    ASSERT_NE(tools, nullptr);
    // The source shows picture 1, the second frame picture 2 (turned and scaled by the row), the third picture 1.
    tools->SetDropView(&page({1, 2, 1}));
    TDropPreviewImage* source = frames()[0];
    source->SetSelected(true);
    // The picture settings of the second frame and what it must receive when the source, at
    // rotation 0 and scale 2, has offset h 10, v 4 and zoom level 4. Point lists v before h, so
    // Point{10, -4} means v 10, h -4.
    struct Row {
        float candidateRotation;
        SInt16 candidateScale;
        Point offset; // v, h
        SInt16 zoomLevel;
    };
    // A quarter turn sends (h, v) to (-v, h), so (10, 4) becomes (-4, 10). A turn of -90 gives (v,
    // -h), that is (4, -10), and a half turn gives (-10, -4). Going from scale 2 to scale 4 halves
    // the offset and the zoom level: (-4, 10) becomes (-2, 5) and 4 becomes 2.
    const Row rows[] = {
        {90, 2, Point{10, -4}, 4},   // a quarter turn: (h -4, v 10), the same zoom
        {90, 4, Point{5, -2}, 2},    // and twice the scale: halved, cut toward zero
        {-450, 2, Point{-10, 4}, 4}, // -450 counts as -90
        {180, 2, Point{-4, -10}, 4},
    };
    TImageFileObject* sourceFile = fHandler.ImageAt(1);
    TImageFileObject* candidateFile = fHandler.ImageAt(2);
    // Rotation and scale are set on the picture files, not on the frames. The first and third
    // frames share picture 1, so between those two there is nothing to turn or scale.
    sourceFile->SetRotation(0);
    sourceFile->SetScalingFactor(2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.candidateRotation);
        candidateFile->SetRotation(row.candidateRotation);
        candidateFile->SetScalingFactor(row.candidateScale);
        // The source values are set again for each row and the second frame's offset is cleared,
        // so an apply that did nothing could not pass on the offset left by the row before.
        source->SetOffset(Point{4, 10});
        source->SetZoomLevel(4);
        frames()[1]->SetOffset(Point{0, 0});
        choose(tools, FOUR_CHAR_CODE("opti"), 2);
        send(tools, FOUR_CHAR_CODE("apal"), mButtonHit);
        EXPECT_EQ(frames()[1]->GetOffset().h, row.offset.h);
        EXPECT_EQ(frames()[1]->GetOffset().v, row.offset.v);
        EXPECT_EQ(frames()[1]->GetZoomLevel(), row.zoomLevel);
        EXPECT_EQ(frames()[2]->GetOffset().h, 10) << "the same picture takes the offset as it is";
    }
    // The same picture at the same size only: the second frame is left alone.
    frames()[1]->SetOffset(Point{0, 0});
    // With both targets at zero, a 0 in the second frame means it was left untouched, while h 3
    // and v 7 in the third can only have come from the source's Point{7, 3}.
    frames()[2]->SetOffset(Point{0, 0});
    source->SetOffset(Point{7, 3});
    choose(tools, FOUR_CHAR_CODE("opti"), 3);
    send(tools, FOUR_CHAR_CODE("apsm"), mButtonHit);
    EXPECT_EQ(frames()[1]->GetOffset().h, 0);
    EXPECT_EQ(frames()[2]->GetOffset().h, 3);
    EXPECT_EQ(frames()[2]->GetOffset().v, 7);
    // Zoom alone.
    source->SetZoomLevel(5);
    // The last row of the table left picture 2 at scale 2, the same as the source, so the zoom
    // level 5 arrives unchanged in the second frame too.
    choose(tools, FOUR_CHAR_CODE("opti"), 4);
    send(tools, FOUR_CHAR_CODE("apal"), mButtonHit);
    EXPECT_EQ(frames()[1]->GetZoomLevel(), 5);
    EXPECT_EQ(frames()[2]->GetZoomLevel(), 5);
}

TEST_F(ToolPalettesTest, ColourSettingsGoToAFileAndComeBackAndAFailedSaveKeepsTheOldFile) {
    auto* tools = palette<TDragAndDropToolWindow>(TDragAndDropToolWindow::kViewID);
    ASSERT_NE(tools, nullptr);
    tools->SetDropView(&page({1}));
    frames()[0]->SetSelected(true);
    choose(tools, FOUR_CHAR_CODE("opti"), 5);
    const fs::path stored = tree() / "warm";
    // Both dialogs answer at once with the same file and noErr, as though the operator had picked
    // it, so loading reads back what saving wrote. The type checks inside confirm that the palette
    // asks for colour-settings files.
    ShellDialogs dialogs;
    dialogs.saveFile = [&](FSSpec* file, ConstStr255Param, OSType type, ConstStr255Param) {
        EXPECT_EQ(type, kColorSettingsFileType);
        *file = specIn(tree(), "warm");
        return OSErr(noErr);
    };
    dialogs.chooseFile = [&](FSSpec* file, OSType type, SInt16) {
        EXPECT_EQ(type, kColorSettingsFileType);
        *file = specIn(tree(), "warm");
        return OSErr(noErr);
    };
    InstallShellDialogs(dialogs);

    // Values are stored as hundredths in two bytes, low byte first: 1.2 becomes 120, which is 78
    // 00 in hex, and 1.0 becomes 100, which is 64 00. The expected strings are given a length of 2
    // because the zero byte would otherwise end them early.
    myRedness = 1.2;
    mySaturation = 1.0;
    send(tools, FOUR_CHAR_CODE("save"), mButtonHit);
    const std::string bytes = filetest::readFile(stored);
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x78\x00", 2));
    EXPECT_EQ(bytes.substr(6, 2), std::string("\x64\x00", 2));

    // Loading sets the values and the palette's sliders.
    myRedness = 0.7;
    // Both values are moved away from the saved ones first, so finding 1.2 and 1.0 again proves
    // that they were read from the file. The slider works in hundredths, hence 120 for 1.2.
    mySaturation = 0.6;
    send(tools, FOUR_CHAR_CODE("load"), mButtonHit);
    EXPECT_DOUBLE_EQ(myRedness, 1.2);
    EXPECT_DOUBLE_EQ(mySaturation, 1.0);
    EXPECT_EQ(dynamic_cast<TCtlMgr*>(tools->FindSubView(FOUR_CHAR_CODE("red ")))->GetValue(), 120);

    // A write that fails leaves the old file as it was and tells the operator.
    myRedness = 0.5;
    // Fails writes with ioErr, except those to names that begin with "._"; other operations go
    // through. As the redness has just been changed to 0.5, unchanged bytes afterwards show that
    // the new values did not reach the stored file.
    files::SetFaultHook([](files::Operation operation, const fs::path& path) {
        return operation == files::Operation::Write && !path.filename().string().starts_with("._") ? OSErr(ioErr)
                                                                                                   : OSErr(noErr);
    });
    // The answer is queued before the save, because the alert comes up while the click is being
    // handled.
    ScopedScriptedAlerts alerts;
    alerts->answer(1);
    send(tools, FOUR_CHAR_CODE("save"), mButtonHit);
    // The hook is global and is taken out before anything else touches files. A failed assertion
    // inside send() returns only from send(), so this line is still reached.
    files::SetFaultHook(nullptr);
    EXPECT_EQ(filetest::readFile(stored), bytes);
    EXPECT_EQ(alerts->alertIDs(), std::vector<SInt16>{kMessageAlertID});
}

TEST_F(ToolPalettesTest, TheClassicColourSlidersApplyToTheFrameAndToTheSamePicture) {
    auto* tools = palette<TDragAndDropToolWindow>(TDragAndDropToolWindow::kViewID);
    ASSERT_NE(tools, nullptr);
    tools->SetDropView(&page({1, 2, 1}));
    frames()[0]->SetSelected(true);
    choose(tools, FOUR_CHAR_CODE("opti"), 5);
    auto* classic = dynamic_cast<TDragDropColorAdjustView*>(tools->FindSubView(FOUR_CHAR_CODE("clad")));
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(classic->GetLocation().v, where(tools, FOUR_CHAR_CODE("dflt")).v) << "beside the colour panel";
    // The id "red " is used in the Core Image panel as well, so the search starts from the classic
    // view and not from the window. The trailing space is part of the four-character id.
    auto* red = dynamic_cast<TCtlMgr*>(classic->FindSubView(FOUR_CHAR_CODE("red ")));
    auto* gamma = dynamic_cast<TCtlMgr*>(classic->FindSubView(FOUR_CHAR_CODE("gamm")));
    ASSERT_NE(red, nullptr);
    ASSERT_NE(gamma, nullptr);
    red->SetValue(12, false);
    gamma->SetValue(-5, false);
    // The click goes to the classic view's own DoEvent. This first button changes the selected
    // frame alone: the third frame still has red 0, although it shows the same picture, until the
    // second button is used.
    classic->DoEvent(mButtonHit, classic->FindSubView(FOUR_CHAR_CODE("appl")), nullptr);
    EXPECT_EQ(frames()[0]->GetColorValues().red, 12);
    EXPECT_EQ(frames()[0]->GetColorValues().gamma, -5) << "all six values of the record";
    EXPECT_EQ(frames()[2]->GetColorValues().red, 0);
    classic->DoEvent(mButtonHit, classic->FindSubView(FOUR_CHAR_CODE("apsm")), nullptr);
    EXPECT_EQ(frames()[2]->GetColorValues().red, 12);
    EXPECT_EQ(frames()[2]->GetColorValues().gamma, -5);
    EXPECT_EQ(frames()[1]->GetColorValues().red, 0) << "another picture keeps its colour";
}

// Chroma-key palette

TEST_F(ToolPalettesTest, TheChromaKeyPaletteOffersTheKeysTabOnlyForAKeyedFrame) {
    auto* keying = palette<TNewCKToolWindow>(TNewCKToolWindow::kViewID);
    ASSERT_NE(keying, nullptr);
    auto* tabs = dynamic_cast<TSmallTabbedView*>(keying->FindSubView(FOUR_CHAR_CODE("stab")));
    ASSERT_NE(tabs, nullptr);
    // What the palette is told (whether the frame keys, and the last tab used) and what it must
    // show. The last tab is taken up as it is, except that tab 1 without keying falls back to tab
    // 2.
    struct Row {
        bool composite;
        SInt16 lastTab;
        SInt16 tab;
        bool keyTabEnabled;
    };
    const Row rows[] = {
        {false, 1, 2, false}, {false, 2, 2, false}, {false, 3, 3, false},
        {true, 1, 1, true},   {true, 2, 2, true},   {true, 3, 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.composite << " " << row.lastTab);
        // Rows that do not key disable tab 1, so it is enabled and made current again before each
        // row. The outcome then depends on SetDropView and not on the row before.
        tabs->EnableTab(1, true, false);
        tabs->SetValue(1, false);
        gLastTab = row.lastTab;
        keying->SetDropView(nullptr, row.composite);
        EXPECT_EQ(tabs->GetCurrentTab(), row.tab);
        EXPECT_EQ(tabs->IsTabEnabled(1), row.keyTabEnabled);
    }
    // The tab reported becomes the last tab; the page shown is the tool.
    tabs->SetValue(3, false);
    // The event is what records the last tab. The current tool needs no event: in the lines below
    // it follows SetValue directly.
    keying->DoEvent(mControlHit, tabs, nullptr);
    EXPECT_EQ(gLastTab, 3);
    EXPECT_EQ(keying->GetCurrentTool(), kToolColour);
    tabs->SetValue(2, false);
    EXPECT_EQ(keying->GetCurrentTool(), kToolZoomShift);
    tabs->SetValue(1, false);
    EXPECT_EQ(keying->GetCurrentTool(), kToolKeying);
}

TEST_F(ToolPalettesTest, HeldButtonsOfTheChromaKeyPaletteSpeedUpAndTheAngleSliderTurnsTheFrame) {
    // Time moves only when the test advances it, so the moment at which the button speeds up can
    // be checked to the tick.
    ScopedVirtualClock clock(1000);
    auto* keying = palette<TNewCKToolWindow>(TNewCKToolWindow::kViewID);
    ASSERT_NE(keying, nullptr);
    page({1});
    TDropPreviewImage* frame = frames()[0];
    frame->EnableAngleView(true);
    // Binding names the frame that the buttons and sliders act on. The page is never given to this
    // palette with SetDropView in this test.
    BindPaletteToFrame(keying, frame);
    EXPECT_EQ(keying->GetViewToAdjust(), frame);

    send(keying, FOUR_CHAR_CODE("righ"), kHoldPressed);
    EXPECT_EQ(frame->GetShift().h, 3) << "a click shifts by 3";
    send(keying, FOUR_CHAR_CODE("righ"), kHoldBegins);
    EXPECT_TRUE(frame->IsDragging());
    // A repeat every 3 ticks for 2 seconds: by 3 for the first 60 ticks, then by 6.
    std::vector<SInt16> steps;
    // Entry i of steps belongs to tick 3 * (i + 1), so 40 repeats reach tick 120. Index 19 is tick
    // 60 and still moves by 3; index 20 is tick 63 and is the first to move by 6. With the 3 from
    // the press, the shift ends at 3 + 20 * 3 + 20 * 6 = 183.
    for (int tick = 3; tick <= 120; tick += 3) {
        clock->advance(3);
        const SInt16 before = frame->GetShift().h;
        send(keying, FOUR_CHAR_CODE("righ"), kHoldRepeat);
        steps.push_back(SInt16(frame->GetShift().h - before));
    }
    send(keying, FOUR_CHAR_CODE("righ"), kHoldReleased);
    EXPECT_FALSE(frame->IsDragging());
    ASSERT_EQ(steps.size(), 40u);
    EXPECT_EQ(steps.front(), 3);
    EXPECT_EQ(steps[19], 3) << "tick 60";
    EXPECT_EQ(steps[20], 6) << "tick 63";
    EXPECT_EQ(steps.back(), 6) << "tick 120";
    // The palette shows the frame's shift.
    EXPECT_EQ(dynamic_cast<TCtlMgr*>(keying->FindSubView(FOUR_CHAR_CODE("hshi")))->GetValue(), frame->GetShift().h);

    auto* angle = dynamic_cast<TCtlMgr*>(keying->FindSubView(FOUR_CHAR_CODE("angl")));
    ASSERT_NE(angle, nullptr);
    // The slider's sign becomes a direction and its size an angle: -30 gives direction 1 and angle
    // 30, which is drawn as 360 - 30 = 330. The text beside the slider keeps the sign.
    angle->SetValue(-30, false);
    keying->DoEvent(mControlHit, angle, nullptr);
    EXPECT_TRUE(frame->UseAnyAngle());
    EXPECT_EQ(frame->GetAngle(), 30);
    EXPECT_EQ(frame->GetAngleDirection(), 1);
    EXPECT_EQ(frame->DrawingAngle(), 330);
    EXPECT_EQ(dynamic_cast<TStaticText*>(keying->FindSubView(FOUR_CHAR_CODE("anva")))->GetText(), CStr255_AC("-30"));
    // Bound again, the slider shows the frame's angle; moving it back there changes nothing.
    BindPaletteToFrame(keying, frame);
    EXPECT_EQ(angle->GetValue(), -30);
    // The frame is turned to 45 behind the palette's back while the slider still stands at -30,
    // the value it got at binding. If the hit were acted on, the frame would return to 30.
    frame->SetDoOtherAngle(true, 45, 2, false);
    keying->DoEvent(mControlHit, angle, nullptr);
    EXPECT_EQ(frame->GetAngle(), 45) << "the value it had at binding does nothing";
}

TEST_F(ToolPalettesTest, HidingTheChromaKeyPaletteEndsTheEditingAndDeselectsUnlessTheDragAndDropPaletteShows) {
    // In both rounds hiding ends the editing and unbinds the frame. The selection is the
    // difference: it survives only while the drag-and-drop palette is on show.
    for (const bool dragAndDropShown : {false, true}) {
        SCOPED_TRACE(dragAndDropShown);
        auto* keying = palette<TNewCKToolWindow>(TNewCKToolWindow::kViewID);
        ASSERT_NE(keying, nullptr);
        auto* tools = palette<TDragAndDropToolWindow>(TDragAndDropToolWindow::kViewID);
        ASSERT_NE(tools, nullptr);
        tools->Show(dragAndDropShown, false);
        page({1});
        TDropPreviewImage* frame = frames()[0];
        frame->SetSelected(true);
        frame->SetEditing(true);
        BindPaletteToFrame(keying, frame);
        keying->Show(false, false);
        EXPECT_FALSE(frame->IsEditing());
        EXPECT_EQ(frame->IsSelected(), dragAndDropShown);
        EXPECT_EQ(keying->GetViewToAdjust(), nullptr);
        // The palette with no frame leaves its controls alone.
        send(keying, FOUR_CHAR_CODE("rshz"), mButtonHit);
        // Both palettes are closed within the round, so one left showing cannot influence the next
        // round. The list must be emptied afterwards, because closing has freed the windows and
        // TearDown goes through the same list.
        for (TWindow* window : fWindows) {
            window->SetFreeOnClosing(true);
            window->Close();
        }
        fWindows.clear();
    }
}

// All-tools palette and the keying view

TEST_F(ToolPalettesTest, TheAllToolsPalettesToolFollowsItsPageAndItsSetupModeShowsTheTemplateButtons) {
    auto* allTools = palette<TNewAllToolsWindow>(TNewAllToolsWindow::kViewID);
    ASSERT_NE(allTools, nullptr);
    auto* tabs = dynamic_cast<TSmallTabbedView*>(allTools->FindSubView(FOUR_CHAR_CODE("stab")));
    ASSERT_NE(tabs, nullptr);
    tabs->SetValue(1, false);
    EXPECT_EQ(allTools->GetCurrentTool(), kToolKeying);
    tabs->SetValue(2, false);
    EXPECT_EQ(allTools->GetCurrentTool(), kToolZoomShift);
    // The second tab's panel is hidden without choosing another tab, which shows that the tool is
    // read from the panel in sight and not from the tab's number.
    tabs->GetTabPanel(2)->Show(false, false);
    EXPECT_EQ(allTools->GetCurrentTool(), FOUR_CHAR_CODE("????")) << "neither page shown";

    // A frame that does not key gets shift and zoom, the key's tab dimmed.
    tabs->SetValue(1, false);
    allTools->SetDropView(nullptr, false);
    // The key's tab was current, so the palette has to move off it before dimming it. For a frame
    // that keys, the tab is enabled again.
    EXPECT_EQ(tabs->GetCurrentTab(), 2);
    EXPECT_FALSE(tabs->IsTabEnabled(1));
    allTools->SetDropView(nullptr, true);
    EXPECT_TRUE(tabs->IsTabEnabled(1));

    TView* save = allTools->FindSubView(FOUR_CHAR_CODE("sato"));
    auto* setup = dynamic_cast<TButton*>(allTools->FindSubView(FOUR_CHAR_CODE("setu")));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(setup, nullptr);
    EXPECT_FALSE(save->IsShown());
    EXPECT_FALSE(PaletteInSetupMode(allTools));
    // The same button enters and leaves the setup mode. Its title tells which of the two the next
    // click will do, so the title, the mode and the template buttons must change together.
    allTools->DoEvent(mButtonHit, setup, nullptr);
    EXPECT_TRUE(PaletteInSetupMode(allTools));
    EXPECT_TRUE(save->IsShown());
    EXPECT_TRUE(allTools->FindSubView(FOUR_CHAR_CODE("lofr"))->IsShown());
    CStr255_AC title;
    setup->GetTitle(title);
    EXPECT_EQ(title, CStr255_AC("Exit Defaults Setup\xC9"));
    allTools->DoEvent(mButtonHit, setup, nullptr);
    EXPECT_FALSE(PaletteInSetupMode(allTools));
    EXPECT_FALSE(save->IsShown());
    setup->GetTitle(title);
    EXPECT_EQ(title, CStr255_AC("Setup Defaults For This Template\xC9"));
}

TEST_F(ToolPalettesTest, EveryPalettesKeyingViewTakesTheKeyedFrame) {
    std::vector<std::pair<TView*, TDropPreviewImage*>> prepared;
    std::vector<TView*> reset;
    PaletteKeyingViewCalls calls;
    // These callbacks stand in for the keying side and note which view was given which frame, and
    // which view was told to reset its modes. They are installed before the palettes are built, so
    // calls made while opening are noted too, which is why the lists are cleared before each
    // check.
    calls.prepare = [&](TView* view, TDropPreviewImage* frame) { prepared.emplace_back(view, frame); };
    calls.resetModes = [&](TView* view) { reset.push_back(view); };
    InstallPaletteKeyingViewCalls(calls);
    TDropView& view = page({1});
    TDropPreviewImage* frame = frames()[0];
    frame->SetDoComposite(true);
    frame->SetSelected(true);

    auto* keying = palette<TNewCKToolWindow>(TNewCKToolWindow::kViewID);
    auto* allTools = palette<TNewAllToolsWindow>(TNewAllToolsWindow::kViewID);
    auto* tools = palette<TDragAndDropToolWindow>(TDragAndDropToolWindow::kViewID);
    ASSERT_NE(keying, nullptr);
    ASSERT_NE(allTools, nullptr);
    ASSERT_NE(tools, nullptr);
    for (TWindow* window : {static_cast<TWindow*>(keying), static_cast<TWindow*>(allTools)}) {
        TView* tool = window->FindSubView(palettes::kKeyingView);
        // Confirms that the description's class name was resolved to the test's view; otherwise
        // the callbacks would be given some other view.
        ASSERT_NE(dynamic_cast<TRecordingKeyingView*>(tool), nullptr);
        prepared.clear();
        BindPaletteToFrame(window, frame);
        // Comparing the whole list also rules out a second call: binding must hand over the frame
        // exactly once.
        EXPECT_EQ(prepared, (std::vector<std::pair<TView*, TDropPreviewImage*>>{{tool, frame}}));
        reset.clear();
        send(window, FOUR_CHAR_CODE("done"), mButtonHit);
        EXPECT_EQ(reset, std::vector<TView*>{tool}) << "done starts the keying view from its first modes";
    }
    // This palette is not bound to a frame directly. It finds the selected one through its page
    // when item 7 is chosen, and the list is cleared in between so that only that choice counts.
    tools->SetDropView(&view);
    prepared.clear();
    choose(tools, FOUR_CHAR_CODE("opti"), 7);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].first, tools->FindSubView(palettes::kKeyingView));
    EXPECT_EQ(prepared[0].second, frame);

    // A frame that does not key is not handed to the chroma-key palette's keying view.
    frame->SetDoComposite(false);
    prepared.clear();
    BindPaletteToFrame(keying, frame);
    EXPECT_TRUE(prepared.empty());
}

TEST_F(ToolPalettesTest, ASliderShowsItsValueBesideIt) {
    auto* tools = palette<TDragAndDropToolWindow>(TDragAndDropToolWindow::kViewID);
    ASSERT_NE(tools, nullptr);
    TView* colours = tools->FindSubView(FOUR_CHAR_CODE("civw"));
    ASSERT_NE(colours, nullptr);
    // Searched for inside the Core Image panel, because the classic sliders have a "red " of their
    // own.
    auto* red = dynamic_cast<TShowValueScrollBar*>(colours->FindSubView(FOUR_CHAR_CODE("red ")));
    ASSERT_NE(red, nullptr);
    // No event is sent: setting the value is enough to update the text, which lies beside the
    // slider in the same parent view and is therefore looked up through the superview.
    red->SetValue(87, false);
    auto* field = dynamic_cast<TStaticText*>(red->GetSuperView()->FindSubView(FOUR_CHAR_CODE("valu")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetText(), CStr255_AC("87"));
}

} // namespace
