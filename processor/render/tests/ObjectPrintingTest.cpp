// The page's other objects as the processor prints them: turned texts over a coloured page, the background colour's
// edges, nodes turned, mirrored and greyed, graphics that are missing, keyed frames with their mattes, and keyed
// frames whose keyer cannot run, which fail their job without an alert while the next job prints.
#include "foundation/HighQualityResize.h"
#include "platform/carbon/Endian.h"
#include "processor/render/TSpoolerPrintView.h"
#include "processor/render/tests/RenderTestSupport.h"
#include "records/ChromaKeySettingsRecord.h"
#include "station/keyer/KeyerMemory.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TTextObject.h"
#include "station/layoutkeying/FrameKeying.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

using namespace rendertest;
using processor::TSpoolerPrintView;
using processor::WorkOffscreen;

namespace {

CLongRect_AC pointsRect(long left, long top, long width, long height) {
    return CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(left + width), LayoutFixed(top + height));
}

Bytes backColorEntry(long left, long top, long width, long height, RGBColor color) {
    ::TBackColorObject* object = ::TBackColorObject::New(pointsRect(left, top, width, height));
    object->fColor = color;
    object->SetConstants();
    return entryOf(object);
}

Bytes textAt(const char* text, long left, long top, long width, long height, RGBColor color, SInt16 rotation) {
    ::TTextObject* object = ::TTextObject::New(pointsRect(left, top, width, height));
    object->fText = CStr255_AC(text);
    object->fTextInfo = tTextInfo{color.red, color.green, color.blue, 18, 3, 1, 0};
    object->fRotation = rotation;
    object->SetConstants();
    return entryOf(object);
}

// A node's record at a place in inches with its settings, the entries of its own layout behind it.
Bytes nodeAt(Float32 left, Float32 top, Float32 width, Float32 height, SInt16 orientation, bool mirror, bool color,
             const std::vector<Bytes>& inner) {
    Bytes entry = nodeEntry(inner);
    UInt8* record = entry.data() + kRecordFrameSize;
    const Float32 place[4] = {left, top, width, height};
    for (int i = 0; i < 4; ++i) {
        UInt32 bits;
        std::memcpy(&bits, &place[i], 4);
        StoreUInt32BE(record + 16 + 4 * i, bits);
    }
    StoreUInt16BE(record + 230, UInt16(orientation));
    StoreUInt16BE(record + 234, mirror ? 1 : 0);
    StoreUInt16BE(record + 236, color ? 1 : 0);
    return entry;
}

constexpr RGBColor kBlue{0x2000, 0x6000, 0xC000};
constexpr RGB kBluePixel{0x20, 0x60, 0xC0};
constexpr RGB kRedPixel{0xFF, 0, 0};

class ObjectPrintingTest : public RenderTest {
protected:
    // Reads the job and draws it step by step: the last step's code (99 when the page is complete).
    SInt16 render(TSpoolerPrintView& view, const Bytes& job) {
        const SInt16 read = view.ReadObjectsFromBytes(job.data(), job.size());
        if (read != 0)
            return read;
        if (const SInt16 made = view.CreateOffscreens(); made != 0)
            return made;
        SInt16 step = 0;
        for (int guard = 0; guard < 100; ++guard)
            if ((step = view.DrawNextObject()) != processor::kObjectDrawn && step != 0)
                break;
        return step;
    }
    long countIn(GWorldPtr page, const Rect& r, const std::function<bool(const RGB&)>& test) {
        long n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += test(pixelAt(page, x, y));
        return n;
    }
};

} // namespace

