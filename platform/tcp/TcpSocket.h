// TCP client sockets: a host lookup (IPv4 and IPv6) that gives up after a time-out, a connect with a time-out,
// sends that go on until the whole buffer is written and reads of an exact length. Every wait is cut into slices
// of at most 100 ms, and between slices the caller's stop request is asked, so no call ever blocks longer than its
// time-out and a stop ends it at once. A failure says what happened (time-out, stop, closed by the peer, or the
// system's error number), so the caller never takes a half-sent buffer as sent.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

namespace tcp {

// What ended a call. `error` of TcpResult carries the system's error number where there is one (ETIMEDOUT for a
// time-out, ECANCELED for a stop, ECONNRESET for a connection the peer closed, else what the system said).
enum class TcpStatus { Ok, TimedOut, Stopped, Closed, Failed };

struct TcpResult {
    TcpStatus status = TcpStatus::Ok;
    int error = 0;
    std::size_t transferred = 0; // bytes sent or received before the call ended

    bool ok() const { return status == TcpStatus::Ok; }
};

// One address to connect to, IPv4 or IPv6.
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    int family() const { return storage.ss_family; }
    // The numeric form ("127.0.0.1", "::1") and the port.
    std::string ToString() const;
};

// The addresses of the host for a stream connection to the port, in the order the system gives them (IPv4 and
// IPv6). A numeric address is taken as it is, without asking the resolver. Empty when nothing was found, the time
// (real seconds) ran out or a stop was asked for; `result` says which.
std::vector<SocketAddress> LookupHost(const std::string& host, int port, double timeoutSeconds,
                                      const std::atomic<bool>* stop = nullptr, TcpResult* result = nullptr);
// A dotted IPv4 address (or an IPv6 literal) with the port; false when the text is neither.
bool ParseNumericAddress(const std::string& host, int port, SocketAddress& address);

class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Connects to the address within the time-out (real seconds); the socket is open only when it succeeded.
    TcpResult Connect(const SocketAddress& address, double timeoutSeconds, const std::atomic<bool>* stop = nullptr);
    bool IsOpen() const { return fSocket >= 0; }
    // Closes the socket (nothing when closed); answers the close's error number, 0 when it went well.
    int Close();

    // Sends all `length` bytes, as many sends as it takes. The time-out is the longest the peer may take no bytes
    // at all; a transfer that keeps moving may take longer in all.
    TcpResult SendAll(const void* data, std::size_t length, double timeoutSeconds,
                      const std::atomic<bool>* stop = nullptr);
    // Receives exactly `length` bytes, as many receives as it takes; the time-out as for SendAll. A peer that
    // closes the connection before all have come ends the read with Closed.
    TcpResult ReadExact(void* buffer, std::size_t length, double timeoutSeconds,
                        const std::atomic<bool>* stop = nullptr);
    // Reads and drops whatever bytes have come already, without waiting; answers how many.
    std::size_t DiscardPending();
    // Whether bytes wait to be read (or the peer has closed), without waiting.
    bool HasBytesAvailable() const;

    // The kernel's send buffer (tests make it small so a send takes many rounds); false when refused.
    bool SetSendBufferSize(int bytes);

private:
    int fSocket = -1;
};

} // namespace tcp
