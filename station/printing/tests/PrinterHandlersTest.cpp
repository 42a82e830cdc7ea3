// The printer handler factory and the base handler's output, the page view's image counters and statistics, and a
// foreground composition saved as a PNG for a person to look at.

#include "station/printing/PrinterHandlers.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StationFolders.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/quartz/QuartzPNG.h"
#include "prefs/FujiPrinterPrefs.h"
#include "prefs/KodakPrinterPrefs.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/SonyPrinterPrefs.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/PrintImageInfo.h"
#include "station/printing/TPrintView.h"
#include "station/printing/tests/PrintingTestSupport.h"

#include <cstring>
#include <memory>
#include <optional>

namespace {

// Runs the printing code against hand-built canvases, picture lists and layout frames, then judges
// it by class names, picture numbers and pixels read back from the drawn page. A canvas sets the
// print mode and options, a page image source answers which pictures exist, are marked or are
// static, and a print view combines the two into a page that a handler outputs or the test
// disposes. The printer panels' records, the preview window calls and the station folder readers
// are shared by the whole process, so tests that change them put them back at their end.
class PrinterHandlersTest : public PrintingTest {};

TEST_F(PrinterHandlersTest, FactoryByPrinterKind) {
    struct Case {
        SInt16 kind;
        const char* handler; // null: none
        SInt16 family, characteristics;
        // Tells a silent refusal from an announced one: kind 19 gets no handler and no alert,
        // while 35, 0, 48 and -1 get no handler and one alert.
        bool message;
    } cases[] = {
        {1, "TSony8800PrintHandler", 1, 1, false},
        {10, "TSony8800dpi300PrintHandler", 1, 1, false},
        {42, "TSonyDR150PrintHandler", 1, 24, false},
        {20, "TFuji4000PrintHandler", 2, 21, false},
        {12, "TFuji3000PrintHandler", 2, 20, false},
        {5, "TKodakXLS8600PrintHandler", 3, 10, false},
        {8, "TChooserPrintHandler", 0, 8, false},
        {25, "TPrintToFileHandler", 0, 0, false},
        {28, "TPrintToFileHandler", 0, 0, false},
        {22, "TCDPrintHandler", 0, 0, false},
        {4, "TFloppyPrintHandler", 0, 0, false},
        {11, "TNelvPrintHandler", 0, 0, false},
        {47, "TNelvPrintHandler", 0, 0, false},
        {19, nullptr, 0, 0, false},
        {35, nullptr, 0, 0, true},
        {0, nullptr, 0, 0, true},
        {48, nullptr, 0, 0, true},
        {-1, nullptr, 0, 0, true},
    };
    // The handlers keep the address of this canvas, which GetCanvas is checked against, so it is
    // declared outside the loop and outlives them.
    tNewCanvasSizesVersion14 canvas{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The alerts pile up over the whole test, so a case is judged by the increase and not by
        // the total.
        const size_t before = alerts->count();
        TNelvPrintHandler* handler = CreatePrintHandler(c.kind, &canvas);
        EXPECT_EQ(alerts->count() - before, c.message ? 1u : 0u);
        if (!c.handler) {
            EXPECT_EQ(handler, nullptr);
            continue;
        }
        // An assertion rather than an expectation, because the calls below go through the pointer.
        ASSERT_NE(handler, nullptr);
        EXPECT_STREQ(PrintHandlerClassName(handler), c.handler);
        EXPECT_EQ(handler->GetFamily(), c.family);
        EXPECT_EQ(handler->GetCharacteristics(), c.characteristics);
        EXPECT_EQ(handler->GetPrinterType(), c.kind);
        EXPECT_EQ(handler->GetCanvas(), &canvas);
        EXPECT_FALSE(handler->GetSaveToFile());
        DestroyPrintHandler(c.kind, handler); // through the base: the sanitizer build checks the destructor
    }
    // The last row, kind -1, is refused with an alert, so the newest message is the refusal text.
    EXPECT_EQ(messages().back(), "Printer Currently Not Supported!");
}

// The base handler has no output of its own: a page given to it is disposed and reported as not printed.
TEST_F(PrinterHandlersTest, BaseDoPrintReportsNothingPrinted) {
    // Kind 11 yields the plain TNelvPrintHandler, as the factory table above shows, so DoPrint
    // here is the base version.
    std::unique_ptr<TNelvPrintHandler> handler(CreatePrintHandler(11, nullptr));
    Rect bounds{0, 0, 10, 10};
    EXPECT_NE(handler->DoPrint(myNewGWorld(&bounds), false), 0);
}

// What each model's print settings carry: the colour settings in use and the record of the model's panel; the
// first byte is the printing settings' 'mtmm' box for every handler, and a second handler never keeps what the
// first one set.
TEST_F(PrinterHandlersTest, PrintSettingsByModel) {
    myUpdColorAdjustInfo2* sony8800 = getMyUpdColorAdjustInfoPtr(1);
    myUpdColorAdjustInfo2* sony5500 = getMyUpdColorAdjustInfoPtr(2);
    myUpdColorAdjustInfo2* sonyD50 = getMyUpdColorAdjustInfoPtr(18);
    myUpdColorAdjustInfo2* sonyDR100 = getMyUpdColorAdjustInfoPtr(21);
    myUpdColorAdjustInfo2* sonyDR150 = &gCurUpdR150ColorAdjSettings;
    myFujiColorAdjustInfo* fuji3000 = getMyFujiPrinterPrefs(12);
    myFujiColorAdjustInfo* fuji4000 = getMyFujiPrinterPrefs(13);
    ASSERT_TRUE(sony8800 && sony5500 && sonyD50 && sonyDR100 && fuji3000 && fuji4000);
    // The two records get opposite flags below; were they one record, the second flag would
    // overwrite the first and the table could not tell kinds 12 and 13 apart.
    ASSERT_NE(fuji3000, fuji4000);
    std::vector<std::pair<SInt16*, SInt16>> saved;
    // Remembers the address and old value of a flag before setting it, so the loop at the end can
    // undo the changes without naming the records again.
    auto use = [&](SInt16& flag, SInt16 value) {
        saved.emplace_back(&flag, flag);
        flag = value;
    };
    use(sony8800->useSettings, 1);
    use(sony5500->useSettings, 0);
    use(sonyD50->useSettings, 1);
    use(sonyDR100->useSettings, 1);
    use(sonyDR150->useSettings, 1);
    use(fuji3000->useSettings, 1);
    use(fuji4000->useSettings, 0);
    // This is the value expected back as checkMediaType from all the handlers below, whatever
    // their model.
    use(getMyPrintingPrefs()->printerDataFlag, 1);
    struct Case {
        SInt16 kind;
        // For kinds with a record this follows the useSettings flag set above: kind 2 expects 0
        // because sony5500 was switched off, and kind 20 expects 0 because it shares fuji4000 with
        // kind 13. Kinds 5 and 7 report settings in use although they carry no record.
        UInt8 inUse;
        void* record;
    } cases[] = {{1, 1, sony8800},   {10, 1, sony8800}, {2, 0, sony5500},   {18, 1, sonyD50},
                 {21, 1, sonyDR100}, {9, 1, sonyDR150}, {42, 1, sonyDR150}, {3, 0, nullptr},
                 {5, 1, nullptr},    {7, 1, nullptr},   {12, 1, fuji3000},  {13, 0, fuji4000},
                 {20, 0, fuji4000},  {8, 0, nullptr},   {11, 0, nullptr},   {17, 0, nullptr}};
    tNewCanvasSizesVersion14 canvas{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // What an earlier handler left must not show through.
        getMyPrintSettings()->colorSettingsInUse = 7;
        // The canvas address is a value no case expects, just as 7 is, so a handler that leaves
        // either field untouched fails even where null or 0 is the right answer.
        getMyPrintSettings()->colorAdjustRecord = &canvas;
        std::unique_ptr<TNelvPrintHandler> handler(CreatePrintHandler(c.kind, &canvas));
        ASSERT_NE(handler, nullptr);
        tPrintSettings* settings = handler->GetPrintSettings();
        // There is one settings record for all handlers, which is why leftovers from an earlier
        // handler could show through at all.
        ASSERT_EQ(settings, getMyPrintSettings());
        EXPECT_EQ(settings->checkMediaType, 1);
        EXPECT_EQ(settings->colorSettingsInUse, c.inUse);
        EXPECT_EQ(settings->colorAdjustRecord, c.record);
    }
    // Restoring in the order of saving gives back the original values as long as no flag was saved
    // twice.
    for (auto [flag, value] : saved)
        *flag = value;
}

// Builds a picture list without any pictures behind it: picture numbers start at 1, and the lists
// are captured by value, so the source stays usable after the arguments are gone. The picture
// callback is left unset; tests whose frames must show something add their own.
tPageImageSource listOf(int count, std::vector<int> marked, std::vector<int> fixed) {
    tPageImageSource source;
    source.count = [count] { return SInt16(count); };
    source.isMarked = [marked](SInt16 i) { return std::find(marked.begin(), marked.end(), i) != marked.end(); };
    source.isStatic = [fixed](SInt16 i) { return std::find(fixed.begin(), fixed.end(), i) != fixed.end(); };
    return source;
}

TEST_F(PrinterHandlersTest, NextImageByPrintMode) {
    // Five pictures with number 3 static run 1, 2, 4, 5 in mode 3; with repeat the next call
    // starts over at 1, without it the calls give -1 and then 0. In mode 2 the marked pictures 2
    // and 5 are followed by 0, or by 2 again with repeat. Repeating with nothing marked gives -1
    // at once instead of searching forever.
    struct Case {
        SInt16 mode;
        bool repeat;
        int images;
        std::vector<int> marked, fixed;
        std::vector<int> expected;
    } cases[] = {
        {3, true, 5, {}, {3}, {1, 2, 4, 5, 1}},
        {3, false, 5, {}, {3}, {1, 2, 4, 5, -1, 0}},
        {2, false, 6, {2, 5}, {}, {2, 5, 0}},
        {2, true, 6, {2, 5}, {}, {2, 5, 2}},
        {2, true, 6, {}, {}, {-1}},
        {1, false, 6, {}, {}, {4, 4}},
    };
    for (const Case& c : cases) {
        // The position in the list lives in the view and moves with each call, so a case starts
        // with a fresh view and canvas.
        tNewCanvasSizesVersion14 canvas{};
        canvas.printMode = c.mode;
        canvas.repeat = c.repeat;
        TPrintView view;
        view.SetCanvas(&canvas);
        view.SetImageSource(listOf(c.images, c.marked, c.fixed));
        // Mode 1 hands back the view's current picture without moving on, so it starts at 4 to
        // show that the number is neither reset nor advanced; the other modes start at the head of
        // the list.
        view.fNextImage = c.mode == 1 ? 4 : 1;
        std::vector<int> got;
        for (size_t i = 0; i < c.expected.size(); ++i)
            got.push_back(view.GetNextImageFile());
        EXPECT_EQ(got, c.expected) << "mode " << c.mode << " repeat " << c.repeat;
    }
}

TEST_F(PrinterHandlersTest, PageCountsWithAndWithoutImageFrames) {
    tNewCanvasSizesVersion14 canvas{};
    canvas.printMode = 2;
    TPrintView view;
    view.SetCanvas(&canvas);
    view.SetImageSource(listOf(12, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}));
    // No image frames: no pages rather than a division by zero.
    EXPECT_EQ(view.GetTotalNumberOfPages(), 0);
    EXPECT_EQ(view.GetTotalNumberOfPagesNew(), 0);
    for (int i = 0; i < 3; ++i)
        view.AddObject(TImageObject::New(CLongRect_AC(0, 0, LayoutFixed(10), LayoutFixed(10))));
    // Mode 2 counts the nine marked pictures, not all twelve: 9 pictures over 3 frames fill
    // exactly 3 pages. The other count gives 4 for the same view, so the two are not
    // interchangeable.
    EXPECT_EQ(view.GetTotalNumberOfPagesNew(), 3);
    EXPECT_EQ(view.GetTotalNumberOfPages(), 4);
    EXPECT_EQ(view.fLastImageTaken, 99);
}

