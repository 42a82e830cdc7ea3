// The Canon camera handler over the simulated camera: opening it, taking pictures into the sitting folder under
// the sitting's names, keeping the picture when a copy fails, downloads cut short or lost with the camera, the saved
// defaults, the keys it takes, and its control window without a display.
#include "station/camera/tests/CanonCameraTestSupport.h"

namespace {

using namespace canontest;

// The character passes through unsigned char so that one above 127 is not sign-extended into the
// higher bits of the message, where a key event carries its key code. The key code itself stays 0.
TToolboxEvent keyEvent(char character, UInt16 modifiers = 0) {
    EventRecord record{};
    record.what = keyDown;
    record.message = static_cast<unsigned char>(character);
    record.modifiers = modifiers;
    return TToolboxEvent(record);
}

TEST_F(CanonHandler, OpensTheCameraSavingToTheHostAndTellsNoCameraApart) {
    backend.unplugAll();
    // An empty bus is reported by the return value alone, without an alert, so the caller can
    // choose its own words.
    EXPECT_EQ(handler->FindCamera(), kCanonNoCameraFound) << "no camera: the caller says so";
    EXPECT_TRUE(messages().empty());
    backend.plugIn(camera);

    ASSERT_EQ(handler->FindCamera(), 0);
    EXPECT_TRUE(handler->HasCamera());
    EXPECT_TRUE(fs::is_directory(scratch()));
    EXPECT_EQ(camera->value(kEdsPropID_SaveTo), kEdsSaveTo_Host);
    // The whole command list is compared, so the order counts: the session opens first, saving is
    // turned to the host, and the capacity is then announced under a UI lock. On this camera the
    // property is set without a lock of its own, unlike on the legacy camera in the next test.
    const std::vector<std::string> expected = {
        "OpenSession", "Set 0xb = 0x2", "UILock", "SetCapacity 0x7fffffff 4096 1", "UIUnLock", "UIUnLock", "UIUnLock"};
    EXPECT_EQ(camera->commands(), expected);
    EXPECT_FALSE(handler->IsLegacyCamera());
    EXPECT_FALSE(handler->IsIEEE1394Camera());
    CStr255_AC text;
    EXPECT_EQ(handler->GetIconAndStatusText(text), kCanonReadyIcon);
    EXPECT_EQ(text.ToString(), " Camera Ready\xC9");

    handler->ExitToMain();
    EXPECT_FALSE(camera->sessionOpen());
    EXPECT_FALSE(handler->HasCamera());
}

TEST_F(CanonHandler, ALegacyCameraNeedsItsScreenLockedAroundEveryProperty) {
    auto legacy = std::make_shared<SimulatedCamera>("Canon EOS 20D", 0);
    legacy->setProperty(kEdsPropID_SaveTo, kEdsSaveTo_Camera);
    legacy->setProperty(kEdsPropID_Av, 40, {40, 48});
    backend.unplugAll();
    backend.plugIn(legacy);

    // When the lock is refused during opening, FindCamera gives up: it returns -1, shows the hint
    // about the LCD display and closes the session again, so the next attempt starts clean.
    legacy->refuseUILock(EDS_ERR_DEVICE_BUSY);
    EXPECT_EQ(handler->FindCamera(), -1);
    EXPECT_TRUE(shown("PLEASE MAKE SURE YOU TURN OFF the LCD Display On Back of Camera Body!!!"));
    EXPECT_FALSE(handler->HasCamera());
    EXPECT_FALSE(legacy->sessionOpen());

    legacy->refuseUILock(EDS_ERR_OK);
    ASSERT_EQ(handler->FindCamera(), 0);
    EXPECT_TRUE(handler->IsLegacyCamera());
    // Opening has already sent commands of its own, so only those after this count are compared.
    // Aperture 48 goes out as 0x30 to property 0x405, between one lock and one unlock.
    const std::size_t before = legacy->commands().size();
    EXPECT_EQ(handler->SetAperture(48), EDS_ERR_OK);
    EXPECT_EQ(std::vector<std::string>(legacy->commands().begin() + std::ptrdiff_t(before), legacy->commands().end()),
              (std::vector<std::string>{"UILock", "Set 0x405 = 0x30", "UIUnLock"}));

    // A lock that fails is shown and the call goes on without it.
    legacy->refuseUILock(EDS_ERR_DEVICE_BUSY);
    // Here a refused lock costs an alert but not the setting, whereas during opening the same
    // refusal ends the attempt.
    EXPECT_EQ(handler->SetAperture(40), EDS_ERR_OK);
    EXPECT_EQ(legacy->value(kEdsPropID_Av), 40u);
    EXPECT_TRUE(shown("TMyCanonCameraHandler::SetProperty => 02-27-08 kEdsCameraStatusCommand_UILock failed???"));
}

// The letter D must follow the 1 directly, after either "EOS-" or "EOS " as prefix. "EOS 10D" and
// "EOS 1000D" begin alike but have a zero there, so they must not match.
TEST_F(CanonHandler, AProductNameBeginningEOS1DIsDownloadedInOneCall) {
    struct Case {
        const char* product;
        bool oneShot;
    } cases[] = {
        // The maker's names and libgphoto2's, which have a blank for the hyphen.
        {"EOS-1D Mark II", true},  {"EOS-1Ds", true},  {"EOS 1D X", true},   {"EOS 1D Mark IV", true},
        {"EOS 1D X MarkII", true}, {"EOS 10D", false}, {"EOS 1000D", false}, {"EOS 5D", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        camera->setProductName(c.product);
        // The handler is opened and closed anew for each name, since the product name has to be in
        // place before FindCamera meets the camera.
        ASSERT_EQ(handler->FindCamera(), 0);
        EXPECT_EQ(handler->IsIEEE1394Camera(), c.oneShot);
        handler->ExitToMain();
    }
}

// The sizes sit around the chunk limit: one chunk and 5 bytes take two reads, while exactly one
// chunk takes a single read with no empty one after it. The space key fires the shutter, and
// Check4NewFiles then brings the picture through the scratch folder into the sitting.
TEST_F(CanonHandler, APictureTakenArrivesInTheSittingFolderUnderTheSittingsNameInChunks) {
    ASSERT_EQ(handler->FindCamera(), 0);
    struct Case {
        std::size_t size;
        std::vector<EdsUInt64> reads;
        const char* name;
    } cases[] = {
        {kCanonDownloadChunk + 5, {kCanonDownloadChunk, 5}, "Smith_1.JPG"},
        {kCanonDownloadChunk, {kCanonDownloadChunk}, "Smith_2.JPG"},
        {10, {10}, "Smith_3.JPG"},
    };
    std::size_t readsBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener.heard.clear();
        const std::vector<unsigned char> bytes = pictureBytes(c.size, static_cast<unsigned char>(c.size));
        camera->queueShutterPicture("IMG_0001.JPG", bytes);
        TToolboxEvent space = keyEvent(' ');
        ASSERT_TRUE(handler->DoHandleMyKeys(&space));
        handler->Check4NewFiles();
        // The camera keeps the read sizes of all downloads so far, so this round's reads are those
        // after the count taken in the last round.
        std::vector<EdsUInt64> reads(camera->readSizes().begin() + std::ptrdiff_t(readsBefore),
                                     camera->readSizes().end());
        readsBefore = camera->readSizes().size();
        EXPECT_EQ(reads, c.reads);
        const std::string got = filetest::readFile(tree() / "sitting" / c.name);
        EXPECT_EQ(std::vector<unsigned char>(got.begin(), got.end()), bytes);
        EXPECT_TRUE(namesIn(scratch()).empty()) << "the scratch file goes once copied";
        // The distance of c from the start of the array gives the round, so the file list must
        // grow by exactly one entry per picture.
        EXPECT_EQ(handler->GetFileList()->GetSize(), ArrayIndex_AC(&c - cases + 1));
        // Listeners hear of the picture in this order: being acquired, added to the list, then
        // saved.
        EXPECT_EQ(listener.heard, (std::vector<long>{kAcquiringImage, kImageAdded, kNewImageSaved}));
    }
    // One picture taken counted for each.
    const std::array<SInt32, 4> taken{1, 8, 0, 0};
    EXPECT_EQ(counts, (std::vector<std::array<SInt32, 4>>(3, taken)));
    EXPECT_EQ(camera->picturesOnCamera(), 0u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CanonHandler, AFailedCopyKeepsTheScratchPictureAndSaysSo) {
    ASSERT_EQ(handler->FindCamera(), 0);
    // The hook compares paths as they are spelled, so the sitting folder is resolved first; a
    // symbolic link left in its path could keep the two from being equal.
    const fs::path sittingPath = fs::canonical(tree() / "sitting");
    // Only creating and writing files directly in the sitting folder fail, with a disk full error.
    // The download into the scratch folder still succeeds, which leaves a whole picture waiting
    // there.
    files::SetFaultHook([&](files::Operation operation, const fs::path& path) -> OSErr {
        const bool inSitting = path.parent_path() == sittingPath;
        return inSitting && (operation == files::Operation::Create || operation == files::Operation::Write) ? dskFulErr
                                                                                                            : noErr;
    });
    camera->takePicture("IMG_0007.JPG", pictureBytes(100, 1));
    handler->Check4NewFiles();
    EXPECT_EQ(namesIn(scratch()).size(), 1u) << "the only copy of the picture stays";
    EXPECT_TRUE(namesIn(tree() / "sitting").empty());
    EXPECT_EQ(handler->GetFileList()->GetSize(), 0);
    EXPECT_TRUE(shown("Unable to copy the picture")) << testing::PrintToString(messages());
    EXPECT_EQ(listener.heard.back(), kShowStatusText);
    EXPECT_TRUE(counts.empty()) << "a picture not saved is not counted";

    // The next idle pass tries it again.
    files::SetFaultHook(nullptr);
    handler->Check4NewFiles();
    EXPECT_TRUE(namesIn(scratch()).empty());
    // The failed attempt used up no number: the picture still becomes Smith_1. It also enters the
    // file list and the count once, now that it is saved.
    EXPECT_EQ(namesIn(tree() / "sitting"), std::vector<std::string>{"Smith_1.JPG"});
    EXPECT_EQ(handler->GetFileList()->GetSize(), 1);
    EXPECT_EQ(counts.size(), 1u);
}

// Both files share the number 1 because their extensions already tell them apart. The different
// lengths, 40 and 30 bytes, show that neither took the other's contents.
TEST_F(CanonHandler, ARawAndJpegPairOfOneShotKeepTheirOwnExtensionsAndScratchNames) {
    ASSERT_EQ(handler->FindCamera(), 0);
    camera->takePicture("IMG_0009.CR2", pictureBytes(40, 2));
    camera->takePicture("IMG_0009.JPG", pictureBytes(30, 3));
    // Both camera events are delivered before any idle pass, so the two files lie in the scratch
    // folder at once and a shared scratch name would lose one of them.
    EdsGetEvent();
    EXPECT_EQ(namesIn(scratch()).size(), 2u) << "two pictures of one tick never share a scratch name";
    handler->Check4NewFiles();
    handler->Check4NewFiles();
    EXPECT_EQ(namesIn(tree() / "sitting"), (std::vector<std::string>{"Smith_1.CR2", "Smith_1.JPG"}));
    EXPECT_EQ(filetest::readFile(tree() / "sitting" / "Smith_1.CR2").size(), 40u);
    EXPECT_EQ(filetest::readFile(tree() / "sitting" / "Smith_1.JPG").size(), 30u);
}

TEST_F(CanonHandler, OutsideTextNeverChangesThePathOfASavedPicture) {
    ASSERT_EQ(handler->FindCamera(), 0);
    struct Case {
        const char* what;
        bool school;
        const char* student;
        const char* cameraName;
        // With a null name the test checks just that one regular file lands in the sitting, not
        // what it is called.
        const char* diskName;
    } cases[] = {
        {"student with a slash", true, "A/B", "IMG_0001.JPG", "A:B_1.JPG"},
        {"student climbing up", true, "../..", "IMG_0002.JPG", "..:.._1.JPG"},
        {"camera name ending in a path", false, "???", "IMG/x.j", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // School photography names the picture after the student. The third case turns it off so
        // that the camera's own file name is the outside text under test.
        getMyInputPrefs()->schoolPhotography = c.school ? 1 : 0;
        handler->SetCurrentStudent(CStr255_AC(c.student));
        camera->takePicture(c.cameraName, pictureBytes(12, 4));
        handler->Check4NewFiles();
        // One picture, inside the sitting folder: a '/' is kept in the name as ':'.
        const std::vector<std::string> names = namesIn(tree() / "sitting");
        ASSERT_EQ(names.size(), 1u) << testing::PrintToString(names);
        if (c.diskName != nullptr) {
            EXPECT_EQ(names[0], c.diskName);
        }
        EXPECT_TRUE(fs::is_regular_file(tree() / "sitting" / names[0]));
        EXPECT_TRUE(namesIn(scratch()).empty());
        // The picture is removed so that the next round again finds exactly one file in the
        // folder.
        fs::remove(tree() / "sitting" / names[0]);
    }
    // Nothing was written anywhere but the sitting and scratch folders.
    EXPECT_EQ(namesIn(tree()), (std::vector<std::string>{"misc", "sitting"}));
    EXPECT_EQ(namesIn(tree() / "misc"), std::vector<std::string>{kCanonScratchFolderName});
}

// Two failures are played in turn. A transfer that stops while the camera stays connected is
// cancelled and its partial file dropped; when the camera itself goes, the handler also marks it
// disconnected, tells the listeners and begins to look for it again.
TEST_F(CanonHandler, ADownloadCutShortOrLostWithTheCameraLeavesNothingAndTheCameraIsOpenedAgain) {
    ScopedVirtualClock clock{1000};
    ASSERT_EQ(handler->FindCamera(), 0);
    // The picture is 100 bytes longer than one chunk, so the first read succeeds and the failure
    // comes with part of the file already written.
    camera->cutDownloadsAfter(kCanonDownloadChunk);
    camera->takePicture("IMG_0010.JPG", pictureBytes(kCanonDownloadChunk + 100, 5));
    handler->Check4NewFiles();
    EXPECT_TRUE(shown("Failed EdsDownload = ["));
    EXPECT_EQ(camera->cancelledTransfers(), 1);
    EXPECT_TRUE(namesIn(scratch()).empty()) << "a part of a picture is no picture";
    EXPECT_TRUE(namesIn(tree() / "sitting").empty());

    // The same download alert is expected a second time, so the old ones are cleared. Setting
    // every bit of the limit then lifts the cut, leaving the lost camera as the cause.
    alerts->clear();
    listener.heard.clear();
    camera->cutDownloadsAfter(~EdsUInt64(0));
    camera->unplugAfter(100);
    camera->takePicture("IMG_0011.JPG", pictureBytes(kCanonDownloadChunk + 100, 6));
    handler->Check4NewFiles();
    EXPECT_TRUE(shown("Failed EdsDownload = ["));
    EXPECT_TRUE(shown("Camera has been disconnected!"));
    EXPECT_TRUE(handler->IsCameraDisconnected()) << "not back yet";
    EXPECT_TRUE(namesIn(scratch()).empty());
    EXPECT_NE(std::find(listener.heard.begin(), listener.heard.end(), kCameraDisconnected), listener.heard.end());

    // The camera is looked for again at once, then after growing waits, so that the idle passes (half a second
    // apart) mostly go without the look.
    listener.heard.clear();
    // The wait doubles from 60 ticks up to 300 and stays there. Sixty passes of 30 ticks make 1800
    // ticks, and the seven looks fall at 60, 180, 420, 720, 1020, 1320 and 1620; the next would be
    // due at 1920.
    std::vector<UInt32> waits;
    UInt32 lastLook = TickCount();
    int looks = backend.listings();
    for (int pass = 0; pass < 60; ++pass) {
        clock->advance(30);
        handler->Check4NewFiles();
        // A pass that really looks for the camera lists the cameras of the backend, so a changed
        // count marks a look and its distance from the one before is the wait.
        if (backend.listings() != looks) {
            waits.push_back(TickCount() - lastLook);
            lastLook = TickCount();
            looks = backend.listings();
        }
    }
    EXPECT_EQ(waits, (std::vector<UInt32>{60, 120, 240, 300, 300, 300, 300}));
    EXPECT_TRUE(handler->IsCameraDisconnected());
    // Fruitless looks stay quiet, so the listeners are not told again and again of the same lost
    // camera.
    EXPECT_TRUE(listener.heard.empty());

    camera->plugIn();
    int passes = 0;
    // The bound of 20 passes keeps the test from hanging should the camera not be found again.
    // Plugging in need not cut short a wait already running, hence the longest wait as the limit
    // below.
    while (handler->IsCameraDisconnected() && passes < 20) {
        clock->advance(30);
        handler->Check4NewFiles();
        ++passes;
    }
    EXPECT_LE(passes * 30, int(kCanonReopenLongestWaitTicks)) << "back within the longest wait";
    EXPECT_FALSE(handler->IsCameraDisconnected());
    EXPECT_EQ(listener.heard, std::vector<long>{kShowStatusText});
    EXPECT_TRUE(camera->sessionOpen());
}

// Opening the camera applies the saved record. A file type of 0 marks a record nobody has saved,
// and then nothing is applied, although the other fields are filled in that case too. A legacy
// marker on this newer camera holds back the image quality alone and brings a warning.
TEST_F(CanonHandler, TheSavedDefaultsAreAppliedAsTheyWereSaved) {
    // Each setting gets its current value and the list of values the camera offers; the saved
    // values are all on these lists and differ from the current ones.
    camera->setProperty(kEdsPropID_Av, 40, {40, 48});
    camera->setProperty(kEdsPropID_Tv, 100, {100, 112});
    camera->setProperty(kEdsPropID_ISOSpeed, 72, {72, 80});
    camera->setProperty(kEdsPropID_ImageQuality, 0x00120F0F, {0x00120F0F, 0x00130F0F});
    camera->setProperty(kEdsPropID_ExposureCompensation, 0, {0, 3});
    camera->setProperty(kEdsPropID_WhiteBalance, 0, {0, 1});
    struct Case {
        const char* what;
        UInt32 fileType;
        UInt16 marker;
        bool qualitySet;
        bool othersSet;
        bool warned;
    } cases[] = {
        {"factory record", 0, 0, false, false, false},
        {"saved with this kind of camera", 0x00130F0F, 0, true, true, false},
        {"saved with a legacy camera", 0x00130F0F, kCanonLegacyMarker, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alerts->clear();
        // Quality and aperture go back to their starting values, so a change made in one case is
        // not taken for one made in the next. White balance is not put back, which is why the
        // factory case, expecting 0, has to come first.
        camera->setProperty(kEdsPropID_ImageQuality, 0x00120F0F, {0x00120F0F, 0x00130F0F});
        camera->setProperty(kEdsPropID_Av, 40, {40, 48});
        CanonCameraDefaults saved;
        saved.fileType = c.fileType;
        saved.aperture = 48;
        saved.shutterSpeed = 112;
        saved.ISO = 80;
        saved.EVValue = 3;
        saved.whiteBalance = 1;
        saved.legacyMarker = c.marker;
        // The record must be written before FindCamera, because the defaults are read and applied
        // during opening.
        WriteCanonCameraDefaults(*getMyCanonCameraSettings(), saved);
        ASSERT_EQ(handler->FindCamera(), 0);
        EXPECT_EQ(camera->value(kEdsPropID_ImageQuality), c.qualitySet ? 0x00130F0Fu : 0x00120F0Fu);
        EXPECT_EQ(camera->value(kEdsPropID_Av), c.othersSet ? 48u : 40u);
        EXPECT_EQ(camera->value(kEdsPropID_WhiteBalance), c.othersSet ? 1u : 0u);
        EXPECT_EQ(shown("Your Saved Canon Defaults May Not Be Used"), c.warned);
        handler->ExitToMain();
    }
}

TEST_F(CanonHandler, OnlyTheSpaceOfASittingIsTheCamerasEveryOtherKeyGoesOn) {
    ASSERT_EQ(handler->FindCamera(), 0);
    struct Case {
        const char* what;
        char key;
        UInt16 modifiers;
        bool inSitting;
        bool handled;
    } cases[] = {
        {"space in a sitting", ' ', 0, true, true}, {"space outside a sitting", ' ', 0, false, false},
        {"a letter", 'a', 0, true, false},          {"a menu key", 'q', cmdKey, true, false},
        {"return", '\r', 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handler->SetStartSitting(c.inSitting);
        const std::size_t before = camera->commands().size();
        TToolboxEvent event = keyEvent(c.key, c.modifiers);
        // The return value says whether the key was consumed. False lets it go on to the rest of
        // the program, as the command key with 'q' must.
        EXPECT_EQ(handler->DoHandleMyKeys(&event), c.handled);
        const bool shutter = std::count(camera->commands().begin() + std::ptrdiff_t(before), camera->commands().end(),
                                        std::string("Command 0 0")) == 1;
        // The shutter command must appear exactly once for a handled key and not for the others,
        // so a key that is consumed without taking a picture fails too.
        EXPECT_EQ(shutter, c.handled);
    }
}

TEST_F(CanonHandler, AnotherObjectEventIsShownAndItsItemStillReleased) {
    // The handler passes as the callback's context, as the SDK would hand it back. The alert gives
    // the event in decimal and in hex: 0x0204 is 2 * 256 + 4 = 516.
    handleObjectEvent(0x0204, nullptr, handler.get());
    EXPECT_TRUE(shown("handleObjectEvent = [516] = [0x0204]"));
}

TEST_F(CanonControlWindow, ListsTheCamerasValuesAndSelectsItsCurrentOnes) {
    ASSERT_EQ(handler->FindCamera(), 0);
    // The window is made once the camera is open, since its popups take their lists and current
    // choices from it.
    TMyCanonCameraControlWindow* window = makeWindow();
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* id;
        std::vector<std::string> texts;
        // Popup items count from 1, so 2 under "whbl" means "Daylight". A value without a known
        // text still gets its line, which keeps items and camera values in step.
        SInt16 current;
    } cases[] = {
        {"whbl", {"Auto", "Daylight", "Shade", "WHAT White Balance???"}, 2},
        {"size", {"Large Fine Jpeg", "RAW", "RAW + Large Fine Jpeg"}, 1},
        {"aper", {"4", "5.6", "8"}, 1},
        {"shut", {"1/60", "1/125", "1/250"}, 2},
        {"isos", {"100", "200", "400"}, 2},
        {"expo",
         {"\xD0"
          "1",
          "\xD0"
          "1/3",
          "0", "+1/3", "+1"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TPopup* p = popup(window, c.id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(items(p), c.texts);
        EXPECT_EQ(p->GetCurrentItem(), c.current);
        EXPECT_FALSE(p->IsDimmed());
    }

    // A pick sets the camera at once; a value the camera refuses leaves it as it was, and nothing is shown.
    camera->refuseProperty(kEdsPropID_Tv);
    // The item is set first and the hit then sent by hand, in the order a user's pick would come.
    // Item 3 is "8" for the aperture, value 56, one stop above 48, and "1/250" for the shutter,
    // which the camera refuses.
    popup(window, "aper")->SetCurrentItem(3, false);
    window->DoEvent(mPopupHit, popup(window, "aper"), nullptr);
    popup(window, "shut")->SetCurrentItem(3, false);
    window->DoEvent(mPopupHit, popup(window, "shut"), nullptr);
    EXPECT_EQ(camera->value(kEdsPropID_Av), 56u);
    EXPECT_EQ(camera->value(kEdsPropID_Tv), 112u);
    EXPECT_TRUE(messages().empty());

    // The defaults are the six choices, stored as 280 bytes.
    window->DoEvent(mButtonHit, window->FindSubView(ID("defa")), nullptr);
    // The record follows the popups, not the camera: the shutter is stored as 120, the refused
    // 1/250, while the camera still holds 112. Popups nobody touched give the values they opened
    // with, such as ISO 80 for "200".
    const CanonCameraDefaults saved = ReadCanonCameraDefaults(*getMyCanonCameraSettings());
    EXPECT_EQ(saved.fileType, 0x00130F0Fu);
    EXPECT_EQ(saved.whiteBalance, 1u);
    EXPECT_EQ(saved.aperture, 56u);
    EXPECT_EQ(saved.shutterSpeed, 120u) << "the item shown is stored";
    EXPECT_EQ(saved.ISO, 80u);
    EXPECT_EQ(saved.EVValue, 0xFDu);
    EXPECT_EQ(saved.legacyMarker, 0);
    // The record must also have reached the user defaults, not just the one in memory. The first
    // four bytes are the file type, lowest byte first.
    const auto stored = cocoa::NSUserDefaults::standardUserDefaults().objectForKey("CanonCameraPrefs");
    ASSERT_TRUE(stored.has_value() && stored->isData());
    ASSERT_EQ(stored->data().size(), 280u);
    EXPECT_EQ(std::vector<UInt8>(stored->data().begin(), stored->data().begin() + 4),
              (std::vector<UInt8>{0x0F, 0x0F, 0x13, 0x00}));
    close(window);
}

TEST_F(CanonControlWindow, WithoutACameraEveryPopupShowsNotAvailableDimmed) {
    // The marker is stored beforehand so that the press on "defa" below has something it could
    // wrongly overwrite.
    CanonCameraDefaults before;
    before.legacyMarker = kCanonLegacyMarker;
    WriteCanonCameraDefaults(*getMyCanonCameraSettings(), before);
    // The current handler is taken away before the window is made, so the popups are filled with
    // no camera to ask. The popup is dimmed and its one item disabled as well, so the placeholder
    // cannot be picked.
    setCurrentCameraHandler(nullptr);
    TMyCanonCameraControlWindow* window = makeWindow();
    ASSERT_NE(window, nullptr);
    for (const char* id : {"whbl", "size", "aper", "shut", "isos", "expo"}) {
        SCOPED_TRACE(id);
        TPopup* p = popup(window, id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(items(p), std::vector<std::string>{"N/A..."});
        EXPECT_TRUE(p->IsDimmed());
        EXPECT_FALSE(IsMenuItemEnabled(p->GetMenu(), 1));
    }
    window->DoEvent(mButtonHit, window->FindSubView(ID("defa")), nullptr);
    EXPECT_EQ(ReadCanonCameraDefaults(*getMyCanonCameraSettings()).legacyMarker, kCanonLegacyMarker)
        << "no camera handler: the marker stays";
    close(window);
}

// The control window and the saved defaults over libgphoto2's backend, on a camera whose image quality and ISO sit
// on values the camera interface has no names for.
class CanonGPhotoControlWindow : public CanonControlWindow {
protected:
    // The base SetUp runs first. The image format and ISO are then put on values without a name
    // before the camera is plugged in, so the handler finds them like that at its first opening.
    void SetUp() override {
        CanonControlWindow::SetUp();
        gphoto->setSetting("imageformat", {"Large Fine JPEG", "Smaller JPEG", "mRAW"}, "mRAW");
        gphoto->setSetting("iso", {"100", "200", "Unknown value 0099"}, "Unknown value 0099");
        library->plugIn(gphoto);
    }

    std::shared_ptr<SimulatedGPhotoLibrary> library = std::make_shared<SimulatedGPhotoLibrary>();
    std::shared_ptr<SimulatedGPhotoCamera> gphoto = std::make_shared<SimulatedGPhotoCamera>("Canon EOS 1D X");
    // This member is built from library and so has to be declared after it. Members are destroyed
    // in reverse order, so the backend goes before the library. All three exist before SetUp runs.
    ScopedGPhotoBackend gphotoBackend{library};
};

TEST_F(CanonGPhotoControlWindow, ASettingOnAValueWithoutANameIsShownAsTheCameraNamesItAndChangedAllTheSame) {
    // The saved defaults change it.
    CanonCameraDefaults saved;
    // Both saved values have names, so they can move the camera off "mRAW" and "Unknown value
    // 0099", although the settings it starts from have none.
    saved.fileType = 0x00130F0F;
    saved.ISO = 80;
    WriteCanonCameraDefaults(*getMyCanonCameraSettings(), saved);
    ASSERT_EQ(handler->FindCamera(), 0);
    EXPECT_EQ(gphoto->current("imageformat"), "Large Fine JPEG");
    EXPECT_EQ(gphoto->current("iso"), "200");
    EXPECT_EQ(gphoto->current("capturetarget"), "Internal RAM");
    EXPECT_TRUE(handler->IsIEEE1394Camera()) << "libgphoto2 names the body \"Canon EOS 1D X\"";

    // The window shows it as the camera names it, and a pick changes it.
    gphoto->setSetting("imageformat", {"Large Fine JPEG", "Smaller JPEG", "mRAW"}, "mRAW");
    gphoto->setSetting("iso", {"100", "200", "Unknown value 0099"}, "Unknown value 0099");
    TMyCanonCameraControlWindow* window = makeWindow();
    ASSERT_NE(window, nullptr);
    // A format with a known name gets the window's own spelling, "Large Fine Jpeg"; the others
    // appear exactly as the camera writes them, not as a "WHAT" text.
    EXPECT_EQ(items(popup(window, "size")), (std::vector<std::string>{"Large Fine Jpeg", "Smaller JPEG", "mRAW"}));
    EXPECT_EQ(popup(window, "size")->GetCurrentItem(), 3);
    EXPECT_EQ(items(popup(window, "isos")), (std::vector<std::string>{"100", "200", "Unknown value 0099"}));
    EXPECT_EQ(popup(window, "isos")->GetCurrentItem(), 3);
    // The second item has no name of its own either, so the pick shows that such a value can be
    // set as well as displayed.
    popup(window, "size")->SetCurrentItem(2, false);
    window->DoEvent(mPopupHit, popup(window, "size"), nullptr);
    EXPECT_EQ(gphoto->current("imageformat"), "Smaller JPEG");

    // Stored as a default, the value the camera alone names is applied again at the next opening.
    window->DoEvent(mButtonHit, window->FindSubView(ID("defa")), nullptr);
    close(window);
    handler->ExitToMain();
    // The camera is moved to another format while closed, so finding "Smaller JPEG" after the next
    // opening proves that the stored default was applied. The ISO was stored and left at its
    // unnamed value, and opening must not move it.
    gphoto->setSetting("imageformat", {"Large Fine JPEG", "Smaller JPEG", "mRAW"}, "Large Fine JPEG");
    ASSERT_EQ(handler->FindCamera(), 0);
    EXPECT_EQ(gphoto->current("imageformat"), "Smaller JPEG");
    EXPECT_EQ(gphoto->current("iso"), "Unknown value 0099");
}

} // namespace