// A turned text lets the page show through around its glyphs and keeps glyphs of every colour, white included.
TEST_F(ObjectPrintingTest, TurnedTextsKeepTheirGlyphsOverThePage) {
    struct Case {
        SInt16 rotation;
        RGBColor color;
        RGB pixel;
    } cases[] = {
        {90, {0xFFFF, 0xFFFF, 0xFFFF}, {255, 255, 255}},
        {180, {0xFFFF, 0xFFFF, 0xFFFF}, {255, 255, 255}},
        {270, {0xFFFF, 0xFFFF, 0xFFFF}, {255, 255, 255}},
        {90, {0x8000, 0, 0}, {0x80, 0, 0}},
        {180, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.color.red);
        const bool quarter = c.rotation != 180;
        JobBytes job;
        job.header = settingsHeader(1, 1, 1);
        job.entries = {backColorEntry(0, 0, 432, 288, kBlue),
                       textAt("Turned Text", 72, 36, quarter ? 36 : 216, quarter ? 216 : 36, c.color, c.rotation)};
        TSpoolerPrintView view(&fHost);
        ASSERT_EQ(render(view, job.build()), processor::kPageComplete);
        const Rect frame{150, 300, SInt16(quarter ? 1050 : 300), SInt16(quarter ? 450 : 1200)};
        const long glyphs = countIn(view.Page(), frame, [&](const RGB& p) { return p == c.pixel; });
        const long page = countIn(view.Page(), frame, [](const RGB& p) { return p == kBluePixel; });
        EXPECT_GT(glyphs, 200);
        EXPECT_GT(page, glyphs) << "the text's ground covers the page";
        if (c.rotation == 90 && c.pixel == (RGB{255, 255, 255}))
            savePage(view.Page(), "turned-white-text");
    }
}

// A background colour from 0.5 to 2.5 inches at 300 dpi fills pixels 150 up to 751: its right and bottom edges
// reach one pixel past the truncated frame edge.
TEST_F(ObjectPrintingTest, BackgroundColourReachesOnePixelPastTheFrame) {
    JobBytes job;
    job.header = settingsHeader(1, 1, 1);
    job.entries = {backColorEntry(36, 36, 144, 144, RGBColor{0xFFFF, 0, 0})};
    TSpoolerPrintView view(&fHost);
    ASSERT_EQ(render(view, job.build()), processor::kPageComplete);
    for (const auto& [x, red] : {std::pair{149, false}, {150, true}, {750, true}, {751, false}}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(pixelAt(view.Page(), x, 400) == kRedPixel, red);
        EXPECT_EQ(pixelAt(view.Page(), 400, x) == kRedPixel, red);
    }
}

