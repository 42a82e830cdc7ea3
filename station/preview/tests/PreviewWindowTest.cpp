// The preview window headless: its six modes with their main views and controls, the display rules, its frame and
// location on a display of the test's size, the side-by-side layout and its pictures, the hiding and showing of
// the floating palettes, and the template chooser of the template modes.
#include "station/preview/TPreviewImageWindow.h"

#include "foundation/DayFolders.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TScrollBar.h"
#include "platform/macapp/TSmallTabbedView.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/AllPreferences.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrinterKinds.h"
#include "prefs/PrintingPrefs.h"
#include "prefspanels/PrefsClasses.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/InputHandlerReaders.h"
#include "station/orders/DatabaseCalls.h"
#include "station/orders/TImportFileWindow.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/PreviewImageActions.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/SepiaToning.h"
#include "station/preview/TCameraPreviewImage.h"
#include "station/preview/TFileInfoWindow.h"
#include "station/preview/TImageDragger.h"
#include "station/preview/TN_UPThumbNailView.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewColorAdjustView.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPrintPreviewWindow.h"
#include "station/preview/TShiftAndZoomWindow.h"
#include "station/preview/TTestWindowBarView.h"
#include "station/preview/tests/PreviewPageStandIns.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/FieldFormatting.h"
#include "widgets/PaletteReaders.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One display of the test's size.
class SizedDisplayPresenter : public WindowPresenter {
public:
    explicit SizedDisplayPresenter(Rect bounds) : fBounds(bounds) {}
    std::vector<DisplayInfo> GetDisplays() override { return {DisplayInfo{fBounds, true}}; }

private:
    Rect fBounds;
};

using previewtest::gPageAnswers;
using previewtest::gPageCalls;
using previewtest::gPageDrawn;
using previewtest::PageCall;
using previewtest::TStandInPicture;

class PreviewWindowTest : public FrameworkFixture, protected previewtest::PreviewTree {
protected:
    PreviewWindowTest() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterPreviewClasses();
        previewtest::registerStandInPage();
        previewtest::resetStandInPages();
        makePreviewTree();
        // The print toolbar the window opens sits under the thumbnail window.
        fSavedPaletteReaders = InstallPreviewPaletteReaders();
        useDisplay(Rect{0, 0, 1024, 1280});
        // The menus whose items the mode change sets.
        for (SInt16 id : {2003, 2011, 2020, 2021}) {
            Str255 title = {1, 'M'};
            MenuHandle menu = NewMenu(id, title);
            for (int i = 0; i < 30; ++i) {
                Str255 item = {4, 'I', 't', 'e', 'm'};
                AppendMenu(menu, item);
            }
            InsertMenu(menu, 0);
        }
    }
    void TearDown() override {
        SetPaletteReaders(fSavedPaletteReaders);
        previewtest::resetStandInPages();
        for (SInt16 id : {2003, 2011, 2020, 2021})
            if (MenuHandle menu = GetMenuHandle(id)) {
                DeleteMenu(id);
                DisposeMenu(menu);
            }
        SetPreviewWindowCalls({});
        removePreviewTree();
    }
    void useDisplay(Rect bounds) {
        UsePresenter(std::make_shared<SizedDisplayPresenter>(bounds));
        RefreshDisplays();
    }
    static bool shown(TView* root, const char (&id)[5]) {
        TView* view = root->FindSubView(ID(id));
        return view != nullptr && view->IsShown();
    }
    static bool itemEnabled(SInt16 menu, SInt16 item) { return IsMenuItemEnabled(GetMenuHandle(menu), item); }
    static std::string title(TWindow* window) {
        CStr255_AC t;
        window->GetTitle(t);
        return t.ToString();
    }

    PaletteReaders fSavedPaletteReaders;
};

TEST_F(PreviewWindowTest, EachModeHasItsOwnMainViewAndControls) {
    addSamplePictures(2);
    TPreviewImageWindow* window = makePreviewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FindWindowWithIdentifier(ID("prev")), window);
    struct Case {
        SInt16 mode;
        IDType mainView;
        bool edit, addg, chtm, quick, rset, templateItems;
        const char* title;
    };
    const Case cases[] = {
        {1, ID("1vue"), false, false, false, false, false, false, nullptr},
        {2, ID("2vue"), false, false, false, false, false, false, "Image Preview Window"},
        {3, ID("3vue"), false, false, false, false, true, false, "Image Preview Window"},
        {4, ID("4vue"), true, true, false, false, false, false, nullptr},
        // No default template and no chooser installed: the choice is cancelled and the name stays empty.
        {5, ID("3vue"), true, true, true, true, false, true, "Image Preview Window - "},
        {6, ID("3vue"), false, true, false, true, false, true, "Image Preview Window - "},
    };
    const std::set<IDType> mainViews{ID("1vue"), ID("2vue"), ID("3vue"), ID("4vue")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        window->DoModeChange(c.mode, true);
        EXPECT_EQ(window->GetMode(), c.mode);
        TView* main = window->GetPreviewMainView(c.mode);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->GetIdentifier(), c.mainView);
        int present = 0;
        for (TView* sub : window->GetSubViews())
            present += mainViews.count(sub->GetIdentifier()) != 0;
        EXPECT_EQ(present, 1) << "only the current mode's main view exists";
        EXPECT_EQ(shown(window, "edit"), c.edit);
        EXPECT_EQ(shown(window, "addg"), c.addg);
        EXPECT_EQ(shown(window, "chtm"), c.chtm);
        EXPECT_EQ(shown(window, "quic"), c.quick);
        EXPECT_EQ(shown(window, "qck2"), c.quick);
        EXPECT_FALSE(shown(window, "save"));
        EXPECT_FALSE(shown(window, "colr"));
        EXPECT_EQ(shown(window, "rset"), c.rset);
        EXPECT_EQ(itemEnabled(2011, 23), c.templateItems);
        EXPECT_EQ(itemEnabled(2011, 24), c.templateItems);
        EXPECT_EQ(itemEnabled(2011, 29), c.mode <= 2 || c.mode == 4);
        if (c.title != nullptr) {
            EXPECT_EQ(title(window), c.title);
        }
        auto* bar = dynamic_cast<TTestWindowBarView*>(window->GetTestWindowBar());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetMasterWindow(), window);
        EXPECT_EQ(dynamic_cast<TPopup*>(bar->FindSubView(ID("pmod")))->GetCurrentItem(), c.mode);
        EXPECT_EQ(isNewOneUpMode(), c.mode >= 5);
    }
    // The template modes share the page view; other numbers have none.
    EXPECT_EQ(window->GetPreviewMainView(5), window->GetPreviewMainView(3));
    EXPECT_EQ(window->GetPreviewMainView(6), window->GetPreviewMainView(3));
    EXPECT_EQ(window->GetPreviewMainView(0), nullptr);
    EXPECT_EQ(window->GetPreviewMainView(7), nullptr);
    EXPECT_EQ(window->CreatePreviewMainView(7), nullptr);
    TView* page = window->GetPreviewMainView(6)->FindSubView(ID("view"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(gPageDrawn.page, page);
    EXPECT_TRUE(gPageDrawn.useOneUpFolder);

    // The same mode without force runs the closing items only: the main view stays the same object.
    TView* before = window->GetPreviewMainView(6);
    window->FindSubView(ID("chtm"))->Show(true, false);
    window->DoModeChange(6, false);
    EXPECT_EQ(window->GetPreviewMainView(6), before);
    EXPECT_FALSE(shown(window, "chtm"));
    window->Close();
    EXPECT_FALSE(isNewOneUpMode());
}

TEST_F(PreviewWindowTest, TheDisplaySetsTheSmallAndWideScreenRules) {
    struct Case {
        Rect display;
        bool small, wide;
    };
    const Case cases[] = {
        {Rect{0, 0, 600, 800}, true, false},    // 800 × 600
        {Rect{0, 0, 624, 832}, true, false},    // the largest small screen
        {Rect{0, 0, 1080, 1920}, false, true},  // 1.78
        {Rect{0, 0, 1200, 1600}, false, false}, // 1.33
        {Rect{0, 0, 1000, 1500}, false, false}, // 1.5 is not wider than 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.display.right << " x " << c.display.bottom);
        useDisplay(c.display);
        TPreviewImageWindow* window = makePreviewWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->IsSmallScreen(), c.small);
        EXPECT_EQ(window->IsWideScreen(), c.wide);
        window->Close();
    }
}

TEST_F(PreviewWindowTest, TheWindowFillsTheDisplayBelowTheThumbnailsAndCentresItsMainView) {
    getMyPreviewPrefs()->thumbnailSize = 2;
    TPreviewImageWindow* window = makePreviewWindow();
    ASSERT_NE(window, nullptr);
    struct Case {
        SInt16 mode;
        CLongRect_AC frame; // global: left, top, right, bottom
    };
    // The main views of modes 1 and 3 are 900 wide: a palette column stays free beside them; the side-by-side
    // view (1100) keeps the whole width; mode 6 starts right of the template palette's 246 pixels.
    const Case cases[] = {
        {1, CLongRect_AC(1, 195, 1 + 998, 195 + 847)},
        {2, CLongRect_AC(1, 195, 1 + 1280, 195 + 847)},
        {3, CLongRect_AC(1, 195, 1 + 998, 195 + 847)},
        {6, CLongRect_AC(247, 195, 247 + 1034, 195 + 850)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        window->DoModeChange(c.mode, true);
        CLongRect_AC frame;
        window->GetFrame(frame);
        EXPECT_EQ(frame, c.frame);
        TView* main = window->GetPreviewMainView(c.mode);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->GetLocation(), CLongPoint_AC(5, 29));
        EXPECT_EQ(main->GetSize(), CLongPoint_AC(c.frame.GetWidth() - 10, c.frame.GetHeight() - 34));
        EXPECT_TRUE(main->IsShown());
    }
    // Side by side: the two halves and their labels.
    window->DoModeChange(2, true);
    TView* main = window->GetPreviewMainView(2);
    const long w = main->GetSize().h, h = main->GetSize().v;
    CLongRect_AC ctr1, ctr2, label;
    main->FindSubView(ID("ctr1"))->GetFrame(ctr1);
    main->FindSubView(ID("ctr2"))->GetFrame(ctr2);
    EXPECT_EQ(ctr1, CLongRect_AC(5, 5, w / 2 - 5, h - 5));
    EXPECT_EQ(ctr2, CLongRect_AC(5 + w / 2, 5, w - 5, h - 5));
    main->FindSubView(ID("ctr2"))->FindSubView(ID("file"))->GetFrame(label);
    EXPECT_EQ(label.GetWidth(), w / 2 - 5);
    EXPECT_EQ(label.GetHeight(), 14);
    // The full-screen button sits centred on the main view's bottom edge.
    CLongRect_AC button;
    main->FindSubView(ID("2upb"))->GetFrame(button);
    EXPECT_EQ(button.bottom, h);
    EXPECT_EQ(button.left, (w - button.GetWidth()) / 2);
    // Single image: the file label is centred under the picture.
    window->DoModeChange(1, true);
    main = window->GetPreviewMainView(1);
    TView* file = main->FindSubView(ID("file"));
    EXPECT_EQ(file->GetLocation(),
              CLongPoint_AC((main->GetSize().h - file->GetSize().h) / 2, main->GetSize().v - file->GetSize().v + 4));
    window->Close();
}

TEST_F(PreviewWindowTest, SideBySideShowsTheFirstTwoMarkedPictures) {
    addSamplePictures(4);
    TPreviewImageWindow* window = makePreviewWindow();
    ASSERT_NE(window, nullptr);
    auto pictureIn = [&](const char(&container)[5]) {
        return dynamic_cast<TPreviewImage*>(
            window->GetPreviewMainView(2)->FindSubView(ID(container))->FindSubView(ID("pvim")));
    };
    struct Case {
        std::initializer_list<SInt16> marked;
        SInt16 first, second; // the list positions shown, 0 for none
    };
    const Case cases[] = {{{}, 0, 0}, {{3}, 3, 0}, {{2, 4}, 2, 4}, {{1, 3, 4}, 1, 3}};
    for (const Case& c : cases) {
        for (SInt16 n = 1; n <= 4; ++n)
            fHandler.GetFileList()->ImageAt(ArrayIndex_AC(n))->MarkImage(false);
        markImages(c.marked);
        window->DoModeChange(2, true);
        EXPECT_EQ(pictureIn("ctr1")->GetImageNumber(), c.first);
        EXPECT_EQ(pictureIn("ctr2")->GetImageNumber(), c.second);
        EXPECT_EQ(pictureIn("ctr1")->GetOffscreen() != nullptr, c.first != 0) << "the picture was read";
    }
    window->Close();
}

TEST_F(PreviewWindowTest, FloatingPalettesAreHiddenAndShownAgainAsAGroup) {
    TPreviewImageWindow* window = makePreviewWindow();
    ASSERT_NE(window, nullptr);
    auto palette = [](const char(&id)[5]) {
        auto* w = new TWindow;
        w->SetIdentifier(ID(id));
        w->SetFloating(true);
        w->SetFrame(CLongRect_AC(10, 10, 110, 60), false);
        w->Open();
        return w;
    };
    TWindow* thumbs = palette("tnwd");
    TWindow* video = palette("vdeo");
    TWindow* tools = palette("tool");
    TWindow* colours = palette("rgbw");
    // Showing without an earlier hide does nothing.
    colours->Show(false, false);
    window->ShowFloatWindows(true, false);
    EXPECT_FALSE(colours->IsShown());
    colours->Show(true, false);

    // Kept thumbnails and the video window stay; the others are hidden and come back.
    window->ShowFloatWindows(false, true);
    EXPECT_TRUE(window->HasHiddenFloatWindows());
    EXPECT_TRUE(thumbs->IsShown());
    EXPECT_TRUE(video->IsShown());
    EXPECT_FALSE(tools->IsShown());
    EXPECT_FALSE(colours->IsShown());
    // A palette closed meanwhile is not shown again.
    colours->SetFreeOnClosing(true);
    colours->Close();
    window->ShowFloatWindows(true, false);
    EXPECT_FALSE(window->HasHiddenFloatWindows());
    EXPECT_TRUE(tools->IsShown());
    EXPECT_EQ(FindWindowWithIdentifier(ID("rgbw")), nullptr);

    // Without keeping the thumbnails they go too; a second hide replaces the list without showing the first.
    window->ShowFloatWindows(false, false);
    EXPECT_FALSE(thumbs->IsShown());
    window->ShowFloatWindows(false, false);
    window->ShowFloatWindows(true, false);
    EXPECT_FALSE(thumbs->IsShown()) << "the second list was empty";
    EXPECT_FALSE(tools->IsShown());

    // Side by side on a display that is not wide, with a thumbnail window and palettes not over the preview: the
    // palettes but the thumbnails are hidden.
    thumbs->Show(true, false);
    tools->Show(true, false);
    window->SetThumbnailWindow(thumbs);
    getMyPreviewPrefs()->palettesOverPreview = 0;
    window->DoModeChange(2, true);
    EXPECT_TRUE(thumbs->IsShown());
    EXPECT_FALSE(tools->IsShown());
    window->DoModeChange(1, true);
    EXPECT_TRUE(tools->IsShown());
    window->SetThumbnailWindow(nullptr);
    window->Close();
}

TEST_F(PreviewWindowTest, TheTemplateModesPoseTheChooserUntilATemplateThatExistsIsAccepted) {
    // The chroma-key templates folder holds "Portraits/Oval" and the default template is missing.
    fs::create_directories(tree() / "app/Portraits");
    filetest::writeFile(tree() / "app/Portraits/Oval", "template");
    filetest::setPascal(getMyNewOneUpPrefs()->ckTemplateName, "Missing");
    std::vector<std::pair<OSType, std::string>> answers = {
        {FOUR_CHAR_CODE("ok  "), ""},       // nothing selected: told so, posed again
        {FOUR_CHAR_CODE("ok  "), "Square"}, // no such file: posed again
        {FOUR_CHAR_CODE("ok  "), "Oval"},   // accepted
    };
    size_t posed = 0;
    std::vector<std::string> messages;
    std::vector<SInt16> alerts;
    PreviewWindowCalls calls;
    calls.chooseChromaKeyTemplate = [&](CStr255_AC& category, CStr255_AC& name) {
        category = CStr255_AC("Portraits");
        if (posed >= answers.size())
            return FOUR_CHAR_CODE("canc");
        name = CStr255_AC(answers[posed].second.c_str());
        return answers[posed++].first;
    };
    calls.showMessage = [&](const CStr255_AC& message) { messages.push_back(message.ToString()); };
    calls.askAlert = [&](SInt16 id) {
        alerts.push_back(id);
        return SInt16(1);
    };
    SetPreviewWindowCalls(calls);
    const tNewOneUpPrefStruct savedOneUp = *getMyNewOneUpPrefs();
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeTemplateOneUp);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(posed, 3u);
    EXPECT_EQ(messages, (std::vector<std::string>{"Please select a CK template to open!"}));
    EXPECT_EQ(title(window), "Image Preview Window - Oval");
    EXPECT_EQ(filetest::nameOf(window->GetTemplateSpec()), "Oval");
    // Asked whether it becomes the default: yes stores its name.
    EXPECT_EQ(alerts, (std::vector<SInt16>{1083}));
    EXPECT_EQ(filetest::pascal(getMyNewOneUpPrefs()->ckTemplateName), "Oval");
    TView* page = window->GetPreviewMainView(5)->FindSubView(ID("view"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(gPageDrawn.page, page);
    EXPECT_EQ(filetest::nameOf(gPageDrawn.templateFile), "Oval");

    EXPECT_EQ(filetest::pascal(getMyNewOneUpPrefs()->ckFolderName), "Portraits");

    // The default is looked for in the templates folder itself, where there is no "Oval": mode 6 poses the
    // chooser again, and a cancel leaves the mode with an unnamed template.
    window->DoModeChange(6, true);
    EXPECT_EQ(window->GetMode(), 6);
    EXPECT_EQ(posed, 3u);
    EXPECT_EQ(title(window), "Image Preview Window - ");
    EXPECT_EQ(alerts.size(), 1u);

    // A default that exists is taken without asking.
    filetest::writeFile(tree() / "app/Classic", "template");
    filetest::setPascal(getMyNewOneUpPrefs()->ckTemplateName, "Classic");
    window->DoModeChange(5, true);
    EXPECT_EQ(title(window), "Image Preview Window - Classic");
    EXPECT_EQ(alerts.size(), 1u);

    // With the default there but no template chosen yet (volume -99) the chooser is posed, and what the operator
    // accepts is kept rather than replaced by the default.
    FSSpec unchosen{};
    unchosen.vRefNum = -99;
    window->SetTemplateSpec(unchosen);
    posed = 2;
    window->DoModeChange(5, true);
    EXPECT_EQ(posed, 3u);
    EXPECT_EQ(title(window), "Image Preview Window - Oval");
    EXPECT_EQ(filetest::nameOf(window->GetTemplateSpec()), "Oval");
    window->Close();
    *getMyNewOneUpPrefs() = savedOneUp;
}

} // namespace

