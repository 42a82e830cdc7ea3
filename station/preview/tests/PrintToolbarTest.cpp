// The print toolbar headless: each button and pop-up item makes the print request (or the call) it stands for, the
// progress indicator silences it, queue printing is refused in the page modes, and the school toolbar's package
// buttons and quantity fields (names, "Unavailable", the function keys and the order saved and loaded per picture).
#include "station/preview/TPrintToolbarWindow.h"

#include "cmake/TestPaths.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TSmallTabbedView.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintPackages.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/PaletteReaders.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace toolbartest {

namespace fs = std::filesystem;

class OneDisplay : public WindowPresenter {
public:
    std::vector<DisplayInfo> GetDisplays() override { return {DisplayInfo{Rect{0, 0, 1024, 1280}, true}}; }
};

// A request as the test compares it: what, through the processor, rushed, preview, to a file, package.
using Request = std::vector<int>;
Request asRow(const PreviewPrintRequest& r) {
    return {r.what, r.throughProcessor, r.rush, r.preview, r.saveToFile, r.packageNumber};
}

// The preview window's page view belongs to the page composition, which these tests do not link: a plain view
// stands in under its class name.
MStreamable_AC* makeStandInPageView() {
    return new TView;
}

class PrintToolbarTest : public FrameworkFixture, protected previewtest::PreviewTree {
protected:
    PrintToolbarTest() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterPreviewClasses();
        RegisterPrintToolbarClasses();
        CClassRegistration_AC::RegisterClass_AC("TDropView", &makeStandInPageView, typeid(TView).name());
        makePreviewTree();
        fSavedReaders = InstallPreviewPaletteReaders();
        UsePresenter(std::make_shared<OneDisplay>());
        RefreshDisplays();
        fs::create_directories(tree() / "defaults");
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.print-toolbar");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        PreviewWindowCalls preview;
        preview.print = [this](const PreviewPrintRequest& request) {
            requests.push_back(asRow(request));
            return SInt16(0);
        };
        preview.backgroundPrinting = [this] { return background; };
        preview.showMessage = [this](const CStr255_AC& text) { messages.push_back(text.ToString()); };
        preview.beep = [this] { ++beeps; };
        preview.choosePackage = [](SInt16& package) {
            package = 2;
            return IDType(FOUR_CHAR_CODE("prnt"));
        };
        SetPreviewWindowCalls(preview);
        PrintToolbarCalls toolbar;
        toolbar.addToPrintQueue = [this](SInt16 picture) { queued.push_back(picture); };
        toolbar.canvasPrintsSelectedPicture = [] { return true; };
        toolbar.editPredefinedStrings = [this] {
            calls.push_back("strings");
            return true;
        };
        toolbar.resetPageEditTexts = [this] { calls.push_back("reset texts"); };
        toolbar.editCanvas = [this] {
            calls.push_back("canvas");
            return true;
        };
        toolbar.resetPageTemplate = [this] { calls.push_back("reset template"); };
        toolbar.optionKeyDown = [this] { return optionKey; };
        toolbar.studentOrderExists = [this](const FSSpec& picture) { return orders.count(picture.name[0]) != 0; };
        toolbar.readStudentOrder = [this](const FSSpec& picture, tStudentOrderStruct& order) {
            order = orders.at(picture.name[0]);
            return true;
        };
        toolbar.writeStudentOrder = [this](const FSSpec& picture, const tStudentOrderStruct& order) {
            orders[picture.name[0]] = order;
        };
        SetPrintToolbarCalls(toolbar);
    }
    void TearDown() override {
        SetPrintToolbarCalls({});
        SetPreviewWindowCalls({});
        SetPaletteReaders(fSavedReaders);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        removePreviewTree();
    }

    void writePackages(SInt16 count) {
        ASSERT_TRUE(SpecifyPackageFile());
        for (SInt16 n = 1; n <= count; ++n) {
            tPrintPackage package;
            const std::string name = "Pack " + std::to_string(n);
            package.name[0] = UInt8(name.size());
            std::memcpy(package.name + 1, name.data(), name.size());
            ASSERT_TRUE(writePackage(package, n, true));
        }
    }

    // The preview window makes the toolbar of the layout when it opens.
    TPrintToolbarWindow* openToolbar(SInt16 layout, SInt16 mode = kPreviewModeSingleImage) {
        getMyPreviewPrefs()->printToolbarKind = layout;
        preview = makePreviewWindow(mode);
        return preview != nullptr ? dynamic_cast<TPrintToolbarWindow*>(preview->GetPrintToolbar()) : nullptr;
    }

    // The control's event as the framework sends it: a button's hit, a pop-up's choice of an item.
    void click(TWindow* toolbar, IDType id) {
        TView* view = toolbar->FindSubView(id);
        ASSERT_NE(view, nullptr) << id;
        toolbar->DoEvent(mButtonHit, view, nullptr);
    }
    void choose(TWindow* toolbar, IDType id, SInt16 item) {
        auto* popup = dynamic_cast<TPopup*>(toolbar->FindSubView(id));
        ASSERT_NE(popup, nullptr) << id;
        popup->SetCurrentItem(item, false);
        toolbar->DoEvent(mPopupHit, popup, nullptr);
    }
    static TNumberText* field(TWindow* toolbar, SInt16 i) {
        return dynamic_cast<TNumberText*>(toolbar->FindSubView(PackageFieldID(i)));
    }

    PaletteReaders fSavedReaders;
    TPreviewImageWindow* preview = nullptr;
    std::vector<Request> requests;
    std::vector<std::string> messages;
    std::vector<std::string> calls;
    std::vector<SInt16> queued;
    std::map<int, tStudentOrderStruct> orders;
    int beeps = 0;
    bool background = false;
    bool optionKey = false;
};

