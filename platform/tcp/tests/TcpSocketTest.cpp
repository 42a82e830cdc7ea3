// The TCP client socket against the loopback peer of platform/testing: lookups, connects, whole sends through
// small buffers, exact reads across several receives, and every wait ended by its time-out or the stop request.
#include "platform/tcp/TcpSocket.h"

#include "platform/testing/SimulatedTcpPeer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using testing_support::PeerConnection;
using testing_support::SimulatedTcpPeer;

// Checks LookupHost and TcpSocket over real loopback connections. A socket test starts a
// SimulatedTcpPeer whose callback plays the far end, connects to the port it reports, and compares
// status, error number and byte count with what that script must cause. Where a wait has to end
// early, the elapsed time is held against 30 seconds: far above the short time-outs, so a slow
// machine still passes, and far below the long ones, so a wait that misses a stop or a close
// fails.
tcp::SocketAddress Loopback(int port, bool ipv6 = false) {
    tcp::SocketAddress address;
    EXPECT_TRUE(tcp::ParseNumericAddress(ipv6 ? "::1" : "127.0.0.1", port, address));
    return address;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(TcpLookup, NumericAddressesAreTakenAsTheyAre) {
    struct Case {
        const char* host;
        int family;
        const char* text;
    };
    for (const Case& c : {Case{"127.0.0.1", AF_INET, "127.0.0.1 port 5001"}, Case{"::1", AF_INET6, "::1 port 5001"},
                          Case{"10.0.0.7", AF_INET, "10.0.0.7 port 5001"}}) {
        tcp::TcpResult result;
        const auto found = tcp::LookupHost(c.host, 5001, 5, nullptr, &result);
        // An ASSERT, because found[0] is read below and an empty result must end the test first.
        ASSERT_EQ(found.size(), 1u) << c.host;
        EXPECT_TRUE(result.ok());
        EXPECT_EQ(found[0].family(), c.family);
        EXPECT_EQ(found[0].ToString(), c.text);
    }
}

TEST(TcpLookup, NamesGoToTheResolverAndBadInputIsRefused) {
    tcp::TcpResult result;
    const auto local = tcp::LookupHost("localhost", 80, 10, nullptr, &result);
    EXPECT_FALSE(local.empty());
    // The explicit length 3 keeps the zero byte inside the second string; built from the literal
    // alone it would end after the a.
    for (const std::string& bad : {std::string(), std::string("a\0b", 3)}) {
        EXPECT_TRUE(tcp::LookupHost(bad, 80, 5, nullptr, &result).empty());
        EXPECT_EQ(result.status, tcp::TcpStatus::Failed);
        EXPECT_EQ(result.error, EINVAL);
    }
    // A port has 16 bits, so 70000 is above the highest one, 65535, and must be refused although
    // the name itself resolves.
    EXPECT_TRUE(tcp::LookupHost("localhost", 70000, 5, nullptr, &result).empty());
    // A name no resolver knows fails (or, without a resolver answering, runs out of time); either way, bounded.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(tcp::LookupHost("no-such-printer.invalid", 80, 3, nullptr, &result).empty());
    EXPECT_NE(result.status, tcp::TcpStatus::Ok);
    EXPECT_LT(SecondsSince(start), 30.0);
}

TEST(TcpLookup, AStopEndsTheWait) {
    // Set before the call, so the lookup must come back as Stopped rather than use its 60 seconds
    // or report the unknown name as Failed.
    std::atomic<bool> stop{true};
    tcp::TcpResult result;
    EXPECT_TRUE(tcp::LookupHost("no-such-printer.invalid", 80, 60, &stop, &result).empty());
    EXPECT_EQ(result.status, tcp::TcpStatus::Stopped);
}

TEST(TcpSocket, ConnectsOverIPv4AndIPv6AndIsRefusedWhereNobodyListens) {
    for (bool ipv6 : {false, true}) {
        SimulatedTcpPeer peer([](PeerConnection& c) { c.WaitForClose(); }, ipv6);
        if (!peer.listening()) {
            // A missing IPv6 loopback only skips that round, while a missing IPv4 loopback makes
            // this check fail.
            EXPECT_TRUE(ipv6) << "no IPv4 loopback";
            continue; // a machine without IPv6 loopback
        }
        tcp::TcpSocket socket;
        EXPECT_TRUE(socket.Connect(Loopback(peer.port(), ipv6), 5).ok());
        EXPECT_TRUE(socket.IsOpen());
        EXPECT_EQ(socket.Close(), 0);
        EXPECT_FALSE(socket.IsOpen());
    }
    int freePort = 0;
    {
        // The peer lives only inside this block. Its port number is kept after it is destroyed,
        // which gives a port where nobody listens any more and the connect is refused.
        SimulatedTcpPeer gone([](PeerConnection&) {});
        freePort = gone.port();
    }
    tcp::TcpSocket socket;
    const tcp::TcpResult refused = socket.Connect(Loopback(freePort), 5);
    EXPECT_EQ(refused.status, tcp::TcpStatus::Failed);
    EXPECT_EQ(refused.error, ECONNREFUSED);
    EXPECT_FALSE(socket.IsOpen());
}

TEST(TcpSocket, SendsTheWholeBufferThroughSmallBuffersToASlowReader) {
    // Declared before the peer, whose callback holds a reference to it. Locals are destroyed in
    // reverse order, so the vector outlives the peer.
    std::vector<unsigned char> received;
    // The odd 17 bytes make the length no multiple of the piece size: the peer reads 384 pieces of
    // 8192 bytes and then one of 17.
    constexpr std::size_t kLength = 3 * 1024 * 1024 + 17;
    SimulatedTcpPeer peer(
        [&](PeerConnection& c) {
            unsigned char piece[8192];
            while (received.size() < kLength) {
                const std::size_t want = std::min(sizeof piece, kLength - received.size());
                if (!c.ReadExact(piece, want))
                    return;
                received.insert(received.end(), piece, piece + want);
                // True when the total has just reached a multiple of 512 KiB, which is every 64
                // pieces, and once more at the end, where the remainder is 17. That makes seven
                // pauses in the whole transfer.
                if (received.size() % (512 * 1024) < sizeof piece)
                    c.Sleep(0.01); // a reader that pauses now and then
            }
        },
        false, 4096);
    std::vector<unsigned char> data(kLength);
    // The first term alone repeats every 256 bytes. The second adds one more every 2048 bytes, so
    // neighbouring blocks differ: byte 0 is 0 and byte 2048 is 1. A lost or swapped block
    // therefore shows in the comparison.
    for (std::size_t i = 0; i < kLength; ++i)
        data[i] = static_cast<unsigned char>(i * 7 + (i >> 11));
    tcp::TcpSocket socket;
    ASSERT_TRUE(socket.Connect(Loopback(peer.port()), 5).ok());
    EXPECT_TRUE(socket.SetSendBufferSize(4096));
    const tcp::TcpResult sent = socket.SendAll(data.data(), data.size(), 20);
    EXPECT_TRUE(sent.ok());
    EXPECT_EQ(sent.transferred, kLength);
    socket.Close();
    // SendAll is done once the kernel has taken the bytes, so the peer may still be reading after
    // Close. This waits for it, at most 400 times 25 ms, or 10 seconds.
    for (int i = 0; i < 400 && peer.bytesReceived() < kLength; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(received, data);
}

// The pause between the two writes makes it likely that the first receive yields only 60 bytes.
// ReadExact must then go on for the other 40 and put them behind the first.
TEST(TcpSocket, ReadsAnExactLengthThatArrivesInPieces) {
    SimulatedTcpPeer peer([](PeerConnection& c) {
        std::string first(60, 'a'), second(40, 'b');
        c.Write(first);
        c.Sleep(0.1);
        c.Write(second);
        c.WaitForClose();
    });
    tcp::TcpSocket socket;
    ASSERT_TRUE(socket.Connect(Loopback(peer.port()), 5).ok());
    unsigned char buffer[100];
    const tcp::TcpResult read = socket.ReadExact(buffer, sizeof buffer, 10);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.transferred, 100u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 100), std::string(60, 'a') + std::string(40, 'b'));
}

