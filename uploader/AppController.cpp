// The scan-and-upload loop. Every notification is delivered synchronously on the posting thread, so the steps of
// one picture run one after the other on its scan thread, and at most one picture is between its start and its
// clean-up, guarded by gStartedUploadProcess.
#include "uploader/AppController.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSImageView.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/carbon/Events.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/fsevents/FSEventStream.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/posix/XdgFolders.h"
#include "uploader/HVK_FileManager.h"
#include "uploader/HttpController.h"
#include "uploader/HttpHiResController.h"
#include "uploader/MainWindow.h"
#include "uploader/MaintenanceWindowController.h"
#include "uploader/MessageLog.h"
#include "uploader/PictureMetadata.h"
#include "uploader/Preferences.h"
#include "uploader/UploadItem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

cocoa::NSFileManager& files() {
    return cocoa::NSFileManager::defaultManager();
}
cocoa::NSNotificationCenter& center() {
    return cocoa::NSNotificationCenter::defaultCenter();
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127. The conversion goes byte by byte, so it is meant for
// comparing keywords, not for text to show.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return lower(a) == lower(b);
}

// Replaces only the leading character, so with a home of /home/u the path "~/Pictures" becomes
// "/home/u/Pictures". With no home the path comes back unchanged, still with its tilde, and the
// folder checks of the callers then decide on it.
std::string expandTilde(const std::string& path) {
    if (path.empty() || path[0] != '~')
        return path;
    // The one home-folder rule of the layer: an unset or relative HOME gives no home.
    const std::filesystem::path home = posix::HomeFolder();
    return home.empty() ? path : home.string() + path.substr(1);
}

bool isExistingFolder(const std::string& path) {
    bool directory = false;
    return files().fileExistsAtPath(path, &directory) && directory;
}

// Adds a slash only where one is missing: "/in" and "/in/" both give "/in/a.jpg" for "a.jpg". An
// empty root returns the item alone, and an empty item leaves the root with a trailing slash.
std::string join(const std::string& root, const std::string& item) {
    return root.empty() || root.back() == '/' ? root + item : root + "/" + item;
}

// The customer editions: fuse actions with their description texts, and the customer logins for which the scan
// relaxes its metadata checks. Their rows name customers of the service and are kept empty here, so the general
// rules apply to every login and fuse action.
struct Edition {
    const char* fuseAction;
    const char* description;
};
constexpr Edition kEditionFuseActions[] = {{"", ""}};
constexpr const char* kCustomerLogins[] = {""};

// Returns a pointer into the static table, so callers neither own it nor need to copy it, and null
// when no row matches. Rows with an empty fuse action are skipped; without that test such a row
// would match a blank setting.
const Edition* editionFor(const std::string& fuseAction, bool ignoringCase) {
    for (const Edition& edition : kEditionFuseActions)
        if (edition.fuseAction[0] &&
            (ignoringCase ? equalsIgnoringCase(fuseAction, edition.fuseAction) : fuseAction == edition.fuseAction))
            return &edition;
    return nullptr;
}

bool isCustomerLogin(const std::string& login) {
    for (const char* customer : kCustomerLogins)
        if (customer[0] && equalsIgnoringCase(login, customer))
            return true;
    return false;
}

// The second argument is a set of characters, not a string to find. Text made up only of blanks
// must return early, because there is no first position to cut from. For " a b " the ends are 1
// and 3, so substr(1, 3) gives "a b"; inner blanks stay.
std::string trimBlanks(const std::string& text, const char* blanks) {
    auto b = text.find_first_not_of(blanks);
    if (b == std::string::npos)
        return {};
    auto e = text.find_last_not_of(blanks);
    return text.substr(b, e - b + 1);
}

} // namespace

// Trims the stem first, so a leading blank cannot produce an empty ID. An underscore wins over a
// blank wherever it stands: "1234_front view.jpg" gives "1234", "12 34_a.jpg" gives "12 34", and
// "1234 a.jpg" gives "1234". A name without either returns its whole stem.
std::string getBaseIDFromFileName(const std::string& path) {
    std::string name = trimBlanks(fs::path(path).stem().string(), " \t");
    if (auto underscore = name.find('_'); underscore != std::string::npos)
        return name.substr(0, underscore);
    if (auto blank = name.find(' '); blank != std::string::npos)
        return name.substr(0, blank);
    return name;
}

// Counts path components after dropping the empty one that a trailing slash leaves. "/" has one
// part and counts as a root, "/Volumes/Card" has three and counts too, while "/Volumes/Card/DCIM"
// has four and does not. Relative paths and paths that are not existing folders return false.
bool isRootVolume(const std::string& path) {
    if (!isExistingFolder(path))
        return false;
    std::vector<std::string> parts;
    for (const auto& part : fs::path(path))
        if (!part.empty())
            parts.push_back(part.string());
    if (parts.empty() || parts[0] != "/")
        return false;
    if (parts.size() == 1)
        return true;
    return equalsIgnoringCase(parts[1], "Volumes") && parts.size() <= 3;
}

