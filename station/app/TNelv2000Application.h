// The station's one application object: its start-up (the refusal of a second copy, the folder tree, the settings,
// the stored folders, the commands that open the start window and make the input handler), the menu commands the
// target chain hands up from windows and views, and the start window, splash window, floating-window keeper and
// input handler it owns.
#pragma once

#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TApplication.h"

#include <memory>
#include <vector>

namespace ipc {
struct AppleEvent;
}
class AccessIOHandler;
class TFloatWindowHandler;
class TNELVFileHandler;
class TWindow;
class TPrintQueueWindow;

// The application's document type (its signature, kStationSignature, is the process look-up's).
constexpr OSType kStationDocumentType = FOUR_CHAR_CODE("TEXT");

// Menu commands the application object carries out itself.
enum : CommandNumber {
    cAboutNelv = 1,
    cNothing20 = 20,
    cReturnToStartWindow = 1000,
    cCopyLegacyPreferences = 1352,
    cCloseActiveWindow = 1305,
    cOpenStartWindow = 1311,
    cCreateInputHandler = 1312,
    cStartUpDone = 1313,
    cRunStartUpAgain = 1314,
    cShowPrintCount = 1351,
    cRetileImages = 1156,
    cSortByDatabaseField = 1254,
    // The input list's copies: all or the marked pictures into the current sitting folder or the main images
    // folder, and every picture cropped (the copies into a chosen folder and type are the handler's 1190, 1191).
    cSaveAllToSittingFolder = 1052,
    cSaveAllToImagesFolder = 1054,
    cSaveMarkedToSittingFolder = 1160,
    cSaveMarkedToImagesFolder = 1161,
    cSaveCropped = 1229,
    cGrabImage = 1083,
    // Commands whose open dialog lists files of their own types.
    cOpenPictures = 1201,
    cOpenSettings = 1204,
    cOpenColorProfile = 1072,
    cStopBehaviours = 1186,
    cRestartBehaviours = 1218,
    cOpenOperationsManual = 1401,
    // The camera window, the print queue window, the session queue palette, the N-up order window and the
    // customer database window.
    cOpenCameraWindow = 1086,
    cOpenPrintQueueWindow = 1173,
    cOpenSessionPrintWindow = 1404,
    cOpenNUpPOSWindow = 1408,
    cOpenCustomerDatabase = 1250,
    // Sittings and the preview window.
    cNewPreviewImages = 1200,
    cNewPCCardSitting = 1202,
    cStartDirectConnect = 1203,
    cChoosePreviewImages = 1205,
    cQuitWithoutQuestions = 8888,
};
// The script quit arrives as this code in place of a command number.
constexpr CommandNumber cScriptQuit = FOUR_CHAR_CODE("quit");

// The input types of the tethered cameras, each with a handler of its own.
constexpr SInt16 kKodakInputType = 7;
constexpr SInt16 kNikonInputType = 17;
constexpr SInt16 kCanonInputType = 18;

// Resources of the start-up and the quit.
constexpr SInt16 kStartWindowView = 1000;
constexpr SInt16 kPrintQueueWindowView = 1003;
constexpr SInt16 kCameraWindowView = 1211;
constexpr SInt16 kQuitAlertID = 1000;
constexpr SInt16 kPrinterMenu = 1008;
constexpr SInt16 kMenu1044 = 1044;
constexpr SInt16 kFontsMenu = 4000;
// The menus of the menu bar, in order.
constexpr SInt16 kStationMenuBar[] = {1, 2, 3};
// The application's menus that are not in the bar but in the menu list (the fonts menu gets its items at start-up).
constexpr SInt16 kStationSubMenus[] = {kPrinterMenu, kMenu1044, kFontsMenu};
// The slide-show behaviour's identifier.
constexpr IDType kSlideShowBehaviorID = FOUR_CHAR_CODE("ssbh");

class TNelv2000Application : public TApplication {
public:
    TNelv2000Application();
    ~TNelv2000Application() override;

