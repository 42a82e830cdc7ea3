// A template with a file overlay on the print view's pages: composed at print resolution, as the 72-dpi preview,
// as the layout thumbnail and as a print preview (at 72, and at the preview settings' resolution). The overlay
// must sit in the same place at the same scale on each; the small pages are compared with the print page boxed
// down to 72 dpi. The pages are saved for a person to look at ($NELV_DUMP_DIR, else the build tree's test-output
// folder: file-overlay-*.png). And a graphic written the way other programs write PNG files (straight alpha, 255
// opaque) shows the same part on the print and on the preview.
#include "cmake/TestPaths.h"
#include "foundation/OffscreenImages.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/tests/PicturePage.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/layoutkeying/OverlayDisplay.h"
#include "station/printing/TPrintView.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace fileoverlaypages {

using inputtest::InputHandlerTree;
namespace fs = std::filesystem;

struct RGB {
    int r, g, b;
};

RGB At(GWorldPtr world, int h, int v) {
    LockedGWorldInfo pixels(world);
    const UInt32 p = GWorldInfoRow(pixels.info, v)[h];
    return RGB{PixelRed(p), PixelGreen(p), PixelBlue(p)};
}

std::ostream& operator<<(std::ostream& out, const RGB& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

bool IsWhite(const RGB& c) {
    return c.r >= 250 && c.g >= 250 && c.b >= 250;
}

bool Near(const RGB& c, const RGB& want, int tolerance) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

Rect SizeOf(GWorldPtr world) {
    return myGetPortRect(reinterpret_cast<GrafPtr>(world));
}

fs::path OutputFolder() {
    fs::path folder;
    if (const char* dir = std::getenv("NELV_DUMP_DIR"))
        folder = dir;
    else
        folder = fs::path(NELV_TEST_HOME).parent_path() / "test-output";
    fs::create_directories(folder);
    return folder;
}

void Save(GWorldPtr page, const char* name, SInt16 dpi) {
    const fs::path file = OutputFolder() / name;
    imaging::ImageWriteOptions options;
    options.dpi = dpi;
    EXPECT_EQ(imaging::WriteImageFile(file, page, imaging::ImageFileFormat::png, options), noErr);
    std::printf("page written to %s\n", file.c_str());
}

// How far a small page is from the print page boxed down to its resolution: the mean and the largest difference
// of a channel, the largest taken over the pixels that are not on an edge of the graphic (where a pixel of the
// small page covers both sides of a step).
struct Difference {
    double mean = 0;
    int largestAwayFromEdges = 0;
};

Difference Compare(GWorldPtr small, GWorldPtr print) {
    const Rect s = SizeOf(small), p = SizeOf(print);
    const double step = double(p.right) / s.right;
    std::vector<RGB> boxed(size_t(s.right) * size_t(s.bottom));
    {
        LockedGWorldInfo pixels(print);
        for (int v = 0; v < s.bottom; ++v)
            for (int h = 0; h < s.right; ++h) {
                const int h0 = int(h * step), h1 = int((h + 1) * step), v0 = int(v * step), v1 = int((v + 1) * step);
                long r = 0, g = 0, b = 0, n = 0;
                for (int y = v0; y < v1 && y < p.bottom; ++y)
                    for (int x = h0; x < h1 && x < p.right; ++x) {
                        const UInt32 q = GWorldInfoRow(pixels.info, y)[x];
                        r += PixelRed(q), g += PixelGreen(q), b += PixelBlue(q), ++n;
                    }
                boxed[size_t(v) * size_t(s.right) + size_t(h)] = RGB{int(r / n), int(g / n), int(b / n)};
            }
    }
    auto boxedAt = [&](int h, int v) { return boxed[size_t(v) * size_t(s.right) + size_t(h)]; };
    auto channelStep = [](const RGB& a, const RGB& b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    };
    Difference d;
    double total = 0;
    LockedGWorldInfo pixels(small);
    for (int v = 0; v < s.bottom; ++v)
        for (int h = 0; h < s.right; ++h) {
            const UInt32 q = GWorldInfoRow(pixels.info, v)[h];
            const RGB mine{PixelRed(q), PixelGreen(q), PixelBlue(q)};
            const int diff = channelStep(mine, boxedAt(h, v));
            total += diff;
            bool edge = false;
            for (int dv = -2; dv <= 2 && !edge; ++dv)
                for (int dh = -2; dh <= 2 && !edge; ++dh) {
                    const int x = h + dh, y = v + dv;
                    if (x >= 0 && y >= 0 && x < s.right && y < s.bottom)
                        edge = channelStep(boxedAt(x, y), boxedAt(h, v)) > 24;
                }
            if (!edge)
                d.largestAwayFromEdges = std::max(d.largestAwayFromEdges, diff);
        }
    d.mean = total / (double(s.right) * s.bottom);
    return d;
}

// A PNG file as another program writes it, made byte by byte: 8-bit RGBA, straight alpha (255 opaque), the
// pixels stored in uncompressed deflate blocks.
class HandMadePNG {
public:
    static std::vector<UInt8> Make(int width, int height, const std::function<std::array<UInt8, 4>(int, int)>& rgba) {
        std::vector<UInt8> raw;
        for (int v = 0; v < height; ++v) {
            raw.push_back(0); // no filter
            for (int h = 0; h < width; ++h) {
                const std::array<UInt8, 4> p = rgba(h, v);
                raw.insert(raw.end(), p.begin(), p.end());
            }
        }
        std::vector<UInt8> zlib{0x78, 0x01};
        for (size_t at = 0; at < raw.size() || at == 0;) {
            const size_t length = std::min<size_t>(65535, raw.size() - at);
            const bool last = at + length == raw.size();
            zlib.push_back(last ? 1 : 0);
            zlib.push_back(UInt8(length & 0xFF));
            zlib.push_back(UInt8(length >> 8));
            zlib.push_back(UInt8(~length & 0xFF));
            zlib.push_back(UInt8((~length >> 8) & 0xFF));
            zlib.insert(zlib.end(), raw.begin() + long(at), raw.begin() + long(at + length));
            at += length;
            if (last)
                break;
        }
        UInt32 a = 1, b = 0;
        for (UInt8 byte : raw) {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        Put32(zlib, (b << 16) | a);

        std::vector<UInt8> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<UInt8> header;
        Put32(header, UInt32(width));
        Put32(header, UInt32(height));
        header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter kinds, not interlaced
        Chunk(file, "IHDR", header);
        Chunk(file, "IDAT", zlib);
        Chunk(file, "IEND", {});
        return file;
    }

private:
    static void Put32(std::vector<UInt8>& out, UInt32 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(UInt8(value >> shift));
    }
    static UInt32 Crc(const std::vector<UInt8>& bytes) {
        UInt32 crc = 0xFFFFFFFF;
        for (UInt8 byte : bytes) {
            crc ^= byte;
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) != 0 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
        }
        return crc ^ 0xFFFFFFFF;
    }
    static void Chunk(std::vector<UInt8>& file, const char* type, const std::vector<UInt8>& data) {
        Put32(file, UInt32(data.size()));
        std::vector<UInt8> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        file.insert(file.end(), typed.begin(), typed.end());
        Put32(file, Crc(typed));
    }
};

class FileOverlayPages : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        fReaders = std::make_unique<ImageFileTestReaders>();
        fCategory = tree() / "NELV GRAPHICS FOLDER \xC6\x92" / "Spring";
        fs::create_directories(fCategory);
        SetOverlayGraphicsFolder(picturepage::PicturePage::folderRef(fCategory.parent_path()));
        fSavedPreview = *getMyPreviewPrefs();
        getMyPreviewPrefs()->highResPrintPreview = 0;
        InstallFramePrinting();
    }
    void TearDown() override {
        fReaders.reset();
        InstallFileOverlayDisplay({});
        InstallOverlayToning(nullptr);
        InstallImageFramePrinting(nullptr);
        handler.SetPreview(false);
        *getMyPreviewPrefs() = fSavedPreview;
        SetOverlayGraphicsFolder(FSSpec{});
        InputHandlerTree::TearDown();
    }

    // An 8 by 10 inch template whose one object is a file overlay of the graphic, placed in points.
    FSSpec WriteTemplate(const char* graphic, const char* category, Float32 left, Float32 top, Float32 width,
                         Float32 height) {
        CList_AC objects;
        TFileOverlayObject* overlay = TFileOverlayObject::New(
            CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(left + width), LayoutFixed(top + height)));
        overlay->SetConstants();
        picturepage::fillPascal(overlay->fOverlayFile.name, graphic);
        picturepage::fillPascal(overlay->fCategory, category);
        objects.InsertLast(overlay);
        tLayoutPage layout;
        layout.pageWidth = 576;
        layout.pageHeight = 720;
        layout.widthInches = 8;
        layout.heightInches = 10;
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, layout, objects);
        DeleteLayoutObjectList(&objects);
        const fs::path file = folder("Templates") / "Overlay page";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.GetBuffer().data()), long(stream.GetBuffer().size()));
        return specIn(file.parent_path(), "Overlay page");
    }

    GWorldPtr Compose(const FSSpec& layout, SInt16 resolution) {
        TPrintView view;
        EXPECT_EQ(view.ReadObjects(layout), 0);
        return view.Draw4Printing(resolution, 1);
    }

    fs::path fCategory;
    tPreviewPrefStruct fSavedPreview{};
    std::unique_ptr<ImageFileTestReaders> fReaders;
};