AppController::AppController() {
    // The controller registers before the HTTP controller exists, so its handlers run first wherever both
    // observe a name: the upload is marked started before the request, and a halt applies before the outcome.
    auto observe = [this](const char* name, void (AppController::*handler)(const cocoa::NSNotification&)) {
        // The callback captures this without owning it, so the returned token has to be kept: the
        // destructor uses it to end the registration before the object is gone.
        fObservers.push_back(
            center().addObserver(name, [this, handler](const cocoa::NSNotification& n) { (this->*handler)(n); }));
    };
    observe(kScanFolderNotification, &AppController::handleNotification_ScanFolder);
    observe(kPrepareUploadStartNotification, &AppController::handleNotification_PrepareUploadStart);
    observe(kUploadStartNotification, &AppController::handleNotification_UploadStart);
    observe(kUploadDoneNotification, &AppController::handleNotification_UploadDone);
    observe(kUploadSuccessNotification, &AppController::handleNotification_UploadSuccess);
    observe(kUploadFailNotification, &AppController::handleNotification_UploadFail);
    observe(kCleanUpAfterUploadNotification, &AppController::handleNotification_CleanUpAfterUpload);
    observe(kCleanUpAfterCompleteLoop, &AppController::handleNotification_CleanUpAfterCompleteLoop);
    fObservers.push_back(center().addObserver(kRetriggerNotification, [](const cocoa::NSNotification&) {
        MessageLog::LogMessage("Inside AppController => handleNotification_Retrigger... NOT DOING ANYTHING....");
    }));
    observe(kWatcherStartedNotification, &AppController::handleNotification_WatcherStarted);
    observe(kWatcherItemChangedNotification, &AppController::handleNotification_WatcherItemChanged);
    observe(kUploadProcessPausedNotification, &AppController::handleNotification_UploadProcessPaused);
    fSourceFolderObserver = cocoa::NSUserDefaultsController::sharedUserDefaultsController().addObserver(
        std::string("values.") + kPrefLocalSourceUploadFolder,
        [this](const std::string&, const cocoa::NSKeyValueChange&) { sourceFolderSettingChanged(); });
}

AppController::~AppController() {
    // The watcher first: its events start threads that use the controller.
    stopWatcher();
    fCommandServer.reset();
    // Timers and blocks queued for the main thread hold only a weak pointer to this. Once it is
    // reset their lock() fails, so one that runs later returns before it touches the controller.
    fAlive.reset();
    if (fHiResTimer)
        fHiResTimer->invalidate();
    cancelRetriggerTimer();
    if (fAutoStartTimer)
        fAutoStartTimer->invalidate();
    cocoa::NSUserDefaultsController::sharedUserDefaultsController().removeObserver(fSourceFolderObserver);
    fMainWindow.reset();
    for (auto token : fObservers)
        center().removeObserver(token);
    for (auto token : fSettingsObservers)
        cocoa::NSUserDefaultsController::sharedUserDefaultsController().removeObserver(token);
}

// Start-up and quit

void AppController::applicationWillFinishLaunching() {
    MessageLog::InitLog();
    MessageLog::LogMessage("applicationWillFinishLaunching");
    {
        std::lock_guard lock(fStateLock);
        // getCurrentLoginInfo overwrites these fields only when a preference has a value, so they
        // must start out empty for a missing login to be noticed.
        fCurUserName.clear();
        fCurPassword.clear();
    }
    std::string version =
        cocoa::InfoString("CFBundleShortVersionString").value_or("Unknown CFBundleShortVersionString");
    std::string name =
        cocoa::InfoString("CFBundleDisplayName").value_or(cocoa::InfoString("CFBundleName").value_or(""));
    cocoa::NSLog("Version: " + version);
    MessageLog::LogMessage(name + " Version is [" + version + "]");
    std::string copyright = cocoa::InfoString("NSHumanReadableCopyright").value_or("Copyright Nelv.");
    cocoa::NSLog(copyright);
    MessageLog::LogMessage("Copyright Info is [" + copyright + "]");
    // The main window and its settings panel, on a display; their set-up registers the settings observations.
    if (cocoa::WindowsAvailable())
        fMainWindow = MainWindow::Make(*this);
    awakeFromNib();
    setupForAppleEventsForThisApp();
    if (auto source = Preferences::getLocalSourceUploadFolder()) {
        // Each call removes one level of empty folders.
        HVK_FileManager::deleteOLDFolderIfEmpty(*source, false, 3);
        HVK_FileManager::deleteOLDFolderIfEmpty(*source, false, 3);
    }
    cocoa::DetachNewThread([] { doSetupDeleteOldPhotosThread(); });
    cocoa::DetachNewThread([this] { doQueryAndUploadHiResProcess(); });
    fHttpController = std::make_unique<HttpController>();
    fHttpController->setProgressDelegate(this);
}

void AppController::applicationDidFinishLaunching() {
    MessageLog::LogMessage("applicationDidFinishLaunching", true);
    if (Preferences::getAutoStartUploadAtStartup()) {
        cocoa::NSLog("Will autoResynchronizeAtStartup is TRUE...");
        std::weak_ptr<int> alive = fAlive;
        // Fires once and takes the same path as a click on the button, so the settings are
        // validated then and not here. The delay is 30 seconds when the window is shown at
        // start-up and 10 otherwise.
        fAutoStartTimer = cocoa::NSRunLoop::mainRunLoop().scheduledTimer(
            Preferences::getPrefShowWindowAtStartup() ? 30.0 : 10.0, false, [this, alive](cocoa::NSTimer&) {
                if (alive.lock())
                    ibUserClickedOnSynchronize();
            });
    } else {
        cocoa::NSLog("Will autoResynchronizeAtStartup is FALSE...");
    }
}

void AppController::ibDeleteLocalFtpFolderIfEmpty() {
    // The confirmation flag is never set, so no alert asks before the removal.
    auto source = Preferences::getLocalSourceUploadFolder();
    if (!source || !isExistingFolder(*source))
        return;
    std::unique_ptr<maintenanceWindowController> window =
        MakeMaintenanceWindow("Deleting Empty Folders in the Source Upload Folder:");
    HVK_FileManager::deleteFolderIfEmpty(*source, true, std::nullopt, window.get());
    if (window)
        window->close();
}

