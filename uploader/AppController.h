// The uploader's application controller: start-up, the single entry that starts a round (an open of a folder),
// the scan that picks the first uploadable picture and fills its upload item, and the handlers of the chain of
// notifications that carries the picture from being found to being filed away and then starts the next round.
// The state of the work is a handful of flags; each test of a flag and its set are one step under the lock, so
// two triggers at once start one round. Its roles are in AppController<Role>.cpp; its rules are plain functions in
// AppControllerDecisions.h.
#pragma once

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/OwnedThreads.h"
#include "platform/cocoa/NSNotificationCenter.h"
#include "platform/cocoa/PlistValue.h"
#include "uploader/PictureWriteCheck.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class HttpController;
class MainWindow;
namespace fsevents {
class FSEventStream;
}
namespace ipc {
class CommandServer;
struct AEDescriptor;
struct AppleEvent;
} // namespace ipc
namespace cocoa {
class NSTextField;
class NSTimer;
class NSView;
} // namespace cocoa

// The views the settings observations colour or enable, owned by the main window and the settings panel; each
// must outlive the controller's observations (they end with the controller). A missing one is null.
struct SettingsObservationViews {
    cocoa::NSTextField* sourcePath = nullptr;     // ibMainWindowLocalSourcePath
    cocoa::NSTextField* mirrorPath = nullptr;     // ibMainWindowLocalMirrorSitePath
    cocoa::NSTextField* alternatePath1 = nullptr; // ibQelHiResAlternatePath1
    cocoa::NSView* pref3View = nullptr;           // ibChangeablePref3View, holding the order-check box "nsbox1"
};

class AppController : public cocoa::NSApplicationDelegate {
public:
    AppController();
    ~AppController() override;

    // Start-up and quit
    void applicationWillFinishLaunching() override;
    void applicationDidFinishLaunching() override;
    void applicationWillTerminate() override;
    // Removes the empty folders below the source upload folder, except the folders directly inside it, showing
    // the maintenance window while it runs.
    void ibDeleteLocalFtpFolderIfEmpty();

    // Starting a round
    bool applicationOpenFile(const std::string& path);
    bool validateUserInfoBeforeUploading(const std::optional<std::string>& path);
    void ibUserClickedOnSynchronize();
    // Waits while an open runs, then opens the folder (the source upload folder when none is given: the follow-up
    // of each round).
    void openFileOnMainThread(const std::string& folder = {});
    static void startOpenFileThread(AppController* controller);

    // The folder watcher and the timers
    // Arms the one-shot re-scan timer on the main run loop when the auto-synchronize setting is on, or whatever it
    // says for a round the service ended with an error (from any thread, in the order asked); cancelling forgets an
    // armed one.
    void doSetupRetriggerTimerOnMainThread(bool evenWithoutAutoSynchronize = false);
    void doSetupRetriggerTimer(bool evenWithoutAutoSynchronize = false);
    void cancelRetriggerTimerOnMainThread();
    void cancelRetriggerTimer();
    std::shared_ptr<cocoa::NSTimer> getRepeatTimer() const;
    void doAutoResynchronize(bool evenWithoutAutoSynchronize = false);
    // The body of a watcher thread: installs the folder watcher over `folder` once per launch; its events post
    // "WatcherItemChanged", each starting a follow-up open. The watcher follows the source folder setting.
    void doWatchFolderInThread(const std::string& folder);
    void setIsInsideWatchFolderThread(bool value);
    bool isInsideWatchFolderThread() const { return fIsInWatchFolderInstaller; }
    // The folder the watcher watches now (empty when none), and how many events it has posted (tests).
    std::string watchedFolder() const;
    int watcherItemChangedCount() const { return fWatcherItemChanged; }
    // The seconds the watcher gathers events before it posts them (1 s).
    void setWatcherLatency(double seconds) { fWatcherLatency = seconds; }

    // The command interface (in the place of the Apple events): served while the program runs.
    void setupForAppleEventsForThisApp();
    // One command and its reply; on the main thread. Nothing for the quit event.
    std::optional<ipc::AEDescriptor> handleTestAEHandler(const ipc::AppleEvent& event);
    // A launch while a copy runs asks that copy to bring its window forward over the command interface; true
    // when it answered (this launch then ends: one uploader works on the folders).
    static bool askRunningCopyToReopen();
    // The main window shown in front of the others, the program activated (the reopen event).
    void bringMainWindowToFront();
    // The settings key list, built once.
    static const std::vector<std::string>& initPrefKeyNameArray();

