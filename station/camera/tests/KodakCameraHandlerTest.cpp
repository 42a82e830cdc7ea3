// The Kodak camera's input handler over the simulated Kodak body: the camera set up for tethered capture at its
// connection (its old pictures deleted), a set-up step refused meaning no camera, the families' search order, and
// the capture road: a picture fired or found in camera memory arrives in the sitting folder and the image list with
// the stored Kodak settings, and a transfer cut short leaves nothing in the sitting and is tried again.
#include "foundation/TimeStrings.h"
#include "platform/camerasdk/KPDC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/SampleProfiles.h"
#include "platform/testing/SimulatedKodakCamera.h"
#include "platform/testing/SyntheticRawFiles.h"
#include "station/camera/TKodakUtilWindow.h"
#include "station/camera/TMyCanonCameraControlWindow.h"
#include "station/camera/kodak/KodakCameraEvents.h"
#include "station/camera/kodak/TKodakCameraHandler.h"
#include "station/camera/tests/CanonCameraTestSupport.h"

#include <cstring>

namespace {

using namespace canontest;
using testing_support::SimulatedKodakBackend;
using testing_support::SimulatedKodakCamera;

// Puts a Kodak handler in the place of the Canon handler that the base fixture installed, and
// gives it a simulated body. The capture tests find the camera, let a picture fire or appear in
// its memory, run Check4NewFiles passes and compare the sitting folder, the list, the deletions
// and the changes heard. Other tests write raw files straight into the sitting to check white
// balance and shared settings, or build the utility window to set the camera's clock. The Canon
// handler stays alive throughout and becomes current again before the base TearDown runs.
class KodakHandler : public CanonHandler {
protected:
    void SetUp() override {
        CanonHandler::SetUp();
        // The one listener moves to the Kodak handler's list, so what it hears during a test comes
        // from there.
        handler->GetFileList()->RemoveDependent(&listener);
        setCurrentCameraHandler(nullptr);
        setCurrentInputHandler(nullptr);
        getMyInputPrefs()->inputType = 7;
        getMyInputPrefs()->sourceKind = FOUR_CHAR_CODE("came");
        getMyInputPrefs()->confirmNewImages = 0;
        getMyInputPrefs()->previewOnExternal = 0;
        getMyInputPrefs()->kodakCameraOrder = 4;
        savedKodak = *getMyKodak760Settings();
        setMyKodak760SettingsToFactoryDefaults(getMyKodak760Settings());
        kodak = std::make_unique<TKodakCameraHandler>();
        setCurrentInputHandler(kodak.get());
        setCurrentCameraHandler(kodak.get());
        kodak->SetStartSitting(true);
        // The base fixture has already worked out the sitting folder's spec, so both handlers name
        // the same folder.
        kodak->SetStartSittingFSSpec(handler->GetStartSittingFSSpec());
        // Each handler owns its start handler, so the Kodak one gets a new object; sharing the
        // Canon one would have it deleted twice. The new one also takes its extension from the
        // Kodak camera.
        kodak->SetStartSittingHandler(new SmithSitting(*kodak));
        kodak->GetFileList()->AddDependent(&listener);
        body = kodakBackend.AddCamera(std::make_shared<SimulatedKodakCamera>());
        // The event state and the flag are global. A new-file event left by an earlier test would
        // make a lone folder change look like a picture.
        resetKPDCCheckFolderContent();
        gFolderContentChanged = false;
    }
    void TearDown() override {
        kodak->GetFileList()->RemoveDependent(&listener);
        setCurrentCameraHandler(nullptr);
        setCurrentInputHandler(nullptr);
        kodak.reset();
        *getMyKodak760Settings() = savedKodak;
        // The base TearDown takes the listener off the Canon list and shuts the Canon handler
        // down, so the state it expects is put back first.
        setCurrentInputHandler(handler.get());
        setCurrentCameraHandler(handler.get());
        handler->GetFileList()->AddDependent(&listener);
        CanonHandler::TearDown();
    }
    // Two tests lean on this size: a quarter of 640 by 480 is the 160 by 120 preview, and the
    // encoded file must be longer than 600000 bytes for the cut transfer.
    static std::vector<unsigned char> RawPicture() {
        testing_support::SyntheticRaw raw;
        raw.width = 640;
        raw.height = 480;
        return testing_support::EncodeSyntheticRaw(raw);
    }
    bool heard(long change) const { return std::count(listener.heard.begin(), listener.heard.end(), change) > 0; }
    // Anything but four bytes gives -1. A property that was never set reads as an empty vector, so
    // it can't pass for an expected 0.
    static int32_t valueOf(const std::vector<unsigned char>& bytes) {
        int32_t v = -1;
        if (bytes.size() == 4)
            std::memcpy(&v, bytes.data(), 4);
        return v;
    }

