// The camera status window (view 1211) on the simulated Canon camera without a display: the text, colour and icon
// of every change code, the capture states as they happen, the shutter button and the title of a production
// station.
#include "station/camera/TCameraStatusWindow.h"
#include "station/camera/tests/CanonCameraTestSupport.h"

#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPicture.h"
#include "prefs/Advanced2Prefs.h"

namespace {

using namespace canontest;

// Announces change codes on the handler's image list and checks the text, colour and icon the
// status window then shows. Codes are sent by hand through Changed or arise from the simulated
// camera as the handler polls it. shownIn reads the window's present state, while StatusRecorder
// keeps the state after each change, which a single look at the end would miss. For that the
// recorder must join the list after the window has opened, and leave it before the window closes.
// The byte \xC9 in the texts is the Mac Roman ellipsis.
const std::string kReady = " Camera Ready\xC9";

// What the window shows: text, red or not, icon.
struct Shown {
    std::string text;
    bool red;
    SInt16 icon;
    bool operator==(const Shown&) const = default;
};

// Reads the state from the views themselves. The colour must be pure black or pure red, so one
// bool is enough to describe it, and any other colour fails here.
Shown shownIn(TWindow* window) {
    auto* text = dynamic_cast<TStaticText*>(window->FindSubView(ID("stat")));
    auto* icon = dynamic_cast<TIcon*>(window->FindSubView(ID("icn1")));
    // A missing view gives a text that no expected row holds, so the comparison fails with a
    // readable value instead of a null being used.
    if (text == nullptr || icon == nullptr)
        return {"<no status views>", false, 0};
    const RGBColor colour = text->GetTextStyle().tsColor;
    EXPECT_TRUE((colour.red == 0 || colour.red == 65535) && colour.green == 0 && colour.blue == 0);
    return {text->GetText().ToString(), colour.red == 65535, icon->GetIconID()};
}

std::string titleOf(const TWindow* window) {
    CStr255_AC title;
    window->GetTitle(title);
    return title.ToString();
}

// Hears the image list after the window and keeps what the window showed for each change.
class StatusRecorder : public MDependable_AC {
public:
    explicit StatusRecorder(TWindow* window) : fWindow(window) {}
    // The window is read during the update, so the pair is right only if the window has already
    // dealt with the same change.
    void DoUpdate(long change, MDependable_AC*, void*, CDependencySpace_AC*) override {
        seen.push_back({change, shownIn(fWindow)});
    }
    // Not owned: the window has to stay open for as long as the recorder is on the list.
    TWindow* fWindow;
    std::vector<std::pair<long, Shown>> seen;
};

class CameraStatusWindowTest : public CanonControlWindow {
protected:
    void SetUp() override {
        CanonControlWindow::SetUp();
        // The whole record is copied, so a test may change its fields freely and TearDown puts
        // them back.
        savedAdvanced = *getMyAdvanced2Prefs();
        getMyInputPrefs()->inputType = 18;
    }
    void TearDown() override {
        *getMyAdvanced2Prefs() = savedAdvanced;
        CanonControlWindow::TearDown();
    }
    // Gives null when the view cannot be made or is of another class, so callers assert on it.
    // Closing the window is left to the caller.
    TCameraStatusWindow* openWindow() {
        auto* window =
            dynamic_cast<TCameraStatusWindow*>(gViewServer->NewTemplateWindow(kCameraStatusWindowView, nullptr));
        if (window != nullptr)
            window->Open();
        return window;
    }
    tAdvanced2Prefs savedAdvanced{};
};

TEST_F(CameraStatusWindowTest, EveryChangeCodeShowsItsTextColourAndIcon) {
    ASSERT_EQ(handler->FindCamera(), 0);
    TCameraStatusWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsListening());
    EXPECT_EQ(shownIn(window), (Shown{kReady, false, kCanonReadyIcon})) << "the handler's status on opening";
    // The order of the rows matters, since a code the window ignores is expected to show the row
    // before it. Colour and icon are separate: 1337 is black with icon 1211, while 1601 is red
    // with icon 1210.
    const struct {
        long change;
        Shown shown;
    } cases[] = {
        {kAcquiringImage, {"Acquiring Image From Camera\xC9", true, 1211}},
        {kImageAdded, {kReady, false, kCanonReadyIcon}},
        {1329, {"Re-Try Data Transfer\xC9", true, 1211}},
        {1328, {kReady, false, kCanonReadyIcon}},
        {1332, {"New file detected\xC9", true, 1211}},
        {1340, {kReady, false, kCanonReadyIcon}},
        {1337, {"Synchronizing\xC9", false, 1211}},
        {kCardUnmounted, {"PC-Card was unmounted\xC9", false, 1210}},
        {kCameraDisconnected, {"CAMERA DISCONNECTED!", true, 1211}},
        {kShowStatusText, {kReady, false, kCanonReadyIcon}},
        {kCameraUpdatingFile, {"CAMERA IS UPDATING IMAGE FILE\xC9", true, 1211}},
        {1601, {"WAITING for System To START...", true, 1210}},
        {1602, {"SCAN YOUR BARCODE...", true, 1211}},
        {1603, {"Waiting to Grab Image1...", true, 1211}},
        {1604, {"Waiting to Grab Image2...", true, 1211}},
        {1605, {"WAITING for System To Release...", true, 1211}},
        {1606, {"ERROR: cAccessIOStateForceQuit...", true, 1211}},
        // Codes the window does not show leave the line as it is.
        {kNewImageSaved, {"ERROR: cAccessIOStateForceQuit...", true, 1211}},
        {kImageSettingsChanged, {"ERROR: cAccessIOStateForceQuit...", true, 1211}},
        {1607, {"ERROR: cAccessIOStateHasERROR...", true, 1211}},
        {kShowStatusText, {kReady, false, kCanonReadyIcon}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        handler->GetFileList()->Changed(c.change, nullptr);
        EXPECT_EQ(shownIn(window), c.shown);
    }
    // Opening again does not listen twice: one change, one update.
    window->Open();
    StatusRecorder recorder(window);
    handler->GetFileList()->AddDependent(&recorder);
    handler->GetFileList()->Changed(kAcquiringImage, nullptr);
    EXPECT_EQ(recorder.seen.size(), 1u);
    handler->GetFileList()->RemoveDependent(&recorder);
    close(window);
}

TEST_F(CameraStatusWindowTest, ShowsTheCamerasCaptureStatesAsTheyHappen) {
    ScopedVirtualClock clock{1000};
    ASSERT_EQ(handler->FindCamera(), 0);
    TCameraStatusWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    StatusRecorder recorder(window);
    handler->GetFileList()->AddDependent(&recorder);

    // A picture taken with the window's own shutter button arrives: busy, then ready again.
    camera->queueShutterPicture("IMG_0001.JPG", pictureBytes(10, 1));
    // The hit is given straight to the window, so no mouse or display is needed.
    window->DoEvent(mButtonHit, window->FindSubView(ID("grab")), nullptr);
    // The simulated camera logs its commands as text, so the release is looked up as the word, the
    // SDK constant's number and a zero parameter.
    const std::string shutter = "Command " + std::to_string(kEdsCameraCommand_TakePicture) + " 0";
    EXPECT_NE(std::find(camera->commands().begin(), camera->commands().end(), shutter), camera->commands().end())
        << "the shutter button releases the camera's shutter";
    // The queued picture comes in only when the handler polls, so the changes are recorded during
    // this call.
    handler->Check4NewFiles();
    // Stops the test here if fewer came, since entries 0 and 1 are read next; later changes are
    // allowed.
    ASSERT_GE(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0],
              (std::pair<long, Shown>{kAcquiringImage, {"Acquiring Image From Camera\xC9", true, 1211}}));
    EXPECT_EQ(recorder.seen[1], (std::pair<long, Shown>{kImageAdded, {kReady, false, kCanonReadyIcon}}));
    EXPECT_EQ(shownIn(window), (Shown{kReady, false, kCanonReadyIcon}));

