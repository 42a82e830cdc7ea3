// The object settings windows: each opens from a click on its object, changes the object only on Apply (closing it
// leaves the object as it was), and what it applied survives saving and reopening; a node that a turn would take
// off the page keeps its turn; Revert of a node puts every setting back; the window sits at the top right of its
// screen; an image frame shows a test picture chosen in its window.
#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ShellDialogs.h"
#include "platform/macapp/TButton.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/ScriptedColorPicker.h"
#include "station/editor/SettingsWindows.h"
#include "station/editor/tests/LayoutEditorFixture.h"
#include "station/editor/tests/OverlayViewSupport.h"
#include "station/editor/tests/SettingsWindowActions.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TOverlayObject.h"

#include <functional>

namespace {

using namespace editortest;

class SettingsWindows : public LayoutEditor {
protected:
    SettingsWindows() {
        WriteLayout(fTemp.path() / "Nodes" / "Portrait", 360, 504, {TImageObject::New(Points(10, 10, 100, 100))});
    }
    TNodeViewObject* Node(long left, long top) const {
        auto* node = new TNodeViewObject;
        node->INodeViewObject(Points(left, top, left + 360, top + 504), FileIn(fNodes, "Portrait"), nullptr);
        return node;
    }
    static TLayoutObject* Find(TLayoutView& view, OSType type) { return FindObject(view, type); }
    // Pictures read without colour management.
    static void InstallPictureReaders() { overlayviewtest::InstallGraphicReaders(); }

