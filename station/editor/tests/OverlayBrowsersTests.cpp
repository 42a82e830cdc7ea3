// The overlay browsers and the overlay view: a category gives one column per graphic and becomes the last
// category; a file overlay or a background colour on the drop page becomes an overlay view drawn into the page; a
// browser column applied by drop replaces its graphic (never without a selected column), -99 clears it; an
// option-click opens the browser of an overlay of its own category only; the pick window answers the chosen
// overlay; the one-up view's overlay window lists the settings' category and gives the view the graphic chosen; the
// placeholder strip shows and applies nothing; the overlay windows dock to the top or the bottom of their screen.
#include "station/editor/OverlayBrowsers.h"

#include "cmake/TestPaths.h"
#include "foundation/HighQualityResize.h"
#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "platform/files/Files.h"
#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "prefs/OverlayFolderPrefs.h"
#include "station/composition/TDropPackages.h"
#include "station/composition/TDropView.h"
#include "station/editor/EditorClasses.h"
#include "station/editor/OverlayFolders.h"
#include "station/editor/tests/OverlayViewSupport.h"
#include "station/editor/tests/RecordingProgress.h"
#include "station/editor/tests/SetupWindowsSupport.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <chrono>
#include <cstring>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
using setupwindowstest::FolderOf;

std::string Plain(ConstStr255Param text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

using editortest::RecordingProgress;

class OverlayBrowsers : public FrameworkFixture {
protected:
    OverlayBrowsers() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterWidgetClasses();
        InitUFields();
        RegisterEditorClasses();
        InstallResizeProgressHooks(); // the pick window's picture is drawn resized
        fGraphics = fTemp.path() / files::MacNameToDiskName(kOverlayGraphicsFolderName);
        // Three graphics of different widths: the narrow one is the first in the catalogue.
        for (auto [name, width] : {std::pair{"A.jpg", 40}, {"B.jpg", 80}, {"C.jpg", 140}})
            testing_support::WriteBytes(fGraphics / "Borders" / name, testing_support::EncodeGrayJPEG(width, 24));
        fs::create_directories(fGraphics / "Empty");
        SetOverlayGraphicsFolder(FolderOf(fGraphics));
        // As the station reads the graphics and wires the page to the overlay views.
        overlayviewtest::InstallReadersAndOverlayViews();
        gLastCategory[0] = 0;
    }
    ~OverlayBrowsers() override {
        for (TWindow* window : std::vector<TWindow*>(fApp->GetWindows()))
            window->Close();
        fPage.reset();
        overlayviewtest::ResetReadersAndOverlayViews();
        SetResizeProgressHooks({});
        SetOverlayGraphicsFolder(FSSpec{});
    }

    // An empty page of 4 by 3 inches.
    void NewPage() {
        fPage = std::make_unique<TDropView>();
        fPage->fWidthInches = 4;
        fPage->fHeightInches = 3;
        fPage->fPageWidth = 288;
        fPage->fPageHeight = 216;
    }
    // That page shown at its own size, with a file overlay of an inch square one inch in.
    TOverlayView* PageWithOverlay(const char* file, SInt16 kind = TFileOverlayObject::kOwnCategory) {
        NewPage();
        auto* overlay =
            TFileOverlayObject::New(CLongRect_AC(LayoutFixed(72), LayoutFixed(72), LayoutFixed(144), LayoutFixed(144)));
        FSSpec graphic = FolderOf(fGraphics / "Borders");
        graphic.name[0] = UInt8(std::strlen(file));
        std::memcpy(graphic.name + 1, file, graphic.name[0]);
        overlay->SetNewFile(graphic, CStr255_AC("Borders").Ptr());
        overlay->fOverlayKind = kind;
        overlay->SetConstants();
        fPage->AddObject(overlay);
        fPage->BuildViews(CLongRect_AC(0, 0, 288, 216));
        return fPage->GetSubViews().empty() ? nullptr : dynamic_cast<TOverlayView*>(fPage->GetSubViews()[0]);
    }
    // The page drawn into its offscreen; the pixel at (h, v) of it.
    UInt32 PagePixel(SInt16 h, SInt16 v) {
        CLongRect_AC extent;
        fPage->GetExtent(extent);
        fPage->Draw(extent);
        GWorldPtr drawn = fPage->GetDrawOffscreen();
        if (drawn == nullptr)
            return 0;
        LockedGWorldInfo pixels(drawn);
        return GWorldInfoRow(pixels.info, v)[h];
    }
    // The view composed as a keyed frame composes it: into a white offscreen of 60 by 60 at (10, 10, 50, 50); the
    // pixels at (30, 30), inside, and at (5, 5), outside.
    static std::pair<UInt32, UInt32> ComposedInsideAndOutside(TOverlayView* view) {
        const Rect bounds{0, 0, 60, 60};
        GWorldPtr composed = myNewGWorld(&bounds);
        if (composed == nullptr)
            return {0, 0};
        fillPixelMap(composed, 0xFFFFFFFF);
        view->DrawWithOffset(composed, Rect{10, 10, 50, 50});
        std::pair<UInt32, UInt32> pixels;
        {
            LockedGWorldInfo locked(composed);
            pixels = {GWorldInfoRow(locked.info, 30)[30], GWorldInfoRow(locked.info, 5)[5]};
        }
        myDisposeGWorld(composed, false);
        return pixels;
    }
    static TFileOverlayObject* FileOf(TOverlayView* view) {
        return static_cast<TFileOverlayObject*>(view->GetOverlayObject());
    }

    TempFolder fTemp;
    fs::path fGraphics;
    std::unique_ptr<TDropView> fPage;
};

