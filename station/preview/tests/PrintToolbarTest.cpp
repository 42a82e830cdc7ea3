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
#include "prefs/PrinterKinds.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/tests/PreviewPageStandIns.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/PaletteReaders.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace toolbartest {

namespace fs = std::filesystem;

// The name length of the test's picture whose order file cannot be read.
constexpr UInt8 kUnreadable = 3;

class OneDisplay : public WindowPresenter {
public:
    std::vector<DisplayInfo> GetDisplays() override { return {DisplayInfo{Rect{0, 0, 1024, 1280}, true}}; }
};

// A request as the test compares it: what, through the processor, rushed, preview, to a file, package.
using Request = std::vector<int>;
Request asRow(const PreviewPrintRequest& r) {
    return {r.what, r.throughProcessor, r.rush, r.preview, r.saveToFile, r.packageNumber};
}

class PrintToolbarTest : public FrameworkFixture, protected previewtest::PreviewTree {
protected:
    PrintToolbarTest() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterPreviewClasses();
        RegisterPrintToolbarClasses();
        // The preview window's page view belongs to the page composition, which these tests do not link.
        previewtest::registerStandInPage();
        previewtest::resetStandInPages();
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
            return picture.name[0] != kUnreadable;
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

    // An order file that is there but cannot be read shows no quantities and is not written over on the way out.
    const FSSpec damaged{0, 0, {kUnreadable, 'd', 'd', 'd'}};
    orders[kUnreadable].entries[0].quantity = 9;
    school->BeginPreview(damaged);
    EXPECT_EQ(field(school, 1)->GetValue(), 0) << "not the first picture's 4";
    school->EndPreview(damaged);
    EXPECT_EQ(orders[kUnreadable].entries[0].quantity, 9);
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

// The toolbar may be dragged onto the other displays, not above the top; the preview window stays put.
TEST_F(PrintToolbarTest, TheToolbarIsDraggableOverEveryDisplayBelowTheTop) {
    for (SInt16 layout : {SInt16(1), SInt16(3), SInt16(4)}) {
        SCOPED_TRACE(layout);
        TPrintToolbarWindow* toolbar = openToolbar(layout);
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(toolbar->GetDragBounds(), CLongRect_AC(-5000, 0, 5000, 5000));
        EXPECT_EQ(preview->GetDragBounds(), CLongRect_AC(0, 0, 1, 1));
        preview->Close();
    }
    // Dragged by its title bar far up and to the left, it follows the mouse to the left but stops at the top.
    TPrintToolbarWindow* toolbar = openToolbar(1);
    ASSERT_NE(toolbar, nullptr);
    toolbar->Select();
    Serve(2);
    const CLongPoint_AC before = toolbar->GetLocation();
    const CLongRect_AC structure = toolbar->GetStructureBounds();
    const Point grip{SInt16(structure.top + 5), SInt16(structure.left + 40)};
    fInput.drag(grip, Point{SInt16(-300), SInt16(grip.h - 30)}, 10);
    Serve(2);
    EXPECT_EQ(toolbar->GetLocation().h, before.h - 30);
    EXPECT_EQ(toolbar->GetLocation().v, before.v - grip.v);
    preview->Close();
}

// Event 103 rebuilds the drag-and-drop page a moment later (only in that mode); event 20 redraws the return
// button; neither prints.
TEST_F(PrintToolbarTest, TheRedoPageAndRedrawEvents) {
    addSamplePictures(1);
    TPrintToolbarWindow* toolbar = openToolbar(3);
    ASSERT_NE(toolbar, nullptr);
    TView* back = toolbar->FindSubView(FOUR_CHAR_CODE("rtrn"));
    ASSERT_NE(back, nullptr);
    struct Case {
        SInt16 mode;
        EventNumber event;
        TView* source;
        size_t posted;
        bool backRedrawn;
    };
    for (const Case& c : {Case{kPreviewModeDragAndDrop, kRedoPageEvent, nullptr, 1, false},
                          Case{kPreviewModeSingleImage, kRedoPageEvent, nullptr, 0, false},
                          Case{kPreviewModeTemplateOneUp, kRedoPageEvent, nullptr, 0, false},
                          Case{kPreviewModeSingleImage, kRedrawReturnButtonEvent, nullptr, 0, true},
                          Case{kPreviewModeDragAndDrop, kRedrawReturnButtonEvent, nullptr, 0, true},
                          Case{kPreviewModeSingleImage, mControlHit, nullptr, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.event);
        preview->DoModeChange(c.mode, true);
        Serve(3);
        toolbar->UpdateWindow();
        ASSERT_FALSE(toolbar->HasInvalidArea());
        requests.clear();
        const size_t pending = gApplication->CountPendingCommands();
        toolbar->DoEvent(c.event, c.source, nullptr);
        EXPECT_EQ(gApplication->CountPendingCommands() - pending, c.posted);
        EXPECT_TRUE(requests.empty());
        if (c.backRedrawn) {
            CLongRect_AC frame;
            back->GetFrame(frame);
            const CLongRect_AC inWindow(back->GetSuperView()->LocalToWindow(frame.GetTopLeft()),
                                        back->GetSuperView()->LocalToWindow(frame.GetBotRight()));
            EXPECT_TRUE(toolbar->HasInvalidArea());
            EXPECT_EQ(toolbar->GetInvalidArea() & inWindow, inWindow);
        } else {
            EXPECT_FALSE(toolbar->HasInvalidArea());
        }
        if (c.posted == 0)
            continue;
        // The posted command switches the window to the page mode again, forced: the page view is made anew.
        preview->DoModeChange(kPreviewModeSingleImage, true);
        preview->DoModeChange(kPreviewModeDragAndDrop, false);
        TView* page = preview->GetPreviewMainView(kPreviewModeDragAndDrop);
        ASSERT_NE(page, nullptr);
        auto* marker = new TView;
        marker->SetIdentifier(FOUR_CHAR_CODE("mark"));
        page->AddSubView(marker);
        Serve(3);
        EXPECT_EQ(preview->GetMode(), kPreviewModeDragAndDrop);
        ASSERT_NE(preview->GetPreviewMainView(kPreviewModeDragAndDrop), nullptr);
        EXPECT_EQ(preview->FindSubView(FOUR_CHAR_CODE("mark")), nullptr);
    }
    preview->Close();
}

// In the drag-and-drop mode without a template file, the toolbar's printer and size controls are turned on.
TEST_F(PrintToolbarTest, WithoutATemplateTheDragAndDropPageLetsThePrinterAndSizeBeChosen) {
    addSamplePictures(1);
    TPrintToolbarWindow* toolbar = openToolbar(1);
    ASSERT_NE(toolbar, nullptr);
    // The toolbar's descriptions hold neither control; a toolbar that does gets them back.
    for (IDType id : {FOUR_CHAR_CODE("prtr"), FOUR_CHAR_CODE("size")}) {
        auto* control = new TPopup;
        control->SetIdentifier(id);
        control->SetFrame(CLongRect_AC(0, 0, 40, 20), false);
        toolbar->AddSubView(control);
    }
    TView* printer = toolbar->FindSubView(FOUR_CHAR_CODE("prtr"));
    TView* size = toolbar->FindSubView(FOUR_CHAR_CODE("size"));
    // The page of the mode is the current canvas's template, when there is a canvas; else the window's own.
    tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    const FSSpec existing = specIn(tree() / "app", "Page.tmpl");
    const FSSpec savedTemplate = canvas != nullptr ? canvas->templateFile : FSSpec{};
    std::ofstream(tree() / "app" / "Page.tmpl") << "layout";
    struct Case {
        SInt16 mode;
        bool templateExists;
        bool printerEnabled;
    };
    for (const Case& c : {Case{kPreviewModeDragAndDrop, false, true}, Case{kPreviewModeDragAndDrop, true, false},
                          Case{kPreviewModeSingleImage, false, false}, Case{kPreviewModeTemplateOneUp, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.templateExists);
        printer->ViewEnable(false, false);
        preview->SetTemplateSpec(c.templateExists ? existing : FSSpec{});
        if (canvas != nullptr)
            canvas->templateFile = c.templateExists ? existing : FSSpec{};
        preview->DoModeChange(c.mode, true);
        EXPECT_EQ(printer->IsViewEnabled(), c.printerEnabled);
        // The size control is turned on after every mode change.
        EXPECT_TRUE(size->IsViewEnabled());
    }
    if (canvas != nullptr)
        canvas->templateFile = savedTemplate;
    preview->Close();
}

// The kiosk's package window opens with the preview window: the small one unless the palettes lie over the
// preview window and it opens in another mode than 6; command 1213 brings it up by the palettes choice alone.
TEST_F(PrintToolbarTest, TheKioskPackageWindowOpensWithThePreviewWindow) {
    addSamplePictures(2);
    writePackages(3);
    struct Case {
        SInt16 kiosk, palettesOver, mode;
        long width; // 0: no window; 260 the large one, 180 the small one
    };
    for (const Case& c : {Case{0, 1, kPreviewModeSingleImage, 0}, Case{1, 1, kPreviewModeSingleImage, 260},
                          Case{1, 0, kPreviewModeSingleImage, 180}, Case{1, 1, kPreviewModeChromaKeyTemplate, 180},
                          Case{1, 0, kPreviewModeOneUpOverlay, 180}}) {
        SCOPED_TRACE(testing::Message() << c.kiosk << c.palettesOver << c.mode);
        getMyPreviewPrefs()->kioskWindow = c.kiosk;
        getMyPreviewPrefs()->palettesOverPreview = c.palettesOver;
        openToolbar(1, c.mode);
        ASSERT_NE(preview, nullptr);
        TWindow* packages = FindWindowWithIdentifier(kKioskPackageWindowID);
        if (c.width == 0) {
            EXPECT_EQ(packages, nullptr);
        } else {
            ASSERT_NE(packages, nullptr);
            EXPECT_TRUE(packages->IsShown());
            CLongRect_AC frame;
            packages->GetFrame(frame);
            EXPECT_EQ(frame.GetWidth(), c.width);
            auto* kiosk = dynamic_cast<TPrintToolbarWindow*>(packages);
            ASSERT_NE(kiosk, nullptr);
            EXPECT_EQ(kiosk->GetPreviewImagesWindow(), preview);
            // Its pop-up lists the stored packages by name.
            auto* choice = dynamic_cast<TPopup*>(kiosk->FindSubView(FOUR_CHAR_CODE("pack")));
            ASSERT_NE(choice, nullptr);
            ASSERT_EQ(choice->CountItems(), 3);
            Str255 name{0};
            GetMenuItemText(choice->GetMenu(), 2, name);
            EXPECT_EQ(CStr255_AC(ConstStr255Param(name)).ToString(), "Pack 2");
            // Its buttons print through the preview window: the package asked for, then the canvas.
            if (c.mode == kPreviewModeSingleImage) {
                requests.clear();
                click(kiosk, FOUR_CHAR_CODE("shpk"));
                click(kiosk, FOUR_CHAR_CODE("prnp"));
                EXPECT_EQ(requests.size(), 2u);
            }
        }
        // It goes with the preview window.
        preview->Close();
        EXPECT_EQ(FindWindowWithIdentifier(kKioskPackageWindowID), nullptr);
    }
    getMyPreviewPrefs()->kioskWindow = 0;
    for (SInt16 palettesOver : {SInt16(0), SInt16(1)}) {
        SCOPED_TRACE(palettesOver);
        getMyPreviewPrefs()->palettesOverPreview = palettesOver;
        openToolbar(1, kPreviewModeChromaKeyTemplate);
        ASSERT_NE(preview, nullptr);
        preview->DoMenuCommand(1213);
        auto* kiosk = dynamic_cast<TPrintToolbarWindow*>(FindWindowWithIdentifier(kKioskPackageWindowID));
        ASSERT_NE(kiosk, nullptr);
        CLongRect_AC frame;
        kiosk->GetFrame(frame);
        EXPECT_EQ(frame.GetWidth(), palettesOver != 0 ? 260 : 180);
        EXPECT_EQ(kiosk->GetPreviewImagesWindow(), preview);
        preview->Close();
    }
}

} // namespace toolbartest