void AppController::applicationWillTerminate() {
    myPrintf("applicationWillTerminate\n");
    if (fStartedUploadProcess) {
        cocoa::NSLog("Telling Thread to Stop - as soon as possible");
        // This only asks for a stop. handleNotification_UploadDone acts on the request when the
        // current picture's request is finished, and nothing here waits for that.
        setWantsToHaltProcess(true);
    }
    // No new rounds and no new commands from here on.
    stopWatcher();
    fCommandServer.reset();
    if (Preferences::getPrefDeleteEmptyFtpFolders()) {
        cocoa::NSLog("\n\n SHOULD BE DELETING Empty Folders Here...\n\n");
        ibDeleteLocalFtpFolderIfEmpty();
        cocoa::NSLog("\n\n SHOULD BE DONE DELETING Empty Folders By Now...\n\n");
    }
    MessageLog::LogMessage("applicationWillTerminate - DONE!", true);
    cocoa::NSLog("AppController - DONE!");
    // The log closes last because the folder clean-up and the messages above still write to it.
    MessageLog::CloseLog();
}

// Flags

bool AppController::testAndSet(std::atomic<bool>& flag) {
    // The lock makes the test and the change one step. The flag is atomic, but without the lock
    // two threads could both read false before either stored true. A caller that gets true holds
    // the flag and has to see that it is cleared again.
    std::lock_guard lock(fThreadLock);
    if (flag)
        return false;
    flag = true;
    return true;
}

void AppController::setIsInsideOpenFile(bool value) {
    std::lock_guard lock(fThreadLock);
    fInsideOpenFile = value;
}
void AppController::setIsScanningFolder(bool value) {
    std::lock_guard lock(fThreadLock);
    fIsScanning = value;
}
// True adds one request and false drops them all. endScan only asks whether the count is above
// zero, so five refused scans lead to one new round, not five.
void AppController::setNeedsToRescan(bool add) {
    std::lock_guard lock(fThreadLock);
    if (add)
        ++fNeedsToRescan;
    else
        fNeedsToRescan = 0;
}
void AppController::setStartedUploadProcess(bool value) {
    std::lock_guard lock(fThreadLock);
    fStartedUploadProcess = value;
}
void AppController::setWantsToHaltProcess(bool value) {
    std::lock_guard lock(fThreadLock);
    fWantsToHaltProcess = value;
}
void AppController::setDidHaltProcess(bool value) {
    std::lock_guard lock(fThreadLock);
    fDidHaltProcess = value;
}

// Both values are in seconds and are slept on the thread that delivers the failure. One failure
// can use both: the first for a transport error, the second for an unwelcome status code or
// message.
void AppController::setFailureWaits(double transportError, double refusedStatus) {
    fTransportErrorWait = transportError;
    fRefusedStatusWait = refusedStatus;
}

// The high-resolution order check

void AppController::setupQueryAndUploadHiResProcess() {
    // With the preference off no timer is set, which ends the chain of repeated checks until this
    // method is called again.
    if (!Preferences::getPrefDoCheckOrders())
        return;
    // Dropping the earlier timer keeps at most one check pending, however often this method is
    // called.
    if (fHiResTimer)
        fHiResTimer->invalidate();
    std::weak_ptr<int> alive = fAlive;
    fHiResTimer =
        cocoa::NSRunLoop::mainRunLoop().scheduledTimer(HiResCheckInterval(), false, [this, alive](cocoa::NSTimer&) {
            if (alive.lock())
                doQueryAndUploadHiResInThread();
        });
}

void AppController::doQueryAndUploadHiResInThread() {
    cocoa::DetachNewThread([this] { doQueryAndUploadHiResProcess(); });
}

// Does one check on the calling thread and then asks the main thread to arm a one-shot timer for
// the next, so the interval counts from the end of a check and not from its start. When the
// preference is off or a check is already running it returns before that step and arms nothing.
void AppController::doQueryAndUploadHiResProcess() {
    if (!Preferences::getPrefDoCheckOrders()) {
        cocoa::NSLog("doQueryAndUploadHiResProcess - checking for orders is turned off...");
        return;
    }
    // One step, so two checks started at once run one.
    if (fRunningQueryAndUploadHiResThread.exchange(true)) {
        cocoa::NSLog("Already running a thread for doQueryAndUploadHiResProcess...");
        return;
    }
    std::unique_ptr<maintenanceWindowController> window = MakeMaintenanceWindow("");
    if (window) {
        window->ibSetWindowTitle("Check Orders for Hi Res Photos");
        window->ibUpdateLine1TextField("Checking For Orders Requiring Hi Res Photos...", true);
        window->ibUpdateLine2TextField("Sending Query...", true);
        window->ibUpdateProgressBar(std::string("YES"));
    }
    cocoa::SleepForTimeInterval(fHiResCheckPause);
    {
        // The inner block destroys this controller before the window is closed below, because the
        // controller holds a plain pointer to the window. That pointer is null when no window was
        // made.
        HttpHiResController controller;
        controller.setProgressDelegate(window.get());
        controller.doQueryAndUploadHiResWithInfo({{kEdUser, Preferences::getCurUserLoginName().value_or("")},
                                                  {kEdPasswd, Preferences::getCurUserLoginPassword().value_or("")}});
    }
    if (window) {
        window->close();
        window.reset();
    }
    // The timer belongs to the main run loop, so the next check is scheduled from there. The weak
    // pointer covers the case that the application controller is destroyed while the block is
    // still queued.
    std::weak_ptr<int> alive = fAlive;
    cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
        [this, alive] {
            if (alive.lock())
                setupQueryAndUploadHiResProcess();
        },
        false);
    // The count goes up before the running flag is cleared, so whoever sees the flag down finds
    // this check already counted.
    ++fCompletedHiResChecks;
    fRunningQueryAndUploadHiResThread = false;
}

// Status lines

void AppController::ibUpdateFTPCallbackStatusTextField(const std::string& text, bool isError) {
    {
        // The lock covers only the stored text and is released before the field is updated, so
        // window code does not run with fStateLock held.
        std::lock_guard lock(fStateLock);
        fServerStatus = text;
    }
    // An empty text still reaches the field and clears it; only the log entry is left out.
    showInField(2, text, isError);
    if (!text.empty())
        cocoa::NSLog(std::string(isError ? "Server status (error): " : "Server status: ") + text);
}

