// The pictures of a layout's first page in its resource fork: where the page lands in the thumbnail and preview of
// pages of several proportions (and that it is the page: its colours at the right places), that saving again
// replaces instead of adding, what is left alone (other kinds of file, the other Finder flags, files that are not
// there or cannot be read), and the thumbnail read back from the templates folder. The thumbnails and previews are
// saved for a person to look at (build/test-output/station_editor_tests/template-*.png).
#include "station/editor/TemplateThumbnails.h"

#include "cmake/TestPaths.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/imaging/FilePreviews.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TBackColorObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr UInt32 kMarker = ARGBPixel(0xFF, 0, 0xFF, 0); // where the picture draws nothing
constexpr UInt32 kOrange = ARGBPixel(0xFF, 0xFF, 0x80, 0);
constexpr UInt32 kPageWhite = ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF);
constexpr OSType kTemplate = FOUR_CHAR_CODE("tmpl");
constexpr OSType kChromaKeyTemplate = FOUR_CHAR_CODE("tmp2");
constexpr OSType kNode = FOUR_CHAR_CODE("trpr");

fs::path OutputFolder() {
    const fs::path folder = fs::path(NELV_TEST_HOME).parent_path() / "test-output" / "station_editor_tests";
    fs::create_directories(folder);
    return folder;
}

UInt32 At(GWorldPtr world, int h, int v) {
    LockedGWorldInfo pixels(world);
    return GWorldInfoRow(pixels.info, v)[h] | kPixelAlphaMask;
}

Rect BoundsOf(PicHandle picture) {
    Rect frame{};
    QDGetPictureBounds(picture, &frame);
    return frame;
}

// The picture drawn at its own size over the marker colour, so that what it does not draw shows.
GWorldPtr Drawn(PicHandle picture, const std::string& savedAs) {
    const Rect frame = BoundsOf(picture);
    GWorldPtr world = myNewGWorld(&frame);
    {
        LockedGWorldInfo pixels(world);
        for (int v = 0; v < frame.bottom - frame.top; ++v)
            for (int h = 0; h < frame.right - frame.left; ++h)
                GWorldInfoRow(pixels.info, v)[h] = kMarker;
    }
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    SetGWorld(world, nullptr);
    DrawPicture(picture, &frame);
    SetGWorld(port, device);
    EXPECT_EQ(QDError(), noErr);
    const fs::path file = OutputFolder() / (savedAs + ".png");
    EXPECT_EQ(imaging::WriteImageFile(file, world, imaging::ImageFileFormat::png, {}), noErr);
    std::printf("picture written to %s\n", file.c_str());
    return world;
}

