// The window side of the controller: the main window's set-up, its status lines, the settings panel and its lock,
// pause and resume, quit, the folder choosers, the table-driven alerts and the small helpers (tasks of the bundle,
// sounds). Headless (no display) there is no window: the status lines are kept and written to the console, and
// the commands act on the flags alone.
#include "uploader/AppController.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSImageView.h"
#include "platform/appkit/windows/NSProgressIndicator.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSView.h"
#include "platform/appkit/windows/NSWindowController.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSTask.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/cocoa/SystemInfo.h"
#include "platform/posix/XdgFolders.h"
#include "uploader/MainWindow.h"
#include "uploader/MessageLog.h"
#include "uploader/Preferences.h"
#include "uploader/UploadItem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Turns the operator's commands into changes of the halt flags, the settings and the window, and
// shows the state of the upload. A running upload is asked to pause and confirms the halt itself;
// resuming clears both flags and opens the source folder again. Status texts may come from other
// threads, so they go through onMainThread, where fAlive and fMainWindow are tested once more.
// Opening the settings over a visible window waits for a running upload to halt or end. Alert
// texts are read from the bundle's localized tables, and chosen folders are stored in the user
// defaults.
std::string lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // the bytes of non-ASCII text are wherever char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool isExistingFolder(const std::string& path) {
    bool directory = false;
    // A missing path fails the first test and a plain file the second, so only a folder that
    // exists gives true.
    return cocoa::NSFileManager::defaultManager().fileExistsAtPath(path, &directory) && directory;
}

// On the main thread the work is done before this returns. From another thread it is queued and
// the caller does not wait, so the work must hold copies of what it needs and check that the
// controller still exists.
void onMainThread(std::function<void()> work) {
    if (cocoa::IsMainThread())
        work();
    else
        cocoa::NSRunLoop::mainRunLoop().performOnMainThread(std::move(work), false);
}

// "%@" (and "%s") in order, as the alert table's formats take their two text arguments.
std::string formatMessage(const std::string& format, const std::string& a, const std::string& b) {
    std::string out;
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // For example "Move %@ to %s (100%%)" with "x" and "y" gives "Move x to y (100%)". A third
        // placeholder yields nothing, and a percent sign before any other character, or at the
        // end, is copied as it stands. Inserted text is not scanned again, so a "%@" within a
        // folder name stays literal.
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == '@' || format[i + 1] == 's')) {
            out += used == 0 ? a : used == 1 ? b : std::string();
            ++used;
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The finished texts of one alert, with the arguments filled in. An empty alternate or other title
// means that the alert has no such button.
struct AlertEntry {
    std::string title, message;
    std::string defaultButton, alternateButton, otherButton;
};

// The entry of the table for the preferred localization; nothing (with the resource panel shown) when the table
// or the key is missing, or the entry is not a dictionary.
std::optional<AlertEntry> alertEntry(const std::string& table, const std::string& key, const std::string& a,
                                     const std::string& b) {
    // For the language "English" and the table "myLocalDictionary" this is
    // English.lproj/myLocalDictionary.strings in the resources folder. No second language is tried
    // when that file is missing.
    const fs::path file = cocoa::BundleResourcesFolder() / (getPreferredLanguage() + ".lproj") / (table + ".strings");
    auto dictionary = cocoa::PlistValue::fromFile(file);
    // Stays null both for an unreadable table and for an unknown key, which is why the panel below
    // names the two. It points into dictionary, which therefore has to live until the last text is
    // read.
    const cocoa::PlistValue* entry = nullptr;
    if (dictionary && dictionary->isDictionary())
        entry = dictionary->find(key);
    if (!entry) {
        cocoa::NSRunAlertPanel(
            "Unable to Find Resource For:", "name.strings = \"" + table + "\"\rkey = \"" + key + "\"", "OK", "", "");
        return std::nullopt;
    }
    if (!entry->isDictionary()) {
        cocoa::NSLog("myTestDictionary count: Caught exception name = NSInvalidArgumentException");
        return std::nullopt;
    }
    // Gives a text only when the value exists and is a string. Each use below supplies a default,
    // so an incomplete entry still makes an alert with at least an OK button.
    auto text = [entry](const char* name) -> std::optional<std::string> {
        const cocoa::PlistValue* v = entry->find(name);
        return v && v->isString() ? std::optional(v->string()) : std::nullopt;
    };
    AlertEntry alert;
    alert.title = text("title").value_or("NO INFO");
    // The formats come from the bundle's own table only; the arguments are texts, never formats.
    alert.message = formatMessage(text("mesg").value_or("(No Further Info Given)"), a, b);
    alert.defaultButton = text("defaultButton").value_or("OK");
    alert.alternateButton = text("alternateButton").value_or("");
    alert.otherButton = text("otherAltButton").value_or("");
    // The table and the names filled in are UTF-8; the alert takes Mac OS Roman.
    for (std::string* field :
         {&alert.title, &alert.message, &alert.defaultButton, &alert.alternateButton, &alert.otherButton})
        *field = UTF8ToMacRoman(*field);
    return alert;
}

} // namespace

