// The Nikon camera road on the simulated Nikon body under the camera-control modules over libgphoto2: the
// capabilities and their libgphoto2 settings, the connection with the stored settings, pictures arriving in the
// sitting under the sitting's names and extensions, a transfer cut short, a picture that cannot be written, the data
// callback's bounds, the camera pulled out and plugged in again, and the control and fine-tune windows headless.
#include "station/camera/tests/NikonCameraTestSupport.h"

#include "platform/macapp/TEditText.h"
#include "station/camera/NikonCapabilities.h"

#include <cstring>
#include <fstream>

namespace nikontest {
namespace {

// The error_code overload does not throw: a missing file gives uintmax_t's largest value, so a
// size check on it fails as a plain mismatch instead of ending the test with an exception.
std::uintmax_t sizeOf(const fs::path& path) {
    std::error_code ignored;
    return fs::file_size(path, ignored);
}

// The rows are compared by position, so the mapping table's order counts as well as its contents:
// a capability added in the middle needs its row at the same place here.
TEST(NikonCapabilityTable, EachSettingsCapabilityNamesLibgphoto2sNikonSetting) {
    struct Row {
        UInt32 capability;
        const char* setting;
        const char* kind;
    } const rows[] = {
        {kNkMAIDCapability_RawJpegType, "", "list"},
        {kNkMAIDCapability_CompressionLevel, "imagequality", "list"},
        {kNkMAIDCapability_ExposureMode, "expprogram", "list"},
        {kNkMAIDCapability_ShutterSpeed, "shutterspeed", "list"},
        {kNkMAIDCapability_Aperture, "f-number", "list"},
        {kNkMAIDCapability_ExposureComp, "exposurecompensation", "range"},
        {kNkMAIDCapability_Sensitivity, "iso", "list"},
        {kNkMAIDCapability_WBMode, "whitebalance", "list"},
        {kNkMAIDCapability_WBTuneIncandescent, "wbtuneincandescent", "range"},
        {kNkMAIDCapability_WBTuneFluorescent, "wbtunefluorescent", "range"},
        {kNkMAIDCapability_WBTuneSunny, "wbtunesunny", "range"},
        {kNkMAIDCapability_WBTuneFlash, "wbtuneflash", "range"},
        {kNkMAIDCapability_WBTuneShade, "wbtuneshade", "range"},
        {kNkMAIDCapability_WBTuneCloudy, "wbtunecloudy", "range"},
        {kNkMAIDCapability_ImageSize, "imagesize", "list"},
    };
    std::size_t count = 0;
    const camerasdk::MAIDSettingMapping* mappings = camerasdk::MAIDSettingMappings(count);
    // This has to stop the test on a mismatch, because the loop runs to the table's count and
    // would read past the end of rows if the table were longer.
    ASSERT_EQ(count, std::size(rows));
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].setting);
        EXPECT_EQ(mappings[i].capability, rows[i].capability);
        EXPECT_STREQ(mappings[i].setting, rows[i].setting);
        EXPECT_STREQ(mappings[i].kind, rows[i].kind);
    }
    // Only the raw part of the camera's wording is rewritten, also inside a combined name; a plain
    // JPEG quality passes through unchanged.
    EXPECT_EQ(camerasdk::MAIDQualityName("NEF (Raw)"), "RAW");
    EXPECT_EQ(camerasdk::MAIDQualityName("NEF+Fine"), "RAW+JPEG Fine");
    EXPECT_EQ(camerasdk::MAIDQualityName("JPEG Basic"), "JPEG Basic");
    EXPECT_EQ(camerasdk::MAIDBundleOfModel("Nikon DSC D300"), "Type0001 Module.bundle");
    EXPECT_EQ(camerasdk::MAIDBundleOfModel("Nikon DSC D70s (PTP mode)"), "D70 Module.bundle");
    // A model outside the Nikon family gets an empty bundle name rather than some default module.
    EXPECT_EQ(camerasdk::MAIDBundleOfModel("Canon EOS 5D Mark II"), "");
}

