// The application object: it sends its delegate the launch and terminate notifications, runs the main run loop in
// between, answers a termination request (its own terminate, or SIGTERM and SIGINT from outside) with the orderly
// end, holds the name of the application icon, and waits for a key-down. Without a display the program is never
// hidden, so it becomes active once, right after it has finished launching.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace posix {
class FileLock;
}

namespace cocoa {

enum NSApplicationTerminateReply { NSTerminateCancel = 0, NSTerminateNow = 1, NSTerminateLater = 2 };
enum NSRequestUserAttentionType { NSCriticalRequest = 0, NSInformationalRequest = 10 };

// The system beep: counted for tests (BeepCount of Events.h) and, on a display, the display's beep.
void NSBeep();

// What the application shows on a display: the beep, the icon of its windows, the attention mark and the raise of
// its windows. The windows library installs its presenter with the display (ConnectRunLoopToDisplay,
// InstallQtPanelPresenters); the headless one, there until then, shows nothing. Asked from any thread.
class NSApplicationPresenter {
public:
    virtual ~NSApplicationPresenter() = default;
    virtual void beep() {}
    // An image file of the bundle; an image the display cannot read leaves the icon as it was.
    virtual void setApplicationIconImage(const std::filesystem::path&) {}
    virtual void requestUserAttention(NSRequestUserAttentionType) {}
    virtual void activateIgnoringOtherApps() {}
    // Opens the address (checked by NSWorkspace::openURL) in the desktop's program for it: headless the desktop's
    // opener (xdg-open) with the address as its one argument. False, with the reason, when it could not.
    virtual bool openURL(const std::string& url, std::string* error);
};

// Installs the presenter (null restores the headless one); returns the one it replaced.
std::shared_ptr<NSApplicationPresenter> SetApplicationPresenter(std::shared_ptr<NSApplicationPresenter> presenter);
std::shared_ptr<NSApplicationPresenter> CurrentApplicationPresenter();

class NSApplicationDelegate {
public:
    virtual ~NSApplicationDelegate() = default;

    // Notifications, in this order over a run
    virtual void applicationWillFinishLaunching() {}
    virtual void applicationDidFinishLaunching() {}
    virtual void applicationWillBecomeActive() {}
    virtual NSApplicationTerminateReply applicationShouldTerminate() { return NSTerminateNow; }
    virtual void applicationWillTerminate() {}
};

// One key press taken from the event queue.
struct NSKeyEvent {
    unsigned char character;                  // Mac OS Roman
    unsigned char characterIgnoringModifiers; // the same key without shift or caps lock, in lower case
    UInt16 modifiers;                         // EventRecord modifier bits
};

class NSApplication {
public:
    static NSApplication& sharedApplication();

    void setDelegate(NSApplicationDelegate* delegate) { fDelegate = delegate; }
    NSApplicationDelegate* delegate() const { return fDelegate; }

    // Running
    // Launches (will and did finish launching, then becomes active), runs the main run loop until the application
    // terminates, and answers the exit status (0 after an orderly end).
    int run();
    // Asks the delegate whether to terminate (from any thread; the work is done on the main thread): with
    // NSTerminateNow the delegate gets applicationWillTerminate and run() returns.
    void terminate();
    bool isRunning() const { return fRunning; }
    // SIGTERM and SIGINT become terminate(), so that a service manager's stop is an orderly end.
    void installTerminationSignalHandlers();

    // Ends the process at once with the status, without the terminate notifications. Tests replace the exit.
    [[noreturn]] void exitProcess(int status);
    using ExitHandler = std::function<void(int status)>;
    // The handler runs in place of the process's exit; it must not return (throw instead). Empty: the real exit.
    void setExitHandler(ExitHandler handler) { fExitHandler = std::move(handler); }

    // One copy a user: takes the lock of the program's lock file (SingleCopyLockPath) and holds it until the
    // process ends, so that a second copy of the program finds it taken. True when this process holds it (asking
    // again is harmless); false with the reason when another copy holds it (`heldElsewhere`) or it cannot be
    // taken.
    bool claimSingleCopy(std::string* error = nullptr, bool* heldElsewhere = nullptr);
    // <the settings folder>/<the program's settings domain>.lock: the domain is the bundle identifier, so the
    // program and another with its own identifier (a demonstration) do not exclude each other.
    static std::filesystem::path SingleCopyLockPath();
    // Whether another process holds that lock now: a copy of the program runs with these settings.
    static bool SingleCopyRunsElsewhere();

    // The application icon: an image of the bundle's Resources; a name the bundle has no image of leaves the
    // icon as it is and answers false. On a display it becomes the icon of the program's windows when the display
    // can read the image (the name is kept either way).
    bool setApplicationIconImage(const std::string& imageName);
    std::string applicationIconImageName() const;

    // Attention: on a display the window system is asked to mark the program's windows (a critical request until
    // the program is active, an informational one for a moment); answers the request's number,
    // which cancelUserAttentionRequest withdraws. activateIgnoringOtherApps raises and activates the program's
    // windows. Headless, the requests are only counted.
    int requestUserAttention(NSRequestUserAttentionType type);
    void cancelUserAttentionRequest(int request);
    void activateIgnoringOtherApps(bool flag);
    int userAttentionRequestCount() const { return fAttentionRequests; }
    int activationCount() const { return fActivations; }

    // Keyboard: the next key-down event within the seconds (on the process clock), taken out of the event queue.
    std::optional<NSKeyEvent> nextKeyDownEvent(double timeoutSeconds);

    // Back to the state before run(), the single-copy lock let go (tests).
    void reset();

private:
    void doTerminate();

    NSApplicationDelegate* fDelegate = nullptr;
    std::atomic<bool> fRunning{false};
    std::atomic<bool> fTerminated{false};
    ExitHandler fExitHandler;
    mutable std::mutex fIconLock;
    std::string fIconName;
    std::shared_ptr<posix::FileLock> fSingleCopyLock;
    std::atomic<int> fAttentionRequests{0};
    std::atomic<int> fActivations{0};
};

} // namespace cocoa
