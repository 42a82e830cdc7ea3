// The camera interface over libgphoto2 on a machine without a camera, over the simulated camera for everything a
// camera does, the reading of libgphoto2's setting texts as the interface's values, and the libgphoto2 backend over
// a simulated libgphoto2 camera: settings on values it cannot name, errors of its event poll, what it deletes.
#include "platform/camerasdk/CameraBackend.h"
#include "platform/camerasdk/EDSDK.h"
#include "platform/camerasdk/GPhotoValues.h"
#include "platform/testing/SimulatedCamera.h"
#include "platform/testing/SimulatedGPhotoCamera.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// libgphoto2's USB port driver does not free the empty device list of a machine without any USB device (as here and
// on CI) at each detection; where a USB bus exists it keeps the list and frees it. The leak checker is told to look
// away while it detects (these are the leak checker's calls; without it they are absent).
extern "C" __attribute__((weak)) void __lsan_disable();
// Both calls are weak, so in a program linked without the leak checker their addresses are null.
// Each must therefore be compared with null before it is called.
extern "C" __attribute__((weak)) void __lsan_enable();

namespace {

// Passes the backend's answer on unchanged. There is no return between the two leak checker calls,
// so a failed detection also switches the checking back on; left off, it would hide leaks of the
// tests that follow.
EdsError detectCameras(EdsCameraListRef* list) {
    if (__lsan_disable != nullptr)
        __lsan_disable();
    EdsError error = EdsGetCameraList(list);
    if (__lsan_enable != nullptr)
        __lsan_enable();
    return error;
}

// Walks one start and one end of the interface with nothing to find: an empty list is a success,
// not an error, and only asking for a child of it fails.
TEST(GPhotoCameraInterface, StartsListsNoCameraAndStopsWhereNoneIsPluggedIn) {
    ASSERT_EQ(EdsInitializeSDK(), EDS_ERR_OK);
    EdsCameraListRef list = nullptr;
    ASSERT_EQ(detectCameras(&list), EDS_ERR_OK);
    // Starts at a number no empty list can give, so a call that succeeds without writing the count
    // would be noticed.
    EdsUInt32 count = 99;
    EXPECT_EQ(EdsGetChildCount(list, &count), EDS_ERR_OK);
    EXPECT_EQ(count, 0u) << "this machine has no camera";
    EdsBaseRef camera = nullptr;
    // With no children even index 0 is past the end. The output must stay null, as a caller would
    // otherwise hold a reference it has to release.
    EXPECT_EQ(EdsGetChildAtIndex(list, 0, &camera), EDS_ERR_INVALID_INDEX);
    EXPECT_EQ(camera, nullptr);
    // EdsRelease returns the references that remain, so 0 means the caller held the last one.
    EXPECT_EQ(EdsRelease(list), 0u);
    EXPECT_EQ(EdsGetEvent(), EDS_ERR_OK);
    EXPECT_EQ(EdsTerminateSDK(), EDS_ERR_OK);
    EXPECT_EQ(EdsTerminateSDK(), EDS_ERR_SDK_NOT_INITIALIZED) << "one end for one start";
    // The released list pointer serves only as a place for the output here; the call has to fail
    // because the interface has ended.
    EXPECT_EQ(EdsGetCameraList(&list), EDS_ERR_SDK_NOT_INITIALIZED);
}

// Av, Tv and ISO values run in steps of 8 to a stop. From f/1.4 to f/5.6 is four stops, 16 + 4 * 8
// = 48; from 1 s to 1/125 is seven, 56 + 7 * 8 = 112; from ISO 100 to 6400 is six, 72 + 6 * 8 =
// 120. A third of a stop adds 3 and two thirds add 5, as ISO 125 and 160 show with 75 and 77.
// Compensation uses the same steps as a signed byte: -1 is -8, stored as 0xF8, and -0.3 is -3,
// stored as 0xFD.
TEST(GPhotoCameraInterface, ReadsTheSettingTextsAsTheInterfaceValues) {
    // A false `known` means the text has no value of the interface, and `value` is then not
    // compared. The flag is needed because 0 is itself a real value, as for ISO "Auto" and
    // compensation "0".
    struct Case {
        EdsPropertyID property;
        const char* choice;
        bool known;
        EdsUInt32 value;
    } cases[] = {
        {kEdsPropID_Av, "5.6", true, 48},
        {kEdsPropID_Av, "f/5.6", true, 48},
        {kEdsPropID_Av, "6.3", true, 51},
        {kEdsPropID_Av, "1.4", true, 16},
        {kEdsPropID_Av, "22", true, 80},
        {kEdsPropID_Av, "implicit auto", false, 0},
        {kEdsPropID_Tv, "1/125", true, 112},
        {kEdsPropID_Tv, "30", true, 16},
        {kEdsPropID_Tv, "1", true, 56},
        {kEdsPropID_Tv, "0.5", true, 64},
        {kEdsPropID_Tv, "1/8000", true, 160},
        {kEdsPropID_Tv, "bulb", true, 12},
        {kEdsPropID_ISOSpeed, "100", true, 72},
        {kEdsPropID_ISOSpeed, "125", true, 75},
        {kEdsPropID_ISOSpeed, "160", true, 77},
        {kEdsPropID_ISOSpeed, "6400", true, 120},
        {kEdsPropID_ISOSpeed, "Auto", true, 0},
        {kEdsPropID_ExposureCompensation, "0", true, 0},
        {kEdsPropID_ExposureCompensation, "0.3", true, 3},
        {kEdsPropID_ExposureCompensation, "0.5", true, 4},
        {kEdsPropID_ExposureCompensation, "0.7", true, 5},
        {kEdsPropID_ExposureCompensation, "-0.3", true, 0xFD},
        {kEdsPropID_ExposureCompensation, "-1", true, 0xF8},
        {kEdsPropID_ExposureCompensation, "-3", true, 0xE8},
        {kEdsPropID_ExposureCompensation, "+2", true, 16},
        {kEdsPropID_WhiteBalance, "Auto", true, 0},
        {kEdsPropID_WhiteBalance, "Shadow", true, 8},
        {kEdsPropID_WhiteBalance, "Flash", true, 5},
        {kEdsPropID_WhiteBalance, "Unknown value 0099", false, 0},
        {kEdsPropID_ImageQuality, "Large Fine JPEG", true, 0x00130F0F},
        {kEdsPropID_ImageQuality, "RAW + Large Fine JPEG", true, 0x00640013},
        {kEdsPropID_ImageQuality, "RAW", true, 0x00640F0F},
        {kEdsPropID_SaveTo, "Internal RAM", true, kEdsSaveTo_Host},
        {kEdsPropID_ProductName, "anything", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.property) + " " + c.choice);
        // For the rows that expect 0, this start value would match even if nothing were written,
        // so there the returned flag carries the check.
        EdsUInt32 value = 0;
        EXPECT_EQ(camerasdk::EdsValueFromGPhotoChoice(c.property, c.choice, value), c.known);
        if (c.known) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// Runs the public interface against a simulated camera. Tests steer and inspect the device through
// `camera`, and reach it as an application would through `ref`, which the fixture releases at the
// end.
class SimulatedCameraInterface : public testing::Test {
protected:
    void SetUp() override {
        // The camera is plugged in before the interface starts, so the first list a test asks for
        // already holds it.
        camera = std::make_shared<SimulatedCamera>("Canon EOS 5D");
        backend.plugIn(camera);
        ASSERT_EQ(EdsInitializeSDK(), EDS_ERR_OK);
    }
    void TearDown() override {
        // A test that fails before it takes a camera from the list leaves `ref` null. The release
        // comes before the end of the interface, while the reference still belongs to a running
        // one.
        if (ref != nullptr)
            EdsRelease(ref);
        EdsTerminateSDK();
    }
    // The first camera of the list, its session open.
    EdsError openFirst() {
        // Overwrites `ref` without releasing what it held, so a test that opens a second time must
        // release the old reference first. An error of any step is returned and the later steps
        // are skipped.
        EdsCameraListRef list = nullptr;
        EdsError error = EdsGetCameraList(&list);
        if (error == EDS_ERR_OK)
            error = EdsGetChildAtIndex(list, 0, &ref);
        // The list can go before the session opens, because the child taken from it holds a
        // reference of its own.
        EdsRelease(list);
        return error == EDS_ERR_OK ? EdsOpenSession(ref) : error;
    }

    SimulatedCameraBackend backend;
    std::shared_ptr<SimulatedCamera> camera;
    EdsCameraRef ref = nullptr;
};

TEST_F(SimulatedCameraInterface, ListsThePluggedCamerasAndOpensTheirSessions) {
    EdsCameraListRef list = nullptr;
    ASSERT_EQ(EdsGetCameraList(&list), EDS_ERR_OK);
    EdsUInt32 count = 0;
    EdsGetChildCount(list, &count);
    EXPECT_EQ(count, 1u);
    // Taken into the fixture's `ref`, so TearDown releases it even if a later assertion ends the
    // test.
    ASSERT_EQ(EdsGetChildAtIndex(list, 0, &ref), EDS_ERR_OK);
    EXPECT_EQ(EdsRelease(list), 0u);
    EdsDeviceInfo info{};
    ASSERT_EQ(EdsGetDeviceInfo(ref, &info), EDS_ERR_OK);
    EXPECT_STREQ(info.szDeviceDescription, "Canon EOS 5D");
    EXPECT_EQ(info.deviceSubType, 1u);
    EdsUInt32 value = 1;
    // Listing a camera and reading its device information work without a session, but setting a
    // property does not.
    EXPECT_EQ(EdsSetPropertyData(ref, kEdsPropID_SaveTo, 0, 4, &value), EDS_ERR_SESSION_NOT_OPEN);

    // The refusal holds until it is set back to EDS_ERR_OK. The same reference is then opened
    // again, which shows that a refused opening leaves it usable.
    camera->refuseSession(EDS_ERR_DEVICE_BUSY);
    EXPECT_EQ(EdsOpenSession(ref), EDS_ERR_DEVICE_BUSY);
    EXPECT_FALSE(camera->sessionOpen());
    camera->refuseSession(EDS_ERR_OK);
    EXPECT_EQ(EdsOpenSession(ref), EDS_ERR_OK);
    EXPECT_TRUE(camera->sessionOpen());
    EXPECT_EQ(EdsCloseSession(ref), EDS_ERR_OK);
    EXPECT_FALSE(camera->sessionOpen());

    camera->unplug();
    // A new list is needed to see the change. `count` still holds 1 from the first list, so the 0
    // below must really have been written.
    ASSERT_EQ(EdsGetCameraList(&list), EDS_ERR_OK);
    EdsGetChildCount(list, &count);
    EXPECT_EQ(count, 0u) << "an unplugged camera is not listed";
    EdsRelease(list);
}

TEST_F(SimulatedCameraInterface, PropertiesAreDescribedReadAndTakenOrRefused) {
    // The first number is the current value, the list after it the choices offered: f/5.6 with one
    // stop to either side.
    camera->setProperty(kEdsPropID_Av, 48, {40, 48, 56});
    camera->setProperty(kEdsPropID_Tv, 112, {104, 112});
    // The value tried later, 104, is among the choices of Tv, so the failure comes from this
    // refusal and not from an unlisted value.
    camera->refuseProperty(kEdsPropID_Tv);
    camera->setProductName("EOS-1D Mark III and a name longer than the buffer of thirty-two bytes");
    ASSERT_EQ(openFirst(), EDS_ERR_OK);

    EdsPropertyDesc desc{};
    ASSERT_EQ(EdsGetPropertyDesc(ref, kEdsPropID_Av, &desc), EDS_ERR_OK);
    ASSERT_EQ(desc.numElements, 3);
    EXPECT_EQ(desc.propDesc[2], 56);
    // White balance was never given to this camera, so asking for its choices is an error rather
    // than an empty list.
    EXPECT_EQ(EdsGetPropertyDesc(ref, kEdsPropID_WhiteBalance, &desc), EDS_ERR_NOT_SUPPORTED);

    EdsDataType type = 0;
    EdsUInt32 size = 0;
    // The size is asked for first and then passed to the read as the room available, the order a
    // caller needs for a property whose size it does not know.
    ASSERT_EQ(EdsGetPropertySize(ref, kEdsPropID_Av, 0, &type, &size), EDS_ERR_OK);
    EXPECT_EQ(type, kEdsDataType_UInt32);
    EXPECT_EQ(size, 4u);
    EdsUInt32 value = 0;
    ASSERT_EQ(EdsGetPropertyData(ref, kEdsPropID_Av, 0, size, &value), EDS_ERR_OK);
    EXPECT_EQ(value, 48u);

    value = 56;
    EXPECT_EQ(EdsSetPropertyData(ref, kEdsPropID_Av, 0, 4, &value), EDS_ERR_OK);
    EXPECT_EQ(camera->value(kEdsPropID_Av), 56u) << "taken";
    value = 104;
    EXPECT_NE(EdsSetPropertyData(ref, kEdsPropID_Tv, 0, 4, &value), EDS_ERR_OK);
    EXPECT_EQ(camera->value(kEdsPropID_Tv), 112u) << "refused: unchanged";

    // A value is never copied beyond the caller's size.
    char name[33];
    // The buffer has 33 bytes but the call is told 32, so the last `x` is a guard: a copy of the
    // whole long name, or a terminator put after the 32nd byte, would overwrite it.
    std::fill(std::begin(name), std::end(name), 'x');
    ASSERT_EQ(EdsGetPropertyData(ref, kEdsPropID_ProductName, 0, 32, name), EDS_ERR_OK);
    EXPECT_EQ(name[32], 'x');
    // Takes six characters by count, so the check does not depend on the cut name being
    // terminated.
    EXPECT_EQ(std::string(name, 6), "EOS-1D");
}

// A downloaded picture as the interface's handler sees it.
struct Download {
    // Static, because the interface takes plain function pointers; the Download comes back through
    // `context`. The whole transfer runs inside the handler, during EdsGetEvent, so a test can
    // read its results as soon as that call returns.
    static EdsError onObject(EdsObjectEvent event, EdsBaseRef item, void* context) {
        auto* self = static_cast<Download*>(context);
        self->events.push_back(event);
        EdsDirectoryItemInfo info{};
        EdsGetDirectoryItemInfo(item, &info);
        self->name = info.szFileName;
        EdsStreamRef stream = nullptr;
        // CreateAlways replaces an existing file, so cases that share a path do not see the bytes
        // of the case before.
        self->result = EdsCreateFileStreamEx(self->path.c_str(), kEdsFileCreateDisposition_CreateAlways,
                                             kEdsAccess_ReadWrite, &stream);
        // Set after the stream is created and before the loop, so no byte is fetched, the file
        // stays empty and the transfer goes to EdsDownloadCancel below.
        if (self->cancel)
            self->result = EDS_ERR_OPERATION_CANCELLED;
        // Ten bytes in chunks of 4 are fetched as 4, 4 and 2. `done` stays below the size inside
        // the loop, so the unsigned subtraction cannot wrap. A failed chunk ends the loop, and a
        // size of 0 skips it and counts as complete.
        for (EdsUInt64 done = 0; self->result == EDS_ERR_OK && done < info.size;) {
            EdsUInt64 n = std::min<EdsUInt64>(self->chunk, info.size - done);
            self->result = EdsDownload(item, n, stream);
            if (self->result == EDS_ERR_OK)
                done += n;
        }
        // Every transfer is ended one way or the other. The answer goes into `ended`, so that
        // `result` keeps the error that stopped the download.
        self->ended = self->result == EDS_ERR_OK ? EdsDownloadComplete(item) : EdsDownloadCancel(item);
        EdsRelease(stream);
        // The handler owns the reference to the item it is given and must release it, after the
        // last call that uses it.
        EdsRelease(item);
        // A failed download is still a handled event; tests learn of the failure from `result`.
        return EDS_ERR_OK;
    }
    static EdsError onState(EdsStateEvent event, EdsUInt32, void* context) {
        auto* self = static_cast<Download*>(context);
        self->states.push_back(event);
        // Notes how many pictures had arrived when the state event came, which is how a test can
        // tell their order within a single EdsGetEvent. A later state event overwrites the number.
        self->picturesBeforeState = self->events.size();
        return EDS_ERR_OK;
    }
    std::string path;
    // Smaller than the pictures used in these tests, so that an uncancelled download takes more
    // than one call.
    EdsUInt64 chunk = 4;
    bool cancel = false;
    std::size_t picturesBeforeState = 0;
    std::vector<EdsObjectEvent> events;
    std::vector<EdsStateEvent> states;
    std::string name;
    EdsError result = EDS_ERR_OK;
    EdsError ended = EDS_ERR_OK;
};

TEST_F(SimulatedCameraInterface, ACaptureIsDeliveredAndDownloadedOrCutShortOrLostWithTheCamera) {
    TempFolder folder;
    // Both limits count bytes. The largest unsigned number stands for no limit, since no picture
    // here reaches it.
    struct Case {
        const char* what;
        EdsUInt64 cutAfter;
        EdsUInt64 unplugAfter;
        bool whole;
        bool unplugged;
    } cases[] = {
        {"whole", ~EdsUInt64(0), ~EdsUInt64(0), true, false},
        {"cut short", 8, ~EdsUInt64(0), false, false},
        {"unplugged mid-download", ~EdsUInt64(0), 4, false, true},
    };
    const std::vector<unsigned char> picture = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back a camera that a case before has unplugged. Both limits are then set anew, so
        // none carries over from one case to the next.
        camera->plugIn();
        camera->cutDownloadsAfter(c.cutAfter);
        camera->unplugAfter(c.unplugAfter);
        // Must come before openFirst, which overwrites `ref`.
        if (ref != nullptr)
            EdsRelease(ref);
        ref = nullptr;
        ASSERT_EQ(openFirst(), EDS_ERR_OK);
        // The handlers keep this object's address, so it has to outlive the event calls of its
        // case. A fresh one per case also starts with empty event lists.
        Download download;
        download.path = (folder.path() / "picture").string();
        EdsSetObjectEventHandler(ref, kEdsObjectEvent_All, Download::onObject, &download);
        EdsSetCameraStateEventHandler(ref, kEdsStateEvent_All, Download::onState, &download);
        camera->queueShutterPicture("IMG_0001.JPG", picture);
        const int completedBefore = camera->completedTransfers();
        // The command only takes the queued picture. The handler runs in EdsGetEvent, which the
        // application must call to receive anything.
        ASSERT_EQ(EdsSendCommand(ref, kEdsCameraCommand_TakePicture, 0), EDS_ERR_OK);
        EXPECT_TRUE(download.events.empty()) << "events wait for their delivery";
        ASSERT_EQ(EdsGetEvent(), EDS_ERR_OK);
        ASSERT_EQ(download.events, std::vector<EdsObjectEvent>{kEdsObjectEvent_DirItemRequestTransfer});
        EXPECT_EQ(download.name, "IMG_0001.JPG");
        std::ifstream in(download.path, std::ios::binary);
        std::vector<unsigned char> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (c.whole) {
            EXPECT_EQ(download.result, EDS_ERR_OK);
            EXPECT_EQ(got, picture);
            EXPECT_EQ(camera->completedTransfers(), completedBefore + 1);
            EXPECT_EQ(camera->readSizes().back(), 2u) << "the last chunk is what remains";
        } else {
            EXPECT_NE(download.result, EDS_ERR_OK);
            // The bytes that came before the break may be in the file, so the check asks only for
            // fewer than ten, not for an empty file.
            EXPECT_LT(got.size(), picture.size());
            EXPECT_EQ(camera->completedTransfers(), completedBefore);
        }
        // A second delivery, for a shut-down caused by the download inside the first one. For a
        // camera that stays plugged in it must bring no state event.
        EdsGetEvent();
        EXPECT_EQ(download.states.size(), c.unplugged ? 1u : 0u);
        if (c.unplugged) {
            EXPECT_EQ(download.states[0], kEdsStateEvent_Shutdown);
            EXPECT_FALSE(camera->plugged());
        }
    }
}

// The libgphoto2 backend over a simulated libgphoto2 camera, its first camera's session open.
class GPhotoBackend : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(EdsInitializeSDK(), EDS_ERR_OK);
        openNewest();
    }
    // Plugs the camera in and opens it, the newest of the list, with a fresh download as its handlers' context.
    void openNewest() {
        library->plugIn(camera);
        if (ref != nullptr)
            EdsRelease(ref);
        ref = nullptr;
        EdsCameraListRef list = nullptr;
        ASSERT_EQ(EdsGetCameraList(&list), EDS_ERR_OK);
        EdsUInt32 count = 0;
        EdsGetChildCount(list, &count);
        // Cameras of earlier cases may still be listed, so the one just plugged in is taken from
        // the end of the list and not from index 0.
        ASSERT_EQ(EdsGetChildAtIndex(list, EdsInt32(count) - 1, &ref), EDS_ERR_OK);
        EdsRelease(list);
        ASSERT_EQ(EdsOpenSession(ref), EDS_ERR_OK);
        // Assigned in place, so the address given to the handlers stays the same for the whole
        // life of the fixture. The path has to be set again, as the assignment clears it.
        download = Download{};
        download.path = (folder.path() / "picture").string();
        EdsSetObjectEventHandler(ref, kEdsObjectEvent_All, Download::onObject, &download);
        EdsSetCameraStateEventHandler(ref, kEdsStateEvent_All, Download::onState, &download);
    }
    void TearDown() override {
        EdsRelease(ref);
        EdsTerminateSDK();
    }
    // Gives an empty vector both for an empty file and for one that cannot be opened, so a missing
    // download fails a comparison instead of ending the test.
    std::vector<unsigned char> downloaded() {
        std::ifstream in(download.path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Declared before `backend`, which is built from it: members are built in the order of their
    // declaration and destroyed in reverse, so the backend goes first.
    std::shared_ptr<SimulatedGPhotoLibrary> library = std::make_shared<SimulatedGPhotoLibrary>();
    std::shared_ptr<SimulatedGPhotoCamera> camera = std::make_shared<SimulatedGPhotoCamera>();
    ScopedGPhotoBackend backend{library};
    EdsCameraRef ref = nullptr;
    TempFolder folder;
    Download download;
};

// Texts without a value of the interface still get a number, which must lead back to the text. The
// cases cover such a text as the current choice and as one among others, for three properties.
TEST_F(GPhotoBackend, ASettingOnAValueTheInterfaceCannotNameIsReadShownAsTheCameraNamesItAndChanged) {
    struct Case {
        EdsPropertyID property;
        const char* setting;
        std::vector<std::string> choices;
        std::string current;
    } cases[] = {
        {kEdsPropID_ImageQuality, "imageformat", {"Large Fine JPEG", "Smaller JPEG", "mRAW", "RAW"}, "mRAW"},
        {kEdsPropID_ImageQuality, "imageformat", {"Large Fine JPEG", "Smaller JPEG"}, "Smaller JPEG"},
        {kEdsPropID_ISOSpeed, "iso", {"Auto", "100", "Unknown value 0099"}, "Unknown value 0099"},
        {kEdsPropID_ExposureCompensation,
         "exposurecompensation",
         {"-1", "0", "Unknown value 00c8"},
         "Unknown value 00c8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        // Changes the setting while the session is open, so each case also requires that the
        // choices and the current value are those of now.
        camera->setSetting(c.setting, c.choices, c.current);
        EdsPropertyDesc desc{};
        ASSERT_EQ(EdsGetPropertyDesc(ref, c.property, &desc), EDS_ERR_OK);
        ASSERT_EQ(desc.numElements, EdsInt32(c.choices.size())) << "every choice is listed";

        EdsDataType type = 0;
        EdsUInt32 size = 0;
        ASSERT_EQ(EdsGetPropertySize(ref, c.property, 0, &type, &size), EDS_ERR_OK);
        EXPECT_EQ(size, 4u);
        EdsUInt32 current = 0;
        ASSERT_EQ(EdsGetPropertyData(ref, c.property, 0, size, &current), EDS_ERR_OK);
        char name[64] = {};
        // The current value is turned back into text, which proves that the number stands for this
        // very choice and not for unknown ones in general.
        ASSERT_EQ(EdsGetPropertyValueName(ref, c.property, current, sizeof name, name), EDS_ERR_OK);
        EXPECT_EQ(name, c.current) << "shown as the camera names it";

        // Each value of the list can be set, the ones the interface names and the ones it does not.
        for (EdsInt32 i = desc.numElements - 1; i >= 0; --i) {
            const EdsUInt32 value = EdsUInt32(desc.propDesc[i]);
            ASSERT_EQ(EdsSetPropertyData(ref, c.property, 0, 4, &value), EDS_ERR_OK);
            // Entry i of the description must stand for choice i of the camera, so an entry that
            // is left out or moved would set the wrong text.
            EXPECT_EQ(camera->current(c.setting), c.choices[std::size_t(i)]);
            // A name is given exactly for the values the interface has none of its own for. "RAW"
            // converts to 0x00640F0F, so asking for its name fails; "mRAW" does not convert, so
            // its name is found.
            const bool named = EdsGetPropertyValueName(ref, c.property, value, sizeof name, name) == EDS_ERR_OK;
            EdsUInt32 own = 0;
            EXPECT_EQ(named, !camerasdk::EdsValueFromGPhotoChoice(c.property, c.choices[std::size_t(i)], own));
        }
    }
    // A name is cut to the caller's room, and terminated.
    camera->setSetting("imageformat", {"Large Fine JPEG", "mRAW"}, "mRAW");
    // Computed from the text alone, without asking the camera, yet the backend must recognise it
    // as its own value for that choice.
    const EdsUInt32 mraw = camerasdk::GPhotoUnnamedValue("mRAW");
    // Filled without a zero, so the terminator must come from the call: four bytes hold "mRA" and
    // the zero.
    char small[4] = {'x', 'x', 'x', 'x'};
    ASSERT_EQ(EdsGetPropertyValueName(ref, kEdsPropID_ImageQuality, mraw, sizeof small, small), EDS_ERR_OK);
    EXPECT_STREQ(small, "mRA");
}

TEST_F(GPhotoBackend, APassingPollErrorIsAskedAgainAndOnlyACameraThatIsGoneClosesItsSessionPicturesFirst) {
    const std::vector<unsigned char> picture = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The passes count calls of EdsGetEvent from 1. In the first case the two poll errors take
    // passes 1 and 2, and the picture comes at pass 3. The twenty errors of the third case
    // outnumber the eight passes run, and stand for a port that does not recover.
    struct Case {
        const char* what;
        std::vector<int> pollFailures;
        int sizeFailures;
        bool announcedBefore; // at a first pass, before the polls fail
        bool unplug;
        int passToPicture;  // 0: never
        int passToShutDown; // 0: never
    } cases[] = {
        {"busy, then an I/O error, then the picture", {GP_ERROR_CAMERA_BUSY, GP_ERROR_IO}, 0, false, false, 3, 0},
        {"the size told at the third ask only", {}, 2, false, false, 3, 0},
        {"failing for good on its port: its picture first", std::vector<int>(20, GP_ERROR_IO_READ), 6, true, false, 6,
         6},
        {"unplugged", {}, 0, false, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a camera of its own, on a port of its own.
        camera = std::make_shared<SimulatedGPhotoCamera>("Canon EOS 7D", "usb:002,00" + std::to_string(&c - cases));
        openNewest();

        int pass = 1;
        camera->failSizes(c.sizeFailures, GP_ERROR_CAMERA_BUSY);
        // Here the picture is announced while the polls still work, but its size cannot be read
        // yet. That uses up pass 1, so the loop below starts at pass 2 with a picture pending.
        if (c.announcedBefore) {
            camera->takePicture("IMG_0001.JPG", picture);
            EXPECT_EQ(EdsGetEvent(), EDS_ERR_OK);
            EXPECT_TRUE(download.events.empty()) << "its size is not told yet";
            ++pass;
        } else if (!c.unplug) {
            camera->takePicture("IMG_0001.JPG", picture);
        }
        camera->failPolls(c.pollFailures);
        if (c.unplug)
            camera->unplug();
        int pictureAt = 0;
        int shutDownAt = 0;
        // Runs to the eighth pass even when everything has arrived, so that a second shut-down or
        // a late, unexpected event would still be caught.
        for (; pass <= 8; ++pass) {
            // Failed polls and a lost camera do not show in the return value; the application
            // hears of the loss only through its state handler.
            EXPECT_EQ(EdsGetEvent(), EDS_ERR_OK);
            // Keeps the first pass only, and 0 if the event never comes, to match the numbers of
            // the table.
            if (pictureAt == 0 && !download.events.empty())
                pictureAt = pass;
            if (shutDownAt == 0 && !download.states.empty())
                shutDownAt = pass;
        }
        EXPECT_EQ(pictureAt, c.passToPicture);
        EXPECT_EQ(shutDownAt, c.passToShutDown);
        if (c.passToPicture != 0) {
            EXPECT_EQ(download.result, EDS_ERR_OK);
            EXPECT_EQ(downloaded(), picture) << "never handed out empty";
        }
        EXPECT_LE(download.states.size(), 1u) << "one shut-down, then none";
        // Picture and shut-down fall in the same pass in such a case, so the pass numbers cannot
        // tell their order; the count taken in the state handler does.
        if (c.passToShutDown != 0 && c.passToPicture != 0) {
            EXPECT_EQ(download.picturesBeforeState, 1u) << "the picture went out before the shut-down";
        }
    }
}

// A picture is deleted from the camera only if the switch to the computer was accepted and the
// download completed. Each of the other cases breaks one of these conditions and must leave it
// there.
TEST_F(GPhotoBackend, OnlyAPictureTakenIntoTheCamerasMemoryForTheComputerIsDeletedThere) {
    const std::vector<unsigned char> picture = {9, 8, 7, 6, 5};
    struct Case {
        const char* what;
        EdsUInt32 saveTo;
        int refusal;
        bool cancel;
        bool deleted;
    } cases[] = {
        {"into the camera's memory for the computer", kEdsSaveTo_Host, GP_OK, false, true},
        {"switching to the computer failed: the card copy stays", kEdsSaveTo_Host, GP_ERROR_CAMERA_BUSY, false, false},
        {"onto the card", kEdsSaveTo_Camera, GP_OK, false, false},
        {"into the memory, the download cancelled", kEdsSaveTo_Host, GP_OK, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the card, so saving to the computer needs a real change of the
        // setting, and a refused change leaves the camera on the card.
        camera->setSetting("capturetarget", {"Internal RAM", "Memory card"}, "Memory card");
        camera->refuseSetting("capturetarget", c.refusal);
        const EdsError set = EdsSetPropertyData(ref, kEdsPropID_SaveTo, 0, 4, &c.saveTo);
        // Compares two truths: setting must succeed exactly when the camera does not refuse, so
        // the refusal has to reach the caller.
        EXPECT_EQ(set == EDS_ERR_OK, c.refusal == GP_OK);
        // Deletions add up over the cases, as the same camera serves them all; only the difference
        // belongs to this case.
        const std::size_t before = camera->deleted().size();
        // The session and its handlers stay from SetUp, so only the contents are reset. Otherwise
        // the events of earlier cases would break the count of one below.
        download = Download{};
        download.path = (folder.path() / "picture").string();
        download.cancel = c.cancel;
        camera->takePicture("IMG_0002.JPG", picture);
        ASSERT_EQ(EdsGetEvent(), EDS_ERR_OK);
        // The picture is offered for download wherever it was stored, also on the card and after a
        // refused switch.
        ASSERT_EQ(download.events.size(), 1u);
        EXPECT_EQ(download.result == EDS_ERR_OK, !c.cancel);
        EXPECT_EQ(camera->deleted().size(), before + (c.deleted ? 1 : 0));
        if (!c.deleted) {
            EXPECT_FALSE(camera->folderOf("IMG_0002.JPG").empty()) << "still on the camera";
        }
    }
}

} // namespace
