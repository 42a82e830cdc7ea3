// The mask dialogs headless, worked through the event loop with scripted mouse input: the mask editor's shapes
// stored in the picture's file in their keyed-archive form and read back equal, the free-form polygon (one ended
// before any click stores nothing), removing shapes; the selection picture's conversions between view and picture
// pixels, shift-drags, the 24-point limit, the clear button ending free-form drawing; the keyer leaving exactly the
// excluded area of a small picture; and the keying window's junk-mask dialog.
#include "station/layoutkeying/tests/KeyingWindowFixture.h"

#include "cmake/TestPaths.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFileTree.h"
#include "station/chromakey/ChromaKeyForPrint.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"
#include "station/layoutkeying/ExclusionMaskPicture.h"
#include "station/layoutkeying/KeyParameterFiles.h"
#include "station/layoutkeying/MaskDialogs.h"
#include "station/layoutkeying/MaskEditorViews.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace keyingtest;
namespace fs = std::filesystem;

GWorldPtr plainWorld(int width, int height) {
    const Rect bounds{0, 0, SInt16(height), SInt16(width)};
    return myNewGWorld(&bounds);
}

class MaskDialogs : public FrameworkFixture, protected filetest::TempFileTree {
protected:
    MaskDialogs() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterKeyingClasses();
        makeTree("mask-dialogs");
        filetest::writeFile(tree() / "picture.jpg", "JPEG DATA");
        file = specIn(tree(), "picture.jpg");
    }
    ~MaskDialogs() override {
        for (TWindow* window : std::vector<TWindow*>(fApp->GetWindows()))
            window->Close();
        for (GWorldPtr world : worlds)
            myDisposeGWorld(world, true);
    }
    // The dialog open (not modal) over a picture of that size, with only the view of that identifier shown.
    template <class View> View* Open(SInt16 dialog, IDType shown, int width, int height) {
        window = OpenWindow<TWindow>(dialog);
        if (window == nullptr)
            return nullptr;
        window->FindSubView(shown == ID("jmvw") ? ID("view") : ID("jmvw"))->Show(false, false);
        auto* view = dynamic_cast<View*>(window->FindSubView(shown));
        // The fitting examples use a view of 400 × 400.
        view->SetFrame(CLongRect_AC(0, 0, 400, 400), true);
        view->SetDoDisposeOffscreen(false);
        worlds.push_back(plainWorld(width, height));
        view->SetOffscreen(worlds.back());
        Serve(2);
        return view;
    }
    // A drag with the mouse from one point of the view to another, as the operator makes it.
    void Drag(TView* view, CLongPoint_AC from, CLongPoint_AC to, UInt16 modifiers = 0) {
        fInput.setModifiers(modifiers);
        fInput.drag(GlobalOf(view, from.h, from.v), GlobalOf(view, to.h, to.v), 6);
        Serve(12);
        fInput.setModifiers(0);
    }
    void Click(TView* view, long h, long v) {
        fInput.click(GlobalOf(view, h, v));
        Serve(3);
    }
    void Press(const char (&control)[5]) {
        if (TView* source = window->FindSubView(ID(control)))
            source->HandleEvent(mButtonHit, source, nullptr);
    }
    void Choose(const char (&kind)[5]) { Find<TCluster>(window, "prim")->SetCurrentChoice(ID(kind)); }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const AlertRequest& request : fAlerts->requests())
            texts.push_back(request.message);
        return texts;
    }
    std::vector<std::string> MenuItems() const {
        std::vector<std::string> items;
        MenuHandle menu = maskeditor::ShapeMenu();
        for (SInt16 i = 1; i <= CountMenuItems(menu); ++i) {
            Str255 text;
            GetMenuItemText(menu, i, text);
            items.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
        }
        return items;
    }

    FSSpec file{};
    TWindow* window = nullptr;
    std::vector<GWorldPtr> worlds;
};

// Mask editor

