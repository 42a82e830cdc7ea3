// Jobs of each kind the station writes, made by the station's own job writer, read and rendered by the processor,
// compared with the station's own foreground composition of the same layout; the renderer's steps and finish
// steps; the image frames' placement, borders, resize methods, cache and sub-job picture; the page fitting.
#include "foundation/ByteOrder.h"
#include "foundation/GrayScale.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Endian.h"
#include "platform/macapp/CList_AC.h"
#include "processor/imaging/ColorHelpers.h"
#include "processor/output/PrintToFile.h"
#include "processor/render/PrinterDataDestination.h"
#include "processor/render/SpoolerPrintView.h"
#include "processor/render/TSpoolerPrintView.h"
#include "processor/render/tests/RenderTestSupport.h"
#include "records/PrintInfo.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/LayoutSources.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"
#include "station/picturefiles/ImageFileOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace rendertest;
using processor::TSpoolerPrintView;

namespace {

// One page of a job: the canvas, the page size in points and the frames in points (left, top, width, height).
struct PageLayout {
    const char* canvas;
    SInt16 printMode;
    bool repeat;
    SInt32 width, height;
    std::vector<std::array<long, 4>> frames;
};

class PageRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        processor::tPrinterDataDestination to = printedDestination();
        to.addToPrintCount = [this](SInt16 quantity, SInt16 kind, SInt16, SInt16) {
            fCounted.push_back({quantity, kind});
        };
        processor::SetPrinterDataDestination(to);
    }
    void TearDown() override {
        processor::SetPrinterDataDestination({});
        RenderTest::TearDown();
    }

    // A page view of the station as a printer handler sets it up.
    void setUpView(TPrintView& view, tNewCanvasSizesVersion14& canvas, const PageLayout& layout,
                   const tPageImageSource& source) {
        view.SetCanvas(&canvas);
        view.SetImageSource(source);
        view.fPageWidth = layout.width;
        view.fPageHeight = layout.height;
        view.fWidthInches = Float32(layout.width / 72.0);
        view.fHeightInches = Float32(layout.height / 72.0);
        if (fObjectsBefore)
            fObjectsBefore(view);
        for (const auto& f : layout.frames)
            view.AddObject(frameAt(f[0], f[1], f[2], f[3]));
        if (fObjectsAfter)
            fObjectsAfter(view);
    }
    // Objects of other kinds laid out before and after the frames.
    std::function<void(TPrintView&)> fObjectsBefore, fObjectsAfter;

    // The station writes the job (its writer, its image copies, its final name) and composes the same page in the
    // foreground; the processor reads the job and draws it object by object. Both pages are saved as PNGs.
    struct Pages {
        GWorldPtr station = nullptr;
        GWorldPtr processor = nullptr;
        std::unique_ptr<TSpoolerPrintView> view;
        ~Pages() {
            myDisposeGWorld(station, false);
            myDisposeGWorld(processor, false);
        }
    };
    void renderBoth(const PageLayout& layout, const tPageImageSource& source, SInt16 firstImage, Pages& pages,
                    const std::string& name) {
        tNewCanvasSizesVersion14 canvas = canvasNamed(layout.canvas, layout.printMode, layout.repeat);
        TPrintView foreground;
        setUpView(foreground, canvas, layout, source);
        pages.station = foreground.Draw4Printing(canvas.resolution, firstImage);
        ASSERT_NE(pages.station, nullptr);

        TPrintView background;
        setUpView(background, canvas, layout, source);
        const tJobWritten written = WriteBackgroundJob(background, fContext, firstImage);
        ASSERT_EQ(written.result, noErr);
        ASSERT_FALSE(written.parked);

        pages.view = std::make_unique<TSpoolerPrintView>(&fHost);
        ASSERT_EQ(pages.view->ReadObjects(written.job), 0);
        ASSERT_EQ(pages.view->CreateOffscreens(), 0);
        SInt16 step = 0;
        for (int guard = 0; guard < 100 && (step = pages.view->DrawNextObject()) != processor::kPageComplete; ++guard)
            ASSERT_EQ(step, processor::kObjectDrawn);
        ASSERT_EQ(step, processor::kPageComplete);
        pages.processor = myDuplicateGWorld(pages.view->Page());
        savePage(pages.station, name + "-station");
        savePage(pages.processor, name + "-processor");
    }

    // The printer-data file the finish wrote: its header and its pixels (data type 2, red, green and blue).
    struct PrinterData {
        tPrintInfoStruct header{};
        Bytes pixels;
    };
    PrinterData onlyPrinterDataFile() {
        PrinterData data;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(tree() / "Printed"))
            if (entry.path().filename().string()[0] != '.')
                files.push_back(entry.path());
        EXPECT_EQ(files.size(), 1u);
        if (files.size() != 1)
            return data;
        const std::string bytes = filetest::readFile(files[0]);
        EXPECT_GT(bytes.size(), size_t(kPrinterDataImageOffset));
        if (bytes.size() <= size_t(kPrinterDataImageOffset))
            return data;
        ReadPrintInfo(reinterpret_cast<const UInt8*>(bytes.data()) + 4, data.header);
        data.pixels.assign(bytes.begin() + kPrinterDataImageOffset, bytes.end());
        std::filesystem::remove(files[0]);
        return data;
    }

    // A folder as the file outputs take it: its own directory ID in the parent field.
    FSSpec folderReference(const std::filesystem::path& folder) {
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(folder, &v, &id);
        return FSSpec{v, id, {}};
    }

    // A 4 × 6 page with one frame of picture 1, written by the station with the job header of fContext, read and
    // drawn by the processor up to the finish.
    void drawOneFramePage(TSpoolerPrintView& spooler) {
        tNewCanvasSizesVersion14 canvas = canvasNamed("4x6", 1);
        TPrintView view;
        setUpView(view, canvas, {"4x6", 1, false, 432, 288, {{36, 36, 180, 216}}}, pictures(1));
        const Bytes job = composeJob(view, 1);
        ASSERT_EQ(spooler.ReadObjectsFromBytes(job.data(), job.size()), 0);
        ASSERT_EQ(spooler.CreateOffscreens(), 0);
        ASSERT_EQ(spooler.DrawNextObject(), processor::kPageComplete);
    }

    // A job of one image frame per picture name, all at the same place, with the job's current path.
    static Bytes framesJob(const tJobHeader& header, std::initializer_list<const char*> frames,
                           const std::string& currentPath = "") {
        CBufferStream_AC stream;
        WriteJobHeader(&stream, header);
        WriteNoSubJob(&stream);
        WriteJobObjectCount(&stream, UInt32(frames.size()));
        for (const char* picture : frames) {
            std::unique_ptr<::TImageObject> frame(frameAt(36, 36, 180, 216));
            filetest::setName(frame->fImageFile, picture);
            frame->WriteToNew(&stream);
        }
        WriteJobTrailer(&stream, currentPath, header.specialPrintToFile, {});
        return stream.GetBuffer();
    }

    std::vector<std::pair<SInt16, SInt16>> fCounted;
};

