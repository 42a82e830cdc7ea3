// The Kodak camera calls over LibRaw and the simulated Kodak camera: libraries by name, cameras by family, their
// properties, memory folder and transfers, raw images at the three resolutions with their balance, the settings a
// file keeps, and the sharpening filter against the unsharp mask computed here.
#include "platform/camerasdk/KPDC.h"
#include "platform/camerasdk/KPDCSharpen.h"
#include "platform/files/Files.h"
#include "platform/testing/SimulatedKodakCamera.h"
#include "platform/testing/SyntheticRawFiles.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

TEST(KodakLibraries, AreFoundByNameWithTheirFamilies) {
    struct Case {
        const char* name;
        KPDCError result;
        KPDCUInt32 family;
    } cases[] = {{"KodakDCSPro3SLRCarbonLib", 0, 1},
                 {"KodakDCSProBackCarbonLib", 0, 2},
                 {"KodakDCSPro4SLRCarbonLib", 0, 4},
                 {"KPDCSharpenCarbonLib", 0, 8},
                 {"KodakDCSPro5SLRCarbonLib", KPDC_LibraryAbsentErr, 0},
                 {"KodakDCSPro4SLRCarbonLibKodakDCSPro4SLRCarbonLibKodakDCSPro4SLRCa", KPDC_LibraryNameTooLongErr, 0}};
    for (const Case& c : cases) {
        // The family is reset to 0 for each case, so an output carried over from the case before
        // cannot make a failing name look right. The two refused names expect 0 here as well as
        // their error; the last one is 65 characters long.
        KPDCUInt32 family = 0;
        EXPECT_EQ(KPDCLoadLibrary(c.name, &family), c.result) << c.name;
        EXPECT_EQ(family, c.family) << c.name;
    }
}

// The iterator's result is not checked, because an empty list is a valid answer: the camera
// reference then stays null and the caller tests for it. The iterator is released before the
// return, yet the camera reference outlives it, and the caller has to free it.
KPDCRef FirstCamera(KPDCRef session) {
    KPDCRef iterator = nullptr, camera = nullptr;
    EXPECT_EQ(KPDCAllocCameraIterator(session, &iterator), KPDC_NoErr);
    KPDCIteratorNext(iterator, &camera);
    KPDCFreeRef(iterator);
    return camera;
}

// One camera is plugged in and two sessions are opened, one for each of two families. The camera
// must be missing from the session of family 2 and present in that of family 1, which shows that
// the filter works on the session's family and not on whether a camera is there.
TEST(KodakCameras, ASessionListsOnlyTheCamerasOfItsFamily) {
    SimulatedKodakBackend backend;
    backend.AddCamera(std::make_shared<SimulatedKodakCamera>(1, "DCS760C", "DCS760"));
    KPDCRef back = nullptr, slr3 = nullptr;
    ASSERT_EQ(KPDCInitialize(2, &back), KPDC_NoErr);
    ASSERT_EQ(KPDCInitialize(1, &slr3), KPDC_NoErr);
    EXPECT_EQ(FirstCamera(back), nullptr);
    KPDCRef camera = FirstCamera(slr3);
    ASSERT_NE(camera, nullptr);
    // The buffer starts out holding other text, so the comparison below fails if the call returns
    // no error but writes nothing.
    char model[128] = "KPDCModelStringID";
    EXPECT_EQ(KPDCGetAttributeValue(camera, KPDCModelStringID, KPDCStringType, sizeof model, model), KPDC_NoErr);
    EXPECT_STREQ(model, "DCS760C");
    // Four bytes leave room for three characters and the closing zero. Cutting the string is not
    // reported as an error.
    char shortBuffer[4];
    EXPECT_EQ(KPDCGetAttributeValue(camera, KPDCCameraFolderNameID, KPDCStringType, 4, shortBuffer), KPDC_NoErr);
    EXPECT_STREQ(shortBuffer, "DCS") << "a string is cut to its buffer and ends with its zero";
    KPDCFreeRef(camera);
    KPDCTerminate(back);
    KPDCTerminate(slr3);
}