    SimulatedKodakBackend kodakBackend;
    std::shared_ptr<SimulatedKodakCamera> body;
    std::unique_ptr<TKodakCameraHandler> kodak;
    tKodak760Settings savedKodak{};
};

TEST_F(KodakHandler, FindingTheCameraSetsItUpForTetheredCaptureFromAnEmptyMemory) {
    body->AddPicture("OLD_0001.DCR", {1, 2, 3}, false);
    body->AddPicture("OLD_0002.DCR", {4, 5, 6}, false);
    EXPECT_EQ(kodak->GetExtension().ToString(), ".TIF") << "no camera yet";
    ASSERT_EQ(kodak->FindCamera(), 0);
    // The order list records each setting, the map only the last value. That is why disableCapture
    // stands here twice, for off and on again around the deletion, yet is checked once below as 0.
    EXPECT_EQ(body->propertyOrder, (std::vector<std::string>{"saveEnable", "disableCapture", "disableCapture",
                                                             "memoryFullDelete", "maxMemoryImages"}));
    EXPECT_EQ(valueOf(body->properties["saveEnable"]), 0);
    EXPECT_EQ(valueOf(body->properties["disableCapture"]), 0) << "capture enabled again after the deletion";
    EXPECT_EQ(valueOf(body->properties["memoryFullDelete"]), 1);
    EXPECT_EQ(valueOf(body->properties["maxMemoryImages"]), 20);
    EXPECT_EQ(body->deleted, (std::vector<std::string>{"OLD_0001.DCR", "OLD_0002.DCR"}));
    EXPECT_TRUE(body->HasEventProc());
    EXPECT_EQ(kodak->GetExtension().ToString(), ".DCR");
    EXPECT_EQ(kodak->GetFamilyHandler(kKodak4SLRFamily)->GetMemoryPath(), "DCS Pro 14N/MEMORY");
    CStr255_AC text;
    EXPECT_EQ(kodak->GetIconAndStatusText(text), kKodakReadyIcon);
    EXPECT_EQ(text.ToString(), "Kodak Camera Ready\xC9");
}

// The first step of the set-up is refused. Afterwards the handler must act as if no camera were
// there: grabbing gives the same -2, and checking and copying report false.
TEST_F(KodakHandler, ACameraThatRefusesItsSetUpIsNotFound) {
    body->RefuseProperty("saveEnable");
    EXPECT_EQ(kodak->FindCamera(), -2);
    EXPECT_FALSE(kodak->AnyFamilyHasCamera());
    EXPECT_FALSE(body->HasEventProc()) << "its events are no longer taken";
    EXPECT_EQ(kodak->GrabImage(), -2);
    EXPECT_FALSE(kodak->Check4NewFiles());
    FSSpec nowhere{};
    EXPECT_FALSE(kodak->CopyImageToFolder(&nowhere, false));
}

TEST_F(KodakHandler, TheFamiliesAreTriedInTheOrderOfTheCameraSearchOption) {
    // Index 0 of each order is unused and zeros fill the end. Option 5 tries codes 5, 1, 2, 4;
    // option 4 tries 4, 2, 1, 5, and option 0 gives that same order.
    const std::pair<SInt16, std::array<SInt32, 10>> cases[] = {
        {5, {0, 5, 1, 2, 4, 0, 0, 0, 0, 0}}, {4, {0, 4, 2, 1, 5, 0, 0, 0, 0, 0}}, {0, {0, 4, 2, 1, 5, 0, 0, 0, 0, 0}}};
    for (const auto& [option, order] : cases) {
        getMyInputPrefs()->kodakCameraOrder = option;
        // The order is held in the handler, so it is worked out again after each change of the
        // preference.
        kodak->GetFindCameraSortOrder();
        EXPECT_EQ(kodak->GetSearchOrder(), order) << option;
    }
    EXPECT_EQ(kodak->FindSpecificCamera(5), -2) << "code 5 has no family handler";
    auto back = kodakBackend.AddCamera(std::make_shared<SimulatedKodakCamera>(2, "ProBack", "ProBack"));
    // With the first body gone, the search has to go past its family and reach the ProBack one.
    // The loop has left option 0 in force.
    body->Unplug();
    ASSERT_EQ(kodak->FindCamera(), 0);
    EXPECT_TRUE(kodak->GetFamilyHandler(kKodakProBackFamily)->HasCamera());
    EXPECT_FALSE(kodak->GetFamilyHandler(kKodak4SLRFamily)->HasCamera());
}

TEST_F(KodakHandler, AFiredPictureArrivesInTheSittingFolderAndTheListWithTheStoredSettings) {
    ASSERT_EQ(kodak->FindCamera(), 0);
    body->SetPictureToFire(RawPicture());
    // Only the first of the three values is changed. The file must later read 230, 200, 200, which
    // shows that the stored settings were written and not just the factory ones.
    getMyKodak760Settings()->whiteBalance[0] = 230;
    EventRecord record{};
    record.what = keyDown;
    record.message = ' ';
    TToolboxEvent space(record);
    ASSERT_TRUE(kodak->DoHandleMyKeys(&space)) << "space fires the camera during a sitting";
    EXPECT_EQ(body->commands, std::vector<KPDCUInt32>{KPDCFireCommand});
    EXPECT_TRUE(gFolderContentChanged) << "a new file, then the folder's change";
    EXPECT_TRUE(kodak->Check4NewFiles());
    EXPECT_EQ(namesIn(tree() / "sitting"), std::vector<std::string>{"Smith_1.DCR"});
    ASSERT_EQ(kodak->GetNumberOfFiles(), 1);
    EXPECT_TRUE(heard(kAcquiringImage));
    EXPECT_TRUE(heard(kNewImageSaved));
    EXPECT_EQ(counts, (std::vector<std::array<SInt32, 4>>{{1, 8, 0, 0}}));
    EXPECT_EQ(body->deleted, std::vector<std::string>{"DCS_0001.DCR"}) << "out of camera memory once copied";
    EXPECT_EQ(kodak->GetCaptureCounter(), 2);

    // A separate reader opens the saved file, so the balance checked is the one on disk and not
    // one held by the handler that captured it.
    TKodakPro4SLRCameraHandler reader;
    FSSpec file = specIn(tree() / "sitting", "Smith_1.DCR");
    ASSERT_EQ(reader.OpenFileAndDoAllocation(&file), 0);
    unsigned short balance[3] = {};
    reader.GetCurrentWhiteBalance(balance);
    EXPECT_EQ(std::vector<unsigned short>(balance, balance + 3), (std::vector<unsigned short>{230, 200, 200}));
    FInfo info{};
    FSpGetFInfo(&file, &info);
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("EKwb"));
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("RAW "));
}