// The caller owns the returned GWorld. Colour components are 16 bits wide, so 0xFFFF is full
// strength and reads back as 255 in a pixel's byte.
GWorldPtr solid(UInt16 r, UInt16 g, UInt16 b, SInt16 w, SInt16 h) {
    // A Rect is ordered top, left, bottom, right, hence the height before the width.
    Rect bounds{0, 0, h, w};
    RGBColor color{r, g, b};
    return myNewColoredGWorld(&bounds, &color);
}

// A page of three frames in print mode 3 composed at 100 dpi: the pictures in list order, the page white around
// them; saved for a person to look at.
TEST_F(PrinterHandlersTest, ForegroundCompositionIsSavedAsPNG) {
    tNewCanvasSizesVersion14 canvas{};
    canvas.printMode = 3;
    TPrintView view;
    view.SetCanvas(&canvas);
    tPageImageSource source = listOf(3, {}, {});
    // A new GWorld is made for each request, in a different shape per picture, so the frames are
    // filled from landscape, portrait and square sources.
    source.picture = [](SInt16 i) {
        switch (i) {
        case 1:
            return solid(0xFFFF, 0, 0, 300, 200);
        case 2:
            return solid(0, 0xFFFF, 0, 200, 300);
        default:
            return solid(0, 0, 0xFFFF, 300, 300);
        }
    };
    view.SetImageSource(source);
    view.fWidthInches = 6;
    view.fHeightInches = 4;
    for (int i = 0; i < 3; ++i) {
        // Layout units are 72 to the inch and the rectangle runs left, top, right, bottom. The
        // frames span 18 to 138, 156 to 276 and 294 to 414 across a page 432 wide; at 100 dpi the
        // first starts at 18 × 100 / 72 = 25 pixels.
        TImageObject* frame = TImageObject::New(
            CLongRect_AC(LayoutFixed(18 + 138 * i), LayoutFixed(36), LayoutFixed(138 + 138 * i), LayoutFixed(252)));
        frame->SetConstants();
        view.AddObject(frame);
    }
    GWorldPtr page = view.Draw4Printing(100, 1);
    ASSERT_NE(page, nullptr);
    Rect bounds;
    GetPortBounds(page, &bounds);
    // 6 inches at 100 dpi make 600 pixels, and 4 inches make 400.
    EXPECT_EQ(bounds.right - bounds.left, 600);
    EXPECT_EQ(bounds.bottom - bounds.top, 400);
    PixMapHandle pixels = GetGWorldPixMap(page);
    auto pixel = [&](int x, int y) {
        // Rows are stepped by the pixmap's own row bytes, because a row may be longer than its
        // width times four.
        const UInt8* row = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels)) + y * GetPixRowBytes(pixels);
        // A pixel takes four bytes; the first is skipped, and red, green and blue follow.
        return std::array<UInt8, 3>{row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    };
    // Pixel (5, 5) lies in the margin, outside the first frame's corner at (25, 50). The other
    // three points lie close to the middle of their frames, so the colours do not hinge on how a
    // picture is fitted to its frame.
    EXPECT_EQ(pixel(5, 5), (std::array<UInt8, 3>{255, 255, 255}));
    EXPECT_EQ(pixel(100, 200), (std::array<UInt8, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(300, 200), (std::array<UInt8, 3>{0, 255, 0}));
    EXPECT_EQ(pixel(500, 200), (std::array<UInt8, 3>{0, 0, 255}));
    // An existing folder is no error here, so the test can run repeatedly; the image stays behind,
    // as this is not the temporary tree that is removed after the test.
    std::filesystem::create_directories(NELV_TEST_OUTPUT_DIR);
    EXPECT_TRUE(quartz::WritePNG(page, std::filesystem::path(NELV_TEST_OUTPUT_DIR) / "foreground-composition.png"));
    myDisposeGWorld(page, false);
}