    ScopedScriptedColorPicker fPicker;
};

constexpr OSType kAttributeKind = FOUR_CHAR_CODE("attr");
constexpr OSType kBackColourKind = FOUR_CHAR_CODE("bkco");
constexpr OSType kNodeKind = FOUR_CHAR_CODE("node");
constexpr OSType kImageKind = FOUR_CHAR_CODE("imag");

// Each window, opened by a click on its object, changes one field on Apply; the template is saved, reopened and
// the field read back from the file.
TEST_F(SettingsWindows, WhatAWindowAppliesIsSavedWithTheLayout) {
    struct Case {
        const char* what;
        OSType type;
        std::function<void(TWindow&)> change;
        std::function<long(TLayoutObject&)> readBack;
        long expected;
    };
    const auto attribute = [](TLayoutObject& o) -> TAttributeObject& { return dynamic_cast<TAttributeObject&>(o); };
    const auto colour = [](TLayoutObject& o) -> TBackColorObject& { return dynamic_cast<TBackColorObject&>(o); };
    const auto node = [](TLayoutObject& o) -> TNodeViewObject& { return dynamic_cast<TNodeViewObject&>(o); };
    const auto image = [](TLayoutObject& o) -> TImageObject& { return dynamic_cast<TImageObject&>(o); };
    const std::vector<Case> cases = {
        {"frame fitted", kImageKind, [](TWindow& w) { Choose(w, "rsze", 2); },
         [&](TLayoutObject& o) { return long(image(o).fResizeMode); }, 2},
        {"frame half turned", kImageKind, [](TWindow& w) { Choose(w, "rota", 3); },
         [&](TLayoutObject& o) { return long(image(o).GetImageRotation()); }, 180},
        {"free angle", kImageKind, [](TWindow& w) { Choose(w, "rota", 5), TypeNumber(w, "angl", 45); },
         [&](TLayoutObject& o) { return long(image(o).fFreeAngle) * 1000 + image(o).fAngle; }, 1045},
        {"direction", kImageKind, [](TWindow& w) { Choose(w, "rotn", 2); },
         [&](TLayoutObject& o) { return long(image(o).fAngleDirection); }, 2},
        {"size option", kImageKind, [](TWindow& w) { Choose(w, "size", 3); },
         [&](TLayoutObject& o) { return long(image(o).GetImageSize()); }, 2},
        {"composite", kImageKind, [](TWindow& w) { Tick(w, "comp", true); },
         [&](TLayoutObject& o) { return long(image(o).fComposite); }, 1},
        {"border of 5 points", kImageKind, [](TWindow& w) { Tick(w, "brdr", true), TypeNumber(w, "bdsz", 5); },
         [&](TLayoutObject& o) { return long(image(o).fBorder) * 100 + image(o).fBorderSize; }, 105},
        {"border colour", kImageKind,
         [this](TWindow& w) {
             fPicker->answer(RGBColor{0x4000, 0, 0xFFFF});
             Press(w, "clor");
         },
         [&](TLayoutObject& o) { return long(image(o).fBorderColor.red) + image(o).fBorderColor.blue; },
         0x4000L + 0xFFFF},
        {"print option", kImageKind, [](TWindow& w) { Tick(w, "foor", true); },
         [&](TLayoutObject& o) { return long(image(o).fFoorFlag); }, 1},
        {"print choice", kImageKind, [](TWindow& w) { Choose(w, "foro", 2); },
         [&](TLayoutObject& o) { return long(image(o).fForoChoice); }, 1},
        {"pictures fitted", kAttributeKind, [](TWindow& w) { Choose(w, "rsze", 2); },
         [&](TLayoutObject& o) { return long(attribute(o).fResizeMode); }, 2},
        {"as-is", kAttributeKind, [](TWindow& w) { Tick(w, "asis", true); },
         [&](TLayoutObject& o) { return long(attribute(o).fAsIsFlag); }, 1},
        {"web original", kAttributeKind, [](TWindow& w) { Tick(w, "igno", true); },
         [&](TLayoutObject& o) { return long(attribute(o).fIgnoFlag); }, 1},
        {"background colour", kBackColourKind,
         [this](TWindow& w) {
             fPicker->answer(RGBColor{0xFFFF, 0x8000, 0x1000});
             Press(w, "clor");
         },
         [&](TLayoutObject& o) { return long(colour(o).fColor.red) * 3 + colour(o).fColor.green; },
         0xFFFFL * 3 + 0x8000},
        {"picture number stepped up three times and down once", kNodeKind,
         [](TWindow& w) {
             for (const char* button : {"ipup", "ipup", "ipup", "ipdn"})
                 w.DoEvent(mButtonHit, w.FindSubView(ControlCode(button)), nullptr);
         },
         [&](TLayoutObject& o) { return long(node(o).fImageNumber); }, 2},
        {"half turn", kNodeKind, [](TWindow& w) { Choose(w, "torn", 3); },
         [&](TLayoutObject& o) { return long(node(o).fNodeRotation); }, 4},
        {"quarter turn that fits", kNodeKind, [](TWindow& w) { Choose(w, "torn", 4); },
         [&](TLayoutObject& o) { return long(node(o).fNodeRotation); }, 1},
        {"mirrored", kNodeKind, [](TWindow& w) { Tick(w, "mirr", true); },
         [&](TLayoutObject& o) { return long(node(o).fNodeMirror); }, 1},
        {"greyscale", kNodeKind, [](TWindow& w) { Tick(w, "colr", false); },
         [&](TLayoutObject& o) { return long(node(o).fNodeColour); }, 0},
        {"sepia", kNodeKind, [](TWindow& w) { Tick(w, "cpia", true); },
         [&](TLayoutObject& o) { return long(node(o).fNodeSepia); }, 1},
        {"old-time colour", kNodeKind, [](TWindow& w) { Tick(w, "otph", true); },
         [&](TLayoutObject& o) { return long(node(o).fNodeOldTimeColour); }, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
        TLayoutView& view = ViewOf(editor);
        TLayoutObject* object = c.type == kImageKind        ? TImageObject::New(Points(10, 10, 110, 160))
                                : c.type == kAttributeKind  ? TAttributeObject::New(Points(10, 10, 110, 110))
                                : c.type == kBackColourKind ? TBackColorObject::New(Points(10, 10, 110, 110))
                                                            : static_cast<TLayoutObject*>(Node(10, 10));
        view.AddObject(object);
        view.SelectAll(false);
        Click(view, 50, 50);
        TWindow* window = view.GetObjectSettingsWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetIdentifier(), IDType(c.type));
        EXPECT_TRUE(window->IsShown());
        c.change(*window);
        Press(*window, "appl");
        EXPECT_EQ(c.readBack(*object), c.expected) << "applied to the live object";
        fSaveName = "Set " + std::to_string(++n);
        ASSERT_EQ(view.SaveChanges(false, false), kSaveSaved);
        CloseUnchanged(editor);

        TDesignWindow* reopened = OpenLayoutFileEditor(kTmpl, 1112, FileIn(fTemplates, fSaveName), nullptr);
        ASSERT_NE(reopened, nullptr);
        TLayoutObject* read = Find(ViewOf(reopened), c.type);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(c.readBack(*read), c.expected) << "read back from the file";
        CloseUnchanged(reopened);
    }
}

// Without Apply nothing reaches the object: closing the window by its box leaves the layout as it was, and the
// view no longer holds the window.
TEST_F(SettingsWindows, AWindowClosedWithoutApplyLeavesTheObjectAsItWas) {
    struct Case {
        OSType type;
        std::function<void(TWindow&)> change;
    };
    const std::vector<Case> cases = {
        {kImageKind,
         [](TWindow& w) { Choose(w, "rsze", 2), Choose(w, "rota", 3), Tick(w, "brdr", true), Tick(w, "comp", true); }},
        {kAttributeKind, [](TWindow& w) { Choose(w, "rsze", 2), Tick(w, "asis", true), Tick(w, "igno", true); }},
        {kBackColourKind,
         [this](TWindow& w) {
             fPicker->answer(RGBColor{0x1234, 0x5678, 0x9ABC});
             Press(w, "clor");
         }},
        {kNodeKind,
         [](TWindow& w) {
             Press(w, "ipup");
             Choose(w, "torn", 3), Tick(w, "mirr", true), Tick(w, "colr", false), Tick(w, "cpia", true);
         }},
    };
    for (const Case& c : cases) {
        TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
        TLayoutView& view = ViewOf(editor);
        view.AddObject(c.type == kImageKind        ? TImageObject::New(Points(10, 10, 110, 110))
                       : c.type == kAttributeKind  ? TAttributeObject::New(Points(10, 10, 110, 110))
                       : c.type == kBackColourKind ? TBackColorObject::New(Points(10, 10, 110, 110))
                                                   : static_cast<TLayoutObject*>(Node(10, 10)));
        view.SelectAll(false);
        const std::vector<UInt8> before = LayoutBytes(view);
        Click(view, 50, 50);
        TWindow* window = view.GetObjectSettingsWindow();
        ASSERT_NE(window, nullptr);
        c.change(*window);
        window->CloseByUser();
        EXPECT_EQ(view.GetObjectSettingsWindow(), nullptr);
        view.SelectAll(false);
        EXPECT_EQ(LayoutBytes(view), before);
        CloseUnchanged(editor);
    }
}

// A turn that would take the node off the page is refused at once: the message, the pop-up back on the turn it
// had, the node's turn unchanged; a turn that fits is taken on Apply.
TEST_F(SettingsWindows, ANodeTurnThatWouldLeaveThePageIsRefused) {
    TDesignWindow* editor = NewEditor(kTmpl, 600, 600);
    TLayoutView& view = ViewOf(editor);
    TNodeViewObject* node = Node(230, 10); // 360 wide fits; 504 wide would end at 734
    view.AddObject(node);
    view.SelectAll(false);
    Click(view, 300, 100);
    auto* window = dynamic_cast<TNodeViewSettingsWindow*>(view.GetObjectSettingsWindow());
    ASSERT_NE(window, nullptr);
    fAlerts->clear();
    Choose(*window, "torn", 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"The object cannot be turned so: it would leave the page."});
    EXPECT_EQ(Item(*window, "torn"), 1);
    EXPECT_EQ(node->fNodeRotation, 3);
    Choose(*window, "torn", 3);
    EXPECT_EQ(fAlerts->requests().size(), 1u) << "a half turn keeps the bounds";
    Press(*window, "appl");
    EXPECT_EQ(node->fNodeRotation, 4);
    EXPECT_TRUE(view.IsChanged());
    CloseUnchanged(editor);
}

