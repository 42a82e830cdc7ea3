// The preview window's customers headless: stepping through the customers of a folder (and the wrap to the first),
// a school sitting refused for an ID that is no plain file name and ignored while the thumbnails build, a picture
// saved under a new customer's name, and the e-mail address for the marked pictures, which is only ever stored.
#include "station/preview/TPreviewImageWindow.h"

#include "platform/carbon/Menus.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/InputPrefs.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/ImageCopyCalls.h"
#include "station/orders/StudentIdentification.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/TN_UPThumbNailView.h"
#include "station/preview/tests/PreviewPageStandIns.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/PaletteReaders.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using previewtest::TStandInPicture;

class PreviewCustomers : public FrameworkFixture, protected previewtest::PreviewTree {
protected:
    PreviewCustomers() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterPreviewClasses();
        previewtest::registerStandInPage();
        previewtest::resetStandInPages();
        makePreviewTree();
        fSavedPaletteReaders = InstallPreviewPaletteReaders();
        for (SInt16 id : {2003, 2011, 2020, 2021}) {
            Str255 title = {1, 'M'};
            MenuHandle menu = NewMenu(id, title);
            for (int i = 0; i < 30; ++i) {
                Str255 item = {4, 'I', 't', 'e', 'm'};
                AppendMenu(menu, item);
            }
            InsertMenu(menu, 0);
        }
        fSavedInput = *getMyInputPrefs();
        fSavedAdvanced = *getMyAdvanced2Prefs();
        getMyInputPrefs()->schoolPhotography = 1;
        getMyInputPrefs()->inputType = 2; // a camera input: the camera handler keeps the student
        getMyInputPrefs()->autoPreview = 0;
        getMyAdvanced2Prefs()->productionStation = 0;
        setCurrentCameraHandler(&fCamera);
        PreviewWindowCalls calls;
        calls.askAlert = [this](SInt16 alert) {
            fAlertsAsked.push_back(alert);
            return SInt16(1);
        };
        calls.showMessage = [this](const CStr255_AC& text) { fMessages.push_back(text.ToString()); };
        calls.beep = [] {};
        SetPreviewWindowCalls(calls);
    }
    void TearDown() override {
        SetPreviewWindowCalls({});
        setCurrentCameraHandler(nullptr);
        *getMyInputPrefs() = fSavedInput;
        *getMyAdvanced2Prefs() = fSavedAdvanced;
        SetPaletteReaders(fSavedPaletteReaders);
        for (SInt16 id : {2003, 2011, 2020, 2021})
            if (MenuHandle menu = GetMenuHandle(id)) {
                DeleteMenu(id);
                DisposeMenu(menu);
            }
        removePreviewTree();
    }
    void at(UInt64 ticks, std::function<void()> change) {
        fClock.clock().schedule(fClock.clock().ticks() + ticks, std::move(change));
    }
    // Leaves the window of that identifier with `text` in its field, by `dismisser`, that many ticks from now.
    void answerWindow(UInt64 ticks, IDType window, IDType field, const char* text, IDType dismisser) {
        at(ticks, [=] {
            TWindow* open = FindWindowWithIdentifier(window);
            ASSERT_NE(open, nullptr);
            if (auto* edit = dynamic_cast<TStaticText*>(open->FindSubView(field)))
                edit->SetText(CStr255_AC(text), false);
            open->Dismiss(dismisser);
        });
    }
    std::vector<std::string> sittingFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tree() / "sitting"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TCameraHandler fCamera;
    tInputPrefs fSavedInput{};
    tAdvanced2Prefs fSavedAdvanced{};
    PaletteReaders fSavedPaletteReaders;
    std::vector<SInt16> fAlertsAsked;
    std::vector<std::string> fMessages;
};

