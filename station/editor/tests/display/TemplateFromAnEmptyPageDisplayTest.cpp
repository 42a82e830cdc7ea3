// An operator makes a template from an empty page in the layout editor on a real X display (Xvfb), with real input
// from xdotool: image frames dragged from the tool palette and laid out as a grid, a text and a background colour
// dragged on, a frame moved (its outline shown while it is dragged), resized by its handle, nudged with the arrow
// keys, sent to the back, three changes undone and one redone, the template saved, and the file read back into a
// new editor to compare. Each object's settings window opened by a double-click on it, a setting changed and
// applied, or changed and left by a click beside the object (which leaves the object as it was); a row of the
// object list dragged onto another to exchange two objects; a file overlay dragged on takes the graphic chosen for it
// from a category of the graphics folder, and goes again when none is chosen. Screenshots of each
// step go to the test's output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "foundation/ImageImportExport.h"
#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Dialogs.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/quickdraw/FixMath.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/testing/TempFolder.h"
#include "station/editor/EditorClasses.h"
#include "station/editor/EditorNeighbours.h"
#include "station/editor/EditorShell.h"
#include "station/editor/SettingsWindows.h"
#include "station/editor/TDesignWindow.h"
#include "station/editor/TLayoutView.h"
#include "station/editor/WalkingAnts.h"
#include "station/editor/tests/OverlayViewSupport.h"
#include "station/layout/LayoutClasses.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

FSSpec FolderRef(const fs::path& folder) {
    FSSpec spec{};
    SInt32 dirID = 0;
    EXPECT_TRUE(files::FolderID(folder, &spec.vRefNum, &dirID)) << folder;
    spec.parID = dirID;
    return spec;
}

std::vector<UInt8> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The alerts the editor raises, answered: "link the new template to a canvas?" with No.
class AnsweredAlerts : public AlertPresenter {
public:
    SInt16 present(const AlertRequest& request) override {
        fAlerts.push_back(request.alertID);
        return request.alertID == kNewTemplateCanvasAlert ? 2 : request.defaultItem;
    }
    std::vector<SInt16> fAlerts;
};

// Runs `act` once a modal window of that identifier is posed (the posing loop runs posted commands).
class TWhenPosed : public TCommand {
public:
    TWhenPosed(IDType id, std::function<void(TWindow&)> act) : fID(id), fAct(std::move(act)) {}
    void DoIt() override {
        TWindow* modal = gApplication->GetModalWindow();
        if (modal != nullptr && modal->GetIdentifier() == fID && modal->IsShown()) {
            fAct(*modal);
            return;
        }
        gApplication->PostCommand(new TWhenPosed(fID, std::move(fAct)));
    }

private:
    IDType fID;
    std::function<void(TWindow&)> fAct;
};

class TemplateFromAnEmptyPage : public displaytest::FrameworkDisplayTest {
protected:
    TemplateFromAnEmptyPage() : FrameworkDisplayTest({StationResources()}) {}