void AppController::ibUpdateUploadStatusTextField(const std::string& text) {
    {
        std::lock_guard lock(fStateLock);
        fUploadStatus = text;
    }
    showInField(1, text, false);
    if (!text.empty())
        cocoa::NSLog("Upload status: " + text);
}

// Returns a copy made under the lock, because a scan thread may replace the string while another
// thread reads it.
std::string AppController::serverStatusLine() const {
    std::lock_guard lock(fStateLock);
    return fServerStatus;
}

std::string AppController::uploadStatusLine() const {
    std::lock_guard lock(fStateLock);
    return fUploadStatus;
}

// Login and event name

void AppController::getCurrentLoginInfo() {
    // A missing preference leaves the earlier value in place, so a login once read survives until
    // a new value replaces it. An empty preference does overwrite it and is then reported by the
    // validation.
    auto name = Preferences::getCurUserLoginName();
    auto password = Preferences::getCurUserLoginPassword();
    std::lock_guard lock(fStateLock);
    if (name)
        fCurUserName = *name;
    if (password)
        fCurPassword = *password;
}

void AppController::getUserEnteredEventName() {
    // Unlike the login, a missing or non-text value clears the stored event name, so a round
    // cannot go out under the name of an earlier event. The trimmed text is written back only if
    // trimming changed it, which spares a needless settings change.
    auto event = cocoa::NSUserDefaults::standardUserDefaults().objectForKey(kUserEnteredEventName);
    std::lock_guard lock(fStateLock);
    if (!event || !event->isString()) {
        fCurEventName.clear();
        return;
    }
    std::string trimmed = trimBlanks(event->string(), " \t\r\n");
    if (trimmed != event->string())
        Preferences::setText(kUserEnteredEventName, trimmed);
    fCurEventName = trimmed;
}

// Starting a round

bool AppController::validateUserInfoBeforeUploading(const std::optional<std::string>& path) {
    // Problems are counted instead of returning at the first one, so a single attempt logs what is
    // wrong with the folders, the service address and the login together.
    int problems = 0;
    auto mirror = Preferences::getLocalMasterMirrorSiteFolder();
    if (!mirror || mirror->empty()) {
        MessageLog::LogMessage("Local Master Mirror Folder Has NOT Been Selected Yet...");
        ++problems;
    } else if (!isExistingFolder(expandTilde(*mirror))) {
        MessageLog::LogMessage("Local Master Mirror Folder is NOT a Valid FOLDER: [" + *mirror + "]");
        ++problems;
    }
    // A path passed in replaces the source setting for this check. An empty path still counts as
    // passed in and is reported as a folder not selected; it does not fall back to the setting.
    auto source = path ? path : Preferences::getLocalSourceUploadFolder();
    if (!source || source->empty()) {
        MessageLog::LogMessage("Local Source Upload Folder Has NOT Been Selected Yet...");
        ++problems;
    } else if (!isExistingFolder(expandTilde(*source))) {
        MessageLog::LogMessage("Local Source Upload Folder is NOT a Valid FOLDER: [" + *source + "]");
        ++problems;
    }
    // No address of the service is built in: until the operator sets one, nothing would reach it.
    if (auto url = Preferences::getPrefQelURL(); !url || url->empty()) {
        MessageLog::LogMessage("Photo Web Service Address Has NOT Been Set Yet...");
        ++problems;
    }
    // The event name is read only once the folders and the address are good, so its messages do
    // not appear beside theirs. A blank name and the placeholder text compared below, in whatever
    // case, both count as not entered.
    if (problems == 0) {
        getUserEnteredEventName();
        std::string event;
        {
            std::lock_guard lock(fStateLock);
            event = fCurEventName;
        }
        if (event.empty()) {
            cocoa::NSLog("fCurEventName is BLANK??????");
            ++problems;
        } else if (equalsIgnoringCase(event, "turnOnCheckBoxIfUsingThisOption")) {
            cocoa::NSLog("fCurEventName is turnOnCheckBoxIfUsingThisOption??????");
            ++problems;
        }
    }
    // Runs even when problems were already found, so that a missing user name or password is
    // logged in the same attempt.
    getCurrentLoginInfo();
    {
        std::lock_guard lock(fStateLock);
        if (fCurPassword.empty()) {
            cocoa::NSLog("fCurPassword is NOT set or Blank??????");
            ++problems;
        }
        if (fCurUserName.empty()) {
            cocoa::NSLog("fCurUserName is NOT set or Blank??????");
            ++problems;
        }
    }
    if (problems > 0) {
        SysBeep(1);
        return false;
    }
    return true;
}

void AppController::ibUserClickedOnSynchronize() {
    if (fStartedUploadProcess) {
        cocoa::NSLog("ibUserClickedOnSynchronize - an upload process in progress...");
        SysBeep(1);
        SysBeep(1);
        return;
    }
    // Checked before the login panel is saved, so the panel stays open when a setting is wrong.
    // applicationOpenFile validates again, because it can also be reached without this method.
    if (!validateUserInfoBeforeUploading(std::nullopt))
        return;
    // The login is already stored through the panel's bindings; saving it closes the panel when it is shown.
    if (fMainWindow && fMainWindow->isPanelOnScreen())
        saveLoginInfo();
    applicationOpenFile(Preferences::getLocalSourceUploadFolder().value_or(""));
}