Bytes rgbOf(GWorldPtr page) {
    const Rect r = boundsOf(page);
    Bytes rgb;
    LockedGWorldInfo locked(page);
    for (int v = 0; v < r.bottom; ++v) {
        const auto* row = reinterpret_cast<const UInt8*>(GWorldInfoRow(locked.info, v));
        for (int h = 0; h < r.right; ++h)
            rgb.insert(rgb.end(), {row[4 * h + 1], row[4 * h + 2], row[4 * h + 3]});
    }
    return rgb;
}

// A job of one "No File" frame on a page of the given inches at 300 dpi.
Bytes noFileFrameJob(tJobHeader h, Float32 widthInches, Float32 heightInches) {
    CBufferStream_AC stream;
    h.widthInches = widthInches;
    h.heightInches = heightInches;
    h.resolution = 300;
    WriteJobHeader(&stream, h);
    WriteNoSubJob(&stream);
    WriteJobObjectCount(&stream, 1);
    ::TImageObject* frame = frameAt(0, 0, 72, 72);
    filetest::setName(frame->fImageFile, "No File");
    frame->WriteToNew(&stream);
    delete frame;
    WriteJobTrailer(&stream, "", h.specialPrintToFile, {});
    return stream.GetBuffer();
}

} // namespace

// Each kind of job the station writes, with the resize method the station's foreground composition uses (a
// QuickDraw copy): the two paths place every picture alike, so the pages are identical pixel for pixel. The
// finished page then reaches the printer-data file unchanged (kind 1 keeps a landscape page as it is).
TEST_F(PageRenderTest, EveryKindOfJobMatchesTheStationsForegroundPage) {
    struct Case {
        const char* name;
        PageLayout layout;
        int pictures;
        bool priority;
        const char* package;
        size_t readsOfPictures; // image copies the processor read (the current-picture cache reads each once)
    } cases[] = {
        {"single-image", {"4x6", 1, false, 432, 288, {{36, 36, 360, 216}}}, 1, false, "", 1},
        {"package-4x6-pair",
         {"4x6 Pair", 1, false, 432, 288, {{18, 18, 189, 252}, {225, 18, 189, 252}}},
         1,
         false,
         "Package A",
         1},
        // A portrait page: the printer-data file turns it to the printer's landscape, checked below by size only.
        {"package-5x7", {"5x7", 1, false, 360, 504, {{36, 36, 288, 432}}}, 1, false, "Package A", 1},
        {"repeat-page",
         {"Wallet x4",
          3,
          true,
          432,
          288,
          {{9, 9, 198, 126}, {225, 9, 198, 126}, {9, 153, 198, 126}, {225, 153, 198, 126}}},
         3,
         false,
         "",
         4}, // pictures 1, 2, 3 and 1 again: the one-entry cache holds the last only
        {"priority", {"4x6", 1, false, 432, 288, {{72, 36, 288, 216}}}, 1, true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fHost = RecordingHost{};
        processor::DisposeCurrentImageGWorldPtr();
        fContext.header = settingsHeader(1, 1, 1);
        fContext.header.packageName = c.package;
        fContext.priority = c.priority;
        const tPageImageSource source = pictures(c.pictures);
        Pages pages;
        renderBoth(c.layout, source, 1, pages, c.name);
        if (HasFatalFailure())
            return;
        const PageDifference d = comparePages(pages.station, pages.processor);
        ASSERT_TRUE(d.sameSize);
        EXPECT_EQ(d.largest, 0) << d.differing << " pixels differ";
        // The frames hold pictures, not the white page.
        const auto& f = c.layout.frames[0];
        EXPECT_FALSE(
            isWhite(pixelAt(pages.processor, int((f[0] + f[2] / 2) * 300 / 72), int((f[1] + f[3] / 2) * 300 / 72))));
        EXPECT_EQ(fHost.deleted.size(), c.readsOfPictures);
        EXPECT_EQ(fHost.packageName, c.package);
        EXPECT_EQ(fHost.canvasName, c.layout.canvas);

        const Bytes page = rgbOf(pages.processor);
        const Rect bounds = boundsOf(pages.processor);
        fCounted.clear();
        ASSERT_EQ(pages.view->FinishJob(), 0);
        EXPECT_EQ(pages.view->Page(), nullptr); // handed to the writer
        const PrinterData written = onlyPrinterDataFile();
        EXPECT_EQ(written.header.printerIndex, 1);
        EXPECT_EQ(written.header.resolution, 300);
        EXPECT_EQ(std::string(written.header.packageName), c.package);
        EXPECT_EQ(fCounted, (std::vector<std::pair<SInt16, SInt16>>{{1, 4}}));
        if (bounds.right > bounds.bottom) {
            EXPECT_EQ(written.header.width, bounds.right);
            EXPECT_EQ(written.header.height, bounds.bottom);
            EXPECT_TRUE(written.pixels == page) << "the printed bytes are not the rendered page";
        } else {
            EXPECT_EQ(written.header.width, bounds.bottom);
            EXPECT_EQ(written.header.height, bounds.right);
        }
    }
}

// With the factory resize method (2, the resampler) the processor scales smoothly where the station's foreground
// composition copies nearest pixels: the pages differ along the pattern's edges but not in what they show. The
// tolerance: a mean difference of at most 2 levels per channel over the page (the pictures are smooth ramps with a
// stripe of 20 levels, so a misplaced picture would differ by tens of levels on average).
TEST_F(PageRenderTest, TheFactoryResamplerStaysWithinTheStatedToleranceOfTheStationsPage) {
    fContext.header = settingsHeader(1, 2, 2);
    Pages pages;
    renderBoth({"4x6", 1, false, 432, 288, {{36, 36, 360, 216}}}, pictures(1), 1, pages, "single-image-resampled");
    if (HasFatalFailure())
        return;
    const PageDifference d = comparePages(pages.station, pages.processor);
    ASSERT_TRUE(d.sameSize);
    EXPECT_LE(d.mean, 2.0) << "largest " << d.largest;
    RecordProperty("meanDifference", std::to_string(d.mean));
    RecordProperty("largestDifference", d.largest);
    RecordProperty("differingPixels", std::to_string(d.differing));
    EXPECT_GT(d.differing, 0) << "the resampler was not used";
}

// A template with every kind the station composes in the foreground: a background colour, a picture frame, an
// upright and a turned text (one of them white), a file overlay and a group photo. The processor prints the same
// pixels. Every position lies on a quarter inch, so the station's rounded and the processor's truncated edges meet.
TEST_F(PageRenderTest, EveryObjectKindMatchesTheStationsForegroundPage) {
    const std::filesystem::path graphics = tree() / "Spool/Graphics";
    std::filesystem::create_directories(graphics / "Frames");
    std::filesystem::create_directories(graphics / kGroupPhotoCategory);
    // The overlay: an opaque black ring, see-through inside (alpha 255 lets the page show, as the station's masks
    // take it).
    {
        const Rect bounds{0, 0, 200, 300};
        GWorldPtr ring = myNewGWorld(&bounds);
        {
            LockedGWorldInfo locked(ring);
            for (int v = 0; v < 200; ++v)
                for (int h = 0; h < 300; ++h) {
                    auto* p = reinterpret_cast<UInt8*>(GWorldInfoRow(locked.info, v) + h);
                    const bool edge = v < 20 || v >= 180 || h < 20 || h >= 280;
                    p[0] = edge ? 0 : 0xFF;
                    p[1] = edge ? 0 : 0xFF;
                    p[2] = edge ? 0 : 0xFF;
                    p[3] = edge ? 60 : 0xFF;
                }
        }
        ASSERT_EQ(::writeGWorldToImageFile(ring, specIn(graphics / "Frames", "Ring.png"), kImageKindPNG, 72), noErr);
        myDisposeGWorld(ring, false);
        // A group photo larger than its frame: both reduce it with a plain copy.
        GWorldPtr group = patternPicture(900, 500, 200);
        ASSERT_EQ(
            ::writeGWorldToImageFile(group, specIn(graphics / kGroupPhotoCategory, "Group Photo 1"), kImageKindPNG, 72),
            noErr);
        myDisposeGWorld(group, false);
    }
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(graphics, &v, &id);
    processor::SetProcessorGraphicsFolder(FSSpec{v, id, {0}});
    SetOverlayGraphicsFolder(FSSpec{v, id, {0}});
    folderID(graphics / kGroupPhotoCategory, &v, &id);
    SetGroupPhotoFolder(FSSpec{v, id, {0}});
    const auto bounds = [](long left, long top, long width, long height) {
        return CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(left + width), LayoutFixed(top + height));
    };
    fObjectsBefore = [&](TPrintView& view) {
        ::TBackColorObject* back = ::TBackColorObject::New(bounds(18, 18, 396, 252));
        back->fColor = RGBColor{0x2000, 0x6000, 0xC000};
        back->SetConstants();
        view.AddObject(back);
    };
    fObjectsAfter = [&](TPrintView& view) {
        ::TTextObject* upright = ::TTextObject::New(bounds(36, 234, 216, 36));
        upright->fText = CStr255_AC("Class of 2026");
        upright->fTextInfo = tTextInfo{0xFFFF, 0xF000, 0, 18, 3, 1, 0};
        upright->fRotation = 0;
        upright->SetConstants();
        view.AddObject(upright);
        ::TTextObject* turned = ::TTextObject::New(bounds(378, 36, 36, 216));
        turned->fText = CStr255_AC("Turned Text");
        turned->fTextInfo = tTextInfo{0x8000, 0, 0, 16, 3, 0, 1};
        turned->fRotation = 90;
        turned->SetConstants();
        view.AddObject(turned);
        ::TFileOverlayObject* overlay = ::TFileOverlayObject::New(bounds(18, 18, 180, 126));
        filetest::setPascal(overlay->fOverlayFile.name, "Ring.png", 63);
        filetest::setPascal(overlay->fCategory, "Frames", 31);
        overlay->SetConstants();
        view.AddObject(overlay);
        ::TGroupPhotoObject* group = ::TGroupPhotoObject::New(bounds(216, 162, 144, 72));
        filetest::setPascal(group->fOverlayFile.name, "Group Photo 1", 63);
        group->SetConstants();
        view.AddObject(group);
    };
    fContext.header = settingsHeader(1, 1, 1);
    Pages pages;
    renderBoth({"4x6", 1, false, 432, 288, {{36, 36, 144, 180}}}, pictures(1), 1, pages, "every-kind");
    fObjectsBefore = fObjectsAfter = nullptr;
    processor::SetProcessorGraphicsFolder(FSSpec{});
    SetOverlayGraphicsFolder(FSSpec{});
    SetGroupPhotoFolder(FSSpec{});
    if (HasFatalFailure())
        return;
    const PageDifference d = comparePages(pages.station, pages.processor);
    ASSERT_TRUE(d.sameSize);
    EXPECT_EQ(d.largest, 0) << d.differing << " pixels differ";
    // Each object left its mark: the background colour, the overlay's black ring over it, the group photo, and
    // the turned text's glyphs on the blue.
    EXPECT_EQ(pixelAt(pages.processor, 1500, 1000), (RGB{0x20, 0x60, 0xC0}));
    EXPECT_EQ(pixelAt(pages.processor, 80, 80), (RGB{0, 0, 60}));
    EXPECT_FALSE(pixelAt(pages.processor, 1200, 800) == (RGB{0x20, 0x60, 0xC0}));
    long glyphs = 0;
    for (int y = 150; y < 1050; ++y)
        for (int x = 1575; x < 1725; ++x)
            glyphs += pixelAt(pages.processor, x, y) == (RGB{0x80, 0, 0});
    EXPECT_GT(glyphs, 100);
}