namespace {

// While the window shows, the working windows' file menu (in place of the start's) and menus 5 and 11 are in the
// menu bar; hidden, they leave it, and so they do when the window is freed while shown. A window freed while
// hidden leaves the bar alone.
TEST_F(PreviewWindowTest, WhileShownTheWorkingWindowsMenusAreInTheMenuBar) {
    std::map<SInt16, bool> inBar; // 12: the working windows' file menu
    size_t calls = 0;
    PreviewWindowCalls preview;
    preview.workingFileMenu = [&](bool install) {
        inBar[12] = install;
        ++calls;
    };
    preview.menu = [&](SInt16 id, bool install) {
        inBar[id] = install;
        ++calls;
    };
    SetPreviewWindowCalls(preview);
    const std::map<SInt16, bool> installed{{5, true}, {11, true}, {12, true}};
    const std::map<SInt16, bool> removed{{5, false}, {11, false}, {12, false}};

    TPreviewImageWindow* window = makePreviewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(inBar, installed) << "opened";
    window->Show(false, true);
    EXPECT_EQ(inBar, removed) << "hidden";
    window->Show(true, true);
    EXPECT_EQ(inBar, installed) << "shown again";
    window->Close();
    EXPECT_EQ(FindWindowWithIdentifier(ID("prev")), nullptr);
    EXPECT_EQ(inBar, removed) << "freed while shown";

    window = makePreviewWindow();
    ASSERT_NE(window, nullptr);
    window->Show(false, true);
    const size_t before = calls;
    window->Close();
    EXPECT_EQ(calls, before) << "freed while hidden";
}

// In a sitting the camera's menu comes into the menu bar with the window and leaves it as the window goes: menu 8
// for the Kodak camera, 16 for the Nikon and Canon cameras titled by their maker, 15 for the camera hot folder
// titled with the camera's name when the settings give one. Other inputs, and the station outside a sitting, bring
// no camera menu.
TEST_F(PreviewWindowTest, InASittingTheCamerasMenuComesAndGoesWithTheWindow) {
    std::map<SInt16, bool> inBar;
    PreviewWindowCalls preview;
    // The menu bar's helper puts a menu titled "Camera" into the menu list and takes it out again.
    preview.menu = [&](SInt16 id, bool install) {
        inBar[id] = install;
        if (install && GetMenuHandle(id) == nullptr) {
            Str255 title;
            filetest::setPascal(title, "Camera");
            InsertMenu(NewMenu(id, title), 0);
        } else if (!install) {
            if (MenuHandle menu = GetMenuHandle(id))
                DisposeMenu(menu);
        }
    };
    SetPreviewWindowCalls(preview);
    const tInputPrefs saved = *getMyInputPrefs();
    struct Case {
        const char* label;
        SInt16 inputType;
        const char* cameraName;
        bool sitting;
        SInt16 menu; // 0: none
        const char* title;
    } cases[] = {
        {"Kodak", 7, "", true, 8, "Camera"},
        {"camera hot folder", 15, "EOS 5D", true, 15, "EOS 5D"},
        {"camera hot folder without a name", 15, "", true, 15, "Camera"},
        {"Nikon", 17, "", true, 16, "Nikon Camera"},
        {"Canon", 18, "", true, 16, "Canon Camera"},
        {"all files", 2, "", true, 0, ""},
        {"Canon outside a sitting", 18, "", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        inBar.clear();
        getMyInputPrefs()->inputType = c.inputType;
        filetest::setPascal(getMyInputPrefs()->cameraName, c.cameraName, 31);
        fHandler.SetStartSitting(c.sitting);
        TPreviewImageWindow* window = makePreviewWindow();
        ASSERT_NE(window, nullptr);
        std::map<SInt16, bool> expected{{5, true}, {11, true}};
        if (c.menu != 0) {
            expected[c.menu] = true;
            const MenuHandle menu = GetMenuHandle(c.menu);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->title, c.title);
        }
        EXPECT_EQ(inBar, expected) << "opened";
        window->Close();
        for (auto& [id, installed] : expected)
            installed = false;
        EXPECT_EQ(inBar, expected) << "closed";
    }
    fHandler.SetStartSitting(false);
    *getMyInputPrefs() = saved;
}

// Shown again after the template design window edited the page's template, the window reloads the template and
// the new page shows the pictures the old one showed, in modes 3, 5 and 6; without the design window, or when no
// reload is asked, the page stays as it is. In mode 6 a template chosen anew keeps them too.
TEST_F(PreviewWindowTest, AReloadedTemplateKeepsThePicturesOfThePage) {
    // The default template exists: the template modes take it without asking.
    filetest::writeFile(tree() / "app/Classic", "template");
    const tNewOneUpPrefStruct savedOneUp = *getMyNewOneUpPrefs();
    filetest::setPascal(getMyNewOneUpPrefs()->ckTemplateName, "Classic");
    const std::vector<SInt32> pictures{3, 1};
    const auto putBack = [] { return previewtest::pageCallsStartingWith("images"); };
    for (SInt16 mode : {kPreviewModeDragAndDrop, kPreviewModeTemplateOneUp, kPreviewModeChromaKeyTemplate}) {
        SCOPED_TRACE(mode);
        TPreviewImageWindow* window = makePreviewWindow(mode);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->GetMode(), mode);
        previewtest::TStandInPage* page = previewtest::standInPageOf(window);
        ASSERT_NE(page, nullptr);
        page->fImagesUsed = pictures;
        gPageCalls.clear();

        // No reload asked, then asked without the design window: nothing is rebuilt.
        gPageDrawn = previewtest::PageDrawn{};
        window->Show(true, true);
        gReloadTemplate = true;
        window->Show(true, true);
        EXPECT_EQ(gPageDrawn.page, nullptr);
        EXPECT_TRUE(putBack().empty());

        auto* design = new TWindow;
        design->SetIdentifier(ID("tmpd"));
        design->Open();
        window->Show(true, true);
        previewtest::TStandInPage* reloaded = previewtest::standInPageOf(window);
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(gPageDrawn.page, reloaded) << "the template is loaded again";
        EXPECT_EQ(putBack(), (std::vector<PageCall>{{reloaded, "images 3 1"}}));
        gReloadTemplate = false;
        design->SetFreeOnClosing(true);
        design->Close();

        if (mode == kPreviewModeChromaKeyTemplate) {
            reloaded->fImagesUsed = {2};
            gPageCalls.clear();
            window->SetNewCKTemplate(window->GetTemplateSpec());
            EXPECT_EQ(putBack(), (std::vector<PageCall>{{previewtest::standInPageOf(window), "images 2"}}));
        }
        window->Close();
    }
    *getMyNewOneUpPrefs() = savedOneUp;
}

} // namespace

namespace {

// A handler that records what the preview window asks of it when it opens and closes.
class TRecordingHandler : public TAllFilesHandler {
public:
    void InstallMenu() override { calls.push_back("InstallMenu"); }
    void UnInstallMenu() override { calls.push_back("UnInstallMenu"); }
    void ExitToMain() override { calls.push_back("ExitToMain"); }
    std::vector<std::string> calls;
};

TEST_F(PreviewWindowTest, ClosingTheWindowClosesItsPalettesAndReadsTheSettingsAgain) {
    TRecordingHandler handler;
    setCurrentInputHandler(&handler);
    ReadPreferences();
    const tPreviewPrefStruct stored = *getMyPreviewPrefs();
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeOneUpOverlay);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"InstallMenu"}));
    auto palette = [](IDType id) {
        auto* w = new TWindow;
        w->SetIdentifier(id);
        w->SetFloating(true);
        w->Open();
        return CHandlerRef_AC<TWindow>(w);
    };
    std::vector<CHandlerRef_AC<TWindow>> freed;
    for (IDType id : {ID("tnwd"), ID("swmd"), ID("cktw"), ID("rgbw"), ID("pabu"), ID("spho")})
        freed.push_back(palette(id));
    CHandlerRef_AC<TWindow> video = palette(ID("vdeo"));
    CHandlerRef_AC<TWindow> tool = palette(ID("tool"));
    // A setting changed while the window was open and never saved.
    getMyPreviewPrefs()->cropMarkKind = SInt16(stored.cropMarkKind == 4 ? 5 : 4);
    getMyPreviewPrefs()->defaultPreviewMode = kPreviewModeOneUpOverlay;

    window->Close();
    EXPECT_EQ(FindWindowWithIdentifier(ID("prev")), nullptr);
    for (const auto& ref : freed)
        EXPECT_FALSE(ref) << "closed and freed";
    ASSERT_TRUE(video);
    EXPECT_TRUE(video.Get()->IsShown()) << "the video window stays";
    ASSERT_TRUE(tool);
    EXPECT_FALSE(tool.Get()->IsShown());
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"InstallMenu", "UnInstallMenu", "ExitToMain"}));
    EXPECT_EQ(getMyPreviewPrefs()->cropMarkKind, stored.cropMarkKind);
    EXPECT_EQ(getMyPreviewPrefs()->defaultPreviewMode, stored.defaultPreviewMode);
    setCurrentInputHandler(&fHandler);
}

} // namespace

namespace {

// The window's opening: the overlay-folder window is made and stays up only when the settings open it at start,
// The overlay folders' window, which the layout editor makes in the station, stands in as a plain window 'slow'.
void installOverlayFolderWindowStandIn() {
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    calls.makeSelectOverlayFolderWindow = [] {
        auto* window = new TWindow;
        window->SetIdentifier(ID("slow"));
        window->SetFreeOnClosing(true);
        window->DoPostCreate(nullptr);
        window->Open();
        return window;
    };
    SetPreviewWindowCalls(calls);
}

// and a production station posts the fetch of its first customer.
TEST_F(PreviewWindowTest, TheOpeningMakesTheOverlayWindowAndAProductionStationFetchesItsFirstCustomer) {
    installOverlayFolderWindowStandIn();
    struct Case {
        SInt16 openOverlays; // 'opst'
        SInt16 productionStation;
        SInt16 showSlides; // 'shsl'
    } cases[] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const SInt16 savedOverlays = getMySelectOverlayfolderPrefs()->openOverlayWindow;
    const SInt16 savedStation = getMyAdvanced2Prefs()->productionStation;
    const SInt16 savedSlides = getMySlideShowPrefs()->showSlides;
    size_t withoutStation = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opst " << c.openOverlays << ", station " << c.productionStation
                                        << ", slides " << c.showSlides);
        getMySelectOverlayfolderPrefs()->openOverlayWindow = c.openOverlays;
        getMyAdvanced2Prefs()->productionStation = c.productionStation;
        getMySlideShowPrefs()->showSlides = c.showSlides;
        const size_t pending = gApplication->CountPendingCommands();
        TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
        ASSERT_NE(window, nullptr);
        const size_t posted = gApplication->CountPendingCommands() - pending;
        TWindow* overlays = FindWindowWithIdentifier(ID("slow"));
        ASSERT_NE(overlays, nullptr) << "the overlay-folder window is made";
        EXPECT_EQ(overlays->IsShown(), c.openOverlays != 0);
        TWindow* slides = FindWindowWithIdentifier(ID("slid"));
        EXPECT_EQ(slides != nullptr && slides->IsShown(), c.showSlides != 0) << "the slide-show window";
        if (c.productionStation == 0)
            withoutStation = posted;
        else
            EXPECT_EQ(posted, withoutStation + 1) << "the next customer is asked for";
        window->Close();
        EXPECT_EQ(FindWindowWithIdentifier(ID("slow")), nullptr) << "closed with the window";
        EXPECT_EQ(FindWindowWithIdentifier(ID("slid")), nullptr) << "closed with the window";
    }
    getMySelectOverlayfolderPrefs()->openOverlayWindow = savedOverlays;
    getMyAdvanced2Prefs()->productionStation = savedStation;
    getMySlideShowPrefs()->showSlides = savedSlides;
}

TEST_F(PreviewWindowTest, ThePalettesReadTheWindowAndItsSettingsThroughTheInstalledReaders) {
    const PaletteReaders replaced = InstallPreviewPaletteReaders();
    struct Case {
        SInt16 thumbnailSize, height;
    };
    for (const Case& c : {Case{1, 106}, Case{2, 162}, Case{3, 220}, Case{0, 106}}) {
        getMyPreviewPrefs()->thumbnailSize = c.thumbnailSize;
        EXPECT_EQ(getThumbNailWindowHeight(), c.height) << c.thumbnailSize;
    }
    getMyPreviewPrefs()->palettesOverPreview = 1;
    EXPECT_TRUE(PreviewWindowFlagIsOn());
    getMyPreviewPrefs()->palettesOverPreview = 0;
    EXPECT_FALSE(PreviewWindowFlagIsOn());

    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeDragAndDrop);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetPreviewMainView(window, 3), window->GetPreviewMainView(3));
    EXPECT_EQ(GetPreviewMainView(window, 6)->GetIdentifier(), ID("3vue"));
    EXPECT_EQ(GetPreviewMainView(window, 1), nullptr) << "only the current mode's main view exists";
    auto* tool = new TWindow;
    tool->SetFloating(true);
    tool->Open();
    ShowPreviewFloatWindows(window, false, true);
    EXPECT_FALSE(tool->IsShown());
    ShowPreviewFloatWindows(window, true, true);
    EXPECT_TRUE(tool->IsShown());
    tool->Close();
    window->Close();
    SetPaletteReaders(replaced);
}

} // namespace

// The operator's side of the window: keys, menu commands and print requests, with what the window hands on to the
// framework recorded by a handler put after it in the chain.
class TChainRecorder : public TEventHandler {
public:
    void DoKeyEvent(TToolboxEvent* event) override { keys.push_back(event->GetCharacter()); }
    void DoMenuCommand(CommandNumber command) override { commands.push_back(command); }
    std::vector<unsigned char> keys;
    std::vector<CommandNumber> commands;
};

class PreviewEventsTest : public PreviewWindowTest {
protected:
    void SetUp() override {
        PreviewWindowTest::SetUp();
        fs::create_directories(tree() / "defaults");
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.preview");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        fSavedAdvanced = *getMyAdvanced2Prefs();
        fSavedInput = *getMyInputPrefs();
        PreviewWindowCalls calls;
        calls.showMessage = [this](const CStr255_AC& text) { messages.push_back(text.ToString()); };
        calls.askAlert = [this](SInt16 id) {
            alerts.push_back(id);
            return alertAnswer;
        };
        calls.beep = [this] { ++beeps; };
        calls.print = [this](const PreviewPrintRequest& request) {
            requests.push_back(request);
            return printResult;
        };
        calls.backgroundPrinting = [] { return true; };
        calls.sessionPrinting = [this] { return session; };
        calls.reportToProductionStation = [this] { ++reports; };
        calls.choosePackage = [this](SInt16& package) {
            package = chooserPackage;
            return chooserButton;
        };
        SetPreviewWindowCalls(std::move(calls));
    }
    void TearDown() override {
        if (fWindow != nullptr) {
            fWindow->SetNextHandler(fNext);
            fWindow->Close();
        }
        *getMyAdvanced2Prefs() = fSavedAdvanced;
        *getMyInputPrefs() = fSavedInput;
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        PreviewWindowTest::TearDown();
    }
    TPreviewImageWindow* open(SInt16 mode) {
        fWindow = makePreviewWindow(mode);
        if (fWindow != nullptr) {
            fNext = fWindow->GetNextHandler();
            fWindow->SetNextHandler(&chain);
        }
        return fWindow;
    }
    // The window opened in the one-up overlay mode, its image view showing picture 1.
    TOneUpPreviewImage* openOneUpOnFirst() {
        if (open(kPreviewModeOneUpOverlay) == nullptr)
            return nullptr;
        auto* view = dynamic_cast<TOneUpPreviewImage*>(fWindow->FindSubView(ID("cpic")));
        if (view != nullptr)
            view->PreviewImage(1, false);
        return view;
    }
    void makePackages(SInt16 count) {
        ASSERT_TRUE(SpecifyPackageFile());
        for (SInt16 n = 1; n <= count; ++n) {
            tPrintPackage package{};
            ASSERT_TRUE(writePackage(package, n, true));
        }
        ASSERT_EQ(GetNumberOfPackages(), count);
    }
    static TToolboxEvent key(unsigned char ch, UInt8 code, UInt16 what = keyDown, UInt16 modifiers = 0) {
        EventRecord record{};
        record.what = what;
        record.message = UInt32(ch) | (UInt32(code) << 8);
        record.modifiers = modifiers;
        return TToolboxEvent(record);
    }

    TChainRecorder chain;
    std::vector<std::string> messages;
    std::vector<SInt16> alerts;
    std::vector<PreviewPrintRequest> requests;
    int beeps = 0, reports = 0;
    SInt16 alertAnswer = 2, printResult = 0, chooserPackage = 2;
    bool session = false;
    IDType chooserButton = ID("prnt");
    TPreviewImageWindow* fWindow = nullptr;
    TEventHandler* fNext = nullptr;
    tAdvanced2Prefs fSavedAdvanced{};
    tInputPrefs fSavedInput{};
};

TEST_F(PreviewEventsTest, EachKeyHasItsEffectThroughTheChain) {
    struct Case {
        const char* what;
        SInt16 mode;
        unsigned char ch;
        UInt8 code;
        UInt16 kind;
        bool school;
        int packagePrinted; // 0: nothing printed
        const char* message;
        bool beep;
        bool passedOn;
        size_t posted;
    };
    const Case cases[] = {
        {"F1 prints package 1", 1, 16, 122, keyDown, false, 1, nullptr, false, false, 0},
        {"F4 prints package 4", 4, 16, 118, keyDown, false, 4, nullptr, false, false, 0},
        {"F5 past the 4 packages", 1, 16, 96, keyDown, false, 0, "Package does not exist!", true, true, 0},
        {"F13 is no package key", 1, 16, 105, keyDown, false, 0, nullptr, false, true, 0},
        {"an auto-repeated F1 prints nothing", 1, 16, 122, autoKey, false, 0, nullptr, false, true, 0},
        {"F1 in drag and drop", 3, 16, 122, keyDown, false, 0, "Printing Packages not supported in Drag & Drop mode!",
         true, true, 0},
        {"Delete in side by side does nothing", 2, chBackspace, 51, keyDown, false, 0, nullptr, false, false, 0},
        {"Escape goes back to the start window", 1, 27, 53, keyDown, false, 0, nullptr, false, false, 1},
        {"p rotates outside school photography", 1, 'p', 35, keyDown, false, 0, nullptr, false, false, 0},
        {"p in school photography goes on", 1, 'p', 35, keyDown, true, 0, nullptr, false, true, 0},
        {"an arrow goes on", 1, chLeft, 123, keyDown, false, 0, nullptr, false, true, 0},
        {"a plain letter goes on", 1, 'x', 7, keyDown, false, 0, nullptr, false, true, 0},
    };
    makePackages(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        getMyInputPrefs()->schoolPhotography = c.school ? 1 : 0;
        TPreviewImageWindow* window = open(c.mode);
        ASSERT_NE(window, nullptr);
        chain.keys.clear();
        requests.clear();
        messages.clear();
        beeps = 0;
        const size_t pending = gApplication->CountPendingCommands();
        TToolboxEvent event = key(c.ch, c.code, c.kind);
        window->DoKeyEvent(&event);
        if (c.packagePrinted > 0) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].what, 1);
            EXPECT_EQ(requests[0].packageNumber, c.packagePrinted);
            EXPECT_TRUE(requests[0].throughProcessor) << "the background-printing option";
            EXPECT_FALSE(window->GetPackageMode()) << "package mode lasts for the key's print only";
        } else {
            EXPECT_TRUE(requests.empty());
        }
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(beeps > 0, c.beep);
        EXPECT_EQ(!chain.keys.empty(), c.passedOn);
        EXPECT_EQ(gApplication->CountPendingCommands() - pending, c.posted);
        window->SetNextHandler(fNext);
        window->Close();
        fWindow = nullptr;
    }
}

TEST_F(PreviewEventsTest, TabHidesThePalettesButTheThumbnailsAndShowsThemAgain) {
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    auto* palette = new TWindow;
    palette->SetIdentifier(ID("rgbw"));
    palette->SetFloating(true);
    palette->SetFrame(CLongRect_AC(10, 10, 110, 60), false);
    palette->Open();
    TToolboxEvent tab = key(chTab, 48);
    window->DoKeyEvent(&tab);
    EXPECT_FALSE(palette->IsShown());
    EXPECT_TRUE(window->HasHiddenFloatWindows());
    window->DoKeyEvent(&tab);
    EXPECT_TRUE(palette->IsShown());
    EXPECT_TRUE(chain.keys.empty());
}