// A picture of 1600 × 1200 fitted into 400 × 400: 400 × 300 at top 50, four picture pixels to a view pixel.
TEST_F(MaskDialogs, TheEditorFitsThePictureAndStoresShapesInItsPixels) {
    auto* editor = Open<TJunkMaskView>(kJunkMaskDialogView, ID("jmvw"), 1600, 1200);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetScale(), 4.0f);
    EXPECT_EQ(editor->GetOffset(), CLongPoint_AC(0, 50));
    EXPECT_EQ(editor->GetFittedRect().top, 50);
    EXPECT_EQ(editor->GetFittedRect().bottom, 350);

    // What a drag adds: nothing for 3 pixels or less either way.
    struct Case {
        long h1, v1, h2, v2;
        bool added;
    };
    const Case cases[] = {{100, 100, 104, 104, true}, {100, 100, 103, 110, false}, {100, 100, 110, 103, false}};
    std::size_t expected = 0;
    for (const Case& c : cases) {
        Drag(editor, CLongPoint_AC(c.h1, c.v1), CLongPoint_AC(c.h2, c.v2));
        expected += c.added ? 1 : 0;
        EXPECT_EQ(editor->GetShapes().size(), expected) << c.h2 - c.h1 << " x " << c.v2 - c.v1;
    }
    EXPECT_EQ(maskeditor::MasterArray().size(), expected);

    Press("clma");
    ASSERT_TRUE(editor->GetShapes().empty());
    Drag(editor, CLongPoint_AC(10, 70), CLongPoint_AC(60, 100));
    ASSERT_TRUE(editor->GetObjects(file));
    const auto stored = readMaskShapes(&file, kJunkMaskResourceID);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (std::vector<MaskShapeStrings>{{"rectangle", "{{40, 80}, {200, 120}}"}}));
    EXPECT_FALSE(readMaskShapes(&file, kExclusionMaskResourceID)) << "the junk mask only";
}

// Rectangles, ovals and polygons drawn with the mouse go into the file as keyed archives and come back equal.
TEST_F(MaskDialogs, ShapesDrawnComeBackEqualFromThePicturesFile) {
    for (SInt16 dialog : {kJunkMaskDialogView, kExclusionMaskDialogView}) {
        SCOPED_TRACE(dialog);
        auto* editor = Open<TJunkMaskView>(dialog, ID("jmvw"), 1600, 1200);
        ASSERT_NE(editor, nullptr);
        const SInt16 id = dialog == kJunkMaskDialogView ? kJunkMaskResourceID : kExclusionMaskResourceID;
        EXPECT_EQ(editor->GetRsrcID(), id);
        Choose("rect");
        Drag(editor, CLongPoint_AC(20, 60), CLongPoint_AC(120, 160));
        Choose("oval");
        Drag(editor, CLongPoint_AC(200, 100), CLongPoint_AC(300, 250));
        Press("free");
        EXPECT_TRUE(editor->IsFreeForm());
        for (auto [h, v] : {std::pair{50, 300}, {150, 320}, {100, 200}})
            Click(editor, h, v);
        Press("free");
        EXPECT_FALSE(editor->IsFreeForm());
        EXPECT_EQ(MenuItems(), (std::vector<std::string>{"rectangle", "oval", "freeForm"}));
        const std::vector<MaskShapeStrings> drawn = maskeditor::MasterArray();
        EXPECT_EQ(drawn[2],
                  (MaskShapeStrings{"freeForm", "{{50, 100}, {0, 0}}", "{{150, 80}, {0, 0}}", "{{100, 200}, {0, 0}}"}))
            << "vertices counted upward from the view's bottom edge";
        ASSERT_TRUE(editor->GetObjects(file));
        const auto stored = readMaskShapes(&file, id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, (std::vector<MaskShapeStrings>{
                               {"rectangle", "{{80, 40}, {400, 400}}"},
                               {"oval", "{{800, 200}, {400, 600}}"},
                               {"freeForm", "{{200, 200}, {0, 0}}", "{{600, 120}, {0, 0}}", "{{400, 600}, {0, 0}}"}}))
            << "picture pixels; free-form y from the picture's bottom edge";
        window->Close();

        // A new editor on the same file shows the same shapes where they were drawn.
        auto* again = Open<TJunkMaskView>(dialog, ID("jmvw"), 1600, 1200);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(maskeditor::MasterArray().empty()) << "a new editor starts afresh";
        again->SetObjects(file);
        EXPECT_EQ(maskeditor::MasterArray(), drawn);
        ASSERT_EQ(again->GetShapes().size(), 3u);
        EXPECT_EQ(again->GetShapes()[0].GetKind(), FOUR_CHAR_CODE("rect"));
        EXPECT_EQ(again->GetShapes()[1].GetKind(), FOUR_CHAR_CODE("oval"));
        EXPECT_EQ(again->GetShapes()[1].GetRect().bottom, 250);
        EXPECT_EQ(again->GetShapes()[2].GetKind(), FOUR_CHAR_CODE("free"));
        EXPECT_EQ(MenuItems(), (std::vector<std::string>{"rectangle", "oval", "freeForm"}));
        window->Close();
    }
}