class TemplateThumbnails : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-thumbnails");
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        for (const char* folder : {"Templates", "CK Templates", "Elsewhere"})
            fs::create_directories(tree() / folder);
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(tree() / "Templates", &v, &id);
        fTemplates = FSSpec{v, id, {0}};
        folderID(tree() / "CK Templates", &v, &id);
        fChromaKeyTemplates = FSSpec{v, id, {0}};
        StationFolderReaders readers;
        readers.templatesFolder = [this] { return fTemplates; };
        readers.oneUpTemplatesFolder = [this] { return fChromaKeyTemplates; };
        readers.oneUpTemplateFolderName = [] { return CStr255_AC("ONE UP"); };
        InstallStationFolderReaders(readers);
    }
    void TearDown() override {
        ResetStationFolderReaders();
        SetResourcesFolders({});
        removeTree();
    }

    // A layout of that size in points whose left half is orange (the rest of the page stays white).
    FSSpec WriteLayout(const char* folder, const char* name, SInt32 width, SInt32 height, OSType type) {
        CList_AC objects;
        TBackColorObject* back =
            TBackColorObject::New(CLongRect_AC(0, 0, LayoutFixed(Float32(width) / 2), LayoutFixed(Float32(height))));
        back->fColor = RGBColor{0xFFFF, 0x8080, 0};
        objects.InsertLast(back);
        tLayoutPage layout;
        layout.pageWidth = width;
        layout.pageHeight = height;
        layout.widthInches = Float32(width) / 72;
        layout.heightInches = Float32(height) / 72;
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, layout, objects);
        DeleteLayoutObjectList(&objects);
        filetest::writeFile(tree() / folder / name, std::string(stream.GetBuffer().begin(), stream.GetBuffer().end()));
        return Typed(specIn(tree() / folder, name), type);
    }

    static FSSpec Typed(FSSpec spec, OSType type) {
        FInfo info{};
        EXPECT_EQ(FSpGetFInfo(&spec, &info), noErr);
        info.fdType = type;
        info.fdCreator = FOUR_CHAR_CODE("HVKz");
        EXPECT_EQ(FSpSetFInfo(&spec, &info), noErr);
        return spec;
    }

    // The file handed over as the thumbnail passes hand it: named, typed, both forks open read and write.
    struct OpenLayout {
        OpenLayout(const FSSpec& spec, OSType type) : file(spec) {
            file.SetFileType(type);
            file.SetFileCreator(FOUR_CHAR_CODE("HVKz"));
            file.SetUsesForks(true, true);
            file.SetPermissions(fsRdWrPerm);
            EXPECT_EQ(file.OpenFile(), noErr);
        }
        TFile file;
    };

    // The resources of the file's fork: how many of the type, and the preview the 'pnot' points to (null: none).
    struct ForkContents {
        bool opened = false;
        SInt16 pictures = 0;
        SInt16 notes = 0;
        std::string thumbnailName;
        PicHandle thumbnail = nullptr;
        PicHandle preview = nullptr;
        ~ForkContents() {
            if (thumbnail != nullptr)
                KillPicture(thumbnail);
            if (preview != nullptr)
                KillPicture(preview);
        }
    };
    static void ReadFork(const FSSpec& spec, ForkContents& contents) {
        const SInt16 ref = FSpOpenResFile(&spec, fsRdPerm);
        if (ref == -1)
            return;
        contents.opened = true;
        contents.pictures = Count1Resources(FOUR_CHAR_CODE("PICT"));
        contents.notes = Count1Resources(kPreviewNoteType);
        if (Handle h = Get1Resource(FOUR_CHAR_CODE("PICT"), 1000)) {
            SInt16 id = 0;
            ResType type = 0;
            Str255 name;
            GetResInfo(h, &id, &type, name);
            contents.thumbnailName = filetest::pascal(name);
            DetachResource(h);
            contents.thumbnail = reinterpret_cast<PicHandle>(h);
        }
        if (Handle note = Get1Resource(kPreviewNoteType, kPreviewNoteID)) {
            const SInt16 id = SInt16(LoadUInt16BE(*note + 10));
            EXPECT_EQ(LoadUInt32BE(*note + 6), FOUR_CHAR_CODE("PICT"));
            if (Handle h = Get1Resource(FOUR_CHAR_CODE("PICT"), id)) {
                DetachResource(h);
                contents.preview = reinterpret_cast<PicHandle>(h);
            }
        }
        CloseResFile(ref);
    }

    ScopedScriptedAlerts alerts;
    FSSpec fTemplates{};
    FSSpec fChromaKeyTemplates{};
};

