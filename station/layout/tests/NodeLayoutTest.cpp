// Nodes and the layout queries: node pages (several pictures per page) composed at 300 dpi and saved as PNG
// (NODE-PAGE-300dpi in the build tree's test-output folder, or $NELV_DUMP_DIR), the node cache within one print and
// across prints, and the counts that descend into node files, with the files that must not be trusted (invalid
// files, predefined-string numbers out of range, nodes that include themselves).
#include "station/layout/tests/PicturePage.h"

#include "cmake/TestPaths.h"
#include "foundation/tests/FileTreeSupport.h"
#include "platform/carbon/Endian.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/LayoutSources.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"
#include "widgets/PredefinedStrings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace nodetest {

namespace fs = std::filesystem;
constexpr long kPoint = 65536;

// A list of layout objects that frees them.
struct Objects {
    Objects() = default;
    Objects(const Objects&) = delete;
    Objects& operator=(const Objects&) = delete;
    ~Objects() { DeleteLayoutObjectList(&list); }
    template <class T> T* add(T* object) {
        list.InsertLast(object);
        return object;
    }
    CList_AC list;
};

CLongRect_AC inches(double left, double top, double right, double bottom) {
    auto fixed = [](double in) { return long(in * 72 * kPoint); };
    return CLongRect_AC(fixed(left), fixed(top), fixed(right), fixed(bottom));
}

FSSpec named(const char* name) {
    FSSpec file{0, 0, {0}};
    picturepage::fillPascal(file.name, name);
    return file;
}

TNodeViewObject* nodeOf(const char* file, const CLongRect_AC& bounds) {
    auto* node = new TNodeViewObject;
    node->INodeViewObject(bounds, named(file), nullptr);
    return node;
}

// The frames print the test's current picture; each call is counted.
GWorldPtr gPicture = nullptr;
int gFramesPrinted = 0;

class NodeLayout : public filetree::FileTreeTest {
protected:
    void SetUp() override {
        FileTreeTest::SetUp();
        fs::create_directories(fRoot / "Nodes");
        fs::create_directories(fRoot / "Templates");
        neighbours.nodesFolder = folderRef(fRoot / "Nodes");
        neighbours.templatesFolder = folderRef(fRoot / "Templates");
        LayoutSources sources;
        sources.canvasPrintMode = [this] { return printMode; };
        sources.currentFileName = [] { return CStr255_AC("SMITH_0007.jpg"); };
        sources.chooseNodeFile = [this](FSSpec&) {
            ++choices;
            return false;
        };
        previous = InstallLayoutSources(std::move(sources));
        InstallImageFramePrinting([](TImageObject& frame, GWorldPtr page, SInt16 resolution, TPrintView*) -> Boolean {
            ++gFramesPrinted;
            return frame.RenderPicture(page, resolution, gPicture, TImageObject::PrintPlacement{});
        });
        gFramesPrinted = 0;
        EmptyNodeCache();
    }
    void TearDown() override {
        EmptyNodeCache();
        InstallImageFramePrinting(nullptr);
        InstallLayoutSources(std::move(previous));
        FileTreeTest::TearDown();
    }