// Revert puts back all seven settings the node had when the window was filled, the mirror flag among them.
TEST_F(SettingsWindows, RevertInTheNodeWindowRestoresEverySetting) {
    TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
    TLayoutView& view = ViewOf(editor);
    TNodeViewObject* node = Node(10, 10);
    node->fImageNumber = 2;
    view.AddObject(node);
    view.SelectAll(false);
    Click(view, 50, 50);
    TWindow* window = view.GetObjectSettingsWindow();
    ASSERT_NE(window, nullptr);
    const std::vector<UInt8> before = LayoutBytes(view);
    Press(*window, "ipup");
    Choose(*window, "torn", 3);
    for (const char* box : {"mirr", "cpia", "otph"})
        Tick(*window, box, true);
    Tick(*window, "colr", false);
    Tick(*window, "trsp", false);
    Press(*window, "appl");
    EXPECT_EQ(node->fImageNumber, 3);
    EXPECT_TRUE(node->fNodeMirror);
    EXPECT_NE(LayoutBytes(view), before);
    Press(*window, "rvrt");
    EXPECT_EQ(node->fImageNumber, 2);
    EXPECT_EQ(node->fNodeRotation, 3);
    EXPECT_FALSE(node->fNodeMirror);
    EXPECT_TRUE(node->fNodeColour);
    EXPECT_FALSE(node->fNodeSepia);
    EXPECT_EQ(node->fNodeOldTimeColour, 0);
    EXPECT_EQ(node->fTransparent, 1);
    EXPECT_EQ(Item(*window, "torn"), 1) << "the window filled again";
    EXPECT_EQ(LayoutBytes(view), before);
    CloseUnchanged(editor);
}