// The border graphic of the picture page (600 by 750 at 75 dpi: edges dark blue fading inwards, a half-clear red
// stripe) in a frame of 4 by 5 inches from 1 inch left and 2 inches down: on every page at the same place and
// scale, the small pages within a few levels of the print boxed down.
TEST_F(FileOverlayPages, TheOverlayShowsAtTheSamePlaceAndScaleOnThePrintThePreviewAndTheThumbnail) {
    GWorldPtr graphic = picturepage::makeOverlayGraphic(600, 750);
    imaging::ImageWriteOptions png;
    png.depth = 32;
    png.overlayAlpha = true; // made in the offscreens' sense of the alpha byte, written as a file's alpha
    png.dpi = 75;
    ASSERT_EQ(imaging::WriteImageFile(fCategory / "Border.png", graphic, imaging::ImageFileFormat::png, png), noErr);
    myDisposeGWorld(graphic, false);
    const FSSpec layout = WriteTemplate("Border.png", "Spring", 72, 144, 288, 360);

    GWorldPtr print = Compose(layout, 300);
    ASSERT_NE(print, nullptr);
    ASSERT_EQ(SizeOf(print).right, 2400);
    ASSERT_EQ(SizeOf(print).bottom, 3000);
    EXPECT_FALSE(fs::exists(fCategory / "Border.png cache")) << "the print reads the graphic whole";

    TPrintView previewView;
    ASSERT_EQ(previewView.ReadObjects(layout), 0);
    GWorldPtr preview = previewView.Draw4Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(fs::is_regular_file(fCategory / "Border.png cache")) << "the display copy is cached";

    TPrintView thumbnailView;
    GWorldPtr thumbnail = thumbnailView.DrawViewForThumbNail(layout);
    ASSERT_NE(thumbnail, nullptr);

    handler.SetPreview(true);
    GWorldPtr printPreview = Compose(layout, 72);
    getMyPreviewPrefs()->highResPrintPreview = 1;
    getMyPreviewPrefs()->printPreviewDpi = 150;
    GWorldPtr highPreview = Compose(layout, 150);
    handler.SetPreview(false);
    ASSERT_NE(printPreview, nullptr);
    ASSERT_NE(highPreview, nullptr);

    Save(print, "file-overlay-print-300dpi.png", 300);
    Save(preview, "file-overlay-preview-72dpi.png", 72);
    Save(thumbnail, "file-overlay-thumbnail-72dpi.png", 72);
    Save(printPreview, "file-overlay-print-preview-72dpi.png", 72);
    Save(highPreview, "file-overlay-print-preview-150dpi.png", 150);

    const RGB edge{20, 40, 90};
    struct Row {
        const char* name;
        GWorldPtr page;
        int dpi;
    } rows[] = {{"print", print, 300},
                {"preview", preview, 72},
                {"thumbnail", thumbnail, 72},
                {"print preview", printPreview, 72},
                {"print preview at 150", highPreview, 150}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(SizeOf(row.page).right, 8 * row.dpi);
        ASSERT_EQ(SizeOf(row.page).bottom, 10 * row.dpi);
        // In inches: the frame runs from 1 to 5 across and from 2 to 7 down.
        auto at = [&](double h, double v) { return At(row.page, int(h * row.dpi), int(v * row.dpi)); };
        EXPECT_TRUE(IsWhite(at(0.5, 0.5)));
        EXPECT_TRUE(IsWhite(at(0.9, 4.5))) << "left of the frame";
        EXPECT_TRUE(IsWhite(at(5.1, 4.5))) << "right of the frame";
        EXPECT_TRUE(IsWhite(at(3, 1.9))) << "above the frame";
        EXPECT_TRUE(IsWhite(at(3, 7.1))) << "below the frame";
        EXPECT_TRUE(Near(at(1.005, 4.5), edge, 16)) << "the graphic's left edge " << at(1.005, 4.5);
        EXPECT_TRUE(Near(at(4.995, 4.5), edge, 16)) << "its right edge " << at(4.995, 4.5);
        EXPECT_TRUE(Near(at(3, 2.005), edge, 16)) << "its top edge " << at(3, 2.005);
        EXPECT_TRUE(Near(at(3, 6.995), edge, 16)) << "its bottom edge " << at(3, 6.995);
        EXPECT_TRUE(IsWhite(at(3, 4))) << "its clear middle";
        // The stripe at nine tenths of the graphic's height (6.5 inches down), half clear: pink over white.
        const RGB stripe = at(3, 2 + 5 * 0.9 + 0.06);
        EXPECT_GT(stripe.r, 200) << stripe;
        EXPECT_LT(stripe.g, 160);
        EXPECT_GT(stripe.g, 80);
    }
    for (const Row& row : rows) {
        if (row.dpi == 300)
            continue;
        SCOPED_TRACE(row.name);
        GWorldPtr print72 = row.page;
        const Difference d = Compare(print72, print);
        EXPECT_LT(d.mean, 2.0);
        EXPECT_LE(d.largestAwayFromEdges, 20);
        std::printf("%s: mean difference %.2f, largest away from edges %d\n", row.name, d.mean, d.largestAwayFromEdges);
    }

    for (const Row& row : rows)
        myDisposeGWorld(row.page, false);
}