TEST_F(PreviewEventsTest, MenuCommandsTheWindowTakesAndThoseItPassesOn) {
    addSamplePictures(4);
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    for (CommandNumber taken : {1230, 1250, 1358})
        window->DoMenuCommand(taken);
    EXPECT_TRUE(chain.commands.empty()) << "1230, 1250 and 1358 end at the window";
    window->DoMenuCommand(4711);
    EXPECT_EQ(chain.commands, std::vector<CommandNumber>{4711});

    // The framework's print command prints the current canvas through the processor when background printing
    // is on.
    window->DoMenuCommand(177);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].what, 0);
    EXPECT_TRUE(requests[0].setsCanvas);
    EXPECT_TRUE(requests[0].throughProcessor);

    window->DoMenuCommand(6101);
    EXPECT_EQ(window->GetMode(), kPreviewModeDragAndDrop);

    window->DoMenuCommand(1338);
    EXPECT_EQ(fHandler.GetNumberOfFiles(), 0) << "every image marked and removed from the list";
}

TEST_F(PreviewEventsTest, TheColourCommandOpensTheColourWindowOfTheShownPicture) {
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    auto* shown = dynamic_cast<TCameraPreviewImage*>(window->FindSubView(ID("cpic")));
    ASSERT_NE(shown, nullptr);
    window->DoMenuCommand(1184);
    EXPECT_EQ(FindWindowWithIdentifier(ID("cadj")), nullptr) << "no picture, no colour window";

    addSamplePictures(2);
    shown->PreviewImage(fHandler.ImageAt(2), false);
    window->DoMenuCommand(1184);
    TWindow* colours = FindWindowWithIdentifier(ID("cadj"));
    ASSERT_NE(colours, nullptr);
    EXPECT_TRUE(colours->IsShown());
    EXPECT_EQ(shown->GetColorWindow(), colours);
    auto* view = dynamic_cast<TPreviewColorAdjustView*>(colours->FindSubView(ID("clad")));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPreviewImageView(), shown);
    EXPECT_TRUE(chain.commands.empty()) << "1184 ends at the window";
}

// The mask commands act on the page's picture: the first picture view on a page of one image object, else the
// selected one; without a selection on such a page nothing is saved.
TEST_F(PreviewEventsTest, TheMaskCommandsGoToThePicturesOfThePage) {
    addSamplePictures(2);
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    gPageAnswers.imageObjects = 1;
    window->DoMenuCommand(1247);
    EXPECT_TRUE(gPageCalls.empty()) << "a mode without a page saves no mask";

    window->DoModeChange(kPreviewModeChromaKeyTemplate, true);
    TView* page = previewtest::standInPageOf(window);
    ASSERT_NE(page, nullptr);
    TStandInPicture* pictures[2] = {previewtest::addStandInPicture(*page), previewtest::addStandInPicture(*page)};
    struct Case {
        const char* what;
        SInt16 imageObjects;
        int selected; // -1: none
        int saved;    // -1: nothing saved
    };
    const Case cases[] = {
        {"one image object: its first picture, whatever is selected", 1, 1, 0},
        {"one image object, nothing selected", 1, -1, 0},
        {"two image objects: the selected picture", 2, 1, 1},
        {"two image objects, nothing selected", 2, -1, -1},
        {"no image object: the selected picture", 0, 0, 0},
    };
    for (const Case& c : cases) {
        gPageAnswers.imageObjects = c.imageObjects;
        gPageAnswers.selected = c.selected < 0 ? nullptr : pictures[c.selected];
        for (CommandNumber command : {1247, 1248, 1249}) {
            gPageCalls.clear();
            window->DoMenuCommand(command);
            if (c.saved < 0)
                EXPECT_TRUE(gPageCalls.empty()) << c.what;
            else
                EXPECT_EQ(gPageCalls, (std::vector<PageCall>{{pictures[c.saved], "mask " + std::to_string(command)}}))
                    << c.what;
        }
    }
    EXPECT_TRUE(chain.commands.empty()) << "the mask commands end at the window";
}

// The current picture: in the template modes, while a print session collects packages and the page holds one image
// object, its first picture's; else 1.
TEST_F(PreviewEventsTest, ATemplatePageOfOnePictureAnswersItWhileASessionCollects) {
    addSamplePictures(3);
    TPreviewImageWindow* window = open(kPreviewModeTemplateOneUp);
    ASSERT_NE(window, nullptr);
    TView* page = previewtest::standInPageOf(window);
    ASSERT_NE(page, nullptr);
    previewtest::addStandInPicture(*page)->LoadImage(3, false);
    struct Case {
        const char* what;
        bool session;
        SInt16 imageObjects;
        SInt16 current;
    };
    const Case cases[] = {
        {"a session, one image object", true, 1, 3},
        {"no session", false, 1, 1},
        {"a session, two image objects", true, 2, 1},
    };
    for (const Case& c : cases) {
        session = c.session;
        gPageAnswers.imageObjects = c.imageObjects;
        EXPECT_EQ(window->GetCurrentImage(), c.current) << c.what;
    }
    session = false;
}

// 2222 on a page takes the page's picture: without one (several image objects, none selected) it asks for a
// selection; a picture view that shows no picture gives nothing to apply.
TEST_F(PreviewEventsTest, ThePagesColourCommandNeedsAPicture) {
    TPreviewImageWindow* window = open(kPreviewModeTemplateOneUp);
    ASSERT_NE(window, nullptr);
    TView* page = previewtest::standInPageOf(window);
    ASSERT_NE(page, nullptr);
    TStandInPicture* picture = previewtest::addStandInPicture(*page);
    struct Case {
        const char* what;
        SInt16 imageObjects;
        bool selected;
        bool asked;
    };
    const Case cases[] = {
        {"two image objects, none selected", 2, false, true},
        {"two image objects, an empty picture selected", 2, true, false},
        {"one image object with an empty picture", 1, false, false},
    };
    for (const Case& c : cases) {
        gPageAnswers.imageObjects = c.imageObjects;
        gPageAnswers.selected = c.selected ? picture : nullptr;
        messages.clear();
        window->DoMenuCommand(2222);
        EXPECT_EQ(messages,
                  c.asked ? std::vector<std::string>{"Please select an image first\xC9"} : std::vector<std::string>{})
            << c.what;
    }
}

// The pictures a zoom or the side-by-side view hands over are shown in the print-preview window over the main screen,
// titled by the first picture; two side by side on one page; Return closes it and frees the page.
TEST_F(PreviewEventsTest, ZoomedPicturesShowInThePrintPreviewWindow) {
    addSamplePictures(2);
    const Rect small{0, 0, 40, 60}, tall{0, 0, 70, 30};
    struct Case {
        const char* what;
        bool second;
        long width, height;
        const char* title;
    };
    const Case cases[] = {
        {"one picture", false, 60, 40, "Preview of beach.jpg"},
        {"two side by side", true, 60 + 20 + 30, 70, "Preview of beach.jpg"},
    };
    for (const Case& c : cases) {
        GWorldPtr first = myNewGWorld(&small);
        GWorldPtr second = c.second ? myNewGWorld(&tall) : nullptr;
        EXPECT_EQ(ShowPagesInPrintPreviewWindow(first, second, fHandler.ImageAt(1), fHandler.ImageAt(2)), 0);
        auto* shown = dynamic_cast<TPrintPreviewWindow*>(FindWindowWithIdentifier(TPrintPreviewWindow::kIdentifier));
        ASSERT_NE(shown, nullptr) << c.what;
        EXPECT_TRUE(shown->IsShown()) << c.what;
        ASSERT_NE(shown->GetDrawOffscreen(), nullptr) << c.what;
        const Rect page = myGetPortRect(shown->GetDrawOffscreen());
        EXPECT_EQ(page.right - page.left, c.width) << c.what;
        EXPECT_EQ(page.bottom - page.top, c.height) << c.what;
        CStr255_AC title;
        shown->GetTitle(title);
        EXPECT_EQ(title.ToString(), c.title) << c.what;
        TToolboxEvent enter = key(chReturn, 36);
        shown->DoKeyEvent(&enter);
        EXPECT_EQ(FindWindowWithIdentifier(TPrintPreviewWindow::kIdentifier), nullptr) << c.what;
    }
    EXPECT_EQ(ShowPagesInPrintPreviewWindow(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(FindWindowWithIdentifier(TPrintPreviewWindow::kIdentifier), nullptr) << "nothing to show";
}

// With the multi-template option, a package in the template modes prints once with each template of the current
// chroma-key category, by name (hidden files and companions left out); a category without a folder prints nothing.
TEST_F(PreviewEventsTest, APackagePrintsWithEveryTemplateOfTheCategory) {
    fs::create_directories(tree() / "app" / "PORTRAITS");
    for (const char* name : {"oval.ckt", "beach.ckt", ".hidden", "._beach.ckt"})
        filetest::writeFile(tree() / "app" / "PORTRAITS" / name, "template");
    addSamplePictures(1);
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    window->DoModeChange(kPreviewModeTemplateOneUp, true);
    ASSERT_EQ(window->GetMode(), kPreviewModeTemplateOneUp);
    getMyAdvanced2Prefs()->printAllCKTemplates = 1;
    tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
    const tNewOneUpPrefStruct saved = *oneUp;
    auto category = [oneUp](const std::string& name) {
        oneUp->ckFolderName[0] = UInt8(name.size());
        std::memcpy(oneUp->ckFolderName + 1, name.data(), name.size());
    };
    category("Portraits");
    requests.clear();
    EXPECT_EQ(window->PrintPackage(2, true, false, false), 0);
    ASSERT_EQ(requests.size(), 2u);
    const char* expected[] = {"beach.ckt", "oval.ckt"};
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].what, 1);
        EXPECT_EQ(requests[i].packageNumber, 2);
        EXPECT_TRUE(requests[i].throughProcessor);
        EXPECT_TRUE(requests[i].hasCKTemplate);
        EXPECT_EQ(CStr255_AC(requests[i].ckTemplate.name).ToString(), expected[i]);
        EXPECT_NE(requests[i].pageView, nullptr);
    }
    requests.clear();
    category("Weddings");
    EXPECT_EQ(window->PrintPackage(2, true, false, false), 0);
    EXPECT_TRUE(requests.empty());
    *oneUp = saved;
}

// Command 1211 opens the file-information window, which the shown picture fills at once and each picture shown
// after: its name, its file's size (not turned) and its turn; no picture gives "No Image". Turns other than the
// four whole ones leave the turn shown as it was.
TEST_F(PreviewEventsTest, TheFileInformationWindowFollowsTheShownPicture) {
    addSamplePictures(2);
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    auto* view = dynamic_cast<TPreviewImage*>(window->FindSubView(ID("cpic")));
    ASSERT_NE(view, nullptr);
    view->PreviewImage(fHandler.ImageAt(1), false);
    window->DoMenuCommand(1211);
    TFileInfoWindow* info = openFileInfoWindow();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsShown());
    auto text = [info](IDType id) { return dynamic_cast<TStaticText*>(info->FindSubView(id))->GetText().ToString(); };
    auto number = [info](IDType id) { return dynamic_cast<TNumberText*>(info->FindSubView(id))->GetValue(); };
    // The list keeps no size for the sample: the handler's, of the current file.
    Point size{0, 0};
    fHandler.GetFileSize(size);
    ASSERT_GT(size.h, size.v) << "a landscape sample";
    EXPECT_EQ(text(ID("flnm")), "beach.jpg");
    EXPECT_EQ(number(ID("wdth")), size.h);
    EXPECT_EQ(number(ID("hght")), size.v);
    EXPECT_EQ(text(ID("rost")), "No Rotation");
    view->Rotate(1151);
    EXPECT_EQ(text(ID("rost")), "90\xA1 CW");
    EXPECT_EQ(number(ID("wdth")), size.h) << "the file's size, not turned";
    view->ResetView();
    view->SetFileSpecs();
    EXPECT_EQ(text(ID("flnm")), "No Image");
    EXPECT_EQ(number(ID("wdth")), 0);

    struct Turn {
        float degrees;
        const char* shown;
    };
    const Turn turns[] = {{180.0f, "180\xA1"},    {89.9f, "180\xA1"},    {90.7f, "90\xA1 CW"}, {270.0f, "90\xA1 CCW"},
                          {-90.0f, "90\xA1 CCW"}, {-0.5f, "90\xA1 CCW"}, {0.0f, "No Rotation"}};
    for (const Turn& t : turns) {
        info->SetFileInfo(CStr255_AC("x.jpg"), CPoint_AC(3000, 2000), t.degrees);
        EXPECT_EQ(text(ID("rost")), t.shown) << t.degrees;
    }

    // A name in letters Mac OS Roman cannot hold is shown in them, here and in the caption under the picture.
    const std::string name = "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA \xE5\x86\x99\xE7\x9C\x9F.jpg"; // Łódź 写真.jpg
    const fs::path sitting = tree() / "sitting";
    fs::copy_file(sitting / "beach.jpg", sitting / name);
    FSRef ref{};
    FSSpec spec{};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((sitting / name).c_str()), &ref, nullptr), noErr);
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    ASSERT_TRUE(fHandler.AddFileToList(new TFile(spec)));
    view->PreviewImage(fHandler.ImageAt(3), false);
    EXPECT_EQ(dynamic_cast<TStaticText*>(info->FindSubView(ID("flnm")))->GetUnicodeText(), name);
    auto* caption = dynamic_cast<TStaticText*>(window->FindSubView(ID("file")));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetUnicodeText().rfind(name, 0), 0u) << caption->GetUnicodeText();
    info->Close();
}

// The quick previews of the template modes: the page as drawn (a copy, the page keeps its own) or composed keyed at
// the one-up settings' resolution after the pictures kept their keying, on the whole screen; the keyed one hides
// the all-tools palette. Outside the template modes the buttons do nothing.
TEST_F(PreviewEventsTest, TheQuickPreviewsShowTheTemplatePage) {
    const Rect drawnBounds{0, 0, 30, 40};
    GWorldPtr drawing = myNewGWorld(&drawnBounds);
    gPageAnswers.drawing = drawing;
    gPageAnswers.keyedBounds = Rect{0, 0, 50, 70};
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    const PreviewWindowCalls before = calls;
    std::vector<std::pair<long, long>> shown;
    calls.printPreviewWithSlideWindow = [&](GWorldPtr page, GWorldPtr second, SInt16 rows, SInt16 columns,
                                            TImageFileObject* image, TImageFileObject*) {
        EXPECT_NE(page, drawing) << "a copy is shown";
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(rows * columns, 1);
        const Rect r = myGetPortRect(page);
        shown.emplace_back(r.right - r.left, r.bottom - r.top);
        DisposeGWorld(page);
        return SInt16(0);
    };
    SetPreviewWindowCalls(calls);
    getMyNewOneUpPrefs()->ckZoomDpi = 150;
    addSamplePictures(1);
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    TButton quick, keyed;
    quick.SetIdentifier(ID("quic"));
    keyed.SetIdentifier(ID("qck2"));
    window->DoEvent(mButtonHit, &quick, nullptr);
    window->DoEvent(mButtonHit, &keyed, nullptr);
    EXPECT_TRUE(shown.empty()) << "not a template mode";

    window->DoModeChange(kPreviewModeTemplateOneUp, true);
    ASSERT_EQ(window->GetMode(), kPreviewModeTemplateOneUp);
    auto* tools = new TWindow;
    tools->SetIdentifier(ID("natw"));
    tools->Open();
    gPageCalls.clear();
    window->DoEvent(mButtonHit, &quick, nullptr);
    EXPECT_EQ(shown, (std::vector<std::pair<long, long>>{{40, 30}}));
    EXPECT_TRUE(window->IsTarget());
    EXPECT_TRUE(tools->IsShown());
    window->DoEvent(mButtonHit, &keyed, nullptr);
    EXPECT_EQ(shown, (std::vector<std::pair<long, long>>{{40, 30}, {70, 50}}));
    EXPECT_EQ(previewtest::pageCallTexts(), (std::vector<std::string>{"kept", "composed at 150"}));
    EXPECT_FALSE(tools->IsShown());
    tools->Close();
    SetPreviewWindowCalls(before);
    gPageAnswers.drawing = nullptr;
    DisposeGWorld(drawing);
}

// After a canvas of the drag-and-drop page went through, the page is made ready for the next customer: reset
// (with its question) when the settings ask to clear the template, cleared outright when printed pictures are
// removed; neither after a preview, a failed print, with another tool than the pointer (the reset), or for the
// system print dialog's printer kind (the reset). In the chroma-key template mode the picture being edited is
// edited again.
TEST_F(PreviewEventsTest, ThePageIsMadeReadyForTheNextCustomerAfterAPrint) {
    addSamplePictures(2);
    TPreviewImageWindow* window = open(kPreviewModeDragAndDrop);
    ASSERT_NE(window, nullptr);
    const tPreviewPrefStruct savedPreview = *getMyPreviewPrefs();
    const tPrintingPrefs savedPrinting = *getMyPrintingPrefs();
    const tPrinterType savedKind = getMyPrinterType();
    struct Case {
        const char* what;
        SInt16 clearAfterPrint, removePrinted;
        tPrinterType kind;
        OSType tool;
        bool preview;
        SInt16 result;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"reset", 1, 0, 1, ID("mous"), false, 0, {"reset"}},
        {"no clearing asked", 0, 0, 1, ID("mous"), false, 0, {}},
        {"a preview", 1, 1, 1, ID("mous"), true, 0, {}},
        {"a failed print", 1, 1, 1, ID("mous"), false, -1, {}},
        {"another tool", 1, 0, 1, ID("zoom"), false, 0, {}},
        {"the system dialog's kind", 1, 0, 8, ID("mous"), false, 0, {}},
        {"printed pictures removed", 1, 1, 1, ID("mous"), false, 0, {"first drag forgotten", "clear"}},
        {"removed with another tool", 0, 1, 8, ID("zoom"), false, 0, {"clear"}},
    };
    TView* page = previewtest::standInPageOf(window);
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        gPageCalls.clear();
        getMyPreviewPrefs()->clearTemplateAfterPrint = c.clearAfterPrint;
        getMyPrintingPrefs()->removePrinted = c.removePrinted;
        setMyPrinterType(c.kind);
        gPageAnswers.tool = c.tool;
        printResult = c.result;
        requests.clear();
        EXPECT_EQ(window->Print(kPreviewModeDragAndDrop, c.preview, false, true, false), c.result) << c.what;
        EXPECT_EQ(requests.size(), 1u) << c.what;
        std::vector<PageCall> steps;
        for (const std::string& step : c.steps)
            steps.push_back({page, step});
        EXPECT_EQ(gPageCalls, steps) << c.what;
    }
    // Another mode's print leaves the page alone.
    gPageCalls.clear();
    printResult = 0;
    getMyPrintingPrefs()->removePrinted = 1;
    window->Print(kPreviewModeSingleImage, false, false, true, false);
    EXPECT_TRUE(gPageCalls.empty());

    // In the chroma-key template mode the picture view being edited when the print began is edited again.
    TStandInPicture* picture = previewtest::addStandInPicture(*window);
    window->Select();
    picture->SetTarget();
    gPageCalls.clear();
    window->Print(kPreviewModeChromaKeyTemplate, false, false, true, false);
    EXPECT_EQ(gPageCalls, (std::vector<PageCall>{{picture, "edit"}}));
    gPageCalls.clear();
    window->SetTarget();
    window->Print(kPreviewModeChromaKeyTemplate, false, false, true, false);
    EXPECT_TRUE(gPageCalls.empty()) << "no picture view was the target";
    *getMyPreviewPrefs() = savedPreview;
    *getMyPrintingPrefs() = savedPrinting;
    setMyPrinterType(savedKind);
}

