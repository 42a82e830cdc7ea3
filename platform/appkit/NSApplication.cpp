// The application's run: launch notifications, the main run loop, and the orderly end. A termination signal only
// sets a flag (the one thing a signal handler may do); the loop sees it within a tick and ends the run from the
// main thread.
#include "platform/appkit/NSApplication.h"

#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/carbon/Events.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/posix/DesktopOpen.h"
#include "platform/posix/FileLock.h"
#include "platform/posix/XdgFolders.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace cocoa {

namespace {

// The handler and the loop share only this flag, so several signals that arrive before the loop
// looks count as one request to end.
volatile std::sig_atomic_t gTerminationSignal = 0;

extern "C" void NoteTerminationSignal(int) {
    gTerminationSignal = 1;
}

bool TerminationSignalled() {
    return gTerminationSignal != 0;
}

std::mutex gPresenterLock;
std::shared_ptr<NSApplicationPresenter> gPresenter;

} // namespace

bool NSApplicationPresenter::openURL(const std::string& url, std::string* error) {
    return posix::OpenURLWithDesktop(url, error);
}

// A null presenter is simply stored; CurrentApplicationPresenter makes the headless one when next
// asked. The returned pointer is therefore null when nothing was installed or asked for before.
std::shared_ptr<NSApplicationPresenter> SetApplicationPresenter(std::shared_ptr<NSApplicationPresenter> presenter) {
    std::lock_guard lock(gPresenterLock);
    std::shared_ptr<NSApplicationPresenter> previous = std::move(gPresenter);
    gPresenter = std::move(presenter);
    return previous;
}

// The caller gets its own shared pointer and uses it after the lock is let go, so a presenter
// replaced meanwhile lives until that call is over.
std::shared_ptr<NSApplicationPresenter> CurrentApplicationPresenter() {
    std::lock_guard lock(gPresenterLock);
    if (!gPresenter)
        gPresenter = std::make_shared<NSApplicationPresenter>();
    return gPresenter;
}

void NSBeep() {
    SysBeep(1);
    CurrentApplicationPresenter()->beep();
}

NSApplication& NSApplication::sharedApplication() {
    static auto* application = new NSApplication; // never destroyed: threads may ask it to terminate at the end
    return *application;
}

int NSApplication::run() {
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    // Must come before the notifications: terminate() compares the calling thread with the main
    // one to choose between ending directly and queueing.
    SetMainThreadToCurrent();
    // Cleared before the delegate is called, so a terminate() accepted during the launch
    // notifications stays set and the loop below makes no pass.
    fTerminated = false;
    fRunning = true;
    if (fDelegate) {
        fDelegate->applicationWillFinishLaunching();
        fDelegate->applicationDidFinishLaunching();
        fDelegate->applicationWillBecomeActive();
    }
    while (!fTerminated) {
        if (TerminationSignalled()) {
            // Cleared before the delegate is asked: a refusal then waits for a new signal instead
            // of asking again on each turn, and a signal arriving during the question is kept for
            // the next turn.
            gTerminationSignal = 0;
            doTerminate();
            continue;
        }
        loop.runOnePass(1.0, TerminationSignalled);
    }
    loop.shutDown();
    fRunning = false;
    return 0;
}

// From another thread this only queues the request and returns before the delegate has answered.
void NSApplication::terminate() {
    if (IsMainThread())
        doTerminate();
    else
        NSRunLoop::mainRunLoop().performOnMainThread([this] { doTerminate(); }, false);
}

void NSApplication::doTerminate() {
    if (fTerminated)
        return;
    // NSTerminateLater is not offered: no delegate of these programs answers it, so only Cancel keeps running.
    const NSApplicationTerminateReply reply = fDelegate ? fDelegate->applicationShouldTerminate() : NSTerminateNow;
    if (reply == NSTerminateCancel)
        return;
    if (fDelegate)
        fDelegate->applicationWillTerminate();
    // Set before the loop is stopped, so run() finds its condition false as soon as the current
    // pass returns.
    fTerminated = true;
    NSRunLoop::mainRunLoop().stop();
}

