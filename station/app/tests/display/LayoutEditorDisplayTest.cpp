// The layout editor on a real X display (Xvfb) through the display presenter, worked with real input from xdotool:
// a template of the templates folder opened through the shell's way in (gotoTemplateEditor), its picture frame
// clicked and selected, moved one point with the right arrow key, dragged with the mouse, and the editor closed
// with its layout saved.
// Screenshots of each step go to the test's output folder for a person to look at. Skips where Xvfb or xdotool is
// missing.
#include "foundation/StationFolders.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/quickdraw/FixMath.h"
#include "platform/testing/TempFolder.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/ShellGlobals.h"
#include "station/app/StationClasses.h"
#include "station/editor/EditorShell.h"
#include "station/editor/TDesignWindow.h"
#include "station/editor/TLayoutView.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TStampObject.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Events are polled through whichever application is current at the time of the call, as this
// constant is built before the fixture makes one.
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

// Layout bounds are kept as 16.16 fixed-point numbers, so whole points are converted here: 300
// becomes 300 * 65536 = 19660800.
CLongRect_AC Points(long left, long top, long right, long bottom) {
    return CLongRect_AC(Long2Fix(SInt32(left)), Long2Fix(SInt32(top)), Long2Fix(SInt32(right)),
                        Long2Fix(SInt32(bottom)));
}

// parID receives the folder's own directory ID and the name stays empty. Putting a name into a
// copy of the record then names a file inside that folder, which is how the sheet and the node are
// addressed below.
FSSpec FolderRef(const fs::path& folder) {
    FSSpec spec{};
    SInt32 dirID = 0;
    EXPECT_TRUE(files::FolderID(folder, &spec.vRefNum, &dirID)) << folder;
    spec.parID = dirID;
    return spec;
}

class LayoutEditorOnTheDisplay : public displaytest::FrameworkDisplayTest {
protected:
    LayoutEditorOnTheDisplay() : FrameworkDisplayTest({StationResources()}) {}