TEST_F(KodakHandler, APictureIsSignalledByANewFileThenAFolderChangeOrFoundByLookingIntoMemory) {
    ASSERT_EQ(kodak->FindCamera(), 0);
    body->SendEvent(KPDCFolderContentEvent);
    EXPECT_FALSE(gFolderContentChanged) << "a folder change alone is no new picture";
    body->SendEvent(KPDCAddFileEvent);
    body->SendEvent(KPDCFolderContentEvent);
    EXPECT_TRUE(gFolderContentChanged);
    // Clears the signal of the events above, so the next picture can be found only by looking into
    // camera memory.
    resetKPDCCheckFolderContent();
    gFolderContentChanged = false;

    body->AddPicture("DCS_0100.DCR", RawPicture(), false);
    // True means that a picture was found, not that it was saved: this pass returns true while the
    // sitting folder is still empty.
    EXPECT_TRUE(kodak->Check4NewFiles());
    EXPECT_TRUE(namesIn(tree() / "sitting").empty()) << "seen at this pass";
    EXPECT_TRUE(kodak->Check4NewFiles());
    EXPECT_EQ(namesIn(tree() / "sitting"), std::vector<std::string>{"Smith_1.DCR"}) << "saved at the next";
}

TEST_F(KodakHandler, ATransferCutShortLeavesNothingInTheSittingAndIsTriedAgain) {
    ASSERT_EQ(kodak->FindCamera(), 0);
    // The first block arrives whole and the second breaks off, so the transfer fails with part of
    // the picture already read.
    body->CutReadsAfter(600000);
    body->AddPicture("DCS_0001.DCR", RawPicture());
    ASSERT_GT(RawPicture().size(), 600000u) << "the cut falls in the second block";
    EXPECT_TRUE(kodak->Check4NewFiles());
    EXPECT_TRUE(namesIn(tree() / "sitting").empty()) << "no truncated picture in the sitting";
    EXPECT_TRUE(heard(kShowStatusText));
    EXPECT_FALSE(heard(kNewImageSaved));
    EXPECT_TRUE(body->deleted.empty()) << "the picture stays in camera memory";
    EXPECT_TRUE(counts.empty());

    // The largest unsigned value lifts the cut, as no picture here is that long.
    body->CutReadsAfter(~0u);
    // Two passes leave room for one that sees the picture and one that saves it. The name is still
    // Smith_1, so the failed attempt has left no file that holds it.
    kodak->Check4NewFiles();
    kodak->Check4NewFiles();
    EXPECT_EQ(namesIn(tree() / "sitting"), std::vector<std::string>{"Smith_1.DCR"});
    EXPECT_EQ(body->deleted, std::vector<std::string>{"DCS_0001.DCR"});
}

} // namespace

