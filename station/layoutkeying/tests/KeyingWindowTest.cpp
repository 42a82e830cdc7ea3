// The keying window headless: opening on a frame's green-screen picture, the modes and their names, zoom steps,
// what a click samples (held inside the image), every key command undone and redone to the same stored block, the
// commands dropped with the window or palette that made them, accepting and throwing away, the key-parameter files
// and the colour tuning window.
#include "station/layoutkeying/tests/KeyingWindowFixture.h"

#include "cmake/TestPaths.h"
#include "foundation/ImageImportExport.h"
#include "foundation/ShellDialogs.h"
#include "platform/carbon/Events.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/PreferenceKeys.h"
#include "station/chromakey/ChromaKeyDefaults.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/layoutkeying/KeyParameterFiles.h"
#include "widgets/TOffscreenPicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace keyingtest;
namespace fs = std::filesystem;

// A missing view, or one that is no static text, gives "(none)" instead of a null dereference,
// since the cast yields null in both cases. A renamed control then fails as a readable mismatch.
std::string shown(TView* view, IDType identifier) {
    auto* text = dynamic_cast<TStaticText*>(view->FindSubView(identifier));
    return text != nullptr ? text->GetText().ToString() : std::string("(none)");
}

// The frame's keyer plays the page's key and the window works on a keyer of its own, so tests can
// compare the two. The pointers to window, view and keyer are borrowed and dangle once the window
// closes; Open sets them afresh.
class KeyingWindow : public FrameworkFixture {
protected:
    KeyingWindow() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterKeyingClasses();
        input::ResetBeepCount();
        // The default key lives in the user defaults, which outlast a test. It is removed here and
        // again in the destructor, so no test starts with a key another one stored.
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey(kChromaKeySettingsKey);
        // Accepting asks whether the key becomes the default: not here.
        fAlerts->answer({1, 1, 1, 1});
    }
    // The window was opened on the frame's background and keyer, so it has to close here, before
    // the frame member is destroyed after this body. It is looked up again because a test may
    // already have closed it, leaving the member of the same name stale.
    ~KeyingWindow() override {
        if (TWindow* window = FindWindowWithIdentifier(ID("ckwn")))
            window->Close();
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey(kChromaKeySettingsKey);
        ResetShellDialogs();
    }
    // A failed ASSERT returns from Open only and not from the test that called it, so the calling
    // test goes on with whatever the pointers then hold.
    void Open(SInt16 mode = 0) {
        window = OpenKeyingWindow(frame, nullptr, mode);
        ASSERT_NE(window, nullptr);
        view = KeyingViewOf(window);
        ASSERT_NE(view, nullptr);
        keyer = view->GetKeyer();
        ASSERT_NE(keyer, nullptr);
    }
    void Undo() { fApp->DoMenuCommand(cUndo); }
    void Redo() { fApp->DoMenuCommand(cRedo); }
    // A point of the result picture (its own coordinates) in the keying view's.
    CLongPoint_AC InResult(long h, long v) const {
        // The point goes from the result picture up to the window and down into the keying view,
        // so callers needn't know where the layout puts the picture. The coordinates are those of
        // the zoomed picture: at zoom 2, (101, 51) lies over image point (50, 25).
        TView* comp = view->FindSubView(ID("comp"));
        return view->WindowToLocal(comp->LocalToWindow(CLongPoint_AC(h, v)));
    }
    // The click calls the view directly, without a queued mouse event. A key command it posts only
    // waits in the application, so tests call Serve before they look at the keyer's block.
    void ClickResult(long h, long v) {
        CLongPoint_AC where = InResult(h, v);
        view->DoMouseCommand(where, nullptr, CPoint_AC());
    }

    GreenScreenFrame frame;
    TChromaKeyWindow* window = nullptr;
    TChromaKeyView* view = nullptr;
    // The keyer of the open window, distinct from frame.keyer. It gets the caller's coefficients
    // on opening, and only accepting carries its block back.
    TPrimatteMgr2* keyer = nullptr;
};

