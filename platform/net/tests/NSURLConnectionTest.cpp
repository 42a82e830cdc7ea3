// The multipart POST against a loopback server made here: every field read back by an independent multipart
// reader, the transport failures (refused, dropped, slow past the time-out), and HTTPS refusing a certificate
// nobody vouches for while accepting it when its authority is configured.
#include "platform/net/NSURLConnection.h"

#include "platform/testing/LoopbackHttpServer.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

// POSIX leaves this declaration to the program; the openssl child started below gets the
// environment the test runs with.
extern char** environ;

namespace {

using testing_support::LoopbackHttpServer;
using testing_support::ParseMultipartFormData;
using testing_support::ScriptedReply;

std::string asText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(NSURLConnectionTest, EveryPartArrivesUnchangedEvenWithQuotesAndTheOldBoundaryInTheData) {
    LoopbackHttpServer server;
    server.addReply({200, "<r><s>OK</s><m>fine</m></r>"});
    // The explicit length keeps the leading zero byte, at which a plain literal would end: 5 bytes
    // up to the first line end, 2 dashes, 15 boundary characters, 2 bytes of line end and the
    // literal's own closing zero make 25.
    std::string binary("\0\x01\xff\r\n--0xKhTmLbOuNdArY\r\n", 25);
    std::vector<cocoa::NSFormPart> parts = {
        cocoa::NSFormPart::text("username", "anna"),
        cocoa::NSFormPart::text("metadata", "a value holding 0xKhTmLbOuNdArY and \r\n--0xKhTmLbOuNdArY--\r\n"),
        cocoa::NSFormPart::text("event", "Café Ünïcode"),
        cocoa::NSFormPart{"imgfile", std::vector<std::uint8_t>(binary.begin(), binary.end()),
                          std::string("we\"ird\\name.jpg"), std::string("image/jpeg")},
        cocoa::NSFormPart{
            "second", {'x'}, std::string("line\r\nContent-Type: text/evil.png"), std::string("image/png")},
    };
    auto reply = cocoa::SendSynchronousMultipartPost(server.url(), parts);
    ASSERT_TRUE(reply.error.empty()) << reply.error;
    EXPECT_EQ(reply.statusCode, 200);
    EXPECT_EQ(asText(reply.body), "<r><s>OK</s><m>fine</m></r>");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/upload");
    auto fields = ParseMultipartFormData(requests[0].headers["content-type"], requests[0].body);
    ASSERT_TRUE(fields);
    // The loop below indexes the fields by the parts' positions, so a differing count has to end
    // the test here.
    ASSERT_EQ(fields->size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i].name);
        EXPECT_EQ((*fields)[i].name, parts[i].name);
        EXPECT_EQ((*fields)[i].data, asText(parts[i].value));
        // Line ends cannot stand in a quoted name: they arrive escaped and cannot add a header line.
        if (parts[i].name == "second")
            EXPECT_EQ((*fields)[i].fileName, "line%0D%0AContent-Type: text/evil.png");
        else
            EXPECT_EQ((*fields)[i].fileName, parts[i].fileName);
        // A text part sets no type, so this also checks that none was added for it.
        EXPECT_EQ((*fields)[i].contentType, parts[i].contentType);
    }
}

