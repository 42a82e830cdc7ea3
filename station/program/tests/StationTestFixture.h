// The station's application object as the program starts it, headless, for the tests: the machine's answers
// scripted and what start-up asks recorded; a fixture with its own folders, user defaults and hooks.
#pragma once

#include "cmake/TestPaths.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/AllPreferences.h"
#include "prefs/FolderReferences.h"
#include "prefs/InputPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OperatorPassword.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SettingsExport.h"
#include "prefs/SettingsFiles.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/SettingsCommand.h"
#include "station/app/SettingsFileCommands.h"
#include "station/app/StartUpFolders.h"
#include "station/app/StartUpSplash.h"
#include "station/app/StationClasses.h"
#include "station/app/StationCursors.h"
#include "station/app/TMainWindow.h"
#include "station/app/TNelv2000Application.h"
#include "station/camera/CameraInputHandlers.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/input/TCacheFileHandler.h"
#include "station/input/TDummyCameraHandler.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layoutkeying/ChromaKeyOrderWindow.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/program/StationHooks.h"
#include "widgets/TFloatWindowHandler.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "ƒ" as it lies on disk.
const std::string kF = "\xC6\x92";

// The real process end never returns: the test's stops the start-up where it stands.
struct ProcessEnded {};

// The application object with the machine's answers scripted and what start-up asks of it recorded.
// The preview window made from its description, opened and in that mode; none when it cannot be made.
inline TPreviewImageWindow* OpenPreviewWindowIn(SInt16 mode) {
    SetupGlobal4WindowSizes();
    auto* window = dynamic_cast<TPreviewImageWindow*>(gViewServer->NewTemplateWindow(kPreviewWindowView, nullptr));
    if (window == nullptr)
        return nullptr;
    window->Open();
    window->DoModeChange(mode, true);
    return window;
}
// The page of a template mode's preview window, none when it shows none.
inline TDropView* PreviewWindowPageIn(TPreviewImageWindow& window, SInt16 mode) {
    TView* main = window.GetPreviewMainView(mode);
    return main != nullptr ? dynamic_cast<TDropView*>(main->FindSubView(FOUR_CHAR_CODE("view"))) : nullptr;
}

// The page made a page of 4 by 3 inches with one frame of an inch, an inch from the top (a chroma-key template's);
// its frame.
inline TDropPreviewImage* MakeOneFramePage(TDropView& page) {
    page.CleanUp();
    page.fWidthInches = 4;
    page.fHeightInches = 3;
    page.fPageWidth = 288;
    page.fPageHeight = 216;
    auto* object = new TImageObject;
    object->IImageObject(CLongRect_AC(LayoutFixed(0), LayoutFixed(72), LayoutFixed(72), LayoutFixed(144)));
    object->SetConstants();
    page.AddObject(object);
    page.BuildViews(CLongRect_AC(0, 0, 400, 400));
    return dynamic_cast<TDropPreviewImage*>(page.GetFirstViewOfType(TDropView::kFrameIdentifier));
}

class TTestStation : public TNelv2000Application {
public:
    void UpdateSplashScreenMessage(const CStr255_AC& text) override {
        fSplashLines.push_back(text.ToString());
        fSplashOpenAtEachLine = fSplashOpenAtEachLine && GetSplashWindow() != nullptr;
        TNelv2000Application::UpdateSplashScreenMessage(text);
    }
    void DoMenuCommand(CommandNumber commandNumber) override {
        fCommands.push_back(commandNumber);
        // The print-count window is posed modally: answered with OK as soon as it is up.
        if (commandNumber == cShowPrintCount)
            PostCommand(new TWhileModal(
                [this] {
                    TWindow* posed = GetModalWindow();
                    if (posed != nullptr)
                        posed->Dismiss(FOUR_CHAR_CODE("ok  "));
                    return posed != nullptr;
                },
                std::chrono::steady_clock::now() + std::chrono::seconds(60)));
        TNelv2000Application::DoMenuCommand(commandNumber);
        if (commandNumber == cStartUpDone && fOnceStarted)
            fOnceStarted();
    }
    std::function<void()> fOnceStarted;

    std::vector<std::string> fSplashLines;
    bool fSplashOpenAtEachLine = true;
    std::vector<CommandNumber> fCommands;
    bool fAnotherCopy = false;
    bool fAnotherCopyAnswers = false; // the running copy comes to the front when asked
    UInt32 fModifiers = 0;
    OSErr fVersionError = noErr;
    long fVersion = 0x104B;
    int fEnds = 0;

protected:
    bool IsAnotherCopyRunning() override { return fAnotherCopy; }
    bool BringRunningCopyForward() override { return fAnotherCopyAnswers; }
    void EndProcess() override {
        ++fEnds;
        throw ProcessEnded{};
    }
    UInt32 HeldModifiers() override { return fModifiers; }
    OSErr QuerySystemVersion(long& version) override {
        version = fVersion;
        return fVersionError;
    }
};

class ScriptedOpenPanel : public cocoa::NSOpenPanelPresenter {
public:
    explicit ScriptedOpenPanel(std::string answer) : fAnswer(std::move(answer)) {}
    std::optional<std::string> runModal(const cocoa::NSOpenPanelRequest&) override {
        ++fRuns;
        return fAnswer;
    }
    std::string fAnswer;
    int fRuns = 0;
};