void NSApplication::installTerminationSignalHandlers() {
    // The empty braces zero the flags too, so the handler stays installed after the first signal,
    // and one sent after a refusal asks the delegate again.
    struct sigaction action {};
    action.sa_handler = NoteTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void NSApplication::exitProcess(int status) {
    if (fExitHandler)
        fExitHandler(status);
    // Also reached if the handler returns against its rule, which keeps the promise of
    // [[noreturn]].
    std::exit(status);
}

bool NSApplication::setApplicationIconImage(const std::string& imageName) {
    std::error_code ec;
    // Refusing a slash keeps the name directly inside the Resources folder. With the error code, a
    // failing file lookup counts as no image instead of throwing.
    if (imageName.empty() || imageName.find('/') != std::string::npos ||
        !std::filesystem::is_regular_file(BundleResourcesFolder() / imageName, ec))
        return false;
    {
        // The lock covers only the name and ends before the presenter is called, so a presenter
        // may ask for applicationIconImageName without a deadlock.
        std::lock_guard lock(fIconLock);
        fIconName = imageName;
    }
    CurrentApplicationPresenter()->setApplicationIconImage(BundleResourcesFolder() / imageName);
    return true;
}

int NSApplication::requestUserAttention(NSRequestUserAttentionType type) {
    const int request = ++fAttentionRequests;
    CurrentApplicationPresenter()->requestUserAttention(type);
    return request;
}

void NSApplication::cancelUserAttentionRequest(int) {
    // The display's mark ends by itself when the program becomes active or its time is up.
}

void NSApplication::activateIgnoringOtherApps(bool) {
    ++fActivations;
    CurrentApplicationPresenter()->activateIgnoringOtherApps();
}

std::string NSApplication::applicationIconImageName() const {
    std::lock_guard lock(fIconLock);
    return fIconName;
}

std::optional<NSKeyEvent> NSApplication::nextKeyDownEvent(double timeoutSeconds) {
    // Sixty ticks make a second: 1.5 seconds give 90. Zero or a negative timeout gives 0 ticks.
    const double ticks = timeoutSeconds > 0 ? timeoutSeconds * 60.0 : 0.0;
    EventRecord event{};
    // The cap keeps the conversion within UInt32, whose largest value is 4294967295; a larger
    // double would make the cast undefined.
    if (!WaitNextEvent(keyDownMask, &event, ticks > 4e9 ? 4000000000u : UInt32(ticks), nullptr))
        return std::nullopt;
    NSKeyEvent key{};
    key.character = UInt8(event.message & charCodeMask);
    key.characterIgnoringModifiers = key.character;
    // 'Q' (81) becomes 'q' (113); characters outside A to Z are taken over unchanged.
    if (key.character >= 'A' && key.character <= 'Z')
        key.characterIgnoringModifiers = UInt8(key.character - 'A' + 'a');
    key.modifiers = event.modifiers;
    return key;
}

std::filesystem::path NSApplication::SingleCopyLockPath() {
    return UserDefaultsFolder() / (ApplicationDomain() + ".lock");
}

bool NSApplication::claimSingleCopy(std::string* error, bool* heldElsewhere) {
    // Cleared first, so the early failures below, such as a missing settings folder, are not
    // mistaken for another running copy.
    if (heldElsewhere)
        *heldElsewhere = false;
    if (fSingleCopyLock)
        return true;
    const std::filesystem::path file = SingleCopyLockPath();
    // A relative path would depend on the current folder, and copies started in different folders
    // would not meet at the same file.
    if (!file.is_absolute()) {
        if (error)
            *error = "no settings folder to hold the lock file in";
        return false;
    }
    posix::FileError failure;
    if (!posix::MakePrivateFolders(file.parent_path(), &failure)) {
        if (error)
            *error = failure.message;
        return false;
    }
    // Another program looking whether the print center runs holds the lock for an instant; that is not a copy.
    std::unique_ptr<posix::FileLock> lock =
        posix::FileLock::TryLockFor(file, std::chrono::milliseconds(250), &failure, heldElsewhere);
    if (!lock) {
        if (error)
            *error = failure.message;
        return false;
    }
    // Kept only on success; holding this pointer is what marks the process as the claimed copy
    // when it asks again.
    fSingleCopyLock = std::move(lock);
    return true;
}

bool NSApplication::SingleCopyRunsElsewhere() {
    const std::filesystem::path file = SingleCopyLockPath();
    if (!file.is_absolute() || !std::filesystem::exists(file))
        return false;
    bool heldElsewhere = false;
    // Taken for an instant only when free (then nobody runs, and it is let go at once).
    (void)posix::FileLock::TryLock(file, nullptr, &heldElsewhere);
    return heldElsewhere;
}

void NSApplication::reset() {
    // Dropping the pointer lets the lock go, so a later claimSingleCopy has to take it anew.
    fSingleCopyLock.reset();
    fDelegate = nullptr;
    fRunning = false;
    fTerminated = false;
    fExitHandler = {};
    fAttentionRequests = 0;
    fActivations = 0;
    std::lock_guard lock(fIconLock);
    fIconName.clear();
}

} // namespace cocoa