TEST_F(PreviewEventsTest, ThePrintMenuSetsTheFlagsOfTheRequest) {
    struct Case {
        CommandNumber command;
        bool packageMode;
        SInt16 what;
        bool throughProcessor, rush, preview, saveToFile;
    };
    const Case cases[] = {
        {1170, false, 0, true, false, false, false},
        {1171, false, 0, true, false, false, false},
        {1172, false, 0, true, true, false, false},
        {1176, false, 0, false, false, true, false},
        {1177, false, 0, false, false, true, false},
        {1178, false, 0, false, false, false, true},
        // In package mode the print commands print the selected package, but save-to-file still the canvas.
        {1170, true, 1, true, false, false, false},
        {1178, true, 0, false, false, false, true},
    };
    makePackages(3);
    getMyPreviewPrefs()->currentPackage = 3;
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.packageMode ? " in package mode" : ""));
        window->SetPrintPackageMode(c.packageMode);
        EXPECT_EQ(gStartAsPrintPackage, c.packageMode);
        requests.clear();
        const SInt16 resolution = getMyPreviewPrefs()->highResPrintPreview;
        window->ChoosePrintOption(c.command);
        EXPECT_EQ(getMyPreviewPrefs()->highResPrintPreview, resolution) << "the preview resolution is restored";
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].what, c.what);
        EXPECT_EQ(requests[0].throughProcessor, c.throughProcessor);
        EXPECT_EQ(requests[0].rush, c.rush);
        EXPECT_EQ(requests[0].preview, c.preview);
        EXPECT_EQ(requests[0].saveToFile, c.saveToFile);
        if (c.what == 1) {
            EXPECT_EQ(requests[0].packageNumber, 3);
        }
    }
    window->SetPrintPackageMode(false);
    requests.clear();
    window->ChoosePrintOption(1174);
    EXPECT_TRUE(requests.empty());
}

// Only a print that went through counts: a dismissed package chooser or a refused print is not reported to the
// production station.
TEST_F(PreviewEventsTest, OnlyAPackageThatPrintedIsReportedToTheProductionStation) {
    struct Case {
        const char* what;
        IDType button;
        SInt16 result;
        size_t requests;
        int reports;
    };
    const Case cases[] = {
        {"printed", ID("prnt"), 0, 1, 1},
        {"printed through the processor", ID("splr"), 0, 1, 1},
        {"the chooser dismissed", ID("canc"), 0, 0, 0},
        {"the print refused", ID("prnt"), -1, 1, 0},
    };
    makePackages(3);
    getMyAdvanced2Prefs()->productionStation = 1;
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requests.clear();
        reports = 0;
        chooserButton = c.button;
        printResult = c.result;
        const SInt16 result = window->PrintPackage(0, false, false, false);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(requests.size(), c.requests);
        if (c.requests > 0) {
            EXPECT_EQ(requests[0].packageNumber, chooserPackage);
        }
        EXPECT_EQ(reports, c.reports);
    }
}

TEST_F(PreviewEventsTest, TheMenuItemsOfTheMode) {
    struct Case {
        SInt16 mode;
        CommandNumber command;
        bool enabled;
    };
    const Case cases[] = {
        {1, 1165, true},  {1, 1184, true},  {1, 1213, true},  {1, 1338, false}, {1, 1227, true},
        {1, 1244, false}, {3, 1184, false}, {3, 1213, false}, {3, 1165, true},  {4, 1196, true},
    };
    addSamplePictures(2);
    // The commands sit in a menu of their own, so that their enabling can be read.
    Str255 title = {1, 'C'};
    MenuHandle menu = NewMenu(2090, title);
    std::set<CommandNumber> commands;
    for (const Case& c : cases)
        commands.insert(c.command);
    for (CommandNumber command : commands) {
        Str255 item = {4, 'I', 't', 'e', 'm'};
        AppendMenu(menu, item);
        SetMenuItemCommandID(menu, CountMenuItems(menu), command);
    }
    InsertMenu(menu, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", command " << c.command);
        TPreviewImageWindow* window = open(c.mode);
        ASSERT_NE(window, nullptr);
        DisableAllCommands();
        window->DoSetupMenus();
        EXPECT_EQ(IsCommandEnabled(c.command), c.enabled);
        window->SetNextHandler(fNext);
        window->Close();
        fWindow = nullptr;
    }
    DeleteMenu(2090);
    DisposeMenu(menu);
}

// The trigger against a simulated board: the inputs that are on at each idle call (the board reads them active
// low), what the camera answers, and the state, announcements and lamps that follow.
constexpr UInt8 kStartInputBit = 1, kGrabInputBit = 2;

class SimulatedBoard : public PreviewTriggerBoard {
public:
    bool IsConnected() override { return connected; }
    bool FindDevice() override { return connected; }
    SInt8 ReadInputPort(UInt8& data) override {
        data = input;
        return readError;
    }
    SInt8 WriteOutputPort(UInt8 data) override {
        outputs = data;
        return 0;
    }
    // Active low: a lamp that is on has its bit cleared.
    SInt8 WriteOutputPort(UInt8 port, UInt8 on) override {
        outputs = on ? UInt8(outputs & ~(1u << port)) : UInt8(outputs | (1u << port));
        return 0;
    }
    void ShowAccessIOError(SInt8) override { ++errorsShown; }
    bool connected = true;
    UInt8 input = 0;
    SInt8 readError = 0;
    UInt8 outputs = 0;
    int errorsShown = 0;
};

namespace {

// A camera handler that answers its grabs from a list and counts its deletes.
class StubCameraHandler : public TCameraHandler {
public:
    // The answers of the grabs in turn; 0 once they are used up.
    SInt16 GrabImage() override {
        const size_t n = size_t(grabs++);
        return n < results.size() ? results[n] : SInt16(0);
    }
    void DeleteAllandRestartSitting() override { ++deletesAll; }
    int grabs = 0, deletesAll = 0;
    std::vector<SInt16> results;
};

class Announcements : public MDependable_AC {
public:
    void DoUpdate(long change, MDependable_AC*, void* object, CDependencySpace_AC*) override {
        codes.push_back(change);
        objects.push_back(object);
    }
    std::vector<long> codes;
    std::vector<void*> objects;
};

} // namespace

TEST_F(PreviewEventsTest, TheTriggerStartsASittingAndTakesTwoPictures) {
    struct Step {
        const char* what;
        UInt8 input;
        SInt16 state;      // after the idle call
        long announcement; // the last one of the call, 0 for none
        UInt8 lamps;       // the output byte
        int grabs;
        bool beep;
    };
    const Step steps[] = {
        {"reset: the lamps off", 0, kAccessIOStateStart, 1600, 0xFF, 0, false},
        {"waiting for the start input", 0, kAccessIOStateStart, 1601, 0xFF, 0, false},
        {"started: lamp 0 on", kStartInputBit, kAccessIOStateGetBarCode, 1602, 0xFE, 0, false},
        {"the sitting started: lamp 1 on", kStartInputBit, kAccessIOStateWait1stGrab, 1603, 0xFC, 0, false},
        {"no grab input yet", kStartInputBit, kAccessIOStateWait1stGrab, 1603, 0xFC, 0, false},
        {"the first picture", kStartInputBit | kGrabInputBit, kAccessIOStateWait2ndGrab, 1604, 0xFC, 1, false},
        {"the second picture fails", kStartInputBit | kGrabInputBit, kAccessIOStateWait2ndGrabRetry, 0, 0xFC, 2, false},
        {"each retry beeps", kStartInputBit, kAccessIOStateWait2ndGrabRetry, 0, 0xFC, 3, true},
        {"the retry takes it", kStartInputBit, kAccessIOStateWaitDone, 1605, 0xFC, 4, true},
        {"the lamps off, start still held", kStartInputBit, kAccessIOStateWaitDone, 1605, 0xFF, 4, false},
        {"released: waiting again", 0, kAccessIOStateStart, 1601, 0xFF, 4, false},
    };
    addSamplePictures(1);
    SimulatedBoard board;
    StubCameraHandler camera;
    camera.results = {0, -1, -1, 0};
    const SInt16 inputType = getMyInputPrefs()->inputType;
    getMyInputPrefs()->inputType = 2;
    setCurrentCameraHandler(&camera);
    PreviewTriggerBoard* previous = SetPreviewTriggerBoard(&board);
    std::vector<UInt32> waits;
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    int sittings = 0;
    calls.newSchoolSitting = [&](const CStr255_AC& id) {
        EXPECT_EQ(id.Length(), 0) << "the barcode is asked";
        ++sittings;
        return true;
    };
    calls.wait = [&](UInt32 ticks) { waits.push_back(ticks); };
    SetPreviewWindowCalls(calls);
    getMyBarcodeAppPrefs()->firstGrabDelay = 0.5f;
    getMyBarcodeAppPrefs()->secondGrabDelay = 0;
    Announcements heard;
    fHandler.GetFileList()->AddDependent(&heard);

    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    window->SetTriggerActive(true);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        heard.codes.clear();
        board.input = UInt8(~s.input); // active low
        beeps = 0;
        window->DoIdle(idleContinue);
        EXPECT_EQ(gAccessIOState, s.state);
        EXPECT_EQ(heard.codes.empty() ? 0L : heard.codes.back(), s.announcement);
        EXPECT_EQ(board.outputs, s.lamps);
        EXPECT_EQ(camera.grabs, s.grabs);
        EXPECT_EQ(beeps > 0, s.beep);
        EXPECT_EQ(window->GetIdleFreq(), 15);
    }
    EXPECT_EQ(sittings, 1);
    EXPECT_EQ(waits, std::vector<UInt32>{30}) << "half a second before the first picture, none before the second";

    // A read error is reported by the board and leaves the state; a board that is gone stops the idle calls.
    board.readError = -3;
    window->DoIdle(idleContinue);
    EXPECT_EQ(gAccessIOState, kAccessIOStateStart);
    EXPECT_EQ(board.errorsShown, 1);
    board.readError = 0;
    board.connected = false;
    window->DoIdle(idleContinue);
    EXPECT_EQ(window->GetIdleFreq(), 0x7FFFFFFF);

    fHandler.GetFileList()->RemoveDependent(&heard);
    SetPreviewTriggerBoard(previous);
    setCurrentCameraHandler(nullptr);
    getMyInputPrefs()->inputType = inputType;
}

TEST_F(PreviewEventsTest, WithoutACameraTheTriggerEndsInItsErrorState) {
    SimulatedBoard board;
    PreviewTriggerBoard* previous = SetPreviewTriggerBoard(&board);
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    calls.newSchoolSitting = [](const CStr255_AC&) { return true; };
    SetPreviewWindowCalls(calls);
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    window->SetTriggerActive(true);
    board.input = UInt8(~(kStartInputBit | kGrabInputBit));
    for (int i = 0; i < 4; ++i)
        window->DoIdle(idleContinue);
    EXPECT_EQ(gAccessIOState, kAccessIOStateHasERROR);
    EXPECT_EQ(messages, std::vector<std::string>{"UNABLE To Issue GrabImage1 -> getCurrentCameraHandler is NIL!!!"});
    window->DoIdle(idleContinue);
    EXPECT_EQ(gAccessIOState, kAccessIOStateHasERROR) << "the machine does nothing more";
    SetPreviewTriggerBoard(previous);
}

TEST_F(PreviewEventsTest, TheSlideShowStepsThroughThePictures) {
    addSamplePictures(3);
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    window->Select();
    ASSERT_EQ(gApplication->GetActiveWindow(false), window);
    auto* view = dynamic_cast<TPreviewImage*>(window->FindSubView(ID("cpic")));
    ASSERT_NE(view, nullptr);
    // The first step starts again from picture 1 and leaves the counter at 2.
    const SInt16 expected[] = {1, 2, 3, 1};
    for (SInt16 image : expected) {
        window->ShowNextImage();
        EXPECT_EQ(view->GetImageNumber(), image);
    }
    EXPECT_EQ(window->GetSlideShowImage(), 2);
}

// The colour of one pixel (alpha, red, green, blue), the alpha left out.
UInt32 pixelAt(GWorldPtr offscreen, int x, int y) {
    PixMapHandle pm = GetGWorldPixMap(offscreen);
    LockPixels(pm);
    const auto* p = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm)) + y * GetPixRowBytes(pm) + 4 * x;
    const UInt32 colour = (UInt32(p[1]) << 16) | (UInt32(p[2]) << 8) | p[3];
    UnlockPixels(pm);
    return colour;
}

// 'p' turns a landscape picture to portrait and a portrait one by half a turn; 'l' the other way round.
TEST_F(PreviewEventsTest, ThePAndLKeysTurnTheShownPicture) {
    struct Case {
        const char* what;
        SInt16 image; // 1 the landscape beach, 2 the portrait forest
        unsigned char key;
        bool landscapeAfter;
        bool halfTurn;
    };
    const Case cases[] = {
        {"p on landscape", 1, 'p', false, false},
        {"p on portrait", 2, 'p', false, true},
        {"l on portrait", 2, 'L', true, false},
        {"l on landscape", 1, 'l', true, true},
    };
    addSamplePictures(2);
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    auto* view = dynamic_cast<TPreviewImage*>(window->FindSubView(ID("cpic")));
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the picture as it lies on file: a turn is kept with the picture.
        fHandler.GetFileList()->ImageAt(c.image)->SetRotation(0);
        view->PreviewImage(c.image, false);
        ASSERT_NE(view->GetOffscreen(), nullptr);
        Rect before{};
        GetPortBounds(view->GetOffscreen(), &before);
        const UInt32 corner = pixelAt(view->GetOffscreen(), 0, 0);
        TToolboxEvent event = key(c.key, 35);
        window->DoKeyEvent(&event);
        Rect after{};
        GetPortBounds(view->GetOffscreen(), &after);
        EXPECT_EQ(after.right - after.left > after.bottom - after.top, c.landscapeAfter);
        if (c.halfTurn) {
            EXPECT_EQ(pixelAt(view->GetOffscreen(), after.right - 1, after.bottom - 1), corner);
            EXPECT_NE(pixelAt(view->GetOffscreen(), 0, 0), corner) << "the sky went down";
        }
        EXPECT_TRUE(chain.keys.empty());
    }
}

// The one-up view shifts and zooms by steps scaled with the picture's resolution; Clear and Delete reset it once
// the operator agrees.
TEST_F(PreviewEventsTest, TheOneUpViewShiftsAndZoomsAndIsReset) {
    struct Step {
        const char* what;
        unsigned char key;
        UInt8 code;
        SInt16 answer; // of the reset question
        SInt16 shiftH, shiftV, zoom;
    };
    // Shown 1440 pixels wide in landscape (the preview is read at half the file's size): 200 per cent of the
    // reference, so a step of 3 becomes 8.
    const Step steps[] = {
        {"left", chLeft, 123, 0, -8, 0, 0},        {"down", chDown, 125, 0, -8, 8, 0},
        {"right twice", chRight, 124, 0, 8, 8, 0}, {"zoom in", '+', 24, 0, 8, 8, 8},
        {"zoom out", '-', 27, 0, 8, 8, 0},         {"zoom in again", '+', 24, 0, 8, 8, 8},
        {"Clear refused", 27, 71, 2, 8, 8, 8},     {"Clear agreed", 27, 71, 1, 0, 0, 0},
    };
    addSamplePictures(1, 2880);
    TOneUpPreviewImage* view = openOneUpOnFirst();
    ASSERT_NE(view, nullptr);
    TPreviewImageWindow* window = fWindow;
    ASSERT_NE(view->GetOffscreen(), nullptr);
    Rect part{}, frame{};
    view->Prepare4Drawing(part, frame);
    const int fullWidth = part.right - part.left;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        alertAnswer = s.answer;
        TToolboxEvent event = key(s.key, s.code);
        const int times = std::string(s.what) == "right twice" ? 2 : 1;
        for (int i = 0; i < times; ++i) {
            if (s.answer == 0)
                view->DoKeyEvent(&event);
            else
                window->DoKeyEvent(&event);
        }
        EXPECT_EQ(view->GetShift().h, s.shiftH);
        EXPECT_EQ(view->GetShift().v, s.shiftV);
        EXPECT_EQ(view->GetZoom(), s.zoom);
        view->Prepare4Drawing(part, frame);
        if (s.zoom > 0)
            EXPECT_LT(part.right - part.left, fullWidth) << "zooming in shows less of the picture";
        else
            EXPECT_EQ(part.right - part.left, fullWidth);
    }
    EXPECT_EQ(alerts, (std::vector<SInt16>{1043, 1043}));
}

// The print preview puts the palettes away while it shows the page; Enter, Return, Escape and a click close it
// and bring them back.
TEST_F(PreviewWindowTest, ThePrintPreviewClosesOnItsKeysAndGivesThePalettesBack) {
    struct Case {
        const char* what;
        unsigned char key; // 0: a click
        bool closes;
    };
    const Case cases[] = {
        {"Return", chReturn, true}, {"Enter", chEnter, true}, {"Escape", chEscape, true},
        {"a letter", 'x', false},   {"a click", 0, true},
    };
    auto* palette = new TWindow;
    palette->SetIdentifier(ID("rgbw"));
    palette->SetFloating(true);
    palette->SetFrame(CLongRect_AC(10, 10, 110, 60), false);
    palette->Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* preview = new TPrintPreviewWindow;
        preview->SetIdentifier(ID("ppvw"));
        preview->SetFrame(CLongRect_AC(0, 0, 400, 300), false);
        preview->DoPostCreate(nullptr);
        EXPECT_FALSE(palette->IsShown());
        preview->SetDrawOffscreen(previewtest::sceneImage(previewtest::kScenes[0], 120, 80));
        preview->Open();
        if (c.key != 0) {
            EventRecord record{};
            record.what = keyDown;
            record.message = c.key;
            TToolboxEvent event(record);
            preview->DoKeyEvent(&event);
        } else {
            CLongPoint_AC at(50, 50);
            EventRecord record{};
            record.what = mouseDown;
            TToolboxEvent event(record);
            preview->DoMouseCommand(at, &event, CPoint_AC(0, 0));
            // The click posted Return; the loop hands it to the window.
            EventRecord posted{};
            ASSERT_TRUE(GetNextEvent(keyDownMask, &posted));
            TToolboxEvent key(posted);
            preview->DoKeyEvent(&key);
        }
        EXPECT_EQ(FindWindowWithIdentifier(ID("ppvw")) == nullptr, c.closes);
        EXPECT_EQ(palette->IsShown(), c.closes);
        if (!c.closes) {
            preview->DoCloseThisWindow();
            EXPECT_TRUE(palette->IsShown());
        }
    }
}

// The page lands in the middle of the window, as large as it fits: a portrait page between empty bands left and
// right, a landscape one between bands above and below.
TEST_F(PreviewWindowTest, ThePrintPreviewCentresThePageOnce) {
    struct Case {
        const char* what;
        SInt16 width, height;
        Rect shown; // in the 400 x 300 window
    };
    const Case cases[] = {
        {"a portrait page", 100, 200, {0, 125, 300, 275}},
        {"a landscape page", 400, 100, {100, 0, 200, 400}},
        {"a page of the window's shape", 200, 150, {0, 0, 300, 400}},
    };
    const UInt32 red = 0xFF0000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* preview = new TPrintPreviewWindow;
        preview->SetIdentifier(ID("ppvw"));
        preview->DoPostCreate(nullptr);
        // Placed after its creation, which aligns it on the display.
        preview->SetFrame(CLongRect_AC(0, 0, 400, 300), false);
        preview->SetDrawOffscreen(inputtest::makeOffscreen(c.width, c.height, [](int, int, UInt8* p) {
            p[0] = 0xFF;
            p[1] = 0xFF;
            p[2] = 0;
            p[3] = 0;
        }));
        preview->Open();
        preview->DrawContents();
        GWorldPtr screen = preview->GetOffscreen();
        ASSERT_NE(screen, nullptr);
        const Rect& r = c.shown;
        const int midH = (r.left + r.right) / 2, midV = (r.top + r.bottom) / 2;
        // Inside the page's black outline, the page's red shows up to its edges.
        EXPECT_EQ(pixelAt(screen, r.left + 2, midV), red);
        EXPECT_EQ(pixelAt(screen, r.right - 3, midV), red);
        EXPECT_EQ(pixelAt(screen, midH, r.top + 2), red);
        EXPECT_EQ(pixelAt(screen, midH, r.bottom - 3), red);
        // Beyond it, nothing of the page.
        if (r.left > 2) {
            EXPECT_NE(pixelAt(screen, r.left - 2, midV), red);
            EXPECT_NE(pixelAt(screen, r.right + 1, midV), red);
        }
        if (r.top > 2) {
            EXPECT_NE(pixelAt(screen, midH, r.top - 2), red);
            EXPECT_NE(pixelAt(screen, midH, r.bottom + 1), red);
        }
        preview->DoCloseThisWindow();
    }
}