TEST_F(PreviewCustomers, SteppingThroughTheCustomersWrapsToTheFirstWhenAsked) {
    for (const char* name : {"ADAMS.info", "BAKER.info", "ADAMS_1.jpg", "BAKER_1.jpg"})
        filetest::writeFile(tree() / "sitting" / name, "x");
    fHandler.SetCurrentFile(specIn(tree() / "sitting", "ADAMS_1.jpg"));
    TPreviewImageWindow window;
    EXPECT_EQ(window.GetNextCustomer(), 1);
    EXPECT_EQ(fCamera.GetCurrentStudent().ToString(), "ADAMS");
    EXPECT_EQ(fHandler.GetNumberOfFiles(), 2) << "the list is filled again from the folder";
    EXPECT_EQ(window.GetNextCustomer(), 1);
    EXPECT_EQ(fCamera.GetCurrentStudent().ToString(), "BAKER");
    EXPECT_EQ(window.GetPreviousCustomer(), 1);
    EXPECT_EQ(fCamera.GetCurrentStudent().ToString(), "ADAMS");
    EXPECT_EQ(window.GetPreviousCustomer(), 0) << "none before the first";
    EXPECT_TRUE(fAlertsAsked.empty());
    window.GetNextCustomer();
    // After the last: alert 1069, whose first button starts again at the first customer.
    EXPECT_EQ(window.GetNextCustomer(), 0);
    EXPECT_EQ(fAlertsAsked, std::vector<SInt16>{1069});
    EXPECT_EQ(fCamera.GetCurrentStudent().ToString(), "ADAMS");
    // Outside school photography nothing steps.
    getMyInputPrefs()->schoolPhotography = 0;
    EXPECT_EQ(window.GetNextCustomer(), 0);
    EXPECT_EQ(fCamera.GetCurrentStudent().ToString(), "ADAMS");
}

TEST_F(PreviewCustomers, ASchoolSittingStartsOnlyForAPlainStudentID) {
    fHandler.SetStartSittingFSSpec(folderRef(tree() / "sitting"));
    fHandler.SetStartSitting(true);
    TPreviewImageWindow window;
    const std::vector<std::string> before = sittingFiles();
    struct Row {
        const char* what;
        const char* id;
        bool productionStation, thumbnailsBusy;
        SInt16 result;
        const char* student;
    };
    for (const Row& row : std::initializer_list<Row>{
             {"a production station does nothing", "1234567", true, false, 1, ""},
             {"the thumbnails are building", "1234567", false, true, 0, ""},
             {"an ID that climbs out of the folder", "../x", false, false, 0, ""},
             {"an ID with a folder in it", "a/b", false, false, 0, ""},
             {"a plain ID", "1234567", false, false, 1, "1234567"},
         }) {
        SCOPED_TRACE(row.what);
        fCamera.SetCurrentStudent(CStr255_AC());
        getMyAdvanced2Prefs()->productionStation = row.productionStation;
        gThumbnailIsBusy = row.thumbnailsBusy;
        EXPECT_EQ(window.NewSchoolPhotographySitting(CStr255_AC(row.id)), row.result);
        EXPECT_EQ(fCamera.GetCurrentStudent().ToString(), row.student);
        EXPECT_EQ(sittingFiles(), before) << "no file is made for the ID";
        EXPECT_TRUE(fs::exists(tree() / "sitting")) << "and nothing outside the sitting folder";
        EXPECT_FALSE(fs::exists(tree() / "x.info"));
    }
    gThumbnailIsBusy = false;
    fHandler.SetStartSitting(false);
}