TEST_F(PrintToolbarTest, EachButtonAndPrintItemMakesItsRequest) {
    addSamplePictures(2);
    writePackages(3);
    TPrintToolbarWindow* toolbar = openToolbar(1);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("swmd")), toolbar);
    EXPECT_EQ(toolbar->GetPreviewImagesWindow(), preview);
    struct Case {
        IDType control;
        SInt16 item; // 0 for a button
        bool background;
        std::vector<Request> made;
    } cases[] = {
        {FOUR_CHAR_CODE("prnt"), 0, false, {{0, 0, 0, 0, 0, 0}}},
        {FOUR_CHAR_CODE("prnp"), 0, true, {{0, 1, 0, 0, 0, 0}}},
        {FOUR_CHAR_CODE("prvw"), 0, true, {{0, 0, 0, 1, 0, 0}}},
        {FOUR_CHAR_CODE("shpk"), 0, false, {{1, 0, 0, 0, 0, 2}}},
        {FOUR_CHAR_CODE("pop4"), 3, true, {{0, 1, 0, 0, 0, 0}}},
        {FOUR_CHAR_CODE("pop4"), 5, false, {{0, 1, 0, 0, 0, 0}}},
        {FOUR_CHAR_CODE("pop4"), 6, false, {{0, 1, 1, 0, 0, 0}}},
        {FOUR_CHAR_CODE("pop4"), 10, false, {{1, 0, 0, 0, 0, 2}}},
        {FOUR_CHAR_CODE("pop4"), 12, true, {{0, 0, 0, 0, 1, 0}}},
        {FOUR_CHAR_CODE("pop5"), 3, false, {{0, 0, 0, 1, 0, 0}}},
        {FOUR_CHAR_CODE("pop5"), 4, false, {{0, 0, 0, 1, 0, 0}}},
        {FOUR_CHAR_CODE("pop5"), 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + " " + std::to_string(c.item));
        requests.clear();
        background = c.background;
        if (c.item == 0)
            click(toolbar, c.control);
        else
            choose(toolbar, c.control, c.item);
        EXPECT_EQ(requests, c.made);
    }
    // The print pop-up's items between the actions do nothing.
    requests.clear();
    for (SInt16 item : {1, 2, 4, 7, 9, 11, 13, 16})
        choose(toolbar, FOUR_CHAR_CODE("pop4"), item);
    EXPECT_TRUE(requests.empty());
    // The low-resolution preview leaves the setting as it was.
    getMyPreviewPrefs()->highResPrintPreview = 0;
    choose(toolbar, FOUR_CHAR_CODE("pop5"), 4);
    EXPECT_EQ(getMyPreviewPrefs()->highResPrintPreview, 0);
    toolbar->Close();
    preview->Close();
}