TEST_F(OverlayBrowsers, ACategoryGivesOneColumnPerGraphicWithItsNameAndBecomesTheLastCategory) {
    RecordingProgress progress;
    TMyProgressIndicator* saved = gProgressIndicator;
    gProgressIndicator = &progress;
    TFolderOverlayList list;
    list.SetCategory(CStr255_AC("Borders"));
    // The graphics had no preview pictures: they are made once, one step each.
    ASSERT_EQ(progress.fStarts.size(), 1u);
    EXPECT_EQ(progress.fStarts[0].max, 3);
    EXPECT_EQ(progress.fStarts[0].window, 9003);
    EXPECT_EQ(progress.fStarts[0].title, "Creating Thumbnails\xC9");
    EXPECT_EQ(progress.fAdvanced, 3);
    EXPECT_EQ(progress.fStops, 1);
    list.SetCategory(CStr255_AC("Borders"));
    EXPECT_EQ(progress.fStarts.size(), 1u) << "every graphic has its preview now";
    gProgressIndicator = saved;
    EXPECT_EQ(list.GetNumberOfColumns(), 3);
    ASSERT_EQ(list.GetNumberOfRows(), 2);
    EXPECT_EQ(list.GetRowHeight(1), 70);
    EXPECT_EQ(list.GetRowHeight(2), 12);
    EXPECT_EQ(list.GetColWidth(3), 70);
    EXPECT_EQ(Plain(gLastCategory), "Borders");
    std::vector<std::string> names;
    for (SInt16 column = 1; column <= 3; ++column) {
        CStr255_AC text;
        list.GetText(GridCell(column, 2), text);
        names.push_back(text.ToString());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.jpg", "B.jpg", "C.jpg"})) << "the files' own names";
    EXPECT_EQ(list.GetBalloons().size(), 3u) << "one hover balloon a column";
    // Every graphic got its preview picture while the category was loaded.
    PicHandle preview = list.GetPictureHandle(GridCell(1, 1));
    EXPECT_NE(preview, nullptr);
    if (preview != nullptr)
        KillPicture(preview);

    // An empty or missing category empties the list, and still becomes the last category.
    for (const char* category : {"Empty", "Nowhere"}) {
        list.SetCategory(CStr255_AC(category));
        EXPECT_EQ(list.GetNumberOfColumns(), 0) << category;
        EXPECT_EQ(Plain(gLastCategory), category);
        EXPECT_TRUE(list.GetBalloons().empty()) << category;
    }
}

// Resting over a column's picture shows its graphic's name; elsewhere none shows.
TEST_F(OverlayBrowsers, AColumnsHoverBalloonIsItsGraphicsName) {
    auto* window = new TWindow;
    window->Resize(CLongPoint_AC(300, 120), false);
    auto* list = new TFolderOverlayList;
    list->SetFrame(CLongRect_AC(10, 10, 290, 92), false);
    window->AddSubView(list);
    window->Open();
    list->SetCategory(CStr255_AC("Borders"));
    ASSERT_EQ(list->GetBalloons().size(), 3u);
    for (TBehavior* balloon : list->GetBalloons())
        balloon->DoIdle(idleContinue);
    for (SInt16 column = 1; column <= 3; ++column) {
        CLongRect_AC cell;
        list->GetCellRect(GridCell(column, 1), cell);
        CStr255_AC text;
        CLongRect_AC area;
        ASSERT_TRUE(
            window->GetHelpBalloonAt(list->LocalToWindow(CLongPoint_AC(cell.left + 5, cell.top + 5)), text, area));
        EXPECT_EQ(text.ToString(), Plain(list->GraphicAt(column).name));
        EXPECT_EQ(area, CLongRect_AC(list->LocalToWindow(cell.GetTopLeft()), list->LocalToWindow(cell.GetBotRight())));
    }
    CLongRect_AC nameRow;
    list->GetCellRect(GridCell(1, 2), nameRow);
    CStr255_AC text;
    CLongRect_AC area;
    EXPECT_FALSE(
        window->GetHelpBalloonAt(list->LocalToWindow(CLongPoint_AC(nameRow.left + 5, nameRow.top + 5)), text, area))
        << "the names' row has none";
    // Another category takes the old balloons and their areas away.
    list->SetCategory(CStr255_AC("Empty"));
    EXPECT_FALSE(window->GetHelpBalloonAt(list->LocalToWindow(CLongPoint_AC(15, 15)), text, area));
    window->Close();
}

TEST_F(OverlayBrowsers, TheDropPageShowsItsFileOverlayAndADroppedColumnReplacesIt) {
    TOverlayView* view = PageWithOverlay("A.jpg");
    ASSERT_NE(view, nullptr) << "the file overlay becomes an overlay view on the page";
    ASSERT_NE(view->GetOffscreen(), nullptr);
    EXPECT_EQ(view->GetMode(), 10);
    CLongRect_AC frame;
    view->GetFrame(frame);
    EXPECT_EQ(frame, CLongRect_AC(72, 72, 144, 144));
    // The grey graphic lies on the white page inside the overlay's frame only.
    EXPECT_LT(PixelRed(PagePixel(100, 100)), 160);
    EXPECT_EQ(PixelRed(PagePixel(30, 30)), 255);

    // A keyed frame composes the overlay into its own offscreen at the rectangle it gives.
    const auto [inside, outside] = ComposedInsideAndOutside(view);
    EXPECT_LT(PixelRed(inside), 160);
    EXPECT_EQ(PixelRed(outside), 255);

    TFolderOverlayList list;
    list.SetOverlayView(view);
    list.SetCategory(CStr255_AC("Borders"));
    SInt16 columnOfC = 0;
    for (SInt16 column = 1; column <= list.CountGraphics(); ++column)
        if (Plain(list.GraphicAt(column).name) == "C.jpg")
            columnOfC = column;
    ASSERT_GT(columnOfC, 0);
    GWorldPtr before = view->GetOffscreen();

    // Without a selected column a drop changes nothing.
    TOverlayPackage unselected;
    unselected.IOverlayPackage(&list, CLongPoint_AC(5, 5), kOverlayPackageType, CLongRect_AC(0, 0, 70, 70), columnOfC);
    HandleDropOverlay(view, CLongPoint_AC(10, 10), &unselected);
    EXPECT_EQ(Plain(FileOf(view)->fOverlayFile.name), "A.jpg");
    EXPECT_EQ(view->GetOffscreen(), before);

    list.SelectCell(GridCell(columnOfC, 1), false, false, true);
    TOverlayPackage package;
    package.IOverlayPackage(&list, CLongPoint_AC(5, 5), kOverlayPackageType, CLongRect_AC(0, 0, 70, 70), columnOfC);
    HandleDropOverlay(view, CLongPoint_AC(10, 10), &package);
    EXPECT_EQ(Plain(FileOf(view)->fOverlayFile.name), "C.jpg");
    EXPECT_EQ(Plain(FileOf(view)->fCategory), "Borders") << "the last category goes with the graphic";
    EXPECT_EQ(list.GetCurrentFile().ToString(), "C.JPG");
    EXPECT_EQ(list.GetCurrentCategory().ToString(), "BORDERS");
    ASSERT_NE(view->GetOffscreen(), nullptr);
    EXPECT_EQ(myGetPortRect(view->GetOffscreen()).right, 140) << "the view holds the new graphic";
    EXPECT_EQ(FileOf(view)->GetOverlayOffscreen(), nullptr) << "the view alone owns the offscreen";
    EXPECT_LT(PixelRed(PagePixel(100, 100)), 160);

    // -99 clears the graphic without a selection: the overlay's frame shows the page again.
    list.DeselectAll(false);
    list.SetNewOverlaySettings(kClearOverlayColumn);
    EXPECT_EQ(FileOf(view)->fOverlayFile.vRefNum, -99);
    EXPECT_EQ(FileOf(view)->fOverlayFile.name[0], 0);
    EXPECT_EQ(FileOf(view)->fCategory[0], 0);
    EXPECT_TRUE(list.GetCurrentFile().IsEmpty());
    EXPECT_EQ(view->GetOffscreen(), nullptr);
    EXPECT_EQ(PixelRed(PagePixel(100, 100)), 255);
}

TEST_F(OverlayBrowsers, TheDropPageShowsItsBackgroundColourThroughAnOverlayView) {
    NewPage();
    auto* colour =
        TBackColorObject::New(CLongRect_AC(LayoutFixed(72), LayoutFixed(36), LayoutFixed(216), LayoutFixed(108)));
    colour->fColor = RGBColor{0, 0, 65535};
    colour->SetConstants();
    fPage->AddObject(colour);
    fPage->BuildViews(CLongRect_AC(0, 0, 288, 216));
    ASSERT_EQ(fPage->GetSubViews().size(), 1u);
    auto* view = dynamic_cast<TOverlayView*>(fPage->GetSubViews()[0]);
    ASSERT_NE(view, nullptr) << "the background colour becomes an overlay view on the page";
    CLongRect_AC frame;
    view->GetFrame(frame);
    EXPECT_EQ(frame, CLongRect_AC(72, 36, 216, 108));
    EXPECT_EQ(view->GetMode(), 10);
    EXPECT_EQ(view->GetOverlayObject(), nullptr);
    // Blue inside its rectangle only.
    EXPECT_EQ(PixelBlue(PagePixel(100, 50)), 255);
    EXPECT_EQ(PixelRed(PagePixel(100, 50)), 0);
    EXPECT_EQ(PixelRed(PagePixel(30, 30)), 255);
    EXPECT_EQ(PixelRed(PagePixel(220, 50)), 255);
    // A keyed frame over it composes the colour behind its picture.
    const auto [inside, outside] = ComposedInsideAndOutside(view);
    EXPECT_EQ(PixelBlue(inside), 255);
    EXPECT_EQ(PixelRed(inside), 0);
    EXPECT_EQ(PixelRed(outside), 255);
}

TEST_F(OverlayBrowsers, AnOptionClickOpensTheBrowserOnlyForAnOverlayOfItsOwnCategory) {
    struct Row {
        const char* what;
        SInt16 kind;
        bool option;
        bool opens;
    } rows[] = {{"own category, option", TFileOverlayObject::kOwnCategory, true, true},
                {"own category, no option", TFileOverlayObject::kOwnCategory, false, false},
                {"follows the current category", TFileOverlayObject::kCurrentCategory, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TOverlayView* view = PageWithOverlay("B.jpg", row.kind);
        ASSERT_NE(view, nullptr);
        EventRecord record{};
        record.what = mouseDown;
        record.modifiers = row.option ? optionKey : 0;
        TToolboxEvent click(record);
        view->HandleMouseDown(CLongPoint_AC(20, 20), &click, CPoint_AC());
        TWindow* browser = view->GetBrowserWindow();
        EXPECT_EQ(browser != nullptr, row.opens);
        if (browser == nullptr)
            continue;
        EXPECT_EQ(browser->GetIdentifier(), FOUR_CHAR_CODE("horo"));
        EXPECT_NE(view->GetAdorner(FOUR_CHAR_CODE("frme")), nullptr);
        auto* list = dynamic_cast<TFolderOverlayList*>(browser->FindSubView(FOUR_CHAR_CODE("smpc")));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetOverlayView(), view);
        EXPECT_EQ(list->GetNumberOfColumns(), 3) << "the overlay's own category is loaded";
        EXPECT_EQ(list->GetCurrentFile().ToString(), "B.JPG");
        // Resigning the target closes the browser and takes the frame away.
        EXPECT_TRUE(view->ResignTarget());
        EXPECT_EQ(view->GetBrowserWindow(), nullptr);
        EXPECT_EQ(view->GetAdorner(FOUR_CHAR_CODE("frme")), nullptr);
        EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("horo")), nullptr);
    }
}

