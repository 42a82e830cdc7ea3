// The preview image view headless, in a window of its own with its caption and mark box: the rules of its
// geometry and state (rotations, caption, crop titles, the frame after the superview's change), a picture shown
// through the input handler, the list's change messages, the image pop-up menu, the mark box, the zoom and the
// colour adjustment.
#include "prefs/SittingDirectoryPrefs.h"
#include "station/preview/TPreviewImage.h"

#include "platform/carbon/Menus.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TWindow.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/InputPrefs.h"
#include "prefs/MonitorPrefs.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerHooks.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/ExternalMonitors.h"
#include "station/preview/PreviewImageActions.h"
#include "station/preview/SepiaToning.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TClickStaticText.h"
#include "widgets/TDataPackage.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace previewimageviewtest {

namespace fs = std::filesystem;

// A rectangle as top, left, bottom, right, for comparing.
std::array<int, 4> R(const Rect& r) {
    return {r.top, r.left, r.bottom, r.right};
}

std::string titleOf(const TWindow* window) {
    CStr255_AC title;
    window->GetTitle(title);
    return title.ToString();
}

TEST(PreviewImageRules, TheTwoAnglesAdvanceSeparately) {
    struct Case {
        const char* what;
        long command;
        SInt16 defaultOrientation;
        float view, stored;           // before
        float viewAfter, storedAfter; // after
    };
    const Case cases[] = {
        {"clockwise", kRotate90CWCommand, 3, 0, 0, 90, 90},
        {"half a turn", kRotate180Command, 3, 90, 0, 270, 180},
        {"counter-clockwise from 180: 450 less 360", kRotate90CCWCommand, 3, 180, 180, 90, 90},
        {"the difference is kept", kRotate90CWCommand, 3, 270, 90, 0, 180},
        {"reset to setting 2", kRotateResetCommand, 2, 180, 270, 90, 90},
        {"reset to setting 3", kRotateResetCommand, 3, 180, 270, 0, 0},
        {"reset to setting 1", kRotateResetCommand, 1, 180, 90, 270, 270},
        {"reset to setting 4 keeps the view's", kRotateResetCommand, 4, 180, 90, 180, 180},
        {"another command changes neither", 1167, 3, 90, 180, 90, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float view = c.view, stored = c.stored;
        AdvancePreviewRotation(c.command, c.defaultOrientation, view, stored);
        EXPECT_EQ(view, c.viewAfter);
        EXPECT_EQ(stored, c.storedAfter);
    }
}

TEST(PreviewImageRules, TheCaptionExchangesTheSidesOnlyAtAQuarterTurn) {
    struct Case {
        float rotation;
        const char* caption;
    };
    const Case cases[] = {
        {0, "beach.jpg  [W:3000 H:2000]"},   {90, "beach.jpg  [W:2000 H:3000]"},    {180, "beach.jpg  [W:3000 H:2000]"},
        {270, "beach.jpg  [W:2000 H:3000]"}, {90.5f, "beach.jpg  [W:3000 H:2000]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewCaption(CStr255_AC("beach.jpg"), CPoint_AC(3000, 2000), c.rotation).ToString(), c.caption)
            << c.rotation;
}

TEST(PreviewImageRules, TheFrameIsScaledWithItsSuperview) {
    struct Case {
        const char* what;
        CLongRect_AC frame, oldSuper, newSuper, scaled;
    };
    const Case cases[] = {
        {"twice as large", {10, 20, 110, 220}, {0, 0, 200, 400}, {0, 0, 400, 800}, {20, 40, 220, 440}},
        {"half the width", {10, 20, 110, 220}, {0, 0, 200, 400}, {0, 0, 100, 400}, {5, 20, 55, 220}},
        {"truncated toward zero", {3, 3, 10, 10}, {0, 0, 3, 3}, {0, 0, 4, 4}, {4, 4, 13, 13}},
        {"an empty superview keeps the frame", {3, 3, 10, 10}, {0, 0, 0, 0}, {0, 0, 4, 4}, {3, 3, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScaledPreviewFrame(c.frame, c.oldSuper, c.newSuper), c.scaled);
    }
}

TEST(PreviewImageRules, OnlyTheListItemsAreActedOnHere) {
    // The view's own items answer false whatever the position; without a list every other item answers false too.
    for (short item : {7, 8, 9, 10, 21, 22, 25, 26, 27, 29})
        EXPECT_FALSE(DoImagePopupMenuChoice(item, 1)) << item;
    for (short item : {3, 5, 23, 24, 31, 40})
        EXPECT_FALSE(DoImagePopupMenuChoice(item, 1)) << item << " without a list";
}

TEST(PreviewImageRules, APictureAsksForThePartnerTemplateOfItsOrientation) {
    struct Case {
        const char* name;
        SInt16 orientation;
        const char* partner; // null: the template stays
    };
    const Case cases[] = {
        {"Class_Portrait_2", 1, "CLASS_LANDSCAPE"},
        {"Team", 1, "TEAM_LANDSCAPE"},
        {"Team", 2, "TEAM_PORTRAIT"},
        {"Team_Landscape", 1, nullptr},
        {"Team_Landscape", 2, "TEAM_PORTRAIT"},
        {"team_landscape_big", 2, "TEAM_PORTRAIT"},
        {"Team_Portrait", 2, nullptr},
        {"Team", 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.orientation);
        CStr255_AC partner;
        ASSERT_EQ(PartnerTemplateName(CStr255_AC(c.name), c.orientation, partner), c.partner != nullptr);
        if (c.partner != nullptr) {
            EXPECT_EQ(partner.ToString(), c.partner);
        }
    }
}

// What the view tells and asks of the rest of the station, recorded.
struct Heard : MDependable_AC {
    void DoUpdate(long change, MDependable_AC*, void* object, CDependencySpace_AC*) override {
        codes.push_back(change);
        objects.push_back(object);
    }
    void clear() {
        codes.clear();
        objects.clear();
    }
    std::vector<long> codes;
    std::vector<void*> objects;
};

struct Zoomed {
    Rect bounds;
    std::string name;
    TImageFileObject* image;
};

class PreviewImageViewTest : public FrameworkFixture, protected previewtest::PreviewTree {
protected:
    PreviewImageViewTest() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        // The number formats of the custom crop title.
        InitUFields();
        makePreviewTree();
        fSavedInput = *getMyInputPrefs();
        getMyPreviewPrefs()->cropMarkKind = 2;
        getMyPreviewPrefs()->zoomAfterSelect = 0;
        getMyPreviewPrefs()->zoomFullResolution = 0;
        InputPreviewCalls calls;
        calls.doPrintPreview = [this](GWorldPtr picture, const CStr255_AC& name, TImageFileObject* image) {
            fZoomed.push_back(Zoomed{myGetPortRect(picture), name.ToString(), image});
            myDisposeGWorld(picture, false);
            return true;
        };
        InstallInputPreviewCalls(calls);
        addSamplePictures(4, 600);
        fHandler.GetFileList()->AddDependent(&fHeard);

        // The window: a main view holding the image view and its caption, the image view holding its mark box.
        fWindow = new TWindow;
        fWindow->SetFrame(CLongRect_AC(0, 0, 700, 500), false);
        auto* main = new TView;
        main->SetFrame(CLongRect_AC(0, 0, 700, 500), false);
        fWindow->AddSubView(main);
        fView = new TPreviewImage;
        fView->SetIdentifier(FOUR_CHAR_CODE("cpic"));
        fView->SetFrame(CLongRect_AC(0, 0, 600, 400), false);
        main->AddSubView(fView);
        fCaption = new TPathClickStaticText;
        fCaption->SetIdentifier(FOUR_CHAR_CODE("file"));
        fCaption->SetFrame(CLongRect_AC(0, 410, 600, 426), false);
        main->AddSubView(fCaption);
        fMark = new TCheckBox;
        fMark->SetIdentifier(FOUR_CHAR_CODE("mark"));
        fMark->SetFrame(CLongRect_AC(0, 0, 20, 20), false);
        fView->AddSubView(fMark);
        fWindow->HandlePostCreate(nullptr);
        fWindow->Open();
        fHeard.clear();
    }
    void TearDown() override {
        fWindow->Close();
        fHandler.GetFileList()->RemoveDependent(&fHeard);
        ResetInputPreviewCalls();
        *getMyInputPrefs() = fSavedInput;
        removePreviewTree();
    }
    TImageFileObject* image(SInt16 n) { return fHandler.ImageAt(n); }
    Rect bounds(GWorldPtr world) { return world != nullptr ? myGetPortRect(world) : Rect{}; }
    long count(long code) const { return std::count(fHeard.codes.begin(), fHeard.codes.end(), code); }
    // A choice of the image pop-up menu, as the pop-up reports it.
    void choose(SInt16 item) {
        MenuHandle menu = NewMenu(900, CStr255_AC("Image").Ptr());
        for (int n = 1; n <= 40; ++n)
            AppendMenu(menu, CStr255_AC(std::to_string(n)).Ptr());
        {
            TPopup popup;
            popup.SetIdentifier(FOUR_CHAR_CODE("pop9"));
            popup.SetPopup(menu, item, false);
            fView->DoEvent(mPopupHit, &popup, nullptr);
        }
        DisposeMenu(menu);
    }

    tInputPrefs fSavedInput{};
    std::vector<Zoomed> fZoomed;
    Heard fHeard;
    TWindow* fWindow = nullptr;
    TPreviewImage* fView = nullptr;
    TPathClickStaticText* fCaption = nullptr;
    TCheckBox* fMark = nullptr;
};

TEST_F(PreviewImageViewTest, EachCropKindTitlesTheWindow) {
    struct Case {
        SInt16 kind;
        double width, height;
        const char* title;
    };
    const Case cases[] = {
        {0, 4, 6, ""},
        {1, 4, 6, "Image Preview Window"},
        {2, 4, 6, "Image Preview Window - 8x10 Cropping Mark"},
        {3, 4, 6, "Image Preview Window - 10x8 Cropping Mark"},
        {4, 4, 6, "Image Preview Window - 5x7 Cropping Mark"},
        {5, 4, 6, "Image Preview Window - 7x5 Cropping Mark"},
        {6, 4, 6, "Image Preview Window - 4 X 6 Cropping Mark"},
        {6, 3.5, 12.26, "Image Preview Window - 3.5 X 12.3 Cropping Mark"},
        {7, 4, 6, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPreviewImage::CropTitle(c.kind, c.width, c.height).ToString(), c.title) << c.kind;
}

TEST_F(PreviewImageViewTest, APictureIsShownAtPreviewResolutionWithItsCaption) {
    EXPECT_EQ(fView->GetCaption(), fCaption);
    EXPECT_EQ(fView->GetImageToPrint(), -1);
    image(2)->SetRotation(90);
    image(2)->MarkImage(true);
    fView->PreviewImage(image(2), false);
    ASSERT_NE(fView->GetOffscreen(), nullptr);
    // The forest is portrait, 400 by 600 on file; the handler reads it at half and turns it by its rotation.
    EXPECT_EQ(R(bounds(fView->GetOffscreen())), R(Rect{0, 0, 200, 300}));
    EXPECT_EQ(fView->GetRotation(), 90);
    EXPECT_EQ(fView->GetImageToPrint(), 2);
    EXPECT_EQ(fCaption->GetText().ToString(), "forest.jpg  [W:600 H:400]");
    EXPECT_EQ(fCaption->GetFile(), image(2)->GetFile());
    EXPECT_TRUE(image(2)->IsShown());
    EXPECT_TRUE(image(2)->IsSelectedImage());
    EXPECT_TRUE(fMark->IsOn());
    // Another picture: the flags move with it.
    fView->PreviewImage(SInt16(3), false);
    EXPECT_FALSE(image(2)->IsShown());
    EXPECT_FALSE(image(2)->IsSelectedImage());
    EXPECT_TRUE(image(3)->IsShown());
    EXPECT_FALSE(fMark->IsOn());
    // A picture that is not in the list cannot be loaded: the view empties.
    TImageFileObject stranger;
    fView->PreviewImage(&stranger, false);
    EXPECT_EQ(fView->GetImage(), nullptr);
    EXPECT_FALSE(stranger.IsShown());
    fView->PreviewImage(SInt16(3), false);
    // A position outside the list empties the view.
    fView->PreviewImage(SInt16(9), false);
    EXPECT_EQ(fView->GetOffscreen(), nullptr);
    EXPECT_EQ(fView->GetImageToPrint(), -1);
    EXPECT_EQ(fCaption->GetText().ToString(), "---");
    EXPECT_FALSE(image(3)->IsShown());
}

TEST_F(PreviewImageViewTest, RotatingTurnsThePictureAndKeepsTheStoredDifference) {
    fView->PreviewImage(image(1), false);
    // The view's angle apart from the stored one: each advances by itself.
    image(1)->SetRotation(90);
    fView->Rotate(kRotate90CWCommand);
    EXPECT_EQ(fView->GetRotation(), 90);
    EXPECT_EQ(image(1)->GetRotation(), 180);
    // The beach (landscape, 300 by 200 at half) is now read turned by the view's 90 degrees.
    EXPECT_EQ(R(bounds(fView->GetOffscreen())), R(Rect{0, 0, 300, 200}));
    EXPECT_EQ(count(kImageRotated), 1);
    EXPECT_EQ(fHeard.objects.back(), image(1));
    // The caption follows the stored rotation: 180 shows the sides as they are.
    EXPECT_EQ(fCaption->GetText().ToString(), "beach.jpg  [W:600 H:400]");
    fHeard.clear();
    fView->Rotate(1167);
    EXPECT_EQ(fView->GetRotation(), 90);
    EXPECT_EQ(image(1)->GetRotation(), 180);
}

TEST_F(PreviewImageViewTest, TheListsChangeMessagesReachTheShownPicture) {
    fView->PreviewImage(image(1), false);
    // A mark changed elsewhere shows in the box; one of another picture does not.
    image(1)->MarkImage(true);
    fHandler.GetFileList()->Changed(kImageMarkChanged, image(2));
    EXPECT_FALSE(fMark->IsOn());
    fHandler.GetFileList()->Changed(kImageMarkChanged, image(1));
    EXPECT_TRUE(fMark->IsOn());
    // Settings of the shown picture reload it (the caption keeps the bare name until the next refresh).
    GWorldPtr before = fView->GetOffscreen();
    fHandler.GetFileList()->Changed(kImageSettingsChanged, image(2));
    EXPECT_EQ(fView->GetOffscreen(), before);
    fHandler.GetFileList()->Changed(kImageSettingsChanged, image(1));
    EXPECT_NE(fView->GetOffscreen(), nullptr);
    EXPECT_EQ(fCaption->GetText().ToString(), "beach.jpg");
    // Removing another picture leaves the view; removing the shown one empties it.
    fHandler.GetFileList()->Changed(kImageRemoving, image(2));
    EXPECT_EQ(fView->GetImage(), image(1));
    fHandler.GetFileList()->Changed(kImageRemoving, image(1));
    EXPECT_EQ(fView->GetImage(), nullptr);
    EXPECT_EQ(fView->GetOffscreen(), nullptr);
}

// A new picture saved faces the customers on the monitors only while the input settings ask for it.
TEST_F(PreviewImageViewTest, ANewPictureSavedGoesToTheMonitorsWhenTheInputSettingsSaySo) {
    RegisterExternalMonitorClasses();
    UsePresenter(std::make_shared<previewtest::Displays>(1));
    RefreshDisplays();
    const tExternalVideoPrefStruct savedMonitors = *getMyExternalVideoPref();
    setMyExternalVideoPrefToFactoryDefaults(getMyExternalVideoPref());
    getMyExternalVideoPref()->useExternalMonitors = 1;
    {
        TExternalVideoWindowServer server;
        server.DoInit();
        ASSERT_EQ(server.GetNumberOfExternalDevices(), 1);
        fView->PreviewImage(image(1), false);
        getMyInputPrefs()->previewOnExternal = 0;
        fHandler.GetFileList()->Changed(kNewImageSaved, image(1));
        EXPECT_EQ(server.GetWindow(1)->GetDrawOffscreen(), nullptr);
        getMyInputPrefs()->previewOnExternal = 1;
        fHandler.GetFileList()->Changed(kNewImageSaved, image(1));
        GWorldPtr shown = server.GetWindow(1)->GetDrawOffscreen();
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown, fView->GetOffscreen()) << "the monitor holds its own copy";
        EXPECT_EQ(server.GetWindow(1)->GetDrawInfo().strings[kStampFileName][0], image(1)->GetFileName().Length());
    }
    *getMyExternalVideoPref() = savedMonitors;
}

// The zoom on a picture picked from the thumbnails: in this view the code stays 1343 once it came, so every later
// picture zooms too.
TEST_F(PreviewImageViewTest, APickedPictureZoomsAndTheCodeStays) {
    struct Case {
        SInt16 zoomAfterSelect, fullResolution;
        bool picked;
        size_t zooms;
        Rect zoomBounds;
    };
    const Case cases[] = {
        {1, 0, false, 0, {}},
        {0, 0, true, 0, {}},
        {1, 0, true, 2, {0, 0, 200, 300}},
        {1, 1, true, 2, {0, 0, 400, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoomAfterSelect << c.fullResolution << c.picked);
        auto* view = new TPreviewImage;
        fWindow->AddSubView(view);
        view->DoPostCreate(nullptr);
        getMyPreviewPrefs()->zoomAfterSelect = c.zoomAfterSelect;
        getMyPreviewPrefs()->zoomFullResolution = c.fullResolution;
        fZoomed.clear();
        if (c.picked)
            fHandler.GetFileList()->Changed(kImagePickedByHand, nullptr);
        view->PreviewImage(image(1), false);
        view->PreviewImage(image(3), false);
        ASSERT_EQ(fZoomed.size(), c.zooms);
        if (c.zooms > 0) {
            EXPECT_EQ(R(fZoomed[0].bounds), R(c.zoomBounds));
            EXPECT_EQ(fZoomed[0].name, "beach.jpg");
            EXPECT_EQ(fZoomed[0].image, image(1));
            EXPECT_EQ(fZoomed[1].name, "sunset.jpg");
            EXPECT_EQ(view->GetLastChangeCode(), kImagePickedByHand);
        }
        fWindow->RemoveSubView(view);
        delete view;
    }
}

TEST_F(PreviewImageViewTest, ThePopupMenuActsOnTheListOrOnTheView) {
    fView->PreviewImage(image(2), false);
    fHeard.clear();
    // Item 3 marks through the list, 8 turns the view by half a turn, 1 does nothing.
    choose(3);
    EXPECT_TRUE(image(2)->IsImageMarked());
    EXPECT_EQ(count(kImageMarkChanged), 1);
    EXPECT_TRUE(fMark->IsOn()) << "the view heard its own change";
    choose(8);
    EXPECT_EQ(fView->GetRotation(), 180);
    EXPECT_EQ(image(2)->GetRotation(), 180);
    choose(40);
    EXPECT_TRUE(image(2)->IsSpecialImage());
    // Item 17 outside a sitting does nothing and counts as handled.
    EXPECT_TRUE(DoImagePopupMenuChoice(17, 2));
    // Items 23 and 24 reach the view even with a valid position; a position outside the list does nothing.
    EXPECT_FALSE(DoImagePopupMenuChoice(23, 2));
    EXPECT_FALSE(DoImagePopupMenuChoice(24, 2));
    EXPECT_FALSE(DoImagePopupMenuChoice(3, 0));
    EXPECT_FALSE(DoImagePopupMenuChoice(3, 5));
    // 21 zooms the preview picture.
    choose(21);
    ASSERT_EQ(fZoomed.size(), 1u);
    EXPECT_EQ(R(fZoomed[0].bounds), R(bounds(fView->GetOffscreen())));
    // 31 takes the picture out of the list: the view hears it go.
    choose(31);
    EXPECT_EQ(fHandler.GetNumberOfFiles(), 3);
    EXPECT_EQ(fView->GetImage(), nullptr);
}

TEST_F(PreviewImageViewTest, TheCopyItemsSaveIntoTheSittingOrTheSittingDirectory) {
    // 18: into the sitting directory of the settings; 17: into the sitting's own folder, only during a sitting.
    const fs::path directory = tree() / "sitting directory";
    const fs::path sitting = tree() / "sitting of today";
    fs::create_directories(directory);
    fs::create_directories(sitting);
    tSittingDirectoryStruct* prefs = getMySittingDirectoryPrefs();
    const tSittingDirectoryStruct saved = *prefs;
    ASSERT_TRUE(files::FolderID(directory, &prefs->mainVRefNum, &prefs->mainDirID));
    EXPECT_TRUE(DoImagePopupMenuChoice(18, 2));
    EXPECT_TRUE(fs::exists(directory / "forest.jpg"));

    fHandler.SetStartSittingFSSpec(specIn(tree(), "sitting of today"));
    EXPECT_TRUE(DoImagePopupMenuChoice(17, 3));
    EXPECT_FALSE(fs::exists(sitting / "sunset.jpg")) << "no sitting under way";
    fHandler.SetStartSitting(true);
    EXPECT_TRUE(DoImagePopupMenuChoice(17, 3));
    EXPECT_TRUE(fs::exists(sitting / "sunset.jpg"));
    fHandler.SetStartSitting(false);
    *prefs = saved;
}

TEST_F(PreviewImageViewTest, ADroppedPictureIsShownAsPickedByHand) {
    getMyPreviewPrefs()->zoomAfterSelect = 1;
    TLayoutObjectPackage package;
    package.ILayoutObjectPackage(fView, CLongPoint_AC(10, 10), FOUR_CHAR_CODE("prim"), CLongRect_AC(0, 0, 20, 20),
                                 image(3), 0);
    HandleShowPI(fView, CLongPoint_AC(10, 10), &package);
    EXPECT_EQ(fView->GetImage(), image(3));
    ASSERT_FALSE(fHeard.codes.empty());
    EXPECT_EQ(fHeard.codes.front(), kImagePickedByHand);
    EXPECT_EQ(fView->GetLastChangeCode(), kImagePickedByHand);
    ASSERT_EQ(fZoomed.size(), 1u) << "picked by hand with the zoom setting on";
    EXPECT_EQ(fZoomed[0].image, image(3));
    // A package without a picture changes nothing.
    TDataPackage empty;
    HandleShowPI(fView, CLongPoint_AC(10, 10), &empty);
    EXPECT_EQ(fView->GetImage(), image(3));
}

TEST_F(PreviewImageViewTest, TheMarkBoxMarksTheShownPictureOrFlipsBack) {
    fMark->SetState(true, false);
    fView->DoEvent(mCheckBoxHit, fMark, nullptr);
    EXPECT_FALSE(fMark->IsOn()) << "no picture: the box flips back";
    EXPECT_EQ(count(kImageMarkChanged), 0);
    fView->PreviewImage(image(4), false);
    fHeard.clear();
    fMark->SetState(true, false);
    fView->DoEvent(mCheckBoxHit, fMark, nullptr);
    EXPECT_TRUE(image(4)->IsImageMarked());
    EXPECT_EQ(count(kImageMarkChanged), 1);
}

TEST_F(PreviewImageViewTest, CropMarksAndTheirKindsTitleTheWindowAndAreStored) {
    fView->PreviewImage(image(1), false);
    // 8x10 on the 300 by 200 beach: turned to the picture's landscape, 10 to 8 over the picture's width (the
    // frame drawn is the largest part of the picture of that shape).
    EXPECT_EQ(R(fView->GetCropRect()), R(Rect{0, 0, 240, 300}));
    fView->SetCropping(1, false);
    EXPECT_EQ(R(fView->GetCropRect()), R(Rect{0, 0, 200, 300}));
    EXPECT_EQ(titleOf(fWindow), "Image Preview Window");
    EXPECT_EQ(getMyPreviewPrefs()->cropMarkKind, 2) << "not stored without the flag";
    fView->SetCropping(4, true);
    EXPECT_EQ(titleOf(fWindow), "Image Preview Window - 5x7 Cropping Mark");
    EXPECT_EQ(getMyPreviewPrefs()->cropMarkKind, 4);
}

TEST_F(PreviewImageViewTest, FittedPicturesAreResizedOnceFilledOnesNot) {
    fView->PreviewImage(image(1), false);
    EXPECT_EQ(fView->GetScreenCopy(), nullptr);
    fWindow->UpdateWindow();
    // The 300 by 200 picture enlarged into the 600 by 400 view.
    ASSERT_NE(fView->GetScreenCopy(), nullptr);
    EXPECT_EQ(R(bounds(fView->GetScreenCopy())), R(Rect{0, 0, 400, 600}));
    GWorldPtr copy = fView->GetScreenCopy();
    fView->ForceRedraw();
    fWindow->UpdateWindow();
    EXPECT_EQ(fView->GetScreenCopy(), copy) << "kept between draws";
    fView->SetResizeMode(1);
    fView->ReloadImage();
    fWindow->UpdateWindow();
    EXPECT_EQ(fView->GetScreenCopy(), nullptr);
}

TEST_F(PreviewImageViewTest, ColourSettingsAdjustTheDisplayOffscreen) {
    fView->PreviewImage(image(1), false);
    GWorldPtr original = fView->GetOriginalPreviewImage();
    ASSERT_NE(original, nullptr);
    const myImageColorAdjustInfo values{20, 0, -10, 0, 0, 0};
    fView->RedrawImageWithNewColorSettings(values, true);
    myImageColorAdjustInfo read{};
    fView->GetColorAdjustValues(&read);
    EXPECT_EQ(read.red, 20);
    EXPECT_EQ(read.blue, -10);
    // The same adjustment on the copy taken before gives the view's pixels.
    ASSERT_TRUE(ApplyColorSettingsToOffscreen(original, values, original));
    ASSERT_NE(fView->GetOffscreen(), nullptr);
    EXPECT_EQ(R(bounds(fView->GetOffscreen())), R(bounds(original)));
    PixMapHandle a = GetGWorldPixMap(original), b = GetGWorldPixMap(fView->GetOffscreen());
    const Rect r = bounds(original);
    int differing = 0;
    for (int y = 0; y < r.bottom; y += 7)
        for (int x = 0; x < r.right; x += 7) {
            const auto* pa = reinterpret_cast<const UInt8*>(GetPixBaseAddr(a)) + y * GetPixRowBytes(a) + 4 * x;
            const auto* pb = reinterpret_cast<const UInt8*>(GetPixBaseAddr(b)) + y * GetPixRowBytes(b) + 4 * x;
            differing += pa[1] != pb[1] || pa[2] != pb[2] || pa[3] != pb[3];
        }
    EXPECT_EQ(differing, 0);
    myDisposeGWorld(original, false);
}

TEST_F(PreviewImageViewTest, TheColourViewsChangeIsStoredWithThePicture) {
    fView->PreviewImage(image(1), false);
    const double saved = mySaturation;
    mySaturation = 1.25;
    fView->DoUpdate(kShownColorAdjustChanged, nullptr, nullptr, nullptr);
    mySaturation = saved;
    myCocoaImageColorAdjustInfo record{};
    ASSERT_TRUE(loadColorAdjustFromFile(image(1)->GetFile(), &record));
    EXPECT_FLOAT_EQ(record.values[0], 1.25f);
    EXPECT_EQ(count(kSettingsApplied), 1);
    EXPECT_EQ(fView->GetImage(), image(1));
    // A picture that has a record keeps it when the colour view is set; one without gets the current values.
    fHandler.GetFileList()->Changed(kEnsureColorRecord, nullptr);
    ASSERT_TRUE(loadColorAdjustFromFile(image(1)->GetFile(), &record));
    EXPECT_FLOAT_EQ(record.values[0], 1.25f);
    fView->PreviewImage(image(2), false);
    ASSERT_FALSE(loadColorAdjustFromFile(image(2)->GetFile(), &record));
    fHandler.GetFileList()->Changed(kEnsureColorRecord, nullptr);
    ASSERT_TRUE(loadColorAdjustFromFile(image(2)->GetFile(), &record));
    EXPECT_FLOAT_EQ(record.values[0], Float32(mySaturation));
}

TEST_F(PreviewImageViewTest, EditingWithoutAPictureIsRefused) {
    ScopedScriptedAlerts alerts;
    fView->StartEdit();
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_NE(alerts->requests()[0].message.find("Please select an image to edit first"), std::string::npos);
    EXPECT_FALSE(fView->IsEditing());
    fView->PreviewImage(image(1), false);
    fView->StartEdit();
    EXPECT_TRUE(fView->IsEditing());
    EXPECT_EQ(alerts->count(), 1u);
}

TEST_F(PreviewImageViewTest, AnEmptiedListLeavesNoPictureBehind) {
    fView->PreviewImage(image(1), false);
    // The handler frees its pictures without a message for each.
    fHandler.ClearFileList();
    EXPECT_EQ(fView->GetImageToPrint(), -1);
    fView->ResetView();
    EXPECT_EQ(fView->GetImage(), nullptr);
}

} // namespace previewimageviewtest