// Each case must give an error text and no status: perform leaves statusCode empty while curl
// reports 0, its value when no reply came.
TEST(NSURLConnectionTest, TransportFailuresAreErrorsWithoutAStatus) {
    LoopbackHttpServer dropping;
    dropping.addReply({200, "", 0, true});
    LoopbackHttpServer slow;
    slow.addReply({200, "late", 3});
    int closedPort;
    {
        // This server is made only to learn a port number; leaving the block destroys it, so
        // nothing should be listening there when the first case connects.
        LoopbackHttpServer closed;
        closedPort = closed.port();
    }
    struct Case {
        const char* what;
        std::string url;
        double timeout;
    } cases[] = {
        {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/upload", 5},
        {"connection dropped", dropping.url(), 5},
        {"slower than the time-out", slow.url(), 0.5},
        {"not a web address", "file:///etc/passwd", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cocoa::NSURLRequestOptions options;
        options.timeoutInterval = c.timeout;
        auto started = std::chrono::steady_clock::now();
        auto reply = cocoa::SendSynchronousMultipartPost(c.url, {cocoa::NSFormPart::text("a", "b")}, options);
        EXPECT_FALSE(reply.error.empty());
        EXPECT_FALSE(reply.statusCode);
        // The limit lies below the 5 second time-outs, so a refused or dropped connection must be
        // noticed as such and not by waiting the time-out through.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    }
}

// An HTTP error status is not a transport error: curl still finishes with CURLE_OK, so error stays
// empty and a caller has to look at statusCode.
TEST(NSURLConnectionTest, StatusCodesOtherThan200ComeBackWithTheirBody) {
    LoopbackHttpServer server;
    server.addReply({404, "<r><s>OK</s><m>x</m></r>"});
    auto reply = cocoa::SendSynchronousMultipartPost(server.url(), {cocoa::NSFormPart::text("a", "b")});
    EXPECT_TRUE(reply.error.empty());
    EXPECT_EQ(reply.statusCode, 404);
    EXPECT_EQ(asText(reply.body), "<r><s>OK</s><m>x</m></r>");
}

TEST(NSURLConnectionTest, AGetSendsTheTargetWithItsQueryAndNoBody) {
    LoopbackHttpServer server;
    server.addReply({200, "<warning>none</warning>"});
    LoopbackHttpServer slow;
    slow.addReply({200, "late", 3});
    auto reply = cocoa::SendSynchronousGet(server.url("/?fuseaction=nelv.getsitting&stationid=3"));
    ASSERT_TRUE(reply.error.empty()) << reply.error;
    EXPECT_EQ(reply.statusCode, 200);
    EXPECT_EQ(asText(reply.body), "<warning>none</warning>");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/?fuseaction=nelv.getsitting&stationid=3");
    EXPECT_TRUE(requests[0].body.empty());

    cocoa::NSURLRequestOptions options;
    options.timeoutInterval = 0.5;
    auto late = cocoa::SendSynchronousGet(slow.url("/"), options);
    EXPECT_FALSE(late.error.empty());
    EXPECT_FALSE(cocoa::SendSynchronousGet("ftp://127.0.0.1/x").error.empty());
}

// A stand-in service that stops the moment the last awaited request arrives (as the demo's does) still answers
// that request: the sender must not see a dropped connection for a picture the service took.
TEST(NSURLConnectionTest, AServerStoppingOnTheLastAwaitedRequestStillAnswersIt) {
    // The outcome depends on how two threads interleave, so a single round could pass by luck.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto server = std::make_unique<LoopbackHttpServer>();
        // The short delay is there so that the reply is still unsent when stopper wakes and
        // destroys the server.
        server->addReply({200, "<r><s>OK</s><m>saved</m></r>", 0.05});
        // Taken before the thread starts, because stopper may destroy the server while the request
        // below is still running.
        std::string url = server->url();
        std::thread stopper([&] {
            server->waitForRequests(1, 10);
            server.reset();
        });
        auto reply = cocoa::SendSynchronousMultipartPost(url, {cocoa::NSFormPart::text("a", "b")});
        // Joined before the checks: stopper uses server by reference, and a std::thread destroyed
        // while joinable ends the program.
        stopper.join();
        EXPECT_TRUE(reply.error.empty()) << reply.error;
        EXPECT_EQ(reply.statusCode, 200);
    }
}

// A TLS server of the openssl tool with a certificate made for the test. It is ready when it accepts a
// connection, however long a loaded machine takes to start it; a port that another process took between the
// choice and the tool's bind ends the tool, and the next free port is tried.
class OpensslServer {
public:
    // Tries up to five ports. fPort is set only once the tool accepts a connection, so a port() of
    // 0 tells the test that no server started.
    OpensslServer(const std::string& cert, const std::string& key) {
        for (int attempt = 0; attempt < 5 && fPort == 0; ++attempt) {
            int port;
            {
                // Lends its free port number and is destroyed at the end of the block, since the
                // tool could not bind while this server still listens.
                LoopbackHttpServer free;
                port = free.port();
            }
            std::string portText = std::to_string(port);
            // The array borrows the text of portText, cert and key, which outlive the spawn call;
            // the null pointer ends the list.
            const char* argv[] = {"openssl",    "s_server", "-quiet",    "-accept", portText.c_str(), "-cert",
                                  cert.c_str(), "-key",     key.c_str(), "-www",    nullptr};
            if (posix_spawnp(&fPid, "openssl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
                // A tool that cannot be started would fail on another port too, so there is no
                // further attempt; -1 leaves stop() nothing to signal.
                fPid = -1;
                return;
            }
            if (waitUntilAccepting(port))
                fPort = port;
            else
                stop();
        }
    }
    ~OpensslServer() { stop(); }
    int port() const { return fPort; }

private:
    bool waitUntilAccepting(int port) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // WNOHANG returns at once; getting the pid back means the tool has ended and is now
            // reaped. fPid is cleared because the system may give that number to another process,
            // which stop() must not signal.
            if (::waitpid(fPid, nullptr, WNOHANG) == fPid) {
                fPid = -1;
                return false;
            }
            const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool accepted = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(probe);
            if (accepted)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Runs after a failed attempt and again from the destructor, which works because fPid is -1
    // afterwards. The waitpid keeps the ended child from staying behind as a zombie.
    void stop() {
        if (fPid > 0) {
            ::kill(fPid, SIGTERM);
            ::waitpid(fPid, nullptr, 0);
        }
        fPid = -1;
    }

    pid_t fPid = -1;
    int fPort = 0;
};

TEST(NSURLConnectionTest, HttpsRefusesAnUnknownCertificateAndAcceptsItWhenItsAuthorityIsConfigured) {
    if (::system("openssl version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "the openssl tool is not installed";
    TempFolder folder;
    std::string cert = (folder.path() / "cert.pem").string(), key = (folder.path() / "key.pem").string();
    // A self-signed certificate is its own authority, so the same file serves as caFile below. The
    // subjectAltName lets the host check pass for the numeric address, and -nodes leaves the key
    // without a passphrase the tool would ask for.
    std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                       "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                       key + " -out " + cert + " > /dev/null 2>&1";
    ASSERT_EQ(::system(make.c_str()), 0);
    OpensslServer server(cert, key);
    ASSERT_NE(server.port(), 0) << "the openssl tool did not start a TLS server";
    std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/upload";
    cocoa::NSURLRequestOptions options;
    options.timeoutInterval = 3;
    // caFile is still empty, so curl checks against the system's authorities, which do not know
    // this new certificate; the handshake fails before any HTTP status can arrive.
    auto refused = cocoa::SendSynchronousMultipartPost(url, {cocoa::NSFormPart::text("password", "secret")}, options);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_FALSE(refused.statusCode);
    options.caFile = cert;
    auto trusted = cocoa::SendSynchronousMultipartPost(url, {cocoa::NSFormPart::text("password", "secret")}, options);
    // The tool's web mode does not answer a POST, so the trusted request ends in its time-out: after the
    // certificate was accepted.
    EXPECT_NE(refused.error.find("certificate"), std::string::npos) << refused.error;
    EXPECT_EQ(trusted.error.find("certificate"), std::string::npos) << trusted.error;
    EXPECT_EQ(trusted.error.find("SSL"), std::string::npos) << trusted.error;
}

} // namespace