// Stamps and editable texts print what the station resolved for the page: a file-name stamp the picture's name,
// a package stamp the package, turned or upright, and an editable text its predefined string (not the editor's
// text). The processor's page equals the station's, except at the edges of the turned stamp's glyphs: the station
// copies a turned stamp with white as the transparent colour, so its smoothed edges keep their blend with white,
// while the processor draws turned text over a key colour of its own (so that white text prints) and copies the
// glyphs without those edges (about a fifth fewer pixels more than half inked). There the same glyphs must cover
// about the same pixels.
TEST_F(PageRenderTest, StampsAndEditableTextsMatchTheStationsForegroundPage) {
    LayoutSources sources;
    sources.currentFileName = [] { return CStr255_AC("IMG_0001.PNG"); };
    sources.packageName = [] { return CStr255_AC("Package B"); };
    const LayoutSources previous = InstallLayoutSources(sources);
    const auto bounds = [](long left, long top, long width, long height) {
        return CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(left + width), LayoutFixed(top + height));
    };
    fObjectsAfter = [&](TPrintView& view) {
        ::TStampObject* name = ::TStampObject::New(bounds(216, 36, 180, 36));
        name->fStringNumber = ::TStampObject::kStampFileName;
        name->fTextInfo = tTextInfo{0, 0, 0x8000, 18, 3, 1, 0};
        name->SetConstants();
        view.AddObject(name);
        ::TStampObject* package = ::TStampObject::New(bounds(378, 90, 36, 180));
        package->fStringNumber = ::TStampObject::kStampPackageName;
        package->fTextInfo = tTextInfo{0x8000, 0, 0, 16, 3, 0, 1};
        package->fRotation = 90;
        package->SetConstants();
        view.AddObject(package);
        ::TEditTextObject* edit = ::TEditTextObject::New(bounds(216, 216, 144, 36));
        edit->fStringNumber = 3;
        edit->fText = CStr255_AC("Editor text");
        edit->fTextInfo = tTextInfo{0, 0x6000, 0, 18, 3, 0, 0};
        edit->SetConstants();
        view.AddObject(edit);
    };
    fContext.header = settingsHeader(1, 1, 1);
    Pages pages;
    renderBoth({"4x6", 1, false, 432, 288, {{36, 36, 144, 180}}}, pictures(1), 1, pages, "stamps-and-texts");
    fObjectsAfter = nullptr;
    InstallLayoutSources(previous);
    if (HasFatalFailure())
        return;
    const PageDifference d = comparePages(pages.station, pages.processor);
    ASSERT_TRUE(d.sameSize);
    // The turned stamp's frame at 300 dpi: 378 to 414 by 90 to 270 points.
    const Rect turned{375, 1575, 1125, 1725};
    long outside = 0, stationInk = 0, processorInk = 0;
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1800; ++x) {
            const RGB a = pixelAt(pages.station, x, y);
            const RGB b = pixelAt(pages.processor, x, y);
            if (y >= turned.top && y < turned.bottom && x >= turned.left && x < turned.right) {
                stationInk += a.g < 0x80;
                processorInk += b.g < 0x80;
            } else {
                outside += !(a == b);
            }
        }
    EXPECT_EQ(outside, 0) << d.differing << " pixels differ in all";
    EXPECT_GT(stationInk, 1000);
    EXPECT_NEAR(double(processorInk), double(stationInk), 0.25 * double(stationInk));
    // Each text left glyphs in its colour: the name stamp's blue, the turned package stamp's dark red and the
    // editable text's green.
    const auto count = [&](int left, int top, int right, int bottom, RGB colour) {
        long n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += pixelAt(pages.processor, x, y) == colour;
        return n;
    };
    EXPECT_GT(count(900, 150, 1650, 300, RGB{0, 0, 0x80}), 100);
    EXPECT_GT(count(1575, 375, 1725, 1125, RGB{0x80, 0, 0}), 100);
    EXPECT_GT(count(900, 900, 1500, 1050, RGB{0, 0x60, 0}), 100);
}