TEST(NikonExposureTable, PositionsAndTextsKeepTheirTwoTables) {
    // Positions count thirds of a stop from -5, so position = 15 + 3 × EV: 0.66 gives 17 and 4.66
    // gives 29. The lookup accepts only its own two-decimal spellings; 0.34 and 0.5 are not among
    // them and give 31, one past the last position, 30.
    struct Row {
        double ev;
        short position;
    } const reverse[] = {{-5, 0},    {-0.33, 14}, {0, 15}, {0.33, 16}, {0.34, 31},
                         {0.66, 17}, {4.66, 29},  {5, 30}, {0.5, 31}};
    for (const Row& r : reverse)
        EXPECT_EQ(getExposureShortValue2(r.ev), r.position) << r.ev;
    // The text table rounds differently from the lookup above: position 16 reads "0.34 EV", yet
    // looking up 0.34 gives 31, not 16. A displayed text therefore cannot be turned back into its
    // position through getExposureShortValue2.
    EXPECT_EQ(ExposureText(16).ToString(), "0.34 EV");
    EXPECT_EQ(ExposureText(17).ToString(), "0.67 EV");
    EXPECT_EQ(ExposureText(15).ToString(), "0.00 EV");
    // The lookup's "not found" position still has a text, the same 5 EV that the lookup places at
    // position 30.
    EXPECT_EQ(ExposureText(31).ToString(), "5.00 EV");
    EXPECT_EQ(getExposureFloatValue(0), -5.0);
}

TEST(NikonSettingsRecord, FieldsLieLittleEndianAtTheirOffsetsAndTheFactoryValuesAreSet) {
    // The getter hands out one shared record, so its contents are copied here and put back in the
    // last line; otherwise the values written below would reach whatever uses the record next.
    const tNikonCameraSettings saved = *getMyNikonCameraSettings();
    tNikonCameraSettings* record = getMyNikonCameraSettings();
    // Filling the record with a non-zero byte first makes a field that the defaults fail to write
    // visible: it would read 0xEE instead of the zero expected from offset 30 on.
    std::memset(record->bytes, 0xEE, sizeof record->bytes);
    setMyNikonCameraSettingsToDefault();
    // Offsets written out: file type 0, white balance 2, EV 4 (float), exposure mode 8, the six tunings 10 to 20,
    // image size 22, shutter speed 24, aperture 26, sensitivity 28; the rest zero.
    const UInt8* b = record->bytes;
    // Joins two bytes with the low one first, whatever the byte order of the machine. The result
    // is not sign-extended, so a negative 16-bit field shows as its bit pattern, between 0x8000
    // and 0xFFFF.
    auto at16 = [b](int offset) { return int(b[offset] | b[offset + 1] << 8); };
    EXPECT_EQ(at16(0), 2);
    EXPECT_EQ(at16(2), 5);
    EXPECT_EQ(at16(8), 1);
    EXPECT_EQ(at16(22), 2);
    EXPECT_EQ(at16(24), 39);
    EXPECT_EQ(at16(26), 9);
    EXPECT_EQ(at16(28), 400);
    for (int i = 30; i < 264; ++i)
        ASSERT_EQ(b[i], 0) << i;
    NikonCameraDefaults d;
    d.exposureCompensation = -0.5f; // 0xBF000000
    d.tuneShade = -3;
    WriteNikonCameraDefaults(*record, d);
    // Of 0xBF000000 the lowest byte comes first, so offset 4 holds 0x00 and offset 7 holds 0xBF; a
    // big-endian write would swap the two.
    EXPECT_EQ(b[4], 0x00);
    EXPECT_EQ(b[7], 0xBF);
    // -3 in 16 bits is 0x10000 - 3 = 0xFFFD. The next check reads it back through the record's own
    // reader, which has to restore the sign.
    EXPECT_EQ(at16(12), 0xFFFD);
    EXPECT_EQ(ReadNikonCameraDefaults(*record).tuneShade, -3);
    *record = saved;
}