TEST_F(PreviewEventsTest, TheNumberOfFilesMakesTheThumbnailStripAndShowsAPicture) {
    struct Case {
        bool startAtLast;
        SInt16 shown;
    };
    for (const Case c : {Case{false, 1}, Case{true, 4}}) {
        SCOPED_TRACE(c.startAtLast ? "at the last picture" : "at the first picture");
        addSamplePictures(4);
        getMyPreviewPrefs()->startAtLastImage = c.startAtLast ? 1 : 0;
        getMyPreviewPrefs()->noAutoPreview = 0;
        Announcements heard;
        fHandler.GetFileList()->AddDependent(&heard);
        TPreviewImageWindow* window = open(kPreviewModeSingleImage);
        ASSERT_NE(window, nullptr);
        // Opening the window shows (and so selects) a picture: only what the strip's set-up sends is looked at.
        heard.codes.clear();
        heard.objects.clear();
        window->SetNumberOfFiles(fHandler.GetNumberOfFiles());
        TWindow* thumbnails = FindWindowWithIdentifier(ID("tnwd"));
        ASSERT_NE(thumbnails, nullptr);
        EXPECT_EQ(window->GetThumbnailWindow(), thumbnails);
        auto* strip = dynamic_cast<TN_UPThumbNailView*>(thumbnails->FindSubView(ID("n_up")));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->GetCells().size(), 4u);
        ASSERT_EQ(std::count(heard.codes.begin(), heard.codes.end(), 1324L), 1);
        const size_t at = size_t(std::find(heard.codes.begin(), heard.codes.end(), 1324L) - heard.codes.begin());
        EXPECT_EQ(heard.objects[at], fHandler.ImageAt(c.shown));
        fHandler.GetFileList()->RemoveDependent(&heard);
        window->SetNextHandler(fNext);
        window->Close();
        fWindow = nullptr;
        fHandler.ClearFileList();
    }
}

// The window's controls, by the identifier of the view that sent the event.
TEST_F(PreviewEventsTest, TheControlsOfTheWindow) {
    addSamplePictures(2);
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    auto* view = dynamic_cast<TPreviewImage*>(window->FindSubView(ID("cpic")));
    ASSERT_NE(view, nullptr);

    // The pop-ups take their items from one of the menus the fixture made.
    TPopup crop;
    crop.SetIdentifier(ID("crop"));
    crop.SetMenuID(2003);
    crop.SetCurrentItem(4, false);
    window->DoEvent(mControlHit, &crop, nullptr);
    EXPECT_EQ(view->GetCropping(), 4);

    TControl back;
    back.SetIdentifier(ID("rtrn"));
    const size_t pending = gApplication->CountPendingCommands();
    window->DoEvent(mControlHit, &back, nullptr);
    EXPECT_EQ(gApplication->CountPendingCommands(), pending + 1) << "back to the start window";

    const SInt16 colourOption = getMyNewOneUpPrefs()->newColorAdjust;
    getMyNewOneUpPrefs()->newColorAdjust = 0;
    TControl colour;
    colour.SetIdentifier(ID("colr"));
    window->DoEvent(mControlHit, &colour, nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{"Preference NOT Turned ON!"});
    // With the option on and a picture in the view, the colour panel opens on that picture's file, through the
    // call the program installs; nothing else happens.
    ASSERT_GT(view->GetImageNumber(), 0);
    getMyNewOneUpPrefs()->newColorAdjust = 1;
    messages.clear();
    window->DoEvent(mControlHit, &colour, nullptr);
    EXPECT_TRUE(messages.empty()) << "no panel installed: nothing opens";
    std::vector<std::string> panels;
    PreviewWindowCalls original = SetPreviewWindowCalls({});
    PreviewWindowCalls withPanel = original;
    withPanel.openColorPanel = [&](const FSSpec& file) {
        panels.push_back(CStr255_AC(file.name).ToString());
        return true;
    };
    SetPreviewWindowCalls(std::move(withPanel));
    window->DoEvent(mControlHit, &colour, nullptr);
    SetPreviewWindowCalls(std::move(original));
    FSSpec shown{};
    ASSERT_NE(getCurrentInputHandler(), nullptr);
    ASSERT_EQ(getCurrentInputHandler()->GetCurrentFile(&shown), 0);
    EXPECT_EQ(panels, std::vector<std::string>{CStr255_AC(shown.name).ToString()});
    EXPECT_TRUE(messages.empty());
    getMyNewOneUpPrefs()->newColorAdjust = colourOption;

    TPopup mode;
    mode.SetIdentifier(ID("pmod"));
    mode.SetMenuID(2003);
    mode.SetCurrentItem(kPreviewModeSideBySide, false);
    window->DoEvent(mControlHit, &mode, nullptr);
    EXPECT_EQ(window->GetMode(), kPreviewModeSideBySide);
    EXPECT_TRUE(window->IsTarget());
}

// The shift-and-zoom palette moves the view attached to it and, on Done, keeps its settings in the picture's record;
// hidden, it lets the view go and its buttons do nothing.
TEST_F(PreviewEventsTest, TheShiftAndZoomPaletteActsOnItsAttachedViewOnly) {
    struct Press {
        IDType button;
        EventNumber event;
        SInt16 shiftH, shiftV, zoom;
    };
    // Shown 1440 pixels wide (half the file's size): a step of 3 becomes 8.
    const Press presses[] = {
        {ID("left"), 104, -8, 0, 0},
        {ID("down"), 104, -8, 8, 0},
        {ID("zmin"), 104, -8, 8, 8},
        // The zoom buttons act on their press only; the reset on any event.
        {ID("zmot"), 14, -8, 8, 8},
        {ID("rshz"), 14, 0, 0, 0},
    };
    addSamplePictures(1, 2880);
    TOneUpPreviewImage* view = openOneUpOnFirst();
    ASSERT_NE(view, nullptr);
    auto* palette = new TShiftAndZoomWindow;
    palette->SetIdentifier(TShiftAndZoomWindow::kIdentifier);
    palette->DoPostCreate(nullptr);
    palette->Open();
    palette->AttachView(view);
    for (const Press& p : presses) {
        SCOPED_TRACE(testing::Message() << "button " << p.button);
        TControl button;
        button.SetIdentifier(p.button);
        palette->DoEvent(p.event, &button, nullptr);
        EXPECT_EQ(view->GetShift().h, p.shiftH);
        EXPECT_EQ(view->GetShift().v, p.shiftV);
        EXPECT_EQ(view->GetZoom(), p.zoom);
    }
    // Done writes the view's settings into the picture's record.
    getMyInputPrefs()->keepImageProperties = 1;
    TControl left, done;
    left.SetIdentifier(ID("left"));
    done.SetIdentifier(ID("done"));
    palette->DoEvent(104, &left, nullptr);
    palette->DoEvent(3, &done, nullptr);
    tImageProperties stored{};
    FSSpec file{};
    fHandler.ImageAt(1)->GetFile()->GetFileSpec(file);
    ASSERT_TRUE(loadPropertiesFromFile(file, &stored));
    EXPECT_EQ(stored.shift.h, -8);
    view->ResetView();
    palette->Show(false, false);
    EXPECT_EQ(palette->GetAttachedView(), nullptr);
    palette->DoEvent(104, &left, nullptr);
    EXPECT_EQ(view->GetShift().h, 0);
    palette->Close();
}

// The palette's 'defa' asks alert 1018 and, on its second button, makes the view's shift, zoom, colours and picture
// resolution the defaults; the tool palette 'ckto', while open, follows every step with the settings as they would
// be at the defaults' resolution and the zoom slider's range for the file.
TEST_F(PreviewEventsTest, TheOneUpSettingsBecomeTheDefaultsAndShowInTheToolPalette) {
    addSamplePictures(1, 2880);
    TOneUpPreviewImage* view = openOneUpOnFirst();
    ASSERT_NE(view, nullptr);
    const SInt16 dpi = getDPIFromImageRect(myGetPortRect(view->GetOffscreen()));
    tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    const tPreviewPrefStruct saved = *prefs;
    prefs->oneUpOffsetV = prefs->oneUpOffsetH = prefs->oneUpZoom = 0;
    prefs->oneUpDpi = dpi;
    auto* palette = new TShiftAndZoomWindow;
    palette->SetIdentifier(TShiftAndZoomWindow::kIdentifier);
    palette->DoPostCreate(nullptr);
    palette->Open();
    palette->AttachView(view);
    auto* tools = new TWindow;
    tools->SetIdentifier(ID("ckto"));
    for (IDType id : {ID("shho"), ID("shve"), ID("zoom")}) {
        auto* text = new TStaticText;
        text->SetIdentifier(id);
        tools->AddSubView(text);
    }
    auto* slider = new TSlider;
    slider->SetIdentifier(ID("fstz"));
    tools->AddSubView(slider);
    tools->Open();
    auto shown = [&](IDType id) { return dynamic_cast<TStaticText*>(tools->FindSubView(id))->GetText().ToString(); };
    TControl left, zoomIn, defaults;
    left.SetIdentifier(ID("left"));
    zoomIn.SetIdentifier(ID("zmin"));
    defaults.SetIdentifier(ID("defa"));

    palette->DoEvent(104, &left, nullptr);
    palette->DoEvent(104, &zoomIn, nullptr);
    EXPECT_EQ(shown(ID("shho")), "-8");
    EXPECT_EQ(shown(ID("shve")), "0");
    EXPECT_EQ(shown(ID("zoom")), "8");
    Point size{0, 0};
    fHandler.GetFileSize(size);
    ASSERT_EQ(std::max(size.h, size.v), 2880);
    EXPECT_EQ(slider->GetMinimum(), -720);
    EXPECT_EQ(slider->GetMaximum(), 360);
    EXPECT_EQ(slider->GetValue(), 8);
    // Defaults stored at half this resolution: the palette shows the settings halved.
    prefs->oneUpDpi = SInt16(dpi / 2);
    palette->DoEvent(104, &left, nullptr);
    EXPECT_EQ(shown(ID("shho")), std::to_string(long(-16 / (double(dpi) / (dpi / 2)))));

    view->RedrawImageWithNewColorSettings(myImageColorAdjustInfo{1, 2, 3, 4, 5, 6}, true);
    alertAnswer = 1;
    palette->DoEvent(3, &defaults, nullptr);
    EXPECT_EQ(alerts, std::vector<SInt16>{1018});
    EXPECT_EQ(prefs->oneUpOffsetH, 0) << "cancelled";
    alertAnswer = 2;
    palette->DoEvent(3, &defaults, nullptr);
    EXPECT_EQ(prefs->oneUpOffsetH, -16);
    EXPECT_EQ(prefs->oneUpOffsetV, 0);
    EXPECT_EQ(prefs->oneUpZoom, 8);
    EXPECT_EQ(prefs->oneUpDpi, dpi);
    EXPECT_EQ(std::vector<SInt16>(prefs->oneUpValues, prefs->oneUpValues + 6), (std::vector<SInt16>{1, 2, 3, 4, 5, 6}));

    // Without the tool palette nothing is shown.
    tools->Close();
    palette->DoEvent(104, &left, nullptr);
    EXPECT_EQ(view->GetShift().h, -24);
    palette->Close();
    *prefs = saved;
}

// The barcode station's special packages print through the dispatcher only when their options, the pictures, the
// confirmation and the package's own check all allow it; the second package never asks for quantities.
TEST_F(PreviewEventsTest, TheBarcodeStationsSpecialPackages) {
    struct Case {
        const char* what;
        bool second;
        bool pictures, option, school, acceptAll, confirm;
        SInt16 package;
        SInt16 answer;
        SInt16 result;
        std::vector<SInt16> alerts;
        SInt16 printed; // the package asked for, 0 for none
    };
    const Case cases[] = {
        {"no pictures", false, false, true, false, false, false, 1, 1, 1, {}, 0},
        {"option off", false, true, false, false, false, false, 1, 1, 1, {}, 0},
        {"not confirmed", false, true, true, false, false, false, 1, 2, 1, {1091}, 0},
        {"printed", false, true, true, false, false, false, 1, 1, 1, {1091}, 1},
        {"an empty package", false, true, true, false, false, false, 2, 1, 0, {1091}, 0},
        {"second: no school photography", true, true, true, false, false, true, 1, 1, 1, {}, 0},
        {"second: every file accepted", true, true, true, true, true, true, 1, 1, 1, {}, 0},
        {"second: option off", true, true, false, true, false, true, 1, 1, 1, {}, 0},
        {"second: no pictures", true, false, true, true, false, true, 1, 1, 1, {}, 0},
        {"second: not confirmed", true, true, true, true, false, true, 1, 2, 1, {1092}, 0},
        {"second: printed without a question", true, true, true, true, false, false, 1, 1, 1, {}, 1},
        {"second: confirmed", true, true, true, true, false, true, 1, 1, 1, {1092}, 1},
        {"second: an empty package", true, true, true, true, false, false, 2, 1, 0, {}, 0},
    };
    // Package 1 has one print of a canvas whose template exists, package 2 none.
    filetest::writeFile(tree() / "app" / "special template", "layout");
    tNewCanvasSizesVersion14* canvases = getThePrinterCanvas(5);
    ASSERT_NE(canvases, nullptr);
    const tNewCanvasSizesVersion14 savedCanvas = canvases[0];
    initializeCanvasStruct(&canvases[0]);
    canvases[0].inUse = 1;
    canvases[0].templateFile.name[0] = 16;
    std::memcpy(canvases[0].templateFile.name + 1, "special template", 16);
    ASSERT_TRUE(SpecifyPackageFile());
    tPrintPackage special{};
    special.name[0] = 7;
    std::memcpy(special.name + 1, "Special", 7);
    special.itemCount = 1;
    special.items[0] = tPackageItem{5, 1, 2, {}};
    ASSERT_TRUE(writePackage(special, 1, true));
    tPrintPackage empty{};
    ASSERT_TRUE(writePackage(empty, 2, true));
    SetMarkedPictureCountQuery([] { return SInt16(0); });
    const tBarcodeAppPrefs savedBarcode = *getMyBarcodeAppPrefs();
    const SInt16 savedAskQuantity = getMyPrintingPrefs()->askQuantity;
    // The alerts are the program's own, with the package's name in the second one's text.
    ScopedScriptedAlerts shown;
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    std::vector<SInt16> askQuantityAtPrint;
    calls.askAlert = [&](SInt16 id) {
        alerts.push_back(id);
        shown->answer(alertAnswer);
        return ::Alert(id, nullptr);
    };
    calls.print = [&](const PreviewPrintRequest& request) {
        requests.push_back(request);
        askQuantityAtPrint.push_back(getMyPrintingPrefs()->askQuantity);
        return SInt16(0);
    };
    SetPreviewWindowCalls(calls);

    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fHandler.ClearFileList();
        if (c.pictures)
            addSamplePictures(2);
        tBarcodeAppPrefs* barcode = getMyBarcodeAppPrefs();
        (c.second ? barcode->printSecondPackage : barcode->printSpecialPackage) = c.option ? 1 : 0;
        (c.second ? barcode->secondPackage : barcode->specialPackage) = c.package;
        barcode->confirmSecond = c.confirm ? 1 : 0;
        getMyInputPrefs()->schoolPhotography = c.school ? 1 : 0;
        getMyInputPrefs()->acceptAllFiles = c.acceptAll ? 1 : 0;
        getMyPrintingPrefs()->askQuantity = 1;
        alertAnswer = c.answer;
        alerts.clear();
        requests.clear();
        askQuantityAtPrint.clear();
        shown->clear();
        EXPECT_EQ(c.second ? window->PrintSpecialPackage2() : window->PrintSpecialPackage(), c.result);
        EXPECT_EQ(alerts, c.alerts);
        if (c.alerts == std::vector<SInt16>{1092}) {
            ASSERT_EQ(shown->requests().size(), 1u);
            EXPECT_NE(shown->requests()[0].message.find("\xE2\x80\x9CSpecial\xE2\x80\x9D"), std::string::npos)
                << shown->requests()[0].message;
        }
        EXPECT_EQ(getMyPrintingPrefs()->askQuantity, 1) << "the quantity question is put back";
        if (c.printed == 0) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].what, 1);
        EXPECT_EQ(requests[0].packageNumber, c.printed);
        EXPECT_TRUE(requests[0].throughProcessor);
        EXPECT_FALSE(requests[0].rush);
        EXPECT_EQ(askQuantityAtPrint[0], c.second ? 0 : 1);
    }
    *getMyBarcodeAppPrefs() = savedBarcode;
    getMyPrintingPrefs()->askQuantity = savedAskQuantity;
    canvases[0] = savedCanvas;
    SetMarkedPictureCountQuery(nullptr);
}