TEST_F(PrintToolbarTest, ModesPackagesQueueAndStrings) {
    addSamplePictures(2);
    writePackages(3);
    TPrintToolbarWindow* toolbar = openToolbar(1);
    ASSERT_NE(toolbar, nullptr);
    choose(toolbar, FOUR_CHAR_CODE("mode"), kPreviewModeSideBySide);
    EXPECT_EQ(preview->GetMode(), kPreviewModeSideBySide);
    choose(toolbar, FOUR_CHAR_CODE("mode"), kPreviewModeSingleImage);
    choose(toolbar, FOUR_CHAR_CODE("pack"), 3);
    EXPECT_EQ(getMyPreviewPrefs()->currentPackage, 3);

    click(toolbar, FOUR_CHAR_CODE("addq"));
    EXPECT_EQ(queued, std::vector<SInt16>{1});
    choose(toolbar, FOUR_CHAR_CODE("mode"), kPreviewModeDragAndDrop);
    click(toolbar, FOUR_CHAR_CODE("addq"));
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(messages, std::vector<std::string>{"Queue Printing not supported in this Mode!"});
    // The pop-up's item asks no mode: with a canvas that prints the selected picture, the page has no picture of
    // its own to queue, so it only beeps. (The page's template would make that canvas current; the stand-in page
    // loads none, so the test does.)
    tNewCanvasSizesVersion14 selectedPictureCanvas{};
    selectedPictureCanvas.printMode = kPrintSelected;
    tNewCanvasSizesVersion14* const savedCanvas = getCurrentCanvas();
    SetCurrentCanvas(&selectedPictureCanvas);
    choose(toolbar, FOUR_CHAR_CODE("pop4"), 8);
    SetCurrentCanvas(savedCanvas);
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(messages.size(), 1u);

    // In a page mode changed strings reset the page's editable texts; a changed canvas its template.
    click(toolbar, FOUR_CHAR_CODE("edpr"));
    choose(toolbar, FOUR_CHAR_CODE("pop7"), 3);
    click(toolbar, FOUR_CHAR_CODE("defn"));
    EXPECT_EQ(calls, (std::vector<std::string>{"strings", "reset texts", "strings", "reset texts", "canvas",
                                               "reset template"}));

    // A missing template file shows its message and leaves the preview window shown.
    messages.clear();
    choose(toolbar, FOUR_CHAR_CODE("pop6"), 4);
    EXPECT_EQ(messages, std::vector<std::string>{"The canvas's layout template could not be found in the "
                                                 "templates folder."});
    EXPECT_TRUE(preview->IsShown());

    // While the progress indicator is visible the toolbar does nothing.
    requests.clear();
    TMyProgressIndicator* saved = gProgressIndicator;
    TMyProgressIndicator progress;
    gProgressIndicator = &progress;
    progress.Start(-1, 0);
    if (progress.IsVisible()) {
        click(toolbar, FOUR_CHAR_CODE("prnt"));
        EXPECT_TRUE(requests.empty());
    }
    progress.Stop();
    gProgressIndicator = saved;
    toolbar->Close();
    preview->Close();
}

