// The station's start window and utilities window, the return to the start window and the ways out, the idle work
// and the commands the helper programs send over the command interface (only a peer of the same user is served).
#include "foundation/Messages.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/carbon/Menus.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/SettingsRecords.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/ScriptCommands.h"
#include "station/app/ShellGlobals.h"
#include "station/app/UtilitiesWindow.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/editor/TDesignWindow.h"
#include "station/editor/TLayoutView.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TBackupWindow.h"
#include "station/input/TFolderListWindow.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TImageObject.h"
#include "station/program/tests/StationTestFixture.h"

#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class StationShell : public StationStartUp {
public:
    StationShell() {
        StartUp();
        fAlerts->clear();
    }
    ~StationShell() override {
        gBarcodeAppDone = 0;
        gAbortOperation = false;
    }
    TTestStation* station() { return fStation; }
    TMainWindow* start() { return dynamic_cast<TMainWindow*>(GetStartWindow()); }
    // An event of the view with that identifier in the window, as the framework hands it up.
    static void hit(TWindow* window, const char (&id)[5], EventNumber number = mButtonHit) {
        TView* view = window->FindSubView(ID(id));
        ASSERT_NE(view, nullptr) << id;
        window->DoEvent(number, view, nullptr);
    }
    static void choose(TWindow* window, const char (&id)[5], SInt16 item) {
        auto* popup = dynamic_cast<TPopup*>(window->FindSubView(ID(id)));
        ASSERT_NE(popup, nullptr) << id;
        popup->SetValue(item, false);
        window->DoEvent(mPopupHit, popup, nullptr);
    }
    // A plain window with an identifier (and a subview of its own), open in front.
    static TRecordingWindow* openWindow(const char (&id)[5], const char* subview = nullptr) {
        auto* window = new TRecordingWindow;
        window->SetIdentifier(ID(id));
        window->SetFrame(CLongRect_AC(200, 200, 500, 400), false);
        if (subview != nullptr) {
            auto* view = new TView;
            view->SetIdentifier(FOUR_CHAR_CODE_OF(subview));
            window->AddSubView(view);
        }
        window->Open();
        window->Select();
        return window;
    }
    static IDType FOUR_CHAR_CODE_OF(const char* text) {
        return IDType(UInt32(UInt8(text[0])) << 24 | UInt32(UInt8(text[1])) << 16 | UInt32(UInt8(text[2])) << 8 |
                      UInt32(UInt8(text[3])));
    }
    // The station's socket in a private runtime folder of the test's own.
    fs::path privateSocket() {
        const fs::path runtime = fTemp.path() / "run";
        fs::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        return runtime / "nelv-Nelv-X.sock";
    }
    static int countWindows(IDType id) {
        int n = 0;
        for (TWindow* window : gApplication->GetWindows())
            n += window->GetIdentifier() == id ? 1 : 0;
        return n;
    }
};

TEST_F(StationShell, TheTitleNamesTheInputAndTheNoteFollowsIt) {
    struct Case {
        SInt16 inputType;
        const char* cameraName;
        const char* title;
        bool note;
    } cases[] = {
        {14, "X", "QuenDrel NELV-X", false},
        {15, "EOS 5", "QuenDrel NELV-X [Input: EOS 5]", false},
        {15, "", "QuenDrel NELV-X [Input: ]", false},
        {17, "", "QuenDrel NELV-X [Input: Nikon Camera]", false},
        {18, "", "QuenDrel NELV-X [Input: Canon Camera]", false},
        {1, "", "QuenDrel NELV-X [Input: Memory Card]", true},
        {7, "", "QuenDrel NELV-X [Input: Kodak Camera]", true},
    };
    auto* note = dynamic_cast<TStaticText*>(start()->FindSubView(ID("sste")));
    ASSERT_NE(note, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        note->SetText(CStr255_AC(""), false);
        getMyInputPrefs()->inputType = c.inputType;
        Str31& name = getMyInputPrefs()->cameraName;
        name[0] = UInt8(std::strlen(c.cameraName));
        std::memcpy(name + 1, c.cameraName, name[0]);
        start()->UpdateTitle();
        CStr255_AC title;
        start()->GetTitle(title);
        EXPECT_EQ(title.ToString(), c.title);
        EXPECT_EQ(note->GetText().IsEmpty(), !c.note);
    }
    // A camera name cannot make the title longer than a length-prefixed text holds.
    EXPECT_EQ(MainWindowTitle(15, CStr255_AC(std::string(255, 'n'))).ToString().size(), 255u);
    auto* version = dynamic_cast<TStaticText*>(start()->FindSubView(ID("vers")));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetText().ToString().rfind("Version:  ", 0), 0u) << version->GetText().ToString();
}