// A polygon ended before any click adds nothing (no empty shape, no stale array of an earlier polygon); one of a
// single click is a shape of one vertex.
TEST_F(MaskDialogs, APolygonEndedWithoutAVertexStoresNothing) {
    auto* editor = Open<TJunkMaskView>(kJunkMaskDialogView, ID("jmvw"), 1600, 1200);
    ASSERT_NE(editor, nullptr);
    Press("free");
    EXPECT_TRUE(maskeditor::PathArray());
    Press("free");
    EXPECT_FALSE(maskeditor::PathArray());
    EXPECT_TRUE(editor->GetShapes().empty());
    EXPECT_TRUE(maskeditor::MasterArray().empty());
    EXPECT_TRUE(MenuItems().empty());
    Press("free");
    Press("free");
    EXPECT_TRUE(maskeditor::MasterArray().empty()) << "nor twice";

    Press("free");
    Click(editor, 40, 300);
    Press("free");
    ASSERT_EQ(maskeditor::MasterArray().size(), 1u);
    EXPECT_EQ(maskeditor::MasterArray()[0], (MaskShapeStrings{"freeForm", "{{40, 100}, {0, 0}}"}));
    // Storing an empty list removes the mask from the file; removing the only shape leaves nothing behind.
    ASSERT_TRUE(editor->GetObjects(file));
    EXPECT_TRUE(hasExternalMask(&file));
    Press("clma");
    EXPECT_TRUE(maskeditor::MasterArray().empty());
    EXPECT_TRUE(MenuItems().empty());
    ASSERT_TRUE(editor->GetObjects(file));
    EXPECT_FALSE(readMaskResourceBytes(&file, kJunkMaskResourceID));
}

// The clear button removes the shape chosen in the shape list, the rest stay in order.
TEST_F(MaskDialogs, ClearRemovesTheChosenShape) {
    auto* editor = Open<TJunkMaskView>(kJunkMaskDialogView, ID("jmvw"), 1600, 1200);
    ASSERT_NE(editor, nullptr);
    Choose("rect");
    Drag(editor, CLongPoint_AC(20, 60), CLongPoint_AC(120, 160));
    Choose("oval");
    Drag(editor, CLongPoint_AC(200, 100), CLongPoint_AC(300, 250));
    Choose("rect");
    Drag(editor, CLongPoint_AC(10, 300), CLongPoint_AC(50, 340));
    Find<TPopup>(window, "shap")->SetCurrentItem(2, false);
    Press("clma");
    EXPECT_EQ(MenuItems(), (std::vector<std::string>{"rectangle", "rectangle"}));
    ASSERT_EQ(maskeditor::MasterArray().size(), 2u);
    EXPECT_EQ(maskeditor::MasterArray()[1][1], "{{10, 300}, {40, 40}}");
    EXPECT_EQ(editor->GetShapes()[1].GetRect().top, 300);
}