// Helpers

std::optional<std::string> runShellScript2(const std::string& launchPath, const std::vector<std::string>& arguments) {
    if (launchPath.empty()) {
        cocoa::NSLog("\n\nrunShellScript2 FAILED => scriptName==nil!\n\n");
        return std::nullopt;
    }
    cocoa::NSTask task;
    task.setLaunchPath(launchPath);
    task.setArguments(arguments);
    // Blocks until the program has ended. No value is returned only when it could not be launched;
    // a nonzero exit status is just logged and the output still returned, so the caller cannot
    // tell that case from the result.
    if (!task.launchAndWait()) {
        cocoa::NSLog("runShellScript2 Task failed. " + task.launchError());
        return std::nullopt;
    }
    if (task.terminationStatus() != 0)
        cocoa::NSLog("runShellScript2 Task failed.");
    return task.standardOutput();
}

// Runs a script of the bundle by its bare name and waits for it to end. The MacOS folder is
// searched before the resources folder, so it wins when both hold the name, and a folder of that
// name is passed over. The result is true only if the script started and ended with status 0.
bool runShellScript(const std::string& scriptName, const std::vector<std::string>& arguments) {
    if (scriptName.empty()) {
        cocoa::NSLog("\n\nrunShellScript FAILED => scriptName==nil!\n\n");
        return false;
    }
    std::string found;
    for (const fs::path& folder : {cocoa::BundleContentsFolder() / "MacOS", cocoa::BundleResourcesFolder()}) {
        bool isFolder = false;
        if (fs::path candidate = folder / scriptName;
            cocoa::NSFileManager::defaultManager().fileExistsAtPath(candidate.string(), &isFolder) && !isFolder) {
            found = candidate.string();
            break;
        }
    }
    if (found.empty()) {
        cocoa::NSLog("\n\nrunShellScript FAILED => UNABLE to find script named: [" + scriptName + "]!\n\n");
        return false;
    }
    cocoa::NSTask task;
    task.setLaunchPath(found);
    task.setArguments(arguments);
    const bool ran = task.launchAndWait();
    // The exit status is looked at only when the task ran, because a task that never started has
    // none to report.
    const bool succeeded = ran && task.terminationStatus() == 0;
    cocoa::NSLog(succeeded ? "Task succeeded." : "Task failed.");
    cocoa::NSLog("\n\n TestNSTask got back:\n" + task.standardOutput() + "\n\n\n");
    // The output is lowered first, so "Not Connected" is found too. A match only adds a log line
    // and leaves the result alone.
    if (lower(task.standardOutput()).find("not connected") != std::string::npos)
        cocoa::NSLog("\n\nTHERE IS NO INTERNET CONNECTION on ftp shell level...\n\n");
    // A task that failed is reported as failed.
    return succeeded;
}