// The page the window composes for the system print dialog, a file or a preview: the page view draws it in drag and
// drop, the printer handler prepares the image to print in the other modes.
TEST_F(PreviewEventsTest, ThePrintPageOfEachModeAndWhereItGoes) {
    addSamplePictures(3);
    fHandler.SetCurrentFile(SInt16(2));
    tNewCanvasSizesVersion14* const savedCurrent = getCurrentCanvas();
    tNewCanvasSizesVersion14 canvas{};
    initializeCanvasStruct(&canvas);
    canvas.name[0] = 4;
    std::memcpy(canvas.name + 1, "5x7 ", 4);
    SetCurrentCanvas(&canvas);

    std::vector<PreviewPageRequest> pages;
    std::vector<GWorldPtr> previews;
    std::vector<CommandNumber> systemCommands;
    int fileDialogs = 0;
    bool fileNamed = true;
    int redirected = 0;
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    calls.showMessage = [this](const CStr255_AC& text) { messages.push_back(text.ToString()); };
    calls.composePrintPage = [&](const PreviewPageRequest& request) {
        pages.push_back(request);
        return inputtest::makeOffscreen(8, 6, [](int, int, UInt8* p) { p[0] = 0xFF; });
    };
    calls.printPageToFile = [&](const std::function<GWorldPtr()>& compose) {
        ++fileDialogs;
        if (!fileNamed)
            return false;
        GWorldPtr page = compose();
        DisposeGWorld(page);
        return page != nullptr;
    };
    calls.printPreviewWithSlideWindow = [&](GWorldPtr page, GWorldPtr second, SInt16 rows, SInt16 columns,
                                            TImageFileObject* image, TImageFileObject*) {
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(rows * columns, 1);
        previews.push_back(page);
        DisposeGWorld(page);
        return SInt16(0);
    };
    calls.attachPrintHandlers = [&](TWindow*, TView*) { return PreviewSystemPrintHandlers{&redirected, &redirected}; };
    previewtest::registerStandInPrintView();
    calls.systemPrintCommand = [&](void* handler, CommandNumber command) {
        EXPECT_EQ(handler, &redirected);
        systemCommands.push_back(command);
    };
    SetPreviewWindowCalls(calls);

    struct PageCase {
        SInt16 mode;
        SInt16 printMode;
        bool pageView;
        SInt16 image;
    };
    const PageCase pageCases[] = {
        {kPreviewModeSingleImage, kPrintSelected, false, 2},
        {kPreviewModeOneUpOverlay, kPrintSelected, false, 2},
        // A canvas that does not print the selected picture prepares image 1.
        {kPreviewModeSingleImage, kPrintAll, false, 1},
        {kPreviewModeTemplateOneUp, kPrintSelected, false, 1},
        {kPreviewModeDragAndDrop, kPrintSelected, true, 1},
    };
    for (const PageCase& c : pageCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", print mode " << c.printMode);
        canvas.printMode = c.printMode;
        TPreviewImageWindow* window = open(c.mode);
        ASSERT_NE(window, nullptr);
        pages.clear();
        GWorldPtr page = window->GetPrintOffscreen(true, false, true);
        ASSERT_NE(page, nullptr);
        DisposeGWorld(page);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(pages[0].systemDialog);
        EXPECT_TRUE(pages[0].saveToFile);
        EXPECT_FALSE(pages[0].preview);
        EXPECT_EQ(pages[0].pageView != nullptr, c.pageView);
        if (c.pageView)
            EXPECT_EQ(pages[0].pageView, window->GetPreviewMainView(c.mode)->FindSubView(ID("view")));
        else
            EXPECT_EQ(pages[0].imageNumber, c.image);
        window->SetNextHandler(fNext);
        window->Close();
        fWindow = nullptr;
    }

    // The system print dialog's three roads.
    canvas.printMode = kPrintSelected;
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    pages.clear();
    setChooserCanvas(nullptr);
    window->DoChooserPrint(false, false, 178);
    EXPECT_EQ(systemCommands, std::vector<CommandNumber>{178}) << "the print view's redirecting handler takes it";
    EXPECT_EQ(std::memcmp(getChooserCanvas(), &canvas, sizeof canvas), 0) << "the system-dialog canvas is set";

    window->DoChooserPrint(false, true, 178);
    EXPECT_EQ(fileDialogs, 1);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].saveToFile);
    EXPECT_FALSE(pages[0].systemDialog);
    EXPECT_TRUE(previews.empty());

    fileNamed = false;
    pages.clear();
    window->DoChooserPrint(false, true, 178);
    EXPECT_EQ(fileDialogs, 2);
    EXPECT_TRUE(pages.empty()) << "no file named, no page composed";

    window->DoChooserPrint(true, false, 178);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].preview);
    EXPECT_EQ(previews.size(), 1u);

    SetCurrentCanvas(nullptr);
    pages.clear();
    window->DoChooserPrint(true, true, 178);
    EXPECT_EQ(messages, std::vector<std::string>{"DoChooserPrint: Nil getCurrentCanvas Ptr!"});
    EXPECT_TRUE(pages.empty());
    SetCurrentCanvas(savedCurrent);

    // A page shown in the print preview is the preview's; none shows nothing, and without a preview installed the
    // page is disposed of.
    previews.clear();
    EXPECT_EQ(DoPrintPreview(nullptr, true, CStr255_AC(), nullptr), 0);
    EXPECT_TRUE(previews.empty());
    calls.printPreviewWithSlideWindow = [&](GWorldPtr page, GWorldPtr, SInt16, SInt16, TImageFileObject*,
                                            TImageFileObject*) {
        DisposeGWorld(page);
        return SInt16(102);
    };
    SetPreviewWindowCalls(calls);
    EXPECT_EQ(DoPrintPreview(inputtest::makeOffscreen(4, 4, [](int, int, UInt8*) {}), true, CStr255_AC(), nullptr),
              102);
    calls.printPreviewWithSlideWindow = nullptr;
    SetPreviewWindowCalls(calls);
    EXPECT_EQ(DoPrintPreview(inputtest::makeOffscreen(4, 4, [](int, int, UInt8*) {}), true, CStr255_AC(), nullptr), 0);
}

// The print view is made from its description inside the window, out of sight, with the system print handlers on
// it; print commands of the system dialog go to the window's redirecting handler.
TEST_F(PreviewEventsTest, ThePrintViewAndItsSystemPrintHandlers) {
    const fs::path fixture = tree() / "printview";
    fs::create_directories(fixture / "View");
    filetest::writeFile(fixture / "View" / "1009.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>class</key><string>TView</string><key>frame</key>
<array><integer>0</integer><integer>0</integer><integer>100</integer><integer>80</integer></array>
<key>id</key><string>chpr</string></dict></plist>)");
    const auto savedFolders = GetResourcesFolders();
    std::vector<fs::path> folders = savedFolders;
    folders.insert(folders.begin(), fixture);
    SetResourcesFolders(folders);
    tNewCanvasSizesVersion14* const savedCurrent = getCurrentCanvas();
    tNewCanvasSizesVersion14 canvas{};
    initializeCanvasStruct(&canvas);
    SetCurrentCanvas(&canvas);

    int stdHandler = 0, redirectedHandler = 0;
    TWindow* attachedWindow = nullptr;
    TView* attachedView = nullptr;
    std::vector<std::pair<void*, CommandNumber>> commands;
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    calls.attachPrintHandlers = [&](TWindow* window, TView* view) {
        attachedWindow = window;
        attachedView = view;
        return PreviewSystemPrintHandlers{&stdHandler, &redirectedHandler};
    };
    calls.systemPrintCommand = [&](void* handler, CommandNumber command) { commands.emplace_back(handler, command); };
    SetPreviewWindowCalls(calls);

    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    TView* printView = window->GetPrintView();
    ASSERT_NE(printView, nullptr);
    EXPECT_EQ(printView->GetIdentifier(), ID("chpr"));
    EXPECT_EQ(printView->GetSuperView(), window);
    CLongPoint_AC location = printView->GetLocation();
    EXPECT_EQ(location.h, 3000);
    EXPECT_EQ(location.v, 3000);
    EXPECT_EQ(attachedWindow, window);
    EXPECT_EQ(attachedView, printView);
    EXPECT_EQ(window->GetStdPrintHandler(), &stdHandler);

    window->DoChooserPrint(false, false, 177);
    EXPECT_EQ(commands, (std::vector<std::pair<void*, CommandNumber>>{{&redirectedHandler, 177}}));

    // In the system print dialog's kind the framework's print command goes to the redirecting handler.
    filetest::writeFile(tree() / "app" / "Wallet", "layout");
    const std::string name = "Wallet";
    canvas.templateFile.name[0] = UInt8(name.size());
    std::memcpy(canvas.templateFile.name + 1, name.data(), name.size());
    const tPrinterType savedKind = getMyPrinterType();
    setMyPrinterType(8);
    commands.clear();
    window->DoMenuCommand(178);
    EXPECT_EQ(commands, (std::vector<std::pair<void*, CommandNumber>>{{&redirectedHandler, 178}}));
    EXPECT_TRUE(chain.commands.empty());
    setMyPrinterType(savedKind);
    SetCurrentCanvas(savedCurrent);
    SetResourcesFolders(savedFolders);
}

// Each picture keeps its shift, zoom and crop in its own record: leaving a picture writes them, coming back reads
// them; a picture without a record takes the stored defaults, scaled when they were stored on a picture of another
// resolution.
TEST_F(PreviewEventsTest, EachPictureKeepsItsOneUpSettings) {
    getMyInputPrefs()->keepImageProperties = 1;
    tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    prefs->oneUpOffsetV = prefs->oneUpOffsetH = prefs->oneUpZoom = prefs->oneUpDpi = 0;
    addSamplePictures(4, 2880);
    TOneUpPreviewImage* view = openOneUpOnFirst();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetOffscreen(), nullptr);
    const Rect shown = myGetPortRect(view->GetOffscreen());
    const SInt16 dpi = getDPIFromImageRect(shown);
    TToolboxEvent right = key(chRight, 124), zoomIn = key('+', 24);
    view->DoKeyEvent(&right);
    view->DoKeyEvent(&zoomIn);
    const Point shift = view->GetShift();
    const SInt16 zoom = view->GetZoom();
    ASSERT_NE(shift.h, 0);

    view->PreviewImage(3, false);
    tImageProperties stored{};
    FSSpec first{};
    fHandler.ImageAt(1)->GetFile()->GetFileSpec(first);
    ASSERT_TRUE(loadPropertiesFromFile(first, &stored));
    EXPECT_EQ(stored.shift.h, shift.h);
    EXPECT_EQ(stored.zoom, zoom);
    EXPECT_EQ(stored.cropKind, view->GetCropping());
    EXPECT_EQ(stored.pictureSize.h, shown.right - shown.left);
    EXPECT_EQ(stored.pictureSize.v, shown.bottom - shown.top);
    EXPECT_EQ(view->GetShift().h, 0) << "picture 3 keeps the record the list gave it";
    EXPECT_EQ(view->GetZoom(), 0);

    view->PreviewImage(1, false);
    EXPECT_EQ(view->GetShift().h, shift.h);
    EXPECT_EQ(view->GetZoom(), zoom);

    struct Case {
        const char* what;
        SInt16 storedDpi;
        SInt16 shiftH, zoom; // expected
    };
    const Case cases[] = {
        {"stored at this resolution: as they are", dpi, 10, 4},
        {"stored at half this resolution: doubled", SInt16(dpi / 2), SInt16(10 * dpi / (dpi / 2)),
         SInt16(4 * dpi / (dpi / 2))},
    };
    // Two more copies of the first picture whose records are gone (the list gives each picture one as it comes).
    for (const std::string name : {"beach5.jpg", "beach6.jpg"}) {
        fs::copy_file(tree() / "sitting" / "beach.jpg", tree() / "sitting" / name);
        ASSERT_TRUE(fHandler.AddFileToList(new TFile(specIn(tree() / "sitting", name.c_str()))));
        fs::remove(tree() / "sitting" / ("._" + name));
    }
    SInt16 picture = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs->oneUpOffsetH = 10;
        prefs->oneUpZoom = 4;
        prefs->oneUpDpi = c.storedDpi;
        view->PreviewImage(picture++, false);
        EXPECT_EQ(view->GetShift().h, c.shiftH);
        EXPECT_EQ(view->GetZoom(), c.zoom);
    }
}

// Colour is applied to the picture as it was before any adjustment, so that settings do not pile up.
TEST_F(PreviewEventsTest, TheOneUpColourStartsFromTheUnadjustedPicture) {
    addSamplePictures(1, 480);
    TOneUpPreviewImage* view = openOneUpOnFirst();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetUnadjustedOffscreen(), nullptr);
    const auto bytesOf = [](GWorldPtr world) {
        const Rect r = myGetPortRect(world);
        std::vector<UInt32> pixels;
        for (int y = 0; y < r.bottom - r.top; ++y)
            for (int x = 0; x < r.right - r.left; ++x)
                pixels.push_back(qdtest::PixelAt(world, x, y));
        return pixels;
    };
    const std::vector<UInt32> original = bytesOf(view->GetUnadjustedOffscreen());
    const myImageColorAdjustInfo warmer{30, 0, -20, 0, 0, 0}, darker{0, 0, 0, 25, 0, 0}, neutral{};
    view->RedrawImageWithNewColorSettings(warmer, false);
    view->RedrawImageWithNewColorSettings(darker, false);
    GWorldPtr expected = myDuplicateGWorld(view->GetUnadjustedOffscreen());
    ApplyColorSettingsToOffscreen(expected, darker, expected);
    EXPECT_EQ(bytesOf(view->GetOffscreen()), bytesOf(expected)) << "only the last settings apply";
    EXPECT_NE(bytesOf(view->GetOffscreen()), original);
    DisposeGWorld(expected);
    view->RedrawImageWithNewColorSettings(neutral, false);
    EXPECT_EQ(bytesOf(view->GetOffscreen()), original);
}

// While the picture is edited a press drags it: the dragger shifts it by each movement and it draws plainly
// until the release.
TEST_F(PreviewEventsTest, TheOneUpPictureIsDraggedWhileEdited) {
    addSamplePictures(1, 2880);
    TOneUpPreviewImage* view = openOneUpOnFirst();
    ASSERT_NE(view, nullptr);
    view->ResetView();
    view->StartEdit();
    ASSERT_TRUE(view->IsEditing());
    const size_t pending = gApplication->CountPendingCommands();
    EventRecord record{};
    record.what = mouseDown;
    TToolboxEvent twice(record, 2);
    CLongPoint_AC where(50, 50);
    view->DoMouseCommand(where, &twice, CPoint_AC(2, 2));
    EXPECT_EQ(gApplication->CountPendingCommands() - pending, 1u) << "a dragger is posted";
    EXPECT_GT(view->GetZoom(), 0) << "a double click also zooms in";

    view->ResetView();
    TImageDragger dragger(CLongPoint_AC(50, 50), view);
    CLongPoint_AC anchor(50, 50), previous(50, 50), next(50, 50);
    EXPECT_EQ(dragger.TrackMouse(trackBegin, anchor, previous, next, false), &dragger);
    EXPECT_TRUE(view->IsDragging());
    next = CLongPoint_AC(60, 45);
    dragger.TrackMouse(trackContinue, anchor, previous, next, true);
    const double factor = getDPIFromImageRect(myGetPortRect(view->GetOffscreen())) / 72.0;
    EXPECT_EQ(view->GetShift().h, SInt16(10 * factor));
    EXPECT_EQ(view->GetShift().v, SInt16(-5 * factor));
    previous = next;
    EXPECT_EQ(dragger.TrackMouse(trackEnd, anchor, previous, next, false), nullptr);
    EXPECT_FALSE(view->IsDragging());
}

// The overlay graphic comes from the overlay folders and is drawn over the picture through its mask: its opaque
// half covers the picture, its clear half lets it through. Every new one-up view takes the overlay chosen last.
TEST_F(PreviewEventsTest, TheOneUpOverlayIsDrawnThroughItsMask) {
    std::vector<std::pair<std::string, std::string>> asked;
    OneUpGraphicLoader saved = SetOneUpGraphicLoader([&](const CStr255_AC& category, const CStr255_AC& name) {
        asked.emplace_back(category.ToString(), name.ToString());
        // Pure magenta; alpha 0 (opaque as an overlay) on the left half, 255 (clear) on the right.
        return inputtest::makeOffscreen(40, 40, [](int x, int, UInt8* p) {
            p[0] = x < 20 ? 0 : 255;
            p[1] = 255;
            p[2] = 0;
            p[3] = 255;
        });
    });
    addSamplePictures(1, 480);
    TOneUpPreviewImage* view = openOneUpOnFirst();
    ASSERT_NE(view, nullptr);
    TPreviewImageWindow* window = fWindow;
    view->SetGraphicsOffscreen(CStr255_AC("Frames"), CStr255_AC("Gold"));
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"Frames", "Gold"}}));
    EXPECT_EQ(gMyCategory.ToString(), "Frames");
    ASSERT_NE(view->GetGraphicsOffscreen(), nullptr);
    window->ForceRedraw();
    window->UpdateWindow();
    Rect part{}, frame{};
    view->Prepare4Drawing(part, frame);
    const int midV = (frame.top + frame.bottom) / 2;
    const auto isMagenta = [&](int h) {
        const CLongPoint_AC at = view->LocalToWindow(CLongPoint_AC(h, midV));
        const UInt32 p = qdtest::PixelAt(window->GetOffscreen(), int(at.h), int(at.v));
        return PixelRed(p) > 240 && PixelGreen(p) < 15 && PixelBlue(p) > 240;
    };
    EXPECT_TRUE(isMagenta(frame.left + (frame.right - frame.left) / 4));
    EXPECT_FALSE(isMagenta(frame.left + 3 * (frame.right - frame.left) / 4));

    // A one-up view made later takes the same overlay.
    asked.clear();
    window->DoModeChange(kPreviewModeSingleImage, false);
    window->DoModeChange(kPreviewModeOneUpOverlay, false);
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"Frames", "Gold"}}));
    SetOneUpGraphicLoader(saved);
    gMyCategory = CStr255_AC();
    gMyName = CStr255_AC();
}

// The image pop-up's view items: the page-image zoom (23, 24) goes to the view's zoom of page frames, and the
// side-by-side items (26, 27) and button show the two pictures of mode 2 in the slide window.
class TPageZoomRecorder : public TPreviewImage {
public:
    TPageZoomRecorder* Clone() const override { return new TPageZoomRecorder(*this); }
    void DoZoomImage2(SInt16 kind) override { kinds.push_back(kind); }
    std::vector<SInt16> kinds;
};

TEST_F(PreviewEventsTest, ThePopUpsPageZoomAndSideBySideItems) {
    addSamplePictures(2, 480);
    std::vector<std::pair<int, int>> slides; // rows, columns
    std::vector<std::pair<TImageFileObject*, TImageFileObject*>> slideImages;
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    calls.showMessage = [this](const CStr255_AC& text) { messages.push_back(text.ToString()); };
    calls.printPreviewWithSlideWindow = [&](GWorldPtr first, GWorldPtr second, SInt16 rows, SInt16 columns,
                                            TImageFileObject* a, TImageFileObject* b) {
        EXPECT_TRUE(first != nullptr && second != nullptr);
        slides.emplace_back(rows, columns);
        slideImages.emplace_back(a, b);
        DisposeGWorld(first);
        DisposeGWorld(second);
        return SInt16(0);
    };
    SetPreviewWindowCalls(calls);

    auto* recorder = new TPageZoomRecorder;
    auto* popup = new TPopup;
    popup->SetIdentifier(ID("pop9"));
    popup->SetMenuID(2009);
    popup->SetPopup(popup->GetMenu(), 1, false);
    recorder->AddSubView(popup);
    for (SInt16 item : {23, 24}) {
        popup->SetCurrentItem(item, false);
        recorder->DoEvent(mPopupHit, popup, nullptr);
    }
    EXPECT_EQ(recorder->kinds, (std::vector<SInt16>{1, 2}));
    delete recorder;

    TPreviewImageWindow* window = open(kPreviewModeSideBySide);
    ASSERT_NE(window, nullptr);
    TPreviewImage* views[2] = {};
    for (int i = 0; i < 2; ++i) {
        views[i] = dynamic_cast<TPreviewImage*>(
            window->FindSubView(i == 0 ? ID("ctr1") : ID("ctr2"))->FindSubView(ID("pvim")));
        ASSERT_NE(views[i], nullptr);
    }
    window->ShowTwoSideBySide(false);
    EXPECT_EQ(messages, std::vector<std::string>{"Need Two Images!!!"});
    views[0]->PreviewImage(1, false);
    views[1]->PreviewImage(2, false);
    auto* itemPopup = dynamic_cast<TPopup*>(views[0]->FindSubView(ID("pop9")));
    ASSERT_NE(itemPopup, nullptr);
    itemPopup->SetCurrentItem(26, false);
    views[0]->DoEvent(mPopupHit, itemPopup, nullptr);
    window->DoEvent(mButtonHit, window->FindSubView(ID("2upb")), nullptr);
    EXPECT_EQ(slides, (std::vector<std::pair<int, int>>{{1, 2}, {1, 2}}));
    EXPECT_EQ(slideImages[0], std::make_pair(fHandler.ImageAt(1), fHandler.ImageAt(2)));
}