// Both properties get the same value through the same calls, and the body is told beforehand to
// refuse one of them. The refusal has to come back from the set call itself, not from finding the
// property or asking for its type.
TEST(KodakCameras, PropertiesReachTheCameraUnlessItRefusesThem) {
    SimulatedKodakBackend backend;
    auto body = backend.AddCamera(std::make_shared<SimulatedKodakCamera>());
    body->RefuseProperty("saveEnable");
    KPDCRef session = nullptr;
    KPDCInitialize(4, &session);
    KPDCRef camera = FirstCamera(session), properties = nullptr;
    ASSERT_EQ(KPDCAllocPropertyIterator(camera, &properties), KPDC_NoErr);
    for (auto [name, expected] : {std::pair{"maxMemoryImages", KPDC_NoErr}, {"saveEnable", KPDC_CommandRefusedErr}}) {
        KPDCRef property = nullptr;
        ASSERT_EQ(KPDCIteratorFind(properties, name, &property), KPDC_NoErr);
        // The type and count are asked of the property and handed straight back to the set call,
        // so the write has the form the property declares. The value supplied is a single 32-bit
        // integer.
        KPDCUInt32 type = 0, count = 0;
        ASSERT_EQ(KPDCGetAttributeInfo(property, KPDCPropertyValueID, &type, &count), KPDC_NoErr);
        const int32_t value = 20;
        EXPECT_EQ(KPDCSetAttributeValue(property, KPDCPropertyValueID, type, count, &value), expected) << name;
        KPDCFreeRef(property);
    }
    KPDCRef missing = nullptr;
    EXPECT_EQ(KPDCIteratorFind(properties, "noSuchProperty", &missing), KPDC_IterItemNotFoundErr);
    // Only the accepted write may show up on the camera: the refused property must not appear in
    // the order of properties set.
    EXPECT_EQ(body->propertyOrder, std::vector<std::string>{"maxMemoryImages"});
    int32_t stored = 0;
    // The body keeps a property as plain bytes, so the first four are copied into an integer
    // rather than read through a cast pointer, which would depend on their alignment.
    std::memcpy(&stored, body->properties["maxMemoryImages"].data(), 4);
    EXPECT_EQ(stored, 20);
    KPDCFreeRef(properties);
    KPDCFreeRef(camera);
    KPDCTerminate(session);
}

TEST(KodakCameras, TheMemoryFolderListsReadsAndDeletesItsFiles) {
    SimulatedKodakBackend backend;
    auto body = backend.AddCamera(std::make_shared<SimulatedKodakCamera>());
    body->AddPicture("A.DCR", {1, 2, 3, 4, 5}, false);
    body->AddPicture("B.DCR", {6, 7}, false);
    KPDCRef session = nullptr;
    KPDCInitialize(4, &session);
    KPDCRef camera = FirstCamera(session), folder = nullptr, files = nullptr;
    // The path is the camera's name followed by the folder's name. An unknown folder on a known
    // camera gives the same error as an item that an iterator cannot find.
    EXPECT_EQ(KPDCAllocDirItemByPath(camera, "DCS Pro 14N/CARD", &folder), KPDC_IterItemNotFoundErr);
    ASSERT_EQ(KPDCAllocDirItemByPath(camera, "DCS Pro 14N/MEMORY", &folder), KPDC_NoErr);
    ASSERT_EQ(KPDCAllocDirectoryIterator(folder, &files), KPDC_NoErr);
    // Two pictures were added, so the third step has to report the end of the list. That reference
    // stays null and is therefore left out of the release loop at the end of the test.
    KPDCRef first = nullptr, second = nullptr, third = nullptr;
    ASSERT_EQ(KPDCIteratorNext(files, &first), KPDC_NoErr);
    ASSERT_EQ(KPDCIteratorNext(files, &second), KPDC_NoErr);
    EXPECT_EQ(KPDCIteratorNext(files, &third), KPDC_IterEndErr);
    int32_t size = 0;
    EXPECT_EQ(KPDCGetAttributeValue(first, KPDCItemSizeID, KPDCInt32Type, 1, &size), KPDC_NoErr);
    EXPECT_EQ(size, 5);
    KPDCRef io = nullptr;
    ASSERT_EQ(KPDCAllocIORef(first, &io), KPDC_NoErr);
    // The reads continue from where the last one stopped: 3 bytes, then 2 more placed at offset 3,
    // which makes up the file's 5. The last element is 5 only if the second read went on from the
    // fourth byte instead of starting over.
    unsigned char bytes[5] = {};
    EXPECT_EQ(KPDCRead(io, 3, bytes), KPDC_NoErr);
    EXPECT_EQ(KPDCRead(io, 2, bytes + 3), KPDC_NoErr);
    EXPECT_EQ(KPDCRead(io, 1, bytes), KPDC_IOErr) << "nothing past the file's end";
    EXPECT_EQ(bytes[4], 5);
    // The file is deleted while its item and its open IO reference still exist. Deleting does not
    // release them, so both are still freed below.
    EXPECT_EQ(KPDCDeleteDirItem(first), KPDC_NoErr);
    EXPECT_EQ(body->deleted, std::vector<std::string>{"A.DCR"});
    for (KPDCRef r : {io, first, second, files, folder, camera})
        KPDCFreeRef(r);
    KPDCTerminate(session);
}