bool doPlaySound(const std::string& resourceName, const std::string& resourceType) {
    // FIXME: none of the libraries the programs stand on plays a sound file, so the platform layer has no sound
    // output (NSSound) and the bundle ships no lock sounds; a sound found is reported as one that cannot be made.
    if (!cocoa::NSFileManager::defaultManager().fileExistsAtPath(
            (cocoa::BundleResourcesFolder() / (resourceName + "." + resourceType)).string()))
        return false;
    cocoa::NSLog("Unable to create NSSound for testSound???");
    return false;
}

// Gives the name used for the .lproj folder: "en" becomes "English", "es" becomes "Spanish", and
// another code such as "fr" is logged and returned as it is. A missing or empty list, or a first
// entry that is not a string, counts as English.
std::string getPreferredLanguage() {
    auto languages = cocoa::NSUserDefaults::standardUserDefaults().objectForKey("AppleLanguages");
    if (!languages || !languages->isArray() || languages->array().empty() || !languages->array()[0].isString())
        return "English";
    const std::string first = languages->array()[0].string();
    if (first == "en")
        return "English";
    if (first == "es")
        return "Spanish";
    cocoa::NSLog("NOT translated = " + first);
    return first;
}

// Returns the panel's answer, where 1 is the default button. When no alert could be built it
// returns -2, so a caller that asks for 1, as ibClickedOnHalt does, takes a missing entry for a
// refusal.
int myNSRunAlertPanel(const std::string& table, const std::string& key, const std::string& a, const std::string& b) {
    auto alert = alertEntry(table, key, a, b);
    if (!alert)
        return -2;
    return cocoa::NSRunAlertPanel(alert->title, alert->message, alert->defaultButton, alert->alternateButton,
                                  alert->otherButton);
}

// Fit for notices only: the operator's answer goes to a handler that ignores it, and the result is
// -2 whether or not the sheet was shown.
int myNSRunAlertPanelOnWindow(const std::string& table, const std::string& key, const std::string& a,
                              const std::string& b) {
    auto alert = alertEntry(table, key, a, b);
    if (!alert)
        return -2;
    cocoa::NSAlert sheet;
    sheet.setMessageText(alert->title);
    sheet.setInformativeText(alert->message);
    // Buttons are added in the order default, alternate, other, and empty titles are left out so
    // that no blank button appears.
    for (const std::string& title : {alert->defaultButton, alert->alternateButton, alert->otherButton})
        if (!title.empty())
            sheet.addButtonWithTitle(title);
    sheet.beginSheetModalForWindow(nullptr, [](cocoa::NSModalResponse) {});
    return -2;
}

// Window set-up

void AppController::awakeFromNib() {
    cocoa::NSLog("Inside AppController => awakeFromNib...");
    // While this is false, ibClickedOnHalt asks for no confirmation and a refused synchronize does
    // not beep.
    fUserRequired = false;
    // The system as it names itself (its distribution and version, else its kernel), never the kernel's numbers
    // as a Mac OS version; the folder watcher of the layer stands in for the one the oldest systems lacked, so
    // every system it runs on counts as a supported one.
    fMacVersionString = UTF8ToMacRoman(cocoa::RunningSystemName());
    cocoa::NSLog("Got the system version: [" + fMacVersionString + "]");
    fAppCopyrightString = cocoa::InfoString("NSHumanReadableCopyright").value_or("Copyright Nelv.");
    fAppVersionString = cocoa::InfoString("CFBundleShortVersionString").value_or("Unknown CFBundleShortVersionString");
    if (!fMainWindow)
        return;
    MainWindow& w = *fMainWindow;
    w.macOSVersionField().setHidden(false);
    w.macOSVersionField().setStringValue(fMacVersionString);
    w.copyrightField().setStringValue(fAppCopyrightString);
    w.versionField().setStringValue("Version: " + fAppVersionString);
    cocoa::NSTextField(w.settingsPanel().findObject("ibPanelVersion", cocoa::NSTextField::Kind()))
        .setStringValue("Version: " + fAppVersionString);
    std::vector<cocoa::NSView*> views = w.changeableViews();
    // The third changeable view is taken by its position here and again in ibClickedOnLockIcon, so
    // the order of changeableViews() has to stay as it is.
    observeSettings({&w.sourcePathField(), &w.mirrorPathField(), &w.alternatePathField(), views[2]});
    w.mainWindow().window().makeKeyAndOrderFront();
    // The lock as the description has it, then the panel as a free panel.
    ibClickedOnLockIcon(w.lockButton().state());
    // False shows the panel as a free window instead of a sheet, and in that case
    // doHandleOpenPrefPanel leaves the re-scan timer running.
    ibClickedOnOpenPref(false);
    w.sourceFolderPathField().setToolTipPath(Preferences::getLocalSourceUploadFolder().value_or(""));
    w.uploadMainPathField().setToolTipPath(Preferences::getLocalMasterMirrorSiteFolder().value_or(""));
}