namespace {

TEST_F(KodakHandler, APictureStillInCameraMemoryGivesAQuarterSizePreview) {
    fs::create_directories(tree() / "profiles");
    files::SetSpecialFolderPath(kColorSyncProfilesFolderType, tree() / "profiles");
    ASSERT_TRUE(testing_support::WriteKodakProfiles(tree() / "profiles"));
    ASSERT_EQ(kodak->FindCamera(), 0);
    body->AddPicture("DCS_0001.DCR", RawPicture(), false);
    GWorldPtr preview = kodak->GetPreviewImageFromCameraNew(nullptr);
    // Put back before the preview is checked, because a failed ASSERT leaves the test at once and
    // the global path would stay set.
    files::SetSpecialFolderPath(kColorSyncProfilesFolderType, {});
    ASSERT_NE(preview, nullptr);
    Rect bounds{};
    GetPortBounds(preview, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 160);
    EXPECT_EQ(bounds.bottom - bounds.top, 120);
    EXPECT_TRUE(body->deleted.empty()) << "the preview leaves the picture in the camera";
    DisposeGWorld(preview);
}

// Raw pictures of the sitting in the list, and a picture that is not one.
class KodakSittingPictures : public KodakHandler {
protected:
    // Needs no camera, as the file goes directly into the sitting and the list. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void addRaw(const std::string& name, const std::string& model, int width = 64, int height = 48) {
        testing_support::SyntheticRaw raw;
        raw.model = model;
        raw.width = width;
        raw.height = height;
        testing_support::WriteSyntheticRaw(tree() / "sitting" / name, raw);
        ASSERT_TRUE(kodak->AddFileToList(specIn(tree() / "sitting", name)));
    }
    FSSpec sitting(const std::string& name) { return specIn(tree() / "sitting", name); }
    // Opens the file anew at each call, so it sees what has been saved. It uses EXPECT because
    // ASSERT can't stand in a function that returns a value.
    std::vector<unsigned short> balanceOf(const std::string& name) {
        TKodakPro4SLRCameraHandler reader;
        FSSpec file = sitting(name);
        EXPECT_EQ(reader.OpenFileAndDoAllocation(&file), 0) << name;
        unsigned short b[3] = {};
        reader.GetCurrentWhiteBalance(b);
        return {b[0], b[1], b[2]};
    }
};

TEST_F(KodakSittingPictures, AClickIsScaledToThePictureAndSampledOverSixteenPixels) {
    addRaw("WIDE.DCR", "DCS Pro 14N", 2010, 1000);
    TImageFileObject* image = kodak->GetFileList()->ImageAt(1);
    ASSERT_NE(image, nullptr);
    // The click is scaled by this size, and rotation 0 keeps the picture's axes in line with the
    // view's.
    image->SetFileSize(CPoint_AC(2010, 1000));
    image->SetRotation(0);
    TKodakPro4SLRCameraHandler clicked, direct;
    FSSpec file = sitting("WIDE.DCR");
    ASSERT_EQ(clicked.OpenFileAndDoAllocation(&file), 0);
    clicked.SetImageObject(image);
    // A view 200 wide and 100 high: (101, 51) is (1015.05 truncated and raised to even, 510) of the picture.
    ASSERT_EQ(clicked.DoClickBalance(Point{51, 101}, Point{100, 200}), 0);
    unsigned short fromClick[3] = {};
    clicked.GetCurrentWhiteBalance(fromClick);
    clicked.Cleanup();
    ASSERT_EQ(direct.OpenFileAndDoAllocation(&file), 0);
    // The sides are in the order top, left, bottom, right. The click falls on column 1016 and row
    // 510, and eight pixels to each side give 1008 to 1024 and 502 to 518.
    const KPDCRect area{502, 1008, 518, 1024};
    unsigned short sampled[3] = {};
    ASSERT_EQ(KPDCSampleBalance(direct.GetCurrentImage(), 0, &area, sampled, 3), 0);
    EXPECT_EQ(std::vector<unsigned short>(fromClick, fromClick + 3), std::vector<unsigned short>(sampled, sampled + 3));
}