    // Main window commands and state
    void ibClickedOnSynchronizeAgain();
    void forceProcessToPause();
    void doHandlePauseResumeButtonAsResume();
    void ibClickedOnHalt();
    void ibClickedOnQuit();
    cocoa::NSApplicationTerminateReply applicationShouldTerminate() override;
    bool userRequired() const { return fUserRequired; }
    // The settings panel: opened from the Preferences button (after the current picture when an upload runs) or
    // at start-up as a free panel; closed by its save-and-close button once the pre-flight check passes.
    void ibClickedOnOpenPref(bool fromButton);
    void doHandleOpenPrefPanel(bool fromButton);
    void saveLoginInfo();
    // The settings panel's buttons that save the settings (those of the settings key list, the password never) to a
    // property-list file the operator names in a save panel, and load them from one chosen in an open panel; and
    // what happens with the file chosen (nothing for a cancelled panel).
    void ibSavePrefToFile();
    void ibLoadPrefFromFile();
    void savePrefToFilePanelDidEnd(const std::optional<std::string>& chosen);
    void openPanelForLoadPrefDidEnd(const std::optional<std::string>& chosen);
    // The settings lock (state 1 open, 0 closed); forceLockedIcon switches the lock button to the wanted state.
    void ibClickedOnLockIcon(int state);
    void forceLockedIcon(int wantedState);
    // The folder choosers, and what happens with the folder chosen (nothing for a cancelled or empty choice).
    void ibClickedOnChangeLocalSourceFolder();
    void ibClickedOnChangeLocalMirrorSiteFolder();
    void ibClickedOnChangeQelSearchPath1();
    void openPanelDidEnd(const std::optional<std::string>& chosen, const std::string& settingKey);
    // Shows an existing folder in the file manager through the bundle's "revealInFinder.sh"; else a beep.
    static void revealItemInFinder(const std::string& path);
    // The other status lines and the progress bar ("YES" runs it); any thread.
    void ibUpdateFileNameField(const std::string& text);
    void ibUpdateLoginName(const std::string& text);
    void ibUpdateUploadMainPath(const std::string& text);
    void ibUpdateSourceFolderPath(const std::string& text);
    void ibUpdateProgressBar(const std::string& text);
    // The version texts shown in the windows.
    const std::string& getMacOsVersionString() const { return fMacVersionString; }
    const std::string& getAppVersionString() const { return fAppVersionString; }
    const std::string& getCopyrightString() const { return fAppCopyrightString; }
    // The main window and settings panel when there is a display (else null; main thread).
    MainWindow* mainWindow() const { return fMainWindow.get(); }

    // The scan (the body of one scan thread)
    void scanFolderOnMainThread(const cocoa::NSNotification& note);
    // The threads of the rounds (the follow-up opens, the scans with the uploads they carry, the watcher's
    // installation) are the controller's own: the quit joins them. How many run, and waiting until none does.
    int roundThreadCount() const { return fRoundThreads.runningCount(); }
    bool isQuitting() const { return fRoundThreads.stopRequested(); }
    bool waitForRoundThreads(double seconds) const { return fRoundThreads.waitUntilNoneRuns(seconds); }

    // Flags (the setters take the lock); readers read without it.
    void setIsInsideOpenFile(bool value);
    void setIsScanningFolder(bool value);
    void setNeedsToRescan(bool add);
    void setStartedUploadProcess(bool value);
    void setWantsToHaltProcess(bool value);
    void setDidHaltProcess(bool value);
    bool isInsideOpenFile() const { return fInsideOpenFile; }
    bool isScanning() const { return fIsScanning; }
    int needsToRescan() const { return fNeedsToRescan; }
    bool startedUploadProcess() const { return fStartedUploadProcess; }
    bool wantsToHaltProcess() const { return fWantsToHaltProcess; }
    bool didHaltProcess() const { return fDidHaltProcess; }

    // The window's status lines (headless until the window exists: kept and written to the console).
    void ibUpdateFTPCallbackStatusTextField(const std::string& text, bool isError);
    void ibUpdateUploadStatusTextField(const std::string& text);
    std::string serverStatusLine() const;
    std::string uploadStatusLine() const;