TEST_F(StationShell, PopUpItemsWithoutATaskDoNothing) {
    getMyInputPrefs()->inputType = kKodakInputType;
    const size_t windows = fApp->GetWindows().size();
    // Items 1 and 2 (the title and the line below it), separators and unlisted items.
    struct Case {
        const char* popup;
        std::vector<SInt16> items;
    } cases[] = {{"pop1", {1, 2, 10}}, {"pop2", {1, 2}}, {"pop3", {1, 2, 7, 10, 11}}};
    for (const Case& c : cases)
        for (SInt16 item : c.items) {
            SCOPED_TRACE(std::string(c.popup) + " item " + std::to_string(item));
            char id[5] = {c.popup[0], c.popup[1], c.popup[2], c.popup[3], 0};
            choose(start(), id, item);
            EXPECT_EQ(start()->GetRecordedEventNumber(), mPopupHit);
        }
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(fApp->GetWindows().size(), windows);
    EXPECT_EQ(fStation->CountPendingCommands(), 0u);
    // A card sitting with the Kodak camera without its card asks for the card setting.
    choose(start(), "pop2", 4);
    EXPECT_EQ(messages(), std::vector<std::string>{"Please enable USE CARD in Kodak camera settings\xE2\x80\xA6"});
}

TEST_F(StationShell, TheUtilitiesButtonOpensOneUtilitiesWindowAndItsReturnComesBack) {
    struct Case {
        const char* what;
        std::function<void(TWindow*)> leave;
    } cases[] = {
        {"its return button", [](TWindow* utilities) { hit(utilities, "rtrn"); }},
        {"Escape",
         [](TWindow* utilities) {
             TToolboxEvent escape(EventRecord{keyDown, 27, 0, {0, 0}, 0});
             utilities->DoKeyEvent(&escape);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hit(start(), "util");
        ASSERT_NE(gUtilitiesWindow, nullptr);
        EXPECT_EQ(gUtilitiesWindow->GetIdentifier(), kUtilitiesWindowID);
        EXPECT_FALSE(start()->IsShown()) << "the start window hides itself";
        EXPECT_FALSE(gUtilitiesWindow->FindSubView(ID("burn"))->IsShown()) << "'burn' stays hidden";
        TWindow* first = gUtilitiesWindow;
        hit(start(), "setu");
        EXPECT_EQ(gUtilitiesWindow, first) << "a second press does nothing";
        EXPECT_EQ(countWindows(kUtilitiesWindowID), 1);
        c.leave(gUtilitiesWindow);
        EXPECT_NE(gUtilitiesWindow, nullptr) << "the return is posted, not run at once";
        Serve();
        EXPECT_EQ(gUtilitiesWindow, nullptr);
        EXPECT_EQ(countWindows(kUtilitiesWindowID), 0);
        EXPECT_TRUE(start()->IsShown());
        EXPECT_TRUE(IsMenuBarVisible());
    }
    // Escape while the progress window shows does not leave.
    hit(start(), "util");
    getTMyProgressIndicator()->Start(10, 0);
    if (getTMyProgressIndicator()->IsVisible()) {
        TToolboxEvent escape(EventRecord{keyDown, 27, 0, {0, 0}, 0});
        gUtilitiesWindow->DoKeyEvent(&escape);
        Serve();
        EXPECT_NE(gUtilitiesWindow, nullptr);
    }
    getTMyProgressIndicator()->Stop();
}

// The utilities window's way into the layout editor: a template of the templates folder opens in the editor, which
// hides the utilities window meanwhile and shows it again when it closes.
TEST_F(StationShell, ATemplateOpensInTheLayoutEditorOverTheUtilitiesWindow) {
    hit(start(), "util");
    ASSERT_NE(gUtilitiesWindow, nullptr);
    CList_AC objects;
    objects.InsertLast(TImageObject::New(CLongRect_AC(Long2Fix(10), Long2Fix(10), Long2Fix(100), Long2Fix(100))));
    tLayoutPage page;
    page.pageWidth = 720;
    page.pageHeight = 576;
    CBufferStream_AC stream;
    WriteLayoutFile(&stream, page, objects);
    DeleteLayoutObjectList(&objects);
    FSSpec sheet{};
    ASSERT_EQ(FSMakeFSSpec(gTemplateFSSpec.vRefNum, gTemplateFSSpec.parID,
                           reinterpret_cast<ConstStr255Param>("\x05Sheet"), &sheet),
              fnfErr);
    ASSERT_EQ(FSpCreate(&sheet, kLayoutFileCreator, kTemplateFileType, 0), noErr);
    SInt16 ref = 0;
    ASSERT_EQ(FSpOpenDF(&sheet, fsRdWrPerm, &ref), noErr);
    long count = long(stream.GetBuffer().size());
    ASSERT_EQ(FSWrite(ref, &count, stream.GetBuffer().data()), noErr);
    FSClose(ref);

    gotoTemplateEditor(kTemplateLayoutType, sheet, nullptr);
    auto* editor = dynamic_cast<TDesignWindow*>(FindWindowWithIdentifier(kTemplateEditorID));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(gUtilitiesWindow->IsShown());
    ASSERT_NE(editor->GetLayoutView(), nullptr);
    EXPECT_EQ(editor->GetLayoutView()->GetLayoutObjects()->GetSize(), 1);
    EXPECT_NE(GetMenuHandle(10), nullptr);
    Serve();
    editor->GetLayoutView()->SetChanged(false);
    editor->Close();
    EXPECT_EQ(FindWindowWithIdentifier(kTemplateEditorID), nullptr);
    EXPECT_TRUE(gUtilitiesWindow->IsShown());
    EXPECT_EQ(GetMenuHandle(10), nullptr);
}

// A task whose window the station does not hold is skipped without a message; the deletion task never shows
// another window of its number (the about window lives elsewhere).
TEST_F(StationShell, ATaskWindowNotBuiltIsDimmedAndSkippedQuietly) {
    // The start window's utilities pop-up: Import and Internet Upload are dimmed; Package Setup, the sitting
    // folders' deletion and the utilities window's backup (their windows are there) are not.
    auto* utilities = dynamic_cast<TPopup*>(start()->FindSubView(ID("pop3")));
    ASSERT_NE(utilities, nullptr);
    ASSERT_NE(utilities->GetMenu(), nullptr);
    for (const MenuItemIndex item : {6, 12})
        EXPECT_FALSE(IsMenuItemEnabled(utilities->GetMenu(), item)) << "item " << item;
    for (const MenuItemIndex item : {5, 9})
        EXPECT_TRUE(IsMenuItemEnabled(utilities->GetMenu(), item)) << "item " << item;
    hit(start(), "util");
    ASSERT_NE(gUtilitiesWindow, nullptr);
    EXPECT_FALSE(gUtilitiesWindow->FindSubView(ID("dels"))->IsDimmed());
    const size_t windows = fApp->GetWindows().size();
    for (const char* task : {"imov", "uplf"}) {
        SCOPED_TRACE(task);
        char id[5] = {task[0], task[1], task[2], task[3], 0};
        EXPECT_TRUE(gUtilitiesWindow->FindSubView(FOUR_CHAR_CODE(id))->IsDimmed());
        hit(gUtilitiesWindow, id);
        EXPECT_EQ(fApp->GetWindows().size(), windows);
        EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("abou")), nullptr);
    }
    EXPECT_TRUE(fAlerts->requests().empty());
    // The sitting-folder list is there: posed, closed with Done and freed.
    bool listed = false;
    fStation->PostCommand(new TWhileModal(
        [&] {
            auto* list = dynamic_cast<TFolderListWindow*>(gApplication->GetModalWindow());
            if (list == nullptr)
                return false;
            listed = true;
            list->Dismiss(FOUR_CHAR_CODE("ok  "));
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(60)));
    hit(gUtilitiesWindow, "dels");
    EXPECT_TRUE(listed) << "'dels' did not pose window 1016";
    EXPECT_EQ(fApp->GetWindows().size(), windows);
    // The backup window ships: its button is not dimmed, and it is posed, closed with Done and freed.
    EXPECT_FALSE(gUtilitiesWindow->FindSubView(ID("bckp"))->IsDimmed());
    bool backup = false;
    fStation->PostCommand(new TWhileModal(
        [&] {
            auto* window = dynamic_cast<TBackupWindow*>(gApplication->GetModalWindow());
            if (window == nullptr)
                return false;
            backup = true;
            window->Dismiss(FOUR_CHAR_CODE("ok  "));
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(60)));
    hit(gUtilitiesWindow, "bckp");
    EXPECT_TRUE(backup) << "'bckp' did not pose window 1267";
    // So is the package list: posed, closed with Done and freed.
    EXPECT_FALSE(gUtilitiesWindow->FindSubView(ID("pckw"))->IsDimmed());
    bool packages = false;
    fStation->PostCommand(new TWhileModal(
        [&] {
            TWindow* list = gApplication->GetModalWindow();
            if (list == nullptr || list->GetIdentifier() != ID("pckw"))
                return false;
            packages = true;
            list->Dismiss(FOUR_CHAR_CODE("ok  "));
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(60)));
    hit(gUtilitiesWindow, "pckw");
    EXPECT_TRUE(packages) << "'pckw' did not pose window 1380";
    EXPECT_EQ(fApp->GetWindows().size(), windows);
    // The about command goes to the about window of the window library, which cannot be made without windows here
    // (its alert says so): no classic window stands in.
    fStation->DoMenuCommand(cAboutNelv);
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("abou")), nullptr);
    EXPECT_EQ(fApp->GetWindows().size(), windows);
}

// The start window's about button is a plain button: its press shows the about window.
// The about button goes to the about window of the window library, not the classic one: with no windows here its
// controller cannot be made, and its alert says so.
TEST_F(StationShell, TheAboutButtonOfTheStartWindowShowsTheAboutWindow) {
    struct Recording : cocoa::NSAlertPresenter {
        cocoa::NSModalResponse runModal(const cocoa::NSAlertRequest& request) override {
            shown.push_back(request.messageText + " " + request.informativeText);
            return cocoa::NSAlertFirstButtonReturn;
        }
        void beginSheet(const cocoa::NSAlertRequest& request, const cocoa::NSWindow*,
                        std::function<void(cocoa::NSModalResponse)> done) override {
            done(runModal(request));
        }
        std::vector<std::string> shown;
    };
    auto alerts = std::make_shared<Recording>();
    const std::shared_ptr<cocoa::NSAlertPresenter> before = cocoa::SetAlertPanelPresenter(alerts);
    hit(start(), "abou");
    cocoa::SetAlertPanelPresenter(before);
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("abou")), nullptr) << "not the classic about window";
    EXPECT_EQ(alerts->shown,
              std::vector<std::string>{"Unable to Find The Required Nib File: NewAboutBoxController.nib"});
}