// DataProc collects a file block by block in the state, so its bound has to hold for the sum of
// the blocks and not just for each one. The three calls share one state for that reason.
TEST(NikonDataProc, RefusesABlockBeyondTheAnnouncedLength) {
    NikonAcquisitionState state;
    std::vector<unsigned char> block(64, 0xAB);
    tagNkMAIDFileInfo info{};
    info.base.kind = kMAIDDataFile | kMAIDDataImage;
    info.fileKind = kMAIDFileJPEG;
    info.totalLength = 16;
    info.length = 64; // more than the whole
    // 64 bytes against an announced 16 are refused although nothing has been received yet.
    EXPECT_NE(DataProc(&state, &info, block.data()), kNkMAIDResult_NoError);
    // A second block that would run past the end after a first one that fits.
    info.length = 10;
    EXPECT_EQ(DataProc(&state, &info, block.data()), kNkMAIDResult_NoError);
    info.length = 10;
    // This block is smaller than the whole, but 10 already received + 10 = 20 exceeds 16.
    EXPECT_NE(DataProc(&state, &info, block.data()), kNkMAIDResult_NoError);
    // Only the accepted block counts: neither refused call moved the position, which would
    // otherwise stand at 20 or more.
    EXPECT_EQ(state.received, 10u);
    // The state does not release its buffer here, so the test does. It goes back through
    // std::free, which means it has to come from malloc's family and not from new.
    std::free(state.buffer);
}

TEST_F(NikonHandler, TheCapabilitiesBecomeTheWindowsMenus) {
    ASSERT_EQ(nikon->FindCamera(), 0);
    nikonCameraInfo info;
    nikon->GetModel()->GetCameraInfo(info);
    EXPECT_STREQ(info.name, "Nikon D3/D300/D700 ubc");
    struct Row {
        // An empty list means that only the capability's type is checked; the loop then skips
        // building a menu for that row.
        UInt32 capability;
        UInt32 type;
        std::vector<std::string> names;
    } const rows[] = {
        {kNkMAIDCapability_CompressionLevel,
         kNkMAIDCapType_Enum,
         {"JPEG Basic", "JPEG Normal", "JPEG Fine", "RAW", "RAW+JPEG Basic", "RAW+JPEG Normal", "RAW+JPEG Fine"}},
        {kNkMAIDCapability_ImageSize, kNkMAIDCapType_Enum, {"4288x2848", "3216x2136", "2144x1424"}},
        {kNkMAIDCapability_ExposureMode, kNkMAIDCapType_Enum, {"M", "P", "A", "S"}},
        {kNkMAIDCapability_Aperture, kNkMAIDCapType_Enum, {}},
        {kNkMAIDCapability_ExposureComp, kNkMAIDCapType_Range, {}},
        {kNkMAIDCapability_WBTuneShade, kNkMAIDCapType_Range, {}},
    };
    for (const Row& r : rows) {
        const tagNkMAIDCapInfo* cap = GetCapInfo(pRefSrc, r.capability);
        // A missing capability is a null pointer, so the test has to stop here before the type is
        // read through it.
        ASSERT_NE(cap, nullptr) << r.capability;
        EXPECT_EQ(cap->type, r.type);
        if (r.names.empty())
            continue;
        MenuHandle menu = NewMenu(3000, reinterpret_cast<ConstStr255Param>("\0"));
        short item = 0;
        ASSERT_TRUE(myCreatePopup(pRefSrc, r.capability, menu, &item));
        std::vector<std::string> names;
        // Menu items count from 1, and GetMenuItemText fills a Pascal string: the length is in
        // text[0] and the characters start at text + 1, without a terminating zero to rely on.
        for (SInt16 i = 1; i <= CountMenuItems(menu); ++i) {
            Str255 text;
            GetMenuItemText(menu, i, text);
            names.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
        }
        EXPECT_EQ(names, r.names);
        // Every row with names builds its menu under the same ID, 3000, so each is disposed of
        // before the next is made.
        DisposeMenu(menu);
    }
    // A capability libgphoto2 has no setting for is not offered; one the camera lacks is not either.
    EXPECT_EQ(GetCapInfo(pRefSrc, kNkMAIDCapability_RawJpegType), nullptr);
    // Item 0 and an item beyond the list report success and change nothing.
    EXPECT_TRUE(mySetEnumCapability(pRefSrc, kNkMAIDCapability_ExposureMode, short(0)));
    EXPECT_TRUE(mySetEnumCapability(pRefSrc, kNkMAIDCapability_ExposureMode, short(400)));
    // The stored exposure mode (item 1) was applied at the connection.
    EXPECT_EQ(body->current("expprogram"), "M");
    // Items are one-based into the camera's choices M, P, A, S, so item 2 is "P".
    EXPECT_TRUE(mySetEnumCapability(pRefSrc, kNkMAIDCapability_ExposureMode, short(2)));
    EXPECT_EQ(body->current("expprogram"), "P");
    // 0.34 EV on 31 positions between -5 and +5 is position 16: "0.333" on the camera.
    EXPECT_EQ(nikon->GetModel()->SetExposureCompensation(0.34f), 1);
    EXPECT_EQ(body->current("exposurecompensation"), "0.333");
    EXPECT_NEAR(nikon->GetModel()->GetExposureCompensation(), 0.3333, 0.001);
    // A refused setting leaves the camera's value.
    body->refuseSetting("iso", GP_ERROR_IO);
    // The setter reports the refusal to its caller, unlike the out-of-range items above, which
    // return success.
    EXPECT_FALSE(nikon->GetModel()->ChangeCameraSetting(kNkMAIDCapability_Sensitivity, 3));
    EXPECT_EQ(body->current("iso"), "200");
}

