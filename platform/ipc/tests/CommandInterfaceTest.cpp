// The command interface over a real socket: the wire form, serving the same user, refusing others, and the
// nelv-send client.
#include "platform/ipc/CommandInterface.h"
#include "cmake/TestPaths.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ipc::AEDescriptor;
using ipc::AppleEvent;

AEDescriptor text(std::string s) {
    return AEDescriptor::descriptorWithString(std::move(s));
}

AEDescriptor list(std::vector<AEDescriptor> items) {
    return AEDescriptor::listDescriptor(std::move(items));
}

// Each value is encoded, decoded and compared with the original, so no stored bytes are expected
// here except in the one check on an event without keys. The second half feeds the decoder
// payloads it must turn down.
TEST(CommandInterfaceTest, EventsAndRepliesSurviveTheWireAndMalformedPayloadsAreRefused) {
    // The objects cover no direct object, a flat list and a nested list. The empty text and the
    // one of three zero bytes come back intact only if lengths, not terminators, mark where a text
    // ends. The literal is split after \xB6 because a hex escape would otherwise swallow the
    // following b as another digit.
    const AppleEvent events[] = {
        {"nelv", "paus", std::nullopt},
        {"nelv", "1234",
         list({text("setValue"), text("userLoginName"),
               text("b\xC3\xB6"
                    "b \"x\"")})},
        {"aevt", "quit", list({list({text("")}), text(std::string(3, '\0'))})},
    };
    for (const AppleEvent& event : events) {
        auto decoded = ipc::DecodeEvent(ipc::EncodeEvent(event));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->eventClass, event.eventClass);
        EXPECT_EQ(decoded->eventID, event.eventID);
        EXPECT_EQ(decoded->directObject, event.directObject);
    }
    // Two optionals are in play: the outer one says whether the payload could be decoded, the
    // inner one whether it carries a reply. A command without a reply therefore still has a
    // payload that decodes.
    for (const std::optional<AEDescriptor>& reply :
         {std::optional<AEDescriptor>(), std::optional(text("COMMAND SUCCESS")),
          std::optional(list({text("COMMAND SUCCESS"), list({text("getValue"), text("k"), text("v")})}))}) {
        auto decoded = ipc::DecodeReply(ipc::EncodeReply(reply));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, reply);
    }
    // Keyed parameters, typed texts and records, as the helpers' events and replies carry them.
    const AppleEvent keyed{"cmra",
                           "cmds",
                           std::nullopt,
                           {{"cmd0", text("TestCommand")}, {"data", AEDescriptor::typedDescriptor("TEXT", "\0\1")}}};
    const auto decodedKeyed = ipc::DecodeEvent(ipc::EncodeEvent(keyed));
    ASSERT_TRUE(decodedKeyed);
    EXPECT_EQ(decodedKeyed->parameters, keyed.parameters);
    // A keyword that is not there gives a null pointer, as the check for "resp" shows, so this has
    // to be an ASSERT: the next line dereferences the result.
    ASSERT_NE(decodedKeyed->paramForKeyword("data"), nullptr);
    EXPECT_EQ(decodedKeyed->paramForKeyword("data")->type, "TEXT");
    EXPECT_EQ(decodedKeyed->paramForKeyword("resp"), nullptr);
    // Four bytes of class, four of id and one flag byte of 0 for "no direct object" make 9 bytes,
    // the shortest command there is. The zero byte is built by count because a plain literal "\0"
    // would add nothing to the string.
    EXPECT_EQ(ipc::EncodeEvent(events[0]), "nelvpaus" + std::string(1, '\0')) << "an event without keys is as before";
    const AEDescriptor record = AEDescriptor::recordDescriptor(
        {{"resp", text("OK")}, {"----", list({AEDescriptor::typedDescriptor("alis", "/a/b")})}});
    const auto decodedRecord = ipc::DecodeReply(ipc::EncodeReply(record));
    // Both levels are tested before the double dereference below: the payload decoded, and it
    // holds a reply.
    ASSERT_TRUE(decodedRecord && *decodedRecord);
    EXPECT_EQ(**decodedRecord, record);
    EXPECT_EQ((*decodedRecord)->paramForKeyword("resp")->text, "OK");
    // Each key stands on its own line with a colon and its value follows, indented by two spaces.
    // This is the text nelv-send prints, so a change here changes what scripts read.
    EXPECT_EQ(ipc::DescribeDescriptor(record), "resp:\n  OK\n----:\n  /a/b\n");

    const std::string good = ipc::EncodeEvent(events[1]);
    AEDescriptor deep = text("x");
    // The loop runs from 0 to the limit plus 1 inclusive, so the text ends up inside
    // kMaxDescriptorDepth + 2 lists, which is past the limit whether or not the text itself counts
    // as a level.
    for (int i = 0; i <= ipc::kMaxDescriptorDepth + 1; ++i)
        deep = list({deep});
    // The explicit length of 14 is 8 bytes of class and id, 1 flag, 1 kind letter and 4 bytes of
    // count or length; without it the string would stop at the first zero byte. The text entry
    // announces 0x1000 = 4096 bytes but brings 5, and "cmd" is a key cut to three of its four
    // bytes.
    const std::string malformed[] = {
        "",
        "nelv",
        good.substr(0, good.size() - 1),
        good + "x",
        std::string("nelvpaus\2"),
        ipc::EncodeEvent({"nelv", "1234", deep}),
        std::string("nelvpaus\1L\xFF\xFF\xFF\xFF", 14),
        std::string("nelvpaus\1T\x00\x00\x10\x00", 14) + "short",
        std::string("nelvpaus\0R\x00\x00\x00\x01", 14) + "cmd",
        std::string("nelvpaus\0R\x00\x00\x00\x01", 14) + "cmd0Y" + "TE",
        ipc::EncodeEvent(keyed) + "R",
    };
    for (const std::string& payload : malformed)
        EXPECT_FALSE(ipc::DecodeEvent(payload)) << ::testing::PrintToString(payload);
    // An empty payload is an error and not a way of saying "no reply", which has an encoding of
    // its own. The second payload stops after the kind letter, before any length.
    EXPECT_FALSE(ipc::DecodeReply(""));
    EXPECT_FALSE(ipc::DecodeReply("\1T"));
}