TEST_F(KeyingWindow, OpensOverItsScreenOnReducedCopiesWithTheCallersKey) {
    // Taken before opening, since the same block must be found afterwards in both keyers: the
    // window's has to start equal and the caller's must not change.
    const std::vector<UInt8> before = storedForm(frame.keyer);
    Open(2);
    Rect screen{};
    ASSERT_NE(window->GetMaxIntersectedDevice(screen), nullptr);
    EXPECT_EQ(window->GetSize(), CLongPoint_AC(screen.right - screen.left, screen.bottom - screen.top));
    // The working size has the background's proportions inside the result picture (600 x 700 in its layout).
    const Rect working = myGetPortRect(view->GetFGImagePtr());
    // The 240 x 320 background fits 600 x 700 by the smaller of 600/240 = 2.5 and 700/320 =
    // 2.1875. That gives 240 * 2.1875 = 525 across and the full 700 down.
    EXPECT_EQ(working.bottom, 700);
    EXPECT_EQ(working.right, 525);
    EXPECT_EQ(view->FindSubView(ID("comp"))->GetSize(), CLongPoint_AC(525, 700));
    EXPECT_EQ(storedForm(*keyer), before);
    EXPECT_EQ(storedForm(frame.keyer), before);
    EXPECT_EQ(keyer->GetOperationMode(), 2);
    EXPECT_EQ(keyer->GetDisplayMode(), 1);
    EXPECT_EQ(shown(view->FindSubView(ID("clu1")), ID("text")), "Clean Foreground");
    EXPECT_EQ(shown(view, ID("1txt")), "Matte");
    auto* fgim = dynamic_cast<TOffscreenPicture*>(view->FindSubView(ID("fgim")));
    ASSERT_NE(fgim, nullptr);
    EXPECT_EQ(fgim->GetOffscreen(), view->GetFGImagePtr());
    // The picture view only borrows the keying view's foreground. If it disposed of the image too,
    // the keying view would be left holding a freed offscreen.
    EXPECT_FALSE(fgim->GetDoDisposeOffscreen());
}

TEST_F(KeyingWindow, ModesShowTheirNamesAndTheDisplayModeTheyGoWith) {
    Open();
    struct Case {
        SInt16 mode;
        SInt16 display;
        const char* name;
    };
    // Modes 0 and 3 go with display mode 0 and the rest with 1. Modes 4 to 6 have no name but are
    // still set on the keyer, so the text must fall back without refusing the mode.
    for (const Case& c :
         {Case{0, 0, "Select Background"}, Case{1, 1, "Clean Background"}, Case{2, 1, "Clean Foreground"},
          Case{3, 0, "Core Colour and Tune"}, Case{4, 1, "Unknown?"}, Case{5, 1, "Unknown?"}, Case{6, 1, "Unknown?"}}) {
        view->SetModes(c.mode);
        EXPECT_EQ(keyer->GetOperationMode(), c.mode);
        EXPECT_EQ(keyer->GetDisplayMode(), c.display) << c.mode;
        EXPECT_EQ(shown(view->FindSubView(ID("clu1")), ID("text")), c.name) << c.mode;
    }
    view->SetDisplayMode(7);
    EXPECT_EQ(shown(view, ID("1txt")), "Unknown?");
    // The radio buttons: display mode 1 only for cleaning.
    for (const auto& [radio, display] :
         {std::pair{ID("rad1"), 0}, std::pair{ID("rad2"), 1}, std::pair{ID("rad3"), 1}, std::pair{ID("rad4"), 0}}) {
        // The four buttons stand for operation modes 0 to 3 in order, and each sets the display
        // mode along with its own. The last press therefore leaves operation mode 3, which is
        // checked after the loop.
        Press(view, radio, mRadioHit);
        EXPECT_EQ(keyer->GetDisplayMode(), display) << radio;
    }
    EXPECT_EQ(keyer->GetOperationMode(), 3);
}

TEST_F(KeyingWindow, ZoomDoublesAndHalvesTheResultUpToItsLimits) {
    Open();
    TView* comp = view->FindSubView(ID("comp"));
    // Four presses go 1, 2, 4, 8, 16. The fifth is refused with a beep and changes nothing.
    for (int i = 0; i < 4; ++i)
        Press(view, ID("zoom"));
    EXPECT_EQ(view->GetZoom(), 16.0f);
    EXPECT_EQ(comp->GetSize(), CLongPoint_AC(525 * 16, 700 * 16));
    EXPECT_EQ(input::BeepCount(), 0);
    Press(view, ID("zoom"));
    EXPECT_EQ(input::BeepCount(), 1);
    EXPECT_EQ(view->GetZoom(), 16.0f);
    // With Option held the same button halves. Six presses take 16 through 8, 4, 2, 1 and 0.5 to
    // 0.25, and the one after that beeps, bringing the count to 2.
    input::SetModifiers(optionKey);
    for (int i = 0; i < 6; ++i)
        Press(view, ID("zoom"));
    EXPECT_EQ(view->GetZoom(), 0.25f);
    // Halving drops the half pixel: 525 → 262 → 131.
    EXPECT_EQ(comp->GetSize(), CLongPoint_AC(131, 175));
    Press(view, ID("zoom"));
    EXPECT_EQ(input::BeepCount(), 2);
    input::SetModifiers(0);
}