// The window keeps its size, its right edge on its screen's right edge and its top 15 pixels below the screen's
// top; a click on another object closes it and opens that object's window.
TEST_F(SettingsWindows, TheWindowSitsAtTheTopRightAndFollowsTheClickedObject) {
    TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
    TLayoutView& view = ViewOf(editor);
    view.AddObject(TAttributeObject::New(Points(10, 10, 110, 110)));
    view.AddObject(TBackColorObject::New(Points(300, 300, 400, 400)));
    view.SelectAll(false);
    Click(view, 50, 50);
    TWindow* window = view.GetObjectSettingsWindow();
    ASSERT_NE(window, nullptr);
    Rect screen{};
    ASSERT_NE(window->GetMaxIntersectedDevice(screen), nullptr);
    CLongRect_AC frame;
    window->GetFrame(frame);
    EXPECT_EQ(frame.right, screen.right);
    EXPECT_EQ(frame.top, screen.top + 15);
    EXPECT_EQ(frame.GetWidth(), 300);
    Click(view, 350, 350);
    ASSERT_NE(view.GetObjectSettingsWindow(), nullptr);
    EXPECT_EQ(view.GetObjectSettingsWindow()->GetIdentifier(), IDType(kBackColourKind));
    CloseUnchanged(editor);
}

// The node window's Edit button has the template editor open the node in its own editor.
TEST_F(SettingsWindows, EditOpensTheNodeInItsOwnEditor) {
    TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
    TLayoutView& view = ViewOf(editor);
    view.AddObject(Node(10, 10));
    view.SelectAll(false);
    Click(view, 50, 50);
    TWindow* window = view.GetObjectSettingsWindow();
    ASSERT_NE(window, nullptr);
    // A new template is saved before its node opens.
    fAnswers = {kAnswerSave};
    fSaveName = "With Node";
    Press(*window, "edit");
    EXPECT_TRUE(fOpened.empty()) << "after the event, not during it";
    Serve(3);
    ASSERT_EQ(fOpened.size(), 1u);
    ASSERT_NE(fOpened[0], nullptr);
    CloseUnchanged(fOpened[0]);
    CloseUnchanged(editor);
}