// Nodes: a small layout of the nodes folder (a background colour, a caption and a file-name stamp) placed twice on
// the page, once as it is and once turned half round, mirrored and grey. The station writes each node's objects
// into the job; the processor composes them over the page's pixels and finishes them as the station does. (A
// frame inside a node prints the input handler's current picture on the station, through the keying library's
// frame printing, which this test does not set up; the processor's node tests cover nested frames.)
TEST_F(PageRenderTest, NodesMatchTheStationsForegroundPage) {
    std::filesystem::create_directories(tree() / "Nodes");
    {
        const auto inches = [](double left, double top, double right, double bottom) {
            const auto fixed = [](double in) { return long(in * 72 * 65536); };
            return CLongRect_AC(fixed(left), fixed(top), fixed(right), fixed(bottom));
        };
        CList_AC objects;
        auto* back = ::TBackColorObject::New(inches(0, 0, 2, 1));
        back->fColor = RGBColor{0xF000, 0xD000, 0x4000};
        objects.InsertLast(back);
        auto* caption = ::TTextObject::New(inches(0.25, 0.25, 1.75, 0.5));
        caption->fText = CStr255_AC("Spring 2026");
        caption->fTextInfo = tTextInfo{0x2000, 0, 0x6000, 14, 3, 1, 0};
        objects.InsertLast(caption);
        auto* stamp = ::TStampObject::New(inches(0.25, 0.5, 1.75, 0.75));
        stamp->fStringNumber = ::TStampObject::kStampFileName;
        stamp->fTextInfo = tTextInfo{0, 0, 0, 12, 3, 0, 0};
        objects.InsertLast(stamp);
        tLayoutPage page;
        page.widthInches = 2;
        page.heightInches = 1;
        page.pageWidth = 144;
        page.pageHeight = 72;
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, page, objects);
        DeleteLayoutObjectList(&objects);
        const std::vector<UInt8>& bytes = stream.GetBuffer();
        filetest::writeFile(tree() / "Nodes" / "Caption", std::string(bytes.begin(), bytes.end()));
    }
    StationFolderReaders folders;
    folders.nodesFolder = [this] { return folderReference(tree() / "Nodes"); };
    InstallStationFolderReaders(folders);
    LayoutSources sources;
    sources.currentFileName = [] { return CStr255_AC("IMG_0002.PNG"); };
    sources.canvasPrintMode = [] { return SInt16(1); };
    const LayoutSources previous = InstallLayoutSources(sources);
    EmptyNodeCache();
    const auto bounds = [](long left, long top, long width, long height) {
        return CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(left + width), LayoutFixed(top + height));
    };
    fObjectsAfter = [&](TPrintView& view) {
        for (const bool finished : {false, true}) {
            auto* node = new ::TNodeViewObject;
            FSSpec file{0, 0, {0}};
            filetest::setPascal(file.name, "Caption", 63);
            node->INodeViewObject(bounds(216, finished ? 144 : 36, 144, 72), file, nullptr);
            if (finished) {
                node->fNodeRotation = 4;
                node->fNodeMirror = true;
                node->fNodeColour = false;
            }
            node->SetConstants();
            view.AddObject(node);
        }
    };
    fContext.header = settingsHeader(1, 1, 1);
    Pages pages;
    renderBoth({"4x6", 1, false, 432, 288, {{36, 36, 144, 180}}}, pictures(3), 1, pages, "nodes");
    fObjectsAfter = nullptr;
    EmptyNodeCache();
    InstallLayoutSources(previous);
    ResetStationFolderReaders();
    if (HasFatalFailure())
        return;
    const PageDifference d = comparePages(pages.station, pages.processor);
    ASSERT_TRUE(d.sameSize);
    EXPECT_EQ(d.largest, 0) << d.differing << " pixels differ";
    // The plain node's yellow and the grey node's grey, where each node lies.
    EXPECT_EQ(pixelAt(pages.processor, 1480, 290), (RGB{0xF0, 0xD0, 0x40}));
    const RGB grey = pixelAt(pages.processor, 1480, 880);
    EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b && grey.r > 100 && grey.r < 250) << int(grey.r);
}