// A raw file opened through its data fork, as the station opens one.
class RawImage : public ::testing::Test {
protected:
    RawImage() : fRegistry(fTemp.path()) { KPDCInitialize(4, &fSession); }
    // Runs after a test that stopped at a failed assertion too, so whatever Open had acquired is
    // released here. The image and its IO reference go before the session they were allocated
    // from.
    ~RawImage() override {
        Close();
        KPDCTerminate(fSession);
    }
    // Turns a file name in the temporary folder into the volume, folder number and name that the
    // file calls take. The name becomes a Pascal string, its length in the first byte and no
    // closing zero: "kept.dcr" gives 8 followed by eight characters. One length byte limits names
    // to 255 characters.
    FSSpec Spec(const std::string& name) {
        SInt16 v = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(fTemp.path(), &v, &id));
        FSSpec spec{};
        Str255 n;
        n[0] = UInt8(name.size());
        std::memcpy(n + 1, name.data(), name.size());
        FSMakeFSSpec(v, id, n, &spec);
        return spec;
    }
    // Acquires the file, then the IO reference over it, then the image over that. A result of -1
    // means the file did not open; otherwise it is the image's own error or the result of the last
    // attribute set. An early return leaves the earlier fields filled for Close to release.
    KPDCError Open(const std::string& name) {
        FSSpec spec = Spec(name);
        if (FSpOpenDF(&spec, fsRdWrPerm, &fRefNum) != noErr)
            return -1;
        KPDCAllocIORefFromFileHandleRef(fSession, fRefNum, &fIO);
        if (KPDCError err = KPDCAllocImage(fSession, fIO, &fImage))
            return err;
        // As the station decodes: full 16-bit samples in the rendering colours.
        const unsigned char on = 1;
        const int32_t rendering = 1;
        KPDCSetAttributeValue(fImage, KPDCScaleBy16ID, KPDCBooleanType, 1, &on);
        return KPDCSetAttributeValue(fImage, KPDCOutputColorSpaceID, KPDCInt32Type, 1, &rendering);
    }
    // Releases in the reverse of the order in Open, because the image reads through the IO
    // reference and that reads through the open file. Each field is cleared once released, so the
    // destructor can call this again after a test has already done so.
    void Close() {
        for (KPDCRef* r : {&fImage, &fIO})
            if (*r) {
                KPDCFreeRef(*r);
                *r = nullptr;
            }
        if (fRefNum) {
            FSClose(fRefNum);
            fRefNum = 0;
        }
    }
    // The picture at a resolution, interleaved 16-bit red, green, blue.
    std::vector<uint16_t> Pixels(KPDCUInt32 resolution, int& width, int& height) {
        // Each row holds the attribute numbers of the width and the height at one resolution. The
        // resolution is used directly as the index, so it must be 0, 1 or 2.
        const KPDCUInt32 ids[3][2] = {{401, 402}, {403, 404}, {405, 406}};
        int32_t w = 0, h = 0;
        KPDCGetAttributeValue(fImage, ids[resolution][0], KPDCInt32Type, 1, &w);
        KPDCGetAttributeValue(fImage, ids[resolution][1], KPDCInt32Type, 1, &h);
        width = w;
        height = h;
        // Three samples for each pixel: a picture of 80 by 62 needs 14880. The width is widened
        // before multiplying so that the product is not computed in 32 bits.
        std::vector<uint16_t> buffer(size_t(w) * h * 3);
        KPDCPixelLayout layout;
        // A row is three samples of two bytes for each column, so 80 columns take 480 bytes. The
        // three planes share the one buffer and start 0, 2 and 4 bytes into it, which is what
        // interleaves the colours.
        layout.rowBytes = w * 6;
        layout.rows = KPDCUInt32(h);
        layout.columns = KPDCUInt32(w);
        for (int c = 0; c < 3; ++c)
            layout.plane[c] = reinterpret_cast<unsigned char*>(buffer.data()) + 2 * c;
        // The order is top, left, bottom, right, so the height comes before the width.
        const KPDCRect rect{0, 0, h, w};
        EXPECT_EQ(KPDCGetImageRectangle(fImage, resolution, &rect, &layout), KPDC_NoErr);
        return buffer;
    }
    // Exactly three values are passed on, so the vector must hold at least three. A failed
    // assertion here leaves only this helper; the test that called it goes on.
    void SetBalance(std::vector<uint16_t> balance) {
        ASSERT_EQ(KPDCSetAttributeValue(fImage, KPDCWhiteBalanceID, KPDCUInt16ArrayType, 3, balance.data()), 0);
    }

    // The registry is built from the folder's path, so the folder has to be declared first.
    // Destruction runs the other way round, and the registry goes while the folder still exists.
    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    KPDCRef fSession = nullptr, fIO = nullptr, fImage = nullptr;
    SInt16 fRefNum = 0;
};

