// The high-resolution order check: the service lists the orders that need a picture's original, each original is
// looked for at the station by the path its web-upload copy recorded and is uploaded. One controller lives for
// one check; it keeps no record, every check works from the list the service returns. What it logs goes to the
// console log.
#pragma once

#include "platform/cocoa/PlistValue.h"
#include "platform/net/NSURLConnection.h"
#include "platform/xml/NSXMLDocument.h"

#include <optional>
#include <string>
#include <vector>

// What a check shows while it runs: the maintenance window's lines and progress bar.
class MaintenanceProgress {
public:
    virtual ~MaintenanceProgress() = default;
    virtual void ibSetWindowTitle(const std::string& title) = 0;
    virtual void ibUpdateLine1TextField(const std::string& text, bool doWait) = 0;
    virtual void ibUpdateLine2TextField(const std::string& text, bool doWait) = 0;
    virtual void ibUpdateProgressBar(bool running) = 0;
};

class HttpHiResController {
public:
    HttpHiResController() = default;
    ~HttpHiResController();
    HttpHiResController(const HttpHiResController&) = delete;
    HttpHiResController& operator=(const HttpHiResController&) = delete;

    void setProgressDelegate(MaintenanceProgress* delegate) { fProgressDelegate = delegate; }
    MaintenanceProgress* progressDelegate() const { return fProgressDelegate; }

    // The order query with the check dictionary's login ("edUser", "edPasswd"), the walk of its reply and the
    // upload of every original found; returns when all are done. Always true.
    bool doQueryAndUploadHiResWithInfo(const cocoa::PlistDictionary& check);
    // The walk of a version-4 reply (entries "image", "orderid" and "pictureid" optional); false without a reply
    // document.
    bool parseDataVers4(const std::optional<cocoa::NSXMLNode>& replyRoot, cocoa::PlistDictionary& queryResult);
    // One original upload; the outcome is logged only. Always true.
    bool doRunHttpUploaderHiResWithInfo(const cocoa::PlistDictionary& item);

    // The forms, in the order the service reads them; nothing when the original cannot be read.
    static std::vector<cocoa::NSFormPart> HiResOrderQuery(const cocoa::PlistDictionary& check);
    static std::optional<std::vector<cocoa::NSFormPart>> HiResUploadRequest(const cocoa::PlistDictionary& item,
                                                                            std::string* error);

private:
    void parseDataVers3(const cocoa::NSXMLNode& root, cocoa::PlistDictionary& queryResult);
    void readStatusAndMessage(const cocoa::NSXMLNode& root, cocoa::PlistDictionary& queryResult);
    void handleOrderEntry(const cocoa::NSXMLNode& entry, bool version4, const cocoa::PlistDictionary& queryResult);
    void line2(const std::string& text, bool doWait);
    // The request as the upload sends it; an error reply when the login would travel over plain http unallowed.
    cocoa::NSHTTPURLResponse send(const std::vector<cocoa::NSFormPart>& parts);

    MaintenanceProgress* fProgressDelegate = nullptr;
};

// The seconds between two checks: the stored minutes times 60 (in single precision) when above 0, else 10; 3600
// when nothing is stored.
double HiResCheckInterval();
