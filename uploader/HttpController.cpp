// The upload request. The form's boundary and the escaping of names are curl's (a boundary chosen per request,
// quotes and line ends in a file name escaped), so no part can end the body early. The password is sent only in
// the request itself: no dump of the body is written, and no log line holds it. Over plain http the login is
// sent only when the operator's setting allows it, and the log says so once.
#include "uploader/HttpController.h"

#include "platform/appkit/NSLog.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/xml/NSXMLDocument.h"
#include "uploader/MessageLog.h"
#include "uploader/Preferences.h"
#include "uploader/UploadItem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace {

// The cast to unsigned char is needed: a byte of a UTF-8 file name above 127 would otherwise reach
// std::tolower as a negative number, which is undefined. The callers use the result only for
// comparisons.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// False when the file cannot be opened. An empty file opens, so it counts as read and gives no
// bytes. What the vector held before is replaced.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

HttpController::HttpController() {
    auto& center = cocoa::NSNotificationCenter::defaultCenter();
    // The start and done handlers capture this, so each token is kept for the destructor to
    // unregister. The success and failure observers below only write a log line and capture
    // nothing.
    fObservers.push_back(center.addObserver(
        kUploadStartNotification, [this](const cocoa::NSNotification& n) { handleNotification_UploadStart(n); }));
    fObservers.push_back(center.addObserver(
        kUploadDoneNotification, [this](const cocoa::NSNotification& n) { handleNotification_UploadDone(n); }));
    fObservers.push_back(center.addObserver(kUploadSuccessNotification, [](const cocoa::NSNotification&) {
        cocoa::NSLog("Inside HttpController => handleNotification_UploadSuccess...");
    }));
    fObservers.push_back(center.addObserver(kUploadFailNotification, [](const cocoa::NSNotification&) {
        cocoa::NSLog("Inside HttpController => handleNotification_UploadFail...");
    }));
}

HttpController::~HttpController() {
    cocoa::NSLog("HttpController dealloc");
    // Without this removal a later notification would run a lambda whose this points to a
    // destroyed controller.
    for (auto token : fObservers)
        cocoa::NSNotificationCenter::defaultCenter().removeObserver(token);
}

void HttpController::handleNotification_UploadStart(const cocoa::NSNotification& note) {
    if (!note.userInfo) {
        cocoa::NSLog("doRunHttpUploaderInThread passed an unknown argument");
        return;
    }
    // A copy is taken because the note is const, while the upload empties the dictionary it is
    // handed.
    cocoa::PlistDictionary item = *note.userInfo;
    doRunHttpUploaderWithInfo(item);
}

std::optional<std::vector<cocoa::NSFormPart>> HttpController::UploadImageRequest(const cocoa::PlistDictionary& item,
                                                                                 std::string* error) {
    // A missing file name becomes the empty string and takes the same way out as an unreadable
    // picture. The error pointer may be null; the message is then dropped and only the empty
    // return tells of the failure.
    std::string fileName = ItemText(item, kEdFileName).value_or("");
    std::vector<std::uint8_t> picture;
    if (fileName.empty() || !readWholeFile(fileName, picture)) {
        if (error)
            *error = "The picture cannot be read: " + fileName;
        return std::nullopt;
    }
    std::vector<cocoa::NSFormPart> parts;
    // A key without text still gives its field, with an empty value, so the fields added through
    // this helper keep their places. The addresses and the original path below are tested first
    // and are left out altogether when absent.
    auto add = [&](const char* name, const char* key) {
        parts.push_back(cocoa::NSFormPart::text(name, ItemText(item, key).value_or("")));
    };
    add("username", kEdUser);
    add("password", kEdPasswd);
    add("event", kEdEventName);
    add("client", kEdClientName);
    add("capturetime", kEdCaptureTime);
    add("metadata", kEdMetaData);
    add("fuseaction", kEdQelFuseAction);
    if (ItemText(item, kEdEmails))
        add("emails", kEdEmails);
    if (ItemText(item, kEdOriginalPath))
        add("localfilelocation", kEdOriginalPath);
    // Each sitting entry goes out under its own name, in the order of this list and not in that of
    // the dictionary. An entry that is missing or is not a string is passed over without an error.
    if (auto sitting = item.find(kEdSittingInfoDictionary); sitting != item.end() && sitting->second.isDictionary())
        for (const char* entry : {"firstname", "lastname", "zip", "age", "email", "sittingid"})
            if (auto value = sitting->second.find(entry); value && value->isString())
                parts.push_back(cocoa::NSFormPart::text(entry, value->string()));
    parts.push_back(cocoa::NSFormPart::text("Submit", "Upload"));
    std::string name = std::filesystem::path(fileName).filename().string();
    // Lower case makes "A.PNG" give ".png" and so image/png. Any other extension, or none, is
    // declared as image/jpeg; the content is not looked at.
    std::string extension = lower(std::filesystem::path(fileName).extension().string());
    // The picture's bytes are moved into the part, so the vector must not be used after this. Only
    // the last component of the path goes out as the file name.
    parts.push_back(
        cocoa::NSFormPart{"imgfile", std::move(picture), name, extension == ".png" ? "image/png" : "image/jpeg"});
    return parts;
}

