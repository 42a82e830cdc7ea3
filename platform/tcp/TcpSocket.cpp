// The TCP client socket over POSIX sockets. The socket is non-blocking from the start, so that connect, send and
// receive only ever wait in poll, in slices of at most 100 ms between which the stop request is asked. The host
// lookup runs on a helper thread of its own (getaddrinfo cannot be interrupted); a lookup that takes too long is
// left to finish there and its answer dropped.
#include "platform/tcp/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace tcp {

namespace {

using SteadyClock = std::chrono::steady_clock;
// Setting the stop flag wakes nobody, so this is about the longest a wait goes on after a stop is
// asked for.
constexpr int kSliceMs = 100;

// A null pointer means that the caller never asks for a stop.
bool Stopped(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load();
}

// Uses the steady clock, so setting the system time neither shortens nor stretches a wait. The
// clamp turns a negative time into "already over" and holds a huge one to a day (86400 s), which
// keeps the conversion to clock ticks from overflowing.
SteadyClock::time_point Deadline(double seconds) {
    const double bounded = std::clamp(seconds, 0.0, 86400.0);
    return SteadyClock::now() +
           std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(bounded));
}

TcpResult Outcome(TcpStatus status, int error, std::size_t transferred) {
    TcpResult result;
    result.status = status;
    result.error = error;
    result.transferred = transferred;
    return result;
}

// Waits until the socket is ready for `events`, the deadline has passed or a stop is asked for.
TcpStatus WaitFor(int socket, short events, SteadyClock::time_point deadline, const std::atomic<bool>* stop,
                  int& error) {
    for (;;) {
        // Asked before the deadline is looked at, so a stop wins when both hold.
        if (Stopped(stop)) {
            error = ECANCELED;
            return TcpStatus::Stopped;
        }
        // Cut to whole milliseconds, so less than one left counts as timed out. With 250 ms left
        // and nothing happening, poll waits about 100, 100 and 50 ms. A timeout of zero ends here
        // without a poll.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0) {
            error = ETIMEDOUT;
            return TcpStatus::TimedOut;
        }
        pollfd entry{socket, events, 0};
        const int count = ::poll(&entry, 1, int(std::min<long long>(left.count(), kSliceMs)));
        if (count < 0) {
            // A signal is no failure; the loop works out the remaining time anew, so signals do
            // not extend the wait.
            if (errno == EINTR)
                continue;
            error = errno;
            return TcpStatus::Failed;
        }
        if (count > 0)
            return TcpStatus::Ok; // readiness, or an error or hang-up the next call reports
    }
}

// Shared by the waiting caller and the lookup thread, each holding a shared pointer, so whichever
// is done last frees it. The lock guards all the other fields.
struct LookupState {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    int error = 0;
    std::vector<SocketAddress> addresses;
};

// Runs on the detached thread. The slow getaddrinfo call is made without the lock, which is taken
// just to hand over the answer, so the caller can go on checking for stop and timeout meanwhile.
void RunLookup(const std::shared_ptr<LookupState>& state, const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver would list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // Leaves out address families for which this machine has no address configured.
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    std::vector<SocketAddress> found;
    for (addrinfo* entry = list; status == 0 && entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        SocketAddress address;
        std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
        address.length = socklen_t(entry->ai_addrlen);
        found.push_back(address);
    }
    if (list != nullptr)
        ::freeaddrinfo(list);
    std::lock_guard guard(state->lock);
    state->finished = true;
    // Resolver codes are not errno values, so they become EHOSTUNREACH, except where the resolver
    // itself points to errno.
    state->error = status == 0 ? 0 : (status == EAI_SYSTEM ? errno : EHOSTUNREACH);
    state->addresses = std::move(found);
    state->done.notify_all();
}

} // namespace

// A family other than IPv4 and IPv6, such as that of an empty address, gives an empty text and
// port 0. Ports are stored in network byte order, hence ntohs.
std::string SocketAddress::ToString() const {
    char text[INET6_ADDRSTRLEN] = {};
    int port = 0;
    if (family() == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (family() == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    return std::string(text) + " port " + std::to_string(port);
}

bool ParseNumericAddress(const std::string& host, int port, SocketAddress& address) {
    // Cleared first, so after a refusal the length is 0, which Connect rejects with EINVAL.
    address = SocketAddress();
    if (port < 0 || port > 65535)
        return false;
    sockaddr_in v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(uint16_t(port));
        std::memcpy(&address.storage, &v4, sizeof v4);
        // The storage has room for either family, so the length must say how much of it connect is
        // to read.
        address.length = sizeof v4;
        return true;
    }
    sockaddr_in6 v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(uint16_t(port));
        std::memcpy(&address.storage, &v6, sizeof v6);
        address.length = sizeof v6;
        return true;
    }
    return false;
}