TEST_F(PrintToolbarTest, TheSchoolToolbarHasAQuantityPerPackage) {
    addSamplePictures(1);
    writePackages(12);
    auto* school = dynamic_cast<TPrintToolbarSchoolWindow*>(openToolbar(4));
    ASSERT_NE(school, nullptr);
    EXPECT_EQ(PackageButtonID(10), FOUR_CHAR_CODE("pck:"));
    EXPECT_EQ(PackageButtonID(12), FOUR_CHAR_CODE("pck<"));
    for (SInt16 i = 1; i <= 50; ++i) {
        SCOPED_TRACE(i);
        auto* button = dynamic_cast<TButton*>(school->FindSubView(PackageButtonID(i)));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(field(school, i), nullptr);
        CStr255_AC title;
        button->GetTitle(title);
        EXPECT_EQ(title.ToString(), i <= 12 ? "Pack " + std::to_string(i) : std::string("Unavailable"));
        EXPECT_EQ(button->IsViewEnabled(), i <= 12);
        EXPECT_EQ(field(school, i)->IsShown(), i <= 12);
    }
    // The function keys count up, with the option key down, never below 0; keys without a shown field do nothing.
    EXPECT_EQ(school->DoFKeyEvent(3), 3);
    school->DoFKeyEvent(3);
    EXPECT_EQ(field(school, 3)->GetValue(), 2);
    optionKey = true;
    for (int i = 0; i < 3; ++i)
        school->DoFKeyEvent(3);
    EXPECT_EQ(field(school, 3)->GetValue(), 0);
    optionKey = false;
    school->DoFKeyEvent(20);
    school->DoFKeyEvent(0);
    EXPECT_EQ(field(school, 20)->GetValue(), 0);

    // Each picture's order comes back into its own fields.
    FSSpec first{0, 0, {1, 'a'}};
    FSSpec second{0, 0, {2, 'b', 'b'}};
    field(school, 1)->SetValue(4, false);
    field(school, 12)->SetValue(7, false);
    school->EndPreview(first);
    ASSERT_EQ(orders.count(1), 1u);
    EXPECT_EQ(orders[1].entries[0].package, 1);
    EXPECT_EQ(orders[1].entries[0].quantity, 4);
    EXPECT_EQ(orders[1].entries[11].quantity, 7);
    EXPECT_EQ(orders[1].entries[49].package, 50);
    EXPECT_EQ(orders[1].entries[49].quantity, 0);
    school->BeginPreview(second); // no order: every field 0
    EXPECT_EQ(field(school, 1)->GetValue(), 0);
    EXPECT_EQ(field(school, 12)->GetValue(), 0);
    school->BeginPreview(first);
    EXPECT_EQ(field(school, 1)->GetValue(), 4);
    EXPECT_EQ(field(school, 12)->GetValue(), 7);
    school->Close();
    preview->Close();
}

TEST_F(PrintToolbarTest, WithoutPackagesTheSchoolToolbarStillNamesTheFirst) {
    auto* school = dynamic_cast<TPrintToolbarSchoolWindow*>(openToolbar(4));
    ASSERT_NE(school, nullptr);
    EXPECT_TRUE(field(school, 1)->IsShown());
    EXPECT_FALSE(field(school, 2)->IsShown());
    getMyPreviewPrefs()->printToolbarKind = 2; // layout 2 has no toolbar
    EXPECT_EQ(OpenPrintToolbar(preview), nullptr);
    getMyPreviewPrefs()->printToolbarKind = 3;
    EXPECT_EQ(PrintToolbarWindowHeight(), 225);
    getMyPreviewPrefs()->printToolbarKind = 1;
    EXPECT_EQ(PrintToolbarWindowHeight(), 201);
    school->Close();
    preview->Close();
}

TEST_F(PrintToolbarTest, ThePreviewWindowMakesAndServesTheToolbarOfItsLayout) {
    writePackages(3);
    struct Case {
        SInt16 layout;
        const char* kind; // "" for none
    };
    for (const Case& c : {Case{1, "plain"}, Case{2, ""}, Case{3, "plain"}, Case{4, "school"}, Case{0, ""}}) {
        SCOPED_TRACE(c.layout);
        TPrintToolbarWindow* toolbar = openToolbar(c.layout);
        ASSERT_NE(preview, nullptr);
        if (*c.kind == 0) {
            EXPECT_EQ(preview->GetPrintToolbar(), nullptr);
            EXPECT_EQ(FindWindowWithIdentifier(TPrintToolbarWindow::kIdentifier), nullptr);
        } else {
            ASSERT_NE(toolbar, nullptr);
            EXPECT_EQ(std::string(c.kind) == "school", dynamic_cast<TPrintToolbarSchoolWindow*>(toolbar) != nullptr);
            EXPECT_EQ(toolbar->GetPreviewImagesWindow(), preview);
            EXPECT_TRUE(toolbar->IsShown());
            EXPECT_EQ(FindWindowWithIdentifier(TPrintToolbarWindow::kIdentifier), toolbar);
        }
        // The window's toolbar goes with it.
        preview->Close();
        EXPECT_EQ(FindWindowWithIdentifier(TPrintToolbarWindow::kIdentifier), nullptr);
    }
}

