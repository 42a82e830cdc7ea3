// The loopback TCP peer: one thread accepts and runs the sessions; every wait is a poll of at most 50 ms between
// looks at the stop flag.
#include "platform/testing/SimulatedTcpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace testing_support {

namespace {

// Bounds how late a waiting thread notices the stop flag, and so how long the destructor waits for
// it.
constexpr int kSliceMs = 50;

// Waits for the events; 1 ready, 0 not yet, -1 failed.
int PollOnce(int socket, short events) {
    // A hang-up or error also makes poll return a positive count, though it was not asked for, so
    // the recv or send that follows gets to find out. An interrupted poll counts as not ready yet.
    pollfd entry{socket, events, 0};
    const int count = ::poll(&entry, 1, kSliceMs);
    if (count < 0)
        return errno == EINTR ? 0 : -1;
    return count > 0 ? 1 : 0;
}

} // namespace

bool PeerConnection::Stopping() const {
    return fPeer.fStop;
}

// Looks at the stop flag and the deadline before each poll, so it can overrun the deadline by
// about one slice. After a false return the buffer may hold the first part of the data, and those
// bytes are already counted.
bool PeerConnection::ReadExact(void* buffer, std::size_t length, double seconds) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (got < length) {
        if (Stopping() || std::chrono::steady_clock::now() >= deadline)
            return false;
        const int ready = PollOnce(fSocket, POLLIN);
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        const ssize_t count = ::recv(fSocket, bytes + got, length - got, 0);
        // Zero means the client closed its side in an orderly way; an interrupted or momentarily
        // empty read is tried again.
        if (count <= 0) {
            if (count < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return false;
        }
        got += std::size_t(count);
        fPeer.fReceived += std::size_t(count);
    }
    return true;
}

// Has no deadline of its own: a client that stays connected but stops reading holds it here until
// the peer stops.
bool PeerConnection::Write(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t sent = 0;
    while (sent < length) {
        if (Stopping())
            return false;
        const int ready = PollOnce(fSocket, POLLOUT);
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        // MSG_NOSIGNAL turns a vanished client into an error return instead of a SIGPIPE that
        // would end the process. MSG_DONTWAIT is needed because poll promises only some room; a
        // blocking send of a large rest could wait past the stop flag.
        const ssize_t count = ::send(fSocket, bytes + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count <= 0) {
            if (count < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return false;
        }
        sent += std::size_t(count);
        fPeer.fSent += std::size_t(count);
    }
    return true;
}

bool PeerConnection::Sleep(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Stopping())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void PeerConnection::WaitForClose() {
    unsigned char scratch[4096];
    while (!Stopping()) {
        const int ready = PollOnce(fSocket, POLLIN);
        if (ready < 0)
            return;
        if (ready == 0)
            continue;
        // Arriving data is read and dropped, as the end of the stream shows only once everything
        // before it has been taken.
        const ssize_t count = ::recv(fSocket, scratch, sizeof scratch, 0);
        if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN))
            return;
        if (count > 0)
            fPeer.fReceived += std::size_t(count);
    }
}

void PeerConnection::Cut() {
    // Lingering for zero seconds makes the later close drop unsent data and reset the connection.
    // The descriptor stays open here, since serve closes it after the session returns.
    linger reset{1, 0};
    ::setsockopt(fSocket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::shutdown(fSocket, SHUT_RDWR);
}

SimulatedTcpPeer::SimulatedTcpPeer(Session session, bool ipv6, int receiveBuffer)
    : fSession(std::move(session)), fReceiveBuffer(receiveBuffer) {
    const int family = ipv6 ? AF_INET6 : AF_INET;
    fListener = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // On any setup failure fListener ends as -1 and no thread is started, so tests can ask
    // listening() before they connect.
    if (fListener < 0)
        return;
    const int one = 1;
    ::setsockopt(fListener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (fReceiveBuffer > 0) // inherited by the accepted sockets; set before listening so the window starts small
        ::setsockopt(fListener, SOL_SOCKET, SO_RCVBUF, &fReceiveBuffer, sizeof fReceiveBuffer);
    // Zeroed, so the port is 0 and bind lets the system choose; getsockname then overwrites the
    // storage with the real port.
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (ipv6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_addr = in6addr_loopback;
        length = sizeof *v6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof *v4;
    }
    if (::bind(fListener, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fListener, 8) != 0 ||
        ::getsockname(fListener, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        ::close(fListener);
        fListener = -1;
        return;
    }
    fPort = ipv6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port)
                 : ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    // Started last, so the thread finds the listener and the port already set.
    fThread = std::thread([this] { serve(); });
}

SimulatedTcpPeer::~SimulatedTcpPeer() {
    // The flag must be raised before the join, or the thread would not end. The listener is closed
    // only after the join, because the thread still polls it. A session that loops without
    // checking Stopping() or a failed call holds up the destructor.
    fStop = true;
    if (fThread.joinable())
        fThread.join();
    if (fListener >= 0)
        ::close(fListener);
}

void SimulatedTcpPeer::serve() {
    while (!fStop) {
        const int ready = PollOnce(fListener, POLLIN);
        if (ready <= 0)
            continue;
        const int socket = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        ++fConnections;
        // Lives only for this round, so a session must not keep the reference after it returns.
        // Clients that connect meanwhile wait in the listen queue.
        PeerConnection connection(*this, socket);
        if (fSession)
            fSession(connection);
        ::close(socket);
    }
}

} // namespace testing_support