// A server on a private runtime folder of the test's own, recording what it handled.
class CommandServerTest : public ::testing::Test {
protected:
    // start() turns down a folder that gives group or others any permission, so the mode is set
    // here and not left to how the folder was made.
    void SetUp() override {
        ::chmod(temp.path().c_str(), 0700);
        socket = temp.path() / "nelv-Test.sock";
    }
    // The server is returned unstarted, so a test can prepare the path first or check that start()
    // fails. Both callbacks capture the fixture, and two servers made here write to the same
    // records.
    std::unique_ptr<ipc::CommandServer> makeServer() {
        return std::make_unique<ipc::CommandServer>(
            socket,
            [this](const AppleEvent& event) -> std::optional<AEDescriptor> {
                // The handler runs on the server's thread while the test reads the records on its
                // own, so both sides take fLock.
                std::lock_guard lock(fLock);
                handled.push_back(event.eventClass + "/" + event.eventID);
                // Returning nothing does not leave the client without an answer: the server still
                // sends a frame, one that says there is no reply, and the client counts the
                // command as delivered.
                if (event.eventID == "quit")
                    return std::nullopt;
                return text(event.eventID == "1234" ? "COMMAND SUCCESS" : "ACCEPTED");
            },
            [this](const std::string& line) {
                // Lines arrive from two threads: start() logs on the caller's, the serving loop on
                // the server's.
                std::lock_guard lock(fLock);
                logged += line + "\n";
            });
    }
    std::vector<std::string> handledEvents() {
        // A copy is handed out under the lock, so the caller can compare it while the server goes
        // on adding.
        std::lock_guard lock(fLock);
        return handled;
    }
    std::string log() {
        std::lock_guard lock(fLock);
        return logged;
    }

