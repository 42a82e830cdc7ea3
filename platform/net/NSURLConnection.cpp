// The multipart POST and the plain GET through libcurl. Redirects are not followed (a form with a password must not
// travel on to another address), and only http and https are allowed as protocols, also for what a server might answer.
#include "platform/net/NSURLConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace cocoa {

NSFormPart NSFormPart::text(std::string name, const std::string& utf8Value) {
    return NSFormPart{std::move(name), std::vector<std::uint8_t>(utf8Value.begin(), utf8Value.end()), {}, {}};
}

namespace {

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::vector<std::uint8_t>*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

std::string lowerScheme(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// curl escapes a quote and a backslash in a name but leaves line ends as they are, which would end the part's
// header early; they become %0D and %0A, the form-data rule for characters a quoted string cannot hold.
std::string withoutLineEnds(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

} // namespace

namespace {

// One request through curl: the form as a multipart POST, or a plain GET when there is none.
NSHTTPURLResponse perform(const std::string& url, const std::vector<NSFormPart>* parts,
                          const NSURLRequestOptions& options) {
    NSHTTPURLResponse response;
    std::string scheme = url.find("://") == std::string::npos ? std::string() : lowerScheme(url);
    if (scheme != "http" && scheme != "https") {
        response.error = "Unsupported URL: " + url;
        return response;
    }
    initialiseOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "The HTTP library could not start a request";
        return response;
    }
    curl_mime* mime = nullptr;
    if (parts) {
        mime = curl_mime_init(curl);
        for (const NSFormPart& part : *parts) {
            curl_mimepart* field = curl_mime_addpart(mime);
            curl_mime_name(field, withoutLineEnds(part.name).c_str());
            curl_mime_data(field, reinterpret_cast<const char*>(part.value.data()), part.value.size());
            if (part.fileName)
                curl_mime_filename(field, withoutLineEnds(*part.fileName).c_str());
            if (part.contentType)
                curl_mime_type(field, part.contentType->c_str());
        }
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (mime) {
        // A quote or backslash in a name is written as a backslash escape inside the quoted string, the form a
        // standard multipart parser reads back unchanged.
        curl_easy_setopt(curl, CURLOPT_MIME_OPTIONS, static_cast<long>(CURLMIMEOPT_FORMESCAPE));
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutInterval * 1000));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutInterval * 1000));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // The service's answers come with or without "Expect: 100-continue"; without it a slow peer costs no pause.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 0)
        response.statusCode = status;
    if (result != CURLE_OK) {
        response.error = curl_easy_strerror(result);
        if (errorText[0])
            response.error += std::string(": ") + errorText;
    }
    curl_slist_free_all(headers);
    if (mime)
        curl_mime_free(mime);
    curl_easy_cleanup(curl);
    return response;
}

} // namespace

NSHTTPURLResponse SendSynchronousMultipartPost(const std::string& url, const std::vector<NSFormPart>& parts,
                                               const NSURLRequestOptions& options) {
    return perform(url, &parts, options);
}

NSHTTPURLResponse SendSynchronousGet(const std::string& url, const NSURLRequestOptions& options) {
    return perform(url, nullptr, options);
}

} // namespace cocoa