// The peer sends 3 of the 16 bytes wanted and then either returns from its callback or calls Cut.
// Both must give Closed and still count the 3 bytes; with a 60 second time-out, ending within 30
// shows that the close ended the read.
TEST(TcpSocket, AClosedOrCutConnectionEndsTheReadAtOnce) {
    for (bool cut : {false, true}) {
        SimulatedTcpPeer peer([cut](PeerConnection& c) {
            c.Write("xyz", 3);
            c.Sleep(0.05);
            if (cut)
                c.Cut();
        });
        tcp::TcpSocket socket;
        ASSERT_TRUE(socket.Connect(Loopback(peer.port()), 5).ok());
        unsigned char buffer[16];
        const auto start = std::chrono::steady_clock::now();
        const tcp::TcpResult read = socket.ReadExact(buffer, sizeof buffer, 60);
        EXPECT_EQ(read.status, tcp::TcpStatus::Closed) << cut;
        EXPECT_EQ(read.transferred, 3u);
        EXPECT_LT(SecondsSince(start), 30.0);
    }
}

TEST(TcpSocket, ASilentPeerEndsReadsAndSendsAtTheTimeOut) {
    SimulatedTcpPeer peer([](PeerConnection& c) { c.Sleep(60); }, false, 4096);
    tcp::TcpSocket socket;
    ASSERT_TRUE(socket.Connect(Loopback(peer.port()), 5).ok());
    socket.SetSendBufferSize(4096);
    unsigned char byte = 0;
    auto start = std::chrono::steady_clock::now();
    tcp::TcpResult read = socket.ReadExact(&byte, 1, 0.3);
    EXPECT_EQ(read.status, tcp::TcpStatus::TimedOut);
    EXPECT_EQ(read.error, ETIMEDOUT);
    EXPECT_LT(SecondsSince(start), 30.0);
    // 16 MiB is far more than the small buffers on both sides can hold, so with a peer that reads
    // nothing the send must stall part of the way, and transferred stays below the full size.
    std::vector<unsigned char> big(16 * 1024 * 1024);
    start = std::chrono::steady_clock::now();
    const tcp::TcpResult sent = socket.SendAll(big.data(), big.size(), 0.3);
    EXPECT_EQ(sent.status, tcp::TcpStatus::TimedOut);
    EXPECT_LT(sent.transferred, big.size());
    EXPECT_LT(SecondsSince(start), 30.0);
}