// Status lines

void AppController::showInField(int line, const std::string& text, bool isError) {
    if (!fMainWindow)
        return;
    std::weak_ptr<int> alive = fAlive;
    onMainThread([this, alive, line, text, isError] {
        // The window may have gone or been hidden since the text was queued. A text for a window
        // that is off the screen is dropped, not kept for later. The weak pointer is tested first
        // because reading fMainWindow already needs a living controller.
        if (!alive.lock() || !fMainWindow || !fMainWindow->isMainWindowOnScreen())
            return;
        MainWindow& w = *fMainWindow;
        // Callers name a field by its position here, for instance 0 for the file name, 3 for the
        // login name and 5 for the source folder. A new field belongs at the end, and line has to
        // stay within 0 to 5.
        cocoa::NSTextField* fields[] = {&w.fileNameField(),  &w.uploadStatusField(),   &w.serverStatusField(),
                                        &w.loginNameField(), &w.uploadMainPathField(), &w.sourceFolderPathField()};
        cocoa::NSTextField* field = fields[line];
        // The colour is set on every call, so an ordinary text after an error turns the line black
        // again.
        field->setTextColor(isError ? cocoa::NSColor::redColor() : cocoa::NSColor::blackColor());
        field->setStringValue(text);
        field->display();
    });
}

void AppController::ibUpdateFileNameField(const std::string& text) {
    showInField(0, text, false);
}
void AppController::ibUpdateLoginName(const std::string& text) {
    showInField(3, text, false);
}
void AppController::ibUpdateUploadMainPath(const std::string& text) {
    showInField(4, text, false);
}
void AppController::ibUpdateSourceFolderPath(const std::string& text) {
    showInField(5, text, false);
    if (!fMainWindow)
        return;
    std::weak_ptr<int> alive = fAlive;
    // The tool tip follows even while the window is hidden.
    onMainThread([this, alive, text] {
        if (alive.lock() && fMainWindow)
            fMainWindow->sourceFolderPathField().setToolTipPath(text);
    });
}

void AppController::ibUpdateProgressBar(const std::string& text) {
    if (!fMainWindow)
        return;
    std::weak_ptr<int> alive = fAlive;
    // Upper or lower case does not matter: "YES" and "yes" start the bar, while any other text,
    // such as "NO" or an empty one, stops and hides it.
    onMainThread([this, alive, run = lower(text) == "yes"] {
        if (!alive.lock() || !fMainWindow)
            return;
        cocoa::NSProgressIndicator& bar = fMainWindow->progressBar();
        bar.setIndeterminate(true);
        if (run) {
            bar.setHidden(false);
            bar.startAnimation();
        } else {
            bar.stopAnimation();
            bar.setHidden(true);
        }
    });
}

// Main window commands

void AppController::ibClickedOnSynchronizeAgain() {
    // The re-scan timer comes through here as well. An idle controller starts a round, and a
    // halted one that is still marked as started goes to ibClickedOnHalt, which resumes it. With
    // an upload under way nothing is started.
    if (!fStartedUploadProcess) {
        ibUserClickedOnSynchronize();
    } else if (fDidHaltProcess) {
        ibClickedOnHalt();
    } else {
        cocoa::NSLog("ibClickedOnSynchronizeAgain - an upload process in progress...");
        if (fUserRequired) {
            SysBeep(1);
            SysBeep(1);
        }
    }
}

