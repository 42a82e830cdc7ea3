// The reopen channel: one copy of the print center runs per user, and a launch while it runs is how a person gets
// its window back (closing the window only hides it). The copy that runs serves 'aevt'/'rapp' (reopen) on a socket
// of its own in the user's runtime folder, mode 0600, for peers of the same user only; a second launch sends it
// before it shows anything and ends quietly once the running copy has answered; when nobody answers it goes on,
// and refuses to start as before should a copy hold the lock.
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSLog.h"
#include "platform/ipc/CommandInterface.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/core/PrintCenterUtils.h"

namespace {

constexpr double kReopenAnswerSeconds = 10.0;

} // namespace

std::filesystem::path MyApplicationDelegate::ReopenSocketPath() {
    // Named after the single-copy lock, so a program with its own settings domain (the demonstration) has its own.
    return ipc::CommandSocketPath(cocoa::NSApplication::SingleCopyLockPath().stem().string());
}

void MyApplicationDelegate::serveReopen() {
    if (!fServesReopen || fReopenServer)
        return;
    std::weak_ptr<int> alive = fAlive;
    auto server = std::make_unique<ipc::CommandServer>(
        ReopenSocketPath(),
        [this, alive](const ipc::AppleEvent& event) -> std::optional<ipc::AEDescriptor> {
            if (event.eventClass != "aevt" || event.eventID != "rapp")
                return ipc::AEDescriptor::descriptorWithString("ERROR: unsupported command");
            // The window is the main thread's; the answer does not wait for it, so a delegate ending meanwhile
            // (which stops this server) never waits for its own thread.
            cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
                [this, alive] {
                    if (alive.lock()) {
                        MessageLog::LogMessage("Another launch asked for the window: it comes to the front");
                        doActionBringToFront();
                    }
                },
                false);
            return ipc::AEDescriptor::descriptorWithString("OK");
        },
        [](const std::string& line) { MessageLog::LogMessage(line); });
    std::string error;
    if (!server->start(&error)) {
        MessageLog::LogMessage("No reopen channel (" + EscapedForLog(error) +
                               "): a second launch cannot bring the "
                               "window back");
        return;
    }
    fReopenServer = std::move(server);
}

bool MyApplicationDelegate::AskRunningCopyToReopen() {
    const std::filesystem::path socket = ReopenSocketPath();
    std::error_code error;
    if (socket.empty() || !std::filesystem::exists(socket, error))
        return false; // no copy serves: the usual first launch
    // The socket is named after the program, the lock lies in its settings folder: a copy with other settings
    // (another user's folder, a test's own) is not this launch's running copy.
    if (!cocoa::NSApplication::SingleCopyRunsElsewhere())
        return false;
    const ipc::CommandResult result =
        ipc::SendCommand(socket, ipc::AppleEvent{"aevt", "rapp", std::nullopt}, kReopenAnswerSeconds);
    if (!result.delivered)
        return false;
    cocoa::NSLog("Nelv-PrintCenter runs already: its window was brought to the front; this copy ends");
    return true;
}