// Item 37 hands the editor a " copy" beside the picture, its settings upright; item 39 makes a group photo, and the
// page of the page modes follows it.
TEST_F(PreviewEventsTest, TheEditorCopyAndTheGroupPhotoItems) {
    getMyInputPrefs()->keepImageProperties = 1;
    addSamplePictures(1, 480);
    std::vector<std::string> opened;
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    calls.openInImageEditor = [&](const FSSpec& picture) {
        opened.push_back(files::SpecPath(picture)->filename().string());
    };
    SetPreviewWindowCalls(calls);
    TImageFileObject* picture = fHandler.ImageAt(1);
    tImageProperties turned{};
    turned.rotation = 90;
    turned.zoom = 7;
    ASSERT_TRUE(savePropertiesToFile(picture->GetFile(), &turned));
    EXPECT_TRUE(DoImagePopupMenuChoice(37, 1));
    EXPECT_TRUE(DoImagePopupMenuChoice(37, 1));
    EXPECT_EQ(opened, (std::vector<std::string>{"beach copy.jpg", "beach copy 1.jpg"}));
    tImageProperties copied{};
    ASSERT_TRUE(loadPropertiesFromFile(specIn(tree() / "sitting", "beach copy.jpg"), &copied));
    EXPECT_EQ(copied.rotation, 0.0f);
    EXPECT_EQ(copied.zoom, 7);
    EXPECT_EQ(filetest::readFile(tree() / "sitting" / "beach copy.jpg"),
              filetest::readFile(tree() / "sitting" / "beach.jpg"));

    // The group number is asked for: group 1.
    const InputHandlerCalls savedInputCalls = GetInputHandlerCalls();
    InputHandlerCalls inputCalls = savedInputCalls;
    inputCalls.poseWindow = [](SInt16, const tChoiceAnswer&, const CStr255_AC&) {
        tChoiceAnswer answer{};
        answer.dismisser = ID("ok  ");
        answer.number1 = 1;
        return answer;
    };
    SetInputHandlerCalls(inputCalls);
    for (SInt16 mode : {kPreviewModeSingleImage, kPreviewModeDragAndDrop}) {
        SCOPED_TRACE(mode);
        TPreviewImageWindow* window = open(mode);
        ASSERT_NE(window, nullptr);
        gPageCalls.clear();
        if (picture->IsStaticImage())
            picture->MarkAsStaticImage(0);
        EXPECT_TRUE(DoImagePopupMenuChoice(39, 1));
        EXPECT_TRUE(picture->IsStaticImage());
        if (mode == kPreviewModeDragAndDrop)
            EXPECT_EQ(gPageCalls, (std::vector<PageCall>{{previewtest::standInPageOf(window), "relative graphics"}}));
        else
            EXPECT_TRUE(gPageCalls.empty());
        window->SetNextHandler(fNext);
        window->Close();
        fWindow = nullptr;
    }
    SetInputHandlerCalls(savedInputCalls);
}

// A professional raw file goes to the editor as a TIFF the input handler develops through the camera side's raw
// reader, named with " copy" and ".TIF"; the raw file stays as it was.
TEST_F(PreviewEventsTest, TheEditorGetsADevelopedTIFFOfAProfessionalRawFile) {
    filetest::writeFile(tree() / "sitting" / "shoot.dcr", "raw bytes");
    // Listed as it is: the names the test tree takes for pictures are the JPEG ones.
    ASSERT_TRUE(fHandler.AddToList(new TFile(specIn(tree() / "sitting", "shoot.dcr"))));
    const InputHandlerCalls savedInputCalls = GetInputHandlerCalls();
    InputHandlerCalls inputCalls = savedInputCalls;
    std::vector<UInt16> developed;
    inputCalls.professionalRawImage = [&](const FSSpec& file, UInt16 resolution) -> GWorldPtr {
        developed.push_back(resolution);
        if (files::SpecPath(file)->filename() != "shoot.dcr")
            return nullptr;
        const Rect bounds{0, 0, 40, 60};
        const RGBColor red{0xFFFF, 0, 0};
        return myNewColoredGWorld(&bounds, &red);
    };
    SetInputHandlerCalls(inputCalls);
    std::vector<std::string> opened;
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    calls.openInImageEditor = [&](const FSSpec& picture) {
        opened.push_back(files::SpecPath(picture)->filename().string());
    };
    SetPreviewWindowCalls(calls);

    EXPECT_TRUE(DoImagePopupMenuChoice(37, 1));
    SetInputHandlerCalls(savedInputCalls);
    EXPECT_EQ(opened, (std::vector<std::string>{"shoot copy.TIF"}));
    EXPECT_EQ(developed, (std::vector<UInt16>{0})) << "developed at full size";
    imaging::ImageFileInfo info;
    ASSERT_EQ(imaging::ReadImageFileInfo(tree() / "sitting" / "shoot copy.TIF", &info), noErr);
    EXPECT_EQ(info.format, imaging::ImageFileFormat::tiff);
    EXPECT_EQ(info.width, 60);
    EXPECT_EQ(info.height, 40);
    EXPECT_EQ(filetest::readFile(tree() / "sitting" / "shoot.dcr"), "raw bytes");
}

// In the template modes a picture of the other orientation opens the template's partner, and a page with exactly
// one image frame shows the picture there.
TEST_F(PreviewEventsTest, ATemplatePartnerIsOpenedForThePicturesOrientation) {
    addSamplePictures(1, 480); // beach: landscape
    filetest::writeFile(tree() / "app" / "CLASS_LANDSCAPE", "layout");
    filetest::writeFile(tree() / "app" / "Class_Portrait_2", "layout");
    static TPreviewImage* frame = nullptr;
    gPageAnswers.built = [](TView& page) {
        frame = new TPreviewImage;
        frame->SetIdentifier(ID("pict"));
        page.AddSubView(frame);
    };
    gPageAnswers.imageObjects = 1;
    tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
    const SInt16 savedSwitch = oneUp->matchTemplateOrientation;
    TPreviewImageWindow* window = open(kPreviewModeTemplateOneUp);
    ASSERT_NE(window, nullptr);
    const auto useTemplate = [&](const char* name) { window->SetNewCKTemplate(specIn(tree() / "app", name)); };
    useTemplate("Class_Portrait_2");

    oneUp->matchTemplateOrientation = 0;
    EXPECT_FALSE(loadNewTemplateIfNecessary(fHandler.ImageAt(1)));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(window->GetTemplateSpec().name + 1),
                          window->GetTemplateSpec().name[0]),
              "Class_Portrait_2");

    oneUp->matchTemplateOrientation = 1;
    EXPECT_TRUE(loadNewTemplateIfNecessary(fHandler.ImageAt(1)));
    std::string chosen(reinterpret_cast<const char*>(window->GetTemplateSpec().name + 1),
                       window->GetTemplateSpec().name[0]);
    for (char& c : chosen)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(chosen, "CLASS_LANDSCAPE");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetImage(), fHandler.ImageAt(1)) << "the page's single frame shows the picture";

    oneUp->matchTemplateOrientation = savedSwitch;
}

// The title bar: a plain click opens the image view's crop-mark chooser, a command-click the path menu of the
// picture; neither moves the window. The window's path menu (2017) lists the folders of the sitting.
class ModalRecordingPresenter : public SizedDisplayPresenter {
public:
    using SizedDisplayPresenter::SizedDisplayPresenter;
    // A modal window is recorded and cancelled as soon as it is posed (once: the input may be fed again before its
    // loop ends).
    void PumpInput() override {
        TWindow* modal = gApplication != nullptr ? gApplication->GetModalWindow() : nullptr;
        if (modal != nullptr && modal != fDismissed.Get()) {
            posed.push_back(modal->GetIdentifier());
            fDismissed = CHandlerRef_AC<TWindow>(modal);
            modal->Dismiss(modal->GetCancelItem());
        }
    }
    SInt16 TrackPopUpMenu(MenuHandle, Point, SInt16, SInt16) override {
        ++pathMenus;
        return 0;
    }
    std::vector<IDType> posed;
    int pathMenus = 0;

private:
    CHandlerRef_AC<TWindow> fDismissed;
};

TEST_F(PreviewEventsTest, TheTitleBarOpensTheCropMarksOrThePathMenuAndNeverMoves) {
    RegisterPrefsClasses(); // the crop-mark chooser and its fields
    InitUFields();
    Str255 title = {1, 'P'};
    MenuHandle pathMenu = NewMenu(2017, title);
    InsertMenu(pathMenu, 0);
    addSamplePictures(1, 480);
    auto presenter = std::make_shared<ModalRecordingPresenter>(Rect{0, 0, 1024, 1280});
    UsePresenter(presenter);
    RefreshDisplays();
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    ASSERT_GT(CountMenuItems(pathMenu), 2);
    const auto itemText = [pathMenu](SInt16 item) {
        Str255 text{};
        GetMenuItemText(pathMenu, item, text);
        return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    };
    EXPECT_EQ(itemText(1), previewtest::kScenes[0].name) << "the picture first, then its folders";
    EXPECT_EQ(itemText(2), "sitting");
    auto* view = dynamic_cast<TPreviewImage*>(window->FindSubView(ID("cpic")));
    ASSERT_NE(view, nullptr);
    view->PreviewImage(1, false);
    CLongRect_AC before;
    window->GetFrame(before);
    const CLongRect_AC structure = window->GetStructureBounds();
    const Point inTitle{SInt16(structure.top + 3), SInt16((structure.left + structure.right) / 2)};

    fInput.click(inTitle, 0);
    Serve(3);
    ASSERT_EQ(presenter->posed.size(), 1u) << "the crop-mark chooser was posed";
    EXPECT_EQ(presenter->pathMenus, 0);

    fInput.click(inTitle, cmdKey);
    Serve(3);
    EXPECT_EQ(presenter->posed.size(), 1u) << "a command-click is the path menu's";
    EXPECT_EQ(presenter->pathMenus, 1);
    CLongRect_AC after;
    window->GetFrame(after);
    EXPECT_EQ(after, before) << "the title bar never drags the window";
    window->SetNextHandler(fNext);
    window->Close();
    fWindow = nullptr;
    DeleteMenu(2017);
    DisposeMenu(pathMenu);
}

// The camera's pictures are all deleted and its sitting started again only when alert 1075 is answered with its
// first button, and only with a camera.
TEST_F(PreviewEventsTest, TheCameraDeletesAllItsPicturesOnlyWhenAsked) {
    struct Case {
        const char* what;
        bool camera;
        SInt16 answer;
        int deletes;
    };
    const Case cases[] = {
        {"confirmed", true, 1, 1},
        {"cancelled", true, 2, 0},
        {"no alert could be shown", true, 0, 0},
        {"confirmed without a camera", false, 1, 0},
    };
    getMyInputPrefs()->inputType = 2;
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        StubCameraHandler camera;
        setCurrentCameraHandler(c.camera ? &camera : nullptr);
        alerts.clear();
        alertAnswer = c.answer;
        window->DoMenuCommand(1240);
        EXPECT_EQ(alerts, std::vector<SInt16>{1075}) << c.what;
        EXPECT_EQ(camera.deletesAll, c.deletes) << c.what;
        setCurrentCameraHandler(nullptr);
    }
    EXPECT_TRUE(chain.commands.empty()) << "1240 ends at the window";
    // The control window of a camera without its description: nothing, and the command ends at the window.
    window->DoMenuCommand(1246);
    EXPECT_TRUE(chain.commands.empty()) << "1246 ends at the window";
}

// The print commands in the system print dialog's printer kind: without the canvas's template in the templates
// folder, message 3 of list 4600 and nothing printed; with it, the framework's print (up the chain while the window
// has no redirecting print handler). The other kinds print the canvas through the dispatcher.
TEST_F(PreviewEventsTest, ThePrintCommandsOfTheSystemPrintDialog) {
    filetest::writeFile(tree() / "app" / "Wallet", "layout");
    tNewCanvasSizesVersion14* const savedCurrent = getCurrentCanvas();
    const tPrinterType savedKind = getMyPrinterType();
    tNewCanvasSizesVersion14 canvas{};
    initializeCanvasStruct(&canvas);
    SetCurrentCanvas(&canvas);
    Str255 missingText{0};
    GetIndString(missingText, 4600, 3);
    const std::string missing(reinterpret_cast<const char*>(missingText + 1), missingText[0]);
    ASSERT_FALSE(missing.empty());
    struct Case {
        const char* what;
        tPrinterType kind;
        const char* templateName;
        CommandNumber command;
        size_t requests;
        bool message;
        bool upTheChain;
    };
    const Case cases[] = {
        {"a dye-sublimation printer", 1, "", 177, 1, false, false},
        {"kind 8 without a template", 8, "", 177, 0, true, false},
        {"kind 8 with a template not in the folder", 8, "Gone", 178, 0, true, false},
        {"kind 8 with its template", 8, "Wallet", 178, 0, false, true},
    };
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        setMyPrinterType(c.kind);
        canvas.templateFile = FSSpec{};
        canvas.templateFile.name[0] = UInt8(std::strlen(c.templateName));
        std::memcpy(canvas.templateFile.name + 1, c.templateName, std::strlen(c.templateName));
        requests.clear();
        messages.clear();
        chain.commands.clear();
        window->DoMenuCommand(c.command);
        EXPECT_EQ(requests.size(), c.requests) << c.what;
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{missing} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(chain.commands, c.upTheChain ? std::vector<CommandNumber>{c.command} : std::vector<CommandNumber>{})
            << c.what;
    }
    setMyPrinterType(savedKind);
    SetCurrentCanvas(savedCurrent);
}

// 1316: an open database window takes the sitting folder's database; a folder without one asks alert 1071, whose
// first button shows the school tab of the database window modally and then hides it. Either way the palettes are
// redrawn (1235 to the application). Without the database option or the window nothing happens.
TEST_F(PreviewEventsTest, TheSittingFoldersDatabaseOrTheSchoolsDatabase) {
    auto presenter = std::make_shared<ModalRecordingPresenter>(Rect{0, 0, 1024, 1280});
    UsePresenter(presenter);
    RefreshDisplays();
    const SInt16 savedUse = getMyDatabasePrefs()->useDatabase;
    struct Case {
        const char* what;
        SInt16 useDatabase;
        bool window;
        SInt16 answer;
        bool asked, posed;
        size_t posted;
    };
    const Case cases[] = {
        {"the database option off", 0, true, 1, false, false, 0},
        {"no database window", 1, false, 1, false, false, 0},
        {"no database in the sitting folder, declined", 1, true, 2, true, false, 1},
        {"no database in the sitting folder, the school's chosen", 1, true, 1, true, true, 1},
    };
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    // The commands the window posted as it opened (its own 1316 among them) run first.
    Serve(3);
    // The cases bring their own database window: the one the window made as it opened goes.
    if (TWindow* made = FindWindowWithIdentifier(ID("ipwd"))) {
        made->SetFreeOnClosing(true);
        made->Close();
    }
    for (const Case& c : cases) {
        getMyDatabasePrefs()->useDatabase = c.useDatabase;
        TWindow* database = nullptr;
        TSmallTabbedView* tabs = nullptr;
        if (c.window) {
            database = new TWindow;
            database->SetIdentifier(ID("ipwd"));
            tabs = new TSmallTabbedView;
            tabs->SetIdentifier(ID("tab1"));
            for (const char* title : {"One", "Two", "Three", "Four", "School"})
                tabs->AddTab(CStr255_AC(title));
            tabs->SetValue(1, false);
            database->AddSubView(tabs);
            database->DoPostCreate(nullptr);
            database->Open();
        }
        alerts.clear();
        alertAnswer = c.answer;
        presenter->posed.clear();
        Serve(3); // the last case's 1235
        const size_t pending = gApplication->CountPendingCommands();
        window->DoMenuCommand(1316);
        EXPECT_EQ(alerts, c.asked ? std::vector<SInt16>{1071} : std::vector<SInt16>{}) << c.what;
        EXPECT_EQ(presenter->posed, c.posed ? std::vector<IDType>{ID("ipwd")} : std::vector<IDType>{}) << c.what;
        EXPECT_EQ(gApplication->CountPendingCommands() - pending, c.posted) << c.what;
        if (database != nullptr) {
            EXPECT_EQ(tabs->GetCurrentTab(), c.posed ? 5 : 1) << c.what;
            EXPECT_EQ(database->IsShown(), !c.posed) << c.what;
            database->Close();
        }
    }
    EXPECT_TRUE(chain.commands.empty()) << "1316 ends at the window";
    getMyDatabasePrefs()->useDatabase = savedUse;
    window->SetNextHandler(fNext);
    window->Close();
    fWindow = nullptr;
}

// The window makes the customer database window as it opens, hidden, and its own 1316 opens the sitting folder's
// database into it: the customer commands and the look-ups find the records without the operator opening the
// database window first; records changed while the window is open are saved to the school's file when it closes.
// Without the database option the window is made all the same and stays empty.
TEST_F(PreviewEventsTest, TheWindowOpensTheSittingsDatabaseIntoTheDatabaseWindowItMakes) {
    RegisterCustomerDatabaseClasses();
    addSamplePictures(1);
    fs::create_directories(tree() / "db");
    filetest::writeFile(tree() / "db" / "Lincoln", "A1\tAnn\rB1\tBob\r");
    filetest::writeFile(tree() / "sitting" / "Database File Alias", "alias");
    CustomerDatabaseCalls calls;
    calls.schoolDatabaseFolder = [this] { return folderRef(tree() / "db"); };
    calls.resolveAliasFile = [this](const FSSpec&) { return specIn(tree() / "db", "Lincoln"); };
    CustomerDatabaseCalls kept = SetCustomerDatabaseCalls(std::move(calls));
    const SInt16 savedUse = getMyDatabasePrefs()->useDatabase;
    // The database the window saves as it goes stays this test's.
    Handle savedAlias = std::exchange(gDatabaseAliasHandle, nullptr);
    for (SInt16 use : {0, 1}) {
        SCOPED_TRACE(use);
        getMyDatabasePrefs()->useDatabase = use;
        TPreviewImageWindow* window = open(kPreviewModeSingleImage);
        ASSERT_NE(window, nullptr);
        Serve(3);
        TImportFileWindow* database = FindImportFileWindow();
        ASSERT_NE(database, nullptr) << "made as the window opened";
        EXPECT_FALSE(database->IsShown());
        if (use != 0) {
            ASSERT_NE(database->GetDataList(), nullptr);
            EXPECT_EQ(database->GetDataList()->GetSize(), 2);
            EXPECT_EQ(database->GetDatabaseName().ToString(), "Lincoln");
            // A record added while the window is open reaches the school's file when the window closes, not when
            // the database window is hidden.
            database->HandleWhichTab(kBrowsePanel, ID("addr"));
            for (const auto& [n, text] : {std::pair{SInt16(1), "C1"}, std::pair{SInt16(2), "Cid"}})
                if (auto* typed = dynamic_cast<TStaticText*>(database->GetCurrentPanel()->FindSubView(FieldID(n))))
                    typed->SetText(CStr255_AC(text), false);
            fAlerts->answer(2);
            ASSERT_EQ(database->AddPanelData(), noErr);
            database->Show(false, false);
            EXPECT_EQ(filetest::readFile(tree() / "db" / "Lincoln").find("C1"), std::string::npos);
            window->SetNextHandler(fNext);
            window->Close();
            fWindow = nullptr;
            EXPECT_NE(filetest::readFile(tree() / "db" / "Lincoln").find("C1\tCid"), std::string::npos);
            EXPECT_FALSE(database->IsChanged());
            database->SetFreeOnClosing(true);
            database->Close();
            continue;
        } else {
            EXPECT_EQ(database->GetDataList(), nullptr);
        }
        window->SetNextHandler(fNext);
        window->Close();
        fWindow = nullptr;
        database->SetFreeOnClosing(true);
        database->Close();
    }
    getMyDatabasePrefs()->useDatabase = savedUse;
    if (gDatabaseAliasHandle != nullptr)
        DisposeHandle(gDatabaseAliasHandle);
    gDatabaseAliasHandle = savedAlias;
    SetCustomerDatabaseCalls(std::move(kept));
}