TEST_F(NikonHandler, TheStoredSettingsAreAppliedAtTheConnection) {
    NikonCameraDefaults d;
    d.fileType = 4; // "RAW"
    d.whiteBalance = 2;
    d.exposureCompensation = -1;
    d.imageSize = 3;
    // The record has to be filled before FindCamera, since the connection is the moment when the
    // stored values go to the camera.
    WriteNikonCameraDefaults(*getMyNikonCameraSettings(), d);
    ASSERT_EQ(nikon->FindCamera(), 0);
    // The stored number is an item of the quality menu, whose fourth entry reads "RAW"; the camera
    // receives its own word for it, and the file extension follows from the same choice.
    EXPECT_EQ(body->current("imagequality"), "NEF (Raw)");
    EXPECT_EQ(nikon->GetExtension().ToString(), ".NEF");
    EXPECT_EQ(body->current("whitebalance"), "Daylight");
    EXPECT_EQ(body->current("exposurecompensation"), "-1");
    // The third of the three sizes the camera offers, again counted from 1.
    EXPECT_EQ(body->current("imagesize"), "2144x1424");
    // The factory sensitivity item 400 lies beyond the list: the camera keeps its own.
    EXPECT_EQ(body->current("iso"), "200");
    // The camera takes its pictures into its memory for the computer.
    EXPECT_EQ(body->current("capturetarget"), "Internal RAM");
}