// Starts a round for one folder by posting the scan request. True means the request was posted,
// the path does not exist, or another call is already starting a round; false means an upload is
// running or the settings are incomplete. Each return after fInsideOpenFile is taken clears it. A
// new return must do the same, or openFileOnMainThread would wait for the flag forever.
bool AppController::applicationOpenFile(const std::string& path) {
    if (!files().attributesOfItemAtPath(path, true)) {
        MessageLog::LogMessage("Inside AppController => application:openFile:...  Source Path/Item Does NOT Exist = [" +
                               path + "]....");
        return true;
    }
    if (!testAndSet(fInsideOpenFile)) {
        MessageLog::LogMessage("Inside AppController => application:openFile:...  Another Instance is ALREADY "
                               "RUNNING....");
        return true;
    }
    if (fStartedUploadProcess) {
        setIsInsideOpenFile(false);
        MessageLog::LogMessage("Inside AppController => application:openFile:...  An UPLOAD Process Is Still In "
                               "Progress....");
        return false;
    }
    if (!validateUserInfoBeforeUploading(path)) {
        setIsInsideOpenFile(false);
        return false;
    }
    // The round about to start takes the place of the one the timer would trigger. nothingLeft
    // arms the timer again when the folder has been worked through.
    cancelRetriggerTimerOnMainThread();
    getCurrentLoginInfo();
    getUserEnteredEventName();
    cocoa::PlistDictionary request;
    {
        std::lock_guard lock(fStateLock);
        fRootFolder = path;
        request[kLocalRootFolder] = path;
        request[kLocalMirrorFolder] = Preferences::getLocalMasterMirrorSiteFolder().value_or("");
        request[kItemEventName] = fCurEventName;
    }
    // Posted after the state lock is released, since observers run inside this call. The scan
    // handler only detaches a thread, so fInsideOpenFile covers just the start of a round;
    // fIsScanning guards the scan itself.
    center().postNotificationName(kScanFolderNotification, this, request);
    setIsInsideOpenFile(false);
    return true;
}

// startOpenFileThread runs this on a detached thread, so the half-second polling holds up neither
// the interface nor the thread that asked for the round. The folder is read from the settings
// after the wait, so a change made meanwhile is picked up.
void AppController::openFileOnMainThread() {
    while (fInsideOpenFile)
        cocoa::SleepForTimeInterval(0.5);
    applicationOpenFile(Preferences::getLocalSourceUploadFolder().value_or(""));
}

// A separate thread lets the asking scan thread finish its own work first. Waiting for
// fInsideOpenFile directly in a notification handler would hold up the whole chain below it.
void AppController::startOpenFileThread(AppController* controller) {
    cocoa::DetachNewThread([controller] { controller->openFileOnMainThread(); });
}

// The scan

void AppController::handleNotification_ScanFolder(const cocoa::NSNotification& note) {
    // The note is captured by value because the thread outlives the post that delivered it.
    cocoa::DetachNewThread([this, note] { scanFolderOnMainThread(note); });
}

// The flag must be cleared before the count is read. A scan refused while the flag was set has
// already raised the count under the lock, so it is seen here; reading the count first could lose
// a request that arrives between the two steps.
void AppController::endScan() {
    setIsScanningFolder(false);
    if (fNeedsToRescan > 0)
        startOpenFileThread(this);
}

// Closes a loop that found nothing to send: it shows the waiting state, starts watching the
// folder, posts the final clean-up and arms the retrigger timer, so either a change or the timer
// can begin the next round. It leaves fIsScanning set, so callers follow it with endScan.
void AppController::nothingLeft(const cocoa::PlistDictionary& request, const std::string& scannedFolder) {
    MessageLog::LogMessage("Scanning done - NO File found for uploading...");
    ibUpdateUploadStatusTextField("Done With Iteration...");
    ibUpdateFTPCallbackStatusTextField("Waiting For New Images...", false);
    cocoa::DetachNewThread([this, scannedFolder] { doWatchFolderInThread(scannedFolder); });
    center().postNotificationName(kCleanUpAfterCompleteLoop, this, request);
    doSetupRetriggerTimerOnMainThread();
    ++fCompletedLoops;
}