TEST_F(KeyingWindow, AClickSamplesTheImagePointUnderItHeldInsideTheImage) {
    // Mode 4 keeps the click from posting a key command, so the read-outs can be checked while the
    // key stays as it is.
    Open(4);
    Press(view, ID("zoom"));
    ASSERT_EQ(view->GetZoom(), 2.0f);
    ClickResult(101, 51);
    // The position read-outs show the point in the zoomed result, while the colour read-outs come
    // from the image point under it: 101 / 2 and 51 / 2, halves dropped, give (50, 25).
    EXPECT_EQ(shown(view, ID("xxx1")), "101");
    EXPECT_EQ(shown(view, ID("yyy1")), "51");
    pixeli expected{};
    ASSERT_EQ(keyer->GetPixelValueFromGWorld(view->GetFGImagePtr(), 50, 25, &expected), 0);
    EXPECT_EQ(shown(view, ID("rrr1")), std::to_string(expected.r));
    EXPECT_EQ(shown(view, ID("ggg1")), std::to_string(expected.g));
    // Points past the image (a picture frame larger than the image, a zoom that does not match) read its edge.
    EXPECT_EQ(view->ImagePointOf(CLongPoint_AC(5000, -30)), CLongPoint_AC(524, 0));
    EXPECT_EQ(view->ImagePointOf(CLongPoint_AC(-1, 99999)), CLongPoint_AC(0, 699));
    TView* comp = view->FindSubView(ID("comp"));
    // Enlarging the frame alone leaves the zoom at 2, so a click at 3999 maps to 1999, past both
    // edges. Without the clamp the sample would be read outside the image's memory.
    comp->SetFrame(CLongRect_AC(0, 0, 4000, 4000), false);
    ClickResult(3999, 3999);
    pixeli corner{};
    ASSERT_EQ(keyer->GetPixelValueFromGWorld(view->GetFGImagePtr(), 524, 699, &corner), 0);
    EXPECT_EQ(shown(view, ID("bbb1")), std::to_string(corner.b));
    // Operation modes 4 to 6 only update the read-outs.
    EXPECT_EQ(fApp->CountPendingCommands(), 0u);
}

// Undo puts back exactly the stored block from before a command, redo the one after.
TEST_F(KeyingWindow, EveryKeyCommandUndoesAndRedoesToTheSameStoredBlock) {
    Open();
    // A stored default key different from the one loaded, for the default-loading command.
    {
        // Another picture size and a reshaped key make the stored default differ from the window's
        // key; otherwise loading it would change nothing and the last step could not pass.
        GreenScreenFrame other(60, 80);
        other.keyer.Reshape(2, 2, true);
        setDefaultChromaKeySettings(other.keyer.GetParameters(), true);
    }
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps run on one keyer, each starting from the block the previous step's redo left.
    // Their order is therefore part of the test: reordering them changes the blocks compared.
    const Step steps[] = {
        {"pick the backdrop",
         [&] {
             view->SetModes(kModeSelectBackground);
             ClickResult(8, 8);
         }},
        {"clean the backdrop",
         [&] {
             view->SetModes(kModeCleanBackground);
             // The command is posted as a finished rectangle, without tracking a mouse drag. The
             // rectangle is already in image coordinates, so the zoom plays no part.
             fApp->PostCommand(new TReshapeRectCommand(kReshapeRectCommandNumber, keyer, view->FindSubView(ID("comp")),
                                                       CRect_AC(0, 0, 40, 60), view));
         }},
        {"clean the foreground",
         [&] {
             view->SetModes(kModeCleanForeground);
             fApp->PostCommand(new TReshapeRectCommand(kReshapeRectCommandNumber, keyer, view->FindSubView(ID("comp")),
                                                       CRect_AC(300, 250, 320, 270), view));
         }},
        {"load the default", [&] { Press(view, ID("lddf")); }},
    };
    for (const Step& step : steps) {
        const std::vector<UInt8> before = storedForm(*keyer);
        step.act();
        // Serving runs the posted command. Without it the block read below would still be the one
        // from before.
        Serve(2);
        ASSERT_NE(fApp->GetLastCommand(), nullptr) << step.what;
        const std::vector<UInt8> after = storedForm(*keyer);
        // A command that left the block alone would pass the undo and redo checks without proving
        // anything, so each step must really change it.
        EXPECT_NE(after, before) << step.what;
        Undo();
        EXPECT_EQ(storedForm(*keyer), before) << step.what;
        Redo();
        EXPECT_EQ(storedForm(*keyer), after) << step.what;
    }
}

TEST_F(KeyingWindow, ARectangleRedoesWithoutSamplingAgainAndItsEdgesDivideByTheZoom) {
    // Every edge is divided by the zoom and loses its fraction: 4, 7, 11, 21 at zoom 2 become 2,
    // 3, 5, 10. An empty rectangle stays empty.
    EXPECT_EQ(TReshapeTracker::ImageRectangle(CLongRect_AC(4, 7, 11, 21), 2.0f), CRect_AC(2, 3, 5, 10));
    EXPECT_EQ(TReshapeTracker::ImageRectangle(CLongRect_AC(5, 5, 5, 5), 1.0f), CRect_AC(5, 5, 5, 5));
    Open(kModeCleanBackground);
    fApp->PostCommand(new TReshapeRectCommand(kReshapeRectCommandNumber, keyer, view->FindSubView(ID("comp")),
                                              CRect_AC(0, 0, 30, 30), view));
    Serve(2);
    const std::vector<UInt8> after = storedForm(*keyer);
    Undo();
    // The images change meanwhile: redo still puts back the block after.
    view->SetModes(kModeCleanForeground);
    Redo();
    EXPECT_EQ(storedForm(*keyer), after);
}