// A graphic missing from its category is left out of every page; a cut-out graphic is left out of the print and
// of the print preview, as the print leaves it out.
TEST_F(FileOverlayPages, AMissingGraphicIsLeftOutAndACutOutIsNotInThePrintPreview) {
    GWorldPtr graphic = picturepage::makeOverlayGraphic(300, 300);
    imaging::ImageWriteOptions png;
    png.depth = 32;
    png.overlayAlpha = true; // made in the offscreens' sense of the alpha byte, written as a file's alpha
    fs::create_directories(fCategory.parent_path() / kCutOutCategory);
    ASSERT_EQ(imaging::WriteImageFile(fCategory.parent_path() / kCutOutCategory / "Cut.png", graphic,
                                      imaging::ImageFileFormat::png, png),
              noErr);
    myDisposeGWorld(graphic, false);
    struct Case {
        const char* graphic;
        const char* category;
        bool onPreview; // the 72-dpi preview page
    } cases[] = {{"Gone.png", "Spring", false}, {"Cut.png", kCutOutCategory, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graphic);
        const FSSpec layout = WriteTemplate(c.graphic, c.category, 72, 72, 144, 144);
        GWorldPtr print = Compose(layout, 72);
        handler.SetPreview(true);
        GWorldPtr printPreview = Compose(layout, 72);
        handler.SetPreview(false);
        TPrintView view;
        ASSERT_EQ(view.ReadObjects(layout), 0);
        GWorldPtr preview = view.Draw4Preview();
        ASSERT_NE(print, nullptr);
        ASSERT_NE(printPreview, nullptr);
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(IsWhite(At(print, 73, 100)));
        EXPECT_TRUE(IsWhite(At(printPreview, 73, 100)));
        EXPECT_EQ(IsWhite(At(preview, 73, 100)), !c.onPreview);
        for (GWorldPtr page : {print, printPreview, preview})
            myDisposeGWorld(page, false);
    }
}