    // A socket at the path that listens (a queue of one) but that no server serves; -1 when it cannot be made.
    int listenWithoutServing() {
        // The kernel completes a connect as soon as there is room in the queue, without an accept,
        // so a client gets through here and then waits for an answer. The caller owns the
        // descriptor and closes it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed and one byte is kept back, so the path stays terminated even if
        // it had to be cut.
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        // A failed socket() needs no check of its own: bind on -1 fails too and leads to the same
        // return.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    TempFolder temp;
    fs::path socket;
    // Guards handled and logged, the two records the server's thread writes.
    std::mutex fLock;
    std::vector<std::string> handled;
    std::string logged;
};

TEST_F(CommandServerTest, TheSameUserIsServedThroughAPrivateSocket) {
    auto server = makeServer();
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    struct stat info {};
    ASSERT_EQ(::stat(socket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask drops the file type bits. The mode is set on the pending name, and the link into
    // place is the same inode, so the socket already has 0600 when it appears at its path.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto paused = ipc::SendCommand(socket, {"nelv", "paus", std::nullopt});
    ASSERT_TRUE(paused.delivered) << paused.error;
    EXPECT_EQ(paused.reply, text("ACCEPTED"));
    // Delivered and replied are separate answers: the quit event reaches the handler, yet the
    // reply stays empty.
    auto quit = ipc::SendCommand(socket, {"aevt", "quit", std::nullopt});
    ASSERT_TRUE(quit.delivered) << quit.error;
    EXPECT_FALSE(quit.reply);
    // No waiting is needed: the server replies after the handler has returned, so once SendCommand
    // is back the event is recorded, and in the order sent.
    EXPECT_EQ(handledEvents(), (std::vector<std::string>{"nelv/paus", "aevt/quit"}));
    EXPECT_EQ(server->refusedCount(), 0);

    // A second program cannot take the socket of a running one; the socket goes with its server.
    auto second = makeServer();
    // The second server finds a socket at the path and probes it with a connect. That succeeds
    // because the first one listens, which is what makes start() fail.
    EXPECT_FALSE(second->start(&error));
    EXPECT_NE(error.find("another running program"), std::string::npos);
    // The destructor stops the serving thread, joins it and then removes the socket file, so the
    // path can be checked at once.
    server.reset();
    // symlink_status looks at the entry itself, so even a dangling link left at the path would
    // count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
    EXPECT_FALSE(ipc::SendCommand(socket, {"nelv", "paus", std::nullopt}).delivered);
}

// A raw client: the bytes as given, the end of its sending side, and the reply frame as the server wrote it.
std::optional<std::string> rawExchange(const fs::path& socketPath, const std::string& bytes) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    // Ten seconds is longer than the 5 the server gives a peer, so the server gives up first and
    // its answer is still seen. Ending the sending side below lets a cut frame be noticed at once
    // instead of after those 5 seconds.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    std::string received;
    char buffer[4096];
    // The server closes the connection after its one reply, so reading until recv returns 0 or
    // fails collects everything it wrote.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        received.append(buffer, std::size_t(n));
    ::close(fd);
    if (received.size() < 4)
        return std::nullopt;
    // The length is big-endian: bytes 0, 0, 1, 2 give 1 * 256 + 2 = 258. The cast to uint8_t
    // matters where char is signed, since a byte from 0x80 up would otherwise widen to a huge
    // number.
    const std::size_t size = (std::size_t(std::uint8_t(received[0])) << 24) |
                             (std::size_t(std::uint8_t(received[1])) << 16) |
                             (std::size_t(std::uint8_t(received[2])) << 8) | std::uint8_t(received[3]);
    // Exactly one frame is accepted; a short one, or bytes after it, count as no reply.
    if (received.size() != 4 + size)
        return std::nullopt;
    auto reply = ipc::DecodeReply(std::string_view(received).substr(4));
    if (!reply || !*reply || (*reply)->isList)
        return std::nullopt;
    return (*reply)->text;
}

// Builds the frame by hand because sendMessage is local to its source file. A payload of 300 bytes
// gets the prefix 00 00 01 2C.
std::string framed(const std::string& payload) {
    std::string frame;
    for (int shift = 24; shift >= 0; shift -= 8)
        frame += char((payload.size() >> shift) & 0xFF);
    return frame + payload;
}

TEST_F(CommandServerTest, AMalformedCommandIsAnsweredWithAnErrorLineNamingWhatWasWrong) {
    auto server = makeServer();
    ASSERT_TRUE(server->start());
    const std::string good = ipc::EncodeEvent({"nelv", "1234", list({text("getValue"), text("userLoginName")})});
    AEDescriptor deep = text("x");
    for (int i = 0; i <= ipc::kMaxDescriptorDepth + 1; ++i)
        deep = list({deep});
    // The numbers in the replies follow from the bytes: 0x7FFFFFFF is 2147483647 and is refused
    // from the header alone; 12 bytes of a frame less its 4 length bytes leave 8 of the payload;
    // the kind letter X is 0x58; the length 0x1000 is 4096. Literals holding zero bytes carry an
    // explicit length so they are not cut at the first one.
    const struct {
        const char* what;
        std::string bytes;
        std::string named; // the words of the reply that name the fault
    } cases[] = {
        {"a cut length", std::string("\0\0", 2), "after 2 of the 4 length bytes"},
        {"nothing at all", "", "after 0 of the 4 length bytes"},
        {"an oversized frame", std::string("\x7F\xFF\xFF\xFF", 4), "a message of 2147483647 bytes is above the limit"},
        {"a cut payload", framed(good).substr(0, 12), "after 8 of the " + std::to_string(good.size()) + " bytes"},
        {"a short head", framed("nelv"), "is 4 bytes, shorter than the 9"},
        {"a bad flag", framed("nelvpaus\x02"), "the direct-object flag is 0x02"},
        {"trailing bytes", framed(good + "xy"), "2 bytes follow the end of the command"},
        {"an unknown kind", framed(std::string("nelvpaus\1X\0\0\0\0", 14)), "unknown descriptor kind 0x58"},
        {"a text past the end", framed(std::string("nelvpaus\1T\0\0\x10\0", 14) + "short"),
         "a text of 4096 bytes runs past the end"},
        {"too deep", framed(ipc::EncodeEvent({"nelv", "1234", deep})), "nested deeper than 8 levels"},
        {"too many items", framed(std::string("nelvpaus\1L\xFF\xFF\xFF\xFF", 14)), "above the limit of 4096"},
    };
    // One server answers all the cases, one connection each, so a case that stopped the serving
    // loop would show as a missing reply in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> reply = rawExchange(socket, c.bytes);
        ASSERT_TRUE(reply) << "no reply";
        // rfind with position 0 can match only at the very start, so this tests for the prefix.
        EXPECT_EQ(reply->rfind(ipc::kMalformedCommandReply, 0), 0u) << *reply;
        EXPECT_NE(reply->find(c.named), std::string::npos) << *reply;
        EXPECT_EQ(reply->find('\n'), std::string::npos) << "one line";
        // The server logs the refusal before it sends the reply, so the line is there by the time
        // the reply has been read.
        EXPECT_NE(log().find(c.named), std::string::npos) << log();
    }
    // Nothing malformed was carried out, and a command sent right is served as before.
    EXPECT_TRUE(handledEvents().empty());
    EXPECT_EQ(rawExchange(socket, framed(good)), "COMMAND SUCCESS");
    EXPECT_EQ(handledEvents(), (std::vector<std::string>{"nelv/1234"}));
}

TEST_F(CommandServerTest, UnsafePlacesAreNotServed) {
    std::string error;
    // An empty path is what CommandSocketPath gives when there is no runtime folder; start() fails
    // on it before looking at the file system.
    EXPECT_FALSE(ipc::CommandServer("", {}).start(&error));
    ::chmod(temp.path().c_str(), 0755);
    // Mode 0755 leaves 055 under the mask 077, so the folder counts as open to others and start()
    // fails without creating anything.
    EXPECT_FALSE(makeServer()->start(&error));
    EXPECT_NE(error.find("private folder"), std::string::npos);
    ::chmod(temp.path().c_str(), 0700);
    // The temporary stream is closed at the end of this statement, so the file exists before
    // start() looks at the path.
    std::ofstream(socket) << "not a socket";
    EXPECT_FALSE(makeServer()->start(&error));
    // The refusal must leave what it found: only a socket that refuses connections is taken as
    // left behind and removed.
    EXPECT_TRUE(fs::is_regular_file(socket));
}

TEST_F(CommandServerTest, ASocketLeftByAnEndedProgramIsReplaced) {
    {
        auto first = makeServer();
        ASSERT_TRUE(first->start());
        // An ended program's socket stays behind: made here by a server whose file is put back after it stops.
        first->stop();
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path is known to fit: the server above bound a pending name that is longer than this
    // one.
    std::strcpy(address.sun_path, socket.c_str());
    // bind creates the socket file and closing the descriptor does not remove it. A connect to it
    // then fails with ECONNREFUSED, the one probe error start() reads as a socket left behind.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // bound, never listening: a stale socket file
    auto server = makeServer();
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    EXPECT_TRUE(ipc::SendCommand(socket, {"nelv", "upnw", std::nullopt}).delivered);
}

// Runs nelv-send with the arguments, as another user when `uid` is given; its exit status and output.
std::pair<int, std::string> runClient(const std::string& program, const std::vector<std::string>& arguments,
                                      std::optional<uid_t> uid = std::nullopt, gid_t gid = 0) {
    // One pipe takes both standard output and standard error, so error messages show up in the
    // returned text as well.
    int out[2];
    if (::pipe(out) != 0)
        return {-1, ""};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        // The groups go first, since after setuid the process has no right to change them any
        // more. Exit status 99 marks a failure here and 98 a program that could not be run, apart
        // from nelv-send's own 0, 1 and 2.
        if (uid && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(*uid) != 0))
            ::_exit(99);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(98);
    }
    ::close(out[1]);
    // The parent has just closed its own writing end; if it were still open, read would never
    // report the end of the output. Reading comes before waitpid because a child facing a full
    // pipe could not exit.
    std::string output;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1, as does a pipe that could not be
    // made.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST_F(CommandServerTest, NelvSendSendsACommandWordWithItsItemsAndPrintsTheReply) {
    auto server = makeServer();
    ASSERT_TRUE(server->start());
    // The program name is still required by the command line, but --socket decides where the
    // command goes.
    auto [status, output] = runClient(NELV_SEND, {"--socket", socket.string(), "Test", "1234", "setValue", "k", "v"});
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "COMMAND SUCCESS\n");
    // With no --class given, quit is sent as "aevt" and other events as "nelv", which the record
    // below confirms.
    std::tie(status, output) = runClient(NELV_SEND, {"--socket", socket.string(), "Test", "quit"});
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(handledEvents(), (std::vector<std::string>{"nelv/1234", "aevt/quit"}));
    // The event must have exactly four characters, so this ends as a wrong command line with 2;
    // the well-formed command to a missing socket ends with 1.
    EXPECT_EQ(runClient(NELV_SEND, {"Test", "toolong"}).first, 2);
    EXPECT_EQ(runClient(NELV_SEND, {"--socket", (temp.path() / "none.sock").string(), "Test", "paus"}).first, 1);
}

