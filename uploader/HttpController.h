// The upload of one picture to the photo web service: the multipart form of the item, sent synchronously to the
// address of the service setting, the reply turned into the result keys, and the decision between success and
// failure. It observes the upload notifications after the application controller, whose handlers run first.
#pragma once

#include "platform/cocoa/NSNotificationCenter.h"
#include "platform/net/NSURLConnection.h"

#include <atomic>
#include <string>
#include <vector>

class HttpController {
public:
    HttpController();
    ~HttpController();
    HttpController(const HttpController&) = delete;
    HttpController& operator=(const HttpController&) = delete;

    void setProgressDelegate(void* delegate) { fProgressDelegate = delegate; }

    // One whole upload: request, reply, "UploadDoneNotification" (and all that its observers do); always true.
    bool doRunHttpUploaderWithInfo(cocoa::PlistDictionary& item);

    // The form of an item, in the order the service reads it; nothing when the picture cannot be read.
    static std::optional<std::vector<cocoa::NSFormPart>> UploadImageRequest(const cocoa::PlistDictionary& item,
                                                                            std::string* error);
    // The result keys of a reply, added to `result`; a reply that is not the service's XML (empty, not XML, a root
    // element of fewer than two children) adds an error.
    static void UploadImageResponse(const cocoa::NSHTTPURLResponse& reply, cocoa::PlistDictionary& result);
    // Whether the result is a failure (transport error or a reply not the service's, "ERROR" or "Warning", a status
    // other than 200).
    static bool IsFailure(const cocoa::PlistDictionary& result);

private:
    void handleNotification_UploadStart(const cocoa::NSNotification& note);
    void handleNotification_UploadDone(const cocoa::NSNotification& note);

    void* fProgressDelegate = nullptr;
    std::vector<cocoa::NSNotificationCenter::ObserverToken> fObservers;
    std::atomic<bool> fWarnedPlainHttp{false};
};