    void RegisterClasses() override { RegisterMacAppClasses(); }
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        SetUpFramework();
        // The folders are made first, because the directory IDs asked for next belong to folders
        // on the disk.
        for (const char* folder : {"Nodes", "Templates", "CK Templates"})
            fs::create_directories(fTemp.path() / folder);
        gNodeFSSpec = FolderRef(fTemp.path() / "Nodes");
        gTemplateFSSpec = FolderRef(fTemp.path() / "Templates");
        gTemplateFSSpec2 = FolderRef(fTemp.path() / "CK Templates");
        StationFolderReaders readers;
        // The readers look at the globals each time they are called, so a later change of a global
        // folder is seen as well.
        readers.templatesFolder = [] { return gTemplateFSSpec; };
        readers.nodesFolder = [] { return gNodeFSSpec; };
        readers.oneUpTemplatesFolder = [] { return gTemplateFSSpec2; };
        // This reader captures the fixture, as do the shell calls below, so TearDown must take
        // them out before the fixture is destroyed.
        readers.applicationFolder = [this] { return FolderRef(fTemp.path()); };
        InstallStationFolderReaders(readers);
        // The editor as the station program installs it; the save question answered Save.
        LayoutEditorCalls calls;
        calls.openNewLayout = [](unsigned long type, SInt16 view, const NewLayoutSize& size) {
            OpenNewLayoutEditor(type, view, size.width, size.height, size.resolution);
        };
        calls.openLayoutFile = [](unsigned long type, SInt16 view, const FSSpec& file, TWindow* returnWindow) {
            OpenLayoutFileEditor(type, view, file, returnWindow);
        };
        // Installing returns the calls that were in place, which TearDown puts back.
        fPreviousCalls = SetLayoutEditorCalls(calls);
        EditorShellCalls shell;
        shell.navigationServicesAvailable = [] { return true; };
        shell.askSaveChanges = [this](const CStr255_AC&) {
            // The answer is given without a dialog. The count lets the test prove that closing
            // asked exactly once.
            ++fQuestions;
            return SInt16(kAnswerSave);
        };
        // No window is shown; only the last wish is remembered, to be checked after the editor has
        // closed.
        shell.showUtilitiesWindow = [this](bool show) { fUtilitiesShown = show; };
        fPreviousShell = SetEditorShellCalls(shell);
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        SetEditorShellCalls(fPreviousShell);
        SetLayoutEditorCalls(fPreviousCalls);
        ResetStationFolderReaders();
        TearDownFramework();
        fRegistry.reset();
    }

    // Takes over the objects: once the page is written they are deleted, so a caller must not use
    // them or its list's contents afterwards. The page size is in points, the objects' bounds in
    // fixed-point numbers.
    static void WriteLayout(const fs::path& path, SInt32 width, SInt32 height, CList_AC& objects) {
        tLayoutPage page;
        page.pageWidth = width;
        page.pageHeight = height;
        // The layout is built in memory and then written out in one piece, in binary mode so that
        // no byte is changed.
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, page, objects);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(stream.GetBuffer().data()), std::streamsize(stream.GetBuffer().size()));
        DeleteLayoutObjectList(&objects);
    }
    // The template "Sheet": a picture frame, a date stamp, an editable text and the node "Portrait" (a frame of
    // its own) on a page of 10 by 8 inches.
    void WriteSheet() {
        // The node's file is written before the sheet, as the sheet's node object is set up from
        // that file's record. Its page is 144 by 180 points, the same size as the place it gets on
        // the sheet (594 - 450 by 260 - 80), so it needs no scaling.
        CList_AC node;
        node.InsertLast(TImageObject::New(Points(10, 10, 134, 170)));
        WriteLayout(fTemp.path() / "Nodes" / "Portrait", 144, 180, node);
        CList_AC objects;
        // The picture frame has to go in first, because the test picks it up as the first object
        // of the list, both in the open editor and in the saved file.
        objects.InsertLast(TImageObject::New(Points(100, 100, 300, 250)));
        objects.InsertLast(TStampObject::New(Points(400, 400, 560, 430)));
        objects.InsertLast(TEditTextObject::New(Points(100, 400, 340, 440)));
        FSSpec portrait = gNodeFSSpec;
        // A Pascal string: the length byte 8 and the eight letters make the 9 bytes copied.
        std::memcpy(portrait.name, "\x08Portrait", 9);
        auto* placed = new TNodeViewObject;
        placed->INodeViewObject(Points(450, 80, 594, 260), portrait, nullptr);
        objects.InsertLast(placed);
        // At 72 points to the inch, 10 by 8 inches are 720 by 576 points.
        WriteLayout(fTemp.path() / "Templates" / "Sheet", 720, 576, objects);
    }
    // The point must already be in the view's coordinates; a point on the page goes through
    // Real2ViewPt first.
    QPoint OnScreen(const TView& view, CLongPoint_AC point) const {
        return fPresenter->ToQt(view.LocalToGlobal(point).ToPoint());
    }
    void Settle() {
        // Nothing can end this wait early, so the window gets the full 400 milliseconds to finish
        // drawing before a screenshot.
        kDriver.ServeUntil([] { return false; }, 400ms);
    }

    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    LayoutEditorCalls fPreviousCalls;
    EditorShellCalls fPreviousShell;
    int fQuestions = 0;
    bool fUtilitiesShown = false;
};