void AppController::forceProcessToPause() {
    // Only the request is set; handleNotification_UploadDone completes the halt after the current
    // picture. An idle controller is left alone, since a request set then would halt the next
    // round after its first picture.
    if (fStartedUploadProcess && !fDidHaltProcess)
        setWantsToHaltProcess(true);
}

void AppController::doHandlePauseResumeButtonAsResume() {
    if (!fDidHaltProcess)
        return;
    cocoa::NSLog("Pause/Resume: Resume");
    myPrintf("Pause/Resume: Resume\n");
    // Both flags have to be cleared before the folder is opened. A request left set would halt the
    // round again after one picture, and a halt left set would make the clean-up stop it.
    setWantsToHaltProcess(false);
    setDidHaltProcess(false);
    // The button is changed directly and not through onMainThread, so this method belongs on the
    // main thread.
    if (fMainWindow) {
        fMainWindow->pauseResumeButton().setTitle("Pause");
        fMainWindow->pauseResumeButton().setEnabled(true);
    }
    applicationOpenFile(Preferences::getLocalSourceUploadFolder().value_or(""));
}

// One command for both directions: with the halt complete it resumes, otherwise it pauses.
void AppController::ibClickedOnHalt() {
    MessageLog::LogMessage("ibClickedOnHalt\n");
    if (!fMainWindow)
        MessageLog::LogMessage("ibClickedOnHalt sender is NIL\n");
    std::weak_ptr<int> alive = fAlive;
    // An empty title keeps the present one, and an absent enabled value keeps the present state.
    // So ("", false) disables the button without renaming it, and ("Pause", nullopt) only renames
    // it.
    auto titleButton = [this, alive](const std::string& title, std::optional<bool> enabled) {
        onMainThread([this, alive, title, enabled] {
            if (!alive.lock() || !fMainWindow)
                return;
            if (!title.empty())
                fMainWindow->pauseResumeButton().setTitle(title);
            if (enabled)
                fMainWindow->pauseResumeButton().setEnabled(*enabled);
        });
    };
    if (fDidHaltProcess) {
        setWantsToHaltProcess(false);
        setDidHaltProcess(false);
        titleButton("Pause", std::nullopt);
        ibUpdateFTPCallbackStatusTextField("", false);
        applicationOpenFile(Preferences::getLocalSourceUploadFolder().value_or(""));
        return;
    }
    // Any answer but the default button leaves everything as it was. The question is put only when
    // fUserRequired is set, so an unattended run is not held up by a panel.
    if (fUserRequired && myNSRunAlertPanel("myLocalDictionary", "NSAlertWindow_1002") != 1)
        return;
    if (fStartedUploadProcess) {
        // The current picture is allowed to finish. The button stays disabled until
        // handleNotification_UploadDone turns it into Resume, so the request cannot be repeated
        // meanwhile.
        setWantsToHaltProcess(true);
        titleButton("", false);
        ibUpdateFTPCallbackStatusTextField("Pausing... Waiting for Current Item to Finish...", false);
    } else {
        // With nothing running, no done notification will come to confirm the halt, so the request
        // and the halt are both set here.
        setWantsToHaltProcess(true);
        setDidHaltProcess(true);
        titleButton("Resume", std::nullopt);
        ibUpdateFTPCallbackStatusTextField("Process Paused...", false);
    }
}

void AppController::bringMainWindowToFront() {
    cocoa::NSApplication::sharedApplication().activateIgnoringOtherApps(true);
    if (fMainWindow)
        fMainWindow->mainWindow().window().makeKeyAndOrderFront();
}

void AppController::ibClickedOnQuit() {
    MessageLog::LogMessage("ibClickedOnQuit\n", true);
    // An open settings sheet is ended before the application is told to terminate, so it does not
    // quit with the sheet still attached.
    if (fMainWindow && fMainWindow->displayAsSheet())
        fMainWindow->endSheet(1);
    cocoa::NSApplication::sharedApplication().terminate();
}