    std::shared_ptr<AlertPresenter> MakeAlerts() override {
        fAlerts = std::make_shared<AnsweredAlerts>();
        return fAlerts;
    }
    void RegisterClasses() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterLayoutClasses();
        RegisterEditorClasses();
        InitUFields();
        InitUWalkPattern();
    }
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        SetUpFramework();
        for (const char* folder : {"Nodes", "Templates", "CK Templates"})
            fs::create_directories(fTemp.path() / folder);
        StationFolderReaders readers;
        readers.templatesFolder = [this] { return FolderRef(fTemp.path() / "Templates"); };
        readers.nodesFolder = [this] { return FolderRef(fTemp.path() / "Nodes"); };
        readers.oneUpTemplatesFolder = [this] { return FolderRef(fTemp.path() / "CK Templates"); };
        readers.applicationFolder = [this] { return FolderRef(fTemp.path()); };
        InstallStationFolderReaders(readers);
        EditorShellCalls shell;
        shell.navigationServicesAvailable = [] { return true; };
        shell.askSaveChanges = [this](const CStr255_AC&) {
            ++fQuestions;
            return SInt16(kAnswerSave);
        };
        // The save dialog answered with the name "Party" in the templates folder.
        shell.chooseLayoutSaveFile = [](unsigned long, const CStr255_AC&, const FSSpec& folder, FSSpec& file) {
            file = folder;
            std::memcpy(file.name, "\x05Party", 6);
            return true;
        };
        fPreviousShell = SetEditorShellCalls(shell);
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        SetEditorShellCalls(fPreviousShell);
        ResetStationFolderReaders();
        TearDownFramework();
        fRegistry.reset();
    }

    QPoint OnScreen(const TView& view, CLongPoint_AC point) const {
        return fPresenter->ToQt(view.LocalToGlobal(point).ToPoint());
    }
    QPoint MiddleOf(const TView& view) const {
        const CLongPoint_AC size = view.GetSize();
        return OnScreen(view, CLongPoint_AC(size.h / 2, size.v / 2));
    }
    // A point of the page (in points) on the screen.
    QPoint PagePoint(const TLayoutView& view, long h, long v) const {
        CLongPoint_AC point(Long2Fix(SInt32(h)), Long2Fix(SInt32(v)));
        view.Real2ViewPt(point);
        return OnScreen(view, point);
    }
    static std::vector<std::string> Args(std::initializer_list<std::string> args) { return args; }
    static std::string Text(int n) { return std::to_string(n); }
    // A press held at `from`, moved in two steps to `to` and released there.
    static std::vector<std::string> Drag(QPoint from, QPoint to) {
        const QPoint half = (from + to) / 2;
        return {"mousemove",  Text(from.x()), Text(from.y()), "mousedown", "1",   "sleep",     "0.6",
                "mousemove",  Text(half.x()), Text(half.y()), "sleep",     "0.4", "mousemove", Text(to.x()),
                Text(to.y()), "sleep",        "0.6",          "mouseup",   "1"};
    }
    // Runs xdotool in the background and serves until it ended and `done` holds.
    bool DragAndWait(const std::vector<std::string>& args, const std::function<bool()>& done) {
        const pid_t pid = displaytest::SpawnXdotool(args);
        if (pid <= 0)
            return false;
        bool ended = false;
        const bool ok = kDriver.ServeUntil(
            [&] {
                if (!ended)
                    ended = waitpid(pid, nullptr, WNOHANG) == pid;
                return ended && done();
            },
            30s);
        if (!ended)
            displaytest::KillXdotool(pid, args);
        return ok;
    }
    void Settle() {
        kDriver.ServeUntil([] { return false; }, 400ms);
    }
    void Shot(const char* name) {
        Settle();
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / name));
    }
    // A digit typed into a number field of a posed window: the field clicked, its text selected and replaced.
    std::vector<std::string> TypeInto(TWindow& window, const char (&id)[5], const std::string& text) const {
        const QPoint at = MiddleOf(*window.FindSubView(ID(id)));
        // Typed as keys ("type" would take every argument after it for its text).
        return {"mousemove", Text(at.x()), Text(at.y()), "click", "1",  "sleep", "0.2", "key",
                "ctrl+a",    "sleep",      "0.1",        "key",   text, "sleep", "0.2"};
    }
    std::vector<std::string> ClickOk(TWindow& window) const {
        const QPoint at = MiddleOf(*window.FindSubView(ID("ok  ")));
        return {"mousemove", Text(at.x()), Text(at.y()), "sleep", "0.2", "click", "1"};
    }

    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    std::shared_ptr<AnsweredAlerts> fAlerts;
    EditorShellCalls fPreviousShell;
    int fQuestions = 0;
    std::vector<pid_t> fSpawned;
};

