// The preview window's customer and school views on a real X display (Xvfb): stepping from one customer of a
// folder to the next shows each customer's own picture, and a school sitting asks for the student in the student
// ID window, typed on the display with xdotool, and then shows that student's picture. Screenshots go to the
// test's output folder for a person to look at. Skips where Xvfb is missing.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/InternetUploadPrefs.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/orders/EmailEntry.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "station/preview/tests/display/PreviewDisplayFixture.h"
#include "widgets/PaletteReaders.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Drives one preview window with handlers the tests own: pictures are written as JPEGs into the
// tree's sitting folder, fStudents lists them, and fCamera holds the student whose files the list
// may take. SetUp installs both as the current handlers, so the window, the file filter and the
// checks see the same student. Which picture is shown is told by counting pixels of its scene's
// sky colour in a grab of the screen. NewSchoolPhotographySitting and GotoEnterEmailWindow return
// only after their modal windows are done, so a QTimer started before the call does the typing and
// clicking meanwhile.
const displaytest::Driver kCustomersDriver([] { gApplication->PollEvent(false); });

// Takes only the current student's pictures while school photography is on, as the camera side does.
class StudentFilesHandler : public TAllFilesHandler {
public:
    // With student "1234567", the name "1234567_1.jpg" passes and "7654321_1.jpg" does not. With
    // no camera handler or an empty student nothing passes, so the list stays empty until a
    // student is set.
    bool IsValidFile(TFile* file) override {
        if (!TAllFilesHandler::IsValidFile(file))
            return false;
        const TCameraHandler* camera = getCurrentCameraHandler();
        const std::string student = camera != nullptr ? camera->GetCurrentStudent().ToString() : "";
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The underscore keeps student "123" from taking "1234_1.jpg".
        return !student.empty() && file->GetName().ToString().rfind(student + "_", 0) == 0;
    }
};

class PreviewCustomersDisplayTest : public previewdisplay::PreviewDisplayTest {
protected:
    // Replaces the base version, so the preview classes are registered here again. The base SetUp
    // calls this before it makes the tree.
    void registerClasses() override {
        RegisterPreviewClasses();
        RegisterEmailEntryClasses();
        registerStandInPage();
    }

    void SetUp() override {
        PreviewDisplayTest::SetUp();
        // The skip in the base SetUp returns from that function only, so this one has to stop by
        // itself before it touches the handlers and preferences.
        if (!onDisplay())
            return;
        // The preferences are shared by the whole process. These copies must be taken before the
        // first change below, because TearDown writes them back whole.
        fSavedInput = *getMyInputPrefs();
        fSavedAdvanced = *getMyAdvanced2Prefs();
        fSavedDatabase = *getMyDatabasePrefs();
        getMyInputPrefs()->schoolPhotography = 1;
        getMyInputPrefs()->inputType = 2;
        getMyInputPrefs()->autoPreview = 0;
        getMyInputPrefs()->acceptAllFiles = 0;
        getMyAdvanced2Prefs()->productionStation = 0;
        getMyDatabasePrefs()->useDatabase = 0;
        setCurrentCameraHandler(&fCamera);
        setCurrentInputHandler(&fStudents);
        // School photography opens the school window, which places itself under the thumbnails.
        PaletteReaders readers = SetPaletteReaders({});
        // Only this reader is replaced; the others stay as the call above handed them back.
        readers.thumbNailWindowHeight = [] { return kFactoryThumbnailWindowHeight; };
        SetPaletteReaders(readers);
    }
    void TearDown() override {
        if (onDisplay()) {
            fStudents.ClearFileList();
            // The camera handler is a member of this fixture and is destroyed with it, so the
            // global pointer must not outlast the test.
            setCurrentCameraHandler(nullptr);
            *getMyInputPrefs() = fSavedInput;
            *getMyAdvanced2Prefs() = fSavedAdvanced;
            *getMyDatabasePrefs() = fSavedDatabase;
        }
        // The base goes last: it removes the tree and destroys the application and the presenter
        // that the steps above may still need.
        PreviewDisplayTest::TearDown();
    }