TEST_F(CommandServerTest, ACommandPostedWithoutWaitingIsStillHandled) {
    // These three are declared before the server, so they outlive it: its destructor joins the
    // thread that uses them.
    std::atomic<bool> release{false};
    std::vector<std::string> got;
    std::mutex gotLock;
    // The handler blocks until released, so the first event occupies the server's only thread
    // while the second waits in the listen queue.
    ipc::CommandServer server(socket, [&](const AppleEvent& event) -> std::optional<AEDescriptor> {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard lock(gotLock);
        got.push_back(event.eventID);
        return text("late");
    });
    ASSERT_TRUE(server.start());
    const auto before = std::chrono::steady_clock::now();
    // Both posts count as delivered once their bytes are in the socket, although the second
    // connection has not been accepted yet. The replies later go to closed connections, which the
    // server's send takes as an ordinary error and not as a signal.
    for (const char* id : {"eras", "quit"})
        EXPECT_TRUE(ipc::PostCommand(socket, {"HVKz", id, std::nullopt}, 2).delivered);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000)) << "no wait for the handler";
    release = true;
    // Waits up to 400 * 10 ms = 4 seconds, and less as soon as both events are in.
    for (int i = 0; i < 400; ++i) {
        {
            std::lock_guard lock(gotLock);
            if (got.size() == 2)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Declared after the server, so it is released before the server's destructor waits for a
    // handler that may want the same lock.
    std::lock_guard lock(gotLock);
    EXPECT_EQ(got, (std::vector<std::string>{"eras", "quit"}));
    EXPECT_FALSE(ipc::PostCommand(temp.path() / "nobody.sock", {"HVKz", "eras", std::nullopt}).delivered);
}

// A peer that answers a byte at a time, each just inside the socket's own time-out: the wait still ends at the
// sender's time-out.
TEST_F(CommandServerTest, ASlowReplyCannotStretchTheWait) {
    const int listener = listenWithoutServing();
    ASSERT_GE(listener, 0);
    std::thread trickler([listener] {
        const int peer = ::accept(listener, nullptr, nullptr);
        const std::string reply = "\0\0\0\x10" + std::string(16, 'x');
        for (char c : reply) {
            // Once the sender has given up and closed its end, the send fails and the thread
            // finishes, so the join below returns.
            if (::send(peer, &c, 1, MSG_NOSIGNAL) != 1)
                break;
            // The gap of 150 ms is shorter than the sender's 500 ms, so no single recv runs into
            // the socket's own time-out.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        ::close(peer);
    });
    const auto before = std::chrono::steady_clock::now();
    const ipc::CommandResult result = ipc::SendCommand(socket, {"nelv", "paus", std::nullopt}, 0.5);
    const auto waited = std::chrono::steady_clock::now() - before;
    trickler.join();
    ::close(listener);
    EXPECT_FALSE(result.delivered);
    EXPECT_LT(waited, std::chrono::milliseconds(900));
}

TEST_F(CommandServerTest, AClientOfAnotherUserIsRefusedAndNothingIsExecuted) {
    const passwd* nobody = ::getpwnam("nobody");
    // Only root can change to another user, and if nobody were uid 0 the peer would not be a
    // different user at all.
    if (::geteuid() != 0 || nobody == nullptr || nobody->pw_uid == 0)
        GTEST_SKIP() << "switching to the user nobody needs root and a user nobody; not possible here";
    // The client program where nobody may run it.
    const fs::path client = temp.path() / "nelv-send";
    fs::copy_file(NELV_SEND, client);
    ::chmod(client.c_str(), 0755);
    // The server has to start while the folder is still 0700; the modes are loosened afterwards,
    // as start() would refuse them.
    auto server = makeServer();
    ASSERT_TRUE(server->start());
    // The private folder and the socket's mode keep the other user out before it reaches the server...
    ::chmod(temp.path().c_str(), 0711);
    auto [status, output] =
        runClient(client, {"--socket", socket.string(), "Test", "paus"}, nobody->pw_uid, nobody->pw_gid);
    EXPECT_EQ(status, 1) << output;
    // The folder can now be passed through, but the socket is still 0600, so the connect itself
    // fails and the server has no peer to count.
    EXPECT_EQ(server->refusedCount(), 0);
    // ...and where they are loosened, the peer check refuses it, logs it and reads nothing.
    ::chmod(socket.c_str(), 0666);
    std::tie(status, output) =
        runClient(client, {"--socket", socket.string(), "Test", "paus"}, nobody->pw_uid, nobody->pw_gid);
    EXPECT_EQ(status, 1) << output;
    // The client waits until the server closes the connection, which happens after the refusal is
    // counted and logged, so both can be checked right away.
    EXPECT_EQ(server->refusedCount(), 1);
    EXPECT_TRUE(handledEvents().empty());
    EXPECT_NE(log().find("refused a peer of another user (uid " + std::to_string(nobody->pw_uid)), std::string::npos);
    // The owner is still served.
    EXPECT_TRUE(ipc::SendCommand(socket, {"nelv", "paus", std::nullopt}).delivered);
}

} // namespace

namespace {

// A program that listens but never takes a connection: its queue fills, and every later connect would wait for
// room. Every send is bounded as a whole, however many come; a server starting on the path finds it taken.
TEST_F(CommandServerTest, AProgramThatNeverAcceptsCannotHoldASender) {
    const int listener = listenWithoutServing();
    ASSERT_GE(listener, 0);
    // Each attempt must fail and return within 2.5 seconds, which leaves room above the longest
    // limit in use: 1 second, for nelv-send and for the probe in start().
    const auto bounded = [](const char* what, const std::function<bool()>& send) {
        SCOPED_TRACE(what);
        const auto before = std::chrono::steady_clock::now();
        EXPECT_FALSE(send());
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2500));
    };
    // Eight attempts meet a backlog of one. The first ones connect and wait in vain for a reply;
    // connections closed by their senders still take up the queue, so later ones already fail at
    // the connect. The post below relies on this, since with room in the queue it would count as
    // delivered.
    for (int i = 0; i < 4; ++i) {
        bounded("send", [&] { return ipc::SendCommand(socket, {"nelv", "paus", std::nullopt}, 0.5).delivered; });
        bounded("nelv-send", [&] {
            return runClient(NELV_SEND, {"--socket", socket.string(), "--timeout", "1", "Test", "paus"}).first == 0;
        });
    }
    // The queue is full by now: a post is bounded too, and a server finds the path held without removing it.
    bounded("post", [&] { return ipc::PostCommand(socket, {"nelv", "paus", std::nullopt}, 0.5).delivered; });
    std::string error;
    // The probe gets EAGAIN from the full queue. Only ECONNREFUSED counts as a socket left behind,
    // so start() reports the path as held and does not unlink it.
    bounded("start", [&] { return makeServer()->start(&error); });
    EXPECT_NE(error.find("another running program"), std::string::npos) << error;
    struct stat still {};
    EXPECT_EQ(::lstat(socket.c_str(), &still), 0) << "the listening program's socket stays";
    ::close(listener);
}

