// The loopback server: a listening socket on 127.0.0.1 with a port the system picks, served by one thread that
// polls so that the destructor can stop it at once.
#include "platform/testing/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace testing_support {

namespace {

// Plays a scripted HTTP server for tests and takes multipart form bodies apart. The serve thread
// accepts one connection at a time and hands it to handle, which reads a whole request, picks the
// next queued reply, records the request, wakes waiters and then answers. Test threads queue
// replies and look at the recorded requests meanwhile, so fLock guards both lists. A reply has to
// be queued before the request it is meant for arrives. ParseMultipartFormData stands apart from
// the server and keeps no state.
std::string lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t");
    auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Reads until the connection has `want` bytes in `buffer` or closes; gives up after 10 s of silence.
bool readMore(int connection, std::string& buffer) {
    pollfd p{connection, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0)
        return false;
    char chunk[65536];
    ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
    // Zero means the client closed the connection and a negative value is an error; either way
    // handle gives up the request without recording it.
    if (got <= 0)
        return false;
    buffer.append(chunk, static_cast<size_t>(got));
    return true;
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    fListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below writes the chosen one back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fListener < 0 || ::bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fListener, 8) != 0 || ::getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    fPort = ntohs(address.sin_port);
    // Started last, when the socket listens and fPort is set. After a failed step above no thread
    // runs, which is why the destructor asks joinable.
    fThread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The order matters: the flag ends the loop in serve, the join waits for it, and only then is
    // the listener closed, since the thread polls it until it ends.
    fStop = true;
    if (fThread.joinable())
        fThread.join();
    if (fListener >= 0)
        ::close(fListener);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(fPort) + path;
}

void LoopbackHttpServer::addReply(ScriptedReply reply) {
    std::lock_guard lock(fLock);
    fReplies.push_back(std::move(reply));
}

std::vector<RecordedRequest> LoopbackHttpServer::requests() const {
    std::lock_guard lock(fLock);
    return fRequests;
}

// True at once when enough requests have been recorded already, false when the time runs out
// first. A request counts as soon as it is recorded, which is before its reply is sent.
bool LoopbackHttpServer::waitForRequests(std::size_t count, double seconds) const {
    std::unique_lock lock(fLock);
    return fArrived.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return fRequests.size() >= count; });
}

void LoopbackHttpServer::serve() {
    while (!fStop) {
        pollfd p{fListener, POLLIN, 0};
        // The 50 ms limit brings the loop back to fStop even when no client connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        int connection = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        handle(connection);
        ::close(connection);
    }
}

void LoopbackHttpServer::handle(int connection) {
    std::string buffer;
    std::size_t headerEnd;
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos)
        if (!readMore(connection, buffer))
            return;
    RecordedRequest request;
    std::string head = buffer.substr(0, headerEnd);
    std::size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    request.method = requestLine.substr(0, requestLine.find(' '));
    std::size_t targetStart = requestLine.find(' ') + 1;
    request.target = requestLine.substr(targetStart, requestLine.find(' ', targetStart) - targetStart);
    // Here at stands on the line break before a header line, hence the + 2 to reach its text. A
    // request without headers has no line break in head, so lineEnd is npos and the loop is
    // skipped.
    for (std::size_t at = lineEnd; at != std::string::npos && at < head.size();) {
        std::size_t next = head.find("\r\n", at + 2);
        std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        std::size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers[lower(line.substr(0, colon))] = trim(line.substr(colon + 1));
        at = next;
    }
    std::size_t length = 0;
    if (auto it = request.headers.find("content-length"); it != request.headers.end())
        length = std::stoul(it->second);
    // The reads for the head may have brought part of the body along. What follows the 4 bytes of
    // the blank line counts towards the length, and only the rest is waited for.
    while (buffer.size() - headerEnd - 4 < length)
        if (!readMore(connection, buffer))
            return;
    request.body = buffer.substr(headerEnd + 4, length);

    ScriptedReply reply;
    {
        std::lock_guard lock(fLock);
        // When the queue is empty the last reply is used again, so one queued reply can serve any
        // number of further requests.
        if (!fReplies.empty()) {
            fLastReply = fReplies.front();
            fReplies.pop_front();
        }
        reply = fLastReply;
        fRequests.push_back(std::move(request));
    }
    // Waiters wake before the delay below, so a test can act while its client is still waiting for
    // the reply.
    fArrived.notify_all();
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(reply.delaySeconds);
    while (std::chrono::steady_clock::now() < until && !fStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A request that arrived is answered even when the server is stopping: a caller that stops as soon as the
    // last awaited request arrives must not cut off that request's reply.
    if (reply.dropConnection)
        return;
    std::string answer =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) +
        "\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " + std::to_string(reply.body.size()) +
        "\r\n\r\n" + reply.body;
    // Content-Length was written for the full body, so the client sees the connection end early.
    // With a body of 11 bytes, the head and the first 5 bytes are sent.
    if (reply.cutShort)
        answer.resize(answer.size() - reply.body.size() + reply.body.size() / 2);
    ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
}