// The finish steps in their order: mirrored first, then grey (the grey page is the mirrored page turned grey).
TEST_F(PageRenderTest, MirrorThenGrey) {
    fContext.header = settingsHeader(1, 1, 1);
    const PageLayout layout{"4x6", 1, false, 432, 288, {{36, 36, 180, 216}}};
    Pages plain;
    renderBoth(layout, pictures(1), 1, plain, "finish-plain");
    if (HasFatalFailure())
        return;

    // The same job written from a mirrored grey canvas.
    tNewCanvasSizesVersion14 canvas = canvasNamed("4x6", 1);
    canvas.mirror = 1;
    canvas.color = 0;
    TPrintView view;
    setUpView(view, canvas, layout, pictures(1));
    const tJobWritten written = WriteBackgroundJob(view, fContext, 1);
    ASSERT_EQ(written.result, noErr);
    TSpoolerPrintView spooler(&fHost);
    ASSERT_EQ(spooler.ReadObjects(written.job), 0);
    ASSERT_EQ(spooler.CreateOffscreens(), 0);
    ASSERT_EQ(spooler.DrawNextObject(), processor::kPageComplete);
    processor::SetPrinterDataDestination({}); // no folder: the page stays with the view
    EXPECT_EQ(spooler.FinishJob(), processor::kPrinterFileNotWritten);
    ASSERT_NE(spooler.Page(), nullptr);
    savePage(spooler.Page(), "finish-mirrored-grey");

    GWorldPtr expected = myDuplicateGWorld(plain.processor);
    doMirrorTheImageInGWorld(expected);
    doGrayScaleTheImageInGWorld(expected);
    const PageDifference d = comparePages(expected, spooler.Page());
    EXPECT_EQ(d.largest, 0);
    const RGB p = pixelAt(spooler.Page(), 1800 - 1 - 300, 600);
    EXPECT_TRUE(p.r == p.g && p.g == p.b);
    EXPECT_FALSE(isWhite(p)); // the frame, now on the right
    myDisposeGWorld(expected, false);

    // Sepia follows grey: a sepia canvas's page is the mirrored grey page toned with the job's sepia colour.
    canvas.tone = 99;
    const myImageColorAdjustInfo sepia{30, 10, -20, 0, 0, 0};
    myImageColorAdjustInfo stored = sepia;
    swapFromHost_ImageColorAdjustInfo(stored, true);
    std::memcpy(fContext.header.sepiaColor.data(), &stored, sizeof stored);
    TPrintView toned;
    setUpView(toned, canvas, layout, pictures(1));
    const tJobWritten tonedJob = WriteBackgroundJob(toned, fContext, 1);
    ASSERT_EQ(tonedJob.result, noErr);
    TSpoolerPrintView sepiaView(&fHost);
    ASSERT_EQ(sepiaView.ReadObjects(tonedJob.job), 0);
    ASSERT_EQ(sepiaView.CreateOffscreens(), 0);
    ASSERT_EQ(sepiaView.DrawNextObject(), processor::kPageComplete);
    fHost.statuses.clear();
    EXPECT_EQ(sepiaView.FinishJob(), processor::kPrinterFileNotWritten);
    savePage(sepiaView.Page(), "finish-mirrored-grey-sepia");
    EXPECT_NE(std::find(fHost.statuses.begin(), fHost.statuses.end(), "Doing Sepiatone Conversion\xC9"),
              fHost.statuses.end());
    GWorldPtr tonedExpected = myDuplicateGWorld(spooler.Page());
    processor::ConvertOffscreenToSepiaSpooler(tonedExpected, sepia, tonedExpected, 99, sepiaView.fOldTimePhoto);
    EXPECT_EQ(comparePages(tonedExpected, sepiaView.Page()).largest, 0);
    EXPECT_GT(comparePages(spooler.Page(), sepiaView.Page()).largest, 0); // toned, not only grey
    myDisposeGWorld(tonedExpected, false);
}

