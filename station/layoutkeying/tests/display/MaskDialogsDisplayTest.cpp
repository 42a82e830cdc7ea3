// The mask dialogs on a real X display (Xvfb) through the display presenter, worked with real input from xdotool
// over a green-screen picture: a garbage (junk) mask drawn in its editor as a rectangle, an oval and a free-form
// outline and stored in the picture's file; an exclusion rectangle and outline drawn on the selection picture and
// read back in the picture's pixels. The dialogs are opened as windows (not posed) so that xdotool can work them;
// their modal use is covered by the headless tests. Screenshots go to the test's output folder. Skips where Xvfb or
// xdotool is missing.
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/TempFileTree.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/layoutkeying/ExclusionMaskPicture.h"
#include "station/layoutkeying/MaskEditorViews.h"
#include "station/layoutkeying/tests/KeyingWindowFixture.h"

#include <QPoint>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace keyingtest;
using displaytest::MoveTo;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class MaskDialogsDisplay : public displaytest::FrameworkDisplayTest, protected filetest::TempFileTree {
protected:
    MaskDialogsDisplay() : FrameworkDisplayTest({StationResources()}) {}
    void RegisterClasses() override { RegisterKeyingClasses(); }

    // The dialog open over the picture with only the view of that identifier shown.
    TWindow* OpenDialog(SInt16 dialogView, IDType shown, GWorldPtr picture) {
        TWindow* window = gViewServer->NewTemplateWindow(dialogView, nullptr);
        if (window == nullptr)
            return nullptr;
        window->FindSubView(shown == ID("jmvw") ? ID("view") : ID("jmvw"))->Show(false, false);
        if (shown != ID("jmvw"))
            window->FindSubView(ID("shap"))->Show(false, false);
        auto* view = dynamic_cast<TOffscreenPicture*>(window->FindSubView(shown));
        view->SetDoDisposeOffscreen(false);
        if (auto* editor = dynamic_cast<TJunkMaskView*>(view))
            editor->SetOffscreen(picture);
        else if (auto* selection = dynamic_cast<TCompositeMaskPicture*>(view))
            selection->SetOffscreen(picture);
        window->Open();
        kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); });
        return window;
    }
    QPoint OnScreen(TView* view, long h, long v) const {
        const CLongPoint_AC global = view->LocalToGlobal(CLongPoint_AC(h, v));
        return fPresenter->ToQt(Point{SInt16(global.v), SInt16(global.h)});
    }
    QPoint CentreOf(TView* view) const {
        const CLongPoint_AC size = view->GetSize();
        return OnScreen(view, size.h / 2, size.v / 2);
    }
    bool Click(QPoint at) const { return kDriver.RunXdotool(MoveTo(at, {"click", "1"})); }
    bool Drag(QPoint from, QPoint to) const {
        const QPoint middle((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        return kDriver.RunXdotool(
            MoveTo(from, {"mousedown", "1", "sleep", "0.4", "mousemove", std::to_string(middle.x()),
                          std::to_string(middle.y()), "sleep", "0.4", "mousemove", std::to_string(to.x()),
                          std::to_string(to.y()), "sleep", "0.4", "mouseup", "1"}));
    }
    bool Shot(const char* name) const {
        for (int i = 0; i < 5; ++i)
            gApplication->PollEvent(false);
        return displaytest::SaveScreenshot(kOutput / name);
    }
};

TEST_F(MaskDialogsDisplay, TheOperatorDrawsAGarbageMaskAndAnExclusionOutline) {
    GreenScreenFrame frame(600, 800);
    makeTree("mask-display");
    filetest::writeFile(tree() / "portrait.jpg", "JPEG DATA");
    const FSSpec file = specIn(tree(), "portrait.jpg");

    // The garbage mask: a rectangle over the light stand on the left, an oval round the head, and an outline
    // round the shoulders.
    TWindow* junk = OpenDialog(kJunkMaskDialogView, ID("jmvw"), frame.foreground);
    ASSERT_NE(junk, nullptr);
    auto* editor = dynamic_cast<TJunkMaskView*>(junk->FindSubView(ID("jmvw")));
    const Rect fitted = editor->GetFittedRect();
    const long left = fitted.left, top = fitted.top, width = fitted.right - fitted.left,
               height = fitted.bottom - fitted.top;
    auto at = [&](double x, double y) { return OnScreen(editor, left + long(x * width), top + long(y * height)); };
    ASSERT_TRUE(Drag(at(0.03, 0.05), at(0.18, 0.6)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return editor->GetShapes().size() == 1; }));
    ASSERT_TRUE(Click(CentreOf(junk->FindSubView(ID("oval")))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return ChosenShapeKind(*editor) == FOUR_CHAR_CODE("oval"); }));
    ASSERT_TRUE(Drag(at(0.3, 0.08), at(0.7, 0.45)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return editor->GetShapes().size() == 2; }));
    ASSERT_TRUE(Click(CentreOf(junk->FindSubView(ID("free")))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return editor->IsFreeForm(); }));
    for (auto [x, y] : {std::pair{0.15, 0.7}, {0.5, 0.55}, {0.85, 0.7}, {0.9, 0.97}, {0.1, 0.97}}) {
        const std::size_t before = maskeditor::PathArray() ? maskeditor::PathArray()->size() : 0;
        ASSERT_TRUE(Click(at(x, y)));
        ASSERT_TRUE(kDriver.ServeUntil([&] { return maskeditor::PathArray()->size() == before + 1; }));
    }
    EXPECT_TRUE(Shot("junk-mask-outline-being-drawn.png"));
    ASSERT_TRUE(Click(CentreOf(junk->FindSubView(ID("free")))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return editor->GetShapes().size() == 3; }));
    EXPECT_TRUE(Shot("junk-mask-three-shapes.png"));
    ASSERT_TRUE(editor->GetObjects(file));
    const auto stored = readMaskShapes(&file, kJunkMaskResourceID);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 3u);
    EXPECT_EQ((*stored)[0][0], "rectangle");
    EXPECT_EQ((*stored)[1][0], "oval");
    EXPECT_EQ((*stored)[2][0], "freeForm");
    EXPECT_EQ((*stored)[2].size(), 6u);
    junk->Close();

    // The exclusion rectangle and an outline round the subject on the selection picture.
    TWindow* exclusion = OpenDialog(kExclusionMaskDialogView, ID("view"), frame.foreground);
    ASSERT_NE(exclusion, nullptr);
    auto* picture = dynamic_cast<TCompositeMaskPicture*>(exclusion->FindSubView(ID("view")));
    const Rect shown = picture->GetPictureRect();
    auto on = [&](double x, double y) {
        return OnScreen(picture, shown.left + long(x * (shown.right - shown.left)),
                        shown.top + long(y * (shown.bottom - shown.top)));
    };
    ASSERT_TRUE(Drag(on(0.2, 0.05), on(0.8, 0.5)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return picture->GetSelectionRect(1).GetWidth() > 100; }));
    ASSERT_TRUE(Click(CentreOf(exclusion->FindSubView(ID("free")))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return picture->IsFreeForm(); }));
    for (auto [x, y] : {std::pair{0.3, 0.1}, {0.7, 0.1}, {0.9, 0.6}, {0.95, 0.98}, {0.05, 0.98}, {0.1, 0.6}}) {
        const SInt16 before = gPointCounter;
        ASSERT_TRUE(Click(on(x, y)));
        ASSERT_TRUE(kDriver.ServeUntil([&] { return gPointCounter == before + 1; }));
    }
    EXPECT_TRUE(Shot("exclusion-outline-being-drawn.png"));
    ASSERT_TRUE(Click(CentreOf(exclusion->FindSubView(ID("free")))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return !picture->IsFreeForm(); }));
    EXPECT_TRUE(Shot("exclusion-rectangle-and-outline.png"));
    MaskRecords records{};
    picture->GetSelectionData2(records);
    MaskPoints points{};
    picture->GetMaskPoints(points);
    // The rectangle in the picture's pixels: a fifth to four fifths across, near the top to half way down.
    EXPECT_NEAR(records[1].rect.left, 120, 8);
    EXPECT_NEAR(records[1].rect.right, 480, 8);
    EXPECT_NEAR(records[1].rect.bottom, 400, 8);
    // The outline's first point, counted upward from the picture's bottom edge.
    EXPECT_NEAR(points[1].h, 180, 8);
    EXPECT_NEAR(points[1].v, 720, 8);
    EXPECT_EQ(points[7].h, 0) << "six points and the end";
    exclusion->Close();
}

} // namespace
