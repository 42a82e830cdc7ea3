// Fuzz target: a command payload from a peer on the command socket. A payload that decodes encodes back to one that
// decodes to the same event (and the same as a reply); the same bytes framed and sent to a serving command
// interface always get a reply that decodes: the handler's answer when the command was read, the malformed-command
// text when it was not. Byte 0 of the input picks whether the frame's length is the payload's own or the input's
// next four bytes (a frame that announces more or less than it carries).
#include "platform/ipc/CommandInterface.h"
#include "platform/testing/TempFolder.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The server answers every command with its direct object, or with its class and id when it has none.
ipc::CommandServer& Server() {
    static TempFolder folder;
    static std::unique_ptr<ipc::CommandServer> server = [] {
        ::chmod(folder.path().c_str(), 0700);
        auto made = std::make_unique<ipc::CommandServer>(
            folder.path() / "nelv-Fuzz.sock",
            [](const ipc::AppleEvent& event) -> std::optional<ipc::AEDescriptor> {
                if (event.directObject)
                    return event.directObject;
                return ipc::AEDescriptor::descriptorWithString(event.eventClass + event.eventID);
            },
            [](const std::string&) {});
        if (!made->start())
            std::abort();
        return made;
    }();
    return *server;
}

std::string Exchange(const std::string& frame) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, Server().socketPath().c_str(), sizeof address.sun_path - 1);
    int connected = -1;
    while (fd >= 0 && (connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address)) != 0 &&
           errno == EINTR) {
    }
    if (fd < 0 || connected != 0)
        std::abort();
    for (std::size_t sent = 0; sent < frame.size();) {
        ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue; // the fuzzer's own timer signals interrupt calls
        if (n <= 0)
            break; // the server may stop reading an oversized frame and answer at once
        sent += std::size_t(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string reply;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        reply.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return reply;
}

std::string Frame(std::size_t length, const std::string& payload) {
    std::string frame;
    for (int shift = 24; shift >= 0; shift -= 8)
        frame += char((length >> shift) & 0xFF);
    return frame + payload;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool ownLength = (data[0] & 1) == 0;
    std::size_t skip = 1;
    std::size_t length = 0;
    if (!ownLength) {
        if (size < 5)
            return 0;
        length = (std::size_t(data[1]) << 24) | (std::size_t(data[2]) << 16) | (std::size_t(data[3]) << 8) | data[4];
        skip = 5;
    }
    const std::string payload(reinterpret_cast<const char*>(data) + skip, size - skip);
    if (ownLength)
        length = payload.size();

    const std::optional<ipc::AppleEvent> event = ipc::DecodeEvent(payload);
    if (event) {
        const std::optional<ipc::AppleEvent> again = ipc::DecodeEvent(ipc::EncodeEvent(*event));
        if (!again || again->eventClass != event->eventClass || again->eventID != event->eventID ||
            again->directObject != event->directObject || again->parameters != event->parameters)
            std::abort();
    }
    if (const auto reply = ipc::DecodeReply(payload)) {
        const auto again = ipc::DecodeReply(ipc::EncodeReply(*reply));
        if (!again || *again != *reply)
            std::abort();
    }

    const std::string answer = Exchange(Frame(length, payload));
    // A frame above the limit is refused before the rest of it is read, and closing a connection with bytes unread
    // resets it: the refusal sent may be lost then. Every other frame gets a reply.
    if (answer.empty() && length > ipc::kMaxMessageBytes && !payload.empty())
        return 0;
    if (answer.size() < 4)
        std::abort();
    const std::optional<std::optional<ipc::AEDescriptor>> reply = ipc::DecodeReply(std::string_view(answer).substr(4));
    if (!reply || !*reply)
        std::abort();
    const bool readWhole = event && length == payload.size();
    const bool refused = !(*reply)->isList && (*reply)->text.rfind(ipc::kMalformedCommandReply, 0) == 0 && !readWhole;
    if (readWhole) {
        const ipc::AEDescriptor expected =
            event->directObject ? *event->directObject
                                : ipc::AEDescriptor::descriptorWithString(event->eventClass + event->eventID);
        if (**reply != expected)
            std::abort();
    } else if (!refused && !(length < payload.size() && ipc::DecodeEvent(payload.substr(0, length)))) {
        std::abort(); // a frame cut short or oversized is refused, unless what it announces is a command itself
    }
    return 0;
}
