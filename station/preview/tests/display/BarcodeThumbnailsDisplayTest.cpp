// The barcode thumbnail window on a real X display (Xvfb): a scanned student ID shows the student's pictures and
// those of the neighbouring IDs in three rows; the operator steps with the "+" key and the Next button, marks with
// the rows' buttons and the items' check boxes, and OK replaces the current list with the marked pictures.
// Screenshots go to the test's output folder for a person to look at. Skips where Xvfb is missing.
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "prefs/BarcodeAppPrefs.h"
#include "station/orders/BarcodeThumbnailWindow.h"
#include "station/orders/StudentIdentification.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "station/preview/tests/display/PreviewDisplayFixture.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// The driver is handed the application's own event poll as its callback, so the poll runs through
// gApplication as it stands at the time of each call.
const displaytest::Driver kBarcodeDriver([] { gApplication->PollEvent(false); });

class BarcodeThumbnailsDisplayTest : public previewdisplay::PreviewDisplayTest {
protected:
    void registerClasses() override {
        RegisterPreviewClasses();
        RegisterBarcodeThumbnailClasses();
        registerStandInPage();
    }
    // The base set-up comes first because onDisplay() is asked right after it. Without a display
    // nothing is saved or changed here, and TearDown makes the same check.
    void SetUp() override {
        PreviewDisplayTest::SetUp();
        if (!onDisplay())
            return;
        fSaved = *getMyBarcodeAppPrefs();
        getMyBarcodeAppPrefs()->threeBarcodes = 0;
        getMyBarcodeAppPrefs()->selectAllOnOpening = 1;
    }
    // Without the check, a skipped run would write the untouched, zeroed fSaved over the
    // preferences. The list is emptied before the base class takes its own set-up down.
    void TearDown() override {
        if (onDisplay()) {
            fHandler.ClearFileList();
            *getMyBarcodeAppPrefs() = fSaved;
        }
        PreviewDisplayTest::TearDown();
    }
    void writePicture(const char* name, const previewtest::SampleScene& scene) {
        GWorldPtr image = previewtest::sceneImage(scene, 480, 320);
        ASSERT_EQ(writeGWorldToImageFile(image, specIn(tree() / "sitting", name), kImageKindJPEG, 72), noErr);
        myDisposeGWorld(image, false);
    }
    // Maps the view's own origin to global coordinates and then to Qt's. The size is the extent's,
    // taken over unscaled.
    QRect OnScreen(const TView& view) const {
        CLongRect_AC extent;
        view.GetExtent(extent);
        const Point topLeft = view.LocalToGlobal(CLongPoint_AC(0, 0)).ToPoint();
        return QRect(fPresenter->ToQt(topLeft), QSize(int(extent.GetWidth()), int(extent.GetHeight())));
    }
    // A row that does not exist gives an empty list, the same as a row without pictures.
    static std::vector<std::string> rowNames(TMyThumbnailListWindow& w, SInt16 row) {
        std::vector<std::string> names;
        if (TThumbnailListView* view = w.Row(row))
            for (const auto& file : view->GetImageList())
                names.push_back(file->GetName().ToString());
        return names;
    }
    // A missing row, item or check box counts as unmarked, so a step's done check can poll this
    // safely at any moment.
    static bool marked(TMyThumbnailListWindow& w, SInt16 row, IDType item) {
        TView* view = w.Row(row) != nullptr ? w.Row(row)->FindSubView(item) : nullptr;
        auto* mark = view != nullptr ? dynamic_cast<TCheckBox*>(view->FindSubView(FOUR_CHAR_CODE("mark"))) : nullptr;
        return mark != nullptr && mark->IsOn();
    }
    tBarcodeAppPrefs fSaved{};
};