// Quitting neither asks the operator nor waits for an upload: the reply is the same whatever the
// flags say.
cocoa::NSApplicationTerminateReply AppController::applicationShouldTerminate() {
    myPrintfDebug("applicationShouldTerminate\n");
    MessageLog::LogMessage("applicationShouldTerminate\n");
    cocoa::NSLog("AppController => TerminateResponse is [NSTerminateNow]");
    return cocoa::NSTerminateNow;
}

// The notification is posted by the waiting thread of ibClickedOnOpenPref, so the panel work is
// passed to the main thread. True makes the panel a sheet if the main window is visible by then.
void AppController::handleNotification_UploadProcessPaused(const cocoa::NSNotification&) {
    std::weak_ptr<int> alive = fAlive;
    onMainThread([this, alive] {
        if (alive.lock())
            doHandleOpenPrefPanel(true);
    });
}

// The settings panel

void AppController::ibClickedOnOpenPref(bool fromButton) {
    // With an upload running the panel does not open yet. A pause is requested and a separate
    // thread does the waiting, so that the caller is not blocked until the picture is finished.
    if (fMainWindow && fMainWindow->isMainWindowOnScreen() && fStartedUploadProcess) {
        ibUpdateFTPCallbackStatusTextField("Will Open Pref Panel After Current Item is Finished...", false);
        if (fromButton)
            fMainWindow->openPrefButton().setEnabled(false);
        forceProcessToPause();
        // The wait also ends when the upload ended without a halt, so the panel always opens.
        cocoa::DetachNewThread([this] {
            // The flags are polled once a second, so the panel may follow the halt by about that
            // long. The done handler sets the first flag; the clean-up or a stopped round clears
            // the second.
            while (!fDidHaltProcess && fStartedUploadProcess) {
                cocoa::NSLog("gDidHaltProcess is STILL NO?????");
                cocoa::SleepForTimeInterval(1);
            }
            cocoa::NSNotificationCenter::defaultCenter().postNotificationName(kUploadProcessPausedNotification, nullptr,
                                                                              std::nullopt);
        });
        return;
    }
    doHandleOpenPrefPanel(fromButton);
}

void AppController::doHandleOpenPrefPanel(bool fromButton) {
    if (!fMainWindow)
        return;
    MainWindow& w = *fMainWindow;
    // A sheet needs a visible window to hang from. A call that does not come from the button, or
    // comes while the window is hidden, gets the free panel instead.
    const bool parent = fromButton && w.isMainWindowOnScreen();
    if (fromButton && !parent)
        cocoa::NSLog("ibClickedOnOpenPref CANNOT determine parentWindow???");
    // Undoes the disabling in ibClickedOnOpenPref, which lasted while the upload was finishing.
    if (parent)
        w.openPrefButton().setEnabled(true);
    w.tabView().selectTabViewItemAtIndex(0);
    if (parent) {
        // The pending re-scan is dropped so that the timer does not start a round while the
        // settings are being edited in the sheet.
        cancelRetriggerTimerOnMainThread();
        w.showPanelAsSheet();
    } else {
        w.showPanelFree();
    }
}

void AppController::saveLoginInfo() {
    // A password typed into the panel goes to the secret store before the check reads it.
    if (fMainWindow && !fMainWindow->passwordField().stringValue().empty()) {
        Preferences::setCurUserLoginPassword(fMainWindow->passwordField().stringValue());
        // An empty field means that no new password was typed, so clearing it after storing keeps
        // a later save from writing the same one again.
        fMainWindow->passwordField().setStringValue("");
    }
    // When the check fails the panel stays open for correction. A password stored just above
    // remains stored all the same.
    if (!validateUserInfoBeforeUploading(std::nullopt)) {
        SysBeep(1);
        return;
    }
    getCurrentLoginInfo();
    if (!fMainWindow)
        return;
    // The lock is closed while the panel is still on the screen, so the controls are disabled when
    // it is opened the next time.
    if (fMainWindow->isPanelOnScreen())
        forceLockedIcon(0);
    // The panel has to be closed the way it was shown: a sheet is ended, a free panel is closed.
    if (fMainWindow->displayAsSheet())
        fMainWindow->endSheet(1);
    else
        fMainWindow->closePanel();
}