TEST_F(PreviewCustomers, ThePictureOnScreenIsSavedAsANewCustomersPicture) {
    addSamplePictures(1);
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetCurrentImageObject(), nullptr);
    // A name with "_" is refused and the window asked again; "../x" cannot name a file; then a plain name.
    answerWindow(60, FOUR_CHAR_CODE("stid"), FOUR_CHAR_CODE("barc"), "ANNA_1", FOUR_CHAR_CODE("ok  "));
    answerWindow(120, FOUR_CHAR_CODE("stid"), FOUR_CHAR_CODE("barc"), "../x", FOUR_CHAR_CODE("ok  "));
    EXPECT_EQ(window->SaveCurrentWithNewName(), 1);
    EXPECT_EQ(fMessages.size(), 1u) << "the path-like name is refused";
    EXPECT_FALSE(fs::exists(tree() / "x.info"));
    EXPECT_FALSE(fs::exists(tree() / "x_.jpg"));
    answerWindow(60, FOUR_CHAR_CODE("stid"), FOUR_CHAR_CODE("barc"), "ANNA", FOUR_CHAR_CODE("ok  "));
    EXPECT_EQ(window->SaveCurrentWithNewName(), 1);
    const std::vector<std::string> files = sittingFiles();
    EXPECT_TRUE(std::find(files.begin(), files.end(), "ANNA.info") != files.end());
    EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                            [](const std::string& n) { return n.rfind("ANNA_", 0) == 0 && n.ends_with(".jpg"); }));
    EXPECT_EQ(fs::file_size(tree() / "sitting/ANNA.info"), 6504u);
    window->Close();
}

TEST_F(PreviewCustomers, TheEmailForMarkedPicturesIsCheckedAndOnlyStored) {
    addSamplePictures(3);
    markImages({1, 3});
    TPreviewImageWindow window;
    // A text that would be a command or a path is no address: the window asks again.
    answerWindow(60, FOUR_CHAR_CODE("emlw"), FOUR_CHAR_CODE("eml1"), "a@b.com; rm -rf ~", FOUR_CHAR_CODE("ok  "));
    answerWindow(120, FOUR_CHAR_CODE("emlw"), FOUR_CHAR_CODE("eml1"), "../../x@y.com", FOUR_CHAR_CODE("ok  "));
    answerWindow(180, FOUR_CHAR_CODE("emlw"), FOUR_CHAR_CODE("eml1"), "anna@example.com", FOUR_CHAR_CODE("ok  "));
    const std::vector<std::string> before = sittingFiles();
    window.EnterEmailForMarked();
    EXPECT_EQ(fMessages, (std::vector<std::string>{"Invalid E-mail Address", "Invalid E-mail Address"}));
    EXPECT_EQ(sittingFiles(), before);
    // The window shows the last address the next time.
    at(60, [] {
        TWindow* open = FindWindowWithIdentifier(FOUR_CHAR_CODE("emlw"));
        ASSERT_NE(open, nullptr);
        auto* field = dynamic_cast<TStaticText*>(open->FindSubView(FOUR_CHAR_CODE("eml1")));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetText().ToString(), "anna@example.com");
        open->Dismiss(FOUR_CHAR_CODE("canc"));
    });
    window.EnterEmailForMarked();
}

TEST_F(PreviewCustomers, ThePagesPicturesAreGivenBackByPosition) {
    addSamplePictures(4);
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeDragAndDrop);
    ASSERT_NE(window, nullptr);
    TView* page = window->FindSubView(FOUR_CHAR_CODE("3vue"))->FindSubView(FOUR_CHAR_CODE("view"));
    ASSERT_NE(page, nullptr);
    std::vector<TStandInPicture*> pictures;
    for (SInt16 shown : {3, 0, 1})
        pictures.push_back(previewtest::addStandInPicture(*page, shown));
    // A picture view under another name is not one of the page's picture views.
    previewtest::addStandInPicture(*page, 2)->SetIdentifier(FOUR_CHAR_CODE("othr"));
    std::unique_ptr<CLongintList_AC> used(window->GetCurrentImagesUsed());
    ASSERT_EQ(used->GetSize(), 2) << "an empty picture view and other views give nothing";
    EXPECT_EQ(used->At(1), 3);
    EXPECT_EQ(used->At(2), 1);

    // Two numbers for three picture views: the third keeps its picture; a number past the list is not shown.
    CLongintList_AC given;
    given.InsertLast(2);
    given.InsertLast(9);
    window->SetCurrentImagesUsed(&given);
    EXPECT_EQ(pictures[0]->fImage, 2);
    EXPECT_EQ(pictures[1]->fImage, 0);
    EXPECT_EQ(pictures[2]->fImage, 1);
    window->SetCurrentImagesUsed(nullptr);
    window->Close();
}