// The image window: a quarter turn that would leave the page is refused with the pop-up back; the free angle's
// controls are shown only for that item; Revert puts back the resize mode alone; closing the window tells the view
// to deselect the frame.
TEST_F(SettingsWindows, TheImageWindowRefusesTurnsOffThePageAndRevertsOnlyTheResizeMode) {
    TDesignWindow* editor = NewEditor(kTmpl, 300, 300);
    TLayoutView& view = ViewOf(editor);
    auto* frame = TImageObject::New(Points(10, 10, 110, 250)); // turned: 240 wide from 10 fits, from 100 not
    view.AddObject(frame);
    view.SelectAll(false);
    Click(view, 50, 50);
    TWindow* window = view.GetObjectSettingsWindow();
    ASSERT_NE(window, nullptr);
    TView* freeAngle = window->FindSubView(ControlCode("myvw"));
    ASSERT_NE(freeAngle, nullptr);
    EXPECT_EQ(freeAngle->GetLocation(), CLongPoint_AC(300, 300));
    Choose(*window, "rota", 5);
    EXPECT_EQ(freeAngle->GetLocation(), CLongPoint_AC(0, 67));
    Choose(*window, "rota", 2);
    EXPECT_EQ(freeAngle->GetLocation(), CLongPoint_AC(300, 300));
    EXPECT_TRUE(fAlerts->requests().empty());
    Press(*window, "appl");
    EXPECT_EQ(frame->GetImageRotation(), 90);
    window->CloseByUser();

    frame->fBounds = Points(100, 10, 200, 250);
    Click(view, 150, 50);
    window = view.GetObjectSettingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Item(*window, "rota"), 2);
    fAlerts->clear();
    Choose(*window, "rota", 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"The object cannot be turned so: it would leave the page."});
    EXPECT_EQ(Item(*window, "rota"), 2);

    Choose(*window, "rsze", 2);
    Tick(*window, "comp", true);
    Press(*window, "appl");
    Press(*window, "rvrt");
    EXPECT_EQ(frame->fResizeMode, 1);
    EXPECT_EQ(Item(*window, "rsze"), 1);
    EXPECT_TRUE(frame->fComposite) << "only the resize mode is reverted";
    EXPECT_TRUE(view.IsObjectSelected(frame));
    window->CloseByUser();
    EXPECT_FALSE(view.IsObjectSelected(frame));
    CloseUnchanged(editor);
}

// A group photo window opens on the number its file name gives and at once makes the object refer to the file of
// that number inside the graphics folder's "GROUP PHOTO FILES"; another number applied is saved with the layout.
TEST_F(SettingsWindows, AGroupPhotoWindowOpensOnItsFilesNumberAndWritesTheFileBack) {
    fs::create_directories(fTemp.path() / "GRAPHICS" / "GROUP PHOTO FILES");
    const FSSpec graphics = FolderRef(fTemp.path() / "GRAPHICS");
    const FSSpec groupFolder = FolderRef(fTemp.path() / "GRAPHICS" / "GROUP PHOTO FILES");
    const FSSpec previousGraphics = GetOverlayGraphicsFolder();
    SetOverlayGraphicsFolder(graphics);
    struct Case {
        const char* name; // null: a new object without a file
        SInt16 item;
    };
    const Case cases[] = {{"Group Photo 12", 12},
                          {"Group Photo 7", 7},
                          {"group photo 3 copy", 3},
                          {"GROUP PHOTO 25x", 25},
                          {"Class Photo 4", 1},
                          {"Group Photo", 1},
                          {nullptr, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "a new object");
        TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
        TLayoutView& view = ViewOf(editor);
        auto* photo = new TGroupPhotoObject;
        photo->IGroupPhotoObject(Points(10, 10, 110, 110));
        if (c.name != nullptr)
            photo->fOverlayFile = FileIn(graphics, c.name);
        view.AddObject(photo);
        view.SelectAll(false);
        Click(view, 50, 50);
        TWindow* window = view.GetObjectSettingsWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Item(*window, "numb"), c.item);
        const std::string expected = "Group Photo " + std::to_string(c.item);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(photo->fOverlayFile.name + 1), photo->fOverlayFile.name[0]),
                  expected);
        EXPECT_EQ(photo->fOverlayFile.parID, groupFolder.parID);
        EXPECT_EQ(photo->fGroupPhotoNumber, c.item);
        CloseUnchanged(editor);
    }

    TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
    TLayoutView& view = ViewOf(editor);
    auto* photo = new TGroupPhotoObject;
    photo->IGroupPhotoObject(Points(10, 10, 110, 110));
    view.AddObject(photo);
    view.SelectAll(false);
    Click(view, 50, 50);
    ASSERT_NE(view.GetObjectSettingsWindow(), nullptr);
    Choose(*view.GetObjectSettingsWindow(), "numb", 9);
    Press(*view.GetObjectSettingsWindow(), "appl");
    fSaveName = "Group";
    ASSERT_EQ(view.SaveChanges(false, false), kSaveSaved);
    CloseUnchanged(editor);
    TDesignWindow* reopened = OpenLayoutFileEditor(kTmpl, 1112, FileIn(fTemplates, "Group"), nullptr);
    ASSERT_NE(reopened, nullptr);
    auto* read = dynamic_cast<TGroupPhotoObject*>(Find(ViewOf(reopened), FOUR_CHAR_CODE("grou")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->fGroupPhotoNumber, 9);
    EXPECT_EQ(read->fOverlayFile.name[0], 13);
    CloseUnchanged(reopened);
    SetOverlayGraphicsFolder(previousGraphics);
}