    // The camera goes away in the middle of a download: an error, then gone.
    recorder.seen.clear();
    // Set before the picture is taken. The picture is 100 bytes longer than one download chunk, so
    // it cannot arrive in a single chunk.
    camera->unplugAfter(5);
    camera->takePicture("IMG_0002.JPG", pictureBytes(kCanonDownloadChunk + 100, 2));
    handler->Check4NewFiles();
    EXPECT_EQ(shownIn(window), (Shown{"CAMERA DISCONNECTED!", true, 1211}));

    // Back again: ready in black.
    recorder.seen.clear();
    camera->plugIn();
    // Each pass moves the clock 30 ticks and polls once, until the handler has its camera back.
    // The limit of 20 passes, 600 ticks, keeps a failed reconnection from looping for ever.
    for (int pass = 0; pass < 20 && handler->IsCameraDisconnected(); ++pass) {
        clock->advance(30);
        handler->Check4NewFiles();
    }
    // The whole list is compared: the return is announced by one change, and the passes before it
    // announce nothing.
    EXPECT_EQ(recorder.seen,
              (std::vector<std::pair<long, Shown>>{{kShowStatusText, {kReady, false, kCanonReadyIcon}}}));
    handler->GetFileList()->RemoveDependent(&recorder);
    close(window);
}

TEST_F(CameraStatusWindowTest, TheShutterButtonIsOnlyThereForTetheredCameras) {
    const struct {
        SInt16 inputType;
        bool shown;
    } cases[] = {{7, true}, {17, true}, {18, true}, {1, false}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputType);
        // Set before the window opens, and each case opens a new one.
        getMyInputPrefs()->inputType = c.inputType;
        TCameraStatusWindow* window = openWindow();
        ASSERT_NE(window, nullptr);
        // The button exists for each of these input types; only whether it is shown differs.
        ASSERT_NE(window->FindSubView(ID("grab")), nullptr);
        EXPECT_EQ(window->FindSubView(ID("grab"))->IsShown(), c.shown);
        close(window);
    }
    // With a hot-folder input a shutter click (were one to arrive) has no camera handler to reach.
    getMyInputPrefs()->inputType = 1;
    // The camera is found first, so an unchanged command count comes from the input type and not
    // from a camera that was never there. The count is taken afterwards, which leaves out whatever
    // commands the search itself sends.
    ASSERT_EQ(handler->FindCamera(), 0);
    const std::size_t before = camera->commands().size();
    TCameraStatusWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    window->DoEvent(mButtonHit, window->FindSubView(ID("grab")), nullptr);
    EXPECT_EQ(camera->commands().size(), before);
    close(window);
}

// The flag alone switches the title, and the number is put in after "#". A second window is opened
// after the change, as the first was titled under the old setting.
TEST_F(CameraStatusWindowTest, AProductionStationNamesItsNumberInTheTitle) {
    getMyAdvanced2Prefs()->productionStation = 0;
    TCameraStatusWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(titleOf(window), "Camera Status");
    close(window);
    getMyAdvanced2Prefs()->productionStation = 1;
    getMyAdvanced2Prefs()->stationNumber = 4;
    window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(titleOf(window), "sitting status window #4");
    close(window);
}

} // namespace
