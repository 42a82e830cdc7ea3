// The local command interface: each program that takes commands serves them on a Unix socket in the user's
// runtime folder ($XDG_RUNTIME_DIR/nelv-<program>.sock, mode 0600). A connection carries one command and its reply.
// Only a peer of the same user (SO_PEERCRED) is served: any other is refused, logged, and its command never read.
// Commands are handed to the handler one at a time, on the server's own thread; a program whose commands belong on
// its main thread hands them on from there.
#pragma once

#include "platform/ipc/AppleEvent.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <sys/types.h>

namespace ipc {

// The reply to a command that cannot be read (a frame oversized or cut short, a payload that does not decode): this
// text followed by what was wrong, as one line.
inline constexpr const char* kMalformedCommandReply = "ERROR: malformed command: ";

// The socket of a program in the user's runtime folder; empty when there is no runtime folder.
std::filesystem::path CommandSocketPath(const std::string& programName);

class CommandServer {
public:
    // The reply to send, or nothing for a command that has none (the quit event).
    using Handler = std::function<std::optional<AEDescriptor>(const AppleEvent& event)>;
    using Logger = std::function<void(const std::string& line)>;

    CommandServer(std::filesystem::path socketPath, Handler handler, Logger log = {});
    ~CommandServer(); // stops and removes the socket
    CommandServer(const CommandServer&) = delete;
    CommandServer& operator=(const CommandServer&) = delete;

    // Makes the socket and starts serving. False with the reason when the path is empty, its folder is not the
    // user's own private folder, another running program already serves it, or the socket cannot be made.
    bool start(std::string* error = nullptr);
    void stop();
    bool isServing() const { return fThread.joinable(); }
    const std::filesystem::path& socketPath() const { return fPath; }

    // Connections refused for their peer, and commands handled (tests).
    int refusedCount() const { return fRefused; }
    int servedCount() const { return fServed; }

private:
    void serve();
    void handleConnection(int fd);
    void log(const std::string& line) const;
    void removeOwnSocket();

    std::filesystem::path fPath;
    Handler fHandler;
    Logger fLog;
    int fListen = -1;
    dev_t fBoundDevice = 0; // the socket file this server bound, so it removes no other program's
    ino_t fBoundInode = 0;
    int fWake[2] = {-1, -1};
    std::thread fThread;
    std::atomic<int> fRefused{0};
    std::atomic<int> fServed{0};
};

struct CommandResult {
    bool delivered = false;            // the command reached the program and a reply came back
    std::optional<AEDescriptor> reply; // the program's reply, when it gave one
    std::string error;                 // why it was not delivered
};

// Sends one command without waiting for its reply (an event sent with no reply): delivered once the command is
// in the program's socket, which takes at most `timeoutSeconds` when the program does not read it; the program
// still handles it when it gets to it.
CommandResult PostCommand(const std::filesystem::path& socketPath, const AppleEvent& event, double timeoutSeconds = 2);

// Sends one command and waits at most `timeoutSeconds` (real time) for its reply (0 or less: hardly at all).
CommandResult SendCommand(const std::filesystem::path& socketPath, const AppleEvent& event, double timeoutSeconds = 30);

} // namespace ipc