    // A sample scene written as a JPEG picture of that name into the sitting folder.
    void writePicture(const char* name, const previewtest::SampleScene& scene) {
        GWorldPtr image = previewtest::sceneImage(scene, 640, 426);
        // A fatal assertion leaves this helper only. The test is marked as failed but carries on
        // with its next line.
        ASSERT_EQ(writeGWorldToImageFile(image, specIn(tree() / "sitting", name), kImageKindJPEG, 72), noErr);
        myDisposeGWorld(image, false);
    }
    // The view's own origin is turned into a global point and then into Qt's coordinates; the size
    // is the view's extent, unscaled. The same rectangle serves for aiming clicks and for counting
    // pixels.
    QRect OnScreen(const TView& view) const {
        CLongRect_AC extent;
        view.GetExtent(extent);
        const Point topLeft = view.LocalToGlobal(CLongPoint_AC(0, 0)).ToPoint();
        return QRect(fPresenter->ToQt(topLeft), QSize(int(extent.GetWidth()), int(extent.GetHeight())));
    }
    // Shows the list's first picture and saves the screen; the number of pixels of the scene's sky in the view.
    int ShowFirstAndShoot(TPreviewImageWindow& window, const char* file, const previewtest::SampleScene& scene) {
        auto* view = dynamic_cast<TPreviewImage*>(window.FindSubView(FOUR_CHAR_CODE("cpic")));
        // ASSERT_NE cannot be used in a function that returns a value. The 0 returned instead
        // falls below the callers' limit of 200.
        EXPECT_NE(view, nullptr);
        if (view == nullptr)
            return 0;
        view->PreviewImage(1, true);
        window.UpdateWindow();
        // The condition is never true, so this just serves events for 400 ms to let the drawing
        // reach the display before the shot.
        kCustomersDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(400));
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / file));
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // Every second pixel is sampled each way, so the count is about a quarter of the area: a
        // patch of 40 by 20 pixels gives 200.
        return previewdisplay::pixelsNear(screen, OnScreen(*view), scene.sky);
    }

    TCameraHandler fCamera;
    StudentFilesHandler fStudents;
    tInputPrefs fSavedInput{};
    tAdvanced2Prefs fSavedAdvanced{};
    tDatabasePrefs fSavedDatabase{};
};

// The two scenes have different sky colours. After the step to BAKER the sunset's sky must be
// found and the beach's nearly gone, which catches a view that still shows the previous customer.
TEST_F(PreviewCustomersDisplayTest, TheCustomerViewShowsEachCustomersOwnPicture) {
    using previewtest::kScenes;
    writePicture("ADAMS_1.jpg", kScenes[0]); // beach
    writePicture("BAKER_1.jpg", kScenes[2]); // sunset
    for (const char* info : {"ADAMS.info", "BAKER.info"})
        filetest::writeFile(tree() / "sitting" / info, std::string(6504, '\0'));
    // The handler is given the folder and not a picture in it, so the first step below must land
    // on ADAMS rather than pass on to BAKER.
    fStudents.SetCurrentFile(folderRef(tree() / "sitting"));
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(
        kCustomersDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));

    ASSERT_EQ(window->GetNextCustomer(), 1);
    EXPECT_EQ(fCamera.GetCurrentStudent().ToString(), "ADAMS");
    // The folder holds two pictures; the filter leaves the one whose name starts with "ADAMS_".
    ASSERT_EQ(fStudents.GetNumberOfFiles(), 1);
    EXPECT_GT(ShowFirstAndShoot(*window, "customers-1-adams.png", kScenes[0]), 200) << "ADAMS's beach";

    ASSERT_EQ(window->GetNextCustomer(), 1);
    EXPECT_EQ(fCamera.GetCurrentStudent().ToString(), "BAKER");
    ASSERT_EQ(fStudents.GetNumberOfFiles(), 1);
    EXPECT_GT(ShowFirstAndShoot(*window, "customers-2-baker.png", kScenes[2]), 200) << "BAKER's sunset";
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    // A few samples may come near the beach's sky by chance after JPEG and scaling, so up to 49
    // are allowed instead of none.
    EXPECT_LT(
        previewdisplay::pixelsNear(screen, OnScreen(*window->FindSubView(FOUR_CHAR_CODE("cpic"))), kScenes[0].sky), 50)
        << "ADAMS's picture is gone";
    window->Close();
}