std::vector<SocketAddress> LookupHost(const std::string& host, int port, double timeoutSeconds,
                                      const std::atomic<bool>* stop, TcpResult* result) {
    TcpResult ignored;
    // The result pointer may be null; the spare object spares the code below a check at each exit.
    TcpResult& outcome = result != nullptr ? *result : ignored;
    outcome = TcpResult();
    // The resolver takes a C string, so a zero byte inside the name would make it look up just the
    // part before it.
    if (port < 0 || port > 65535 || host.empty() || host.find('\0') != std::string::npos) {
        outcome = Outcome(TcpStatus::Failed, EINVAL, 0);
        return {};
    }
    SocketAddress numeric;
    // Numeric addresses are answered at once, with no thread, no timeout and no look at the stop
    // flag.
    if (ParseNumericAddress(host, port, numeric))
        return {numeric};
    // A stop asked before the look-up starts is a stop, however fast the resolver would have answered.
    if (Stopped(stop)) {
        outcome = Outcome(TcpStatus::Stopped, ECANCELED, 0);
        return {};
    }
    auto state = std::make_shared<LookupState>();
    // The thread gets copies of host and port, because it may still run after this function has
    // returned on a stop or timeout and the caller's strings are gone.
    std::thread([state, host, port] { RunLookup(state, host, port); }).detach();
    const SteadyClock::time_point deadline = Deadline(timeoutSeconds);
    std::unique_lock guard(state->lock);
    // The finished flag is tested first, so an answer that has arrived is used even if the
    // deadline has just passed. The loop also copes with wake-ups that bring no answer.
    while (!state->finished) {
        if (Stopped(stop)) {
            outcome = Outcome(TcpStatus::Stopped, ECANCELED, 0);
            return {};
        }
        if (SteadyClock::now() >= deadline) {
            outcome = Outcome(TcpStatus::TimedOut, ETIMEDOUT, 0);
            return {};
        }
        // Gives up the lock while waiting, which lets the lookup thread store its answer.
        state->done.wait_for(guard, std::chrono::milliseconds(kSliceMs));
    }
    // The list can be empty without an error number, when no entry was usable; that is reported as
    // EHOSTUNREACH.
    if (state->addresses.empty())
        outcome = Outcome(TcpStatus::Failed, state->error != 0 ? state->error : EHOSTUNREACH, 0);
    return state->addresses;
}

TcpSocket::~TcpSocket() {
    Close();
}

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : fSocket(other.fSocket) {
    // The moved-from object must let go of the descriptor, or its destructor would close the
    // connection that now belongs to this one.
    other.fSocket = -1;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    // Without this test, assigning a socket to itself would close it.
    if (this != &other) {
        Close();
        fSocket = other.fSocket;
        other.fSocket = -1;
    }
    return *this;
}

int TcpSocket::Close() {
    if (fSocket < 0)
        return 0;
    const int status = ::close(fSocket);
    // Forgotten even when close reports an error: Linux has released the number by then, and
    // closing it again could hit a descriptor opened elsewhere in the meantime. A second Close
    // does nothing and gives 0.
    fSocket = -1;
    return status == 0 ? 0 : errno;
}

TcpResult TcpSocket::Connect(const SocketAddress& address, double timeoutSeconds, const std::atomic<bool>* stop) {
    // An existing connection is dropped first, and the member is set at the very end, so after a
    // failed attempt the object is closed and holds no half-open socket.
    Close();
    if (address.length == 0)
        return Outcome(TcpStatus::Failed, EINVAL, 0);
    const int socket = ::socket(address.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0)
        return Outcome(TcpStatus::Failed, errno, 0);
    // Turns off Nagle's delay, so short messages leave at once instead of waiting for earlier data
    // to be acknowledged.
    const int one = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect; other errors are final.
        if (errno != EINPROGRESS) {
            // Saved before close, which may change errno.
            const int error = errno;
            ::close(socket);
            return Outcome(TcpStatus::Failed, error, 0);
        }
        int error = 0;
        const TcpStatus waited = WaitFor(socket, POLLOUT, Deadline(timeoutSeconds), stop, error);
        if (waited != TcpStatus::Ok) {
            ::close(socket);
            return Outcome(waited, error, 0);
        }
        socklen_t size = sizeof error;
        // The socket becomes writable when the attempt ends, whether it worked or was refused;
        // SO_ERROR tells which.
        if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        if (error != 0) {
            ::close(socket);
            return Outcome(TcpStatus::Failed, error, 0);
        }
    }
    fSocket = socket;
    return {};
}