TEST_F(PrintToolbarTest, ThePackageKeysAndThePictureOrderReachTheWindowsToolbar) {
    addSamplePictures(1);
    writePackages(4);
    TPrintToolbarWindow* toolbar = openToolbar(3);
    ASSERT_NE(toolbar, nullptr);
    // A package key of the window shows its package there.
    auto* pack = dynamic_cast<TPopup*>(toolbar->FindSubView(FOUR_CHAR_CODE("pack")));
    ASSERT_NE(pack, nullptr);
    EventRecord f3{};
    f3.what = keyDown;
    f3.message = UInt32(0x10) | (UInt32(99) << 8);
    TToolboxEvent key(f3);
    preview->DoKeyEvent(&key);
    EXPECT_EQ(pack->GetCurrentItem(), 3);
    preview->Close();

    // The school toolbar reached through the window keeps each picture's quantities.
    auto* school = dynamic_cast<TPrintToolbarSchoolWindow*>(openToolbar(4));
    ASSERT_NE(school, nullptr);
    TPrintToolbarWindow* asBase = school;
    asBase->DoFKeyEvent(2);
    asBase->DoFKeyEvent(2);
    EXPECT_EQ(field(school, 2)->GetValue(), 2);
    FSSpec picture{0, 0, {1, 'p'}};
    asBase->EndPreview(picture);
    asBase->Reset();
    EXPECT_EQ(field(school, 2)->GetValue(), 0);
    asBase->BeginPreview(picture);
    EXPECT_EQ(field(school, 2)->GetValue(), 2);
    preview->Close();
}

TEST_F(PrintToolbarTest, TheModeSwitchesTheToolbarsPackageTabAndQueueButton) {
    addSamplePictures(1);
    writePackages(2);
    TPrintToolbarWindow* toolbar = openToolbar(3);
    ASSERT_NE(toolbar, nullptr);
    auto* tabs = dynamic_cast<TSmallTabbedView*>(toolbar->FindSubView(FOUR_CHAR_CODE("tab1")));
    ASSERT_NE(tabs, nullptr);
    TView* queue = toolbar->FindSubView(FOUR_CHAR_CODE("addq"));
    struct Case {
        SInt16 mode;
        bool packageTab, queueEnabled;
    };
    for (const Case& c : {Case{kPreviewModeSingleImage, true, true}, Case{kPreviewModeDragAndDrop, false, false},
                          Case{kPreviewModeSideBySide, true, true}, Case{kPreviewModeTemplateOneUp, true, false},
                          Case{kPreviewModeOneUpOverlay, true, true}}) {
        SCOPED_TRACE(c.mode);
        tabs->SetValue(2, false);
        preview->DoModeChange(c.mode, true);
        EXPECT_EQ(tabs->IsTabEnabled(2), c.packageTab);
        EXPECT_EQ(tabs->GetCurrentTab(), c.packageTab ? 2 : 1);
        if (queue != nullptr) {
            EXPECT_EQ(queue->IsViewEnabled(), c.queueEnabled);
            EXPECT_EQ(queue->IsDimmed(), !c.queueEnabled);
        }
    }
    preview->Close();
}

TEST_F(PrintToolbarTest, AWindowOpenedInPackageModeOpensOnThePackageTab) {
    getMyPreviewPrefs()->packageModeAtOpen = 2;
    TPrintToolbarWindow* toolbar = openToolbar(3);
    ASSERT_NE(toolbar, nullptr);
    auto* tabs = dynamic_cast<TSmallTabbedView*>(toolbar->FindSubView(FOUR_CHAR_CODE("tab1")));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetCurrentTab(), 2);
    EXPECT_TRUE(gStartAsPrintPackage);
    preview->Close();
    getMyPreviewPrefs()->packageModeAtOpen = 1;
    gStartAsPrintPackage = false;
}

} // namespace toolbartest