TEST_F(TemplateFromAnEmptyPage, ObjectsFromThePaletteArrangedUndoneSavedAndReadBack) {
    TDesignWindow* window = OpenNewLayoutEditor(FOUR_CHAR_CODE("tmpl"), 1112, 720, 576, 72);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }, 10s));
    TLayoutView* view = window->GetLayoutView();
    ASSERT_NE(view, nullptr);
    // The view's list: the arrangement commands exchange it for the one they hold.
    auto objects = [view] { return view->GetLayoutObjects(); };
    Shot("template-empty.png");

    // The image tool dragged onto the empty page asks for the frame's size (OK: 200 x 200 points) and then for a
    // grid: two rows of two columns.
    fApp->PostCommand(new TWhenPosed(FOUR_CHAR_CODE("osiz"), [this](TWindow& size) {
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "template-frame-size.png"));
        fSpawned.push_back(displaytest::SpawnXdotool(ClickOk(size)));
    }));
    fApp->PostCommand(new TWhenPosed(FOUR_CHAR_CODE("dupi"), [this](TWindow& grid) {
        std::vector<std::string> args = TypeInto(grid, "rows", "2");
        for (const std::string& arg : TypeInto(grid, "cols", "2"))
            args.push_back(arg);
        for (const std::string& arg : {std::string("sleep"), std::string("0.3")})
            args.push_back(arg);
        const QPoint ok = MiddleOf(*grid.FindSubView(ID("ok  ")));
        for (const std::string& arg : {std::string("mousemove"), Text(ok.x()), Text(ok.y()), std::string("sleep"),
                                       std::string("0.3"), std::string("click"), std::string("1")})
            args.push_back(arg);
        fSpawned.push_back(displaytest::SpawnXdotool(args));
        kDriver.ServeUntil([] { return false; }, 1500ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "template-grid.png"));
    }));
    const QPoint imageTool = MiddleOf(*window->FindSubView(ID("imag")));
    ASSERT_TRUE(DragAndWait(Drag(imageTool, PagePoint(*view, 100, 100)), [&] { return objects()->GetSize() == 4; }))
        << objects()->GetSize() << " objects";
    for (pid_t pid : fSpawned)
        waitpid(pid, nullptr, 0);
    EXPECT_EQ(view->GetCurrentTool(), FOUR_CHAR_CODE("mous"));
    // 2 x 2 frames of 200 points on 720 x 576: gaps of 106.67 and 58.67 points.
    const long hGap = Long2Fix(320) / 3, vGap = Long2Fix(176) / 3;
    EXPECT_EQ(static_cast<TLayoutObject*>(objects()->First())->fBounds,
              CLongRect_AC(hGap, vGap, hGap + Long2Fix(200), vGap + Long2Fix(200)));
    EXPECT_EQ(static_cast<TLayoutObject*>(objects()->At(4))->fBounds.left, 2 * hGap + Long2Fix(200));
    Shot("template-four-frames.png");

    // A text and a background colour; the colour goes over the whole page, to the back.
    ASSERT_TRUE(DragAndWait(Drag(MiddleOf(*window->FindSubView(ID("text"))), PagePoint(*view, 300, 20)),
                            [&] { return objects()->GetSize() == 5; }));
    TLayoutObject* text = static_cast<TLayoutObject*>(objects()->Last());
    EXPECT_EQ(text->fType, FOUR_CHAR_CODE("text"));
    ASSERT_TRUE(DragAndWait(Drag(MiddleOf(*window->FindSubView(ID("bkco"))), PagePoint(*view, 650, 520)), [&] {
        return objects()->GetSize() == 6 &&
               static_cast<TLayoutObject*>(objects()->First())->fType == FOUR_CHAR_CODE("bkco");
    }));
    Shot("template-text-and-background.png");

    // The first frame moved: pressed, held and dragged; mid-way its outline shows and it has not moved yet.
    auto* frame = static_cast<TLayoutObject*>(objects()->At(2));
    ASSERT_EQ(frame->fType, FOUR_CHAR_CODE("imag"));
    const CLongRect_AC start = frame->fBounds;
    const QPoint from = PagePoint(*view, 180, 150);
    const QPoint to = PagePoint(*view, 220, 190);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(from)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return view->IsObjectSelected(frame); }, 10s));
    Settle();
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QImage during;
    CLongRect_AC boundsDuring;
    QTimer::singleShot(1300, [&] {
        during = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        boundsDuring = frame->fBounds;
        during.save(QString::fromStdString((kOutput / "template-dragging.png").string()));
    });
    ASSERT_TRUE(DragAndWait(Drag(from, to), [&] { return frame->fBounds != start && !during.isNull(); }));
    EXPECT_EQ(boundsDuring, start) << "the frame moves at the release";
    ASSERT_FALSE(during.isNull());
    int outline = 0;
    for (int x = from.x() - 60; x < from.x() + 60; ++x)
        for (int y = from.y() - 80; y < to.y() + 80; ++y)
            outline += during.pixel(x, y) != before.pixel(x, y);
    EXPECT_GT(outline, 100) << "the dragged outline is drawn (the frame itself has not moved yet)";
    CLongPoint_AC moved(frame->fBounds.left - start.left, frame->fBounds.top - start.top);
    view->Real2UserSize(moved);
    EXPECT_EQ(Fix2Long(Fixed(moved.h)), 40);
    EXPECT_EQ(Fix2Long(Fixed(moved.v)), 40);
    Shot("template-moved.png");

    // Resized by its bottom-right handle, 30 points wider and 20 higher.
    const CLongRect_AC beforeResize = frame->fBounds;
    const QPoint corner =
        PagePoint(*view, Fix2Long(Fixed(beforeResize.right)) - 1, Fix2Long(Fixed(beforeResize.bottom)) - 1);
    ASSERT_TRUE(DragAndWait(Drag(corner, corner + QPoint(30, 20)), [&] { return frame->fBounds != beforeResize; }));
    // The resized rectangle is taken from the view's whole pixels: the left edge stays within a pixel.
    EXPECT_NEAR(double(frame->fBounds.left), double(beforeResize.left), double(Long2Fix(1)) * 1.2);
    EXPECT_GT(frame->fBounds.right, beforeResize.right);
    Shot("template-resized.png");

    // Nudged right twice with the arrow key, one view pixel each.
    const CLongRect_AC resized = frame->fBounds;
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Right")));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Right")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return frame->fBounds.left > resized.left + view->ArrowStep().h; }, 10s));
    Shot("template-nudged.png");

    // Sent to the back (behind the background colour), undone (1) and redone with the menu's keys.
    auto bytes = [&] {
        CBufferStream_AC stream;
        view->WriteTo(&stream);
        return stream.GetBuffer();
    };
    std::vector<UInt8> saved = bytes();
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+b")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return objects()->First() == frame; }, 10s));
    Shot("template-sent-back.png");
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+z")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return objects()->First() != frame; }, 10s)) << "the sending back undone";
    EXPECT_EQ(bytes(), saved) << "undone to the byte";
    Shot("template-undo-1.png");
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+y")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return objects()->First() == frame; }, 10s)) << "and redone";
    Shot("template-redo.png");

    // The text nudged down and the nudge undone (2).
    view->SelectAll(false);
    view->SelectObject(text, true, false);
    saved = bytes();
    const CLongRect_AC textBefore = text->fBounds;
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Down")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return text->fBounds != textBefore; }, 10s));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+z")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return text->fBounds == textBefore; }, 10s));
    EXPECT_EQ(bytes(), saved);
    Shot("template-undo-2.png");

    // The text resized by its handle and the resize undone (3): the exact bounds of the start.
    saved = bytes();
    const QPoint textCorner =
        PagePoint(*view, Fix2Long(Fixed(textBefore.right)) - 1, Fix2Long(Fixed(textBefore.bottom)) - 1);
    ASSERT_TRUE(
        DragAndWait(Drag(textCorner, textCorner + QPoint(60, 10)), [&] { return text->fBounds != textBefore; }));
    Shot("template-text-resized.png");
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+z")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return text->fBounds == textBefore; }, 10s));
    EXPECT_EQ(bytes(), saved);
    Shot("template-undo-3.png");

    // Saved with the menu's key: the save dialog names it "Party".
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+s")));
    const fs::path party = fTemp.path() / "Templates" / "Party";
    ASSERT_TRUE(kDriver.ServeUntil([&] { return fs::exists(party) && !view->IsNewFile(); }, 10s));
    Shot("template-saved.png");
    CBufferStream_AC written;
    view->WriteTo(&written);
    EXPECT_EQ(FileBytes(party), written.GetBuffer());
    CStr255_AC title;
    window->GetTitle(title);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(title.Ptr() + 1), title.Length())
                  .rfind("Template Definition: Party", 0),
              0u);
    EXPECT_EQ(fQuestions, 0);

    // Closed without a question (nothing changed since), reopened from its file: the same layout.
    view->DoMenuCommand(cLayoutCloseEditor);
    ASSERT_TRUE(kDriver.ServeUntil([] { return FindWindowWithIdentifier(kTemplateEditorID) == nullptr; }, 10s));
    EXPECT_EQ(fQuestions, 0) << "a saved layout closes without asking";
    FSSpec file = FolderRef(fTemp.path() / "Templates");
    std::memcpy(file.name, "\x05Party", 6);
    TDesignWindow* reopened = OpenLayoutFileEditor(FOUR_CHAR_CODE("tmpl"), 1112, file, nullptr);
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*reopened)); }, 10s));
    CBufferStream_AC again;
    reopened->GetLayoutView()->WriteTo(&again);
    EXPECT_EQ(again.GetBuffer(), written.GetBuffer());
    EXPECT_EQ(reopened->GetLayoutView()->GetLayoutObjects()->GetSize(), 6);
    Shot("template-reopened.png");
    reopened->GetLayoutView()->DoMenuCommand(cLayoutCloseEditor);
    ASSERT_TRUE(kDriver.ServeUntil([] { return FindWindowWithIdentifier(kTemplateEditorID) == nullptr; }, 10s));
    EXPECT_EQ(fQuestions, 0) << "an unchanged template is not asked about";
}