namespace {

// A header parameter's value: a token, or a quoted string whose backslash escapes stand for the next character.
std::optional<std::string> parameter(const std::string& header, const std::string& name) {
    std::size_t at = 0;
    while ((at = header.find(';', at)) != std::string::npos) {
        ++at;
        while (at < header.size() && header[at] == ' ')
            ++at;
        // Only the header's side is put in lower case, so callers pass the name in lower case.
        // Comparing the equals sign too, right after a semicolon, keeps name from matching inside
        // filename.
        if (lower(header.substr(at, name.size() + 1)) != name + "=")
            continue;
        at += name.size() + 1;
        std::string value;
        if (at < header.size() && header[at] == '"') {
            for (++at; at < header.size() && header[at] != '"'; ++at) {
                // Steps over the backslash so that the character after it is taken as it is; an
                // escaped quote thus joins the value instead of ending it.
                if (header[at] == '\\' && at + 1 < header.size())
                    ++at;
                value += header[at];
            }
        } else {
            while (at < header.size() && header[at] != ';' && header[at] != ' ')
                value += header[at++];
        }
        return value;
    }
    return std::nullopt;
}

} // namespace

// Answers nothing when the boundary is missing or empty or a part is malformed, and the fields
// once the closing delimiter is met; what follows that is ignored. A body cut off before the
// closing delimiter is refused as well, even if whole parts came before it.
std::optional<std::vector<MultipartField>> ParseMultipartFormData(const std::string& contentType,
                                                                  const std::string& body) {
    auto boundary = parameter(contentType, "boundary");
    if (!boundary || boundary->empty())
        return std::nullopt;
    const std::string delimiter = "--" + *boundary;
    std::size_t at = body.find(delimiter);
    // The first delimiter must open the body or follow a line break; text before that line is
    // skipped.
    if (at == std::string::npos || (at != 0 && body.compare(at - 2, 2, "\r\n") != 0))
        return std::nullopt;
    std::vector<MultipartField> fields;
    while (true) {
        at += delimiter.size();
        // At the top of each round at stands on a delimiter and is moved past it. Two dashes then
        // mark the end, a line break another part.
        if (body.compare(at, 2, "--") == 0)
            return fields;
        if (body.compare(at, 2, "\r\n") != 0)
            return std::nullopt;
        at += 2;
        std::size_t headersEnd = body.find("\r\n\r\n", at);
        std::size_t next = body.find("\r\n" + delimiter, at);
        // A blank line found only beyond the next delimiter belongs to a later part, so this part
        // has no end to its headers.
        if (headersEnd == std::string::npos || next == std::string::npos || headersEnd > next)
            return std::nullopt;
        MultipartField field;
        std::string headers = body.substr(at, headersEnd - at);
        for (std::size_t line = 0; line < headers.size();) {
            std::size_t end = headers.find("\r\n", line);
            std::string text = headers.substr(line, end == std::string::npos ? std::string::npos : end - line);
            std::size_t colon = text.find(':');
            std::string headerName = lower(text.substr(0, colon));
            std::string value = colon == std::string::npos ? std::string() : trim(text.substr(colon + 1));
            if (headerName == "content-disposition") {
                // A missing name becomes an empty string, but a missing filename stays unset, so a
                // plain field can be told from a file with an empty name.
                field.name = parameter(value, "name").value_or("");
                field.fileName = parameter(value, "filename");
            } else if (headerName == "content-type") {
                field.contentType = value;
            }
            line = end == std::string::npos ? headers.size() : end + 2;
        }
        // With boundary B and the body --B, X: y, a blank line, hi, --B--, headersEnd is 9 and
        // next is 15, so the data starts at 13 and has 15 - 9 - 4 = 2 bytes.
        field.data = body.substr(headersEnd + 4, next - headersEnd - 4);
        fields.push_back(std::move(field));
        // Skips the line break, which belongs to the delimiter and not to the data, so that at
        // stands on the dashes as the next round expects.
        at = next + 2;
    }
}

} // namespace testing_support