// A handler whose output keeps, for each page, the pictures its two frames show, and fails at the page asked.
class PageRecordingHandler : public TNelvPrintHandler {
public:
    using TNelvPrintHandler::OutputPagesButTheLast;
    using TNelvPrintHandler::RepeatsPages;
    // Writes the inherited field directly, so a case can pose as a system printer without a
    // handler of that kind.
    void SetCharacteristics(SInt16 characteristics) { fCharacteristics = characteristics; }
    SInt16 DoPrint(GWorldPtr page, bool) override {
        // The pixels must be read before the page is disposed on the next line.
        printed.push_back(PicturesOn(page));
        myDisposeGWorld(page, false);
        // The count is taken after the page is recorded, so failAt is one-based, 0 never fails,
        // and the failing page itself is still in the list.
        return printed.size() == size_t(failAt) ? SInt16(-1) : SInt16(0);
    }
    // Picture i is drawn in red i × 16: the pictures of the frames centred at (50, 50) and (150, 50).
    static std::pair<int, int> PicturesOn(GWorldPtr page) {
        PixMapHandle pixels = GetGWorldPixMap(page);
        const UInt8* row = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels)) + 50 * GetPixRowBytes(pixels);
        // Offset 1 of a pixel is its red byte. Picture 5 is drawn with red 80, and 80 / 16 = 5;
        // bare white page would read as 255 / 16 = 15, a number no picture here has.
        return {row[50 * 4 + 1] / 16, row[150 * 4 + 1] / 16};
    }
    std::vector<std::pair<int, int>> printed;
    int failAt = 0;
};