// The second picture belongs to another student, so a sitting that ignored the typed ID would list
// two files or show the wrong sky.
TEST_F(PreviewCustomersDisplayTest, TheSchoolSittingTakesTheStudentTypedOnTheDisplay) {
    using previewtest::kScenes;
    writePicture("1234567_1.jpg", kScenes[3]); // snow
    writePicture("7654321_1.jpg", kScenes[0]);
    fStudents.SetStartSittingFSSpec(folderRef(tree() / "sitting"));
    fStudents.SetStartSitting(true);
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(
        kCustomersDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));

    // The student ID window: once it shows, the ID is typed into 'barc' and OK clicked.
    int ticks = 0;
    std::optional<std::chrono::steady_clock::time_point> shownAt;
    pid_t typist = -1;
    pid_t clicker = -1;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        TWindow* ask = FindWindowWithIdentifier(FOUR_CHAR_CODE("stid"));
        if (ask == nullptr)
            return;
        // 1200 ticks of 50 ms are 60 seconds. Past that the window is dismissed, so that the call
        // waiting on it returns and the checks fail instead of the test hanging.
        if (ticks > 1200) {
            ask->Dismiss(FOUR_CHAR_CODE("late"));
            return;
        }
        if (!shownAt) {
            if (displaytest::ShownOnDisplay(fPresenter->GetWidget(*ask))) {
                shownAt = std::chrono::steady_clock::now();
                ask->ForceRedraw();
                ask->UpdateWindow();
            }
            return;
        }
        // The 700 ms run from the first tick that found the window on the display. The test on
        // typist makes the typing start only once.
        if (typist < 0 && std::chrono::steady_clock::now() - *shownAt >= std::chrono::milliseconds(700)) {
            displaytest::SaveScreenshot(kOutput / "school-1-student-id-window.png");
            // xdotool's "type" takes the rest of its arguments as text: the click on OK is a run of its own.
            std::vector<std::string> args =
                displaytest::ClickAt(OnScreen(*ask->FindSubView(FOUR_CHAR_CODE("barc"))).center());
            const std::vector<std::string> typed = displaytest::TypeArgs("1234567", 40);
            args.insert(args.end(), typed.begin(), typed.end());
            // Started without waiting for it: this callback runs inside the event loop, which has
            // to go on to receive the keys.
            typist = displaytest::SpawnXdotool(args);
        }
        auto* field = dynamic_cast<TStaticText*>(ask->FindSubView(FOUR_CHAR_CODE("barc")));
        // OK is clicked only when all seven digits are in the field; an earlier click could send
        // off a partial ID such as "123".
        if (typist > 0 && clicker < 0 && field != nullptr && field->GetText().ToString() == "1234567") {
            displaytest::SaveScreenshot(kOutput / "school-2-student-id-typed.png");
            clicker = displaytest::SpawnXdotool(
                displaytest::ClickAt(OnScreen(*ask->FindSubView(FOUR_CHAR_CODE("ok  "))).center()));
        }
    });
    timer.start();
    const SInt16 started = window->NewSchoolPhotographySitting(CStr255_AC());
    timer.stop();
    EXPECT_GT(typist, 0) << "the student ID window was not shown";
    // waitpid with -1 would wait for any child process, so a run that never started is left out.
    for (const pid_t run : {typist, clicker})
        if (run > 0)
            waitpid(run, nullptr, 0);
    EXPECT_GT(clicker, 0) << "the typed ID did not reach the field";
    EXPECT_EQ(started, 1);
    EXPECT_EQ(fCamera.GetCurrentStudent().ToString(), "1234567");
    ASSERT_EQ(fStudents.GetNumberOfFiles(), 1) << "the sitting lists the student's pictures";
    EXPECT_GT(ShowFirstAndShoot(*window, "school-3-sitting-of-the-student.png", kScenes[3]), 200)
        << "the student's snow picture";
    window->Close();
    fStudents.SetStartSitting(false);
}