// Print to file and its sets without their outputs, and the system printer without a print server, end with their
// own error code, never as printed, and an output that was not made is not counted.
TEST_F(PageRenderTest, OutputsNotBuiltEndWithTheirOwnCodes) {
    // No print server answers here (never the system's, which may have a real printer).
    setenv("CUPS_SERVER", (tree() / "no-server.sock").c_str(), 1);
    struct Case {
        UInt16 kind;
        SInt16 result;
    } cases[] = {{17, processor::kPrintToFileNotBuilt},
                 {25, processor::kPrintToFileNotBuilt},
                 {8, processor::kSystemPrinterFailed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        fContext.header = settingsHeader(c.kind, 1, 1);
        if (c.kind == 25)
            fContext.header.media[1] = 1; // set 1
        TSpoolerPrintView spooler(&fHost);
        ASSERT_NO_FATAL_FAILURE(drawOneFramePage(spooler));
        fCounted.clear();
        EXPECT_EQ(spooler.FinishJob(), c.result);
        EXPECT_TRUE(fCounted.empty()) << fCounted.size() << " counts for an output that was not made";
    }
    unsetenv("CUPS_SERVER");
}

// The page offscreen's size: each side resolution × inches, truncated.
TEST_F(PageRenderTest, PageSizeIsTruncatedFromInches) {
    struct Case {
        Float32 width, height;
        SInt16 right, bottom;
    } cases[] = {{6.0f, 4.0f, 1800, 1200}, {6.1f, 4.0f, 1830, 1200}, {4.0f, 6.0f, 1200, 1800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        fContext.header = settingsHeader(1, 1, 1);
        const Bytes job = noFileFrameJob(fContext.header, c.width, c.height);
        TSpoolerPrintView spooler(&fHost);
        ASSERT_EQ(spooler.ReadObjectsFromBytes(job.data(), job.size()), 0);
        ASSERT_EQ(spooler.CreateOffscreens(), 0);
        const Rect r = boundsOf(spooler.Page());
        EXPECT_EQ(r.right, c.right);
        EXPECT_EQ(r.bottom, c.bottom);
        // "No File" leaves the frame as the page was and counts as drawn.
        EXPECT_EQ(spooler.DrawNextObject(), processor::kPageComplete);
        EXPECT_TRUE(isWhite(pixelAt(spooler.Page(), 10, 10)));
        EXPECT_TRUE(fHost.deleted.empty());
    }
}

// A page past what any printer takes is refused before its offscreen is made; the largest allowed is made.
TEST_F(PageRenderTest, APageLargerThanAnyPrinterTakesIsRefusedBeforeItIsMade) {
    struct Case {
        Float32 width, height;
        SInt16 result;
    } cases[] = {{100.0f, 66.6f, 101}, // 30000 x 19980 pixels at 300 dpi
                 {333.4f, 10.0f, 101}, // 100020 pixels: no rectangle holds it
                 {60.0f, 4.0f, 101},   // 18000 pixels: longer than the longest side
                 {50.0f, 40.0f, 101},  // sides allowed, 180 million pixels not
                 {-1e30f, 4.0f, 101},  // a negative page as large
                 {54.0f, 4.0f, 0}};    // 16200 x 1200
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        fContext.header = settingsHeader(1, 1, 1);
        const Bytes job = noFileFrameJob(fContext.header, c.width, c.height);
        TSpoolerPrintView spooler(&fHost);
        ASSERT_EQ(spooler.ReadObjectsFromBytes(job.data(), job.size()), 0);
        const size_t shownBefore = alerts->count();
        EXPECT_EQ(spooler.CreateOffscreens(), c.result);
        EXPECT_EQ(spooler.Page() != nullptr, c.result == 0);
        EXPECT_EQ(alerts->count() - shownBefore, c.result == 0 ? 0u : 1u);
    }
}

// Colour matching is asked for, but neither profile is installed: the step is skipped silently, the page stays as
// drawn and nothing says it was matched.
TEST_F(PageRenderTest, ColourMatchingWithoutProfilesLeavesThePage) {
    fContext.header = settingsHeader(1, 1, 1);
    const PageLayout layout{"4x6", 1, false, 432, 288, {{36, 36, 180, 216}}};
    Pages plain;
    renderBoth(layout, pictures(1), 1, plain, "colour-matching-plain");
    if (HasFatalFailure())
        return;
    fContext.header.colorSyncPrefs[1] = 1; // the record's switch, stored big-endian
    const size_t input = offsetof(tColorSyncPrefs, inputProfile) + offsetof(FSSpec, name);
    const size_t output = offsetof(tColorSyncPrefs, printers) + 1 * sizeof(tPrinterColorSyncPrefs) +
                          offsetof(tPrinterColorSyncPrefs, outputProfile) + offsetof(FSSpec, name);
    fContext.header.colorSyncPrefs[offsetof(tColorSyncPrefs, printers) + 1 * sizeof(tPrinterColorSyncPrefs) + 1] = 1;
    for (size_t at : {input, output}) {
        fContext.header.colorSyncPrefs[at] = 7;
        std::memcpy(&fContext.header.colorSyncPrefs[at + 1], "Missing", 7);
    }
    Pages matched;
    renderBoth(layout, pictures(1), 1, matched, "colour-matching-asked");
    if (HasFatalFailure())
        return;
    ASSERT_NE(matched.view->fColorSync->useColorSync, 0);
    processor::SetPrinterDataDestination({});
    fHost.statuses.clear();
    EXPECT_EQ(matched.view->FinishJob(), processor::kPrinterFileNotWritten);
    EXPECT_EQ(comparePages(plain.processor, matched.view->Page()).largest, 0);
    for (const std::string& status : fHost.statuses)
        EXPECT_EQ(status.find("ColorSync"), std::string::npos);
}

namespace {

// A job's special print-to-file record as the job file stores it (big-endian).
std::vector<UInt8> storedSpecial(tSpecialPrintToFilePref record) {
    swapFromHost_SpecialPrintToFilePref(record, true);
    const auto* bytes = reinterpret_cast<const UInt8*>(&record);
    return std::vector<UInt8>(bytes, bytes + sizeof record);
}

} // namespace

// The raw pixel file (5) and the processor's own TIFF (6) of print to file: the page's pixels, red, green and blue,
// rows from the top; the TIFF behind its 242-byte header, read back by the imaging layer as the same page.
TEST_F(PageRenderTest, PrintToFileWritesRawAndOwnTiffPages) {
    std::filesystem::create_directories(tree() / "Files");
    processor::tPrintToFileDestination to;
    to.printToFileFolder = folderReference(tree() / "Files");
    processor::SetPrintToFileDestination(to);
    struct Case {
        SInt16 fileFormat;
        const char* extension;
        const char* written;
        size_t header;
    } cases[] = {{5, ".raw", "Print_0001.raw", 0}, {6, ".tif", "Print_0001.tif", kOwnTIFFHeaderSize}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileFormat);
        fContext.header = settingsHeader(17, 1, 1);
        fContext.header.color = 1; // in colour: the page reaches the file as drawn
        tSpecialPrintToFilePref special{};
        special.fileFormat = c.fileFormat;
        filetest::setPascal(special.outputName, "Print", 63);
        filetest::setPascal(special.extension, c.extension, 31);
        fContext.header.specialPrintToFile = storedSpecial(special);
        TSpoolerPrintView spooler(&fHost);
        ASSERT_NO_FATAL_FAILURE(drawOneFramePage(spooler));
        const Bytes expected = rgbOf(spooler.Page());
        GWorldPtr page = myDuplicateGWorld(spooler.Page());
        EXPECT_EQ(spooler.FinishJob(), 0);
        const std::string bytes = filetest::readFile(tree() / "Files" / c.written);
        ASSERT_EQ(bytes.size(), c.header + expected.size());
        EXPECT_TRUE(Bytes(bytes.begin() + long(c.header), bytes.end()) == expected);
        if (c.fileFormat == 6) {
            GWorldPtr back = ::getGWorldFromFileSpec(specIn(tree() / "Files", c.written));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(comparePages(back, page).largest, 0);
            myDisposeGWorld(back, false);
        }
        myDisposeGWorld(page, false);
    }
    processor::SetPrintToFileDestination({});
}