// The page lands in the largest rectangle of its proportions centred in the square, enlarged when smaller; the
// page's own colours show where they belong (orange left half, white right half) and nothing is drawn outside.
TEST_F(TemplateThumbnails, ThePageFillsTheLargestCentredRectangleOfItsProportions) {
    struct Case {
        const char* name;
        SInt32 width, height; // points
        Rect thumbnail;       // where the page lands in the 80 x 80 frame
        SInt16 previewWidth, previewHeight;
    } cases[] = {
        {"10x8", 720, 576, {8, 0, 72, 80}, 160, 128},
        {"8x10", 576, 720, {0, 8, 80, 72}, 128, 160},
        {"2x2", 144, 144, {0, 0, 80, 80}, 160, 160},
        {"1x0.5", 72, 36, {20, 0, 60, 80}, 160, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FSSpec spec = WriteLayout("Templates", c.name, c.width, c.height, kTemplate);
        {
            OpenLayout open(spec, kTemplate);
            createThumbnail4TemplateFile(&open.file);
            createThumbnail4CKTemplateFile(&open.file);
        }
        ForkContents fork;
        ReadFork(spec, fork);
        ASSERT_TRUE(fork.opened);
        ASSERT_NE(fork.thumbnail, nullptr);
        EXPECT_EQ(fork.thumbnailName, "Thumbnail");
        const Rect frame = BoundsOf(fork.thumbnail);
        EXPECT_EQ(frame.left, 0);
        EXPECT_EQ(frame.top, 0);
        EXPECT_EQ(frame.right, 80);
        EXPECT_EQ(frame.bottom, 80);

        GWorldPtr thumbnail = Drawn(fork.thumbnail, std::string("template-thumbnail-") + c.name);
        const Rect& t = c.thumbnail;
        const int midV = (t.top + t.bottom) / 2;
        EXPECT_EQ(At(thumbnail, t.left + 2, midV), kOrange) << "the page's left half";
        EXPECT_EQ(At(thumbnail, t.right - 3, midV), kPageWhite) << "the page's right half";
        EXPECT_EQ(At(thumbnail, t.left + 2, t.top), kOrange) << "the page's first row";
        EXPECT_EQ(At(thumbnail, t.left + 2, t.bottom - 1), kOrange) << "the page's last row";
        if (t.top > 0) {
            EXPECT_EQ(At(thumbnail, 40, t.top - 1), kMarker) << "nothing above the page";
            EXPECT_EQ(At(thumbnail, 40, t.bottom), kMarker) << "nothing below the page";
        }
        if (t.left > 0) {
            EXPECT_EQ(At(thumbnail, t.left - 1, 40), kMarker) << "nothing left of the page";
            EXPECT_EQ(At(thumbnail, t.right, 40), kMarker) << "nothing right of the page";
        }
        myDisposeGWorld(thumbnail, false);

        ASSERT_NE(fork.preview, nullptr);
        const Rect previewFrame = BoundsOf(fork.preview);
        EXPECT_EQ(previewFrame.right - previewFrame.left, c.previewWidth);
        EXPECT_EQ(previewFrame.bottom - previewFrame.top, c.previewHeight);
        GWorldPtr preview = Drawn(fork.preview, std::string("template-preview-") + c.name);
        EXPECT_EQ(At(preview, 2, c.previewHeight / 2), kOrange);
        EXPECT_EQ(At(preview, c.previewWidth / 4, c.previewHeight / 2), kOrange) << "the centre of the left half";
        EXPECT_EQ(At(preview, c.previewWidth * 3 / 4, c.previewHeight / 2), kPageWhite);
        myDisposeGWorld(preview, false);
    }
    EXPECT_EQ(alerts->count(), 0u);
}

// Saving again replaces the thumbnail and the preview: one 'PICT' 1000 "Thumbnail", one preview beside it and one
// 'pnot'. The Finder's has-custom-icon flag is set, once, and every other flag stays as it was.
TEST_F(TemplateThumbnails, SavingAgainReplacesAndTheOtherFinderFlagsStay) {
    const FSSpec spec = WriteLayout("Templates", "Wedding", 720, 576, kTemplate);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    info.fdFlags = UInt16(0x0100 | 0x0020); // inited, and one more the station does not use
    ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        {
            OpenLayout open(spec, kTemplate);
            createThumbnail4TemplateFile(&open.file);
            createThumbnail4CKTemplateFile(&open.file);
        }
        ForkContents fork;
        ReadFork(spec, fork);
        EXPECT_NE(fork.thumbnail, nullptr);
        EXPECT_NE(fork.preview, nullptr);
        EXPECT_EQ(fork.pictures, 2) << "the thumbnail and one preview";
        EXPECT_EQ(fork.notes, 1);
        ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
        EXPECT_EQ(info.fdFlags, UInt16(0x0100 | 0x0020 | kHasCustomIcon));
        EXPECT_EQ(info.fdType, kTemplate);
    }
    // A template saved only as a template keeps one thumbnail and gets no preview.
    const FSSpec plain = WriteLayout("Templates", "Plain", 144, 144, kTemplate);
    for (int pass = 1; pass <= 2; ++pass) {
        OpenLayout open(plain, kTemplate);
        createThumbnail4TemplateFile(&open.file);
    }
    ForkContents fork;
    ReadFork(plain, fork);
    EXPECT_EQ(fork.pictures, 1);
    EXPECT_EQ(fork.notes, 0);
    ASSERT_EQ(FSpGetFInfo(&plain, &info), noErr);
    EXPECT_EQ(info.fdFlags & kHasCustomIcon, 0);
}

