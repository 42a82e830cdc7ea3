// Synchronous HTTP requests in place of the Foundation's URL loading, on libcurl: a plain GET, a multipart form POST
// (curl's mime API chooses a boundary for each request and escapes part names and file names), HTTPS with the peer's
// certificate and host name checked, connect and whole-transfer time-outs, and the reply's status code and body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cocoa {

// One part of a multipart/form-data body: a text field, or a file's bytes with its name and content type.
struct NSFormPart {
    std::string name;
    std::vector<std::uint8_t> value;
    std::optional<std::string> fileName;    // set for a file part
    std::optional<std::string> contentType; // only for a file part
    static NSFormPart text(std::string name, const std::string& utf8Value);
};

struct NSURLRequestOptions {
    double timeoutInterval = 60;        // the whole request, in seconds
    double connectTimeoutInterval = 30; // reaching the server
    // A file of trusted certificate authorities for HTTPS in place of the system's; empty: the system's.
    std::string caFile;
};

struct NSHTTPURLResponse {
    // The status code; nothing when no HTTP reply arrived.
    std::optional<long> statusCode;
    // The transport error's description ("Couldn't connect to server: ..."); empty when the request went through.
    std::string error;
    std::vector<std::uint8_t> body;
};

// Sends the form as a multipart POST to the absolute http or https URL and waits for the reply, the error or the
// time-out. Any other scheme is refused as an error without a request.
NSHTTPURLResponse SendSynchronousMultipartPost(const std::string& url, const std::vector<NSFormPart>& parts,
                                               const NSURLRequestOptions& options = {});
// Sends a plain GET of the absolute http or https URL and waits in the same way.
NSHTTPURLResponse SendSynchronousGet(const std::string& url, const NSURLRequestOptions& options = {});

} // namespace cocoa