// The file outputs name a picture by the last picture drawn: a frame without one ("No File") drawn after it leaves
// the name, so a set named by the image (mode 3) gets the picture's name.
TEST_F(PageRenderTest, ANoFileFrameKeepsThePreviousPicturesNameForTheFileOutputs) {
    std::filesystem::create_directories(tree() / "Set");
    std::filesystem::create_directories(tree() / "Working");
    processor::tPrintToFileDestination to;
    to.workingFolder = folderReference(tree() / "Working");
    to.setOfNumber = [this](SInt16 set, tSpecialPrintToFilePref& record, FSSpec& folder) {
        record = tSpecialPrintToFilePref{};
        record.method = 3;
        record.fileFormat = 5;
        filetest::setPascal(record.extension, ".raw", 31);
        folder = folderReference(tree() / "Set");
        return set == 1;
    };
    processor::SetPrintToFileDestination(to);
    tJobHeader header = settingsHeader(25, 1, 1);
    header.media[1] = 1; // set 1
    pictures(1);
    std::filesystem::copy_file(tree() / "Pictures" / name(1), tree() / "Spool/Images" / name(1));
    const Bytes job = framesJob(header, {"IMG_0001.PNG", "No File"});
    TSpoolerPrintView spooler(&fHost);
    ASSERT_EQ(spooler.ReadObjectsFromBytes(job.data(), job.size()), 0);
    ASSERT_EQ(spooler.CreateOffscreens(), 0);
    SInt16 step = 0;
    for (int guard = 0; guard < 10 && (step = spooler.DrawNextObject()) != processor::kPageComplete; ++guard)
        ASSERT_EQ(step, processor::kObjectDrawn);
    EXPECT_EQ(spooler.CurrentImageName(), "No File");
    EXPECT_EQ(spooler.PrintToFileImageName(), "IMG_0001");
    EXPECT_EQ(spooler.FinishJob(), 0);
    // Made, the output is marked so before it is counted, with the prints to count.
    ASSERT_EQ(fHost.made.size(), 1u);
    EXPECT_EQ(fHost.made[0].printerKind, 25);
    EXPECT_EQ(fHost.made[0].countKind, 3); // print to file
    EXPECT_TRUE(std::filesystem::exists(tree() / "Set" / "IMG_0001.raw"));
    processor::SetPrintToFileDestination({});
}