// A canvas of the marked or all pictures that repeats them puts them on as many pages as they fill: each page but
// the last is output (or shown in the print preview) at once, and the last is left for the caller. A failed output
// or a killed preview ends the run with no page; a page that takes no picture is the only page.
TEST_F(PrinterHandlersTest, ARepeatingCanvasOutputsEachPageButTheLastOfItsPictures) {
    using Pages = std::vector<std::pair<int, int>>;
    // Two frames take five pictures as (1, 2), (3, 4) and (5, 1): the last page is filled up from
    // the start of the list. With picture 3 static the four others fit exactly, leaving (4, 5);
    // the marked 2, 4 and 5 give (2, 4) and then (5, 2). A failing page still counts as output,
    // but no last page remains.
    struct Case {
        const char* what;
        SInt16 mode;
        std::vector<int> marked, fixed;
        bool preview = false;
        int failAt = 0; // the output (or preview) that fails or is killed
        SInt16 characteristics = 0;
        Pages output;
        std::optional<std::pair<int, int>> last;
    } cases[] = {
        {"all pictures", 3, {}, {}, false, 0, 0, {{1, 2}, {3, 4}}, std::pair{5, 1}},
        {"all but a group photo", 3, {}, {3}, false, 0, 0, {{1, 2}}, std::pair{4, 5}},
        {"marked pictures", 2, {2, 4, 5}, {}, false, 0, 0, {{2, 4}}, std::pair{5, 2}},
        {"the first output fails", 3, {}, {}, false, 1, 0, {{1, 2}}, std::nullopt},
        {"previews", 3, {}, {}, true, 0, 0, {{1, 2}, {3, 4}}, std::pair{5, 1}},
        {"the second preview killed", 3, {}, {}, true, 2, 0, {{1, 2}, {3, 4}}, std::nullopt},
        {"system printer", 3, {}, {}, false, 0, kSystemPrintingCharacteristics, {{1, 2}, {3, 4}}, std::pair{5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tNewCanvasSizesVersion14 canvas{};
        canvas.printMode = c.mode;
        canvas.repeat = 1;
        canvas.color = 1;
        TPrintView view;
        view.SetCanvas(&canvas);
        tPageImageSource source = listOf(5, c.marked, c.fixed);
        // Multiplying by 257 widens an 8-bit value to 16 bits with the same high byte, so picture
        // i ends up with red i × 16 in the page.
        source.picture = [](SInt16 i) { return solid(UInt16(i * 16 * 257), 0, 0, 40, 40); };
        view.SetImageSource(source);
        view.fWidthInches = 2;
        view.fHeightInches = 1;
        for (int i = 0; i < 2; ++i) {
            TImageObject* frame = TImageObject::New(
                CLongRect_AC(LayoutFixed(72 * i + 18), LayoutFixed(18), LayoutFixed(72 * i + 54), LayoutFixed(54)));
            frame->SetConstants();
            view.AddObject(frame);
        }
        PageRecordingHandler handler;
        handler.SetCanvas(&canvas);
        handler.SetCharacteristics(c.characteristics);
        // In a preview case the failure belongs to the preview call below, so the handler itself
        // is told not to fail.
        handler.failAt = c.preview ? 0 : c.failAt;
        Pages previewed;
        // The setter returns the calls installed before, so passing an empty set is a way to read
        // them; the copy then replaces just the slide preview and the original goes back after the
        // run.
        const PreviewWindowCalls kept = SetPreviewWindowCalls({});
        PreviewWindowCalls calls = kept;
        calls.printPreviewWithSlideWindow = [&](GWorldPtr page, GWorldPtr, SInt16, SInt16, TImageFileObject*,
                                                TImageFileObject*) {
            previewed.push_back(PageRecordingHandler::PicturesOn(page));
            myDisposeGWorld(page, false);
            return previewed.size() == size_t(c.failAt) ? SInt16(102) : SInt16(0);
        };
        SetPreviewWindowCalls(calls);
        ASSERT_TRUE(handler.RepeatsPages());
        GWorldPtr page = view.Draw4Printing(100, 1);
        ASSERT_NE(page, nullptr);
        // The page goes in as the first one drawn and the variable is changed by the call: it
        // comes back holding the last page, or null if the run was ended.
        handler.OutputPagesButTheLast(view, page, 100, c.preview, source);
        SetPreviewWindowCalls(kept);
        EXPECT_EQ(c.preview ? previewed : handler.printed, c.output);
        EXPECT_TRUE(c.preview ? handler.printed.empty() : previewed.empty());
        // Both sides must agree before going on, since the expected pair is read only when a page
        // came back.
        ASSERT_EQ(page != nullptr, c.last.has_value());
        if (page != nullptr) {
            EXPECT_EQ(PageRecordingHandler::PicturesOn(page), *c.last);
            myDisposeGWorld(page, false);
        }
    }
}

// The run is made only for a canvas of the marked or all pictures with its repeat flag, and never for a page saved
// to a file; a page without picture frames stays the only page.
TEST_F(PrinterHandlersTest, OnlyARepeatingCanvasOfSeveralPicturesRunsOverPages) {
    struct Case {
        SInt16 mode;
        UInt8 repeat;
        bool toFile;
        bool repeats;
    } cases[] = {{3, 1, false, true},  {2, 1, false, true},  {1, 1, false, false},
                 {3, 0, false, false}, {2, 0, false, false}, {3, 1, true, false}};
    for (const Case& c : cases) {
        tNewCanvasSizesVersion14 canvas{};
        canvas.printMode = c.mode;
        canvas.repeat = c.repeat;
        PageRecordingHandler handler;
        handler.SetCanvas(&canvas);
        handler.SetSaveToFile(c.toFile);
        EXPECT_EQ(handler.RepeatsPages(), c.repeats) << "mode " << c.mode << " repeat " << int(c.repeat);
    }
    tNewCanvasSizesVersion14 canvas{};
    canvas.printMode = 3;
    canvas.repeat = 1;
    TPrintView view;
    view.SetCanvas(&canvas);
    view.SetImageSource(listOf(5, {}, {}));
    view.fWidthInches = view.fHeightInches = 1;
    PageRecordingHandler handler;
    handler.SetCanvas(&canvas);
    GWorldPtr page = view.Draw4Printing(72, 1);
    // Kept to show that the very same page comes back, neither output nor redrawn.
    GWorldPtr first = page;
    handler.OutputPagesButTheLast(view, page, 72, false, view.ImageSource());
    EXPECT_EQ(page, first);
    EXPECT_TRUE(handler.printed.empty());
    myDisposeGWorld(page, false);
}

// The page at 72 dpi and a template's thumbnail: a red background over a 2 by 1 inch page with a group photo on
// its right half, drawn as the placeholder card (light grey inside its dark edge). The thumbnail's template is
// found as given or in the templates folder; a missing one shows message 4600 item 3 and gives no page.
TEST_F(PrinterHandlersTest, PreviewAndThumbnailPagesAt72Dpi) {
    // Makes a fresh pair of objects per call, because one pair goes into a view and the other is
    // written to a file and then deleted. The background is inserted first, so the group photo is
    // drawn over it.
    auto addObjects = [](CList_AC& objects) {
        TBackColorObject* back = TBackColorObject::New(CLongRect_AC(0, 0, LayoutFixed(144), LayoutFixed(72)));
        back->fColor = RGBColor{0xFFFF, 0, 0};
        objects.InsertLast(back);
        objects.InsertLast(TGroupPhotoObject::New(CLongRect_AC(LayoutFixed(72), 0, LayoutFixed(144), LayoutFixed(72))));
        // The list counts from 1, so the loop runs up to and including its size.
        for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
            static_cast<TLayoutObject*>(objects.At(i))->SetConstants();
    };
    auto pixel = [](GWorldPtr page, int x, int y) {
        PixMapHandle pixels = GetGWorldPixMap(page);
        const UInt8* row = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels)) + y * GetPixRowBytes(pixels);
        return std::array<UInt8, 3>{row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    };
    auto checkPage = [&](GWorldPtr page) {
        ASSERT_NE(page, nullptr);
        Rect bounds;
        GetPortBounds(page, &bounds);
        EXPECT_EQ(bounds.right - bounds.left, 144);
        EXPECT_EQ(bounds.bottom - bounds.top, 72);
        // At 72 dpi a layout unit is one pixel, so the card starts at x = 72: 20 is still
        // background, 73 falls on the dark edge and 80 is inside the card.
        EXPECT_EQ(pixel(page, 20, 36), (std::array<UInt8, 3>{255, 0, 0}));
        EXPECT_EQ(pixel(page, 80, 36), (std::array<UInt8, 3>{220, 220, 220}));
        EXPECT_EQ(pixel(page, 73, 36), (std::array<UInt8, 3>{60, 60, 60}));
        myDisposeGWorld(page, false);
    };

    TPrintView view;
    view.fWidthInches = 2;
    view.fHeightInches = 1;
    CList_AC objects;
    addObjects(objects);
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
        view.AddObject(static_cast<TLayoutObject*>(objects.At(i)));
    checkPage(view.Draw4Preview());

    std::filesystem::create_directories(tree() / "Templates");
    std::filesystem::create_directories(tree() / "Elsewhere");
    CList_AC stored;
    addObjects(stored);
    CBufferStream_AC layout;
    WriteLayoutFile(&layout, tLayoutPage{72, 144, 2, 1, 72}, stored);
    DeleteLayoutObjectList(&stored);
    // The bytes are copied out so that both files hold the same layout and differ only in where
    // they lie.
    const std::string bytes(layout.GetBuffer().begin(), layout.GetBuffer().end());
    filetest::writeFile(tree() / "Elsewhere" / "Given", bytes);
    // This name exists only in the templates folder, so the case that asks for it under
    // "Elsewhere" passes only through the fallback.
    filetest::writeFile(tree() / "Templates" / "Kept", bytes);
    // Names a folder by volume and directory id, with the file name left empty.
    auto folder = [this](const char* name) {
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(tree() / name, &v, &id);
        return FSSpec{v, id, {0}};
    };
    StationFolderReaders folders;
    folders.templatesFolder = [folder] { return folder("Templates"); };
    folders.oneUpTemplatesFolder = [folder] { return folder("Elsewhere"); };
    folders.oneUpTemplateFolderName = [] { return CStr255_AC("CK"); };
    InstallStationFolderReaders(folders);
    struct Case {
        const char* folder;
        const char* name;
        bool found;
    } cases[] = {{"Elsewhere", "Given", true}, {"Elsewhere", "Kept", true}, {"Elsewhere", "Missing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No page size is set on this view, so the 144 by 72 pixels checked below must come from
        // the layout file.
        TPrintView thumbnail;
        const size_t before = alerts->count();
        GWorldPtr page = thumbnail.DrawViewForThumbNail(specIn(tree() / c.folder, c.name));
        EXPECT_EQ(alerts->count() - before, c.found ? 0u : 1u);
        if (c.found)
            checkPage(page);
        else
            EXPECT_EQ(page, nullptr);
    }
    // The installed readers capture this fixture, so they must be gone before it is.
    ResetStationFolderReaders();
}

// The canvas's finishing: mirrored left to right, then grey.
TEST_F(PrinterHandlersTest, FinishingMirrorsAndGreysThePage) {
    GWorldPtr page = solid(0xFFFF, 0, 0, 4, 1);
    PixMapHandle pixels = GetGWorldPixMap(page);
    // The pointer is read again after both finishing passes, which relies on FinishPage changing
    // the pixels in place.
    auto* row = reinterpret_cast<UInt8*>(GetPixBaseAddr(pixels));
    row[3 * 4 + 1] = 0; // the last pixel blue
    row[3 * 4 + 3] = 255;
    tNewCanvasSizesVersion14 canvas{};
    canvas.mirror = 1;
    canvas.color = 1;
    canvas.tone = 1;
    FinishPage(page, canvas);
    // Mirroring swaps pixels 0 and 3: the blue one is now first and the red one last, with their
    // colours kept while color is 1.
    EXPECT_EQ(row[1], 0);
    EXPECT_EQ(row[3], 255);
    EXPECT_EQ(row[3 * 4 + 1], 255);
    // Mirroring is switched off so that the second pass only removes the colour.
    canvas.mirror = 0;
    canvas.color = 0;
    FinishPage(page, canvas);
    // Grey is tested as equal red, green and blue, which leaves open how bright the result is.
    EXPECT_EQ(row[1], row[2]);
    EXPECT_EQ(row[2], row[3]);
    myDisposeGWorld(page, false);
}

TEST_F(PrinterHandlersTest, QuantityFromThePrinterPanels) {
    myUpdColorAdjustInfo2* sony = getMyUpdColorAdjustInfoPtr(1);
    ASSERT_NE(sony, nullptr);
    // Whole records are copied, so putting them back needs no list of the fields changed.
    const myUpdColorAdjustInfo2 savedSony = *sony;
    const KodakSettings savedKodak = *getMyKodakPrinterPrefs();
    const myUpdColorAdjustInfo2 savedKodak8500 = *getMyKodak8500PrinterPrefs();
    // The quantity sits in slot 9 of the records of this type, while the plain Kodak record has a
    // copies field. A different number in each source shows which one a kind reads.
    sony->slots[9].value = 4;
    getMyKodakPrinterPrefs()->copies = 3;
    getMyKodak8500PrinterPrefs()->slots[9].value = 6;
    const myUpdColorAdjustInfo2 savedDR150 = gCurUpdR150ColorAdjSettings;
    gCurUpdR150ColorAdjSettings.slots[9].value = 5;
    const myUpdColorAdjustInfo2 savedDR200 = gCurUpdR200ColorAdjSettings;
    gCurUpdR200ColorAdjSettings.slots[9].value = 8;
    struct Case {
        // Kinds 1 and 10 share one record and so both give 4. Kind 42 takes its quantity from
        // gCurUpdR200ColorAdjSettings, although its print settings carry the R150 record. Kinds 17
        // and 8 fall back to 1.
        SInt16 kind, quantity;
    } cases[] = {{1, 4}, {10, 4}, {5, 3}, {7, 3}, {29, 6}, {9, 5}, {42, 8}, {17, 1}, {8, 1}};
    for (const Case& c : cases) {
        // Starting from 0 proves that the fallback of 1 is really written and not left over.
        SInt16 quantity = 0;
        EXPECT_TRUE(GetPrintQuantityFromPrefs(c.kind, quantity));
        EXPECT_EQ(quantity, c.quantity) << c.kind;
    }
    *sony = savedSony;
    *getMyKodakPrinterPrefs() = savedKodak;
    *getMyKodak8500PrinterPrefs() = savedKodak8500;
    // The checks in the loop are expectations, which do not leave the test when they fail, so the
    // records are restored even then.
    gCurUpdR150ColorAdjSettings = savedDR150;
    gCurUpdR200ColorAdjSettings = savedDR200;
}

} // namespace