TEST_F(TemplateFromAnEmptyPage, EachObjectIsEditedInItsOwnSettingsWindow) {
    TDesignWindow* window = OpenNewLayoutEditor(FOUR_CHAR_CODE("tmpl"), 1112, 720, 576, 72);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }, 10s));
    TLayoutView* view = window->GetLayoutView();
    ASSERT_NE(view, nullptr);
    auto* attribute = TAttributeObject::New(CLongRect_AC(Long2Fix(20), Long2Fix(20), Long2Fix(120), Long2Fix(120)));
    auto* colour = TBackColorObject::New(CLongRect_AC(Long2Fix(150), Long2Fix(20), Long2Fix(300), Long2Fix(120)));
    colour->fColor = RGBColor{0x2000, 0x8000, 0xE000};
    // A node file of a 2 x 3 inch page holding a background colour.
    {
        CList_AC objects;
        objects.InsertLast(TBackColorObject::New(CLongRect_AC(Long2Fix(0), Long2Fix(0), Long2Fix(144), Long2Fix(216))));
        tLayoutPage page;
        page.pageWidth = 144;
        page.pageHeight = 216;
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, page, objects);
        std::ofstream out(fTemp.path() / "Nodes" / "Small", std::ios::binary);
        out.write(reinterpret_cast<const char*>(stream.GetBuffer().data()), std::streamsize(stream.GetBuffer().size()));
        delete static_cast<TLayoutObject*>(objects.At(1));
    }
    FSSpec nodeFile = FolderRef(fTemp.path() / "Nodes");
    std::memcpy(nodeFile.name, "\x05Small", 6);
    auto* node = new TNodeViewObject;
    node->INodeViewObject(CLongRect_AC(Long2Fix(350), Long2Fix(20), Long2Fix(494), Long2Fix(236)), nodeFile, nullptr);
    auto* frame = TImageObject::New(CLongRect_AC(Long2Fix(20), Long2Fix(300), Long2Fix(150), Long2Fix(450)));
    auto* group = TGroupPhotoObject::New(CLongRect_AC(Long2Fix(200), Long2Fix(300), Long2Fix(300), Long2Fix(400)));
    for (TLayoutObject* object : std::initializer_list<TLayoutObject*>{attribute, colour, node, frame, group})
        view->AddObject(object);
    view->SelectAll(false);
    const auto doubleClick = [&](long h, long v) {
        const QPoint at = PagePoint(*view, h, v);
        return Args({"mousemove", Text(at.x()), Text(at.y()), "sleep", "0.2", "click", "--repeat", "2", "1"});
    };
    const auto clickOn = [&](TWindow& settings, const char(&id)[5]) {
        const QPoint at = MiddleOf(*settings.FindSubView(ID(id)));
        return Args({"mousemove", Text(at.x()), Text(at.y()), "sleep", "0.2", "click", "1", "sleep", "0.2"});
    };
    const auto settingsOf = [&](OSType type) -> TWindow* {
        TWindow* settings = view->GetObjectSettingsWindow();
        return settings != nullptr && settings->GetIdentifier() == IDType(type) &&
                       displaytest::ShownOnDisplay(fPresenter->GetWidget(*settings))
                   ? settings
                   : nullptr;
    };

    // The attribute object: its saving flag ticked and applied.
    ASSERT_TRUE(kDriver.RunXdotool(doubleClick(70, 70)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return settingsOf(attribute->fType) != nullptr; }, 10s));
    TWindow* settings = settingsOf(attribute->fType);
    ASSERT_TRUE(kDriver.RunXdotool(clickOn(*settings, "asis")));
    Shot("settings-attribute-ticked.png");
    ASSERT_TRUE(kDriver.RunXdotool(clickOn(*settings, "appl")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return attribute->fAsIsFlag == 1; }, 5s));

    // The background colour's window shows its colour in the swatch.
    ASSERT_TRUE(kDriver.RunXdotool(doubleClick(220, 70)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return settingsOf(colour->fType) != nullptr; }, 10s));
    EXPECT_EQ(dynamic_cast<TBackColorSettingsWindow*>(settingsOf(colour->fType))->GetColor().green, 0x8000);
    Shot("settings-background-colour.png");

    // The node: mirrored and applied; then greyed and left by a click on the empty page, which keeps it in colour.
    ASSERT_TRUE(kDriver.RunXdotool(doubleClick(420, 100)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return settingsOf(node->fType) != nullptr; }, 10s));
    settings = settingsOf(node->fType);
    ASSERT_TRUE(kDriver.RunXdotool(clickOn(*settings, "mirr")));
    ASSERT_TRUE(kDriver.RunXdotool(clickOn(*settings, "appl")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return node->fNodeMirror; }, 5s));
    ASSERT_TRUE(kDriver.RunXdotool(clickOn(*settings, "colr")));
    Shot("settings-node-greyed-not-applied.png");
    const QPoint empty = PagePoint(*view, 600, 500);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(empty)));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return view->GetObjectSettingsWindow() == nullptr; }, 5s));
    EXPECT_TRUE(node->fNodeColour) << "closed without Apply";
    EXPECT_TRUE(node->fNodeMirror);
    Shot("settings-node-left.png");

    // The image frame: keyed and applied; the group photo's window opens on its number.
    ASSERT_TRUE(kDriver.RunXdotool(doubleClick(80, 370)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return settingsOf(frame->fType) != nullptr; }, 10s));
    settings = settingsOf(frame->fType);
    ASSERT_TRUE(kDriver.RunXdotool(clickOn(*settings, "comp")));
    ASSERT_TRUE(kDriver.RunXdotool(clickOn(*settings, "appl")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return frame->fComposite; }, 5s));
    Shot("settings-image-keyed.png");
    ASSERT_TRUE(kDriver.RunXdotool(doubleClick(250, 350)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return settingsOf(group->fType) != nullptr; }, 10s));
    EXPECT_EQ(group->fGroupPhotoNumber, 1);
    Shot("settings-group-photo.png");
    view->SelectAll(false);
    view->SetChanged(false);
    window->Close();
}