// The name as each picture arrives: cut at its first "_t", else at its last period; "No File" keeps the one before.
TEST_F(PageRenderTest, TheFileOutputsNameFollowsEachPicture) {
    TSpoolerPrintView view(&fHost);
    const std::pair<const char*, const char*> arrivals[] = {{"No File", ""},         {"IMG_0042_t1.jpg", "IMG_0042"},
                                                            {"No File", "IMG_0042"}, {"Portrait.tif", "Portrait"},
                                                            {"No File", "Portrait"}, {"plain", "plain"}};
    for (const auto& [name, kept] : arrivals) {
        view.SetCurrentImageName(name);
        EXPECT_EQ(view.PrintToFileImageName(), kept) << name;
    }
}

// A frame whose picture copy is missing from the images folder does not fail the job (the page goes on without
// it), but the operator is told which frame of the job and which picture, so that an empty print has a reason.
TEST_F(PageRenderTest, AMissingPictureCopyIsReportedWithItsFrameAndNameWhileThePageGoesOn) {
    pictures(1);
    std::filesystem::copy_file(tree() / "Pictures" / name(1), tree() / "Spool/Images" / name(1));
    const Bytes job = framesJob(settingsHeader(2, 1, 1), {"IMG_0001.PNG", "IMG_0009 copy.PNG"});
    TSpoolerPrintView spooler(&fHost);
    ASSERT_EQ(spooler.ReadObjectsFromBytes(job.data(), job.size()), 0);
    ASSERT_EQ(spooler.CreateOffscreens(), 0);
    EXPECT_EQ(spooler.DrawNextObject(), processor::kObjectDrawn);
    EXPECT_TRUE(fHost.problems.empty());
    EXPECT_EQ(spooler.DrawNextObject(), processor::kSubJobObjectFailed);
    ASSERT_EQ(fHost.problems.size(), 1u);
    EXPECT_EQ(fHost.problems[0],
              "image frame 2: the picture \"IMG_0009 copy.PNG\" is missing from the images folder; the frame is left "
              "empty");
}

// The print center's image name is the picture's own name the job records, not its copy's in the images folder;
// a page whose last frame shows no picture gives it none.
TEST_F(PageRenderTest, ThePrinterDataFileNamesThePictureNotItsCopy) {
    pictures(1);
    struct Case {
        const char* frame;
        const char* imageName;
    } cases[] = {{"IMG_0001 copy.PNG", "IMG_0001.PNG"}, {"No File", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        if (std::string(c.frame) != "No File")
            std::filesystem::copy_file(tree() / "Pictures" / name(1), tree() / "Spool/Images" / c.frame,
                                       std::filesystem::copy_options::overwrite_existing);
        for (const auto& entry : std::filesystem::directory_iterator(tree() / "Printed"))
            std::filesystem::remove(entry.path());
        const Bytes job = framesJob(settingsHeader(1, 1, 1), {c.frame}, "/Users/op/Pictures/IMG_0001.PNG");
        TSpoolerPrintView spooler(&fHost);
        ASSERT_EQ(spooler.ReadObjectsFromBytes(job.data(), job.size()), 0);
        ASSERT_EQ(spooler.CreateOffscreens(), 0);
        ASSERT_EQ(spooler.DrawNextObject(), processor::kPageComplete);
        ASSERT_EQ(spooler.FinishJob(), 0);
        EXPECT_EQ(std::string(onlyPrinterDataFile().header.jobName), c.imageName);
    }
}
