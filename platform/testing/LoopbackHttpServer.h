// A small HTTP/1.1 server on 127.0.0.1 for tests of the programs' requests: it records every request it receives
// (method, target, headers, body) and answers each with the next scripted reply (status, body, a delay before
// answering, a dropped connection, or a reply cut short); the last reply repeats. One connection at a time, one request
// per connection. Also a multipart/form-data reader, written from the form's rules independently of any sender, so a
// test can check a posted body field by field.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

struct ScriptedReply {
    int status = 200;
    std::string body;
    double delaySeconds = 0;     // wait before answering (a slow server)
    bool dropConnection = false; // close without answering
    bool cutShort = false;       // the status line and headers announcing the whole body, half of it, then close
};

class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return fPort; }
    std::string url(const std::string& path = "/upload") const;

    void addReply(ScriptedReply reply);
    std::vector<RecordedRequest> requests() const;
    // Waits (real time) until `count` requests have arrived; true when they have.
    bool waitForRequests(std::size_t count, double seconds) const;

private:
    void serve();
    void handle(int connection);

    int fListener = -1;
    int fPort = 0;
    std::atomic<bool> fStop{false};
    mutable std::mutex fLock;
    mutable std::condition_variable fArrived;
    std::deque<ScriptedReply> fReplies;
    ScriptedReply fLastReply;
    std::vector<RecordedRequest> fRequests;
    std::thread fThread;
};

struct MultipartField {
    std::string name;
    std::optional<std::string> fileName;
    std::optional<std::string> contentType;
    std::string data;
};

// The fields of a multipart/form-data body, given the request's Content-Type; nothing when the type has no
// boundary or the body does not follow it.
std::optional<std::vector<MultipartField>> ParseMultipartFormData(const std::string& contentType,
                                                                  const std::string& body);

} // namespace testing_support