// Formatting a card needs the Kodak camera as the input: another input asks alert 1020 first; agreeing switches
// the input (a new handler, the title names it), declining changes nothing; the Kodak input asks nothing.
TEST_F(StationShell, TheFormatCardEntrySwitchesToTheKodakCameraOnlyWhenTheOperatorAgrees) {
    struct Case {
        const char* what;
        SInt16 inputBefore;
        std::vector<SInt16> answers;
        std::vector<SInt16> alerts;
        SInt16 inputAfter;
        // No Kodak camera is connected here: once the input is the Kodak camera, the camera message (alert 1001) says
        // that it was not found.
    } cases[] = {{"declined", 1, {2}, {kSwitchToKodakAlertID}, 1},
                 {"agreed", 1, {1}, {kSwitchToKodakAlertID, kMessageAlertID}, kKodakInputType},
                 {"already the Kodak camera", kKodakInputType, {}, {kMessageAlertID}, kKodakInputType}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        getMyInputPrefs()->inputType = c.inputBefore;
        fStation->destroyFileHandler(c.inputBefore);
        fStation->initializeInputHandler();
        start()->UpdateTitle();
        fAlerts->clear();
        for (SInt16 answer : c.answers)
            fAlerts->answer(answer);
        const bool switches = c.inputBefore != c.inputAfter;
        choose(start(), "pop3", 8);
        EXPECT_EQ(fAlerts->alertIDs(), c.alerts);
        EXPECT_EQ(getMyInputPrefs()->inputType, c.inputAfter);
        EXPECT_EQ(dynamic_cast<TKodakCameraHandler*>(getCurrentInputHandler()) != nullptr,
                  c.inputAfter == kKodakInputType);
        CStr255_AC title;
        start()->GetTitle(title);
        EXPECT_EQ(title.ToString(), MainWindowTitle(c.inputAfter, CStr255_AC("")).ToString());
        EXPECT_TRUE(!switches || title.ToString().find("Kodak") != std::string::npos);
    }
}