// The peer stays silent and the read may wait 120 seconds, so only the flag set by the second
// thread after 150 ms can end it within the 30 allowed.
TEST(TcpSocket, TheStopRequestEndsAWaitAtOnce) {
    SimulatedTcpPeer peer([](PeerConnection& c) { c.Sleep(60); });
    tcp::TcpSocket socket;
    ASSERT_TRUE(socket.Connect(Loopback(peer.port()), 5).ok());
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        stop = true;
    });
    unsigned char byte = 0;
    const auto start = std::chrono::steady_clock::now();
    const tcp::TcpResult read = socket.ReadExact(&byte, 1, 120, &stop);
    // Joined before the checks: destroying a thread that is still joinable would terminate the
    // program, and the thread writes to the local stop flag.
    stopper.join();
    EXPECT_EQ(read.status, tcp::TcpStatus::Stopped);
    EXPECT_EQ(read.error, ECANCELED);
    EXPECT_LT(SecondsSince(start), 30.0);
    // The flag is still set, so even one byte that would fit the send buffer at once must not go
    // out as Ok.
    EXPECT_EQ(socket.SendAll("a", 1, 5, &stop).status, tcp::TcpStatus::Stopped);
}

TEST(TcpSocket, PendingBytesAreDroppedAndClosedSocketsRefuseWork) {
    SimulatedTcpPeer peer([](PeerConnection& c) {
        c.Write(std::string(300, 'z'));
        c.WaitForClose();
    });
    tcp::TcpSocket socket;
    ASSERT_TRUE(socket.Connect(Loopback(peer.port()), 5).ok());
    // Waits up to 2 seconds for the first bytes. They may be only part of the 300, so the further
    // 50 ms below give the rest time to arrive before the count is checked.
    for (int i = 0; i < 200 && !socket.HasBytesAvailable(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(socket.DiscardPending(), 300u);
    // HasBytesAvailable also answers true for a closed peer, so this holds only because the peer's
    // callback keeps the connection open in WaitForClose.
    EXPECT_FALSE(socket.HasBytesAvailable());
    socket.Close();
    unsigned char byte;
    EXPECT_EQ(socket.ReadExact(&byte, 1, 1).error, ENOTCONN);
    EXPECT_EQ(socket.SendAll(&byte, 1, 1).error, ENOTCONN);
}

} // namespace