TEST_F(KodakSittingPictures, SettingsGoToTheRawPicturesOfTheSameModelAndAMessageNamesTheOthers) {
    addRaw("A.DCR", "DCS Pro 14N");
    addRaw("B.DCR", "DCS Pro 14N");
    addRaw("C.DCR", "DCS760C");
    testing_support::WriteBytes(tree() / "sitting" / "D.JPG", testing_support::EncodeGrayJPEG(8, 8));
    ASSERT_TRUE(kodak->AddFileToList(sitting("D.JPG")));
    TKodakPro4SLRCameraHandler source;
    FSSpec a = sitting("A.DCR");
    ASSERT_EQ(source.OpenFileAndDoAllocation(&a), 0);
    const unsigned short balance[3] = {150, 200, 260};
    source.SetNewWhiteBalance(balance);
    // Adding the four pictures may have sent changes too; clearing them leaves only those of the
    // call below to be counted.
    listener.heard.clear();
    source.ApplySettingsToOtherImages(false);
    EXPECT_EQ(balanceOf("B.DCR"), (std::vector<unsigned short>{150, 200, 260}));
    EXPECT_NE(balanceOf("C.DCR"), (std::vector<unsigned short>{150, 200, 260})) << "another camera model";
    EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), kImageSettingsChanged), 2) << "A itself and B";
    const std::vector<std::string> shown = messages();
    // Two pictures are passed over, C for its model and D for not being raw, but one message must
    // cover both. A result of 0 from find means that the message begins with this text.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::string& m) { return m.find("NOT All Images Were Kodak DCR") == 0; }),
              1);
}

// The Kodak utility window's clock: the dialog shows the computer's date and time, and OK sets the clock of the
// camera found; Cancel, or OK with no camera found, sets no clock.
class KodakUtility : public KodakHandler {
protected:
    void SetUp() override {
        KodakHandler::SetUp();
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fApp = std::make_unique<TApplication>();
        RegisterFrameworkClasses();
        RegisterCameraClasses();
    }
    void TearDown() override {
        fApp.reset();
        SetResourcesFolder(fs::path(NELV_SOURCE_DIR) / "resources/common");
        KodakHandler::TearDown();
    }
    // The clock dialog of the utility window, answered with `answer`; its date and time as shown.
    std::pair<std::string, std::string> setClocks(IDType answer) {
        auto* window = dynamic_cast<TKodakUtilWindow*>(gViewServer->NewTemplateWindow(kKodakUtilityView, nullptr));
        EXPECT_NE(window, nullptr);
        // EXPECT records the failure but does not stop the helper, so a null window has to be
        // turned away here.
        if (window == nullptr)
            return {};
        std::pair<std::string, std::string> shownTexts;
        // The answer is arranged before the button is hit, because the dialog is modal and DoEvent
        // returns only once it is dismissed. The lambda's references to locals stay valid for the
        // same reason.
        WhenPosed(
            ID("kclk"),
            [&](TWindow& dialog) {
                CStr255_AC date, time;
                dynamic_cast<TStaticText*>(dialog.FindSubView(ID("date")))->GetText(date);
                dynamic_cast<TStaticText*>(dialog.FindSubView(ID("time")))->GetText(time);
                shownTexts = {date.ToString(), time.ToString()};
                dialog.Dismiss(answer);
            },
            std::chrono::seconds(30));
        window->DoEvent(mButtonHit, window->FindSubView(ID("clok")), nullptr);
        window->SetFreeOnClosing(true);
        window->Close();
        return shownTexts;
    }

    std::unique_ptr<TApplication> fApp;
};

TEST_F(KodakUtility, TheClockDialogSetsTheConnectedCamerasClockOnlyOnOK) {
    ASSERT_EQ(kodak->FindCamera(), 0);
    const auto [date, time] = setClocks(ID("canc"));
    EXPECT_EQ(date, getCurrentDateString(0).ToString());
    EXPECT_FALSE(time.empty());
    // Asks with count, because reading the map with [] would add the entry and spoil the later
    // check for 1.
    EXPECT_EQ(body->properties.count("clockTime"), 0u) << "cancelled";
    // Codes have four characters, so "ok" is filled up with two spaces.
    setClocks(ID("ok  "));
    EXPECT_EQ(body->properties.count("clockTime"), 1u);
    EXPECT_TRUE(shown("Camera's Date/Time Has Been Updated."));
}

// The body is plugged in, but FindCamera is not called, so the handler has no camera. OK then ends
// the dialog without a message and leaves the body's clock alone.
TEST_F(KodakUtility, WithNoCameraFoundOKSetsNoClock) {
    setClocks(ID("ok  "));
    EXPECT_EQ(body->properties.count("clockTime"), 0u);
    EXPECT_TRUE(messages().empty());
}

} // namespace