// The start window's batch jobs: the preview button set to print the orders and the pop-up's three jobs each ask
// for their pictures or folder with their own prompt.
TEST_F(StationShell, TheStartWindowsBatchJobsAskWithTheirOwnPrompts) {
    std::vector<SInt16> prompts;
    InputHandlerDialogs dialogs;
    dialogs.chooseFilesOrFolders = [&](const FSSpec&, SInt16 prompt, const CStr255_AC&, AEDescList&) {
        prompts.push_back(prompt);
        return false;
    };
    dialogs.chooseFolder = [&](const FSSpec&, SInt16 prompt, SInt16&, SInt32&) {
        prompts.push_back(prompt);
        return false;
    };
    InstallInputHandlerDialogs(dialogs);
    getMyPreviewImagePrefs()->previewImagesChoice = 6;
    hit(start(), "drdr");
    for (SInt16 item : {8, 9, 11})
        choose(start(), "pop1", item);
    EXPECT_EQ(prompts, (std::vector<SInt16>{kChooseFolderOrFilesPrompt, kChooseFolderOrFilesPrompt, 42, 43}));
    EXPECT_TRUE(start()->IsShown());
    ResetInputHandlerDialogs();
}

// With the Kodak camera as the input, the camera is looked for: not found, the camera message and nothing else;
// found, the card's format window and then the handler's step after it.
TEST_F(StationShell, TheFormatCardEntryLooksForTheCameraBeforeItsWindow) {
    class TFakeKodak : public TCameraHandler {
    public:
        SInt16 FindCamera() override {
            ++finds;
            return result;
        }
        SInt16 ProcessFunction10() override {
            ++afterFormat;
            return 0;
        }
        SInt16 result = 0;
        int finds = 0, afterFormat = 0;
    };
    getMyInputPrefs()->inputType = kKodakInputType;
    TCameraHandler* before = getCurrentCameraHandler();
    TFakeKodak camera;
    setCurrentCameraHandler(&camera);
    for (SInt16 result : {SInt16(-2), SInt16(0)}) {
        SCOPED_TRACE(result);
        camera.result = result;
        camera.finds = camera.afterFormat = 0;
        fAlerts->clear();
        GoToFormatCardWindow();
        EXPECT_EQ(camera.finds, 1);
        EXPECT_EQ(camera.afterFormat, result == 0 ? 1 : 0);
        const std::vector<std::string> expected =
            result == 0 ? std::vector<std::string>{}
                        : std::vector<std::string>{
                              "Unable to find the camera. Please check that it is connected and turned on."};
        std::vector<std::string> shown;
        for (const AlertRequest& request : fAlerts->requests())
            shown.push_back(request.message);
        EXPECT_EQ(shown, expected);
    }
    setCurrentCameraHandler(before);
}