// Selection picture

// A 1200 × 800 picture in 400 × 400: 400 × 266 at top 67, three picture pixels to a view pixel.
TEST_F(MaskDialogs, SelectionsConvertBetweenViewAndPicturePixels) {
    auto* picture = Open<TCompositeMaskPicture>(kExclusionMaskDialogView, ID("view"), 1200, 800);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetScale(), 3.0f);
    EXPECT_EQ(picture->GetPictureRect().top, 67);
    EXPECT_EQ(picture->GetPictureRect().bottom, 333);
    Choose("oval");
    Drag(picture, CLongPoint_AC(100, 100), CLongPoint_AC(200, 200));
    EXPECT_EQ(picture->GetSelectionRect(1), CLongRect_AC(100, 100, 200, 200));
    MaskRecords records{};
    picture->GetSelectionData2(records);
    EXPECT_EQ(records[1].rect.top, 99);
    EXPECT_EQ(records[1].rect.left, 300);
    EXPECT_EQ(records[1].rect.bottom, 399);
    EXPECT_EQ(records[1].rect.right, 600);
    EXPECT_EQ(records[1].flag, FOUR_CHAR_CODE("oval"));

    MaskPoints none{};
    Choose("rect");
    picture->SetSelection3(records, none);
    EXPECT_EQ(picture->GetSelectionRect(1), CLongRect_AC(100, 100, 200, 200));
    EXPECT_EQ(Find<TCluster>(window, "prim")->GetCurrentChoice(), ID("oval")) << "the cluster shows its kind";

    // A stored rectangle below the picture is dropped with a message, one partly outside it is kept.
    records[1].rect = Rect{900, 10, 950, 50};
    records[2].rect = Rect{700, 10, 850, 50};
    picture->SetSelection3(records, none);
    EXPECT_EQ(picture->GetSelectionRect(1), CLongRect_AC(0, 0, 0, 0));
    EXPECT_NE(picture->GetSelectionRect(2), CLongRect_AC(0, 0, 0, 0));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Original junk mask did not fit in bounds; reset to zero…"}));
}

TEST_F(MaskDialogs, ShiftDragsChooseTheSelectionTheyMake) {
    auto* picture = Open<TCompositeMaskPicture>(kExclusionMaskDialogView, ID("view"), 1200, 800);
    ASSERT_NE(picture, nullptr);
    const CLongRect_AC first(100, 100, 150, 150), second(200, 200, 260, 260), third(110, 110, 130, 140);
    Drag(picture, first.GetTopLeft(), first.GetBotRight());
    Drag(picture, second.GetTopLeft(), second.GetBotRight(), shiftKey);
    EXPECT_EQ(picture->GetSelectionRect(1), first);
    EXPECT_EQ(picture->GetSelectionRect(2), second) << "shift with selection 1 there makes selection 2";
    Drag(picture, third.GetTopLeft(), third.GetBotRight(), shiftKey);
    EXPECT_EQ(picture->GetSelectionRect(1), third) << "shift inside selection 1 replaces it";
    EXPECT_EQ(picture->GetSelectionRect(2), second);
    Drag(picture, second.GetTopLeft(), second.GetBotRight());
    EXPECT_EQ(picture->GetSelectionRect(1), second) << "a plain drag starts over";
    EXPECT_EQ(picture->GetSelectionRect(2), CLongRect_AC(0, 0, 0, 0));
}