TEST_F(TemplateFromAnEmptyPage, ARowOfTheObjectListDraggedOntoAnotherExchangesTheObjects) {
    TDesignWindow* window = OpenNewLayoutEditor(FOUR_CHAR_CODE("tmpl"), 1112, 720, 576, 72);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }, 10s));
    TLayoutView* view = window->GetLayoutView();
    ASSERT_NE(view, nullptr);
    auto* back = TBackColorObject::New(CLongRect_AC(Long2Fix(20), Long2Fix(20), Long2Fix(300), Long2Fix(200)));
    auto* middle = TAttributeObject::New(CLongRect_AC(Long2Fix(100), Long2Fix(100), Long2Fix(200), Long2Fix(250)));
    auto* front = TBackColorObject::New(CLongRect_AC(Long2Fix(150), Long2Fix(50), Long2Fix(400), Long2Fix(150)));
    front->fColor = RGBColor{0xE000, 0x2000, 0x2000};
    for (TLayoutObject* object : std::initializer_list<TLayoutObject*>{back, middle, front})
        view->AddObject(object);
    view->SelectAll(false);
    ASSERT_NE(view->GetObjectListWindow(), nullptr);
    auto* list = dynamic_cast<TLayoutObjectListView*>(view->GetObjectListWindow()->FindSubView(ID("layo")));
    ASSERT_NE(list, nullptr);
    Shot("object-list-before.png");
    const auto row = [&](SInt16 r) {
        return OnScreen(*list, CLongPoint_AC(40, (r - 1) * TLayoutObjectListView::kRowHeight + 8));
    };
    // The top row (the red colour at the front) held and dragged onto the bottom row (the back colour).
    ASSERT_TRUE(DragAndWait(Drag(row(1), row(3)), [&] { return view->GetLayoutObjects()->First() == front; }))
        << "the front object was not moved to the back";
    EXPECT_EQ(view->GetLayoutObjects()->Last(), back);
    EXPECT_EQ(view->GetLayoutObjects()->At(2), middle);
    EXPECT_TRUE(view->IsObjectSelected(front));
    EXPECT_TRUE(view->IsChanged());
    Shot("object-list-after-drag.png");
    view->SelectAll(false);
    view->SetChanged(false);
    window->Close();
}