TEST_F(StationShell, QuitAsksFromTheStartWindowAndReturnsFromAnyOther) {
    struct Case {
        const char* what;
        std::function<void(StationShell&)> ask;
    } cases[] = {
        {"the quit button", [](StationShell& t) { hit(t.start(), "quit"); }},
        {"Escape in the start window",
         [](StationShell& t) {
             TToolboxEvent escape(EventRecord{keyDown, 27, 0, {0, 0}, 0});
             t.start()->DoKeyEvent(&escape);
         }},
        {"command 36", [](StationShell& t) { t.station()->DoMenuCommand(cQuit); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fAlerts->clear();
        fAlerts->answer(1); // Cancel
        c.ask(*this);
        EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{kQuitAlertID});
        EXPECT_FALSE(fStation->IsDone()) << "cancelled: everything stays";
    }
    // From the utilities window the quit returns to the start window and goes on there: cancelled, the start
    // window stays; confirmed, the station ends.
    for (const SInt16 answer : {1, 2}) {
        SCOPED_TRACE(answer);
        fAlerts->clear();
        fAlerts->answer(answer);
        hit(start(), "util");
        ASSERT_NE(gUtilitiesWindow, nullptr);
        fStation->DoMenuCommand(cQuit);
        EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{kQuitAlertID});
        EXPECT_EQ(gUtilitiesWindow, nullptr);
        EXPECT_TRUE(start()->IsShown());
        EXPECT_EQ(fStation->IsDone(), answer == 2);
    }
}

// The print count is shown on the way out from the start window when its record asks for it, never when the quit is
// cancelled.
TEST_F(StationShell, QuitShowsThePrintCountWhenItsRecordAsksForIt) {
    struct Case {
        SInt16 showAtQuit;
        SInt16 answer;
        bool shown;
        bool done;
    } cases[] = {{0, 2, false, true}, {1, 2, true, true}, {1, 1, false, false}, {0, 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("at quit " + std::to_string(c.showAtQuit) + ", answer " + std::to_string(c.answer));
        NewStation();
        StartUp();
        getMyPrintCountPrefs()->fields[1] = c.showAtQuit;
        fStation->fCommands.clear();
        fAlerts->clear();
        fAlerts->answer(c.answer);
        fStation->DoMenuCommand(cQuit);
        const std::vector<CommandNumber>& commands = fStation->fCommands;
        EXPECT_EQ(std::count(commands.begin(), commands.end(), cShowPrintCount), c.shown ? 1 : 0);
        EXPECT_EQ(fStation->IsDone(), c.done);
    }
    getMyPrintCountPrefs()->fields[1] = 0;
}

TEST_F(StationShell, QuitAndReturnLeaveTheAuthorizationChoiceAndEditorWindowsAlone) {
    // The point-of-sale authorization window holds both.
    TWindow* auth = openWindow("auth");
    hit(start(), "util");
    fStation->DoMenuCommand(cQuit);
    fStation->DoMenuCommand(cReturnToStartWindow);
    EXPECT_NE(gUtilitiesWindow, nullptr);
    EXPECT_TRUE(fAlerts->requests().empty());
    delete auth;
    fStation->DoMenuCommand(cReturnToStartWindow);
    ASSERT_EQ(gUtilitiesWindow, nullptr);

    // The choice window in front: a message, nothing else.
    TWindow* choice = openWindow("mych");
    fStation->DoMenuCommand(cQuit);
    EXPECT_EQ(messages(), std::vector<std::string>{"Please click 'OK' or 'Cancel' and then choose Quit\xE2\x80\xA6"});
    EXPECT_FALSE(fStation->IsDone());
    delete choice;

    // The template editor or design window in front: 36 goes to its layout view, which closes the editor first;
    // without a layout view nothing is posted. The preview window stays.
    struct Case {
        const char* window;
        const char* layout;
        CommandNumber command;
        size_t posted;
    } cases[] = {{"tmpd", "layo", cQuit, 1},
                 {"dswd", "layo", cReturnToStartWindow, 1},
                 {"tmpd", nullptr, cQuit, 0},
                 {"dswd", "othr", cReturnToStartWindow, 0}};
    TWindow* preview = openWindow("prev");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.command));
        TRecordingWindow* editor = openWindow("tmpd", c.layout);
        editor->SetIdentifier(FOUR_CHAR_CODE_OF(c.window));
        const size_t before = fStation->CountPendingCommands();
        fStation->DoMenuCommand(c.command);
        EXPECT_EQ(fStation->CountPendingCommands() - before, c.posted);
        Serve();
        EXPECT_EQ(editor->fCommands, c.posted ? std::vector<CommandNumber>{cQuit} : std::vector<CommandNumber>{})
            << "the layout view hands 36 up to its window here";
        EXPECT_NE(FindWindowWithIdentifier(kPreviewWindowIdentifier), nullptr);
        delete editor;
    }
    EXPECT_FALSE(fStation->IsDone());
    delete preview;
}

