// The overlay browser on a real X display (Xvfb) through the display presenter, worked with real input from
// xdotool: a drop page shows its file overlay; an option-click on it opens the category's browser docked at the
// bottom of the screen, with one thumbnail column per graphic whose name shows as the mouse rests over its picture;
// a click selects a column and a drag of that column
// onto the overlay puts its graphic on the page; a double click on another column applies that one. Screenshots
// of each state go to the test's output folder. Skips where Xvfb or xdotool is missing.
#include "foundation/HighQualityResize.h"
#include "foundation/ImageImportExport.h"
#include "platform/files/Files.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/TempFolder.h"
#include "station/composition/TDropView.h"
#include "station/editor/EditorClasses.h"
#include "station/editor/OverlayBrowsers.h"
#include "station/editor/OverlayFolders.h"
#include "station/editor/tests/OverlayViewSupport.h"
#include "station/editor/tests/SetupWindowsSupport.h"
#include "station/layout/LayoutClasses.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TOverlayObject.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WidgetClasses.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace setupwindowstest;
// One continuous session runs from the drop page to the browser and back, so each step starts from
// the state the step before it left. The fixture writes three JPEG graphics into one category
// folder, points the overlay code at it and resets those globals afterwards. Input goes to screen
// points worked out from view coordinates, and kDriver then serves application events until a
// condition on the views holds or the time runs out. Whether a graphic was applied is read from
// the file name in the overlay's object; the screenshots are only saved, not compared.
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class OverlayBrowserDisplayTest : public displaytest::FrameworkDisplayTest {
protected:
    OverlayBrowserDisplayTest() : FrameworkDisplayTest({StationResources()}) {}

    void RegisterClasses() override {
        RegisterWidgetClasses();
        InitUFields();
        RegisterLayoutClasses();
        RegisterEditorClasses();
    }
    // The base set-up comes first because it can skip the test. After a skip nothing below has
    // been installed, which is why TearDown asks the same question before it undoes the hooks.
    void SetUp() override {
        FrameworkDisplayTest::SetUp();
        if (IsSkipped())
            return;
        fStation.emplace(fTemp.path(), "com.nelv.tests.overlaybrowser.display");
        InstallResizeProgressHooks();
        overlayviewtest::InstallReadersAndOverlayViews();
        // The folder constant is a Mac name, so it is turned into its disk form before it joins a
        // path.
        fGraphics = fTemp.path() / files::MacNameToDiskName(kOverlayGraphicsFolderName);
        // Three framed graphics of their own colours.
        const struct {
            const char* name;
            QColor color;
        } graphics[] = {
            {"Red.jpg", QColor(220, 40, 40)}, {"Green.jpg", QColor(40, 170, 60)}, {"Blue.jpg", QColor(40, 80, 220)}};
        for (const auto& graphic : graphics) {
            // A new QImage holds undefined pixels, so it is filled with white before anything is
            // painted.
            QImage image(160, 160, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setBrush(graphic.color);
            painter.setPen(QPen(Qt::black, 4));
            // The ellipse spans 10 to 150 in a picture 160 wide. With half of the 4 pixel pen
            // outside that line, about 8 pixels of white stay on each side.
            painter.drawEllipse(10, 10, 140, 140);
            // Painting ends here so that no painter is still active on the image while it is
            // saved.
            painter.end();
            fs::create_directories(fGraphics / "Borders");
            // A failure here is fatal to SetUp: GoogleTest then leaves out the test body but still
            // runs TearDown.
            ASSERT_TRUE(image.save(QString::fromStdString((fGraphics / "Borders" / graphic.name).string()), "JPG"));
        }
        SetOverlayGraphicsFolder(FolderOf(fGraphics));
    }
    void TearDown() override {
        if (!IsSkipped()) {
            overlayviewtest::ResetReadersAndOverlayViews();
            // An empty FSSpec replaces the folder, so the global no longer names a place in this
            // test's temporary folder.
            SetOverlayGraphicsFolder(FSSpec{});
            SetResizeProgressHooks({});
        }
        fStation.reset();
        FrameworkDisplayTest::TearDown();
    }

    // Takes a point in the view's own coordinates through global coordinates to Qt's screen
    // coordinates, the ones given to xdotool.
    QPoint OnScreen(const TView* view, const CLongPoint_AC& local) const {
        return fPresenter->ToQt(view->LocalToGlobal(local).ToPoint());
    }
    static void Photograph(const char* name) {
        // The condition is never true, so events are served for the full 300 ms and pending
        // drawing can reach the display before the screenshot.
        kDriver.ServeUntil([] { return false; }, 300ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / name));
    }
    // The cast is unchecked: the view must hold a file overlay object. The name is a Pascal string
    // with its length in byte 0 and its text from byte 1, so "Blue.jpg" is stored as 8 followed by
    // eight characters.
    static std::string FileNameOf(TOverlayView* view) {
        const auto* file = static_cast<TFileOverlayObject*>(view->GetOverlayObject());
        return std::string(reinterpret_cast<const char*>(file->fOverlayFile.name + 1), file->fOverlayFile.name[0]);
    }

    TempFolder fTemp;
    fs::path fGraphics;
    // Optional, so that it is built only when the test really runs and can be destroyed in
    // TearDown before the base class takes down its own part.
    std::optional<OwnStation> fStation;
};

