// One connection at a time: the programs' events were handled one after the other on their main thread, and a
// command's effect (a setting, a pause) must be in place before the next command is read. A stalled peer cannot
// hold the server longer than the read time-out.
#include "platform/ipc/CommandInterface.h"

#include "platform/posix/XdgFolders.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ipc {

namespace fs = std::filesystem;

namespace {

constexpr double kPeerTimeout = 5;  // seconds a peer has to send its command
constexpr double kProbeTimeout = 1; // seconds a look at a socket in the way waits for room in its queue

void setTimeouts(int fd, double seconds) {
    timeval tv{};
    tv.tv_sec = time_t(seconds);
    tv.tv_usec = suseconds_t((seconds - double(tv.tv_sec)) * 1e6);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// How many of the `size` bytes arrived before the peer ended the connection, an error or the time-out; with a
// deadline, also no later than that, however slowly a peer sends.
std::size_t readAll(int fd, char* buffer, std::size_t size, const Deadline& deadline = std::nullopt) {
    std::size_t done = 0;
    while (done < size) {
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            pollfd poller{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&poller, 1, int(left.count())) <= 0)
                break;
        }
        ssize_t n = ::recv(fd, buffer + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

bool sendMessage(int fd, const std::string& payload) {
    std::string frame;
    for (int shift = 24; shift >= 0; shift -= 8)
        frame += char((payload.size() >> shift) & 0xFF);
    return writeAll(fd, frame + payload);
}

// One framed message; nothing, with what was wrong in `why`, when it is oversized or cut short.
std::optional<std::string> receiveMessage(int fd, std::string* why = nullptr, const Deadline& deadline = std::nullopt) {
    auto refuse = [why](std::string reason) -> std::optional<std::string> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    unsigned char header[4];
    if (std::size_t got = readAll(fd, reinterpret_cast<char*>(header), 4, deadline); got < 4)
        return refuse("the connection ended or timed out after " + std::to_string(got) + " of the 4 length bytes");
    std::size_t size =
        (std::size_t(header[0]) << 24) | (std::size_t(header[1]) << 16) | (std::size_t(header[2]) << 8) | header[3];
    if (size > kMaxMessageBytes)
        return refuse("a message of " + std::to_string(size) + " bytes is above the limit of " +
                      std::to_string(kMaxMessageBytes));
    std::string payload(size, '\0');
    if (std::size_t got = readAll(fd, payload.data(), size, deadline); got < size)
        return refuse("the connection ended or timed out after " + std::to_string(got) + " of the " +
                      std::to_string(size) + " bytes announced");
    return payload;
}

bool fillAddress(const fs::path& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.empty() || text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// Connects within `seconds`: a program that listens but never accepts fills its queue, and a connect to a full
// queue of a Unix socket waits for room for as long as the send time-out lets it (EAGAIN when it runs out), so the
// time-out is set before the connect, never only after it.
int connectTo(const fs::path& path, double seconds, int* error) {
    sockaddr_un address;
    if (!fillAddress(path, address)) {
        *error = ENAMETOOLONG;
        return -1;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    setTimeouts(fd, seconds);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        *error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

fs::path CommandSocketPath(const std::string& programName) {
    const fs::path runtime = posix::RuntimeFolder();
    return runtime.empty() ? runtime : runtime / ("nelv-" + programName + ".sock");
}

CommandServer::CommandServer(fs::path socketPath, Handler handler, Logger log)
    : fPath(std::move(socketPath)), fHandler(std::move(handler)), fLog(std::move(log)) {}

CommandServer::~CommandServer() {
    stop();
}

void CommandServer::log(const std::string& line) const {
    if (fLog)
        fLog(line);
}

bool CommandServer::start(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        log("Command interface not started: " + why);
        return false;
    };
    if (isServing())
        return true;
    if (fPath.empty())
        return fail("no runtime folder (XDG_RUNTIME_DIR is not set)");
    struct stat folder {};
    if (::stat(fPath.parent_path().c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != ::geteuid() ||
        (folder.st_mode & 077) != 0)
        return fail("the runtime folder is not the user's private folder: " + fPath.parent_path().string());
    struct stat existing {};
    if (::lstat(fPath.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode))
            return fail("something other than a socket is in the way: " + fPath.string());
        int connectError = 0;
        if (int fd = connectTo(fPath, kProbeTimeout, &connectError); fd >= 0) {
            ::close(fd);
            return fail("another running program serves " + fPath.string());
        }
        // A full queue is a program that runs but is not accepting now: its socket is not stale.
        if (connectError != ECONNREFUSED)
            return fail("another running program holds " + fPath.string() + ": " + std::strerror(connectError));
        // Left by a program that ended without removing it; only that very file goes, not one another program
        // put in its place since.
        struct stat again {};
        if (::lstat(fPath.c_str(), &again) == 0 && again.st_dev == existing.st_dev && again.st_ino == existing.st_ino)
            ::unlink(fPath.c_str());
    }
    // The socket is made ready under a name of this process's own and then linked into place, which fails when
    // the path is taken: a socket at the path always listens, so a program starting at the same instant never
    // takes it for one left behind, and a program that loses the path removes nothing of the winner's.
    static std::atomic<unsigned> servers{0};
    const fs::path pending =
        fPath.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(++servers) + ".new";
    sockaddr_un address;
    if (!fillAddress(pending, address))
        return fail("the socket path is too long: " + fPath.string());
    ::unlink(pending.c_str());
    fListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool linked = false;
    const bool made = fListen >= 0 && ::bind(fListen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (made && ::chmod(pending.c_str(), 0600) == 0 && ::listen(fListen, 8) == 0 && ::pipe2(fWake, O_CLOEXEC) == 0)
        linked = ::link(pending.c_str(), fPath.c_str()) == 0;
    const int linkError = errno;
    if (made)
        ::unlink(pending.c_str());
    if (!linked) {
        if (fListen >= 0)
            ::close(fListen);
        for (int& fd : fWake)
            if (fd >= 0)
                ::close(fd), fd = -1;
        fListen = -1;
        if (linkError == EEXIST)
            return fail("another running program serves " + fPath.string());
        return fail("cannot serve " + fPath.string() + ": " + std::strerror(linkError));
    }
    struct stat bound {};
    ::lstat(fPath.c_str(), &bound);
    fBoundDevice = bound.st_dev;
    fBoundInode = bound.st_ino;
    fThread = std::thread([this] { serve(); });
    log("Command interface serving " + fPath.string());
    return true;
}

void CommandServer::stop() {
    if (!fThread.joinable())
        return;
    (void)!::write(fWake[1], "s", 1);
    fThread.join();
    ::close(fListen);
    ::close(fWake[0]);
    ::close(fWake[1]);
    fListen = fWake[0] = fWake[1] = -1;
    removeOwnSocket();
}

void CommandServer::removeOwnSocket() {
    // Only the socket this server bound: a copy that lost the path to another must not take that one's away.
    struct stat now {};
    if (::lstat(fPath.c_str(), &now) == 0 && now.st_dev == fBoundDevice && now.st_ino == fBoundInode)
        ::unlink(fPath.c_str());
    fBoundDevice = 0;
    fBoundInode = 0;
}

void CommandServer::serve() {
    for (;;) {
        pollfd fds[2] = {{fListen, POLLIN, 0}, {fWake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            log(std::string("Command interface stopped: ") + std::strerror(errno));
            return;
        }
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        int fd = ::accept4(fListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        handleConnection(fd);
        ::close(fd);
    }
}

void CommandServer::handleConnection(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
        ++fRefused;
        log("Command interface refused a peer of another user (uid " + std::to_string(peer.uid) + ", pid " +
            std::to_string(peer.pid) + ")");
        return;
    }
    setTimeouts(fd, kPeerTimeout);
    std::string why;
    auto payload = receiveMessage(fd, &why);
    auto event = payload ? DecodeEvent(*payload, &why) : std::nullopt;
    if (!event) {
        // The peer is told what was wrong, so a client being written finds its mistake; nothing is carried out.
        log("Command interface refused a malformed command (pid " + std::to_string(peer.pid) + "): " + why);
        sendMessage(fd, EncodeReply(AEDescriptor::descriptorWithString(kMalformedCommandReply + why)));
        return;
    }
    ++fServed;
    std::optional<AEDescriptor> reply;
    try {
        reply = fHandler ? fHandler(*event) : std::nullopt;
    } catch (const std::exception& e) {
        log(std::string("Command interface handler failed: ") + e.what());
    }
    sendMessage(fd, EncodeReply(reply));
}

namespace {

// A socket time-out of 0 would wait for ever: no time at all is the shortest wait instead.
double SocketSeconds(double timeoutSeconds) {
    return timeoutSeconds > 0.001 ? timeoutSeconds : 0.001;
}

using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineIn(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The seconds left until `deadline`, never less than the shortest wait.
double SecondsLeft(Clock::time_point deadline) {
    return SocketSeconds(std::chrono::duration<double>(deadline - Clock::now()).count());
}

// Connects to the program's socket by the deadline, with its time-outs set to what is left of it; -1 with the
// reason in `result` when it cannot.
int OpenCommandSocket(const fs::path& socketPath, Clock::time_point deadline, CommandResult& result) {
    int error = 0;
    const int fd = connectTo(socketPath, SecondsLeft(deadline), &error);
    if (fd < 0) {
        result.error = "cannot reach " + socketPath.string() + ": " +
                       (error == EAGAIN ? std::string("the program did not take the connection in time")
                                        : std::string(std::strerror(error)));
        return -1;
    }
    setTimeouts(fd, SecondsLeft(deadline));
    return fd;
}

} // namespace

CommandResult PostCommand(const fs::path& socketPath, const AppleEvent& event, double timeoutSeconds) {
    CommandResult result;
    const Clock::time_point deadline = DeadlineIn(SocketSeconds(timeoutSeconds));
    const int fd = OpenCommandSocket(socketPath, deadline, result);
    if (fd < 0)
        return result;
    if (!sendMessage(fd, EncodeEvent(event)))
        result.error = "the command could not be sent";
    else
        result.delivered = true;
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
    return result;
}

CommandResult SendCommand(const fs::path& socketPath, const AppleEvent& event, double timeoutSeconds) {
    CommandResult result;
    // The whole exchange, the connect included, is bounded by one deadline, so neither a program that does not
    // take the connection nor a peer that sends a byte now and then can stretch the wait.
    const Clock::time_point deadline = DeadlineIn(SocketSeconds(timeoutSeconds));
    const int fd = OpenCommandSocket(socketPath, deadline, result);
    if (fd < 0)
        return result;
    if (!sendMessage(fd, EncodeEvent(event))) {
        result.error = "the command could not be sent";
    } else if (auto payload = receiveMessage(fd, nullptr, deadline); !payload) {
        result.error = "no reply: the program refused the command or did not answer in time";
    } else if (auto reply = DecodeReply(*payload); !reply) {
        result.error = "the reply is malformed";
    } else {
        result.delivered = true;
        result.reply = std::move(*reply);
    }
    ::close(fd);
    return result;
}

} // namespace ipc