// The preview is for templates and chroma-key templates only: a node layout (or a file of any other kind) stays
// exactly as it was, and so does a file whose page cannot be composed (after the print view's message), and a
// file that is not there is not made.
TEST_F(TemplateThumbnails, FilesThatGetNoPictureAreLeftAsTheyWere) {
    WriteLayout("Elsewhere", "Portrait node", 360, 504, kNode);
    filetest::writeFile(tree() / "CK Templates" / "Damaged", "not a layout at all");
    Typed(specIn(tree() / "CK Templates", "Damaged"), kChromaKeyTemplate);
    struct Case {
        const char* folder;
        const char* name;
        OSType type;
        size_t messages; // the print view's, one for each picture it was asked to compose
    } cases[] = {
        {"Elsewhere", "Portrait node", kNode, 0},
        {"CK Templates", "Damaged", kChromaKeyTemplate, 2},
        {"Templates", "Missing", kTemplate, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = tree() / c.folder / c.name;
        const bool exists = fs::exists(path);
        const FSSpec spec = specIn(tree() / c.folder, c.name);
        FInfo before{};
        std::string bytes;
        if (exists) {
            ASSERT_EQ(FSpGetFInfo(&spec, &before), noErr);
            bytes = filetest::readFile(path);
        }
        const size_t shown = alerts->count();
        TFile file(spec);
        file.SetFileType(c.type);
        createThumbnail4CKTemplateFile(&file);
        if (c.type != kNode)
            createThumbnail4TemplateFile(&file);
        EXPECT_EQ(alerts->count() - shown, c.messages);
        FInfo after{};
        if (!exists) {
            EXPECT_FALSE(fs::exists(path)) << "no file was made";
            continue;
        }
        ASSERT_EQ(FSpGetFInfo(&spec, &after), noErr);
        EXPECT_EQ(after.fdFlags, before.fdFlags);
        EXPECT_EQ(after.fdType, before.fdType);
        EXPECT_EQ(FSpOpenResFile(&spec, fsRdPerm), -1) << "no resource fork was made";
        EXPECT_EQ(filetest::readFile(path), bytes);
    }
}

// The thumbnail is read from the template of that name in the templates folder, wherever the file given lies; a
// template without a thumbnail, and one that is not there, give none.
TEST_F(TemplateThumbnails, TheThumbnailIsReadFromTheTemplatesFolder) {
    const FSSpec saved = WriteLayout("Templates", "Spring", 720, 576, kTemplate);
    {
        OpenLayout open(saved, kTemplate);
        createThumbnail4TemplateFile(&open.file);
    }
    WriteLayout("Templates", "No thumbnail", 720, 576, kTemplate);
    struct Case {
        const char* folder;
        const char* name;
        bool found;
    } cases[] = {
        {"Templates", "Spring", true},
        {"Elsewhere", "Spring", true},
        {"Templates", "No thumbnail", false},
        {"Templates", "Missing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.name);
        PicHandle thumbnail = getThumbnailFromTemplateFile(specIn(tree() / c.folder, c.name));
        EXPECT_EQ(thumbnail != nullptr, c.found);
        if (thumbnail == nullptr)
            continue;
        const Rect frame = BoundsOf(thumbnail);
        EXPECT_EQ(frame.right, 80);
        EXPECT_EQ(frame.bottom, 80);
        GWorldPtr drawn = Drawn(thumbnail, "template-thumbnail-read-back");
        EXPECT_EQ(At(drawn, 20, 40), kOrange);
        EXPECT_EQ(At(drawn, 60, 40), kPageWhite);
        myDisposeGWorld(drawn, false);
        KillPicture(thumbnail);
    }
    EXPECT_EQ(CurResFile(), -1) << "no resource file is left open";
}

} // namespace