TEST_F(OverlayBrowserDisplayTest, ABrowsedGraphicIsDraggedOntoTheDropPagesOverlayAndAnotherAppliedByDoubleClick) {
    // A window with a drop page of 4 by 3 inches, a red overlay of 1.5 inches square on it.
    auto* window = new TWindow;
    window->SetTitle(CStr255_AC("Drop Page"));
    window->Resize(CLongPoint_AC(320, 240), false);
    window->Locate(CLongPoint_AC(60, 60), false);
    auto* page = new TDropView;
    page->fWidthInches = 4;
    page->fHeightInches = 3;
    // The page size in points follows from the inches at 72 to the inch: 4 × 72 = 288 and, below,
    // 3 × 72 = 216.
    page->fPageWidth = 288;
    page->fPageHeight = 216;
    window->AddSubView(page);
    auto* object =
        TFileOverlayObject::New(CLongRect_AC(LayoutFixed(36), LayoutFixed(36), LayoutFixed(144), LayoutFixed(144)));
    // The spec first stands for the folder; writing a file name into it makes it name a file
    // there.
    FSSpec red = FolderOf(fGraphics / "Borders");
    // Eight bytes are copied: the length byte 7 and the seven letters of the name, without the
    // terminating zero.
    std::memcpy(red.name, "\x07Red.jpg", 8);
    object->SetNewFile(red, CStr255_AC("Borders").Ptr());
    object->SetConstants();
    page->AddObject(object);
    // The views are built from the page's objects, so the overlay has to be added first. The
    // rectangle is 288 by 216, equal to the page in points, which lays it out at one to one.
    page->BuildViews(CLongRect_AC(10, 10, 298, 226));
    ASSERT_FALSE(page->GetSubViews().empty());
    auto* overlay = dynamic_cast<TOverlayView*>(page->GetSubViews()[0]);
    ASSERT_NE(overlay, nullptr);
    window->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    Photograph("overlay-1-drop-page.png");

    // An option-click on the overlay opens the browser of its category.
    const QPoint onOverlay = OnScreen(overlay, CLongPoint_AC(50, 50));
    // Key and button go in one xdotool run, so alt, standing for the option key, is held for the
    // whole click and released only after the button.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::MoveTo(
        onOverlay, {"keydown", "alt", "mousedown", "1", "sleep", "0.1", "mouseup", "1", "keyup", "alt"})));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return overlay->GetBrowserWindow() != nullptr; }, 10s));
    TWindow* browser = overlay->GetBrowserWindow();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*browser)); }));
    auto* list = dynamic_cast<TFolderOverlayList*>(browser->FindSubView(ID("smpc")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetNumberOfColumns(), 3);
    Photograph("overlay-2-browser-opened.png");

    // The columns are found by file name, so the test does not depend on their order. Columns
    // count from 1, which leaves 0 to mean not found.
    SInt16 blue = 0, green = 0;
    for (SInt16 column = 1; column <= 3; ++column) {
        const std::string name(reinterpret_cast<const char*>(list->GraphicAt(column).name + 1),
                               list->GraphicAt(column).name[0]);
        blue = name == "Blue.jpg" ? column : blue;
        green = name == "Green.jpg" ? column : green;
    }
    ASSERT_TRUE(blue > 0 && green > 0);
    // Gives the screen point of the middle of a column's cell; the strip has its thumbnails in row
    // 1.
    const auto cellCentre = [&](SInt16 column) {
        CLongRect_AC cell;
        list->GetCellRect(GridCell(column, 1), cell);
        return OnScreen(list, CLongPoint_AC((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    };

    // Resting over the blue column's picture shows its name.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::MoveTo(cellCentre(blue), {})));
    // The name appears only after the pointer has rested a while, so both visibility and text are
    // awaited together.
    EXPECT_TRUE(kDriver.ServeUntil([] { return QToolTip::isVisible() && QToolTip::text() == "Blue.jpg"; }, 10s))
        << QToolTip::text().toStdString();
    Photograph("overlay-2a-balloon.png");

    // A click selects the blue column; a drag of it onto the overlay puts it on the page.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(cellCentre(blue))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return list->IsColumnSelected(blue); }, 10s));
    const QPoint from = cellCentre(blue);
    // The button goes down on the blue cell and a short step of 10 pixels turns the press into a
    // drag. The pointer then stops 20 pixels above the drop point before it reaches it, so the
    // overlay sees movement before the button is released.
    const std::vector<std::string> drag = {"mousemove",
                                           "--sync",
                                           std::to_string(from.x()),
                                           std::to_string(from.y()),
                                           "mousedown",
                                           "1",
                                           "sleep",
                                           "0.3",
                                           "mousemove",
                                           std::to_string(from.x() + 10),
                                           std::to_string(from.y() - 10),
                                           "sleep",
                                           "0.2",
                                           "mousemove",
                                           std::to_string(onOverlay.x()),
                                           std::to_string(onOverlay.y() - 20),
                                           "sleep",
                                           "0.2",
                                           "mousemove",
                                           std::to_string(onOverlay.x()),
                                           std::to_string(onOverlay.y()),
                                           "sleep",
                                           "0.3",
                                           "mouseup",
                                           "1"};
    // The drag runs as its own process; its id goes to FinishXdotool together with the same
    // arguments.
    const pid_t dragging = displaytest::SpawnXdotool(drag);
    ASSERT_GT(dragging, 0);
    EXPECT_TRUE(kDriver.FinishXdotool(dragging, drag));
    // The overlay started with Red.jpg and the click only selected a column, so the blue name
    // shows that the drop took effect.
    EXPECT_TRUE(kDriver.ServeUntil([&] { return FileNameOf(overlay) == "Blue.jpg"; }, 10s)) << FileNameOf(overlay);
    window->UpdateWindow();
    Photograph("overlay-3-blue-dropped.png");

    // A double click on the green column applies it at once.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(cellCentre(green))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return list->IsColumnSelected(green); }, 10s));
    // The two clicks are 80 ms apart in one run, close enough to count as a double click. The
    // overlay still holds the blue graphic until then.
    ASSERT_TRUE(
        kDriver.RunXdotool(displaytest::MoveTo(cellCentre(green), {"click", "--repeat", "2", "--delay", "80", "1"})));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return FileNameOf(overlay) == "Green.jpg"; }, 10s)) << FileNameOf(overlay);
    window->UpdateWindow();
    Photograph("overlay-4-green-double-clicked.png");

    // The overlay gives up being the target before its window is closed, and its agreement is
    // checked.
    EXPECT_TRUE(overlay->ResignTarget());
    // Set before Close so that closing also frees the window and its views; page, overlay and
    // window must not be used afterwards.
    window->SetFreeOnClosing(true);
    window->Close();
}

} // namespace