// A file overlay's window: a graphic chosen from a folder whose name is not one of the graphics folder's keeps the
// old file with the message; one from a folder of such a name, wherever it is, is taken at once and the object
// takes the largest frame of the graphic's proportions inside its old one from the same top-left corner; the
// flags and the kind are applied and saved.
TEST_F(SettingsWindows, AFileOverlayTakesAGraphicOnlyFromACategoryFolderAndFitsItsProportions) {
    fs::create_directories(fTemp.path() / "GRAPHICS" / "Frames");
    fs::create_directories(fTemp.path() / "Elsewhere" / "frames");
    fs::create_directories(fTemp.path() / "Elsewhere" / "Other");
    testing_support::WriteBytes(fTemp.path() / "Elsewhere" / "frames" / "Wide.jpg",
                                testing_support::EncodeGrayJPEG(200, 100));
    testing_support::WriteBytes(fTemp.path() / "GRAPHICS" / "Frames" / "Wide.jpg",
                                testing_support::EncodeGrayJPEG(200, 100));
    testing_support::WriteBytes(fTemp.path() / "Elsewhere" / "Other" / "Wide.jpg",
                                testing_support::EncodeGrayJPEG(200, 100));
    const FSSpec previousGraphics = GetOverlayGraphicsFolder();
    SetOverlayGraphicsFolder(FolderRef(fTemp.path() / "GRAPHICS"));
    FSSpec answer{};
    ShellDialogs dialogs;
    dialogs.chooseFile = [&](FSSpec* file, OSType, SInt16) {
        *file = answer;
        return OSErr(noErr);
    };
    InstallShellDialogs(dialogs);
    InstallPictureReaders();

    TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
    TLayoutView& view = ViewOf(editor);
    TFileOverlayObject* overlay = TFileOverlayObject::New(Points(10, 20, 110, 220));
    view.AddObject(overlay);
    view.SelectAll(false);
    Click(view, 50, 50);
    auto* window = dynamic_cast<TFileOverlaySettingsWindow*>(view.GetObjectSettingsWindow());
    ASSERT_NE(window, nullptr);

    answer = FileIn(FolderRef(fTemp.path() / "Elsewhere" / "Other"), "Wide.jpg");
    fAlerts->clear();
    EXPECT_FALSE(window->SelectOverlayFile());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please select a file from a folder in the 'NELV GRAPHICS FOLDER "
                                                   "\xC6\x92'"});
    EXPECT_EQ(overlay->fOverlayFile.vRefNum, -999);

    answer = FileIn(FolderRef(fTemp.path() / "Elsewhere" / "frames"), "Wide.jpg");
    EXPECT_TRUE(window->SelectOverlayFile()) << "a folder of a category's name, elsewhere";
    EXPECT_EQ(overlay->fOverlayFile.parID, answer.parID);
    answer = FileIn(FolderRef(fTemp.path() / "GRAPHICS" / "Frames"), "Wide.jpg");
    EXPECT_TRUE(window->SelectOverlayFile());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(overlay->fOverlayFile.name + 1), overlay->fOverlayFile.name[0]),
              "Wide.jpg");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(overlay->fCategory + 1), overlay->fCategory[0]), "Frames");
    EXPECT_EQ(overlay->fBounds, Points(10, 20, 110, 70)) << "200 x 100 inside 100 x 200";

    // Applied again without a new file, the bounds stay.
    overlay->fBounds = Points(10, 20, 60, 220);
    Tick(*window, "stat", true);
    auto* kinds = dynamic_cast<TCluster*>(window->FindSubView(ControlCode("clus")));
    ASSERT_NE(kinds, nullptr);
    kinds->SetCurrentChoice(ControlCode("mod3"), false);
    Press(*window, "appl");
    EXPECT_EQ(overlay->fBounds, Points(10, 20, 60, 220));
    EXPECT_TRUE(overlay->fStaticGraphic);
    EXPECT_EQ(overlay->fOverlayKind, 3);
    fSaveName = "Overlay";
    ASSERT_EQ(view.SaveChanges(false, false), kSaveSaved);
    CloseUnchanged(editor);
    TDesignWindow* reopened = OpenLayoutFileEditor(kTmpl, 1112, FileIn(fTemplates, "Overlay"), nullptr);
    ASSERT_NE(reopened, nullptr);
    auto* read = dynamic_cast<TFileOverlayObject*>(Find(ViewOf(reopened), FOUR_CHAR_CODE("fovl")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->fOverlayKind, 3);
    EXPECT_TRUE(read->fStaticGraphic);
    EXPECT_EQ(read->fOverlayFile.name[0], 8);
    CloseUnchanged(reopened);
    ResetImageFileReaders();
    ResetShellDialogs();
    SetOverlayGraphicsFolder(previousGraphics);
}

} // namespace