// On a page the picture on screen is the first picture view's, and only while the page holds one image object.
TEST_F(PreviewCustomers, APagesPictureIsOnScreenOnlyWhenThePageHoldsOneImage) {
    addSamplePictures(3);
    struct Case {
        const char* what;
        SInt16 mode, imageObjects, shown;
        SInt16 expected; // the list position of the picture on screen, 0 for none
    };
    const Case cases[] = {
        {"drag and drop, one image object", kPreviewModeDragAndDrop, 1, 2, 2},
        {"one-up template, one image object", kPreviewModeTemplateOneUp, 1, 3, 3},
        {"chroma-key template, one image object", kPreviewModeChromaKeyTemplate, 1, 1, 1},
        {"two image objects", kPreviewModeTemplateOneUp, 2, 2, 0},
        {"no image objects", kPreviewModeDragAndDrop, 0, 2, 0},
        {"an empty picture view", kPreviewModeChromaKeyTemplate, 1, 0, 0},
        {"a number past the list", kPreviewModeDragAndDrop, 1, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPreviewImageWindow* window = makePreviewWindow(c.mode);
        ASSERT_NE(window, nullptr);
        TView* page = window->FindSubView(FOUR_CHAR_CODE("3vue"))->FindSubView(FOUR_CHAR_CODE("view"));
        ASSERT_NE(page, nullptr);
        // Not one of the page's picture views: never looked at.
        previewtest::addStandInPicture(*page, 1)->SetIdentifier(FOUR_CHAR_CODE("othr"));
        for (SInt16 shown : {c.shown, SInt16(1)})
            previewtest::addStandInPicture(*page, shown);
        previewtest::gPageAnswers.imageObjects = c.imageObjects;
        EXPECT_EQ(window->GetCurrentImageObject(), c.expected > 0 ? fHandler.ImageAt(c.expected) : nullptr);
        window->Close();
    }
}

// The barcode keystroke collector is attached as the window opens in school photography, but not on a production
// station nor outside school photography; barcode mode itself stays off.
TEST_F(PreviewCustomers, TheBarcodeCollectorIsAttachedInSchoolPhotographyOnly) {
    struct Case {
        const char* what;
        SInt16 school, productionStation;
        bool attached;
    };
    for (const Case& c : {Case{"school photography", 1, 0, true}, Case{"a production station", 1, 1, false},
                          Case{"outside school photography", 0, 0, false}}) {
        SCOPED_TRACE(c.what);
        getMyInputPrefs()->schoolPhotography = c.school;
        getMyAdvanced2Prefs()->productionStation = c.productionStation;
        TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
        ASSERT_NE(window, nullptr);
        TBehavior* collector = window->GetBehaviorWithIdentifier(FOUR_CHAR_CODE("keye"));
        EXPECT_EQ(dynamic_cast<TKeyEventBehavior*>(collector) != nullptr, c.attached);
        if (auto* keys = dynamic_cast<TKeyEventBehavior*>(collector)) {
            EXPECT_EQ(keys->GetOwnersView(), window);
        }
        window->Close();
    }
}

// As the window closes in school photography the current student is forgotten; in a sitting the pictures given an
// e-mail address go to the upload folder, each address through the first customer e-mail record.
TEST_F(PreviewCustomers, ClosingTheWindowSendsTheAddressedPicturesOfASitting) {
    std::vector<std::string> recorded;
    InputCopyCalls copies;
    copies.setFirstCustomerEmail = [&](const CStr255_AC& address) { recorded.push_back(address.ToString()); };
    InputCopyCalls saved = SetInputCopyCalls(copies);
    for (const bool sitting : {true, false}) {
        SCOPED_TRACE(sitting ? "in a sitting" : "outside a sitting");
        recorded.clear();
        fHandler.RemoveAllImages();
        fHandler.SetStartSittingFSSpec(folderRef(tree() / "sitting"));
        fHandler.SetStartSitting(sitting);
        getMyInputPrefs()->schoolPhotography = 1;
        addSamplePictures(3);
        markImages({1, 3});
        fCamera.SetCurrentStudent(CStr255_AC("ANNA"));
        {
            TPreviewImageWindow window;
            answerWindow(60, FOUR_CHAR_CODE("emlw"), FOUR_CHAR_CODE("eml1"), "anna@example.com",
                         FOUR_CHAR_CODE("ok  "));
            window.EnterEmailForMarked();
        }
        const std::vector<std::string> expected =
            sitting ? std::vector<std::string>{"anna@example.com", "anna@example.com"} : std::vector<std::string>{};
        EXPECT_EQ(recorded, expected);
        EXPECT_EQ(fCamera.GetCurrentStudent().ToString(), "????");
    }
    SetInputCopyCalls(std::move(saved));
    fHandler.SetStartSitting(false);
}

// The print a capture asked for waits until the preview window is the active window, and then runs once.
TEST_F(PreviewCustomers, ThePrintACaptureAskedForWaitsForThePreviewWindowInFront) {
    addSamplePictures(1);
    int prints = 0;
    PreviewWindowCalls calls;
    calls.print = [&](const PreviewPrintRequest&) {
        ++prints;
        return SInt16(0);
    };
    SetPreviewWindowCalls(calls);
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    auto* other = new TWindow;
    other->SetIdentifier(FOUR_CHAR_CODE("othr"));
    other->SetFrame(CLongRect_AC(10, 10, 200, 200), false);
    other->Open();
    other->Select();
    Serve();
    fHandler.SetNeedToPrint(true);
    fHandler.CheckIfNeedToPrint();
    Serve();
    EXPECT_EQ(prints, 0) << "another window is in front";
    other->Close();
    window->Select();
    Serve();
    ASSERT_EQ(gApplication->GetActiveWindow(false), window);
    fHandler.CheckIfNeedToPrint();
    Serve();
    EXPECT_EQ(prints, 1) << "the flag was kept for this call";
    fHandler.CheckIfNeedToPrint();
    Serve();
    EXPECT_EQ(prints, 1) << "and cleared by it";
    window->Close();
}

// Asked for after a new sitting, the starting number of the customer's pictures is shown and taken back.
TEST_F(PreviewCustomers, ANewSittingAsksForTheStartingNumberWhenTold) {
    fHandler.SetStartSittingFSSpec(folderRef(tree() / "sitting"));
    fHandler.SetStartSitting(true);
    fCamera.SetCustomerStartValue(7);
    gPromptForStartingNumber = true;
    at(60, [] {
        TWindow* open = FindWindowWithIdentifier(FOUR_CHAR_CODE("stnw"));
        ASSERT_NE(open, nullptr);
        auto* number = dynamic_cast<TNumberText*>(open->FindSubView(FOUR_CHAR_CODE("stno")));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->GetValue(), 7);
        number->SetValue(25, false);
        open->Dismiss(FOUR_CHAR_CODE("ok  "));
    });
    TPreviewImageWindow window;
    EXPECT_EQ(window.NewSchoolPhotographySitting(CStr255_AC("1234567")), 1);
    EXPECT_EQ(fCamera.GetCustomerStartValue(), 25);
    gPromptForStartingNumber = false;
    fHandler.SetStartSitting(false);
}

