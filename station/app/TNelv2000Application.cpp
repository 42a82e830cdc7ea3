#include "station/app/TNelv2000Application.h"

#include "foundation/FileDeleting.h"
#include "foundation/Messages.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/SystemInfo.h"
#include "platform/macapp/TCompositeWindow.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TWindow.h"
#include "platform/posix/FileLock.h"
#include "platform/quickdraw/Fonts.h"
#include "prefs/AllPreferences.h"
#include "prefs/InputPrefs.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/SettingsRecords.h"
#include "station/app/AccessIOHandler.h"
#include "station/app/ProcessLookup.h"
#include "station/app/ScriptCommands.h"
#include "station/app/SettingsCommand.h"
#include "station/app/SittingStart.h"
#include "station/app/StartUpSplash.h"
#include "station/app/StationFolderTree.h"
#include "station/camera/CameraInputHandlers.h"
#include "station/editor/WalkingAnts.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TCacheFileHandler.h"
#include "station/input/TDummyCameraHandler.h"
#include "station/input/TNELVFileHandler.h"
#include "station/preview/ExternalMonitors.h"
#include "station/preview/SlideShow.h"
#include "station/printcount/TPrintCountWindow.h"
#include "station/printing/TPrintQueueWindow.h"
#include "widgets/TFloatWindowHandler.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

TNelv2000Application* gNelvApplication = nullptr;
bool gOSXSytemVersion = false;

constexpr IDType kTemplateEditorWindowID = FOUR_CHAR_CODE("tmpd");
constexpr IDType kWalkingAntsWindowID = FOUR_CHAR_CODE("junk");
constexpr long kApplicationIdleTicks = 6;
constexpr IDType kNoticeWindowID = FOUR_CHAR_CODE("noto");
constexpr IDType kMediaWindowID = FOUR_CHAR_CODE("meda");
constexpr SInt16 kFileMenu = 2;
constexpr SInt16 kAlternateFileMenu = 12;
constexpr SInt16 kWindowMenu = 3;