// The commands borrow the keying view's keyer: once the window is closed, Undo and Redo touch nothing.
TEST_F(KeyingWindow, CommandsAreDroppedWithTheWindowThatMadeThem) {
    Open();
    ClickResult(8, 8);
    Serve(2);
    ASSERT_NE(fApp->GetLastCommand(), nullptr);
    // From here the view and keyer members point at freed objects. A command still kept for undo
    // would write through them, so the proof is that the two calls below return without a crash;
    // SUCCEED itself checks nothing.
    window->Close();
    Serve(1);
    EXPECT_EQ(FindWindowWithIdentifier(ID("ckwn")), nullptr);
    Undo();
    Redo();
    SUCCEED();
}

TEST_F(KeyingWindow, CommandsAreDroppedWithThePaletteThatMadeThem) {
    // The palette's keying view works on the frame's own keyer, which outlives the palette.
    auto* palette = dynamic_cast<TWindow*>(gViewServer->NewTemplateWindow(2148, nullptr));
    ASSERT_NE(palette, nullptr);
    auto* tools = new TChromaKeyTools();
    palette->AddSubView(tools);
    // The tools view is built in code and not from a template, so the test makes the post-create
    // call itself before handing over the keyer and images.
    tools->HandlePostCreate(nullptr);
    tools->SetWorkingEnvironMent(&frame.keyer, frame.foreground, frame.background, frame.output, nullptr);
    // The command works on the frame's keyer, which survives the palette. An undo that wrongly
    // still ran would therefore show as a changed block, where the window test above could only
    // crash.
    fApp->PostCommand(new TReshapeCommand(kReshapeCommandNumber, &frame.keyer, tools, CLongPoint_AC(4, 4), tools));
    Serve(2);
    const std::vector<UInt8> picked = storedForm(frame.keyer);
    ASSERT_NE(fApp->GetLastCommand(), nullptr);
    // Closing has to delete the palette and its views, because it is their going that must drop
    // the command.
    palette->SetFreeOnClosing(true);
    palette->Close();
    Undo();
    EXPECT_EQ(storedForm(frame.keyer), picked);
    // Its images and keyer stay with the frame.
    EXPECT_NE(frame.keyer.GetFGGWorldPtr(), nullptr);
}

TEST_F(KeyingWindow, AcceptHandsTheKeyBackAndEveryOtherCloseLeavesTheCallersKey) {
    // The caller's block is read anew in each pass. Only "oka1" changes it and it comes last, so
    // the first two passes must both find the key the frame was made with.
    for (IDType closer : {ID("canc"), ID("okay"), ID("oka1")}) {
        const std::vector<UInt8> callers = storedForm(frame.keyer);
        Open(kModeSelectBackground);
        ClickResult(8, 8);
        Serve(2);
        // The window's block has to be copied before the press, because its keyer is gone once the
        // window closes. The check that it differs from the caller's makes handing back and
        // leaving alone distinguishable.
        const std::vector<UInt8> keyed = storedForm(*keyer);
        ASSERT_NE(keyed, callers);
        Press(view, closer);
        Serve(2);
        EXPECT_EQ(FindWindowWithIdentifier(ID("ckwn")), nullptr) << closer;
        EXPECT_EQ(storedForm(frame.keyer), closer == ID("oka1") ? keyed : callers) << closer;
    }
}

// The matte dialog starts from the station's values as they stand, not from the keyer's, and OK hands them on.
TEST_F(KeyingWindow, TheMatteDialogStartsFromTheStationsValues) {
    Open();
    // The keyer gets 1, 0, 0 and the station 9, 1, 0.5, so the values found afterwards show which
    // of the two the dialog started from.
    keyer->SetDefocusValues(1, 0, 0.0f);
    gDefocusValue = 9;
    gInwardFlag = 1;
    gShrinkValue = 0.5f;
    // The key press is queued first because the dialog runs its own course inside Press: the
    // keyer's values are read straight after it, with no Serve between.
    fInput.keyDownAfter(2, 0x0D, 0, 0x24);
    Press(view, ID("test"));
    SInt16 defocus = 0, inward = 0;
    float shrink = 0;
    keyer->GetDefocusValues(&defocus, &inward, &shrink);
    EXPECT_EQ(defocus, 9);
    EXPECT_EQ(inward, 1);
    EXPECT_EQ(shrink, 0.5f);
    // The matte values are process-wide and would carry over into later tests.
    gDefocusValue = 0;
    gInwardFlag = 0;
    gShrinkValue = 0;
}