TEST_F(MaskDialogs, TheTwentyFourthPointClosesTheOutline) {
    auto* picture = Open<TCompositeMaskPicture>(kExclusionMaskDialogView, ID("view"), 1200, 800);
    ASSERT_NE(picture, nullptr);
    Press("free");
    for (int i = 1; i <= 24; ++i)
        Click(picture, 100 + i * 5, 100 + (i % 2) * 50);
    EXPECT_FALSE(picture->IsFreeForm());
    EXPECT_EQ(gPointCounter, 25);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"You have reached the maximum number of points; closing shape…"}));
    MaskPoints points{};
    picture->GetMaskPoints(points);
    // View (105, 150) is picture h 315; v counted up from the view's bottom (250) is 3 × (250 − 67) = 549.
    EXPECT_EQ(points[1].h, 315);
    EXPECT_EQ(points[1].v, 549);
    EXPECT_EQ(points[2].v, 699);
    Press("free");
    EXPECT_TRUE(picture->IsFreeForm()) << "the next press starts a new outline";
    EXPECT_EQ(gPointCounter, 1);
}

TEST_F(MaskDialogs, PointsReadBackStopAtTheFirstZeroPoint) {
    auto* picture = Open<TCompositeMaskPicture>(kExclusionMaskDialogView, ID("view"), 1200, 800);
    ASSERT_NE(picture, nullptr);
    MaskPoints stored{};
    stored[1] = Point{300, 300};
    stored[2] = Point{600, 300};
    stored[3] = Point{600, 900};
    stored[5] = Point{30, 30}; // after the end: not a vertex
    picture->SetSelection3(MaskRecords{}, stored);
    ASSERT_NE(picture->GetPath(), nullptr);
    EXPECT_FALSE(CGPathIsEmpty(picture->GetPath()));
    MaskPoints back{};
    picture->GetMaskPoints(back);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(back[std::size_t(i)].h, stored[std::size_t(i)].h) << i;
        EXPECT_EQ(back[std::size_t(i)].v, stored[std::size_t(i)].v) << i;
    }
    EXPECT_EQ(back[4].h, 0);
    EXPECT_EQ(back[5].h, 30) << "entries after the end are left as they were";
}

// Clearing while an outline is drawn ends free-form drawing with the path it releases: the next click drags a
// rectangle instead of adding to a path that is gone.
TEST_F(MaskDialogs, ClearEndsFreeFormDrawing) {
    auto* picture = Open<TCompositeMaskPicture>(kExclusionMaskDialogView, ID("view"), 1200, 800);
    ASSERT_NE(picture, nullptr);
    Drag(picture, CLongPoint_AC(100, 100), CLongPoint_AC(150, 150));
    Press("free");
    Click(picture, 120, 200);
    Click(picture, 180, 220);
    Press("clma");
    EXPECT_FALSE(picture->IsFreeForm());
    EXPECT_EQ(picture->GetPath(), nullptr);
    EXPECT_EQ(picture->GetSelectionRect(1), CLongRect_AC(0, 0, 0, 0));
    EXPECT_EQ(gPointCounter, 1);
    CStr255_AC title;
    Find<TButton>(window, "free")->GetTitle(title);
    EXPECT_EQ(title.ToString(), "Start Free Form");
    Click(picture, 200, 200);
    EXPECT_EQ(gPointCounter, 1) << "no point stored";
    Drag(picture, CLongPoint_AC(100, 100), CLongPoint_AC(150, 150));
    EXPECT_EQ(picture->GetSelectionRect(1), CLongRect_AC(100, 100, 150, 150));
}

// The keyer and the exclusion mask