    // The login and event name, copied at every open.
    void getCurrentLoginInfo();
    void getUserEnteredEventName();

    // How many rounds found nothing left (the loop's idle points); for waiting in tests and the demo.
    int completedLoops() const { return fCompletedLoops; }

    // The seconds of the failure handling's waits (1 s after a transport error, 2 s after a refused status).
    void setFailureWaits(double transportError, double refusedStatus);
    // How long a picture that is still being written is waited for before it goes to the problem uploads folder
    // (10 minutes).
    void setIncompletePictureLimit(double seconds) { fIncompletePictureLimit = seconds; }

    // The high-resolution order check: one check per thread, the next one scheduled on the main run loop when a
    // check ends, while the setting stays on.
    void setupQueryAndUploadHiResProcess();
    void doQueryAndUploadHiResInThread();
    void doQueryAndUploadHiResProcess();
    bool isRunningQueryAndUploadHiResThread() const { return fRunningQueryAndUploadHiResThread; }
    // How many checks have ended (for waiting in tests), and the pause before a check sends its query (1 s).
    int completedHiResChecks() const { return fCompletedHiResChecks; }
    void setHiResCheckPause(double seconds) { fHiResCheckPause = seconds; }

    // The settings observations (registered with the window's set-up): the validity flags colour their path
    // fields black (valid) or red, a changed source folder turns its field red until its flag is set again, and
    // the order-check setting enables or disables the order-check box. The context is one of the views.
    void observeSettings(const SettingsObservationViews& views);
    void observeValueForKeyPath(const std::string& keyPath, cocoa::NSTextField* fieldContext,
                                cocoa::NSView* viewContext);
    // The settings panel's tab about to be shown: 2 (folders) and 3 (orders) refresh their validity flags from
    // whether anything exists at the folder settings.
    void tabViewWillSelectTabViewItem(long identifier);

private:
    // Notification handlers, in the order they are registered.
    void handleNotification_ScanFolder(const cocoa::NSNotification& note);
    void handleNotification_PrepareUploadStart(const cocoa::NSNotification& note);
    void handleNotification_UploadStart(const cocoa::NSNotification& note);
    void handleNotification_UploadDone(const cocoa::NSNotification& note);
    void handleNotification_UploadSuccess(const cocoa::NSNotification& note);
    void handleNotification_UploadFail(const cocoa::NSNotification& note);
    void handleNotification_CleanUpAfterUpload(const cocoa::NSNotification& note);
    void handleNotification_CleanUpAfterCompleteLoop(const cocoa::NSNotification& note);
    void handleNotification_WatcherStarted(const cocoa::NSNotification& note);
    void handleNotification_WatcherItemChanged(const cocoa::NSNotification& note);
    void handleNotification_UploadProcessPaused(const cocoa::NSNotification& note);
    // Ends the watcher and waits for it (quit, and the controller's end).
    void stopWatcher();
    void sourceFolderSettingChanged();

    // An atomic test-and-set of a guard flag: false when it was already set.
    bool testAndSet(std::atomic<bool>& flag);
    void nothingLeft(const cocoa::PlistDictionary& request, const std::string& scannedFolder);
    void endScan();
    // Whether the scan takes a file that may be uploaded now, or waits for it to be written whole (or gives up on
    // it: it goes to the problem uploads folder with the reason logged).
    WrittenFileCheck checkWrittenWhole(const std::string& root, const std::string& relative,
                                       const cocoa::NSFileAttributes& attributes, double unchangedSeconds);
    // Moves the item (relative to the root) to the same place in the problem uploads folder.
    void moveToProblemFolder(const std::string& relative, const std::string& root);
    // Opens the folder again after the seconds, on a thread of the rounds.
    void startDelayedOpen(double seconds, const std::string& folder);

    mutable std::recursive_mutex fThreadLock;
    std::atomic<bool> fInsideOpenFile{false};
    std::atomic<bool> fIsScanning{false};
    std::atomic<int> fNeedsToRescan{0};
    std::atomic<bool> fStartedUploadProcess{false};
    std::atomic<bool> fWantsToHaltProcess{false};
    std::atomic<bool> fDidHaltProcess{false};
    std::atomic<bool> fDoClientFromBaseFileName{true};
    std::atomic<int> fCompletedLoops{0};