// Each text kind's window opened by a double-click on its object: a style box and the justification chosen and
// applied; then another style box ticked and the window left by a click beside the objects, which leaves the
// object as it was.
TEST_F(TemplateFromAnEmptyPage, EachTextKindIsStyledInItsOwnSettingsWindow) {
    UseOwnDefaults(fTemp.path() / "defaults", "com.nelv.tests.textwindows");
    TDesignWindow* window = OpenNewLayoutEditor(FOUR_CHAR_CODE("tmpl"), 1112, 720, 576, 72);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }, 10s));
    TLayoutView* view = window->GetLayoutView();
    ASSERT_NE(view, nullptr);
    const auto bounds = [](long top) {
        return CLongRect_AC(Long2Fix(20), Long2Fix(top), Long2Fix(300), Long2Fix(top + 60));
    };
    auto* text = TTextObject::New(bounds(20));
    text->fText = "Welcome";
    std::vector<TBaseTextObject*> objects = {text, TDatabaseObject::New(bounds(120)), TEditTextObject::New(bounds(220)),
                                             TStampObject::New(bounds(320))};
    objects.back()->fStringNumber = TStampObject::kStampFileName; // a sample name without the station's clock
    for (TBaseTextObject* object : objects)
        view->AddObject(object);
    view->SelectAll(false);
    const auto clickOn = [&](TWindow& settings, const char(&id)[5]) {
        const QPoint at = MiddleOf(*settings.FindSubView(ID(id)));
        return Args({"mousemove", Text(at.x()), Text(at.y()), "sleep", "0.2", "click", "1", "sleep", "0.2"});
    };
    for (TBaseTextObject* object : objects) {
        const std::string kind{char(object->fType >> 24), char(object->fType >> 16), char(object->fType >> 8),
                               char(object->fType)};
        SCOPED_TRACE(kind);
        const long middle = Fix2Long(Fixed((object->fBounds.top + object->fBounds.bottom) / 2));
        const QPoint at = PagePoint(*view, 160, middle);
        ASSERT_TRUE(kDriver.RunXdotool(
            Args({"mousemove", Text(at.x()), Text(at.y()), "sleep", "0.2", "click", "--repeat", "2", "1"})));
        TWindow* settings = nullptr;
        ASSERT_TRUE(kDriver.ServeUntil(
            [&] {
                settings = view->GetObjectSettingsWindow();
                return settings != nullptr && settings->GetIdentifier() == IDType(object->fType) &&
                       displaytest::ShownOnDisplay(fPresenter->GetWidget(*settings));
            },
            10s));
        ASSERT_TRUE(kDriver.RunXdotool(clickOn(*settings, "Bold")));
        ASSERT_TRUE(kDriver.RunXdotool(clickOn(*settings, "jcen")));
        Shot(("settings-" + kind + "-bold-centred.png").c_str());
        ASSERT_TRUE(kDriver.RunXdotool(clickOn(*settings, "appl")));
        EXPECT_TRUE(kDriver.ServeUntil(
            [&] { return object->fTextInfo.style == bold && object->fTextInfo.justification == 1; }, 5s));
        Shot(("settings-" + kind + "-applied.png").c_str());
        ASSERT_TRUE(kDriver.RunXdotool(clickOn(*settings, "Ital")));
        ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(PagePoint(*view, 100, 500))));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return view->GetObjectSettingsWindow() == nullptr; }, 5s));
        EXPECT_EQ(object->fTextInfo.style, bold) << "closed without Apply";
    }
    Shot("settings-texts-left.png");
    view->SelectAll(false);
    view->SetChanged(false);
    window->Close();
    DropOwnDefaults();
}