    // Writes a layout file of that page size (inches) into a folder of the tree.
    void writeLayout(const fs::path& file, double width, double height, const CList_AC& objects) {
        tLayoutPage page;
        page.widthInches = Float32(width);
        page.heightInches = Float32(height);
        page.pageWidth = SInt32(width * 72);
        page.pageHeight = SInt32(height * 72);
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, page, objects);
        const std::vector<UInt8>& bytes = stream.GetBuffer();
        filetest::writeFile(file, std::string(bytes.begin(), bytes.end()));
    }

    // The wallet node: a coloured background, a picture frame, a caption and a file-name stamp, 2.5 by 3.5 in.
    void writeWalletNode() {
        Objects node;
        node.add(TBackColorObject::New(inches(0, 0, 2.5, 3.5)))->fColor = RGBColor{0xD000, 0xE000, 0xFFFF};
        node.add(TImageObject::New(inches(0.2, 0.2, 2.3, 2.8)));
        TTextObject* caption = node.add(TTextObject::New(inches(0.2, 2.85, 2.3, 3.1)));
        caption->fText = "Spring 2026";
        caption->fTextInfo.size = 14;
        caption->fTextInfo.justification = 1;
        TStampObject* stamp = node.add(TStampObject::New(inches(0.2, 3.1, 2.3, 3.4)));
        stamp->fStringNumber = TStampObject::kStampFileName;
        stamp->fStripExtension = true;
        stamp->fTextInfo.size = 10;
        stamp->fTextInfo.justification = 1;
        writeLayout(fRoot / "Nodes" / "Wallet", 2.5, 3.5, node.list);
    }

    GWorldPtr printPage(const CList_AC& objects, Boolean& all) {
        const Rect bounds{0, 0, picturepage::kPageHeight, picturepage::kPageWidth};
        const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        GWorldPtr page = myNewColoredGWorld(&bounds, &white);
        all = true;
        for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
            auto* object = static_cast<TLayoutObject*>(objects.At(i));
            object->SetConstants();
            all = object->Draw4Printing(page, picturepage::kPageResolution, nullptr) && all;
        }
        return page;
    }

    static UInt32 pixel(GWorldPtr page, double h, double v) {
        LockedGWorldInfo pixels(page);
        return GWorldInfoRow(pixels.info, int(v * 300))[int(h * 300)];
    }

    static bool isColour(UInt32 p, UInt8 red, UInt8 green, UInt8 blue) {
        return PixelRed(p) == red && PixelGreen(p) == green && PixelBlue(p) == blue;
    }

    static void save(GWorldPtr page, const char* name) {
        fs::path folder;
        if (const char* dir = std::getenv("NELV_DUMP_DIR"))
            folder = dir;
        else
            folder = fs::path(NELV_TEST_HOME).parent_path() / "test-output";
        fs::create_directories(folder);
        imaging::ImageWriteOptions options;
        options.dpi = 300;
        ASSERT_EQ(imaging::WriteImageFile(folder / name, page, imaging::ImageFileFormat::png, options), noErr);
        std::printf("page written to %s\n", (folder / name).c_str());
    }

    SInt16 printMode = 1;
    int choices = 0;
    LayoutSources previous;
};