    // Start-up
    // The framework calls it once as its loop starts: the second-stage initialisation, then InitializeApplication.
    void DoInitialState() override;
    // Appends the installed fonts to menu 4000; refuses a second copy of the station (message, then the end).
    void INelv2000Application();
    // The start-up work; also run again in full by command 1314.
    void InitializeApplication();

    // Splash window of the start-up
    void CreateApplicationSplashScreen();
    virtual void UpdateSplashScreenMessage(const CStr255_AC& text);
    void DestroyApplicationSplashScreen();
    TWindow* GetSplashWindow() const { return fSplashWindow; }

    // Menus and commands
    void DoSetupMenus() override;
    void DoMenuCommand(CommandNumber commandNumber) override;
    void DoKeyEvent(TToolboxEvent* event) override;
    // Between events: the walking ants, the print queue and the sitting's new pictures while the start window is
    // hidden, and the slide show's automatic start over the active preview window.
    bool DoIdle(IdlePhase phase) override;
    // A command from a helper program or the system (its number from the command table, ScriptCommands.h): quit,
    // the barcode and disc-burn helpers' statuses, the camera helper's notice, the image-list refresh.
    virtual void DoScriptCommand(long command, const ipc::AppleEvent& event);
    // On the way out: the cache-file handler, the miscellaneous folder's files, the settings, the input handler.
    void Close() override;
    // Coming to the front again: an open template editor window stays in front of the preview window.
    void RegainControl(bool checkClipboard) override;
    // A shown 'noto' window goes behind the others, a 'meda' window to the front.
    void HandleActivateEvent(TToolboxEvent* event) override;

    // The open dialog's file types: pictures for 1201, settings files for 1204, colour profiles for 1072.
    void GetFileTypeList(CommandNumber itsCommandNumber, std::vector<OSType>& fileTypes) override;

    // The input handler
    void initializeInputHandler();
    void destroyFileHandler(SInt16 type);
    void ShowPrintCount();

    // The preview window: opened on the current input list (true when it opened), on chosen files or a folder, or
    // empty.
    bool DoCreatePreviewImageWindow(SInt16 count);
    bool DoNewPreviewImages(bool chooseFolder);
    // The pictures of those sub-folders of a chosen folder whose names begin with a typed base name.
    bool DoPreviewImagesWithBaseName();
    bool EnterPreviewWindowWithoutImages();
    bool EnterPreviewWindowWithoutImagesWithSettingDirectory();
    // Files handed over by the Finder (a list of FSSpec pointers): previewed while the start window is in front or
    // a preview window is open.
    void OpenOld(CommandNumber itsCommandNumber, CList_AC* files) override;
    void PreviewFromDirectory(CList_AC* files);
    // The preview window the entry points opened while it is still open, else none.
    TWindow* GetPreviewWindow() const;

    // Sittings: from the current input handler (tethered camera, hot folder or card folder); the menu's card
    // sitting; the free-space warning before either.
    void StartDirectConnectWithoutCard();
    // The start window's sitting from the camera's memory card: with the card-copy scheme (2) the card's pictures
    // are copied into a new sitting folder; otherwise the camera's card is counted, erased when the operator
    // confirms, and the preview opens on the new sitting.
    void StartNewDirectConnectWithCard();
    void NewPCCardSitting(SInt16 scheme);
    void CheckForAvailableHardDiskSpace();

    // The batch jobs of the start window: the orders of chosen pictures printed, their customer information files
    // made, the current canvas printed for every customer of a chosen folder. Each leaves the input list empty.
    void PrintAllOrders();
    void CreateCustomerInfoFiles();
    void PrintCanvasForAllFilesInFolder();

    // The e-mail kiosk: the customer's folder (or today's custom folder name), then the picture and its addresses.
    void FindImageAndEnterEmail();