void HttpController::UploadImageResponse(const cocoa::NSHTTPURLResponse& reply, cocoa::PlistDictionary& result) {
    if (reply.statusCode)
        result[kHttpStatusCode] = static_cast<std::int64_t>(*reply.statusCode);
    if (!reply.error.empty())
        result[kHttpError] = reply.error;
    // A reply that is not the service's (no XML of at least two children) is not an answer about the picture: a
    // proxy's or a server's page under status 200 is a failure, tried again, never an upload.
    auto notTheService = [&](const std::string& why) {
        cocoa::NSLog("The reply is not the service's: " + why);
        // An error already copied from the transport is kept, since it lies nearer to the cause
        // than the unusable body.
        if (!result.count(kHttpError))
            result[kHttpError] = "The reply is not the service's: " + why;
    };
    if (reply.body.empty()) {
        // With neither a body nor a status no reply arrived to complain of; the transport error
        // copied above, if there is one, stands alone.
        if (reply.statusCode)
            notTheService("the reply is empty");
        return;
    }
    // The raw bytes are stored before the parse, so a reply rejected further down still reaches
    // the observers in full.
    result[kHttpReturnData] = cocoa::PlistData(reply.body);
    // The service's replies are read as Mac OS Roman, whatever they declare.
    std::string text =
        MacRomanToUTF8(std::string_view(reinterpret_cast<const char*>(reply.body.data()), reply.body.size()));
    std::string parseError;
    auto children = cocoa::RootElementChildren(text, &parseError);
    if (!children) {
        notTheService("it is not XML: " + parseError);
        return;
    }
    for (const auto& child : *children)
        cocoa::NSLog("Child [" + child.name + "] = [" + child.stringValue + "]");
    if (children->size() < 2) {
        cocoa::NSLog("NOT GETTING Enough data back from Response??????");
        notTheService("its root element has " + std::to_string(children->size()) + " of the 2 children it needs");
        return;
    }
    // Status and message are taken by position, not by element name: the first child is the
    // status, the second the message. The size test above is what makes both indexes valid.
    result[kHttpOurCustomStatus] = (*children)[0].stringValue;
    result[kHttpOurCustomMessage] = (*children)[1].stringValue;
}

bool HttpController::doRunHttpUploaderWithInfo(cocoa::PlistDictionary& item) {
    // The result starts as a copy of the item, so the observers of the done notification find the
    // item's own keys beside the outcome.
    cocoa::PlistDictionary result = item;
    std::string url = Preferences::getPrefQelURL().value_or("");
    bool plainHttp = lower(url.substr(0, 7)) == "http://";
    std::string error;
    auto parts = UploadImageRequest(item, &error);
    if (!parts) {
        // A picture that cannot be read is a failure: it stays in the source tree and is not counted as uploaded.
        cocoa::NSLog(error);
        result[kHttpError] = error;
    } else if (plainHttp && !Preferences::getPrefAllowPlainHttpLogin()) {
        result[kHttpError] = "The service address uses plain http, which would send the password unprotected; "
                             "use https or allow plain http in the settings: " +
                             url;
        myNSLog(result[kHttpError].string());
    } else {
        // exchange returns the earlier value, so the first plain upload gets false and warns and
        // later ones get true, even when two threads arrive together. The scheme is tested first,
        // so an https upload does not use up the warning.
        if (plainHttp && !fWarnedPlainHttp.exchange(true))
            myNSLog("Warning: the login password travels unprotected over plain http to " + url);
        cocoa::NSURLRequestOptions options;
        options.timeoutInterval = 60;
        options.caFile = Preferences::getPrefTrustedCertificateFile().value_or("");
        UploadImageResponse(cocoa::SendSynchronousMultipartPost(url, *parts, options), result);
    }
    // An unreadable picture, a refused address and a finished request all come through here, so
    // each attempt ends in one done notification. The item is emptied only afterwards; the result
    // is a separate copy and keeps its values.
    cocoa::NSNotificationCenter::defaultCenter().postNotificationName(kUploadDoneNotification, this, result);
    item.clear();
    return true;
}

// The tests run from the strongest evidence down: a recorded error, then the service's own status
// text, then the HTTP code. So "ERROR" under code 200 is a failure, and so is a status of "OK"
// under code 500.
bool HttpController::IsFailure(const cocoa::PlistDictionary& result) {
    if (result.count(kHttpError))
        return true;
    if (auto status = ItemText(result, kHttpOurCustomStatus)) {
        // Case is ignored but the whole text must match: "Warning" fails the upload, "warning: low
        // space" does not.
        std::string s = lower(*status);
        if (s == "error" || s == "warning")
            return true;
    }
    if (auto code = result.find(kHttpStatusCode); code != result.end() && code->second.isInteger())
        return code->second.integer() != 200;
    return false;
}

void HttpController::handleNotification_UploadDone(const cocoa::NSNotification& note) {
    cocoa::PlistDictionary result = note.userInfo.value_or(cocoa::PlistDictionary{});
    // The same dictionary is passed on, so observers of success and of failure see the item and
    // the reply exactly as the done notification carried them.
    cocoa::NSNotificationCenter::defaultCenter().postNotificationName(
        IsFailure(result) ? kUploadFailNotification : kUploadSuccessNotification, this, result);
}