TEST_F(NikonHandler, PicturesArriveUnderTheSittingsNamesWithTheirOwnExtensions) {
    ASSERT_EQ(nikon->FindCamera(), 0);
    body->takePicture("DSC_0001.JPG", pictureBytes(300000, 1));
    idle();
    // A raw and a JPEG of one shot keep their extensions; a raw picture arriving while the name was made for a JPEG
    // is named ".NEF".
    nikon->SetExtension(".JPG");
    body->takePicture("DSC_0002.NEF", pictureBytes(500000, 2));
    // This file shares the stem DSC_0002 with the raw one, so both take the sitting's number 2 and
    // differ only in extension. The three files therefore use two numbers.
    body->takePicture("DSC_0002.JPG", pictureBytes(1000, 3));
    idle(4);
    const std::vector<std::string> names = namesIn(tree() / "sitting");
    EXPECT_EQ(names, (std::vector<std::string>{"Smith_1.JPG", "Smith_2.JPG", "Smith_2.NEF"}));
    EXPECT_EQ(sizeOf(tree() / "sitting" / "Smith_2.NEF"), 500000u);
    EXPECT_EQ(sizeOf(tree() / "sitting" / "Smith_2.JPG"), 1000u);
    std::ifstream in(tree() / "sitting" / "Smith_1.JPG", std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration. Comparing the contents also catches blocks joined in the wrong order,
    // which a size check would miss.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, pictureBytes(300000, 1));
    // Files are counted, not shots: the raw and JPEG pair adds two.
    EXPECT_EQ(counts.size(), 3u);
    EXPECT_EQ(nikon->GetNumberOfFiles(), 3);
    // Taken into the camera's memory for the computer: gone from the camera once transferred.
    EXPECT_EQ(body->deleted().size(), 3u);
    EXPECT_NE(std::find(listener.heard.begin(), listener.heard.end(), kNewImageSaved), listener.heard.end());
}

TEST_F(NikonHandler, TheShutterTakesAPictureThatArrives) {
    ASSERT_EQ(nikon->FindCamera(), 0);
    // The simulated body needs the picture queued before the shutter is released. GrabImage
    // returns without handing over a picture; the file is looked for after idling, on the same
    // transfer path as one taken on the body.
    body->queueCapture("DSC_0100.JPG", pictureBytes(2000, 9));
    EXPECT_EQ(nikon->GrabImage(), 0);
    EXPECT_EQ(body->captures(), 1);
    idle();
    EXPECT_EQ(namesIn(tree() / "sitting"), (std::vector<std::string>{"Smith_1.JPG"}));
}

TEST_F(NikonHandler, ATransferCutShortKeepsWhatArrivedAndSaysSo) {
    ASSERT_EQ(nikon->FindCamera(), 0);
    // 0x40000 is 262144 bytes, the figure that the message and the size of the kept part must both
    // show.
    body->cutTransferAfter(0x40000, GP_ERROR_IO);
    body->takePicture("DSC_0003.NEF", pictureBytes(600000, 4));
    idle();
    EXPECT_TRUE(namesIn(tree() / "sitting").empty());
    EXPECT_TRUE(counts.empty());
    EXPECT_TRUE(shown("cut short after 262144 of 600000 bytes"));
    // What arrived is kept in the misc folder under a .part name, so an incomplete picture does
    // not appear in the sitting or in its count.
    EXPECT_EQ(sizeOf(tree() / "misc" / "NikonCutShort001.part"), 262144u);
}

TEST_F(NikonHandler, APictureThatCannotBeWrittenIsShownAndNotCounted) {
    ASSERT_EQ(nikon->FindCamera(), 0);
    // Without its folder the picture cannot be created even when the test runs as root, which
    // removing write permission would not ensure.
    fs::remove_all(tree() / "sitting");
    body->takePicture("DSC_0004.JPG", pictureBytes(1000, 5));
    idle();
    EXPECT_TRUE(shown("could not be written"));
    EXPECT_TRUE(counts.empty());
    EXPECT_EQ(nikon->GetNumberOfFiles(), 0);
}

TEST_F(NikonHandler, ImageRowsGoIntoTheCaptureFolderNotTheWorkingFolder) {
    NikonAcquisitionState state;
    std::vector<unsigned char> rows(12, 7);
    tagNkMAIDImageInfo info{};
    // Only the image flag is set, without kMAIDDataFile, so DataProc treats the block as bare
    // rows: 3 rows of 4 bytes make the 12 bytes expected on disk.
    info.base.kind = kMAIDDataImage;
    info.totalRows = 3;
    info.rowBytes = 4;
    info.rows = 3;
    // Noted before the call, so that a file written under a bare relative name would be found in
    // the folder the process was in.
    const fs::path before = fs::current_path();
    ASSERT_EQ(DataProc(&state, &info, rows.data()), kNkMAIDResult_NoError);
    EXPECT_EQ(sizeOf(tree() / "misc" / "Image001.raw"), 12u);
    EXPECT_FALSE(fs::exists(before / "Image001.raw"));
}

TEST_F(NikonHandler, ACameraPulledOutAndPluggedInAgainIsConnectedAgainWithNoObjectLeftOpen) {
    ASSERT_EQ(nikon->FindCamera(), 0);
    // The count after the first connection is the measure for every later one. An object not
    // closed when the camera goes away would raise it each round, which is why the cycle runs
    // three times.
    const int open = camerasdk::MAIDOpenObjectCount();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        body->unplug();
        idle(1);
        EXPECT_TRUE(nikon->IsCameraDisconnected());
        EXPECT_TRUE(shown("Camera has been disconnected!"));
        // While it is away a poll only tries to reconnect.
        idle(2);
        EXPECT_TRUE(nikon->IsCameraDisconnected());
        body->replug();
        idle(1);
        EXPECT_FALSE(nikon->IsCameraDisconnected());
        EXPECT_EQ(camerasdk::MAIDOpenObjectCount(), open);
    }
    EXPECT_NE(std::find(listener.heard.begin(), listener.heard.end(), kCameraDisconnected), listener.heard.end());
    body->takePicture("DSC_0005.JPG", pictureBytes(1000, 6));
    idle();
    EXPECT_EQ(namesIn(tree() / "sitting"), (std::vector<std::string>{"Smith_1.JPG"}));
    // A second search closes the old tree first.
    ASSERT_EQ(nikon->FindCamera(), 0);
    // The camera is still connected at this search, so without closing first the old objects would
    // be counted along with the new.
    EXPECT_EQ(camerasdk::MAIDOpenObjectCount(), open);
}