// The timeout limits the time without progress, not the whole transfer: with 10 seconds, a peer
// that takes some bytes every 9 seconds never times out. The count in the result is what the
// kernel accepted, also on failure; it does not prove that the peer has read it. A length of zero
// succeeds at once.
TcpResult TcpSocket::SendAll(const void* data, std::size_t length, double timeoutSeconds,
                             const std::atomic<bool>* stop) {
    if (fSocket < 0)
        return Outcome(TcpStatus::Failed, ENOTCONN, 0);
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t sent = 0;
    SteadyClock::time_point deadline = Deadline(timeoutSeconds);
    while (sent < length) {
        if (Stopped(stop))
            return Outcome(TcpStatus::Stopped, ECANCELED, sent);
        // MSG_NOSIGNAL turns a broken connection into the error EPIPE; otherwise SIGPIPE would by
        // default end the process.
        const ssize_t count = ::send(fSocket, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += std::size_t(count);
            deadline = Deadline(timeoutSeconds);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            const int error = errno;
            // Both errors mean that the peer is gone, so they are told apart from other failures
            // as Closed.
            return Outcome(error == EPIPE || error == ECONNRESET ? TcpStatus::Closed : TcpStatus::Failed, error, sent);
        }
        int error = 0;
        // Reached when the send buffer is full; after the wait the loop tries to send again.
        const TcpStatus waited = WaitFor(fSocket, POLLOUT, deadline, stop, error);
        if (waited != TcpStatus::Ok)
            return Outcome(waited, error, sent);
    }
    return Outcome(TcpStatus::Ok, 0, sent);
}

// Works like SendAll, with the deadline renewed whenever bytes arrive. If it ends early, the bytes
// received so far are in the buffer and counted in the result.
TcpResult TcpSocket::ReadExact(void* buffer, std::size_t length, double timeoutSeconds, const std::atomic<bool>* stop) {
    if (fSocket < 0)
        return Outcome(TcpStatus::Failed, ENOTCONN, 0);
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t received = 0;
    SteadyClock::time_point deadline = Deadline(timeoutSeconds);
    while (received < length) {
        if (Stopped(stop))
            return Outcome(TcpStatus::Stopped, ECANCELED, received);
        // Reading comes before waiting, so bytes already queued are delivered even with a timeout
        // of zero.
        const ssize_t count = ::recv(fSocket, bytes + received, length - received, 0);
        if (count > 0) {
            received += std::size_t(count);
            deadline = Deadline(timeoutSeconds);
            continue;
        }
        if (count == 0) // the peer closed the connection; the system reports no error number for it
            return Outcome(TcpStatus::Closed, ECONNRESET, received);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            const int error = errno;
            return Outcome(error == ECONNRESET ? TcpStatus::Closed : TcpStatus::Failed, error, received);
        }
        int error = 0;
        const TcpStatus waited = WaitFor(fSocket, POLLIN, deadline, stop, error);
        if (waited != TcpStatus::Ok)
            return Outcome(waited, error, received);
    }
    return Outcome(TcpStatus::Ok, 0, received);
}

// Empties the receive queue without waiting and gives the number of bytes dropped. An empty queue,
// a closed connection and an error all end it alike, so the next read or send has to find out
// about the last two.
std::size_t TcpSocket::DiscardPending() {
    if (fSocket < 0)
        return 0;
    std::size_t dropped = 0;
    unsigned char scratch[4096];
    for (;;) {
        const ssize_t count = ::recv(fSocket, scratch, sizeof scratch, MSG_DONTWAIT);
        if (count > 0) {
            dropped += std::size_t(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return dropped;
    }
}

bool TcpSocket::HasBytesAvailable() const {
    if (fSocket < 0)
        return false;
    pollfd entry{fSocket, POLLIN, 0};
    // Zero milliseconds, so it answers at once. Poll also counts a hang-up or an error as ready,
    // so true means that the next read will not have to wait, which includes a read that reports
    // Closed.
    return ::poll(&entry, 1, 0) > 0;
}

bool TcpSocket::SetSendBufferSize(int bytes) {
    // Needs an open socket, and so comes after Connect; a new Connect makes a new socket, for
    // which it has to be set again.
    return fSocket >= 0 && ::setsockopt(fSocket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

} // namespace tcp