TEST_F(OverlayBrowsers, ThePickWindowAnswersTheChosenOverlayOrNoneWhenCancelled) {
    TOverlayView* first = PageWithOverlay("A.jpg");
    ASSERT_NE(first, nullptr);
    auto second = std::make_unique<TOverlayView>();
    auto* other = TFileOverlayObject::New(CLongRect_AC(0, 0, LayoutFixed(36), LayoutFixed(36)));
    std::unique_ptr<TFileOverlayObject> owned(other);
    FSSpec graphic{};
    std::memcpy(graphic.name,
                "\x05"
                "C.jpg",
                6);
    other->SetNewFile(graphic, CStr255_AC("Borders").Ptr());
    second->SetOverlayObject(other);
    struct Row {
        IDType button;
        SInt16 item;
        SInt16 answer;
    } rows[] = {{FOUR_CHAR_CODE("ok  "), 2, 2}, {FOUR_CHAR_CODE("canc"), 2, 0}, {FOUR_CHAR_CODE("ok  "), 1, 1}};
    for (const Row& row : rows) {
        std::vector<std::string> names;
        fApp->PostCommand(new TWhileModal(
            [&] {
                TWindow* posed = fApp->GetModalWindow();
                if (posed == nullptr)
                    return false;
                auto* popup = dynamic_cast<TPopup*>(posed->FindSubView(FOUR_CHAR_CODE("pick")));
                if (popup != nullptr) {
                    for (SInt16 item = 1; item <= popup->CountItems(); ++item) {
                        CStr255_AC text;
                        popup->GetItemText(item, text);
                        names.push_back(text.ToString());
                    }
                    popup->SetCurrentItem(row.item, false);
                }
                posed->Dismiss(row.button);
                return true;
            },
            std::chrono::steady_clock::now() + std::chrono::seconds(30)));
        EXPECT_EQ(PickOverlayOf({first, second.get()}), row.answer);
        EXPECT_EQ(names, (std::vector<std::string>{"A.jpg", "C.jpg"}));
    }
}