TEST_F(TemplateFromAnEmptyPage, AFileOverlayDroppedOnThePageShowsTheGraphicChosenAndGoesWhenNoneIs) {
    // A category "Borders" of the graphics folder with one blue graphic of 200 x 100 pixels.
    const fs::path graphics = fTemp.path() / files::MacNameToDiskName("NELV GRAPHICS FOLDER \xC4");
    fs::create_directories(graphics / "Borders");
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(8, 8, 184, 84, QColor(30, 70, 220));
        painter.end();
        ASSERT_TRUE(image.save(QString::fromStdString((graphics / "Borders" / "Blue.jpg").string()), "JPG"));
    }
    SetOverlayGraphicsFolder(FolderRef(graphics));
    overlayviewtest::InstallGraphicReaders();
    // The file chooser (the shell's, with its own display test) answers the blue graphic, then is cancelled.
    FSSpec blue = FolderRef(graphics / "Borders");
    std::memcpy(blue.name,
                "\x08"
                "Blue.jpg",
                9);
    int asked = 0;
    ShellDialogs dialogs;
    dialogs.chooseFile = [&](FSSpec* file, OSType, SInt16) {
        ++asked;
        if (asked > 1)
            return OSErr(userCanceledErr);
        *file = blue;
        return OSErr(noErr);
    };
    InstallShellDialogs(dialogs);
    struct Restore {
        ~Restore() {
            ResetShellDialogs();
            ResetImageFileReaders();
            SetOverlayGraphicsFolder(FSSpec{});
        }
    } restore;

    TDesignWindow* window = OpenNewLayoutEditor(FOUR_CHAR_CODE("tmpl"), 1112, 720, 576, 72);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }, 10s));
    TLayoutView* view = window->GetLayoutView();
    ASSERT_NE(view, nullptr);
    const QPoint overlayTool = MiddleOf(*window->FindSubView(ID("fovl")));

    // Dropped at (100, 100): the graphic chosen is the object's, of its category, and its frame takes the graphic's
    // proportions (2 : 1 inside the new 100 x 100 pixel square).
    ASSERT_TRUE(DragAndWait(Drag(overlayTool, PagePoint(*view, 100, 100)),
                            [&] { return view->GetLayoutObjects()->GetSize() == 1; }));
    auto* overlay = dynamic_cast<TFileOverlayObject*>(static_cast<TLayoutObject*>(view->GetLayoutObjects()->First()));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(overlay->fOverlayFile.name + 1), overlay->fOverlayFile.name[0]),
              "Blue.jpg");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(overlay->fCategory + 1), overlay->fCategory[0]), "Borders");
    EXPECT_EQ(overlay->fBounds.GetWidth(), 2 * overlay->fBounds.GetHeight());
    EXPECT_TRUE(view->IsObjectSelected(overlay));
    EXPECT_EQ(view->GetCurrentTool(), FOUR_CHAR_CODE("mous"));
    view->SelectAll(false);
    Shot("template-file-overlay-dropped.png");
    // The graphic's blue is drawn on the page in the object's frame.
    {
        CLongRect_AC bounds = overlay->fBounds;
        view->Real2ViewRect(bounds);
        const QPoint middle =
            OnScreen(*view, CLongPoint_AC((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
        const QColor shown = QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(middle);
        EXPECT_GT(shown.blue(), 160) << shown.name().toStdString();
        EXPECT_LT(shown.red(), 90) << shown.name().toStdString();
    }

    // Dropped again and the choice cancelled: the layout keeps only the first.
    ASSERT_TRUE(DragAndWait(Drag(overlayTool, PagePoint(*view, 400, 300)), [&] { return asked == 2; }));
    Settle();
    EXPECT_EQ(view->GetLayoutObjects()->GetSize(), 1);
    EXPECT_EQ(static_cast<TLayoutObject*>(view->GetLayoutObjects()->First()), overlay);
    Shot("template-file-overlay-cancelled.png");
    view->SelectAll(false);
    view->SetChanged(false);
    window->Close();
}

} // namespace