// A new school sitting offers the barcode station's second special package for the pictures still in the list,
// unless every file is taken ('alws') or the list is empty.
TEST_F(PreviewCustomers, ANewSittingOffersTheSecondPackageForThePicturesBefore) {
    const tBarcodeAppPrefs savedBarcode = *getMyBarcodeAppPrefs();
    struct Case {
        const char* what;
        size_t pictures;
        bool acceptAll, offered;
    };
    for (const Case& c : {Case{"pictures in the list", 2, false, true}, Case{"every file taken", 2, true, false},
                          Case{"an empty list", 0, false, false}}) {
        SCOPED_TRACE(c.what);
        // The window's end takes the handler out of its sitting and reads the stored settings again.
        fHandler.SetStartSittingFSSpec(folderRef(tree() / "sitting"));
        fHandler.SetStartSitting(true);
        getMyInputPrefs()->schoolPhotography = 1;
        getMyBarcodeAppPrefs()->printSecondPackage = 1;
        getMyBarcodeAppPrefs()->confirmSecond = 1;
        fHandler.RemoveAllImages();
        addSamplePictures(c.pictures);
        getMyInputPrefs()->acceptAllFiles = c.acceptAll ? 1 : 0;
        fAlertsAsked.clear();
        TPreviewImageWindow window;
        EXPECT_EQ(window.NewSchoolPhotographySitting(CStr255_AC("1234567")), 1);
        EXPECT_EQ(std::count(fAlertsAsked.begin(), fAlertsAsked.end(), SInt16(1092)), c.offered ? 1 : 0);
    }
    *getMyBarcodeAppPrefs() = savedBarcode;
    fHandler.SetStartSitting(false);
}

