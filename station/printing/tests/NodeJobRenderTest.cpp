// A page of nodes written by the station's job writer and rendered by the print processor's reader and renderer:
// the nodes' own layouts reach the page with the pictures the writer chose for them.
#include "foundation/StationFolders.h"
#include "processor/render/TSpoolerPrintView.h"
#include "processor/render/tests/RenderTestSupport.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TNodeViewObject.h"

namespace nodejobrender {

class NodeJobRenderTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        std::filesystem::create_directories(tree() / "Nodes");
        StationFolderReaders readers;
        readers.nodesFolder = [this] {
            FSSpec folder{};
            SInt16 v = 0;
            SInt32 id = 0;
            folderID(tree() / "Nodes", &v, &id);
            folder.vRefNum = v;
            folder.parID = id;
            return folder;
        };
        InstallStationFolderReaders(readers);
        NodeJobCalls calls;
        calls.bindPicture = [](::TImageObject& frame, const FSSpec& file, SInt16, bool) { frame.fImageFile = file; };
        InstallNodeJobCalls(calls);
    }
    void TearDown() override {
        InstallNodeJobCalls({});
        ResetStationFolderReaders();
        RenderTest::TearDown();
    }
};

// Two nodes of a 2-inch layout (an orange background with a frame inset by a quarter inch) on an "all pictures"
// canvas: each node shows its own picture inside its orange border, white around them. The processor is told to
// delete both copies after the job. The page is saved as node-job.png.
TEST_F(NodeJobRenderTest, TheProcessorRendersTheNodesOfAStationJob) {
    CList_AC objects;
    TBackColorObject* back = TBackColorObject::New(CLongRect_AC(0, 0, LayoutFixed(144), LayoutFixed(144)));
    back->fColor = RGBColor{0xFFFF, 0x8000, 0};
    objects.InsertLast(back);
    objects.InsertLast(rendertest::frameAt(18, 18, 108, 108));
    tLayoutPage layout;
    layout.pageWidth = 144;
    layout.pageHeight = 144;
    layout.widthInches = 2;
    layout.heightInches = 2;
    CBufferStream_AC stream;
    WriteLayoutFile(&stream, layout, objects);
    DeleteLayoutObjectList(&objects);
    filetest::writeFile(tree() / "Nodes" / "Bordered",
                        std::string(stream.GetBuffer().begin(), stream.GetBuffer().end()));

    tNewCanvasSizesVersion14 canvas = rendertest::canvasNamed("Nodes", 3);
    TPrintView view;
    view.SetCanvas(&canvas);
    view.SetImageSource(pictures(2));
    view.fPageWidth = 432;
    view.fPageHeight = 288;
    for (long left : {36L, 216L}) {
        auto* node = new TNodeViewObject;
        node->INodeViewObject(
            CLongRect_AC(LayoutFixed(left), LayoutFixed(36), LayoutFixed(left + 144), LayoutFixed(180)),
            specIn(tree() / "Nodes", "Bordered"), nullptr);
        view.AddObject(node);
    }
    fContext.header = rendertest::settingsHeader(1, 2, 2);
    const tJobWritten written = WriteBackgroundJob(view, fContext, 1);
    ASSERT_EQ(written.result, noErr);

    processor::TSpoolerPrintView spooler(&fHost);
    ASSERT_EQ(spooler.ReadObjects(written.job), 0);
    ASSERT_EQ(spooler.CreateOffscreens(), 0);
    SInt16 step = 0;
    for (int guard = 0; guard < 10 && (step = spooler.DrawNextObject()) != processor::kPageComplete; ++guard)
        ASSERT_EQ(step, processor::kObjectDrawn);
    ASSERT_EQ(step, processor::kPageComplete);
    GWorldPtr page = spooler.Page();
    savePage(page, "node-job");

    // At 300 dpi: a point is 300/72 pixels.
    auto at = [&](double h, double v) { return rendertest::pixelAt(page, int(h * 300 / 72), int(v * 300 / 72)); };
    const rendertest::RGB orange{255, 128, 0};
    EXPECT_TRUE(rendertest::isWhite(at(10, 10)));
    EXPECT_TRUE(rendertest::isWhite(at(200, 100)));
    for (int node = 0; node < 2; ++node) {
        SCOPED_TRACE(node);
        const double left = 36 + 180 * node;
        EXPECT_EQ(at(left + 5, 41), orange);
        // The frame's centre shows picture node + 1, told apart by its blue (40 per picture, stripes of 20).
        const rendertest::RGB centre = at(left + 72, 108);
        EXPECT_FALSE(rendertest::isWhite(centre));
        EXPECT_NE(centre, orange);
        EXPECT_GE(centre.b, 40 * (node + 1) - 5);
        EXPECT_LE(centre.b, 40 * (node + 1) + 25);
    }
    std::vector<std::string> deleted = fHost.deleted;
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<std::string>{"IMG_0001.PNG", "IMG_0002.PNG"}));
}

} // namespace nodejobrender