class StationStartUp : public FrameworkFixture {
protected:
    StationStartUp()
        : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X"), fRegistry(fTemp.path() / "registry") {
        fApp.reset();
        InstallStationHooks();
        fApplicationFolder = fTemp.path() / "Applications";
        fs::create_directories(fApplicationFolder / "Nelv-X.app/Contents/MacOS");
        cocoa::SetExecutablePath(fApplicationFolder / "Nelv-X.app/Contents/MacOS/Nelv-X");
        fs::create_directories(fTemp.path() / "defaults");
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.stationstartup");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        setenv("XDG_DATA_HOME", (fTemp.path() / "data").c_str(), 1);
        RegisterMacAppClasses();
        NewStation();
    }
    ~StationStartUp() override {
        // The cache files' folder lies in this test's folders.
        deleteCacheFileHandler();
        // The graphics folder named by the start-up goes with this test's folders.
        SetOverlayGraphicsFolder(FSSpec{});
        DisposePreferenceDocument();
        fApp.reset();
        setCurrentCameraHandler(nullptr);
        delete setCurrentInputHandler(nullptr);
        cocoa::SetOpenPanelPresenter(nullptr);
        gPasswordStruct = tPasswordStruct{};
        gPassword[0] = 0;
        unsetenv("XDG_DATA_HOME");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        cocoa::SetExecutablePath({});
    }

    // A new application object in place of the one before (its windows, menus and input handler go with it).
    void NewStation() {
        fApp.reset();
        setCurrentCameraHandler(nullptr);
        delete setCurrentInputHandler(nullptr);
        fStation = new TTestStation;
        fApp.reset(fStation);
    }
    // The start-up as the framework's loop begins it, then the passes that run its posted commands.
    void StartUp() {
        fStation->DoInitialState();
        Serve();
    }
    // Pictures of these names written into the folder "pictures" of the test's folder and added to the current
    // input list, in that order; the folder.
    fs::path AddPictures(const std::vector<std::string>& names) {
        const fs::path folder = fTemp.path() / "pictures";
        fs::create_directories(folder);
        TNELVFileHandler* handler = getCurrentInputHandler();
        SInt16 volume = 0;
        SInt32 folderID = 0;
        EXPECT_TRUE(files::FolderID(folder, &volume, &folderID));
        for (const std::string& name : names) {
            testing_support::WriteBytes(folder / name, testing_support::EncodeGrayJPEG(64, 48));
            FSSpec spec{};
            EXPECT_EQ(FSMakeFSSpec(volume, folderID, CStr255_AC(name.c_str()), &spec), noErr) << name;
            EXPECT_TRUE(handler != nullptr && handler->AddFileToList(spec)) << name;
        }
        return folder;
    }
    // A chroma-key template of 2 by 3 inches, one frame over the whole page, written into the test's folder.
    FSSpec WriteChromaKeyTemplate(const char* name) {
        CList_AC objects;
        auto* frame = new TImageObject;
        frame->IImageObject(CLongRect_AC(0, 0, LayoutFixed(144), LayoutFixed(216)));
        objects.InsertLast(frame);
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, tLayoutPage{216, 144, 2, 3, 72}, objects);
        DeleteLayoutObjectList(&objects);
        std::ofstream(fTemp.path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.GetBuffer().data()), std::streamsize(stream.GetSize()));
        SInt16 volume = 0;
        SInt32 folderID = 0;
        EXPECT_TRUE(files::FolderID(fTemp.path(), &volume, &folderID));
        FSSpec spec{};
        EXPECT_EQ(FSMakeFSSpec(volume, folderID, CStr255_AC(name), &spec), noErr) << name;
        return spec;
    }
    // The chroma-key order window, open, with `results` result views on the template, result view n showing
    // picture n, and its drop view.
    static T_NUPCKViewWindow* OpenChromaKeyOrderWindow(const FSSpec& chromaKeyTemplate, SInt16 results) {
        auto* orders = new T_NUPCKViewWindow;
        for (SInt16 n = 1; n <= results; ++n) {
            auto* result = new TCKView;
            result->SetTemplate(chromaKeyTemplate);
            result->SetPictureNumber(n);
            orders->AddSubView(result);
            auto* picture = new TOffscreenPicture;
            picture->SetIdentifier(ResultPictureID(n));
            picture->SetFrame(CLongRect_AC(0, 0, 100, 150), false);
            result->AddSubView(picture);
        }
        auto* drop = new TDropView;
        drop->SetIdentifier(ID("drop"));
        drop->SetFrame(CLongRect_AC(0, 0, 200, 300), false);
        orders->AddSubView(drop);
        orders->Open();
        return orders;
    }
    std::vector<std::string> messages() {
        std::vector<std::string> shown;
        for (const AlertRequest& request : fAlerts->requests())
            shown.push_back(request.message);
        return shown;
    }
    static int count(const std::vector<std::string>& list, const std::string& text) {
        return int(std::count(list.begin(), list.end(), text));
    }
    void type(const std::string& text) {
        for (char c : text)
            fInput.keyDownAfter(++fTick, static_cast<unsigned char>(c));
        fInput.keyDownAfter(++fTick, chReturn);
    }

    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    fs::path fApplicationFolder;
    TTestStation* fStation = nullptr;
    UInt32 fTick = 0;
};

} // namespace