TEST_F(RawImage, DecodesAtTheThreeResolutionsWithTheSizesItsAttributesGive) {
    SyntheticRaw raw;
    raw.width = 80;
    raw.height = 62;
    WriteSyntheticRaw(fTemp.path() / "IMG_0001.DCR", raw);
    ASSERT_EQ(Open("IMG_0001.DCR"), KPDC_NoErr);
    // Each step halves the size and drops the fraction: a quarter of 62 is 15.5, and the expected
    // height is 15.
    const struct {
        KPDCUInt32 resolution;
        int width, height;
    } cases[] = {{0, 80, 62}, {1, 40, 31}, {2, 20, 15}};
    for (const auto& c : cases) {
        int w = 0, h = 0;
        const auto pixels = Pixels(c.resolution, w, h);
        EXPECT_EQ(w, c.width) << c.resolution;
        EXPECT_EQ(h, c.height) << c.resolution;
        // A buffer that was never filled would still have the right size; one sample above zero
        // shows that something was decoded into it.
        EXPECT_GT(*std::max_element(pixels.begin(), pixels.end()), 0) << c.resolution;
    }
    char model[128] = {};
    KPDCGetAttributeValue(fImage, KPDCModelStringID, KPDCStringType, sizeof model, model);
    EXPECT_STREQ(model, "DCS Pro 14N");
}

TEST_F(RawImage, AGreyPatchIsNeutralUnderTheBalanceAsShotAndUnderTheBalanceSampledOnIt) {
    SyntheticRaw raw;
    raw.asShotNeutral = {0.45, 1.0, 0.7};
    WriteSyntheticRaw(fTemp.path() / "grey.dcr", raw);
    ASSERT_EQ(Open("grey.dcr"), KPDC_NoErr);
    // Takes the pixel at the centre and returns the distance between its largest and smallest
    // colour, 0 for a pure grey. The limit of 257 used below is one 8-bit level in 16-bit samples,
    // 65535 / 255.
    auto spread = [&](KPDCUInt32 resolution) {
        int w = 0, h = 0;
        const auto p = Pixels(resolution, w, h);
        const size_t mid = (size_t(h / 2) * w + w / 2) * 3;
        return std::max({p[mid], p[mid + 1], p[mid + 2]}) - std::min({p[mid], p[mid + 1], p[mid + 2]});
    };
    EXPECT_LE(spread(0), 257) << "the camera's balance as shot renders its grey grey";
    // Equal values must give a clear tint. Without this step the checks on either side could pass
    // merely because the balance had no effect on the picture.
    SetBalance({200, 200, 200});
    EXPECT_GT(spread(0), 2000) << "daylight does not";
    uint16_t sampled[3] = {};
    // Rows 16 to 32 and columns 24 to 40, a square of 16 by 16. It is sampled at resolution 0
    // only, and the balance it gives must then hold at all three.
    const KPDCRect area{16, 24, 32, 40};
    ASSERT_EQ(KPDCSampleBalance(fImage, 0, &area, sampled, 3), KPDC_NoErr);
    SetBalance({sampled[0], sampled[1], sampled[2]});
    for (KPDCUInt32 resolution : {0u, 1u, 2u})
        EXPECT_LE(spread(resolution), 257) << "within an 8-bit level at resolution " << resolution;
}