// Outside a sitting, with the barcode station's look for pictures on, a new school sitting on the one-up
// template page shows "Looking For Image Files…" while the list is filled again, and takes it down after.
TEST_F(PreviewCustomers, ANewSittingOutsideASittingShowsTheLookForPicturesProgress) {
    class RecordingProgress : public TMyProgressIndicator {
    public:
        void Start(long, SInt16 windowID, const CStr255_AC& title, UInt32) override {
            events.push_back(std::to_string(windowID) + " " + title.ToString());
        }
        void Stop() override { events.push_back("stop"); }
        std::vector<std::string> events;
    };
    const tBarcodeAppPrefs savedBarcode = *getMyBarcodeAppPrefs();
    TMyProgressIndicator* savedProgress = gProgressIndicator;
    struct Case {
        const char* what;
        bool inSitting, lookForPictures;
        SInt16 mode;
        bool shown;
    };
    const Case cases[] = {
        {"outside a sitting on the one-up template page", false, true, kPreviewModeTemplateOneUp, true},
        {"the option off", false, false, kPreviewModeTemplateOneUp, false},
        {"another page", false, true, kPreviewModeChromaKeyTemplate, false},
        {"in a sitting", true, true, kPreviewModeTemplateOneUp, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fHandler.SetStartSittingFSSpec(folderRef(tree() / "sitting"));
        fHandler.SetStartSitting(c.inSitting);
        gIsSpecialDbMode = !c.inSitting;
        getMyInputPrefs()->schoolPhotography = 1;
        getMyInputPrefs()->acceptAllFiles = 0;
        getMyBarcodeAppPrefs()->lookForPictures = c.lookForPictures ? 1 : 0;
        TPreviewImageWindow* window = makePreviewWindow(c.mode);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->GetMode(), c.mode);
        RecordingProgress progress;
        gProgressIndicator = &progress;
        EXPECT_EQ(window->NewSchoolPhotographySitting(CStr255_AC("1234567")), 1);
        gProgressIndicator = savedProgress;
        const std::vector<std::string> shown{"9017 Looking For Image Files\xC9", "stop"};
        EXPECT_EQ(progress.events, c.shown ? shown : std::vector<std::string>{});
        window->Close();
    }
    gIsSpecialDbMode = false;
    *getMyBarcodeAppPrefs() = savedBarcode;
    fHandler.SetStartSitting(false);
}

} // namespace