// The palette's description: its buttons and sliders in the control group 'zmsh', which is centred in the thumbnail
// window's place when the palette opens over it. Put away, the palette ends the view's editing and shows the mode
// pop-up of the view's window again.
TEST_F(PreviewEventsTest, TheShiftAndZoomPaletteTakesTheThumbnailStripsPlace) {
    addSamplePictures(1, 2880);
    TOneUpPreviewImage* view = openOneUpOnFirst();
    ASSERT_NE(view, nullptr);
    auto* palette = dynamic_cast<TShiftAndZoomWindow*>(gViewServer->NewTemplateWindow(1255, nullptr));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetIdentifier(), TShiftAndZoomWindow::kIdentifier);
    TView* group = palette->FindSubView(ID("zmsh"));
    ASSERT_NE(group, nullptr);
    for (IDType id : {ID("left"), ID("righ"), ID("up  "), ID("down"), ID("zmin"), ID("zmot"), ID("rshz"), ID("apsz"),
                      ID("apac"), ID("apmc"), ID("defa"), ID("done"), ID("hshi"), ID("vshi"), ID("zmvl")})
        EXPECT_NE(group->FindSubView(id), nullptr) << id;
    palette->SetFreeOnClosing(true); // the station keeps its palette; the test's are freed
    palette->Close();

    fWindow->SetNumberOfFiles(1);
    TWindow* thumbnails = FindWindowWithIdentifier(ID("tnwd"));
    ASSERT_NE(thumbnails, nullptr);
    CLongRect_AC strip;
    thumbnails->GetFrame(strip);
    palette = dynamic_cast<TShiftAndZoomWindow*>(gViewServer->NewTemplateWindow(1255, nullptr));
    ASSERT_NE(palette, nullptr);
    CLongRect_AC placed;
    palette->GetFrame(placed);
    EXPECT_EQ(placed, strip);
    group = palette->FindSubView(ID("zmsh"));
    ASSERT_NE(group, nullptr);
    CLongRect_AC controls;
    group->GetFrame(controls);
    EXPECT_EQ(controls.left, (strip.GetWidth() - controls.GetWidth()) / 2);
    EXPECT_EQ(controls.top, (strip.GetHeight() - controls.GetHeight()) / 2);

    TView* modes = fWindow->FindSubView(ID("pmod"));
    ASSERT_NE(modes, nullptr);
    modes->Show(false, false);
    view->StartEdit();
    ASSERT_TRUE(view->IsEditing());
    palette->Open();
    palette->AttachView(view);
    palette->Show(false, false);
    EXPECT_FALSE(view->IsEditing());
    EXPECT_TRUE(modes->IsShown());
    EXPECT_EQ(palette->GetAttachedView(), nullptr);
    palette->SetFreeOnClosing(true);
    palette->Close();
}

// A picture's default properties come from the preview settings, turned as the input settings turn new pictures.
TEST_F(PreviewEventsTest, TheDefaultPropertiesAndTheirTurn) {
    tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    const tPreviewPrefStruct saved = *prefs;
    prefs->oneUpOffsetV = 7;
    prefs->oneUpOffsetH = -4;
    prefs->oneUpZoom = 12;
    prefs->cropMarkKind = 3;
    prefs->oneUpValues[0] = 5;
    prefs->oneUpValues[5] = -2;
    const std::pair<SInt16, float> turns[] = {{1, 270.0f}, {2, 90.0f}, {3, 0.0f}, {4, 180.0f}, {5, 0.0f}, {0, 0.0f}};
    for (auto [popup, degrees] : turns) {
        getMyInputPrefs()->rotation = popup;
        tImageProperties record{};
        record.zoom = 99;
        getDefaultPropsAndRotation(&record);
        EXPECT_EQ(record.rotation, degrees) << "rotation pop-up " << popup;
        EXPECT_EQ(record.shift.v, 7);
        EXPECT_EQ(record.shift.h, -4);
        EXPECT_EQ(record.zoom, 12);
        EXPECT_EQ(record.cropKind, 3);
        EXPECT_EQ(record.colorAdjust.red, 5);
        EXPECT_EQ(record.colorAdjust.gamma, -2);
        EXPECT_EQ(record.hScale, 1.0f);
    }
    *prefs = saved;
}

// In the one-up mode 1223 writes the defaults into the shown picture, 1224 into every picture and 1225 into the
// marked ones; each picture written takes the turn.
TEST_F(PreviewEventsTest, TheDefaultPropertiesAreWrittenIntoThePictures) {
    struct Case {
        const char* what;
        SInt16 mode;
        CommandNumber command;
        std::vector<bool> written;
    };
    const Case cases[] = {
        {"the shown picture in the one-up mode", kPreviewModeOneUpOverlay, 1223, {true, false, false}},
        {"not outside the one-up mode", kPreviewModeSingleImage, 1223, {false, false, false}},
        {"every picture", kPreviewModeOneUpOverlay, 1224, {true, true, true}},
        {"the marked pictures", kPreviewModeOneUpOverlay, 1225, {false, true, false}},
        {"every picture, not outside the one-up mode", kPreviewModeSingleImage, 1224, {false, false, false}},
    };
    addSamplePictures(3);
    fHandler.ImageAt(2)->MarkImage(true);
    for (const Case& c : cases) {
        // Closing the window reads the settings again.
        getMyInputPrefs()->rotation = 4;
        getMyInputPrefs()->keepImageProperties = 1;
        TPreviewImageWindow* window = nullptr;
        if (c.mode == kPreviewModeOneUpOverlay)
            window = openOneUpOnFirst() != nullptr ? fWindow : nullptr;
        else
            window = open(c.mode);
        ASSERT_NE(window, nullptr) << c.what;
        // The one-up view writes its own record as it takes a picture: only the command's records count.
        for (SInt16 n = 1; n <= 3; ++n) {
            FSSpec file{};
            fHandler.ImageAt(n)->GetFile()->GetFileSpec(file);
            tImageProperties cleared{};
            cleared.cropKind = 1;
            cleared.mode = 2;
            cleared.hScale = cleared.vScale = 1.0f;
            ASSERT_TRUE(savePropertiesToFile(file, &cleared)) << c.what << ", picture " << n;
            fHandler.ImageAt(n)->SetRotation(0);
        }
        window->DoMenuCommand(c.command);
        for (SInt16 n = 1; n <= 3; ++n) {
            FSSpec file{};
            fHandler.ImageAt(n)->GetFile()->GetFileSpec(file);
            tImageProperties stored{};
            ASSERT_TRUE(loadPropertiesFromFile(file, &stored));
            EXPECT_EQ(stored.rotation == 180.0f, c.written[size_t(n - 1)]) << c.what << ", picture " << n;
            EXPECT_EQ(fHandler.ImageAt(n)->GetRotation() == 180.0f, c.written[size_t(n - 1)])
                << c.what << ", picture " << n;
        }
        window->SetNextHandler(fNext);
        window->Close();
        fWindow = nullptr;
    }
}

// 1241 in the template modes: the page's picture keeps its keying and gives it to every picture; without a picture
// to take it from it asks for one, and an empty picture view gives nothing. 1260 is a press of the template chooser,
// which waits for the open tool palettes.
TEST_F(PreviewEventsTest, TheTemplateModesKeyingAndChooserCommands) {
    addSamplePictures(1);
    TPreviewImageWindow* window = open(kPreviewModeTemplateOneUp);
    ASSERT_NE(window, nullptr);
    TView* page = previewtest::standInPageOf(window);
    ASSERT_NE(page, nullptr);
    TStandInPicture* picture = previewtest::addStandInPicture(*page, 1);
    gPageAnswers.imageObjects = 1;
    gPageCalls.clear();
    window->DoMenuCommand(1241);
    EXPECT_EQ(gPageCalls, (std::vector<PageCall>{{picture, "keying saved"}, {picture, "keying applied"}}));
    picture->fImage = 0;
    gPageCalls.clear();
    window->DoMenuCommand(1241);
    EXPECT_TRUE(gPageCalls.empty()) << "an empty picture view";
    gPageAnswers.imageObjects = 2;
    messages.clear();
    window->DoMenuCommand(1241);
    EXPECT_TRUE(gPageCalls.empty());
    EXPECT_EQ(messages, std::vector<std::string>{"Please select an image first\xC9"});

    auto* palette = new TShiftAndZoomWindow;
    palette->SetIdentifier(TShiftAndZoomWindow::kIdentifier);
    palette->DoPostCreate(nullptr);
    palette->Open();
    messages.clear();
    beeps = 0;
    window->DoMenuCommand(1260);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(messages, std::vector<std::string>{"Please Click 'DONE' First."});
    EXPECT_TRUE(chain.commands.empty());
    palette->Close();
}

// 1215 makes the overlay folder window once; asked again, it brings that window to the front.
TEST_F(PreviewEventsTest, TheOverlayFolderWindowIsMadeOnce) {
    installOverlayFolderWindowStandIn();
    TPreviewImageWindow* window = open(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    window->DoMenuCommand(1215);
    TWindow* overlays = FindWindowWithIdentifier(ID("slow"));
    ASSERT_NE(overlays, nullptr);
    EXPECT_TRUE(overlays->IsShown());
    window->Select();
    window->DoMenuCommand(1215);
    EXPECT_EQ(FindWindowWithIdentifier(ID("slow")), overlays);
    size_t count = 0;
    for (TWindow* w : gApplication->GetWindows())
        count += w->GetIdentifier() == ID("slow") ? 1 : 0;
    EXPECT_EQ(count, 1u);
    overlays->Close();
}

// The one-up page's paging keys and the next picture after a print: Page Down and LoadNextImage go on to the next
// picture the production station has not processed (with the option key held, to the next one), Page Up starts
// again from the first such picture; past the list a beep; a page of two image objects does not page.
TEST_F(PreviewEventsTest, TheOneUpPagePagesThroughThePicturesNotProcessed) {
    getMyAdvanced2Prefs()->productionStation = 0;
    addSamplePictures(4);
    FSSpec second{};
    fHandler.ImageAt(2)->GetFile()->GetFileSpec(second);
    ASSERT_TRUE(updateProcessFile(1, files::SpecPath(second)->c_str()));
    TPreviewImageWindow* window = open(kPreviewModeTemplateOneUp);
    ASSERT_NE(window, nullptr);
    TView* page = previewtest::standInPageOf(window);
    ASSERT_NE(page, nullptr);
    TStandInPicture* picture = previewtest::addStandInPicture(*page);

    enum Step { kPageDown, kPageDownWithOption, kPageUp, kLoadNext };
    struct Case {
        const char* what;
        SInt16 imageObjects, shown;
        Step step;
        SInt16 after;
        int beeps;
    };
    const Case cases[] = {
        {"Page Down skips the processed picture", 1, 1, kPageDown, 3, 0},
        {"with the option key the processed picture is shown", 1, 1, kPageDownWithOption, 2, 0},
        {"Page Up starts again from the first picture not processed", 1, 3, kPageUp, 1, 0},
        {"Page Down on the last picture beeps", 1, 4, kPageDown, 4, 1},
        {"two image objects do not page", 2, 1, kPageDown, 1, 0},
        {"the next picture after a print", 1, 1, kLoadNext, 3, 0},
        {"the next picture after the last beeps", 1, 4, kLoadNext, 4, 1},
        {"no next picture on a page of two image objects, and no beep", 2, 1, kLoadNext, 1, 0},
        {"no next picture while the page shows none", 1, 0, kLoadNext, 0, 0},
    };
    for (const Case& c : cases) {
        gPageAnswers.imageObjects = c.imageObjects;
        picture->fImage = c.shown;
        beeps = 0;
        switch (c.step) {
        case kPageDown:
        case kPageDownWithOption: {
            TToolboxEvent down = key(12, 121, keyDown, c.step == kPageDownWithOption ? UInt16(optionKey) : UInt16(0));
            window->DoKeyEvent(&down);
            break;
        }
        case kPageUp: {
            TToolboxEvent up = key(11, 116);
            window->DoKeyEvent(&up);
            break;
        }
        case kLoadNext:
            window->LoadNextImage();
            break;
        }
        EXPECT_EQ(picture->fImage, c.after) << c.what;
        EXPECT_EQ(beeps, c.beeps) << c.what;
    }
}

// The Edit button edits the shown picture of the one-up mode, or the page's picture of the template modes; a page
// of several image objects asks for one to be selected first.
TEST_F(PreviewEventsTest, TheEditButtonEditsTheShownOrThePagesPicture) {
    addSamplePictures(1, 2880);
    TOneUpPreviewImage* oneUp = openOneUpOnFirst();
    ASSERT_NE(oneUp, nullptr);
    TControl edit;
    edit.SetIdentifier(ID("edit"));
    fWindow->DoEvent(mButtonHit, &edit, nullptr);
    EXPECT_TRUE(oneUp->IsEditing());

    fWindow->DoModeChange(kPreviewModeTemplateOneUp, true);
    TView* page = previewtest::standInPageOf(fWindow);
    ASSERT_NE(page, nullptr);
    TStandInPicture* pictures[2] = {previewtest::addStandInPicture(*page), previewtest::addStandInPicture(*page)};
    struct Case {
        const char* what;
        SInt16 imageObjects;
        int selected, edited; // -1: none
    };
    const Case cases[] = {
        {"one image object: its picture", 1, -1, 0},
        {"two image objects: the selected picture", 2, 1, 1},
        {"two image objects, none selected", 2, -1, -1},
    };
    for (const Case& c : cases) {
        gPageAnswers.imageObjects = c.imageObjects;
        gPageAnswers.selected = c.selected < 0 ? nullptr : pictures[c.selected];
        gPageCalls.clear();
        messages.clear();
        fWindow->DoEvent(mButtonHit, &edit, nullptr);
        EXPECT_EQ(gPageCalls,
                  (c.edited < 0 ? std::vector<PageCall>{} : std::vector<PageCall>{{pictures[c.edited], "edit"}}))
            << c.what;
        EXPECT_EQ(messages, c.edited < 0 ? std::vector<std::string>{"Please Select an Image to Edit\xC9"}
                                         : std::vector<std::string>{})
            << c.what;
    }
}

// In the template modes Save keeps the selected picture's keying in its file, and Change Graphic brings the graphic
// window to the front or has the page offer its exchangeable graphics.
TEST_F(PreviewEventsTest, TheSaveAndChangeGraphicButtonsOfTheTemplateModes) {
    TPreviewImageWindow* window = open(kPreviewModeChromaKeyTemplate);
    ASSERT_NE(window, nullptr);
    TView* page = previewtest::standInPageOf(window);
    ASSERT_NE(page, nullptr);
    TStandInPicture* picture = previewtest::addStandInPicture(*page);
    TControl save, graphic;
    save.SetIdentifier(ID("save"));
    graphic.SetIdentifier(ID("addg"));

    gPageAnswers.selected = nullptr;
    gPageCalls.clear();
    window->DoEvent(mButtonHit, &save, nullptr);
    EXPECT_TRUE(gPageCalls.empty()) << "nothing selected, nothing saved";
    gPageAnswers.selected = picture;
    window->DoEvent(mButtonHit, &save, nullptr);
    EXPECT_EQ(gPageCalls, (std::vector<PageCall>{{picture, "keying saved"}}));

    gPageCalls.clear();
    window->DoEvent(mButtonHit, &graphic, nullptr);
    EXPECT_EQ(gPageCalls, (std::vector<PageCall>{{page, "graphics offered"}}));
    auto* graphics = new TWindow;
    graphics->SetIdentifier(ID("horo"));
    graphics->DoPostCreate(nullptr);
    graphics->Open();
    window->Select();
    window->DoEvent(mButtonHit, &graphic, nullptr);
    EXPECT_EQ(gPageCalls.size(), 1u) << "an open graphic window is brought to the front instead";
    graphics->Close();
}

// On a page, p and l turn the selected picture view's picture, else the first one's, by its orientation as shown.
TEST_F(PreviewEventsTest, ThePAndLKeysTurnThePagesPicture) {
    const Rect wide{0, 0, 40, 60}, tall{0, 0, 60, 40};
    GWorldPtr landscape = myNewGWorld(&wide);
    GWorldPtr portrait = myNewGWorld(&tall);
    getMyInputPrefs()->rotation = 3;
    TPreviewImageWindow* window = open(kPreviewModeDragAndDrop);
    ASSERT_NE(window, nullptr);
    TView* page = previewtest::standInPageOf(window);
    ASSERT_NE(page, nullptr);
    TStandInPicture* pictures[2] = {previewtest::addStandInPicture(*page), previewtest::addStandInPicture(*page)};
    pictures[0]->fPicture = landscape;
    pictures[1]->fPicture = portrait;
    struct Case {
        const char* what;
        int selected; // -1: none
        unsigned char key;
        int turnedView;
        long command;
    };
    const Case cases[] = {
        {"p, nothing selected: the first (landscape) picture a quarter", -1, 'p', 0, 1151},
        {"l, nothing selected: the landscape picture half round", -1, 'l', 0, 1152},
        {"p on the selected portrait picture: half round", 1, 'P', 1, 1152},
        {"l on the selected portrait picture: a quarter", 1, 'L', 1, 1151},
    };
    for (const Case& c : cases) {
        gPageAnswers.selected = c.selected < 0 ? nullptr : pictures[c.selected];
        gPageCalls.clear();
        TToolboxEvent event = key(c.key, 35);
        window->DoKeyEvent(&event);
        EXPECT_EQ(gPageCalls, (std::vector<PageCall>{{pictures[c.turnedView], "turn " + std::to_string(c.command)}}))
            << c.what;
    }
    gPageAnswers.selected = nullptr;
    for (TStandInPicture* picture : pictures)
        picture->fPicture = nullptr;
    myDisposeGWorld(landscape, false);
    myDisposeGWorld(portrait, false);
}

// A package print in the one-up mode gives the picture to print the colours the image view shows.
TEST_F(PreviewEventsTest, APackagePrintTakesTheShownColours) {
    addSamplePictures(1, 480);
    TOneUpPreviewImage* view = openOneUpOnFirst();
    ASSERT_NE(view, nullptr);
    myImageColorAdjustInfo redder{};
    redder.red = 6;
    view->RedrawImageWithNewColorSettings(redder, false);
    fHandler.ImageAt(1)->SetColorAdjustValue(myImageColorAdjustInfo{});
    fWindow->PrintPackage(1, false, false, false);
    ASSERT_EQ(requests.size(), 1u);
    myImageColorAdjustInfo given{};
    fHandler.ImageAt(1)->GetColorAdjustValue(given);
    EXPECT_EQ(given.red, 6);
}

// The one-up mode answers the shown picture's placement for the layout's frames; the other modes answer (0, 0)
// and leave the outputs as they were.
TEST_F(PreviewEventsTest, TheOneUpPlacementOfTheShownPicture) {
    addSamplePictures(1, 480);
    TOneUpPreviewImage* view = openOneUpOnFirst();
    ASSERT_NE(view, nullptr);
    view->SetGraphicsOffscreen(CStr255_AC("Borders"), CStr255_AC("Gold"));
    TToolboxEvent right = key(29, 124);
    view->DoKeyEvent(&right);
    TToolboxEvent plus = key('+', 24);
    view->DoKeyEvent(&plus);
    ASSERT_NE(view->GetShift().h, 0);
    ASSERT_NE(view->GetZoom(), 0);
    CPoint_AC size;
    short zoom = 0;
    CStr255_AC category, name;
    const CPoint_AC offset = fWindow->GetOffsetOfPreviewImage(size, zoom, category, name);
    EXPECT_EQ(offset.h, view->GetShift().h);
    EXPECT_EQ(offset.v, view->GetShift().v);
    EXPECT_EQ(zoom, view->GetZoom());
    const Rect shown = myGetPortRect(view->GetOffscreen());
    EXPECT_EQ(size.h, shown.right - shown.left);
    EXPECT_EQ(size.v, shown.bottom - shown.top);
    EXPECT_EQ(category.ToString(), "Borders");
    EXPECT_EQ(name.ToString(), "Gold");

    fWindow->DoModeChange(kPreviewModeSingleImage, true);
    CPoint_AC untouched(3, 4);
    short kept = 9;
    CStr255_AC keptName("kept");
    EXPECT_EQ(fWindow->GetOffsetOfPreviewImage(untouched, kept, keptName, keptName), CPoint_AC());
    EXPECT_EQ(untouched, CPoint_AC(3, 4));
    EXPECT_EQ(kept, 9);
    EXPECT_EQ(keptName.ToString(), "kept");
    gMyCategory = CStr255_AC();
    gMyName = CStr255_AC();
}