TEST_F(StationShell, ReturningToTheStartWindowEndsTheSittingAndClosesTheWorkingWindows) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    ASSERT_NE(handler, nullptr);
    openWindow("prev");
    start()->Show(false, true);
    HideMenuBar();
    handler->SetStartSitting(true);
    fStation->DoMenuCommand(cReturnToStartWindow);
    EXPECT_EQ(FindWindowWithIdentifier(kPreviewWindowIdentifier), nullptr) << "the preview window is closed and freed";
    EXPECT_FALSE(handler->IsStartSitting());
    EXPECT_EQ(handler->GetNumberOfFiles(), 0);
    EXPECT_EQ(getCurrentInputHandler(), handler) << "the input handler itself stays";
    EXPECT_TRUE(start()->IsShown());
    EXPECT_TRUE(IsMenuBarVisible());
}

// Ending a sitting on the way back ends the camera's sitting too (its saved files are let go); outside a sitting the
// camera is left alone.
TEST_F(StationShell, ReturningFromASittingEndsTheCamerasSitting) {
    TCameraHandler* camera = getCurrentCameraHandler();
    ASSERT_NE(camera, nullptr);
    for (const bool inSitting : {false, true}) {
        SCOPED_TRACE(inSitting ? "in a sitting" : "no sitting");
        camera->ClearSavedFileList();
        camera->GetSaveFileList()->InsertLast(new FSSpec{});
        start()->Show(false, true);
        getCurrentInputHandler()->SetStartSitting(inSitting);
        fStation->DoMenuCommand(cReturnToStartWindow);
        EXPECT_EQ(camera->GetSaveFileList()->GetSize(), inSitting ? 0u : 1u);
        EXPECT_TRUE(start()->IsShown());
    }
    camera->ClearSavedFileList();
}

// While a sitting runs with the start window hidden and the handler polling, the idle work prints what the handler
// has pending over the active preview window, once.
TEST_F(StationShell, TheIdleWorkPrintsWhatASittingHasPendingOverThePreview) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    ASSERT_NE(handler, nullptr);
    constexpr CommandNumber kPrint = 178;
    struct Case {
        const char* what;
        bool startShown;
        bool polling;
        bool inSitting;
        bool printed;
    } cases[] = {{"sitting, polling, start hidden", false, true, true, true},
                 {"start window shown", true, true, true, false},
                 {"handler not polling", false, false, true, false},
                 {"no sitting", false, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRecordingWindow* preview = openWindow("prev");
        start()->Show(c.startShown, false);
        handler->SetStartSitting(c.inSitting);
        SetInputPollingFlag(c.polling);
        handler->SetNeedToPrint(true);
        fStation->DoIdle(idleContinue);
        Serve();
        EXPECT_EQ(preview->fCommands, c.printed ? std::vector<CommandNumber>{kPrint} : std::vector<CommandNumber>{});
        if (c.printed) {
            fStation->DoIdle(idleContinue);
            Serve();
            EXPECT_EQ(preview->fCommands.size(), 1u) << "printed once";
        }
        handler->SetNeedToPrint(false);
        handler->SetStartSitting(false);
        delete preview;
    }
    SetInputPollingFlag(false);
    start()->Show(true, false);
}