void AppController::scanFolderOnMainThread(const cocoa::NSNotification& note) {
    {
        // Testing the flag and counting the refused request share one lock with the code that
        // clears the flag, so a request either starts a scan or is counted for endScan to see.
        std::lock_guard lock(fThreadLock);
        if (fIsScanning) {
            ++fNeedsToRescan;
            MessageLog::LogMessage("\n ******** Already Started a scanning process  [" +
                                   std::to_string(fNeedsToRescan) + "] *******\n\n");
            return;
        }
        // This scan looks at the folder as it is now and so answers the requests counted up to
        // here.
        fNeedsToRescan = 0;
        fIsScanning = true;
    }
    // Leaves without endScan, so no new round is started from here. The running upload starts the
    // next one when it reaches its clean-up.
    if (fStartedUploadProcess) {
        MessageLog::LogMessage(
            "Cannot Scan Folder Yet - while an upload is still in progress!!!!!!!!!!!!!!!!!!!!!!!!!!!"
            "\n\n");
        setIsScanningFolder(false);
        return;
    }
    if (fDidHaltProcess) {
        ibUpdateFTPCallbackStatusTextField("Process Halted... Click Resume If You Wish To Continue...", false);
        setIsScanningFolder(false);
        return;
    }
    if (!note.userInfo) {
        ibUpdateFTPCallbackStatusTextField("BAD Internal ERROR!!!!! No Info To Start Scan of Folder...", true);
        setIsScanningFolder(false);
        return;
    }
    cocoa::PlistDictionary request = *note.userInfo;
    // The item sent later is a copy of this dictionary. An error left over in it would travel
    // along and could be reported as a failure of the new picture.
    request.erase(kHttpError);
    auto root = ItemText(request, kLocalRootFolder);
    auto mirror = ItemText(request, kLocalMirrorFolder);
    auto event = ItemText(request, kItemEventName);
    if (!root || !mirror || !event) {
        MessageLog::LogMessage("Passed Note:\n" + DescribeItem(request) + "\n\n");
        MessageLog::LogMessage(!root     ? "Unable to determine root folder to start the enumeration process..."
                               : !mirror ? "Unable to determine dest folder to start the enumeration process..."
                                         : "Unable to determine userEnteredEventName to start the enumeration "
                                           "process...");
        setIsScanningFolder(false);
        return;
    }

    // The walk: mirror each folder, stop at the first file that may be uploaded and carries metadata.
    bool baseIdFromName = Preferences::getPrefFormBaseIdFromFileName();
    // One round sends one picture, so the walk ends at the first match. The rest wait for later
    // rounds, each of which walks the folder afresh after the earlier picture has been moved out.
    std::optional<std::string> chosen;
    for (const std::string& relative : files().subpathsAtPath(*root)) {
        std::string full = join(*root, relative);
        auto attributes = files().attributesOfItemAtPath(full, false);
        if (!attributes)
            continue;
        if (attributes->isDirectory) {
            std::string made = join(*mirror, relative);
            // The permissions are copied only onto a folder created just now; a mirror folder that
            // already exists keeps its own.
            if (!files().attributesOfItemAtPath(made, false) && files().createDirectoryAtPath(made, false))
                ::chmod(made.c_str(), attributes->posixPermissions);
            continue;
        }
        std::string name = fs::path(relative).filename().string();
        if (name.empty() || name[0] == '.' || !attributes->isRegularFile)
            continue;
        bool candidate;
        // When IDs come from file names, a valid image may lie at any depth. Otherwise the picture
        // has to be in a subfolder, because the folder name becomes the client name: "north/1.jpg"
        // qualifies, while "1.jpg" directly in the root has no folder to name it.
        if (baseIdFromName) {
            candidate = IsValidImageObject(full);
        } else {
            candidate = relative.find('/') != std::string::npos;
            if (!candidate)
                cocoa::NSLog("Root Item [" + relative + "] May NOT be Uploaded!!!!!");
        }
        if (!getNelvMetaData(full)) {
            cocoa::NSLog("Skipping [" + relative + "]: no upload metadata");
            continue;
        }
        if (candidate) {
            chosen = relative;
            break;
        }
    }
    ibUpdateFTPCallbackStatusTextField("", false);
    if (!chosen) {
        // Passes on the dictionary as it was received, not the working copy from which the error
        // entry was removed.
        nothingLeft(*note.userInfo, *root);
        endScan();
        return;
    }
    std::string full = join(*root, *chosen);
    std::string login = Preferences::getCurUserLoginName().value_or("");
    // Read a second time because the file may have changed since the walk. Past the check below,
    // metadata can be absent only for a customer login, so later code must not assume it is there.
    auto metadata = getNelvMetaData(full);
    if (!metadata && !isCustomerLogin(login)) {
        // The picture is being rewritten; a later scan takes it.
        cocoa::SleepForTimeInterval(1);
        setIsScanningFolder(false);
        setNeedsToRescan(true);
        return;
    }

    // The item
    auto fuseSetting = Preferences::getQelFuseAction();
    // Without a fuse action setting the flag keeps the value from an earlier scan; the branch that
    // uses it therefore looks up the edition again.
    if (fuseSetting)
        fDoClientFromBaseFileName = editionFor(*fuseSetting, true) != nullptr;
    std::string fileName = fs::path(*chosen).filename().string();
    // The client name has three sources. With IDs from file names it is the part before the first
    // underscore, or failing that before the first blank: "1234_a.jpg" and "1234 a.jpg" give
    // "1234", and "1234.jpg" gives its stem. For an edition that names clients by file it is the
    // whole stem. Otherwise it is the enclosing folder, so "north/1.jpg" gives "north". Unlike
    // getBaseIDFromFileName, this does not trim the name.
    std::string clientName;
    if (baseIdFromName) {
        std::size_t cut = fileName.find('_');
        if (cut == std::string::npos)
            cut = fileName.find(' ');
        clientName = cut == std::string::npos ? fs::path(fileName).stem().string() : fileName.substr(0, cut);
    } else if (fDoClientFromBaseFileName && editionFor(fuseSetting.value_or(""), true)) {
        clientName = fs::path(fileName).stem().string();
    } else {
        clientName = fs::path(*chosen).parent_path().filename().string();
    }
    request[kItemClientName] = clientName;
    // The picture can disappear while the scan prepares it. The round then ends as if the folder
    // were empty, and the watcher or the timer brings the next one.
    if (!files().attributesOfItemAtPath(full, true)) {
        cocoa::NSLog("WHAT???? FILE is LOST or Missing????? [" + full + "]\n\n");
        nothingLeft(*note.userInfo, *root);
        endScan();
        return;
    }
    auto date = GetAndUpdateFileCreationDate(full, true);
    if (!date) {
        nothingLeft(*note.userInfo, *root);
        endScan();
        return;
    }
    // The file date is only the starting value: a capturetime text in the sitting information
    // replaces it further down.
    std::string captureTime = FormatLocalDate(*date);
    std::string fuseAction = fuseSetting.value_or("upload.upload");
    // A description from the preferences wins, even an empty one. Only without that setting does
    // the edition's text apply, and this lookup compares case, unlike the other edition lookups in
    // the scan. If neither applies the description stays empty.
    std::string description;
    if (auto setting = Preferences::getPrefMetaData())
        description = *setting;
    else if (const Edition* edition = editionFor(fuseAction, false))
        description = edition->description;

    cocoa::PlistDictionary item = request;
    if (editionFor(fuseAction, true) && metadata) {
        // Joins at most four addresses with commas and without a trailing one: five texts a to e
        // give "a,b,c,d". Entries that are not text are skipped and do not use up a place. If none
        // is left the key is not set at all, so the receiver sees no list instead of an empty one.
        if (auto emails = metadata->find("HV_emailsForUpload"); emails != metadata->end() && emails->second.isArray()) {
            std::string joined;
            int count = 0;
            for (const auto& address : emails->second.array())
                if (address.isString() && count < 4) {
                    joined += (count++ ? "," : "") + address.string();
                }
            if (count > 0)
                item[kEdEmails] = joined;
        }
    }
    // An empty dictionary stands in for absent metadata, so the lookups below need no separate
    // test for it.
    cocoa::PlistDictionary entries = metadata.value_or(cocoa::PlistDictionary{});
    if (auto original = entries.find("OriginalPath"); original != entries.end() && original->second.isString())
        item[kEdOriginalPath] = original->second.string();
    if (auto sitting = entries.find("SittingInfoDictionary");
        sitting != entries.end() && sitting->second.isDictionary()) {
        item[kEdSittingInfoDictionary] = sitting->second;
        if (auto capture = sitting->second.find("capturetime"); capture && capture->isString())
            captureTime = capture->string();
    } else {
        cocoa::NSLog("No SittingInfoDictionary in the metadata of [" + *chosen + "]");
        // A customer login gets a minimal sitting built from the file name, so "1234_a.jpg" is
        // sent with the sittingid "1234". For other logins the entry is left out.
        if (isCustomerLogin(login))
            item[kEdSittingInfoDictionary] = cocoa::PlistDictionary{{"sittingid", getBaseIDFromFileName(full)}};
    }
    {
        // User name and password are copied under one lock, so the pair cannot mix an old name
        // with a new password while getCurrentLoginInfo replaces them.
        std::lock_guard lock(fStateLock);
        item[kEdUser] = fCurUserName;
        item[kEdPasswd] = fCurPassword;
    }
    // Read again because the setting may have changed since the round was requested; the folder
    // from the request is the fallback.
    item[kLocalMirrorFolder] = Preferences::getLocalMasterMirrorSiteFolder().value_or(*mirror);
    // The picture is filed relative to the folder it was found in: for the source upload folder that is the
    // setting, and for a folder opened from outside the folder itself, so the moves find the picture.
    item[kLocalRootFolder] = *root;
    // This path stays relative to kLocalRootFolder, and the success and failure handlers pass the
    // two on together to move the picture. kEdFileName carries the full path instead, which the
    // preview loads. Changing one of the three means changing the others.
    item[kLocalItem] = *chosen;
    item[kEdFileName] = full;
    item[kEdClientName] = clientName;
    item[kEdEventName] = *event;
    item[kEdMetaData] = description;
    item[kEdCaptureTime] = captureTime;
    item[kEdQelFuseAction] = fuseAction;
    // This returns only after the upload and its clean-up have run, so fIsScanning stays set
    // during the whole transfer and other scan requests are counted meanwhile. endScan must come
    // after it.
    center().postNotificationName(kPrepareUploadStartNotification, this, item);
    endScan();
}