    mutable std::mutex fStateLock; // the login, the event name, the root folder, the status lines, the waited files
    std::string fCurUserName, fCurPassword, fCurEventName, fRootFolder;
    std::string fServerStatus, fUploadStatus;
    double fTransportErrorWait = 1, fRefusedStatusWait = 2;
    // The files the scan waits for while they are written, by full path, and how long it waits at most.
    std::map<std::string, WaitedFile> fWaitedFiles;
    std::atomic<double> fIncompletePictureLimit{600};

    std::atomic<bool> fRunningQueryAndUploadHiResThread{false};
    std::atomic<int> fCompletedHiResChecks{0};
    std::atomic<double> fHiResCheckPause{1};
    std::shared_ptr<cocoa::NSTimer> fHiResTimer; // main thread only
    // Work handed to the main run loop checks this first, so a controller that is gone is never called.
    std::shared_ptr<int> fAlive = std::make_shared<int>(0);

    SettingsObservationViews fObservedViews;
    std::vector<unsigned long> fSettingsObservers;

    // The watcher and the timers
    std::atomic<bool> fIsInWatchFolderInstaller{false};
    std::shared_ptr<fsevents::FSEventStream> fWatcherStream; // under fThreadLock
    std::atomic<int> fWatcherItemChanged{0};
    std::atomic<double> fWatcherLatency{1.0};
    std::shared_ptr<cocoa::NSTimer> fRepeatTimer; // main thread only
    std::shared_ptr<cocoa::NSTimer> fAutoStartTimer;
    unsigned long fSourceFolderObserver = 0;
    bool fUserRequired = false;
    std::string fMacVersionString, fAppVersionString, fAppCopyrightString;
    void awakeFromNib();
    // Shows the text in one of the main window's lines (0 file name, 1 upload status, 2 server status, 3 login,
    // 4 upload path, 5 source folder) on the main thread, without waiting.
    void showInField(int line, const std::string& text, bool isError);

    std::unique_ptr<ipc::CommandServer> fCommandServer;
    std::unique_ptr<MainWindow> fMainWindow;
    std::unique_ptr<HttpController> fHttpController;
    std::vector<cocoa::NSNotificationCenter::ObserverToken> fObservers;
    // Declared last, so that it is destroyed first: no thread of a round outlives what it uses.
    OwnedThreads fRoundThreads;
};

// The command interface's settings helpers: "yes" or "no" in any letter case; storing a value under its key (the
// password into the secret store), telling the settings' observers.
bool isValidYesNoString(const std::optional<std::string>& value);
bool saveSettingToUserDefaults(const cocoa::PlistValue& value, const std::string& key);

// Runs the program at the launch path directly (no shell) with the arguments and answers its standard output;
// nothing without a launch path or when it cannot be started.
std::optional<std::string> runShellScript2(const std::string& launchPath, const std::vector<std::string>& arguments);
// Runs the bundle's auxiliary program of that name; true only when it ran and ended with status 0.
bool runShellScript(const std::string& scriptName, const std::vector<std::string>& arguments);
// Plays a sound of the bundle; false when it cannot be played.
bool doPlaySound(const std::string& resourceName, const std::string& resourceType);

// The alerts of the bundle's table "myLocalDictionary": the first preferred language ("en" English, "es"
// Spanish), the modal alert (1 default, 0 alternate, -1 other, -2 none shown) and the sheet form (always -2).
std::string getPreferredLanguage();
int myNSRunAlertPanel(const std::string& table, const std::string& key, const std::string& argument1 = "",
                      const std::string& argument2 = "");
int myNSRunAlertPanelOnWindow(const std::string& table, const std::string& key, const std::string& argument1 = "",
                              const std::string& argument2 = "");

// The base id of a picture: its name without extension, trimmed of blanks and tabs, up to the first "_", else
// the first blank, else the whole name.
std::string getBaseIDFromFileName(const std::string& path);
// Whether a folder is the root of a volume ("/", "/Volumes" or a folder directly in it).
bool isRootVolume(const std::string& path);

// The direct subview whose title equals `title` ignoring case, or nothing.
std::optional<cocoa::NSView> findSubView(const cocoa::NSView* view, const std::string& title);
// Enables or disables the controls among the view's direct subviews and, recursively, inside the others; a control
// tagged -99 and a button showing the image "DownloadReveal" keep their state, one tagged -100 also turns black
// (enabled) or grey (disabled). Nothing for a missing view.
void viewSetEnabled(const cocoa::NSView* view, bool enabled);