// The customer's e-mail entry over the picture, full screen: the address typed and OK clicked on the display, the
// confirmation answered and the entry finished.
TEST_F(PreviewCustomersDisplayTest, TheCustomerTypesAnAddressOverThePictureFullScreen) {
    using previewtest::kScenes;
    // SetUp turns school photography on for the fixture; TearDown puts the saved value back.
    getMyInputPrefs()->schoolPhotography = 0;
    // The fixture does not save the upload preferences, so this test keeps its own copy.
    const tInternetUploadPrefs savedUpload = *getMyInternetUploadPrefs();
    getMyInternetUploadPrefs()->locationID = 17;
    writePicture("Anna_0001.jpg", kScenes[1]);
    fCamera.SetCurrentStudent(CStr255_AC("Anna"));
    fStudents.AddFileToList(new TFile(specIn(tree() / "sitting", "Anna_0001.jpg")));
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(
        kCustomersDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    ShowFirstAndShoot(*window, "email-0-picture.png", kScenes[1]);

    // Each window, once it has shown for a moment, is shot and worked with xdotool; the next waits for that run.
    struct Step {
        IDType window;
        const char* shot;
        // Called when the step is due, not when the table is built, because the click points are
        // read from the window on the display.
        std::function<std::vector<std::string>(TWindow&)> input;
    };
    const std::vector<Step> steps = {
        {FOUR_CHAR_CODE("emlw"), "email-1-entry.png",
         [&](TWindow& w) {
             std::vector<std::string> args =
                 displaytest::ClickAt(OnScreen(*w.FindSubView(FOUR_CHAR_CODE("emai"))).center());
             const std::vector<std::string> typed = displaytest::TypeArgs("anna@example.com", 30);
             args.insert(args.end(), typed.begin(), typed.end());
             return args;
         }},
        {FOUR_CHAR_CODE("emlw"), "email-2-typed.png",
         [&](TWindow& w) { return displaytest::ClickAt(OnScreen(*w.FindSubView(FOUR_CHAR_CODE("ok  "))).center()); }},
        {FOUR_CHAR_CODE("emlc"), "email-3-confirm.png",
         [&](TWindow& w) { return displaytest::ClickAt(OnScreen(*w.FindSubView(FOUR_CHAR_CODE("ok  "))).center()); }},
        {FOUR_CHAR_CODE("emla"), "email-4-another.png",
         [&](TWindow& w) { return displaytest::ClickAt(OnScreen(*w.FindSubView(FOUR_CHAR_CODE("ok  "))).center()); }},
    };
    // Index of the step still to be done; it equals steps.size(), here 4, once the last run has
    // been started.
    size_t next = 0;
    pid_t running = -1;
    std::vector<pid_t> runs;
    // The window whose showing was last timed. The first two steps share one window, so the second
    // does not wait for it to show again.
    TWindow* acted = nullptr;
    std::optional<std::chrono::steady_clock::time_point> shownAt;
    CLongRect_AC entryFrame;
    std::string typed;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        TWindow* modal = gApplication->GetModalWindow();
        // After 60 seconds each tick cancels the modal window then in front, so windows opened
        // over one another are closed in turn until the call returns.
        if (++ticks > 1200) {
            if (modal != nullptr)
                modal->Dismiss(FOUR_CHAR_CODE("cncl"));
            return;
        }
        if (next >= steps.size() || modal == nullptr || modal->GetIdentifier() != steps[next].window)
            return;
        // With WNOHANG a result of 0 means the run is still going. Once it has ended this call
        // also collects it, and the later waitpid on the same process returns at once with an
        // error that is ignored.
        if (running > 0 && waitpid(running, nullptr, WNOHANG) == 0)
            return;
        running = -1;
        // The typed address must have reached the field before OK is clicked.
        if (next == 1) {
            auto* field = dynamic_cast<TEditText*>(modal->FindSubView(FOUR_CHAR_CODE("emai")));
            if (field == nullptr || field->GetText().ToString() != "anna@example.com")
                return;
            typed = field->GetText().ToString();
            // The text and frame are kept now, as the window will have closed by the time they are
            // checked.
            modal->GetFrame(entryFrame);
        }
        // A new window is first waited for and redrawn, and its pause starts on this tick; the
        // input follows on a later one.
        if (modal != acted || !shownAt) {
            if (!displaytest::ShownOnDisplay(fPresenter->GetWidget(*modal)))
                return;
            acted = modal;
            shownAt = std::chrono::steady_clock::now();
            modal->ForceRedraw();
            modal->UpdateWindow();
            return;
        }
        if (std::chrono::steady_clock::now() - *shownAt < std::chrono::milliseconds(500))
            return;
        displaytest::SaveScreenshot(kOutput / steps[next].shot);
        running = displaytest::SpawnXdotool(steps[next].input(*modal));
        runs.push_back(running);
        // The pause starts again here, so the next step in the same window comes at least 500 ms
        // after this run was started.
        shownAt = std::chrono::steady_clock::now();
        ++next;
    });
    timer.start();
    window->GotoEnterEmailWindow();
    timer.stop();
    for (const pid_t run : runs)
        if (run > 0)
            waitpid(run, nullptr, 0);
    EXPECT_EQ(next, steps.size()) << "the entry's windows were not all worked";
    EXPECT_EQ(typed, "anna@example.com");
    const Rect display = GetDisplayBounds(GetMainScreenDevice());
    EXPECT_EQ(entryFrame.GetWidth(), display.right - display.left) << "the entry fills the display";
    const tEmailRecord& first = getMyEmailAddresses()[0];
    // The address is a Pascal string: byte 0 holds the length, 16 for this address, and the
    // characters start at byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&first.emailAddress[1]), first.emailAddress[0]),
              "anna@example.com");
    // The address table is shared by the process, so it is emptied to keep this entry out of later
    // tests.
    std::memset(getMyEmailAddresses(), 0, sizeof(tEmailRecord) * kEmailRecords);
    *getMyInternetUploadPrefs() = savedUpload;
    window->Close();
}

} // namespace