    // What the application owns (the start window is kept by the shell: GetStartWindow, SettingsCommand.h)
    TFloatWindowHandler* GetFloatWindowHandler() const { return fFloatWindowHandler.get(); }
    const CStr255_AC& GetVersionText() const { return fVersion; }

protected:
    // Where start-up meets the machine; tests replace them to watch what start-up asks.
    // Takes the station's single-instance lock: true when another copy of the station holds it.
    virtual bool IsAnotherCopyRunning();
    // Asks the running copy to come to the front: whether it answered.
    virtual bool BringRunningCopyForward();
    // Ends the process at once (a refused second copy, a system too old): nothing is saved.
    virtual void EndProcess();
    // The keys held down, as GetCurrentKeyModifiers answers them.
    virtual UInt32 HeldModifiers();
    // Gestalt's system version: noErr and the code, or the query's error.
    virtual OSErr QuerySystemVersion(long& version);
    // The main images folder's volume: noErr with its free and total bytes, or the query's error.
    virtual OSErr QueryFreeSpace(UInt64& freeBytes, UInt64& totalBytes);

private:
    bool fRunningCopyServes = false; // the copy that runs holds the user's lock and serves its socket
    // The steps of start-up that have their own procedure.
    void ValidateStoredFolders();
    void OpenStartWindow();
    // Command 1352: "NELV-X v12 Prefs" of the executable's own folder over the legacy preference file.
    void CopyLegacyPreferencesFromOwnFolder();
    // Commands 1086 and 1173: the camera window (opened anew unless open) and the print queue window (made once).
    void OpenCameraWindow();
    void OpenPrintQueueWindow();
    // Command 36, 1000, 8888 and the ways out.
    // The quit: from another window it first returns to the start window, and with `askThere` goes on to ask
    // there, as from the start window (a script's quit ends the program itself).
    void DoQuitCommand(bool askThere = true);
    void ReturnToStartWindow();
    // Quit or return with the layout editor in front: command 36 to its layout view; false for another window.
    bool PostQuitToLayoutEditor(TWindow* front);
    // Script command 44: the quit without the confirmation alert, from any window.
    void DoScriptQuit();
    // The mouse position the slide show's idle timer watches (tests replace it).
    virtual Point CurrentMouse();
    void QuitThroughFramework();
    // The end of a sitting that failed or went on without the preview window.
    void EndSittingWithoutPreview(bool cleanCard);
    // The preview window, opened empty (barcode mode when asked).
    bool OpenEmptyPreviewWindow(bool barcodeMode);
    // The preview window on the `count` pictures listed, with the folder they came from made the handler's current
    // folder; no pictures (outside school photography) is reported instead.
    bool OpenPreviewOnList(TNELVFileHandler& handler, SInt16 count, SInt16 vRefNum, SInt32 dirID);

    CStr255_AC fSittingDate;
    CStr255_AC fSittingTime;
    TWindow* fPreviewWindow = nullptr;
    std::unique_ptr<TFloatWindowHandler> fFloatWindowHandler;
    // The trigger board's handler, the preview window's board while the application lives.
    std::unique_ptr<AccessIOHandler> fAccessIOHandler;
    TWindow* fSplashWindow = nullptr;
    Point fLastMouse{0, 0};
    UInt32 fLastMouseMove = 0;
    bool fIdleRunning = false;
    CStr255_AC fVersion;
};

// The print queue window once command 1173 or the first request has made it (none before), kept for the life of
// the process.
extern TWindow* gPrintQueueWindow;
// The print queue window, made (hidden) when there is none yet; null when it cannot be made.
TPrintQueueWindow* GetPrintQueueWindow();

// The one application object (null before it is made and after it is gone).
TNelv2000Application* GetNelvApplication();

// The menu bar of the preview window and the layout editor: a menu of the resources added at the end of the bar,
// taken out again; the file menu 2 replaced by menu 12 (before menu 3) and back.
void InstallNewMenu(SInt16 menuID);
void UnInstallNewMenu(SInt16 menuID);
void InstallNewFileMenu();
void UnInstallNewFileMenu();

// Shell state readers.
// The print-count record's two flags: the counts shown once start-up is done, and at a quit from the start window.
bool PrintCountShownAtStartup();
bool PrintCountShownAtQuit();
void setIsOSXSystemVersion(bool on);
bool isOSXSystemVersion();