namespace {

using namespace editortest;

// The image window's test picture: chosen in the test images folder, shown in the frame at once without marking
// the layout changed; a file that is no picture is refused with the message, and the frame keeps its placeholder.
TEST_F(SettingsWindows, TheImageWindowsTestPictureIsShownInTheFrame) {
    fs::create_directories(fTemp.path() / "TEST IMAGES");
    testing_support::WriteBytes(fTemp.path() / "TEST IMAGES" / "Boy.jpg", testing_support::EncodeGrayJPEG(60, 40));
    testing_support::WriteBytes(fTemp.path() / "TEST IMAGES" / "Notes.txt", {'n', 'o', 't', 'e', 's'});
    const FSSpec testImages = FolderRef(fTemp.path() / "TEST IMAGES");
    EditorShellCalls calls = GetEditorShellCalls();
    calls.testImagesFolder = [&] { return testImages; };
    SetEditorShellCalls(calls);
    FSSpec answer{}, startedIn{};
    ShellDialogs dialogs;
    dialogs.chooseFile = [&](FSSpec* file, OSType, SInt16) {
        startedIn = *file;
        *file = answer;
        return OSErr(noErr);
    };
    InstallShellDialogs(dialogs);
    InstallPictureReaders();

    TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
    TLayoutView& view = ViewOf(editor);
    auto* frame = TImageObject::New(Points(10, 10, 110, 160));
    view.AddObject(frame);
    view.SelectAll(false);
    Click(view, 50, 50);
    TWindow* window = view.GetObjectSettingsWindow();
    ASSERT_NE(window, nullptr);
    view.SetChanged(false);

    answer = FileIn(testImages, "Notes.txt");
    fAlerts->clear();
    Press(*window, "slfi");
    EXPECT_EQ(startedIn.parID, testImages.parID) << "the dialog opens in the test images folder";
    EXPECT_EQ(Messages(), std::vector<std::string>{"The file is not a picture that can be shown."});
    EXPECT_EQ(frame->fPicture, nullptr);

    answer = FileIn(testImages, "Boy.jpg");
    Press(*window, "slfi");
    ASSERT_NE(frame->fPicture, nullptr);
    const Rect picture = myGetPortRect(reinterpret_cast<GrafPtr>(frame->fPicture));
    EXPECT_EQ(picture.right - picture.left, 60);
    EXPECT_EQ(picture.bottom - picture.top, 40);
    EXPECT_FALSE(view.IsChanged()) << "a test picture is not part of the layout";
    CloseUnchanged(editor);
    ResetImageFileReaders();
    ResetShellDialogs();
}

} // namespace