// Expects the state the button has after the click: 1 enables the changeable views and 0 disables
// them. A mixed or unknown state is only logged.
void AppController::ibClickedOnLockIcon(int state) {
    if (!fMainWindow || fMainWindow->lockButton().tag() != 98)
        return;
    std::vector<cocoa::NSView*> views = fMainWindow->changeableViews();
    if (state == 1) {
        doPlaySound("lockOpening", "aif");
        for (cocoa::NSView* view : views)
            viewSetEnabled(view, true);
        // The loop has just enabled the whole third view, so the box inside it has to be disabled
        // again afterwards when the check-orders setting is off.
        if (!Preferences::getPrefDoCheckOrders())
            if (auto box = findSubView(views[2], "nsbox1"))
                viewSetEnabled(&*box, false);
        fMainWindow->lockButton().setTitle("Click the lock to prevent changes");
    } else if (state == 0) {
        doPlaySound("lockClosing", "aif");
        for (cocoa::NSView* view : views)
            viewSetEnabled(view, false);
        fMainWindow->lockButton().setTitle("Click the lock to make changes");
    } else if (state == -1) {
        cocoa::NSLog("ibClickedOnLockIcon => NSMixedState");
    } else {
        cocoa::NSLog("ibClickedOnLockIcon => Unknown = [" + std::to_string(state) + "]");
    }
}

void AppController::forceLockedIcon(int wantedState) {
    if (!fMainWindow)
        return;
    cocoa::NSButton& lock = fMainWindow->lockButton();
    cocoa::NSLog("CurState = [" + std::to_string(lock.state()) + "]  and newState = [" + std::to_string(wantedState) +
                 "]");
    // Setting the state from code does not run the button's action, so the handler is called by
    // hand to make the views follow. When the lock already has the wanted state nothing is
    // touched.
    if (lock.state() != wantedState) {
        lock.setState(lock.state() == 1 ? 0 : 1);
        ibClickedOnLockIcon(lock.state());
    }
}

void AppController::revealItemInFinder(const std::string& path) {
    std::string folder = path;
    // With the home folder "/home/u", the path "~/Pictures" becomes "/home/u/Pictures". When the
    // home folder is unknown the tilde stays in the path, which the folder test below then judges
    // as it stands.
    if (!folder.empty() && folder[0] == '~' && !posix::HomeFolder().empty())
        folder = posix::HomeFolder().string() + folder.substr(1);
    // Only an existing folder is handed to the script. An empty path, a missing one or a plain
    // file ends in the beep.
    if (!folder.empty() && isExistingFolder(folder)) {
        runShellScript("revealInFinder.sh", {folder});
        return;
    }
    SysBeep(1);
    cocoa::NSLog("User Needs to Select a Valid Existing Folder...");
}

// Folder choosers

namespace {

// The setting that a chooser fills and the prompt it shows. The key serves twice: to find the
// folder the panel starts in, and to store the folder chosen.
struct Chooser {
    const char* key;
    const char* message;
};

} // namespace

// Shared by the three folder commands. The choice is refused while an upload runs, so these
// commands do not change a folder setting under the picture in progress.
static void chooseFolder(AppController& controller, bool uploadRunning, const Chooser& chooser) {
    if (uploadRunning) {
        myNSRunAlertPanel("myLocalDictionary", "NSAlertWindow_9003");
        return;
    }
    cocoa::NSOpenPanelRequest request;
    request.canChooseFiles = false;
    request.canChooseDirectories = true;
    request.allowsMultipleSelection = false;
    request.message = chooser.message;
    request.prompt = "Select";
    // The panel starts in the folder stored last. A missing setting, or one that is not a string,
    // leaves the starting folder unset.
    if (auto stored = cocoa::NSUserDefaults::standardUserDefaults().objectForKey(chooser.key);
        stored && stored->isString())
        request.directory = stored->string();
    request.promptForPath = [](const std::string& path) {
        // For "/a/Photos" the prompt reads Choose "Photos". A path that is empty or ends in a
        // slash has no last name, so the plain "Select" is used.
        const std::string name = fs::path(path).filename().string();
        // The folder's name as it is on disk (UTF-8); the panel's prompt is Mac OS Roman.
        return name.empty() ? std::string("Select") : UTF8ToMacRoman("Choose \"" + name + "\"");
    };
    std::optional<std::string> chosen = cocoa::RunOpenPanel(request);
    // A cancelled panel is logged but still passed on; openPanelDidEnd returns at its first test,
    // so the stored setting is kept.
    if (!chosen)
        cocoa::NSLog("openPanelDidEnd:returnCode:contextInfo returned NSCancelButton");
    controller.openPanelDidEnd(chosen, chooser.key);
}