TEST_F(NodeLayout, ANodePageHoldsSeveralPicturesAt300Dpi) {
    writeWalletNode();
    gPicture = picturepage::makePicture(2000, 3000);
    Objects page;
    // Three nodes in the first row, a turned and a grey mirrored one in the second, a quarter-turned one below.
    page.add(nodeOf("Wallet", inches(0.25, 0.25, 2.75, 3.75)));
    page.add(nodeOf("Wallet", inches(2.75, 0.25, 5.25, 3.75)));
    page.add(nodeOf("Wallet", inches(5.25, 0.25, 7.75, 3.75)));
    TNodeViewObject* turned = page.add(nodeOf("Wallet", inches(0.25, 3.75, 2.75, 7.25)));
    turned->fNodeRotation = 4;
    TNodeViewObject* grey = page.add(nodeOf("Wallet", inches(2.75, 3.75, 5.25, 7.25)));
    grey->fNodeColour = false;
    grey->fNodeMirror = true;
    TNodeViewObject* quarter = page.add(nodeOf("Wallet", inches(0.25, 7.3, 3.75, 9.8)));
    quarter->fNodeRotation = 2;

    Boolean all = false;
    GWorldPtr printed = printPage(page.list, all);
    EXPECT_TRUE(all);
    // One composition for the six nodes of the selected picture's print.
    EXPECT_EQ(gFramesPrinted, 1);
    // The node's background and its picture in each node; white outside the nodes.
    EXPECT_TRUE(isColour(pixel(printed, 0.3, 0.3), 0xD0, 0xE0, 0xFF));
    EXPECT_FALSE(isColour(pixel(printed, 1.5, 1.75), 0xD0, 0xE0, 0xFF));
    EXPECT_FALSE(isColour(pixel(printed, 6.5, 1.75), 0xD0, 0xE0, 0xFF));
    EXPECT_TRUE(isColour(pixel(printed, 0.1, 0.1), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(isColour(pixel(printed, 7.9, 5.0), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(isColour(pixel(printed, 0.3, 7.2), 0xD0, 0xE0, 0xFF));
    // The grey node is grey.
    const UInt32 g = pixel(printed, 2.8, 3.8);
    EXPECT_TRUE(PixelRed(g) == PixelGreen(g) && PixelGreen(g) == PixelBlue(g)) << std::hex << g;
    // The quarter-turned node takes 3.5 by 2.5 inches.
    EXPECT_TRUE(isColour(pixel(printed, 3.7, 9.75), 0xD0, 0xE0, 0xFF));
    EXPECT_TRUE(isColour(pixel(printed, 3.8, 9.75), 0xFF, 0xFF, 0xFF));
    save(printed, "NODE-PAGE-300dpi.png");
    myDisposeGWorld(printed, false);
    myDisposeGWorld(gPicture, false);
    gPicture = nullptr;
}

TEST_F(NodeLayout, EachPrintComposesItsOwnNodeAndMarkedPrintsNeverUseTheCache) {
    writeWalletNode();
    gPicture = picturepage::makePicture(2000, 3000);
    Objects page;
    page.add(nodeOf("Wallet", inches(0.25, 0.25, 2.75, 3.75)));
    page.add(nodeOf("Wallet", inches(2.75, 0.25, 5.25, 3.75)));
    Boolean all = false;
    GWorldPtr first = printPage(page.list, all);
    EXPECT_EQ(gFramesPrinted, 1);

    // The next print, of another picture, starts by emptying the cache.
    EmptyNodeCache();
    myDisposeGWorld(gPicture, false);
    const Rect red{0, 0, 300, 200};
    const RGBColor redColour{0xFFFF, 0, 0};
    gPicture = myNewColoredGWorld(&red, &redColour);
    GWorldPtr second = printPage(page.list, all);
    EXPECT_EQ(gFramesPrinted, 2);
    EXPECT_TRUE(isColour(pixel(second, 1.5, 1.75), 0xFF, 0, 0));
    EXPECT_FALSE(isColour(pixel(first, 1.5, 1.75), 0xFF, 0, 0));

    // Prints of marked pictures compose every node.
    EmptyNodeCache();
    printMode = 2;
    GWorldPtr third = printPage(page.list, all);
    EXPECT_EQ(gFramesPrinted, 4);
    for (GWorldPtr g : {first, second, third})
        myDisposeGWorld(g, false);
    myDisposeGWorld(gPicture, false);
    gPicture = nullptr;
}

TEST_F(NodeLayout, AMissingNodeFileIsAskedForAndLeftOutWhenNoneIsChosen) {
    Objects page;
    page.add(nodeOf("Gone", inches(0.5, 0.5, 3.0, 4.0)));
    Boolean all = true;
    GWorldPtr printed = printPage(page.list, all);
    EXPECT_FALSE(all);
    EXPECT_EQ(choices, 1);
    EXPECT_TRUE(isColour(pixel(printed, 1.0, 1.0), 0xFF, 0xFF, 0xFF));
    myDisposeGWorld(printed, false);
}

// In the layout editor a node shows its preview for its rotation (a quarter turn takes the turned size into its
// bounds) and its image number in the middle; without the number the middle shows only the preview.
TEST_F(NodeLayout, TheEditorShowsTheNodesPreviewForItsRotationWithItsImageNumber) {
    writeWalletNode();
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    const Rect sheetBounds{0, 0, 300, 300};
    struct Row {
        SInt16 rotation, imageNumber;
        Rect view;                        // the rectangle the editor draws it in
        SInt32 boundsRight, boundsBottom; // afterwards, in points
    } rows[] = {{3, 0, {0, 0, 252, 180}, 180, 252},
                {3, 2, {0, 0, 252, 180}, 180, 252},
                {2, 0, {0, 0, 180, 252}, 252, 180},
                {4, 0, {0, 0, 252, 180}, 180, 252}};
    std::vector<GWorldPtr> sheets;
    for (const Row& row : rows) {
        std::unique_ptr<TNodeViewObject> node(nodeOf("Wallet", CLongRect_AC(0, 0, 0, 0)));
        node->fNodePreview = myDisposeGWorld(node->fNodePreview, false);
        node->fNodeRotation = row.rotation;
        node->fImageNumber = row.imageNumber;
        node->SetTransparent(false);
        GWorldPtr sheet = myNewColoredGWorld(&sheetBounds, &white);
        node->DrawContentInto(sheet, row.view, 1);
        EXPECT_EQ(node->fBounds.right, row.boundsRight * kPoint) << row.rotation;
        EXPECT_EQ(node->fBounds.bottom, row.boundsBottom * kPoint) << row.rotation;
        EXPECT_EQ(node->fNodePreview90 != nullptr, row.rotation == 2) << row.rotation;
        EXPECT_EQ(node->fNodePreview180 != nullptr, row.rotation == 4) << row.rotation;
        // The node's background colour fills the view rectangle, turned or not.
        EXPECT_TRUE(isColour(
            [&] {
                LockedGWorldInfo pixels(sheet);
                return GWorldInfoRow(pixels.info, 5)[5];
            }(),
            0xD0, 0xE0, 0xFF))
            << row.rotation;
        sheets.push_back(sheet);
        std::unique_ptr<TNodeViewObject> copy(node->Clone());
        EXPECT_EQ(copy->fNodePreview90, nullptr);
        EXPECT_EQ(copy->fNodePreview180, nullptr);
    }
    // The number 2 changes the middle of the drawing and nothing outside its 20 by 20 box.
    int inside = 0, outside = 0;
    {
        LockedGWorldInfo a(sheets[0]), b(sheets[1]);
        for (int v = 0; v < 300; ++v)
            for (int h = 0; h < 300; ++h) {
                const bool differs = GWorldInfoRow(a.info, v)[h] != GWorldInfoRow(b.info, v)[h];
                const bool inBox = h >= 80 && h < 100 && v >= 116 && v < 136;
                (inBox ? inside : outside) += differs ? 1 : 0;
            }
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    for (GWorldPtr sheet : sheets)
        myDisposeGWorld(sheet, false);
}

// On a print page the node's frames print the picture the page chooses for the node, made current only while the
// node is composed; without a page (or the calls) they print the current picture.
SInt16 gCurrent = 0;
std::vector<SInt16> gPrintedWith;

TEST_F(NodeLayout, ANodesFramesPrintThePictureThePageChoosesForIt) {
    writeWalletNode();
    InstallImageFramePrinting([](TImageObject& frame, GWorldPtr page, SInt16 resolution, TPrintView*) -> Boolean {
        gPrintedWith.push_back(gCurrent);
        return frame.RenderPicture(page, resolution, gPicture, TImageObject::PrintPlacement{});
    });
    NodePrintCalls calls;
    calls.imageToPrint = [](TPrintView&, SInt16 imageNumber) { return SInt16(imageNumber + 10); };
    calls.makeCurrent = [](SInt16 index) { return std::exchange(gCurrent, index); };
    InstallNodePrintCalls(std::move(calls));
    gCurrent = 4;
    gPrintedWith.clear();
    std::unique_ptr<TNodeViewObject> node(nodeOf("Wallet", CLongRect_AC(0, 0, 0, 0)));
    node->fImageNumber = 3;
    // The layout model never looks into the page; any page will do.
    alignas(8) unsigned char pageStandIn[8] = {};
    GWorldPtr composed = node->NodeFile2PrintOffscreen(300, reinterpret_cast<TPrintView*>(pageStandIn), nullptr);
    ASSERT_NE(composed, nullptr);
    myDisposeGWorld(composed, false);
    EXPECT_EQ(gPrintedWith, std::vector<SInt16>{13});
    EXPECT_EQ(gCurrent, 4) << "the current picture is put back";
    composed = node->NodeFile2PrintOffscreen(300, nullptr, nullptr);
    myDisposeGWorld(composed, false);
    EXPECT_EQ(gPrintedWith, (std::vector<SInt16>{13, 4}));
    InstallNodePrintCalls(NodePrintCalls{});
}

TEST_F(NodeLayout, PlacingANodeFileSizesTheObjectToTheNodesLayout) {
    writeWalletNode();
    std::unique_ptr<TNodeViewObject> node(nodeOf("Wallet", CLongRect_AC(0, 0, 0, 0)));
    ASSERT_NE(node->fNodePreview, nullptr);
    EXPECT_EQ(node->fBounds, CLongRect_AC(0, 0, 180 * kPoint, 252 * kPoint));
    EXPECT_FLOAT_EQ(node->fWidth, 2.5f);
    std::unique_ptr<TNodeViewObject> copy(node->Clone());
    EXPECT_EQ(copy->fNodePreview, nullptr); // no offscreen belongs to two objects
}

// On the drag-and-drop page a node prints the picture of the first frame among its objects there, whatever the
// frames after it show; without such a frame or picture, or off that page, it prints none. A copy is off the page.
TEST(NodeOnDropPage, TheNextImageFileIsTheFirstFramesPicture) {
    struct Frame {
        bool onPage; // the frame has a drop image
        SInt16 picture;
    };
    struct Case {
        const char* what;
        bool textFirst;
        std::vector<Frame> frames;
        SInt16 expected;
    };
    const Case cases[] = {
        {"no objects", false, {}, -1},
        {"texts only", true, {}, -1},
        {"one frame with a picture", false, {{true, 5}}, 5},
        {"a text before the frame", true, {{true, 7}}, 7},
        {"the first frame decides", false, {{true, 2}, {true, 9}}, 2},
        {"the first frame shows none", false, {{true, -1}, {true, 3}}, -1},
        {"the first frame has no drop image", false, {{false, 0}, {true, 3}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Objects page;
        std::vector<FrameDropImage> drops(c.frames.size());
        if (c.textFirst)
            page.add(TEditTextObject::New(inches(0, 0, 1, 0.5)));
        for (size_t i = 0; i < c.frames.size(); ++i) {
            TImageObject* frame = page.add(TImageObject::New(inches(0, 0.5, 1, 1.5)));
            drops[i].pictureToPrint = c.frames[i].picture;
            if (c.frames[i].onPage)
                frame->fDropImage = &drops[i];
        }
        std::unique_ptr<TNodeViewObject> node(nodeOf("Wallet", inches(0, 0, 1, 1.5)));
        EXPECT_EQ(node->GetNextImageFile(), -1) << "not on the page";
        node->fNodeDropObjects = &page.list;
        EXPECT_EQ(node->GetNextImageFile(), c.expected);
        std::unique_ptr<TNodeViewObject> copy(node->Clone());
        EXPECT_EQ(copy->GetNextImageFile(), -1) << "a copy is not on the page";
    }
}

TEST_F(NodeLayout, CountsDescendIntoNodesAndTrustNothingFromTheFiles) {
    // A node with two group photos and an editable text on string 3.
    {
        Objects node;
        picturepage::fillPascal(node.add(TGroupPhotoObject::New(inches(0, 0, 1, 1)))->fOverlayFile.name,
                                "group photo 9");
        picturepage::fillPascal(node.add(TGroupPhotoObject::New(inches(0, 0, 1, 1)))->fOverlayFile.name, "Team");
        node.add(TEditTextObject::New(inches(0, 0, 1, 1)))->fStringNumber = 3;
        writeLayout(fRoot / "Nodes" / "Groups", 2, 2, node.list);
    }
    Objects layout;
    auto* loaded = layout.add(TEditTextObject::New(inches(0, 0, 1, 1)));
    loaded->fStringNumber = 3;
    loaded->fLoadFlag = 1;
    layout.add(TEditTextObject::New(inches(0, 0, 1, 1)))->fStringNumber = 99; // outside the predefined strings
    layout.add(TEditTextObject::New(inches(0, 0, 1, 1)))->fStringNumber = -5;
    for (SInt16 kind : {1, 2, 3})
        layout.add(TFileOverlayObject::New(inches(0, 0, 1, 1)))->fOverlayKind = kind;
    layout.add(nodeOf("Groups", inches(0, 0, 2, 2)));
    layout.add(nodeOf("Groups", inches(2, 0, 4, 2)));
    layout.add(nodeOf("Missing", inches(4, 0, 6, 2)));

    SInt16 tally[kPredefinedStringTallySize + 2] = {};
    tally[kPredefinedStringTallySize] = 77; // a guard past the end
    tally[kPredefinedStringTallySize + 1] = 77;
    // The loaded one is not counted: two untagged ones of the layout and one per placed node.
    EXPECT_EQ(FindAllEditableTextOnTemplate(&layout.list, tally), 4);
    EXPECT_EQ(tally[3], 3);
    EXPECT_EQ(tally[kPredefinedStringTallySize], 77);
    EXPECT_EQ(tally[kPredefinedStringTallySize + 1], 77);
    EXPECT_EQ(FindAllFileOverlayOnTemplate(&layout.list), 1);
    EXPECT_EQ(FindAllEditableTextOnTemplate(nullptr, tally), 0);

    SInt16 count = -4;
    EXPECT_TRUE(GetNumberOfSpecificObjectType(&layout.list, kFileOverlayObjectType, count, nullptr));
    EXPECT_EQ(count, 1);

    CLongintList_AC numbers;
    count = 0;
    EXPECT_EQ(getNumberOfOverlayGroupPhotoObjectType(&layout.list, count, &numbers), 4);
    ASSERT_EQ(numbers.GetSize(), 2);
    EXPECT_EQ(numbers.At(1), 9);
    EXPECT_EQ(numbers.At(2), 9);
}

TEST_F(NodeLayout, ANodeThatIncludesItselfEndsTheCountAndTheComposition) {
    // Loop holds a node of Loop; Outer holds Inner, which holds Outer.
    struct File {
        const char* name;
        const char* includes;
    } files[] = {{"Loop", "Loop"}, {"Outer", "Inner"}, {"Inner", "Outer"}};
    for (const File& f : files) {
        Objects node;
        node.add(TEditTextObject::New(inches(0, 0, 1, 1)));
        node.add(nodeOf(f.includes, inches(0, 0, 1, 1)));
        writeLayout(fRoot / "Nodes" / f.name, 1, 1, node.list);
    }
    for (const char* start : {"Loop", "Outer"}) {
        SCOPED_TRACE(start);
        Objects layout;
        layout.add(nodeOf(start, inches(0, 0, 1, 1)));
        SInt16 count = 0;
        EXPECT_FALSE(GetNumberOfSpecificObjectType(&layout.list, kEditTextObjectType, count, nullptr));
        EXPECT_EQ(FindAllEditableTextOnTemplate(&layout.list, nullptr), -1);
        CLongintList_AC numbers;
        count = 0;
        EXPECT_EQ(getNumberOfOverlayGroupPhotoObjectType(&layout.list, count, &numbers), -1);
        Boolean all = true;
        GWorldPtr printed = printPage(layout.list, all);
        EXPECT_TRUE(printed != nullptr);
        myDisposeGWorld(printed, false);
    }
}

TEST_F(NodeLayout, InvalidLayoutFilesAreReportedAndLeaveTheListAsItWas) {
    const char broken[] = "hvkMM\0\0\x04\x4F garbage"; // a header cut short
    filetest::writeFile(fRoot / "Templates" / "Broken", std::string(broken, sizeof broken - 1));
    filetest::writeFile(fRoot / "Templates" / "NotALayout", "hello");
    writeWalletNode();
    Objects list;
    list.add(TTextObject::New(inches(0, 0, 1, 1)));
    for (const char* name : {"Broken", "NotALayout", "Absent"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadLayoutObjectsFromFileToList(kTemplateFileType, named(name), &list.list));
        EXPECT_EQ(list.list.GetSize(), 1);
        FSSpec file = named(name);
        file.vRefNum = neighbours.templatesFolder.vRefNum;
        file.parID = neighbours.templatesFolder.parID;
        EXPECT_FALSE(ReadLayoutObjectsFromFileToList(file, &list.list));
        int info = 0;
        EXPECT_NE(ReadObjects(file, reinterpret_cast<templateInfo*>(&info), &list.list), 0);
        EXPECT_EQ(ReadObjects(file, nullptr, &list.list), -1);
        EXPECT_EQ(list.list.GetSize(), 1);
    }
    EXPECT_FALSE(ReadLayoutObjectsFromFileToList(kTemplateFileType, named("Wallet"), &list.list)); // a node
    EXPECT_TRUE(ReadLayoutObjectsFromFileToList(kNodeFileType, named("Wallet"), &list.list));
    EXPECT_EQ(list.list.GetSize(), 5);
    EXPECT_FALSE(ReadLayoutObjectsFromFileToList(kNodeFileType, named("Wallet"), nullptr));
}

TEST_F(NodeLayout, ANodeIsWrittenIntoAJobFilledInForItsPicture) {
    writeWalletNode();
    {
        Objects node;
        node.add(TEditTextObject::New(inches(0, 0, 1, 1)))->fStringNumber = 2;
        node.add(TStampObject::New(inches(0, 1, 1, 2)))->fStringNumber = TStampObject::kStampFileName;
        writeLayout(fRoot / "Nodes" / "Texts", 1, 2, node.list);
    }
    std::vector<std::string> bound;
    NodeJobCalls calls;
    calls.bindPicture = [&](TImageObject& frame, const FSSpec& file, SInt16 image, bool) {
        frame.fImageFile = file;
        bound.push_back(std::string(reinterpret_cast<const char*>(file.name + 1), file.name[0]) + "#" +
                        std::to_string(image));
    };
    InstallNodeJobCalls(calls);
    // The job entry: class identifier (type at 4), size (at 40) and record, for each record in order.
    auto entries = [](const std::vector<UInt8>& job, size_t from, size_t count) {
        std::vector<std::string> types;
        for (size_t i = 0; i < count && from + 44 <= job.size(); ++i) {
            types.emplace_back(reinterpret_cast<const char*>(job.data() + from + 4), 4);
            from += 44 + ((size_t(job[from + 40]) << 24) | (size_t(job[from + 41]) << 16) |
                          (size_t(job[from + 42]) << 8) | size_t(job[from + 43]));
        }
        return std::make_pair(types, from);
    };
    const FSSpec picture = named("JOB_0001.jpg");
    for (const char* file : {"Wallet", "Texts"}) {
        SCOPED_TRACE(file);
        std::unique_ptr<TNodeViewObject> node(nodeOf(file, inches(1, 1, 3.5, 4.5)));
        node->fBounds.left += 36 * kPoint; // moved in the editor: the job takes the position from the bounds
        CBufferStream_AC job;
        node->FindImageInNodeAndSetFSSpec(picture, &job, 3, false);
        const std::vector<UInt8>& bytes = job.GetBuffer();
        ASSERT_GE(bytes.size(), 44u + 496 + 4);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 4), 4), "node");
        EXPECT_FLOAT_EQ(node->fLeft, 1.5f);
        EXPECT_EQ(SInt32(node->fNodeFile.parID), SInt32(neighbours.nodesFolder.parID)); // pointed at the nodes folder
        const size_t count = LoadUInt32BE(bytes.data() + 44 + 496);
        const auto [types, end] = entries(bytes, 44 + 496 + 4, count);
        EXPECT_EQ(end, bytes.size());
        if (std::string(file) == "Wallet") {
            EXPECT_EQ(types, (std::vector<std::string>{"bkco", "imag", "text", "stmp"}));
            EXPECT_EQ(bound, std::vector<std::string>{"JOB_0001.jpg#3"});
            // The stamp carries its printed text in its text field (at 160 of its record).
            const size_t stamp = bytes.size() - 700;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + stamp + 161), bytes[stamp + 160]),
                      "SMITH_0007");
        } else {
            EXPECT_EQ(types, (std::vector<std::string>{"edtx", "stmp"}));
            const size_t edit = 44 + 496 + 4 + 44;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + edit + 161), bytes[edit + 160]),
                      getPredefinedString(2).ToString());
        }
        // Without a picture number the node's own list is empty.
        CBufferStream_AC empty;
        node->FindImageInNodeAndSetFSSpec(picture, &empty, 0, false);
        EXPECT_EQ(empty.GetBuffer().size(), 44u + 496 + 4);
        EXPECT_EQ(LoadUInt32BE(empty.GetBuffer().data() + 44 + 496), 0u);
    }
    InstallNodeJobCalls({});
}

} // namespace nodetest