// Two servers started on one path at the same instant: exactly one serves, the socket at the path is the
// winner's, and the loser ending removes nothing of it.
TEST_F(CommandServerTest, OfTwoServersStartedAtOnceTheWinnerKeepsItsSocket) {
    // The threads interleave differently each time, so the race is run 40 times to reach more of
    // the orders.
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        auto first = makeServer();
        auto second = makeServer();
        // Both threads count themselves in and spin until the count is 2, so the two calls to
        // start() begin as close together as possible.
        std::atomic<int> ready{0};
        bool started[2] = {false, false};
        std::thread other([&] {
            ++ready;
            while (ready < 2) {
            }
            // A plain bool is enough, since it is read after the join. The two servers share a
            // process id, so the counter in the pending name is what keeps their sockets apart
            // until one is linked into place.
            started[1] = second->start();
        });
        ++ready;
        while (ready < 2) {
        }
        started[0] = first->start();
        other.join();
        ASSERT_NE(started[0], started[1]) << "exactly one serves";
        (started[0] ? second : first).reset();
        // The loser has just been destroyed. It had no serving thread, so its stop() returned
        // before touching the path, and the winner must still answer.
        EXPECT_TRUE(ipc::SendCommand(socket, {"nelv", "upnw", std::nullopt}, 5).delivered);
        // One of the two is already empty, and resetting it again does nothing; the other is the
        // winner, which takes its socket with it.
        first.reset();
        second.reset();
        EXPECT_FALSE(fs::exists(fs::symlink_status(socket))) << "the winner removes its own socket";
    }
}

} // namespace