TEST_F(StationShell, TheIdleWorkPollsOnlyWhileTheStartWindowIsHiddenAndRunsOnceAtATime) {
    // The walking-ants window is redrawn only while the start window is hidden, and only on the continuing phase.
    TWindow* ants = openWindow("junk");
    struct Case {
        const char* what;
        bool startShown;
        IdlePhase phase;
        bool redrawn;
    } cases[] = {{"start window shown", true, idleContinue, false},
                 {"start window hidden", false, idleContinue, true},
                 {"another phase", false, idleBegin, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start()->Show(c.startShown, false);
        fApp->UpdateAllWindows();
        EXPECT_FALSE(ants->HasInvalidArea());
        EXPECT_FALSE(fStation->DoIdle(c.phase)) << "the application never asks to be idled again at once";
        EXPECT_EQ(ants->HasInvalidArea(), c.redrawn);
    }
    delete ants;
    EXPECT_GT(fStation->GetIdleFreq(), 0);
    EXPECT_LT(fStation->GetIdleFreq(), kMaxIdleTime) << "the application's idle work is due now and again";
}

// Command 8888 ends even with a sitting running; the close still saves the settings and frees the input handler.
TEST_F(StationShell, TheForcedQuitEndsASittingAndTheCloseSavesTheSettings) {
    getCurrentInputHandler()->SetStartSitting(true);
    getMyInputPrefs()->rotation = 3;
    fStation->DoMenuCommand(cQuitWithoutQuestions);
    EXPECT_TRUE(fStation->IsDone());
    EXPECT_TRUE(fAlerts->requests().empty());
    fStation->Close();
    EXPECT_EQ(getCurrentInputHandler(), nullptr);
    getMyInputPrefs()->rotation = 0;
    ReadPreferences();
    EXPECT_EQ(getMyInputPrefs()->rotation, 3) << "the close saved the settings";
}

TEST_F(StationShell, TheCommandTableMapsTheHelpersEventsToScriptCommands) {
    struct Case {
        const char* eventClass;
        const char* eventID;
        std::optional<long> command;
    } cases[] = {{"aevt", "quit", kScriptQuit},  {"barc", "err0", 1801},
                 {"barc", "zzzz", 1801},         {"burn", "st01", 1801},
                 {"burn", "st05", 1805},         {"burn", "st09", 1809},
                 {"burn", "st10", std::nullopt}, {"burn", "st00", std::nullopt},
                 {"cmra", "any ", 1900},         {"FB3a", "ordr", kScriptPointOfSale},
                 {"nelv", "rfsh", 3000},         {"nelv", "paus", std::nullopt},
                 {"aevt", "odoc", std::nullopt}, {"aevt", "rapp", kScriptReopen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.eventClass) + "/" + c.eventID);
        EXPECT_EQ(ScriptCommandOfEvent({c.eventClass, c.eventID, std::nullopt}), c.command);
    }
}