// The palettes' keying view works on the picture it is handed: each refresh re-keys and saves the picture's key,
// and once the picture is gone nothing of it is touched, by the view or by a command it made.
TEST_F(KeyingWindow, ThePalettesKeyingViewWorksOnThePictureItIsHanded) {
    int saved = 0;
    KeyedPictureCalls calls;
    // Counts the saves through a reference to a local, so the calls have to be uninstalled before
    // this test returns.
    calls.saveKeyProperties = [&](TView*) { ++saved; };
    InstallKeyedPictureCalls(calls);
    auto* palette = new TWindow;
    auto* tools = new TChromaKeyTools;
    tools->SetIdentifier(ID("tool"));
    palette->AddSubView(tools);
    tools->HandlePostCreate(nullptr);
    auto* picture = new TView;
    palette->AddSubView(picture);
    palette->Open();
    // The last argument is the picture the view works for. It is a plain view here, enough to show
    // that the keying view notices when it is deleted.
    tools->SetWorkingEnvironMent(&frame.keyer, frame.foreground, frame.background, frame.output, picture);
    tools->InitializeModes();
    tools->Refresh(false);
    EXPECT_EQ(saved, 1);
    fApp->PostCommand(new TReshapeCommand(kReshapeCommandNumber, &frame.keyer, tools, CLongPoint_AC(4, 4), tools));
    Serve(2);
    EXPECT_EQ(saved, 2) << "the command refreshes through the view";
    const std::vector<UInt8> picked = storedForm(frame.keyer);
    // The picture is taken out of the palette before it is deleted, so closing the palette later
    // does not meet it again. The tools view must then let go of its keyer, which GetKeyer
    // returning null confirms.
    palette->RemoveSubView(picture);
    delete picture;
    Undo();
    EXPECT_EQ(storedForm(frame.keyer), picked) << "the picture went: the command is dropped";
    tools->Refresh(false);
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(tools->GetKeyer(), nullptr);
    palette->SetFreeOnClosing(true);
    palette->Close();
    // The frame's keyer and images outlive the palette.
    EXPECT_EQ(frame.keyer.GetFGGWorldPtr(), frame.foreground);
    InstallKeyedPictureCalls({});
}

// The key-parameter files: a dump of 10716 bytes read back whole, shorter ones in part, and one shorter than the
// coefficient block refused.
class KeyParameterFiles : public KeyingWindow, public filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("key-parameter-files");
        folder = tree();
        // A save is given only the coefficient block; the matte values and exclusion mask in the
        // dump come from these globals. Values other than zero let a test tell what was read from
        // what was merely left empty.
        gDefocusValue = 7;
        gInwardFlag = 1;
        gShrinkValue = 0.25f;
        gExclusionMaskRect = tChromaKeyMask{Rect{10, 20, 30, 40}, FOUR_CHAR_CODE("oval")};
    }
    void TearDown() override {
        gDefocusValue = 0;
        gInwardFlag = 0;
        gShrinkValue = 0;
        gExclusionMaskRect = tChromaKeyMask{};
        removeTree();
    }
    FSSpec Spec(const std::string& name) { return specIn(folder, name); }
    void Truncate(const std::string& name, long size) const { fs::resize_file(folder / name, std::uintmax_t(size)); }
    // The file chosen in the open dialog.
    void Choose(const std::string& name) {
        // The chosen file is captured by copy because the dialog's function runs later, after this
        // method has returned. The base fixture's destructor removes it.
        ShellDialogs dialogs;
        const FSSpec chosen = Spec(name);
        dialogs.chooseFile = [chosen](FSSpec* file, OSType, SInt16) {
            *file = chosen;
            return OSErr(noErr);
        };
        InstallShellDialogs(dialogs);
    }

    fs::path folder;
};

TEST_F(KeyParameterFiles, ADumpIsReadBackAsFarAsTheFileGoes) {
    const fixcoef block = frame.keyer.GetParameters();
    const FSSpec file = Spec("key.txt");
    ASSERT_EQ(SaveKeyParameterToFile(&file, block), noErr);
    EXPECT_EQ(fs::file_size(folder / "key.txt"), std::uintmax_t(kKeyParameterFileBytes));
    struct Case {
        long size;
        bool matte;
        bool mask;
    };
    // The lengths run from longest to shortest because the one file is cut down in place; growing
    // it again would fill the end with zeros instead of the saved values. Each cut loses the last
    // remaining section: first the mask, then the matte.
    for (const Case& c : {Case{kKeyParameterFileBytes, true, true}, Case{kKeyParameterMatteBytes, true, false},
                          Case{kKeyParameterBlockBytes, false, false}}) {
        Truncate("key.txt", c.size);
        KeyParameterFile read;
        ASSERT_EQ(ReadKeyParameterFile(file, read), noErr) << c.size;
        EXPECT_EQ(std::memcmp(&read.block, &block, sizeof block), 0) << c.size;
        EXPECT_EQ(read.hasMatte, c.matte) << c.size;
        EXPECT_EQ(read.hasExclusionMask, c.mask) << c.size;
        if (c.matte) {
            EXPECT_EQ(read.defocus, 7);
            EXPECT_EQ(read.inward, 1);
            EXPECT_EQ(read.shrink, 0.25f);
        }
        if (c.mask) {
            EXPECT_EQ(read.exclusionMask.flag, FOUR_CHAR_CODE("oval"));
        }
    }
}