TEST_F(OverlayBrowsers, TheOneUpViewsOverlayWindowListsTheSettingsCategoryAndGivesTheViewTheGraphicChosen) {
    std::memcpy(getMySelectOverlayfolderPrefs()->categoryName,
                "\x07"
                "Borders",
                8);
    std::vector<std::string> loaded;
    const OneUpGraphicLoader saved = SetOneUpGraphicLoader([&](const CStr255_AC& category, const CStr255_AC& name) {
        loaded.push_back(category.ToString() + "/" + name.ToString());
        return GWorldPtr(nullptr);
    });
    gMyCategory = CStr255_AC();
    gMyName = CStr255_AC();
    auto view = std::make_unique<TOneUpPreviewImage>();
    const auto shown = [&] {
        CStr255_AC category, name;
        view->GetCategoryAndFilename(category, name);
        return category.ToString() + "/" + name.ToString();
    };

    view->ChangeGraphic();
    TWindow* window = FindWindowWithIdentifier(kOneUpOverlayWindowID);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    auto* list = dynamic_cast<TOneUpOverlayList*>(window->FindSubView(FOUR_CHAR_CODE("smpc")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetOwnerView(), view.get());
    EXPECT_EQ(list->GetNumberOfColumns(), 3) << "the category of the overlay settings";
    auto* categories = dynamic_cast<TPopup*>(window->FindSubView(FOUR_CHAR_CODE("fold")));
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->CountItems(), 3) << "no graphic, Borders, Empty";
    // Asked again, the window open is brought forward: there is one.
    view->ChangeGraphic();
    EXPECT_EQ(std::count_if(fApp->GetWindows().begin(), fApp->GetWindows().end(),
                            [](TWindow* w) { return w->GetIdentifier() == kOneUpOverlayWindowID; }),
              1);

    SInt16 columnOfC = 0;
    for (SInt16 column = 1; column <= list->CountGraphics(); ++column)
        if (Plain(list->GraphicAt(column).name) == "C.jpg")
            columnOfC = column;
    ASSERT_GT(columnOfC, 0);
    // Without a selected cell nothing is given.
    list->SetNewOverlaySettings(columnOfC);
    EXPECT_EQ(shown(), "/");
    EXPECT_TRUE(loaded.empty());

    // Apply gives the view the selected column's graphic of the category loaded last.
    list->SelectCell(GridCell(columnOfC, 1), false, false, true);
    window->DoEvent(mButtonHit, window->FindSubView(FOUR_CHAR_CODE("appl")), nullptr);
    EXPECT_EQ(shown(), "Borders/C.jpg");
    EXPECT_EQ(loaded, std::vector<std::string>{"Borders/C.jpg"});
    EXPECT_EQ(gMyName.ToString(), "C.jpg") << "the next one-up view takes it too";
    EXPECT_EQ(list->GetCurrentFile().ToString(), "C.JPG");
    EXPECT_TRUE(window->FindSubView(FOUR_CHAR_CODE("appl"))->IsDimmed());

    // "Don't Use Any Graphic" empties the list and leaves the view no graphic's name.
    categories->SetCurrentItem(1, false);
    window->DoEvent(mPopupHit, categories, nullptr);
    EXPECT_EQ(list->GetNumberOfColumns(), 0);
    EXPECT_EQ(shown(), "/");
    EXPECT_TRUE(list->GetCurrentFile().IsEmpty());
    // Another category is loaded from the pop-up.
    categories->SetCurrentItem(2, false);
    window->DoEvent(mPopupHit, categories, nullptr);
    EXPECT_EQ(list->GetNumberOfColumns(), 3);

    // Done closes the window once the posted close has run.
    window->DoEvent(mControlHit, window->FindSubView(FOUR_CHAR_CODE("done")), nullptr);
    Serve();
    EXPECT_EQ(FindWindowWithIdentifier(kOneUpOverlayWindowID), nullptr);
    // A view that goes closes its window.
    view->ChangeGraphic();
    ASSERT_NE(FindWindowWithIdentifier(kOneUpOverlayWindowID), nullptr);
    view.reset();
    EXPECT_EQ(FindWindowWithIdentifier(kOneUpOverlayWindowID), nullptr);
    SetOneUpGraphicLoader(saved);
    getMySelectOverlayfolderPrefs()->categoryName[0] = 0;
}