TEST_F(BarcodeThumbnailsDisplayTest, TheRowsStepMarkAndReplaceTheList) {
    if (!onDisplay())
        GTEST_SKIP() << gSkipReason;
    using previewtest::kScenes;
    writePicture("12_01.jpg", kScenes[0]);
    writePicture("12_02.jpg", kScenes[2]);
    writePicture("11_01.jpg", kScenes[1]);
    writePicture("13_01.jpg", kScenes[3]);
    writePicture("10_01.jpg", kScenes[2]);
    // Carries 12 inside a longer ID: never one of 12's pictures.
    writePicture("4120_01.jpg", kScenes[3]);
    // This picture is in the list beforehand, so the final comparison can tell replacing from
    // appending: appended, the list would hold four names instead of three.
    writePicture("old_1.jpg", kScenes[0]);
    fHandler.AddFileToList(new TFile(specIn(tree() / "sitting", "old_1.jpg")));
    fHandler.SetCurrentFile(specIn(tree() / "sitting", "old_1.jpg"));

    // One round of the operator's work: the screenshot taken before the input (null for none), the
    // xdotool arguments that make the input, and the condition to wait for before the next step.
    // The last step has no condition, since OK ends the window.
    struct Step {
        const char* shot;
        std::function<std::vector<std::string>(TMyThumbnailListWindow&)> input;
        std::function<bool(TMyThumbnailListWindow&)> done;
    };
    std::vector<std::vector<std::string>> opened;
    bool openedMarked = false;
    // The position is worked out when the step runs, so the window must already be up and laid
    // out.
    const auto click = [&](TView* view) { return displaytest::ClickAt(OnScreen(*view).center()); };
    const std::vector<Step> steps = {
        {"barcode-1-rows-of-12.png",
         [&](TMyThumbnailListWindow& w) {
             // The rows are read before "+" changes them, and compared only after the window has
             // closed.
             opened = {rowNames(w, 1), rowNames(w, 2), rowNames(w, 3)};
             openedMarked = marked(w, 1, FOUR_CHAR_CODE("tn01")) && marked(w, 1, FOUR_CHAR_CODE("tn02"));
             // "+" steps to the ID below.
             std::vector<std::string> args = click(w.FindSubView(FOUR_CHAR_CODE("sta0")));
             // The key follows the click in the same xdotool run, which keeps the two in order.
             for (const char* key : {"key", "--delay", "60", "plus"})
                 args.push_back(key);
             return args;
         },
         [](TMyThumbnailListWindow& w) { return w.GetCurrentID() == 11; }},
        {"barcode-2-plus-to-11.png",
         [&](TMyThumbnailListWindow& w) { return click(w.FindSubView(FOUR_CHAR_CODE("next"))); },
         [](TMyThumbnailListWindow& w) { return w.GetCurrentID() == 12; }},
        {nullptr,
         [&](TMyThumbnailListWindow& w) {
             // Row 1 marked with its button, and the first picture of row 2 by its check box.
             std::vector<std::string> args = click(w.FindSubView(FOUR_CHAR_CODE("slc1")));
             // Both positions are computed before either click happens, so this relies on the row
             // button leaving row 2 where it is.
             const std::vector<std::string> item =
                 click(w.Row(2)->FindSubView(FOUR_CHAR_CODE("tn01"))->FindSubView(FOUR_CHAR_CODE("mark")));
             args.insert(args.end(), item.begin(), item.end());
             return args;
         },
         [](TMyThumbnailListWindow& w) {
             return marked(w, 1, FOUR_CHAR_CODE("tn02")) && marked(w, 2, FOUR_CHAR_CODE("tn01"));
         }},
        {"barcode-3-marked.png",
         [&](TMyThumbnailListWindow& w) { return click(w.FindSubView(FOUR_CHAR_CODE("ok  "))); },
         {}},
    };
    // The timer's lambda holds these by reference. They stay alive throughout, because the modal
    // call below runs within this function.
    size_t next = 0;
    pid_t running = -1;
    std::vector<pid_t> runs;
    std::optional<std::chrono::steady_clock::time_point> shownAt;
    std::vector<UInt32> ids;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* modal = dynamic_cast<TMyThumbnailListWindow*>(gApplication->GetModalWindow());
        // 1200 ticks of 50 ms give about a minute. After that the window is dismissed, so a stuck
        // step ends in failed expectations rather than a hang.
        if (++ticks > 1200) {
            if (modal != nullptr)
                modal->Dismiss(FOUR_CHAR_CODE("canc"));
            return;
        }
        if (modal == nullptr || next >= steps.size())
            return;
        // With WNOHANG, 0 means xdotool is still running; the step waits for a later tick instead
        // of blocking the event loop that must handle the input.
        if (running > 0 && waitpid(running, nullptr, WNOHANG) == 0)
            return;
        running = -1;
        if (next > 0 && steps[next - 1].done && !steps[next - 1].done(*modal))
            return;
        // Runs once, when the window first appears: it is redrawn in full and the settling time
        // starts.
        if (!shownAt) {
            if (!displaytest::ShownOnDisplay(fPresenter->GetWidget(*modal)))
                return;
            shownAt = std::chrono::steady_clock::now();
            modal->ForceRedraw();
            modal->UpdateWindow();
            return;
        }
        // 600 ms must pass since the window appeared or the last input was started, so the
        // screenshot shows a settled window.
        if (std::chrono::steady_clock::now() - *shownAt < std::chrono::milliseconds(600))
            return;
        // Recorded before this step's input, so each entry shows the result of the step before: 12
        // on opening, 11 after "+", 12 after Next, and still 12 after marking.
        ids.push_back(modal->GetCurrentID());
        if (steps[next].shot != nullptr)
            displaytest::SaveScreenshot(kOutput / steps[next].shot);
        running = displaytest::SpawnXdotool(steps[next].input(*modal));
        runs.push_back(running);
        shownAt = std::chrono::steady_clock::now();
        ++next;
    });
    // Started before the window opens, because the next call returns only once the window is
    // dismissed; the steps run from inside it.
    timer.start();
    gotoNewThumbnailWindowMode(CStr255_AC("12"));
    timer.stop();
    // Collects the last xdotool, which no tick waits for once the window is gone. For those
    // already collected, waitpid fails at once.
    for (const pid_t run : runs)
        if (run > 0)
            waitpid(run, nullptr, 0);
    EXPECT_EQ(next, steps.size());
    using Names = std::vector<std::string>;
    EXPECT_EQ(opened, (std::vector<Names>{{"12_01.jpg", "12_02.jpg"}, {"11_01.jpg"}, {"13_01.jpg"}}));
    EXPECT_TRUE(openedMarked) << "the setting marks row 1 as the window opens";
    EXPECT_EQ(ids, (std::vector<UInt32>{12, 11, 12, 12}));
    Names list;
    for (SInt16 i = 1; i <= fHandler.GetNumberOfFiles(); ++i)
        list.push_back(fHandler.ImageAt(i)->GetFile()->GetName().ToString());
    // Row 1's two pictures come first, then the one marked in row 2. 13_01.jpg was never marked,
    // and old_1.jpg is gone.
    EXPECT_EQ(list, (Names{"12_01.jpg", "12_02.jpg", "11_01.jpg"})) << "the marked pictures replace the list";
}

} // namespace