// A foreground loaded from a file of another size is keyed at the working size: the view, its picture and its keyer
// show and key the new one, and the image the window opened with is gone from all of them.
TEST_F(KeyParameterFiles, ALoadedForegroundTakesTheWorkingSize) {
    Open(kModeSelectBackground);
    // A small landscape picture, 90 x 60, differs from the working size in both size and
    // proportions, so the 525 x 700 found below can only come from fitting it to the window.
    GreenScreenFrame other(90, 60);
    ASSERT_EQ(imaging::WriteImageFile(folder / "other.tif", other.foreground, imaging::ImageFileFormat::tiff,
                                      imaging::ImageWriteOptions{}),
              noErr);
    ImageFileReaders readers;
    // The image reader asks for its settings through these functions, so fixed answers keep the
    // load independent of any preferences.
    readers.jpegQuality = [] { return SInt16(90); };
    readers.applyEmbeddedProfile = [] { return SInt16(0); };
    readers.thumbnailSize = [] { return Point{120, 160}; };
    readers.applyProfile = [](GWorldPtr, const std::vector<UInt8>&) {};
    InstallImageFileReaders(readers);
    ShellDialogs dialogs;
    const FSSpec chosen = Spec("other.tif");
    dialogs.chooseImageFile = [chosen](FSSpec* file) {
        *file = chosen;
        return OSErr(noErr);
    };
    InstallShellDialogs(dialogs);
    Press(view, ID("butf"));
    ResetImageFileReaders();
    GWorldPtr loaded = view->GetFGImagePtr();
    ASSERT_NE(loaded, nullptr);
    const Rect bounds = myGetPortRect(loaded);
    EXPECT_EQ(bounds.right, 525);
    EXPECT_EQ(bounds.bottom, 700);
    EXPECT_EQ(keyer->GetFGGWorldPtr(), loaded);
    auto* fgim = dynamic_cast<TOffscreenPicture*>(view->FindSubView(ID("fgim")));
    EXPECT_NE(fgim->GetOffscreen(), loaded) << "the picture shows a copy of its own";
    // Unlike on opening, the picture view now shows a separate copy and so has to dispose of it
    // itself.
    EXPECT_TRUE(fgim->GetDoDisposeOffscreen());
    // A click after the load shows that the keyer can still sample and make a command with the new
    // foreground in place of the old.
    ClickResult(10, 10);
    Serve(2);
    EXPECT_NE(fApp->GetLastCommand(), nullptr);
}

TEST_F(KeyParameterFiles, AFileShorterThanTheBlockChangesNothing) {
    Open();
    // 100 bytes are fewer than the coefficient block needs. The filler is not zero, so bytes
    // copied before the length was checked would show up in the key.
    std::ofstream(folder / "short.txt", std::ios::binary) << std::string(100, '\x7F');
    KeyParameterFile read;
    EXPECT_EQ(ReadKeyParameterFile(Spec("short.txt"), read), eofErr);
    const std::vector<UInt8> before = storedForm(*keyer);
    Choose("short.txt");
    Press(view, ID("rdky"));
    EXPECT_EQ(storedForm(*keyer), before);
    EXPECT_EQ(gDefocusValue, 7);
}

TEST_F(KeyParameterFiles, LoadingAMatteDumpSetsTheMatteAndClearsTheExclusionRectangle) {
    Open();
    GreenScreenFrame other(60, 80);
    other.keyer.Reshape(3, 3, true);
    const FSSpec file = Spec("other.txt");
    ASSERT_EQ(SaveKeyParameterToFile(&file, other.keyer.GetParameters()), noErr);
    Truncate("other.txt", kKeyParameterMatteBytes);
    // Cleared only after the dump is written, so the 7 and 1 found later must have come out of the
    // file.
    gDefocusValue = 0;
    gInwardFlag = 0;
    Choose("other.txt");
    Press(view, ID("rdky"));
    // The keyer holds the saved key: its colour, options and radii (the planes and per-triangle terms it derives
    // from them again once marked reshaped) and the colour and wipe values.
    const std::vector<UInt8> loaded = storedForm(*keyer);
    const std::vector<UInt8> saved = storedForm(other.keyer);
    // Copies the half-open byte range from..to. The two calls compare everything before a_in and
    // everything from huefg on, leaving out the derived terms between them.
    const auto part = [](const std::vector<UInt8>& bytes, std::size_t from, std::size_t to) {
        return std::vector<UInt8>(bytes.begin() + long(from), bytes.begin() + long(to));
    };
    EXPECT_EQ(part(loaded, 0, offsetof(fixcoef, a_in)), part(saved, 0, offsetof(fixcoef, a_in)));
    EXPECT_EQ(part(loaded, offsetof(fixcoef, huefg), sizeof(fixcoef)),
              part(saved, offsetof(fixcoef, huefg), sizeof(fixcoef)));
    EXPECT_EQ(gDefocusValue, 7);
    EXPECT_EQ(gInwardFlag, 1);
    // The shortened file holds no exclusion mask, so the rectangle is emptied and not kept from
    // the previous key. Its shape flag stays as it was.
    EXPECT_EQ(gExclusionMaskRect.rect.bottom, 0);
    EXPECT_EQ(gExclusionMaskRect.flag, FOUR_CHAR_CODE("oval"));
    SInt16 defocus = 0, inward = 0;
    float shrink = 0;
    keyer->GetDefocusValues(&defocus, &inward, &shrink);
    EXPECT_EQ(defocus, 7);
}

