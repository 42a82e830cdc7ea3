// The simulated twin of a TCP printer: a server on the loopback address (127.0.0.1, or ::1 when asked) on a port
// the system picks, that hands each connection, one at a time and in the order they come, to the test's session
// function. The session reads and writes through the connection, which counts the bytes both ways, and can be
// slow, fall silent or cut the connection as the test likes. Every wait of the peer ends when the peer is
// destroyed, so a test never hangs on it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class SimulatedTcpPeer;

// One accepted connection, as the session sees it.
class PeerConnection {
public:
    // Receives exactly `length` bytes; false when the client closed the connection, the seconds (real time)
    // passed or the peer is stopping.
    bool ReadExact(void* buffer, std::size_t length, double seconds = 30);
    // Sends all the bytes; false when the client has gone or the peer is stopping.
    bool Write(const void* data, std::size_t length);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Waits the seconds (real time), less when the peer is stopping; false then.
    bool Sleep(double seconds);
    // Waits until the client closes the connection or the peer stops (a silent printer).
    void WaitForClose();
    // Cuts the connection at once (with a reset, as a printer switched off would).
    void Cut();
    bool Stopping() const;

private:
    friend class SimulatedTcpPeer;
    PeerConnection(SimulatedTcpPeer& peer, int socket) : fPeer(peer), fSocket(socket) {}
    SimulatedTcpPeer& fPeer;
    int fSocket;
};

class SimulatedTcpPeer {
public:
    using Session = std::function<void(PeerConnection&)>;

    // Starts listening at once; `receiveBuffer` above 0 makes each accepted socket's receive buffer that small,
    // so a client's sends take many rounds.
    explicit SimulatedTcpPeer(Session session, bool ipv6 = false, int receiveBuffer = 0);
    ~SimulatedTcpPeer();
    SimulatedTcpPeer(const SimulatedTcpPeer&) = delete;
    SimulatedTcpPeer& operator=(const SimulatedTcpPeer&) = delete;

    int port() const { return fPort; }
    bool listening() const { return fListener >= 0; }
    // Counters since the start.
    int connections() const { return fConnections; }
    std::size_t bytesReceived() const { return fReceived; }
    std::size_t bytesSent() const { return fSent; }

private:
    friend class PeerConnection;
    void serve();

    Session fSession;
    int fListener = -1;
    int fPort = 0;
    int fReceiveBuffer = 0;
    std::atomic<bool> fStop{false};
    std::atomic<int> fConnections{0};
    std::atomic<std::size_t> fReceived{0};
    std::atomic<std::size_t> fSent{0};
    std::thread fThread;
};

} // namespace testing_support