void AppController::ibClickedOnChangeLocalSourceFolder() {
    chooseFolder(*this, fStartedUploadProcess,
                 {kPrefLocalSourceUploadFolder, "Please Select Your LOCAL SOURCE (To Be Uploaded) Folder"});
}

void AppController::ibClickedOnChangeLocalMirrorSiteFolder() {
    chooseFolder(*this, fStartedUploadProcess,
                 {kPrefLocalMasterMirrorSiteFolder, "Please Select Your LOCAL MIRROR Site (Upload Completed) Folder"});
}

void AppController::ibClickedOnChangeQelSearchPath1() {
    chooseFolder(*this, fStartedUploadProcess,
                 {kPrefQelHiResAlternatePath1, "Please Select Your HiRes Alternate Search Path..."});
}

void AppController::openPanelDidEnd(const std::optional<std::string>& chosen, const std::string& settingKey) {
    if (!chosen)
        return;
    if (settingKey.empty()) {
        cocoa::NSLog("openPanelDidEnd passed NIL for contextInfo??????");
        return;
    }
    if (chosen->empty()) {
        cocoa::NSLog("???? However contextInfo is NIL ??????");
        return;
    }
    // Only the alternate search path is tested for a root volume. If the preference forbids one,
    // the method returns before anything is stored; if it allows one, the second alert is just a
    // notice and the choice is still saved.
    if (settingKey == kPrefQelHiResAlternatePath1 && isRootVolume(*chosen)) {
        if (!Preferences::getPrefAllowRootVolumeSelections()) {
            SysBeep(1);
            cocoa::NSLog("RootVOLUME NOT Allowed.....");
            myNSRunAlertPanelOnWindow("myLocalDictionary", "NSAlertWindow_9008", *chosen);
            return;
        }
        myNSRunAlertPanelOnWindow("myLocalDictionary", "NSAlertWindow_9009", *chosen);
    }
    // Pairs each folder setting with the flag that marks it as valid. A key without a pair here is
    // stored with no flag set.
    const std::pair<const char*, const char*> validity[] = {
        {kPrefQelHiResAlternatePath1, "prefIsValidQelHiResAlternatePath1"},
        {kPrefLocalMasterMirrorSiteFolder, "prefIsValidLocalMasterMirrorSiteFolder"},
        {kPrefLocalSourceUploadFolder, "prefIsValidLocalSourceUploadFolder"}};
    cocoa::NSUserDefaultsController& values = cocoa::NSUserDefaultsController::sharedUserDefaultsController();
    // The path is written before its flag, so whoever reacts to the flag already finds the new
    // path.
    values.setValueForKey(*chosen, "values." + settingKey);
    for (auto [key, flag] : validity)
        if (settingKey == key)
            values.setValueForKey(true, std::string("values.") + flag);
    if (fMainWindow) {
        cocoa::NSWindowController& panel = fMainWindow->settingsPanel();
        // Any key other than the first two falls through to the source path field, so a new folder
        // setting needs a case of its own here or its path appears as the tool tip of the wrong
        // field.
        const char* fieldName = settingKey == kPrefQelHiResAlternatePath1        ? "ibQelHiResAlternatePath1"
                                : settingKey == kPrefLocalMasterMirrorSiteFolder ? "ibMainWindowLocalMirrorSitePath"
                                                                                 : "ibMainWindowLocalSourcePath";
        if (panel.hasObject(fieldName))
            cocoa::NSControl(panel.findObject(fieldName)).setToolTipPath(*chosen);
    }
}