TEST_F(KeyParameterFiles, TheTextDumpShowsTheFactoryFlagAndWipe) {
    PBSetup factory;
    fixcoef block{};
    factory.get(&block);
    const std::string text = KeyParameterText(block);
    // The line break belongs to the search: without it a value such as 160 would match as well.
    EXPECT_NE(text.find("flag: 16\n"), std::string::npos);
    EXPECT_NE(text.find("g2xe=f423f,"), std::string::npos);
    EXPECT_NE(text.find("\nindex   pl_mid.k, pl_mid.l, pl_mid.m, pl_mid.n\n"), std::string::npos);
}

TEST_F(KeyParameterFiles, AFailedSaveLeavesTheOldFile) {
    const FSSpec file = Spec("kept.txt");
    ASSERT_EQ(SaveKeyParameterToFile(&file, frame.keyer.GetParameters()), noErr);
    const auto size = fs::file_size(folder / "kept.txt");
    // Counting the folder's entries before and after shows that the failed save also leaves no
    // partly written file behind.
    const auto items = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    // The disk fills up while the new file is written.
    files::SetFaultHook([](files::Operation operation, const fs::path&) {
        return operation == files::Operation::Write ? OSErr(dskFulErr) : OSErr(noErr);
    });
    EXPECT_EQ(SaveKeyParameterToAsciiFile(&file, frame.keyer.GetParameters()), dskFulErr);
    files::SetFaultHook(nullptr);
    EXPECT_EQ(fs::file_size(folder / "kept.txt"), size);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), items);
}

// The colour tuning window on the keying view's keyer.
class ColorTuning : public KeyingWindow {
protected:
    void SetUp() override {
        // Core colour mode makes a click open the tuning window at once, so it can be looked up
        // without serving events. At zoom 1, (262, 350) is the middle of the 525 x 700 picture.
        Open(kModeCoreColour);
        // The core colour sampled at a point of the subject.
        ClickResult(262, 350);
        tuning = dynamic_cast<TColorTuningWindow*>(FindWindowWithIdentifier(ID("cotu")));
        ASSERT_NE(tuning, nullptr);
    }
    void Slide(const char (&slider)[5], long value) {
        auto* control = dynamic_cast<TCtlMgr*>(tuning->FindSubView(ID(slider)));
        // Setting the value and reporting the hit are separate steps; the window works out what to
        // do from the control's new value when the event arrives.
        control->SetValue(value, false);
        tuning->DoEvent(mControlHit, control, nullptr);
    }
    void Click(const char (&button)[5]) { tuning->DoEvent(105, tuning->FindSubView(ID(button)), nullptr); }
    // The keyer's block after the same operations on a keyer that started like it.
    std::vector<UInt8> Expected(const std::vector<UInt8>& from, const std::function<void(TPrimatteMgr2&)>& act) {
        // The twin starts from the given bytes, which are in stored big-endian order and so must
        // be swapped to the host's before they are set. Its picture has the frame's own size and
        // not the working size, so this suits operations that work from the block.
        GreenScreenFrame twin;
        fixcoef block{};
        std::memcpy(&block, from.data(), sizeof block);
        swapfixcoef(&block);
        twin.keyer.SetParameters(block);
        act(twin.keyer);
        return storedForm(twin.keyer);
    }

    TColorTuningWindow* tuning = nullptr;
};

TEST_F(ColorTuning, TheSampledColourBecomesTheSixteenBitCoreColour) {
    pixeli orange{255, 128, 0, 0};
    tuning->SetAttributes(&orange, keyer, view, CLongPoint_AC(4, 4));
    const RGBColor core = tuning->GetCoreColour();
    // Eight bits widen to sixteen by multiplying by 257, so full stays full: 255 * 257 = 65535 and
    // 128 * 257 = 32896.
    EXPECT_EQ(core.red, 65535);
    EXPECT_EQ(core.green, 32896);
    EXPECT_EQ(core.blue, 0);
    EXPECT_EQ(keyer->GetSamplePixel().g, 32896);
    EXPECT_EQ(keyer->GetOperationMode(), kModeCoreColour);
}