TEST_F(NikonHandler, NoNikonCameraIsSaidAndTheLastFamilyStays) {
    body->unplug();
    EXPECT_EQ(nikon->FindCamera(), -1);
    EXPECT_TRUE(shown("No Nikon Camera could be found!"));
    CStr255_AC text;
    EXPECT_EQ(nikon->GetIconAndStatusText(text), kNikonReadyIcon);
    // 0xC9 is the ellipsis in Mac Roman, the encoding of the classic Mac strings; in UTF-8 this
    // byte alone would not be a character.
    EXPECT_EQ(text.ToString(), "Nikon D2 Camera Ready\xC9");
    // The failed search has to close whatever it opened while looking.
    EXPECT_EQ(camerasdk::MAIDOpenObjectCount(), 0);
}

TEST_F(NikonHandler, TheControlWindowShowsTheCameraAndStoresTheDefaults) {
    ASSERT_EQ(nikon->FindCamera(), 0);
    // Changed on the body after the stored settings were applied.
    body->setSetting("exposurecompensation", {"-1", "-0.666", "-0.333", "0", "0.333", "0.666", "1"}, "0.333");
    // The window is made only after the change on the body, so the slider shows whether it reads
    // the camera or the stored settings: 0.333 EV is position 15 + 1 = 16, while the value applied
    // at the connection would stand elsewhere.
    TNikonCameraControlWindow* window = makeNikonWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(items(popup(window, "imsz")), (std::vector<std::string>{"4288x2848", "3216x2136", "2144x1424"}));
    // The stored file type (factory item 2) was applied at the connection.
    EXPECT_EQ(popup(window, "type")->GetCurrentItem(), 2);
    auto* slider = dynamic_cast<TCtlMgr*>(window->FindSubView(ID("exco")));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetValue(), 16);
    auto* rslt = dynamic_cast<TStaticText*>(window->FindSubView(ID("rslt")));
    ASSERT_NE(rslt, nullptr);
    EXPECT_EQ(rslt->GetText().ToString(), "0.34 EV");
    // A raw type sets the extension; the white balance goes to the camera at once.
    popup(window, "type")->SetCurrentItem(4, false);
    // The event is sent by hand, as a choice made in the pop-up would send it; the window passes
    // the new item to the camera while handling it.
    window->DoEvent(mControlHit, popup(window, "type"), nullptr);
    EXPECT_EQ(body->current("imagequality"), "NEF (Raw)");
    EXPECT_EQ(nikon->GetExtension().ToString(), ".NEF");
    popup(window, "whba")->SetCurrentItem(6, false);
    window->DoEvent(mControlHit, popup(window, "whba"), nullptr);
    EXPECT_EQ(body->current("whitebalance"), "Cloudy");
    // No event follows this change, so SetAsDefault has to read the slider itself: position 15 is
    // -5 + 15/3 = 0 EV, not the 0.333 still set on the camera.
    slider->SetValue(15, false);
    window->SetAsDefault();
    const NikonCameraDefaults d = ReadNikonCameraDefaults(*getMyNikonCameraSettings());
    EXPECT_EQ(d.fileType, 4);
    EXPECT_EQ(d.whiteBalance, 6);
    EXPECT_EQ(d.exposureCompensation, 0.0f);
    close(window);
}