// The notification chain

void AppController::handleNotification_PrepareUploadStart(const cocoa::NSNotification& note) {
    // Losing this test ends the chain without a clean-up, because the flag belongs to the other
    // upload and clearing it here would let a third one start.
    if (!testAndSet(fStartedUploadProcess)) {
        MessageLog::LogMessage("Inside AppController => handleNotification_PrepareUploadStart... => An Upload Process "
                               "Already in Progress...");
        return;
    }
    // The flag is set here, in one step with its test; the start handler sets it again as the chain has it.
    center().postNotificationName(kUploadStartNotification, this, note.userInfo);
}

void AppController::handleNotification_UploadStart(const cocoa::NSNotification& note) {
    setStartedUploadProcess(true);
    // An empty dictionary replaces missing details, so the lookups below find nothing instead of
    // reading an absent value.
    auto item = note.userInfo.value_or(cocoa::PlistDictionary{});
    if (auto local = ItemText(item, kLocalItem))
        cocoa::NSLog("Uploading file: " + *local);
    else
        MessageLog::LogMessage("handleNotification_UploadStart got bad itemToMove = nil...");
    ibUpdateUploadStatusTextField("Uploading...");
    ibUpdateFileNameField(ItemText(item, kLocalItem).value_or(""));
    ibUpdateProgressBar("YES");
    if (auto file = ItemText(item, kEdFileName);
        file && fMainWindow && Preferences::getPrefShowPreviewWhenUploading()) {
        // The image view is updated on the main thread, without waiting. The path is copied into
        // the block because the item may be gone by then, and the window is tested again inside
        // because it may have been closed in between.
        std::weak_ptr<int> alive = fAlive;
        cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
            [this, alive, path = *file] {
                if (alive.lock() && fMainWindow)
                    fMainWindow->imageView().setImageWithContentsOfFile(path);
            },
            false);
    }
}

// Turns a wish to halt into an actual halt, but only once a picture's request is over, so a pause
// does not cut a transfer short. handleNotification_CleanUpAfterUpload and the scan read the
// resulting flag and start nothing further.
void AppController::handleNotification_UploadDone(const cocoa::NSNotification&) {
    if (fWantsToHaltProcess) {
        setDidHaltProcess(true);
        cocoa::NSLog("Pause/Resume: Resume");
    } else {
        MessageLog::LogMessage("Inside AppController => handleNotification_UploadDone    gDidHaltProcess already set "
                               "to [" +
                               std::to_string(int(fDidHaltProcess)) + "]...");
    }
}