TEST_F(RawImage, SamplingAnAreaAtTheWhiteLevelOrInTheDarkIsRefused) {
    SyntheticRaw raw;
    // The left 32 columns are at the top of the 16-bit range and all the others almost black. Both
    // areas below stay on one side of column 32, columns 4 to 20 and 40 to 56, so neither averages
    // the two.
    raw.sample = [&](int x, int, int) { return x < 32 ? 65535u : 20u; };
    WriteSyntheticRaw(fTemp.path() / "contrast.dcr", raw);
    ASSERT_EQ(Open("contrast.dcr"), KPDC_NoErr);
    uint16_t balance[3];
    const KPDCRect bright{8, 4, 24, 20}, dark{8, 40, 24, 56};
    EXPECT_EQ(KPDCSampleBalance(fImage, 0, &bright, balance, 3), KPDC_TooBrightErr);
    EXPECT_EQ(KPDCSampleBalance(fImage, 0, &dark, balance, 3), KPDC_TooDarkErr);
}

TEST_F(RawImage, TheFileKeepsItsSettingsAfterItsPictureAndStaysARawFile) {
    WriteSyntheticRaw(fTemp.path() / "kept.dcr", SyntheticRaw{});
    const auto before = fs::file_size(fTemp.path() / "kept.dcr");
    ASSERT_EQ(Open("kept.dcr"), KPDC_NoErr);
    SetBalance({180, 200, 260});
    // 1.5 has an exact binary form, so the value read back can be compared for equality.
    const float exposure = 1.5f;
    ASSERT_EQ(KPDCSetAttributeValue(fImage, KPDCExposureID, KPDCFloatType, 1, &exposure), KPDC_NoErr);
    // The size passed counts the closing zero of the literal, 23 bytes in all, and the same count
    // is expected after reopening.
    const unsigned char look[] = "a look profile's bytes";
    ASSERT_EQ(KPDCSetAttributeValue(fImage, KPDCLookProfileID, KPDCDataBytesType, sizeof look, look), KPDC_NoErr);
    // Both writes must be refused, the width because it is read-only and the sharpening because of
    // the form it is given in. Neither refusal may stop the save that follows.
    const int32_t width = 1;
    EXPECT_EQ(KPDCSetAttributeValue(fImage, KPDCFullWidthID, KPDCInt32Type, 1, &width), KPDC_ReadOnlyAttributeErr);
    EXPECT_EQ(KPDCSetAttributeValue(fImage, KPDCSharpeningID, KPDCInt32ArrayType, 2, &width), KPDC_BadAttributeTypeErr);
    ASSERT_EQ(KPDCSavePersistentAttributes(fImage), KPDC_NoErr);
    ASSERT_EQ(KPDCSavePersistentAttributes(fImage), KPDC_NoErr) << "saved twice, kept once";
    // The file is closed before it is measured, and opened anew below so that the values come from
    // the file and not from the image still in memory.
    Close();
    EXPECT_GT(fs::file_size(fTemp.path() / "kept.dcr"), before);
    const auto once = fs::file_size(fTemp.path() / "kept.dcr");

    ASSERT_EQ(Open("kept.dcr"), KPDC_NoErr);
    uint16_t balance[3] = {};
    float read = 0;
    KPDCGetAttributeValue(fImage, KPDCWhiteBalanceID, KPDCUInt16ArrayType, 3, balance);
    KPDCGetAttributeValue(fImage, KPDCExposureID, KPDCFloatType, 1, &read);
    EXPECT_EQ(std::vector<uint16_t>(balance, balance + 3), (std::vector<uint16_t>{180, 200, 260}));
    EXPECT_EQ(read, 1.5f);
    KPDCUInt32 type = 0, count = 0;
    KPDCGetAttributeInfo(fImage, KPDCLookProfileID, &type, &count);
    EXPECT_EQ(count, sizeof look);
    // The settings now follow the picture's data, so decoding again shows that the file is still
    // readable as a raw picture.
    int w = 0, h = 0;
    Pixels(0, w, h);
    EXPECT_EQ(w, 64);
    // Saving from a reopened file must replace the settings already there; appending a second set
    // would make the file longer than before.
    ASSERT_EQ(KPDCSavePersistentAttributes(fImage), KPDC_NoErr);
    Close();
    EXPECT_EQ(fs::file_size(fTemp.path() / "kept.dcr"), once);
}

TEST_F(RawImage, DataThatAreNoRawPictureAreNotAnImage) {
    // The stream is a temporary, destroyed at the end of this statement, so the text is written
    // and the file closed before Open reads it. The file itself opens, and the error comes from
    // allocating the image.
    std::ofstream(fTemp.path() / "x.dcr") << "JFIF, not a raw file at all";
    EXPECT_EQ(Open("x.dcr"), KPDC_NotAnImageErr);
}