TEST_F(NikonHandler, OnlyTheSpaceOfASittingTakesAPictureEveryOtherKeyGoesOn) {
    ASSERT_EQ(nikon->FindCamera(), 0);
    struct Case {
        const char* what;
        char key;
        UInt16 modifiers;
        bool inSitting;
        bool handled;
    } const cases[] = {
        {"space in a sitting", ' ', 0, true, true},
        {"space outside a sitting", ' ', 0, false, false},
        {"a letter", 'a', 0, true, false},
        {"a menu key", 'q', cmdKey, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nikon->SetStartSitting(c.inSitting);
        // The body's captures add up over the cases, so each case compares with the count just
        // before its key.
        const int before = body->captures();
        EventRecord record{};
        record.what = keyDown;
        // A key event carries its character in the low byte of the message; going through unsigned
        // char keeps a character above 127 from spreading its sign into the other bits.
        record.message = static_cast<unsigned char>(c.key);
        record.modifiers = c.modifiers;
        TToolboxEvent event(record);
        EXPECT_EQ(nikon->DoHandleMyKeys(&event), c.handled);
        // A key reported as handled must have released the shutter exactly once, and one passed on
        // must not have released it at all.
        EXPECT_EQ(body->captures() - before, c.handled ? 1 : 0);
    }
}

TEST_F(NikonHandler, TheFixedFileTypeTablesSetTheQualityAndTheExtension) {
    ASSERT_EQ(nikon->FindCamera(), 0);
    struct Case {
        // The same number means different qualities in different tables, so the table always goes
        // with it: within D50D70, 1 is raw and 4 is JPEG Basic, while D2H has JPEG Fine at 2.
        TNikonBaseCameraHandler::FixedTable table;
        short number;
        const char* quality;
        const char* extension;
    } const cases[] = {
        {TNikonBaseCameraHandler::FixedTable::D50D70, 1, "NEF (Raw)", ".NEF"},
        {TNikonBaseCameraHandler::FixedTable::D50D70, 4, "JPEG Basic", ".JPG"},
        {TNikonBaseCameraHandler::FixedTable::D2H, 5, "NEF+Normal", ".NEF"},
        {TNikonBaseCameraHandler::FixedTable::D2H, 2, "JPEG Fine", ".JPG"},
    };
    // Raw and JPEG rows alternate, so from the second case on an extension left over from the
    // previous one would fail the check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        nikon->GetModel()->ChangeFileTypeFixed(c.table, c.number);
        EXPECT_EQ(body->current("imagequality"), c.quality);
        EXPECT_EQ(nikon->GetExtension().ToString(), c.extension);
    }
    // The D300's family type code (1012) has no reverse table: file type 2.
    EXPECT_EQ(nikon->GetModel()->GetFileType(), 2);
}

TEST_F(NikonHandler, APreviewFromTheCameraIsTakenIntoTheTemporaryFile) {
    ASSERT_EQ(nikon->FindCamera(), 0);
    // The temporary file takes its extension from the handler's current one, so it is fixed here
    // to make the name checked below predictable.
    nikon->SetExtension(".JPG");
    body->takePicture("DSC_0009.JPG", pictureBytes(4000, 8));
    // The camera's events are read by a poll first.
    nikon->Check4NewFilesOnly();
    GWorldPtr image = nikon->GetImageFromCamera(false, false);
    EXPECT_EQ(sizeOf(tree() / "misc" / "TempNikonFile.JPG"), 4000u);
    // Whether the bytes decode into an image is not tested, so null is accepted; an image that
    // does come back belongs to the caller and is disposed of here.
    if (image != nullptr)
        DisposeGWorld(image);
    nikon->DeleteTempFiles();
    EXPECT_FALSE(fs::exists(tree() / "misc" / "TempNikonFile.JPG"));
    EXPECT_TRUE(namesIn(tree() / "sitting").empty()) << "a preview is not a capture";
}

} // namespace
} // namespace nikontest