void AppController::handleNotification_UploadSuccess(const cocoa::NSNotification& note) {
    if (note.userInfo) {
        auto local = ItemText(*note.userInfo, kLocalItem);
        auto root = ItemText(*note.userInfo, kLocalRootFolder);
        if (local && root) {
            MessageLog::LogMessage("Preparing to Move [" + *root + "]/[" + *local + "]...");
            // The picture has to leave the source folder here; if it stayed, the next walk would
            // find it again and send it a second time.
            HVK_FileManager::moveFileToPath(*local, *root);
        } else {
            if (!root)
                MessageLog::LogMessage("Inside AppController => handleNotification_UploadSuccess... PASSED BAD "
                                       "cDictKeyLocalSourceUploadFolder");
            if (!local)
                MessageLog::LogMessage("Inside AppController => handleNotification_UploadSuccess... PASSED BAD "
                                       "cDictKeyCurItem");
        }
    } else {
        MessageLog::LogMessage("Uknown Item to handle as success?????");
    }
    // Posted even when the details were missing or bad, since the clean-up releases the upload
    // flag. Without it every later start would be refused.
    center().postNotificationName(kCleanUpAfterUploadNotification, this, note.userInfo);
}

void AppController::handleNotification_UploadFail(const cocoa::NSNotification& note) {
    ibUpdateUploadStatusTextField("");
    // With no details there is nothing to show or move, but the clean-up still has to release the
    // upload flag.
    if (!note.userInfo) {
        center().postNotificationName(kCleanUpAfterUploadNotification, this, std::nullopt);
        return;
    }
    const cocoa::PlistDictionary& result = *note.userInfo;
    auto show = [this](const std::string& text) {
        ibUpdateFTPCallbackStatusTextField(text, true);
        ibUpdateUploadStatusTextField(text);
    };
    // The checks below only collect decisions, and both can be set: status "ERROR" with code 500
    // moves the picture to the problem folder and also ends the round.
    bool stopRound = false, moveToProblems = false;
    // A transport error by itself sets neither decision. The picture stays where it is, and after
    // the wait the clean-up starts a round that can try it again.
    if (auto error = ItemText(result, kHttpError)) {
        show(*error);
        cocoa::SleepForTimeInterval(fTransportErrorWait);
    }
    auto status = ItemText(result, kHttpOurCustomStatus);
    auto message = ItemText(result, kHttpOurCustomMessage);
    if (status) {
        if (equalsIgnoringCase(*status, "ERROR")) {
            show(message.value_or(""));
            // The picture is not moved for this status alone, so it is still in the source folder
            // when a later round is started.
            stopRound = true;
        } else if (equalsIgnoringCase(*status, "Warning")) {
            show(message.value_or(""));
            moveToProblems = true;
        } else if (equalsIgnoringCase(*status, "OK")) {
            ibUpdateFTPCallbackStatusTextField(message.value_or(""), false);
            ibUpdateUploadStatusTextField(message.value_or(""));
        }
    } else {
        MessageLog::LogMessage("NO statusString?????");
    }
    // Code 503 moves the picture whatever the status text says. Code 200 is not enough either:
    // with no message, or with the one about e-mail addresses, the picture is moved as well.
    // Moving it keeps one refused picture from being chosen again and holding up those behind it.
    if (auto code = result.find(kHttpStatusCode); code != result.end() && code->second.isInteger()) {
        if (code->second.integer() != 200) {
            show("HTTP Server Returned Status Code: " + std::to_string(code->second.integer()));
            cocoa::SleepForTimeInterval(fRefusedStatusWait);
            moveToProblems = true;
        } else if (!message || equalsIgnoringCase(*message, "No Email Addresses Sent")) {
            cocoa::SleepForTimeInterval(fRefusedStatusWait);
            moveToProblems = true;
        }
    }
    if (moveToProblems) {
        auto local = ItemText(result, kLocalItem);
        auto root = ItemText(result, kLocalRootFolder);
        auto problems = Preferences::getLocalProblemUploadFolder();
        if (local && root && problems) {
            // The subfolder is recreated under the problem folder so the move has a target:
            // "north/1.jpg" with "/problems" needs "/problems/north". For an item directly in the
            // root the parent is empty and the problem folder itself is meant.
            files().createDirectoryAtPath(join(*problems, fs::path(*local).parent_path().string()), true);
            MessageLog::LogMessage("Preparing to Move [" + *root + "]/[" + *local + "]...");
            HVK_FileManager::moveFileToPath(*local, *root, *problems, false, false);
        } else {
            if (!root)
                MessageLog::LogMessage("Inside AppController => handleNotification_UploadFail... PASSED BAD "
                                       "cDictKeyLocalSourceUploadFolder");
            if (!local)
                MessageLog::LogMessage("Inside AppController => handleNotification_UploadFail... PASSED BAD "
                                       "cDictKeyCurItem");
        }
    }
    // The flag is released so that a later start is accepted, but the clean-up is not posted: it
    // would begin the next round at once and could send the same picture into the same error.
    if (stopRound) {
        setStartedUploadProcess(false);
        return;
    }
    center().postNotificationName(kCleanUpAfterUploadNotification, this, result);
}

// The flag must be cleared before the next round is requested, because applicationOpenFile refuses
// to start while it is set.
void AppController::handleNotification_CleanUpAfterUpload(const cocoa::NSNotification&) {
    setStartedUploadProcess(false);
    ibUpdateProgressBar("NO");
    // A halted process ends here without a new round. The scan makes the same test, so rounds
    // begun by the watcher or the timer stop as well until the flag is cleared.
    if (fDidHaltProcess) {
        MessageLog::LogMessage("\n\n\n                   Process was HALTED....\n\n\n");
        ibUpdateFTPCallbackStatusTextField("Process Paused...", false);
        return;
    }
    // The scan thread that posted this has not reached endScan yet, so the new round may find
    // fIsScanning still set. Its scan is then only counted, and endScan starts the round again
    // from that count.
    startOpenFileThread(this);
}

// Releases the upload flag and starts nothing, because nothingLeft, which posts this, arranges the
// watcher and the timer for the next round itself.
void AppController::handleNotification_CleanUpAfterCompleteLoop(const cocoa::NSNotification&) {
    setStartedUploadProcess(false);
}