// A node 3 inches wide and 2 high at (0.5, 0.25) inches, whose own layout has a red square in its top-left inch,
// turned, mirrored or greyed as its settings say. Turned a quarter, its laid-out width and height are exchanged.
TEST_F(ObjectPrintingTest, NodesTurnMirrorAndGreyTheirDrawing) {
    struct Case {
        const char* name;
        SInt16 orientation;
        bool mirror, color;
        std::array<int, 2> red, white; // page pixels (x, y)
    } cases[] = {
        {"as-laid-out", 3, false, true, {300, 225}, {900, 525}},
        {"half-turn", 4, false, true, {900, 525}, {300, 225}},
        {"counter-clockwise", 1, false, true, {300, 525}, {300, 225}},
        {"clockwise", 2, false, true, {900, 225}, {300, 225}},
        {"mirrored", 3, true, false, {900, 225}, {300, 225}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobBytes job;
        job.header = settingsHeader(1, 1, 1);
        job.entries = {nodeAt(0.5f, 0.25f, 3, 2, c.orientation, c.mirror, c.color,
                              {backColorEntry(0, 0, 72, 72, RGBColor{0xFFFF, 0, 0})})};
        TSpoolerPrintView view(&fHost);
        ASSERT_EQ(render(view, job.build()), processor::kPageComplete);
        savePage(view.Page(), std::string("node-") + c.name);
        const RGB drawn = pixelAt(view.Page(), c.red[0], c.red[1]);
        if (c.color)
            EXPECT_EQ(drawn, kRedPixel);
        else
            EXPECT_TRUE(drawn.r == drawn.g && drawn.g == drawn.b && drawn.r < 200) << int(drawn.r);
        EXPECT_TRUE(isWhite(pixelAt(view.Page(), c.white[0], c.white[1])));
        // Drawn once: the node's objects are consumed.
        const auto* node = static_cast<const processor::TNodeViewObject*>(view.PageObjects()[0].get());
        EXPECT_TRUE(node->HasNoObjects());
        EXPECT_EQ(node->fOrientation, c.orientation);
        EXPECT_EQ(node->fMirror, c.mirror);
    }
}

// Toning a node: with both the sepia and the old-time flag, only the old-time toning is applied.
TEST_F(ObjectPrintingTest, OldTimeToningTakesPrecedenceOverSepia) {
    const auto page = [&](bool sepia, bool oldTime) {
        JobBytes job;
        job.header = settingsHeader(1, 1, 1);
        // The job's sepia colour and its old-time tone and opacity, stored big-endian.
        const SInt16 sepiaTone[6] = {30, 10, -20, 0, 0, 0}, oldTimeTone[6] = {-30, 20, 40, 0, 0, 0};
        for (int i = 0; i < 6; ++i) {
            StoreUInt16BE(job.header.sepiaColor.data() + 2 * i, UInt16(sepiaTone[i]));
            StoreUInt16BE(job.header.oldTimePhoto.data() + 2 * i, UInt16(oldTimeTone[i]));
        }
        StoreUInt16BE(job.header.oldTimePhoto.data() + 12, 50);
        Bytes node = nodeAt(0.5f, 0.25f, 3, 2, 3, false, true, {backColorEntry(0, 0, 72, 72, {0xFFFF, 0x8000, 0})});
        StoreUInt16BE(node.data() + kRecordFrameSize + 238, sepia ? 1 : 0);
        StoreUInt16BE(node.data() + kRecordFrameSize + 242, oldTime ? 1 : 0);
        job.entries = {node};
        TSpoolerPrintView view(&fHost);
        EXPECT_EQ(render(view, job.build()), processor::kPageComplete);
        return view.Page() != nullptr ? myDuplicateGWorld(view.Page()) : nullptr;
    };
    WorkOffscreen plain(page(false, false)), sepia(page(true, false)), oldTime(page(false, true)),
        both(page(true, true));
    ASSERT_NE(both.get(), nullptr);
    EXPECT_EQ(comparePages(both.get(), oldTime.get()).largest, 0);
    EXPECT_GT(comparePages(both.get(), sepia.get()).largest, 0);
    EXPECT_GT(comparePages(sepia.get(), plain.get()).largest, 0);
}

// A node whose first frame names no file draws nothing, whatever follows it.
TEST_F(ObjectPrintingTest, NodeStartingWithNoFileDrawsNothing) {
    ::TImageObject* none = frameAt(0, 0, 72, 72);
    filetest::setName(none->fImageFile, "No File");
    JobBytes job;
    job.header = settingsHeader(1, 1, 1);
    job.entries = {
        nodeAt(0.5f, 0.25f, 3, 2, 3, false, true, {entryOf(none), backColorEntry(0, 0, 72, 72, {0xFFFF, 0, 0})})};
    TSpoolerPrintView view(&fHost);
    ASSERT_EQ(render(view, job.build()), processor::kPageComplete);
    EXPECT_TRUE(isWhite(pixelAt(view.Page(), 300, 225)));
}

// A file overlay or group photo whose file (or category folder) is missing leaves its frame empty, and the job
// goes on to the objects after it.
TEST_F(ObjectPrintingTest, MissingGraphicsLeaveTheirFramesEmpty) {
    std::filesystem::create_directories(tree() / "Graphics/Frames");
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(tree() / "Graphics", &v, &id);
    processor::SetProcessorGraphicsFolder(FSSpec{v, id, {0}});
    struct Case {
        const char* name;
        bool overlay;
        const char* category;
    } cases[] = {{"overlay file", true, "Frames"},
                 {"overlay category", true, "Borders"},
                 {"group photo", false, "Frames"},
                 {"group photo category", false, "Borders"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes graphic;
        if (c.overlay) {
            ::TFileOverlayObject* object = ::TFileOverlayObject::New(pointsRect(36, 36, 144, 144));
            filetest::setPascal(object->fOverlayFile.name, "Missing.png", 63);
            filetest::setPascal(object->fCategory, c.category, 31);
            object->SetConstants();
            graphic = entryOf(object);
        } else {
            ::TGroupPhotoObject* object = ::TGroupPhotoObject::New(pointsRect(36, 36, 144, 144));
            filetest::setPascal(object->fOverlayFile.name, "Group Photo 9", 63);
            filetest::setPascal(object->fCategory, c.category, 31);
            object->SetConstants();
            graphic = entryOf(object);
        }
        JobBytes job;
        job.header = settingsHeader(1, 1, 1);
        job.entries = {graphic, backColorEntry(216, 36, 72, 72, {0xFFFF, 0, 0})};
        TSpoolerPrintView view(&fHost);
        ASSERT_EQ(render(view, job.build()), processor::kPageComplete);
        EXPECT_TRUE(isWhite(pixelAt(view.Page(), 450, 450)));
        EXPECT_EQ(pixelAt(view.Page(), 1050, 300), kRedPixel);
    }
    EXPECT_EQ(alerts->count(), 0u);
    processor::SetProcessorGraphicsFolder(FSSpec{});
}

// A group photo keeps its proportions, centred in its frame: one smaller than the frame is enlarged with the
// resampler, one larger in both directions reduced with a plain copy.
TEST_F(ObjectPrintingTest, GroupPhotosFitTheirFramesCentred) {
    std::filesystem::create_directories(tree() / "Graphics/Groups");
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(tree() / "Graphics", &v, &id);
    processor::SetProcessorGraphicsFolder(FSSpec{v, id, {0}});
    for (const auto& [width, height] : {std::pair<SInt16, SInt16>{200, 100}, {1800, 900}}) {
        SCOPED_TRACE(width);
        GWorldPtr photo = patternPicture(width, height);
        const FSSpec spec = specIn(tree() / "Graphics/Groups", "Group Photo 1");
        std::filesystem::remove(tree() / "Graphics/Groups/Group Photo 1");
        ASSERT_EQ(processor::writeGWorldToImageFile(photo, &spec, 9, 72), noErr);
        myDisposeGWorld(photo, false);
        ::TGroupPhotoObject* object = ::TGroupPhotoObject::New(pointsRect(36, 36, 144, 144)); // 150 to 750
        filetest::setPascal(object->fOverlayFile.name, "Group Photo 1", 63);
        filetest::setPascal(object->fCategory, "Groups", 31);
        object->SetConstants();
        JobBytes job;
        job.header = settingsHeader(1, 2, 2);
        job.entries = {entryOf(object)};
        TSpoolerPrintView view(&fHost);
        ASSERT_EQ(render(view, job.build()), processor::kPageComplete);
        // 600 × 300 pixels from row 300 to 600.
        EXPECT_TRUE(isWhite(pixelAt(view.Page(), 450, 290)));
        EXPECT_FALSE(isWhite(pixelAt(view.Page(), 450, 310)));
        EXPECT_FALSE(isWhite(pixelAt(view.Page(), 155, 590)));
        EXPECT_FALSE(isWhite(pixelAt(view.Page(), 745, 450)));
        EXPECT_TRUE(isWhite(pixelAt(view.Page(), 450, 610)));
    }
    processor::SetProcessorGraphicsFolder(FSSpec{});
}

namespace {

// A keyed picture: the synthetic subject over its green backdrop, saved in the images folder, and the keyer's
// settings made for its backdrop.
class KeyedFrameTest : public ObjectPrintingTest {
protected:
    void SetUp() override {
        ObjectPrintingTest::SetUp();
        const SyntheticKeyPicture made = makeSyntheticKeyPicture(240, 180);
        const Rect bounds{0, 0, 180, 240};
        GWorldPtr picture = myNewGWorld(&bounds);
        {
            LockedGWorldInfo locked(picture);
            for (int y = 0; y < 180; ++y)
                for (int x = 0; x < 240; ++x) {
                    const pixeli& p = made.foreground[size_t(y) * 240 + size_t(x)];
                    auto* out = reinterpret_cast<UInt8*>(GWorldInfoRow(locked.info, y) + x);
                    out[0] = 0xFF;
                    out[1] = UInt8(p.r >> 8);
                    out[2] = UInt8(p.g >> 8);
                    out[3] = UInt8(p.b >> 8);
                }
        }
        const FSSpec spec = specIn(tree() / "Spool/Images", "KEY_0001.PNG");
        ASSERT_EQ(processor::writeGWorldToImageFile(picture, &spec, 9, 72), noErr);
        myDisposeGWorld(picture, false);
        fSettings = std::make_unique<tChromaKeySettings>();
        std::memset(fSettings.get(), 0, sizeof *fSettings);
        const fixcoef block = makeSyntheticKey(made, 0);
        std::memcpy(fSettings->coefficients, &block, sizeof block);
    }
    Bytes keyedEntry(long left, long top, SInt16 freeAngle = 0) {
        ::TImageObject* frame = frameAt(left, top, 144, 108);
        if (freeAngle != 0) {
            frame->fFreeAngle = 1;
            frame->fAngle = freeAngle;
            frame->fAngleDirection = 2;
        }
        filetest::setName(frame->fImageFile, "KEY_0001.PNG");
        frame->fComposite = true;
        Bytes entry = entryOf(frame);
        CBufferStream_AC block;
        WriteChromaKeySettingsStream(&block, *fSettings);
        entry.insert(entry.end(), block.GetBuffer().begin(), block.GetBuffer().end());
        return entry;
    }
    // A print-to-file job (kind 25, set 1) that keeps the alpha channel, or a printer's job.
    static tJobHeader header(bool keepAlpha, UInt16 method = 1) {
        tJobHeader h = settingsHeader(keepAlpha ? 25 : 1, method, method);
        if (keepAlpha) {
            h.media.assign(sizeof(tPrint2FileItem), 0);
            h.media[1] = 1; // the set
            h.media[3] = 1; // keep alpha
        }
        return h;
    }
    std::unique_ptr<tChromaKeySettings> fSettings;
};

} // namespace

// Two keyed frames on a red page, with the alpha channel kept: both key onto the red, and both keep their matte in
// the page's alpha (each keyed frame clears only its own part of it).
TEST_F(KeyedFrameTest, TwoKeyedFramesKeepBothMattes) {
    JobBytes job;
    job.header = header(true);
    job.entries = {backColorEntry(0, 0, 432, 288, {0xFFFF, 0, 0}), keyedEntry(18, 36), keyedEntry(234, 36)};
    TSpoolerPrintView view(&fHost);
    ASSERT_EQ(render(view, job.build()), processor::kPageComplete);
    savePage(view.Page(), "two-keyed-frames");
    for (const Rect frame : {Rect{150, 75, 600, 675}, Rect{150, 975, 600, 1575}}) {
        SCOPED_TRACE(frame.left);
        // The backdrop at the frame's corners is keyed away onto the page's red; the subject stays.
        const RGB corner = pixelAt(view.Page(), frame.left + 4, frame.top + 4);
        EXPECT_GT(corner.r, 200);
        EXPECT_LT(corner.g, 80);
        const RGB centre = pixelAt(view.Page(), (frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
        EXPECT_FALSE(centre.r > 200 && centre.g < 80) << "the subject was keyed away";
        long opaque = 0, clear = 0;
        LockedGWorldInfo locked(view.Page());
        for (int y = frame.top; y < frame.bottom; ++y)
            for (int x = frame.left; x < frame.right; ++x) {
                const UInt8 alpha = reinterpret_cast<const UInt8*>(GWorldInfoRow(locked.info, y) + x)[0];
                opaque += alpha > 200;
                clear += alpha < 50;
            }
        EXPECT_GT(opaque, 1000) << "no matte in this frame";
        EXPECT_GT(clear, 1000);
    }
}

// A keyed frame turned by a free angle: the corners the turned picture leaves free start in the key's backing colour,
// so after keying they show the page, as the backdrop does.
TEST_F(KeyedFrameTest, AFreeAngleKeyedFrameShowsThePageInItsCorners) {
    JobBytes job;
    job.header = header(false);
    job.entries = {backColorEntry(0, 0, 432, 288, {0xFFFF, 0, 0}), keyedEntry(18, 36, 30)};
    TSpoolerPrintView view(&fHost);
    ASSERT_EQ(render(view, job.build()), processor::kPageComplete);
    savePage(view.Page(), "keyed-free-angle");
    for (const auto& [x, y] : {std::pair{79, 154}, {671, 154}, {79, 596}, {671, 596}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const RGB p = pixelAt(view.Page(), x, y);
        EXPECT_GT(p.r, 200);
        EXPECT_LT(p.g, 80);
    }
    const RGB centre = pixelAt(view.Page(), 375, 375);
    EXPECT_FALSE(centre.r > 200 && centre.g < 80) << "the subject was keyed away";
}

// A keyed frame that cannot be keyed fails its job with the renderer's code, tells why on the status line (never
// in an alert: the job thread waits for no one), and the next job prints.
TEST_F(KeyedFrameTest, AFrameThatCannotBeKeyedFailsItsJobAndTheNextPrints) {
    struct Case {
        const char* name;
        UInt16 method;
        long keyerFailsAfter;
        const char* status;
    } cases[] = {
        {"no resize method", 0, -1, nullptr},
        {"keyer out of memory", 1, 0, "Not enough memory availabe to do Chroma Keying!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fHost = RecordingHost{};
        processor::DisposeCurrentImageGWorldPtr();
        JobBytes failing;
        failing.header = header(false, c.method);
        failing.entries = {keyedEntry(18, 36), backColorEntry(234, 36, 72, 72, {0xFFFF, 0, 0})};
        {
            TSpoolerPrintView view(&fHost);
            setKeyerAllocationFailure(c.keyerFailsAfter);
            EXPECT_EQ(render(view, failing.build()), processor::kSubJobObjectFailed);
            setKeyerAllocationFailure(-1);
            view.ResetJob();
        }
        if (c.status != nullptr) {
            EXPECT_NE(std::find(fHost.statuses.begin(), fHost.statuses.end(), c.status), fHost.statuses.end());
        }
        EXPECT_EQ(alerts->count(), 0u);
        JobBytes next;
        next.header = header(false);
        next.entries = {keyedEntry(18, 36)};
        TSpoolerPrintView view(&fHost);
        EXPECT_EQ(render(view, next.build()), processor::kPageComplete);
    }
}

namespace {

// The station's own keying of the same frame: the picture keyed with the same coefficients over a red page, in
// the frame's place at 300 dpi. Both key the backdrop away onto the red and keep the subject; they resize the
// picture each in its own way (the station's high-quality resize, the processor's resampler), so the pages agree
// pixel by pixel only up to that: nearly every pixel falls on the same side of the key, and the colours are close.
TEST_F(KeyedFrameTest, AKeyedFrameMatchesTheStationsKeying) {
    JobBytes job;
    job.header = header(false);
    job.entries = {backColorEntry(0, 0, 432, 288, {0xFFFF, 0, 0}), keyedEntry(18, 36)};
    TSpoolerPrintView view(&fHost);
    ASSERT_EQ(render(view, job.build()), processor::kPageComplete);

    const Rect pageBounds{0, 0, 1200, 1800};
    const RGBColor red{0xFFFF, 0, 0};
    GWorldPtr station = myNewColoredGWorld(&pageBounds, &red);
    ASSERT_NE(station, nullptr);
    GWorldPtr picture = ::getGWorldFromFileSpec(specIn(tree() / "Spool/Images", "KEY_0001.PNG"));
    ASSERT_NE(picture, nullptr);
    // The station's resize reports its progress; no one watches it here.
    SetResizeProgressHooks({[] {}, [] {}, [] {}, [] { return CStr255_AC(); }});
    std::unique_ptr<::TImageObject> frame(frameAt(18, 36, 144, 108));
    frame->fImageFile = specIn(tree() / "Spool/Images", "KEY_0001.PNG");
    frame->fComposite = true;
    fixcoef coefficients;
    std::memcpy(&coefficients, fSettings->coefficients, sizeof coefficients);
    const Rect source{0, 0, 180, 240};
    const Rect place{150, 75, 600, 675};
    const bool keyedByTheStation = DoChromaKeying(*frame, picture, station, source, place, 2, coefficients);
    SetResizeProgressHooks({});
    myDisposeGWorld(picture, false);
    ASSERT_TRUE(keyedByTheStation);
    savePage(view.Page(), "keyed-frame-processor");
    savePage(station, "keyed-frame-station");

    const auto keyed = [](const RGB& p) { return p.r > 200 && p.g < 80 && p.b < 80; };
    long pixels = 0, sameSide = 0, total = 0;
    for (int y = place.top + 4; y < place.bottom - 4; ++y)
        for (int x = place.left + 4; x < place.right - 4; ++x) {
            const RGB a = pixelAt(station, x, y);
            const RGB b = pixelAt(view.Page(), x, y);
            ++pixels;
            sameSide += keyed(a) == keyed(b);
            total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    const double agreeing = double(sameSide) / double(pixels);
    const double meanDifference = double(total) / double(3 * pixels);
    std::printf("keyed frame: %.4f of the pixels on the same side of the key, mean difference %.2f levels\n", agreeing,
                meanDifference);
    EXPECT_GT(agreeing, 0.97);
    EXPECT_LT(meanDifference, 8.0);
    // Outside the frame both pages are the red page.
    EXPECT_EQ(pixelAt(view.Page(), 40, 40), (RGB{0xFF, 0, 0}));
    EXPECT_EQ(pixelAt(station, 40, 40), (RGB{0xFF, 0, 0}));
    myDisposeGWorld(station, false);
}

} // namespace