// An exclusion rectangle drawn in the editor over a small screen picture, printed at twice its size as the print
// keys it: the keyed result equals the key without a mask inside the rectangle and is the background everywhere
// outside it, pixel for pixel.
TEST_F(MaskDialogs, TheKeyerLeavesExactlyTheExcludedArea) {
    auto* editor = Open<TJunkMaskView>(kExclusionMaskDialogView, ID("jmvw"), 40, 30);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetScale(), 0.1f);
    // Screen-picture pixels 8 to 28 across and 6 to 21 down: view 80 to 280 and 50 + 60 to 50 + 210.
    Choose("rect");
    Drag(editor, CLongPoint_AC(80, 110), CLongPoint_AC(280, 260));
    ASSERT_TRUE(editor->GetObjects(file));
    ASSERT_TRUE(hasExclusionMask(&file));

    const int w = 80, h = 60;
    const SyntheticKeyPicture picture = makeSyntheticKeyPicture(w, h);
    const fixcoef block = makeSyntheticKey(picture, 0);
    gDefocusValue = 0;
    gInwardFlag = 0;
    const Rect bounds{0, 0, SInt16(h), SInt16(w)};
    auto key = [&](const FSSpec* maskFile) {
        GWorldPtr foreground = worldOf(picture.foreground, w, h);
        GWorldPtr background = worldOf(picture.background, w, h);
        GWorldPtr output = worldOf(picture.background, w, h);
        GWorldPtr placed = worldOf(picture.background, w, h);
        EXPECT_TRUE(doNewChromaKeying2(foreground, background, output, block, Rect{}, maskFile, DestRect{bounds},
                                       SourceRect{bounds}, 0, placed, false));
        std::vector<UInt32> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels.push_back(rowOf(output, y)[x] & kPixelRGBMask);
        myDisposeGWorld(output, true);
        myDisposeGWorld(placed, true);
        return pixels;
    };
    filetest::writeFile(tree() / "plain.jpg", "JPEG DATA");
    FSSpec plain = specIn(tree(), "plain.jpg");
    const std::vector<UInt32> unmasked = key(&plain);
    const std::vector<UInt32> masked = key(&file);
    // The background comes back through the keyer's 16-bit mix, to within rounding.
    auto near = [](UInt32 p, UInt32 q) {
        return std::abs(PixelRed(p) - PixelRed(q)) <= 2 && std::abs(PixelGreen(p) - PixelGreen(q)) <= 2 &&
               std::abs(PixelBlue(p) - PixelBlue(q)) <= 2;
    };
    // K: keyed as without the mask; b: the background; ?: anything else.
    std::string table, expected;
    std::size_t keyedDiffers = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            const pixeli& back = picture.background[i];
            const UInt32 backPixel = ARGBPixel(0, UInt8(back.r >> 8), UInt8(back.g >> 8), UInt8(back.b >> 8));
            const bool inside = x >= 16 && x < 56 && y >= 12 && y < 42;
            expected += inside ? 'K' : 'b';
            table += inside ? (masked[i] == unmasked[i] ? 'K' : '?') : (near(masked[i], backPixel) ? 'b' : '?');
            keyedDiffers += inside && unmasked[i] != backPixel ? 1 : 0;
        }
        table += '\n';
        expected += '\n';
    }
    EXPECT_EQ(table, expected);
    EXPECT_GT(keyedDiffers, 100u) << "the subject shows inside the rectangle";
}

// The keying window's junk-mask dialog

TEST_F(MaskDialogs, TheKeyingWindowsJunkMaskDialogKeepsItsRectangleAndClosesTheWindow) {
    GreenScreenFrame frame;
    TChromaKeyWindow* keying = OpenKeyingWindow(frame, nullptr);
    ASSERT_NE(keying, nullptr);
    TChromaKeyView* view = KeyingViewOf(keying);
    ASSERT_NE(view, nullptr);
    gJunkMaskRect = Rect{20, 30, 120, 130};
    fInput.keyDownAfter(2, 0x0D, 0, 0x24);
    keyingtest::Press(view, ID("rdrw"));
    EXPECT_EQ(view->GetKeyer()->GetDoExternalMask(), 1);
    EXPECT_EQ(gJunkMaskRect.top, 20);
    EXPECT_EQ(gJunkMaskRect.right, 130);
    const Rect output = myGetPortRect(view->GetOutputImagePtr());
    EXPECT_EQ(gForeGroundSize.h, output.right);
    EXPECT_EQ(gForeGroundSize.v, output.bottom);
    Serve(3);
    EXPECT_EQ(FindWindowWithIdentifier(ID("ckwn")), nullptr) << "the keying window closes after the dialog";
    gJunkMaskRect = Rect{};
    gForeGroundSize = Point{};
}