TEST_F(LayoutEditorOnTheDisplay, ATemplateIsOpenedAnObjectSelectedMovedAndSaved) {
    WriteSheet();
    FSSpec sheet = gTemplateFSSpec;
    const std::string name = "Sheet";
    sheet.name[0] = UInt8(name.size());
    std::memcpy(sheet.name + 1, name.data(), name.size());
    gotoTemplateEditor(kTemplateLayoutType, sheet, nullptr);

    // The way in returns no window, so the editor is found by its identifier, and the cast checks
    // that it is the design window.
    auto* window = dynamic_cast<TDesignWindow*>(FindWindowWithIdentifier(kTemplateEditorID));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }, 10s));
    TLayoutView* view = window->GetLayoutView();
    ASSERT_NE(view, nullptr);
    // The placed node counts as one object, whatever its own file contains.
    ASSERT_EQ(view->GetLayoutObjects()->GetSize(), 4);
    // This pointer belongs to the open editor's list and must not be used once the editor has
    // closed.
    auto* frame = static_cast<TLayoutObject*>(view->GetLayoutObjects()->First());
    Settle();
    CStr255_AC title;
    window->GetTitle(title);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(title.Ptr() + 1), title.Length()),
              "Template Definition: Sheet [100%]");
    EXPECT_EQ(view->GetPageSize(), CLongPoint_AC(720, 576));
    EXPECT_NE(view->GetCoordinatesWindow(), nullptr);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "layout-editor-opened.png"));

    // A click in the middle of the picture frame selects it.
    CLongPoint_AC middle(Long2Fix(200), Long2Fix(175));
    // The frame runs from 100 to 300 across and 100 to 250 down, so its middle is (200, 175). The
    // call converts the point in place from page to view coordinates.
    view->Real2ViewPt(middle);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(OnScreen(*view, middle))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return view->IsObjectSelected(frame); }, 10s));
    Settle();
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "layout-editor-selected.png"));

    // The right arrow moves it by one step (a point at this zoom or less).
    const CLongRect_AC before = frame->fBounds;
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Right")));
    // Only the left edge is waited for; the check after it shows that the frame did not move up or
    // down as well.
    ASSERT_TRUE(kDriver.ServeUntil([&] { return frame->fBounds.left > before.left; }, 10s));
    EXPECT_EQ(frame->fBounds.top, before.top);
    const long movedLeft = frame->fBounds.left;
    Settle();
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "layout-editor-moved.png"));

    // Pressed and held, the frame follows the mouse: 60 pixels right and 40 down at this zoom.
    CLongPoint_AC from(frame->fBounds.left + Long2Fix(50), frame->fBounds.top + Long2Fix(50));
    // The mouse takes hold 50 points in from the top left corner of a frame 200 by 150 points in
    // size, well away from its edges.
    view->Real2ViewPt(from);
    const QPoint start = OnScreen(*view, from);
    const CLongRect_AC beforeDrag = frame->fBounds;
    // The button goes down, the mouse moves in two stages and the button comes up, with pauses
    // between so that the editor can follow each stage. A single jump would give it no movement in
    // between.
    const pid_t drag = displaytest::SpawnXdotool(
        {"mousemove", std::to_string(start.x()), std::to_string(start.y()), "mousedown", "1", "sleep", "0.6",
         "mousemove", std::to_string(start.x() + 30), std::to_string(start.y() + 20), "sleep", "0.2", "mousemove",
         std::to_string(start.x() + 60), std::to_string(start.y() + 40), "sleep", "0.4", "mouseup", "1"});
    ASSERT_GT(drag, 0);
    EXPECT_TRUE(kDriver.ServeUntil(
        [&] { return waitpid(drag, nullptr, WNOHANG) == drag && frame->fBounds.left != beforeDrag.left; }, 15s));
    CLongPoint_AC moved(frame->fBounds.left - beforeDrag.left, frame->fBounds.top - beforeDrag.top);
    // The distance is converted as a size and not as a point, so the page's position in the view
    // plays no part. Fix2Long then rounds to whole units for the comparison with the 60 and 40
    // pixels of the mouse.
    view->Real2UserSize(moved);
    EXPECT_EQ(Fix2Long(Fixed(moved.h)), 60);
    EXPECT_EQ(Fix2Long(Fixed(moved.v)), 40);
    // Copied now, because the frame is gone by the time the saved file is compared with it.
    const long draggedLeft = frame->fBounds.left;
    Settle();
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "layout-editor-dragged.png"));

    // Closing asks to save; the file then holds the moved frame, and the utilities window comes back.
    view->DoMenuCommand(cLayoutCloseEditor);
    // The window is looked up by identifier on each round, as the pointers to window, view and
    // frame are no longer valid after closing.
    ASSERT_TRUE(kDriver.ServeUntil([] { return FindWindowWithIdentifier(kTemplateEditorID) == nullptr; }, 10s));
    EXPECT_EQ(fQuestions, 1);
    EXPECT_TRUE(fUtilitiesShown);
    CList_AC saved;
    // The layout is read afresh from the same file record the editor was opened with, so the
    // comparison is with what reached the disk.
    ASSERT_TRUE(ReadLayoutObjectsFromFileToList(sheet, &saved));
    ASSERT_EQ(saved.GetSize(), 4);
    EXPECT_GT(draggedLeft, movedLeft);
    // Compared as raw fixed-point numbers, so even a fraction of a point lost in saving would
    // show.
    EXPECT_EQ(static_cast<TLayoutObject*>(saved.First())->fBounds.left, draggedLeft);
    // The objects read back belong to the test, which has to delete them itself.
    DeleteLayoutObjectList(&saved);
    Settle();
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "layout-editor-closed.png"));
}

} // namespace