TEST_F(StationShell, TheBarcodeHelpersStatusesSetTheFlagsAndShowTheirMessages) {
    struct Case {
        const char* id;
        bool inSitting;
        bool doneBefore;
        SInt16 done;
        bool abort;
        const char* message; // null: none
    } cases[] = {
        {"ok01", false, false, 1, false, nullptr},
        {"ok02", false, false, 0, false, "Erasing PC-Card Photos and Data In Barcode Unit Were Successful!"},
        {"err0", false, false, 0, true,
         "Unable to Find Your Physical Barcode Device???\rPlease Retry the Start Sitting Process Again.\r\rIf Still "
         "Not Successful - Please contact tech support??"},
        {"err1", false, false, 0, true,
         "Unable to Match Barcode IDs with PC-Card Images???\rPlease Retry the Start Sitting Process Again."},
        {"err2", false, false, 0, false,
         "Problem with Deleting Data in Barcode Device - You NEED to Delete Data Manually From the Device!!!"},
        {"err3", false, false, 0, true,
         "Folder Path is empty or contains bad characters???\rPlease Check Your Nelv-X Folder Paths.\r\rIf Still Not "
         "Successful, please call for tech support."},
        {"qend", true, false, 0, true,
         "The Barcode Matching Has Unexpectedly Quit???\rPlease Retry the Start Sitting Process Again.\r\rIf Still "
         "Not Successful - Please contact tech support??"},
        {"qend", true, true, 1, true, nullptr},
        {"qend", false, false, 0, true, nullptr},
        {"abrt", false, false, 0, true,
         "Barcode Process Aborted by User;\rPlease Retry the Start Sitting Process Again."},
        {"wxyz", false, false, 0, false, "wxyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.inSitting ? " in a sitting" : "") + (c.doneBefore ? " after ok01" : ""));
        fAlerts->clear();
        gBarcodeAppDone = c.doneBefore ? 1 : 0;
        gAbortOperation = false;
        getCurrentInputHandler()->SetStartSitting(c.inSitting);
        fStation->DoScriptCommand(1801, {"barc", c.id, std::nullopt});
        EXPECT_EQ(gBarcodeAppDone, c.done);
        EXPECT_EQ(gAbortOperation, c.abort);
        EXPECT_EQ(messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    // Only 1801 to 1809 are the helpers' statuses.
    EXPECT_FALSE(DoHandleDoScriptCommandFromBarcodeApp(1800, {"barc", "err0", std::nullopt}));
    EXPECT_TRUE(DoHandleDoScriptCommandFromBarcodeApp(1805, {"burn", "st05", std::nullopt}));
    EXPECT_FALSE(gAbortOperation) << "the disc-burn status is not the barcode helper's";
}

TEST_F(StationShell, TheCameraHelpersNoticeAndTheScriptQuit) {
    fStation->DoScriptCommand(kScriptCameraHelper, {"xxxx", "note", std::nullopt});
    EXPECT_TRUE(messages().empty()) << "another class is ignored";
    fStation->DoScriptCommand(kScriptCameraHelper, {"cmra", "note", std::nullopt});
    EXPECT_EQ(messages(), std::vector<std::string>{"Got Message from CameraApp"});
    // The refresh without a preview window does nothing.
    fStation->DoScriptCommand(kScriptRefreshImageList, {"nelv", "rfsh", std::nullopt});

    // The script quit ends without the alert: from the start window at once, from the utilities window too, and
    // from the preview window after returning to the start window.
    struct Case {
        const char* what;
        std::function<void(StationShell&)> arrange;
    } cases[] = {{"start window", [](StationShell&) {}},
                 {"utilities window", [](StationShell& t) { hit(t.start(), "util"); }},
                 {"preview window", [](StationShell&) { openWindow("prev"); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewStation();
        StartUp();
        fAlerts->clear();
        c.arrange(*this);
        fStation->DoScriptCommand(kScriptQuit, {"aevt", "quit", std::nullopt});
        EXPECT_TRUE(fStation->IsDone());
        EXPECT_TRUE(fAlerts->requests().empty()) << "no confirmation alert";
        EXPECT_EQ(FindWindowWithIdentifier(kPreviewWindowIdentifier), nullptr);
    }
}

// The reopen event the station sends its siblings is one it answers itself: over its socket it is taken without
// an error, and between events the front window comes forward and the program is activated.
TEST_F(StationShell, TheReopenEventBringsTheStationForward) {
    const fs::path socket = privateSocket();
    std::unique_ptr<ipc::CommandServer> server = StartScriptCommandServer(socket);
    ASSERT_NE(server, nullptr);
    TRecordingWindow* other = openWindow("othr");
    start()->Select();
    other->Select();
    const int activations = cocoa::NSApplication::sharedApplication().activationCount();
    const ipc::CommandResult result = ipc::SendCommand(socket, {"aevt", "rapp", std::nullopt}, 5);
    ASSERT_TRUE(result.delivered) << result.error;
    EXPECT_FALSE(result.reply.has_value()) << result.reply->text;
    fClock.clock().advance(10);
    Serve();
    EXPECT_EQ(cocoa::NSApplication::sharedApplication().activationCount(), activations + 1);
    EXPECT_EQ(gApplication->GetActiveWindow(false), other);
    EXPECT_FALSE(fStation->IsDone());
    EXPECT_TRUE(fAlerts->requests().empty());
}

// The commands arrive over the station's socket from a simulated helper and are carried out between events; a peer
// of another user is refused and nothing is carried out.
TEST_F(StationShell, CommandsOverTheCommandInterfaceAreServedOnlyForTheSameUser) {
    const fs::path socket = privateSocket();
    std::unique_ptr<ipc::CommandServer> server = StartScriptCommandServer(socket);
    ASSERT_NE(server, nullptr);

    ipc::CommandResult result = ipc::SendCommand(socket, {"cmra", "note", std::nullopt}, 5);
    ASSERT_TRUE(result.delivered) << result.error;
    EXPECT_FALSE(result.reply.has_value());
    result = ipc::SendCommand(socket, {"nelv", "paus", std::nullopt}, 5);
    ASSERT_TRUE(result.delivered) << result.error;
    ASSERT_TRUE(result.reply.has_value());
    EXPECT_EQ(result.reply->text, "ERROR: unknown command 'nelv' 'paus'");
    EXPECT_TRUE(messages().empty()) << "nothing runs on the server's thread";
    // The loop's idle work carries it out.
    fClock.clock().advance(10);
    Serve();
    EXPECT_EQ(messages(), std::vector<std::string>{"Got Message from CameraApp"});

    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && nobody != nullptr && nobody->pw_uid != 0) {
        // The folder and socket are opened up so that only the peer check stands between the other user and us.
        ::chmod(fTemp.path().c_str(), 0711);
        ::chmod(socket.parent_path().c_str(), 0711);
        ::chmod(socket.c_str(), 0666);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                ::_exit(99);
            const ipc::CommandResult refused = ipc::SendCommand(socket, {"aevt", "quit", std::nullopt}, 5);
            ::_exit(refused.delivered ? 1 : 0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user's command got a reply";
        EXPECT_EQ(server->refusedCount(), 1);
        fClock.clock().advance(10);
        Serve();
        EXPECT_FALSE(fStation->IsDone()) << "the refused quit was not carried out";
    }
    // The owner's quit ends the station without questions.
    ASSERT_TRUE(ipc::SendCommand(socket, {"aevt", "quit", std::nullopt}, 5).delivered);
    fClock.clock().advance(10);
    Serve();
    EXPECT_TRUE(fStation->IsDone());
    EXPECT_TRUE(fAlerts->requests().size() == 1) << "only the camera notice was shown";
}

} // namespace