// The unsharp mask computed the slow way: the mean of the box around each sample, edges repeated.
std::vector<uint16_t> UnsharpMask(const std::vector<uint16_t>& in, int w, int h, int plane, int r, int amount,
                                  int threshold) {
    // Starting from a copy leaves the other two planes, and the samples below the threshold, as
    // they were. Sums are taken from the input only, so a sharpened sample never feeds its
    // neighbours.
    std::vector<uint16_t> out = in;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Clamping the coordinates repeats the edge samples, so the box always has its full
            // count, 9 for radius 1 and 49 for radius 3, and one divisor fits every position.
            double sum = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    sum += in[(size_t(std::clamp(y + dy, 0, h - 1)) * w + std::clamp(x + dx, 0, w - 1)) * 3 + plane];
            const double old = in[(size_t(y) * w + x) * 3 + plane];
            const double d = old - sum / ((2 * r + 1) * (2 * r + 1));
            // The threshold is in 8-bit levels, so 10 means a difference of 2570, and 0 lets every
            // sample through. With a sample of 1000, a mean of 900 and an amount of 50, the
            // difference of 100 adds 50 and gives 1050.
            if (std::fabs(d) >= threshold * 257.0)
                out[(size_t(y) * w + x) * 3 + plane] =
                    uint16_t(std::clamp(std::round(old + amount / 100.0 * d), 0.0, 65535.0));
        }
    return out;
}

TEST(KodakSharpening, IsTheUnsharpMaskOfItsThreeValuesOnLightnessOrOnEveryPlane) {
    const int w = 23, h = 17;
    std::vector<uint16_t> picture(size_t(w) * h * 3);
    // Every fifth pixel is shifted by 40000 before the remainder is taken, which gives strong
    // jumps between neighbours. The pattern is the same on each run: the first three samples are
    // 40000, 47919 and 55838.
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = uint16_t((i * 7919u + (i / 3 % 5 == 0 ? 40000u : 0u)) % 60000u);
    KPDCRef library = nullptr;
    ASSERT_EQ(KPDCSharpenInitializeLibrary(0, &library), KPDC_NoErr);
    // Space 2 sharpens the first plane alone and space 1 all three. The last two cases are limits:
    // radius 0 has to act as radius 1, and amount 0 has to leave the picture unchanged.
    const struct {
        KPDCUInt32 space;
        int16_t r, amount, threshold;
    } cases[] = {{2, 1, 50, 0}, {2, 3, 100, 10}, {1, 2, 80, 0}, {2, 0, 40, 0}, {2, 5, 0, 0}};
    for (const auto& c : cases) {
        std::vector<uint16_t> buffer = picture;
        KPDCPixelLayout layout;
        layout.rowBytes = w * 6;
        layout.rows = h;
        layout.columns = w;
        for (int p = 0; p < 3; ++p)
            layout.plane[p] = reinterpret_cast<unsigned char*>(buffer.data()) + 2 * p;
        const KPDCRect rect{0, 0, h, w};
        KPDCRef filter = nullptr;
        ASSERT_EQ(KPDCSharpenCreateSharpenFilter(library, &filter, &rect, c.space, c.r, c.amount, c.threshold, 1), 0);
        // The filter says how much scratch memory it needs, and the caller provides it before the
        // strip is run. Here one strip covers the whole picture. The same layout is source and
        // destination, so the filter must give the result of the unchanged picture while
        // overwriting it.
        KPDCUInt32 scratchBytes = 0;
        ASSERT_EQ(KPDCSharpenGetBufferSizes(filter, &rect, &scratchBytes), KPDC_NoErr);
        std::vector<unsigned char> scratch(scratchBytes);
        ASSERT_EQ(KPDCSharpenSetStripRects(filter, &rect), KPDC_NoErr);
        ASSERT_EQ(KPDCSharpenStrip(filter, scratch.data(), &rect, &layout, &layout), KPDC_NoErr);
        std::vector<uint16_t> expected = picture;
        for (int p = 0; p < (c.space == 2 ? 1 : 3); ++p) {
            const auto one = UnsharpMask(picture, w, h, p, std::max<int>(c.r, 1), c.amount, c.threshold);
            // The computed picture has only this plane sharpened, so only its samples are copied;
            // taking all of it would undo the planes done before.
            for (size_t i = p; i < one.size(); i += 3)
                expected[i] = one[i];
        }
        EXPECT_EQ(buffer, expected) << "space " << c.space << " radius " << c.r << " amount " << c.amount;
        KPDCSharpenReleaseFilter(filter);
    }
    KPDCSharpenTerminateLibrary(library);
}

} // namespace