// A graphic made byte by byte as other programs write PNG files: straight alpha, a red border at 255 and a blue
// middle at 0, an ordinary frame. The offscreens keep 255 − a file's alpha (the masked copy takes 0 as the part to
// show, and a graphic without alpha, cleared to 0, shows whole), so the opaque border shows and the clear middle
// leaves the page as it is. The print, the display copy, its cache file and the preview must all agree on that.
TEST_F(FileOverlayPages, APNGWithStraightAlphaFromAnotherProgramShowsItsOpaquePartOnThePrintAndThePreview) {
    const std::vector<UInt8> bytes = HandMadePNG::Make(80, 60, [](int h, int v) -> std::array<UInt8, 4> {
        const bool border = h < 10 || v < 10 || h >= 70 || v >= 50;
        return border ? std::array<UInt8, 4>{200, 30, 30, 255} : std::array<UInt8, 4>{0, 0, 255, 0};
    });
    std::ofstream(fCategory / "Foreign.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    const FSSpec layout = WriteTemplate("Foreign.png", "Spring", 72, 72, 160, 120);
    const RGB red{200, 30, 30};

    // The graphic as read: 255 − its alpha, 0 on the border and 255 in the middle.
    TFileOverlayObject overlay;
    overlay.IFileOverlayObject(CLongRect_AC());
    picturepage::fillPascal(overlay.fOverlayFile.name, "Foreign.png");
    picturepage::fillPascal(overlay.fCategory, "Spring");
    GWorldPtr full = overlay.GetFullSizeOverlayOffscreen();
    ASSERT_NE(full, nullptr);
    {
        LockedGWorldInfo pixels(full);
        EXPECT_EQ(PixelAlpha(GWorldInfoRow(pixels.info, 30)[2]), 0);
        EXPECT_EQ(PixelAlpha(GWorldInfoRow(pixels.info, 30)[40]), 255);
        EXPECT_EQ(PixelRed(GWorldInfoRow(pixels.info, 30)[2]), 200);
    }

    GWorldPtr print = Compose(layout, 144);
    ASSERT_NE(print, nullptr);
    Save(print, "file-overlay-foreign-png-144dpi.png", 144);
    // The frame covers 144 to 464 across and 144 to 384 down; the border is 40 pixels wide there.
    EXPECT_TRUE(Near(At(print, 160, 260), red, 4)) << "the opaque border shows " << At(print, 160, 260);
    EXPECT_TRUE(IsWhite(At(print, 300, 260))) << "the clear middle leaves the page " << At(print, 300, 260);
    EXPECT_TRUE(IsWhite(At(print, 140, 260)));

    for (const char* pass : {"display copy made", "display copy from its cache file"}) {
        SCOPED_TRACE(pass);
        TPrintView view;
        ASSERT_EQ(view.ReadObjects(layout), 0);
        GWorldPtr preview = view.Draw4Preview();
        ASSERT_NE(preview, nullptr);
        Save(preview, "file-overlay-foreign-png-preview-72dpi.png", 72);
        EXPECT_TRUE(fs::is_regular_file(fCategory / "Foreign.png cache"));
        EXPECT_TRUE(Near(At(preview, 76, 130), red, 4)) << At(preview, 76, 130);
        EXPECT_TRUE(IsWhite(At(preview, 150, 130))) << At(preview, 150, 130);
        const Difference d = Compare(preview, print);
        EXPECT_LT(d.mean, 3.0);
        myDisposeGWorld(preview, false);
    }
    myDisposeGWorld(print, false);
}

} // namespace fileoverlaypages