// On a drop page the tool window's Clear, and its pop-up's "Don't Use Any Graphic", take the overlay's graphic away
// and leave no column selected; "Don't Use Any Graphic" also empties the list.
TEST_F(OverlayBrowsers, TheOverlayToolWindowClearsTheDropPagesOverlay) {
    struct Row {
        const char* what;
        IDType control;
        SInt16 columnsAfter;
    } rows[] = {{"Clear", FOUR_CHAR_CODE("clea"), 3}, {"Don't Use Any Graphic", FOUR_CHAR_CODE("fold"), 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TOverlayView* view = PageWithOverlay("A.jpg");
        ASSERT_NE(view, nullptr);
        auto* window = new TDropOverlayWindow;
        auto* popup = new TPopup;
        popup->SetIdentifier(FOUR_CHAR_CODE("fold"));
        popup->SetMenuID(kCategoryMenuID);
        auto* clear = new TButton;
        clear->SetIdentifier(FOUR_CHAR_CODE("clea"));
        auto* list = new TFolderOverlayList;
        list->SetIdentifier(FOUR_CHAR_CODE("smpc"));
        for (TView* control : std::initializer_list<TView*>{popup, clear, list})
            window->AddSubView(control);
        window->DoPostCreate(nullptr);
        ASSERT_EQ(popup->CountItems(), 3) << "no graphic, Borders, Empty";
        list->SetOverlayView(view);
        list->SetCategory(CStr255_AC("Borders"));
        list->SelectCell(GridCell(2, 1), false, false, true);
        popup->SetCurrentItem(1, false);
        window->DoEvent(row.control == FOUR_CHAR_CODE("fold") ? mPopupHit : mButtonHit,
                        window->FindSubView(row.control), nullptr);
        EXPECT_EQ(FileOf(view)->fOverlayFile.vRefNum, -99);
        EXPECT_EQ(view->GetOffscreen(), nullptr);
        EXPECT_FALSE(list->AnyCellSelected());
        EXPECT_EQ(list->GetNumberOfColumns(), row.columnsAfter);
        list->SetOverlayView(nullptr);
        window->Close();
    }
}

TEST_F(OverlayBrowsers, ThePlaceholderStripShowsNothingAndAppliesNothing) {
    THorizontalOverlayList strip;
    strip.SetCategory(CStr255_AC("Borders"));
    EXPECT_EQ(strip.GetNumberOfColumns(), 0);
    EXPECT_EQ(Plain(gLastCategory), "") << "it loads no category";
    strip.InsRowLast(1, 70);
    strip.InsColLast(2, 70);
    CStr255_AC text("x");
    strip.GetText(GridCell(1, 1), text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(strip.GetPictureHandle(GridCell(1, 1)), nullptr);
    strip.SelectCell(GridCell(2, 1), false, false, true);
    strip.SetNewOverlaySettings(2);
    EXPECT_TRUE(strip.GetCurrentFile().IsEmpty());
}

TEST_F(OverlayBrowsers, TheOverlayWindowsDockToTheTopOrTheBottomOfTheirScreen) {
    struct Row {
        const char* what;
        TOverlayWindow* window;
        bool top;
    } rows[] = {{"the placeholder strip's window", new THorizontalOverlayWindow, true},
                {"the browser", new TFolderOverlayWindow, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.window->SetFrame(CLongRect_AC(200, 300, 500, 420), false);
        row.window->DoPostCreate(nullptr);
        EXPECT_EQ(row.window->GetOverlaySettings().name1[0], 0);
        EXPECT_TRUE(EmptyRect(&row.window->GetOverlaySettings().rect));
        Rect screen{};
        ASSERT_NE(row.window->GetMaxIntersectedDevice(screen), nullptr);
        CLongRect_AC frame;
        row.window->GetFrame(frame);
        const long top = row.top ? screen.top + 15 : screen.bottom - 4 - 120;
        EXPECT_EQ(frame, CLongRect_AC(screen.left + 4, top, screen.right - 3, top + 120));
        row.window->Close();
    }
}

} // namespace