// The installed font families in the order of their names. The font layer numbers each family from 1024 up.
std::vector<std::string> InstalledFontNames() {
    constexpr SInt16 kFirstFamilyNumber = 1024;
    std::vector<std::string> names;
    for (SInt32 number = kFirstFamilyNumber; number <= 0x7FFF; ++number) {
        Str255 name;
        GetFontName(SInt16(number), name);
        if (name[0] != 0)
            names.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TNelv2000Application* GetNelvApplication() {
    return gNelvApplication;
}

void setIsOSXSystemVersion(bool on) {
    gOSXSytemVersion = on;
}

bool isOSXSystemVersion() {
    return gOSXSytemVersion;
}

TWindow* gPrintQueueWindow = nullptr;

TNelv2000Application::TNelv2000Application() {
    SetDocumentTypes(kStationSignature, {kStationDocumentType});
    gPrintQueueWindow = nullptr;
    gApplicationCreator = kStationSignature;
    Str255 version;
    GetSoftwareVersion(version);
    fVersion = CStr255_AC(version);
    gNelvApplication = this;
    fAccessIOHandler = std::make_unique<AccessIOHandler>();
    SetPreviewTriggerBoard(fAccessIOHandler.get());
    // The idle work runs ten times a second.
    SetIdleFreq(kApplicationIdleTicks);
    // The menu bar, from the bundle's menus (none without them, as in tests that bring no resources).
    for (SInt16 id : kStationMenuBar)
        if (GetMenuHandle(id) == nullptr)
            if (MenuHandle menu = GetMenu(id))
                InsertMenu(menu, 0);
    // The printer menu and menu 1044 are in the menu list from the start: start-up reads and disables their items.
    for (SInt16 id : kStationSubMenus)
        if (GetMenuHandle(id) == nullptr)
            if (MenuHandle menu = GetMenu(id))
                InsertMenu(menu, hierMenu);
}

TNelv2000Application::~TNelv2000Application() {
    DestroyApplicationSplashScreen();
    // The monitor windows go with their server, before the other windows.
    delete getTExternalVideoWindowServer();
    CloseAllWindows();
    for (SInt16 id : kStationMenuBar)
        if (MenuHandle menu = GetMenuHandle(id))
            DisposeMenu(menu);
    for (SInt16 id : kStationSubMenus)
        if (MenuHandle menu = GetMenuHandle(id))
            DisposeMenu(menu);
    if (getFloatWindowHandler() == fFloatWindowHandler.get())
        SetFloatWindowHandler(nullptr);
    if (gNelvApplication == this)
        gNelvApplication = nullptr;
    if (PreviewTriggerBoard* board = SetPreviewTriggerBoard(nullptr); board != fAccessIOHandler.get())
        SetPreviewTriggerBoard(board);
}

void TNelv2000Application::DoInitialState() {
    TApplication::DoInitialState();
    INelv2000Application();
    InitializeApplication();
    TCompositeWindow::Register();
}

void TNelv2000Application::INelv2000Application() {
    if (MenuHandle fonts = GetMenuHandle(kFontsMenu))
        for (const std::string& name : InstalledFontNames()) {
            // The name is set literally: a font named with a menu metacharacter keeps its name.
            AppendMenu(fonts, CStr255_AC("x"));
            SetMenuItemText(fonts, CountMenuItems(fonts), CStr255_AC(name));
        }
    if (IsAnotherCopyRunning()) {
        // Starting the station again means wanting the one that runs: it comes to the front and this copy ends.
        // A copy that cannot be reached (another session's or user's, one still starting) is only told of.
        if (BringRunningCopyForward())
            std::fprintf(stderr, "Nelv-X: another copy is already running; it was brought to the front\n");
        else
            DisplayNormalMessage("Another version of NELV-X is already running\xC9");
        EndProcess();
    }
}

namespace {

// In the application folder, the root of the station's folder tree.
constexpr const char* kFolderTreeLockFile = ".Nelv-X.lock";

// Held for the process's whole run once taken; false when another copy holds it or it cannot be taken at all.
bool TakeFolderTreeLock() {
    static std::unique_ptr<posix::FileLock> held;
    if (held)
        return true;
    const std::filesystem::path file = cocoa::ApplicationFolder() / kFolderTreeLockFile;
    posix::FileError error;
    bool heldElsewhere = false;
    held = posix::FileLock::TryLockFor(file, std::chrono::milliseconds(500), &error, &heldElsewhere);
    if (held)
        return true;
    if (!heldElsewhere)
        std::fprintf(stderr, "Nelv-X: the folder lock %s could not be taken (%s); the station does not start\n",
                     file.c_str(), error.message.c_str());
    return false;
}

} // namespace

bool TNelv2000Application::IsAnotherCopyRunning() {
    // Two copies started at the same instant: the lock lets exactly one of them run. The user's lock is how other
    // programs find the running copy; it cannot be had without a runtime folder, and copies of other users or
    // sessions (cron, ssh, su) each have their own.
    std::string error;
    bool heldElsewhere = false;
    if (!TakeStationInstanceLock(&error, &heldElsewhere)) {
        if (heldElsewhere) {
            fRunningCopyServes = true;
            return true;
        }
        std::fprintf(stderr, "Nelv-X: the single-instance lock could not be taken (%s); no other copy can be found\n",
                     error.c_str());
    }
    // What guards the sittings is the lock in the station's folder tree, which every copy that works on it meets
    // whoever runs it: a copy that cannot take it does not run.
    return !TakeFolderTreeLock();
}

bool TNelv2000Application::BringRunningCopyForward() {
    // Only the copy that holds the user's lock serves the socket asked; a copy met through the folder tree alone has
    // another (this copy's own, perhaps).
    if (!fRunningCopyServes)
        return false;
    std::string why;
    if (BringRunningStationForward(&why))
        return true;
    std::fprintf(stderr, "Nelv-X: the running copy did not come to the front (%s)\n", why.c_str());
    return false;
}

void TNelv2000Application::EndProcess() {
    std::_Exit(0);
}

UInt32 TNelv2000Application::HeldModifiers() {
    return GetCurrentKeyModifiers();
}

OSErr TNelv2000Application::QuerySystemVersion(long& version) {
    version = cocoa::SystemVersionCode();
    return noErr;
}

// Splash window

void TNelv2000Application::CreateApplicationSplashScreen() {
    DestroyApplicationSplashScreen();
    fSplashWindow = MyStartupSplashWindowCreate(nullptr);
}

void TNelv2000Application::UpdateSplashScreenMessage(const CStr255_AC& text) {
    MyStartUpSplashWindowUpdateStatus(fSplashWindow, text);
}

void TNelv2000Application::DestroyApplicationSplashScreen() {
    if (fSplashWindow != nullptr) {
        TWindow* splash = fSplashWindow;
        fSplashWindow = nullptr;
        MyStartupSplashWindowDestroy(splash);
    }
    ParamText(CStr255_AC(""), CStr255_AC(""), CStr255_AC(""), CStr255_AC(""));
}

// Activation

void TNelv2000Application::RegainControl(bool checkClipboard) {
    TApplication::RegainControl(checkClipboard);
    TWindow* editor = FindWindowWithIdentifier(kTemplateEditorWindowID);
    if (editor == nullptr)
        return;
    if (TWindow* preview = FindWindowWithIdentifier(kPreviewWindowIdentifier))
        preview->Show(false, true);
    editor->Select();
    editor->Show(true, true);
}

void TNelv2000Application::HandleActivateEvent(TToolboxEvent* event) {
    TApplication::HandleActivateEvent(event);
    if (TWindow* notice = FindWindowWithIdentifier(kNoticeWindowID); notice != nullptr && notice->IsShown())
        notice->SendBehind(nullptr);
    if (TWindow* media = FindWindowWithIdentifier(kMediaWindowID))
        media->Select();
}

// Menus of the working windows

void InstallNewMenu(SInt16 menuID) {
    if (GetMenuHandle(menuID) != nullptr)
        return;
    if (MenuHandle menu = GetMenu(menuID))
        InsertMenu(menu, 0);
}

void UnInstallNewMenu(SInt16 menuID) {
    if (MenuHandle menu = GetMenuHandle(menuID))
        DisposeMenu(menu);
}

void InstallNewFileMenu() {
    UnInstallNewMenu(kFileMenu);
    if (GetMenuHandle(kAlternateFileMenu) == nullptr)
        if (MenuHandle menu = GetMenu(kAlternateFileMenu))
            InsertMenu(menu, kWindowMenu);
}

void UnInstallNewFileMenu() {
    UnInstallNewMenu(kAlternateFileMenu);
    if (GetMenuHandle(kFileMenu) == nullptr)
        if (MenuHandle menu = GetMenu(kFileMenu))
            InsertMenu(menu, kWindowMenu);
}

// Keys

void TNelv2000Application::DoKeyEvent(TToolboxEvent* event) {
    if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && handler->DoHandleMyKeys(event))
        return;
    TApplication::DoKeyEvent(event);
}

// The input handler

void TNelv2000Application::initializeInputHandler() {
    TNELVFileHandler* handler = nullptr;
    switch (getMyInputPrefs()->inputType) {
    case kKodakInputType: {
        auto* kodak = new TKodakCameraHandler;
        kodak->ICameraHandler();
        kodak->SetCameraBrand(kKodakCameraBrand);
        handler = kodak;
        break;
    }
    case kNikonInputType: {
        auto* nikon = new TNikonCameraHandler;
        nikon->ICameraHandler();
        handler = nikon;
        break;
    }
    case kCanonInputType: {
        auto* canon = new TMyCanonCameraHandler;
        canon->ICameraHandler();
        handler = canon;
        break;
    }
    default: {
        auto* dummy = new TDummyCameraHandler;
        dummy->IDummyCameraHandler();
        handler = dummy;
        break;
    }
    }
    delete setCurrentInputHandler(handler);
    // The camera part of the same object (none for a handler that has no camera side).
    setCurrentCameraHandler(dynamic_cast<TCameraHandler*>(handler));
    handler->SetRotation(getMyInputPrefs()->rotation);
}

void TNelv2000Application::destroyFileHandler(SInt16) {
    // The handler is destroyed as the kind it actually is (its virtual destructor), whatever kind is named.
    setCurrentCameraHandler(nullptr);
    if (TNELVFileHandler* handler = setCurrentInputHandler(nullptr))
        delete handler;
}

// The record's fields in their stored order: shown at start-up, then shown at quit.
bool PrintCountShownAtStartup() {
    return getMyPrintCountPrefs()->fields[0] != 0;
}

bool PrintCountShownAtQuit() {
    return getMyPrintCountPrefs()->fields[1] != 0;
}

void TNelv2000Application::ShowPrintCount() {
    ShowPrintCountWindow(kStationPrintCountWindowView);
}

// Idle work

Point TNelv2000Application::CurrentMouse() {
    Point where{0, 0};
    GetMouse(&where);
    return where;
}

bool TNelv2000Application::DoIdle(IdlePhase phase) {
    // Commands of the helper programs run here, between events, on the main thread.
    ServePendingScriptCommands(*this);
    if (phase != idleContinue || fIdleRunning)
        return false;
    fIdleRunning = true;
    TWindow* start = GetStartWindow();
    if (start == nullptr || !start->IsShown()) {
        if (TWindow* ants = FindWindowWithIdentifier(kWalkingAntsWindowID)) {
            RotateAnts();
            ants->ForceRedraw();
        }
        if (auto* queue = dynamic_cast<TPrintQueueWindow*>(gPrintQueueWindow);
            queue != nullptr && queue->IsShown() && queue->IsRunning())
            queue->DoIdleQueue();
        TNELVFileHandler* handler = getCurrentInputHandler();
        if (handler != nullptr && InputPollingFlag() && handler->IsStartSitting()) {
            handler->Check4NewFiles();
            handler->CheckIfNeedToPrint();
        }
    }
    // The slide show starts by itself over the active preview window once the mouse has rested for the idle time.
    TWindow* preview = FindWindowWithIdentifier(kPreviewWindowIdentifier);
    if (preview != nullptr && GetActiveWindow(false) == preview) {
        const Point mouse = CurrentMouse();
        if (mouse.h != fLastMouse.h || mouse.v != fLastMouse.v) {
            fLastMouse = mouse;
            fLastMouseMove = TickCount();
        }
        const tSlideShowPrefStruct* slides = getMySlideShowPrefs();
        if (slides->startWhenIdle != 0 && !isSlideShowActive() &&
            TickCount() - fLastMouseMove > UInt32(slides->idleTime) * 60) {
            fLastMouseMove = TickCount();
            startSlideShow(true);
        }
    }
    fIdleRunning = false;
    return false;
}

// Ways out

void TNelv2000Application::Close() {
    deleteCacheFileHandler();
    if (TWindow* camera = FindWindowWithIdentifier(kCameraWindowIdentifier)) {
        camera->SetFreeOnClosing(true);
        camera->Close();
    }
    // Only the files directly inside the miscellaneous folder go; its sub-folders stay.
    if (gMiscellaneousFolder.vRefNum != 0 || gMiscellaneousFolder.parID != 0)
        deleteAllFilesInFolder(gMiscellaneousFolder);
    SavePreferences();
    destroyFileHandler(getMyInputPrefs()->inputType);
    TApplication::Close();
}