// The palettes' mask dialogs work on the picture handed to the keying view: the editor loads the mask stored in the
// picture's file and keeps it on OK, the keyer's junk mask is on exactly when the file has one, the exclusion
// dialog hands the picture its record back, and the palette closes after each dialog.
TEST_F(MaskDialogs, ThePalettesMaskDialogsWorkOnThePicturesFileAndRecord) {
    GreenScreenFrame frame;
    ASSERT_TRUE(writeMaskShapes(&file, kJunkMaskResourceID, {{"rectangle", "{{10, 10}, {40, 40}}"}},
                                CStr255_AC("Junk mask").Ptr()));
    int prepared = 0;
    std::optional<tChromaKeyMask> taken;
    KeyedPictureCalls calls;
    calls.imageFile = [&](TView*) -> std::optional<FSSpec> { return file; };
    calls.preparedImage = [&](TView*) { return frame.output; };
    calls.prepareForDrawing = [&](TView*) { ++prepared; };
    calls.exclusionMask = [](TView*) -> std::optional<tChromaKeyMask> {
        return tChromaKeyMask{Rect{30, 60, 90, 120}, FOUR_CHAR_CODE("oval")};
    };
    calls.setExclusionMask = [&](TView*, const tChromaKeyMask& mask) { taken = mask; };
    InstallKeyedPictureCalls(calls);
    auto openPalette = [&](const char(&identifier)[5]) {
        auto* palette = new TWindow;
        palette->SetIdentifier(ID(identifier));
        auto* tools = new TChromaKeyTools;
        tools->SetIdentifier(ID("tool"));
        palette->AddSubView(tools);
        tools->HandlePostCreate(nullptr);
        auto* picture = new TView;
        palette->AddSubView(picture);
        palette->Open();
        tools->SetWorkingEnvironMent(&frame.keyer, frame.foreground, frame.background, frame.output, picture);
        return tools;
    };
    auto press = [&](TView* tools, const char(&control)[5]) {
        fInput.keyDownAfter(2, 0x0D, 0, 0x24);
        auto* button = new TButton;
        button->SetIdentifier(ID(control));
        tools->AddSubView(button);
        tools->DoEvent(mButtonHit, button, nullptr);
        Serve(3);
    };

    frame.keyer.SetDoExternalMask(false);
    press(openPalette("ckto"), "rdrw");
    EXPECT_EQ(frame.keyer.GetDoExternalMask(), 1);
    EXPECT_EQ(prepared, 1);
    // The shape loaded goes back to the file as it was, to within the float conversions through the view.
    const auto kept = readMaskShapes(&file, kJunkMaskResourceID);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 1u);
    ASSERT_EQ((*kept)[0].size(), 2u);
    EXPECT_EQ((*kept)[0][0], "rectangle");
    MaskRectValues values;
    ASSERT_TRUE(ParseMaskRectString((*kept)[0][1], &values));
    for (double v : {values.x, values.y})
        EXPECT_NEAR(v, 10.0, 1e-6);
    for (double v : {values.w, values.h})
        EXPECT_NEAR(v, 40.0, 1e-6);
    EXPECT_EQ(FindWindowWithIdentifier(ID("ckto")), nullptr) << "the palette closes after the dialog";

    TView* dragAndDrop = openPalette("ddtw");
    press(dragAndDrop, "old ");
    ASSERT_TRUE(taken);
    // Picture pixels to view pixels and back, each truncated: within one picture pixel here.
    EXPECT_NEAR(taken->rect.top, 30, 1);
    EXPECT_NEAR(taken->rect.left, 60, 1);
    EXPECT_NEAR(taken->rect.bottom, 90, 1);
    EXPECT_NEAR(taken->rect.right, 120, 1);
    EXPECT_EQ(taken->flag, FOUR_CHAR_CODE("oval"));
    EXPECT_NE(FindWindowWithIdentifier(ID("ddtw")), nullptr) << "the drag-and-drop palette stays";
    InstallKeyedPictureCalls({});
}

} // namespace