TEST_F(ColorTuning, StepSlidersAndButtonsRunTheirOperationsOnTheKeyer) {
    std::vector<UInt8> before = storedForm(*keyer);
    // A step slider runs one operation for each unit it moved, not for its position: 0 to 5 is
    // five steps up, then 5 to 2 is three steps down.
    Slide("scr4", 5);
    EXPECT_EQ(storedForm(*keyer), Expected(before, [](TPrimatteMgr2& k) {
                  for (int i = 0; i < 5; ++i)
                      k.SpillPlus();
              }));
    before = storedForm(*keyer);
    Slide("scr4", 2);
    EXPECT_EQ(storedForm(*keyer), Expected(before, [](TPrimatteMgr2& k) {
                  for (int i = 0; i < 3; ++i)
                      k.SpillMinus();
              }));
    before = storedForm(*keyer);
    // One click counts as 1 in the number shown but runs the operation three times.
    Click("spup");
    EXPECT_EQ(shown(tuning, ID("num1")), "1");
    Click("spdo");
    EXPECT_EQ(shown(tuning, ID("num1")), "0");
    // The steps up and down are both replayed on the twin, so the test does not assume that three
    // down exactly cancel three up.
    EXPECT_EQ(storedForm(*keyer), Expected(before, [](TPrimatteMgr2& k) {
                  for (int i = 0; i < 3; ++i)
                      k.SpillPlus();
                  for (int i = 0; i < 3; ++i)
                      k.SpillMinus();
              }));
}

TEST_F(ColorTuning, RevertAndTheCloseBoxPutBackTheBlockFromBeforeTheFirstColour) {
    const fixcoef* atStart = tuning->CoefficientsAtStart();
    ASSERT_NE(atStart, nullptr);
    // A copy is needed because the swap works in place and the pointer leads into the window's own
    // coefficients, which revert still has to use.
    fixcoef stored = *atStart;
    swapFromHost_fixcoef(&stored);
    const std::vector<UInt8> first(reinterpret_cast<const UInt8*>(&stored),
                                   reinterpret_cast<const UInt8*>(&stored) + sizeof stored);
    Slide("scr5", 4);
    // A second colour keeps the coefficients at start of the first.
    ClickResult(100, 600);
    // The second click reuses the open window. Revert must therefore return to the block from
    // before the first colour, undoing the changes made under both.
    ASSERT_EQ(FindWindowWithIdentifier(ID("cotu")), tuning);
    Slide("scr1", 9000);
    EXPECT_NE(storedForm(*keyer), first);
    Click("rvrt");
    tuning->DoEvent(mButtonHit, tuning->FindSubView(ID("rvrt")), nullptr);
    Serve(2);
    EXPECT_EQ(FindWindowWithIdentifier(ID("cotu")), nullptr);
    EXPECT_EQ(storedForm(*keyer), first);
    EXPECT_EQ(keyer->GetOperationMode(), kModeCoreColour);
    // Opened again and closed by the close box: the same.
    ClickResult(262, 350);
    tuning = dynamic_cast<TColorTuningWindow*>(FindWindowWithIdentifier(ID("cotu")));
    ASSERT_NE(tuning, nullptr);
    // Read after the window has opened again, so the equality at the end also shows that sampling
    // a colour does not change the block by itself.
    const std::vector<UInt8> reopened = storedForm(*keyer);
    Slide("scr6", 3);
    tuning->CloseByUser();
    EXPECT_EQ(storedForm(*keyer), reopened);
}

TEST_F(ColorTuning, SaveKeepsTheChanges) {
    Slide("scr6", 3);
    // Copied before saving, for comparison once the tuning window is gone; the keyer belongs to
    // the keying window and stays usable.
    const std::vector<UInt8> tuned = storedForm(*keyer);
    tuning->DoEvent(mButtonHit, tuning->FindSubView(ID("save")), nullptr);
    Serve(2);
    EXPECT_EQ(FindWindowWithIdentifier(ID("cotu")), nullptr);
    EXPECT_EQ(storedForm(*keyer), tuned);
}

TEST_F(ColorTuning, WhileItIsOpenOnlyTheDisplayModesChange) {
    Press(view, ID("rad2"), mRadioHit);
    // A change of operation mode is refused with a beep and an alert, because the open tuning
    // window depends on the core colour mode. The display control pressed next is let through, so
    // the count stays at 1.
    EXPECT_EQ(input::BeepCount(), 1);
    EXPECT_EQ(keyer->GetOperationMode(), kModeCoreColour);
    EXPECT_FALSE(fAlerts->requests().empty());
    Press(view, ID("radb"), mRadioHit);
    EXPECT_EQ(keyer->GetDisplayMode(), 1);
    EXPECT_EQ(input::BeepCount(), 1);
}

} // namespace
