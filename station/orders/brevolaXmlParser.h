// The station's client of the production-station web service: one object per exchange, set up with the server's
// address, the station's number and a time-out, sends one request as a plain HTTP GET and waits for the XML answer.
// Each request operation answers its request dictionary, in which the caller finds the parsed reply, or the error
// of a connection that failed or of a reply that is not XML.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/cocoa/PlistValue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// The keys of the request dictionary and of the request arguments and parsed replies; the preview window uses
// them too.
extern const char* const NELVKIT_PHPCOMMAND_KEY;     // "phpcommand": the request's whole URL
extern const char* const NELVKIT_IDENTIFIER_KEY;     // "identifier": when the request was made
extern const char* const NELVKIT_PARSER_KEY;         // "parserObj": the client that made it
extern const char* const NELVKIT_XMLSTARTKEY_KEY;    // "startKey": the caller's optional start element name
extern const char* const NELVKIT_RETURNDATA_KEY;     // "returnData": the parsed reply
extern const char* const NELVKIT_NSURLERROR_KEY;     // "NSURLError": the connection or parse error
extern const char* const NELVKIT_RESPONSEHEADER_KEY; // "responseHeader": the reply's HTTP status ("statusCode")
extern const char* const NELVKIT_SittingID_KEY;      // "sittingid"
extern const char* const NELVKIT_ImgLoc_KEY;         // "imgloc"
extern const char* const NELVKIT_BgLoc_KEY;          // "bgloc"
extern const char* const NELVKIT_SITTING_KEY;        // "sitting"
extern const char* const NELVKIT_PRODUCTION_KEY;     // "production"
extern const char* const NELVKIT_BackgroundUsed_KEY; // "actualbg"
// The raw bytes of the reply.
constexpr const char* kNELVKitXMLReturnDataKey = "xmlReturnData";

class brevolaXmlParser;

// A connection that failed (refused, dropped, timed out) or a reply that could not be read as XML.
struct NELVKitError {
    std::string domain; // "NSURLErrorDomain" or "NSXMLParserErrorDomain"
    long code = 0;
    std::string localizedDescription; // UTF-8
};

// One exchange: the entries of the request dictionary that are property-list values (texts, the date, the reply's
// bytes and its parsed form) with the client and the error beside them.
struct NELVKitRequest {
    cocoa::PlistDictionary entries;
    brevolaXmlParser* parser = nullptr;   // NELVKIT_PARSER_KEY
    std::optional<NELVKitError> urlError; // NELVKIT_NSURLERROR_KEY

    const cocoa::PlistValue* find(const char* key) const;
    // The parsed reply's entry of that name ("sitting", "warning" …), or null.
    const cocoa::PlistValue* returned(const char* name) const;
};

class brevolaXmlParser {
public:
    brevolaXmlParser() = default;
    ~brevolaXmlParser();
    brevolaXmlParser(const brevolaXmlParser&) = delete;
    brevolaXmlParser& operator=(const brevolaXmlParser&) = delete;

    // Settings
    void setfComputerStationID(SInt16 station) { fComputerStationID = station; }
    SInt16 getfComputerStationID() const { return fComputerStationID; }
    // The server's host (and port), UTF-8. No address is built in: the callers set it from the station's settings,
    // and without one no URL can be made.
    void setfHostAddress(std::string host) { fHostAddress = std::move(host); }
    const std::string& getfHostAddress() const { return fHostAddress; }
    void setfRequestTimeOut(float seconds) { fRequestTimeOut = seconds; }
    float getfRequestTimeOut() const { return fRequestTimeOut; }
    void setfNewStartKey(std::optional<std::string> key) { fNewStartKey = std::move(key); }
    const std::optional<std::string>& getfNewStartKey() const { return fNewStartKey; }

    // Requests: each builds its dictionary, sends it and answers it.
    std::unique_ptr<NELVKitRequest> getNextCustomerCommand();
    // "sittingid" (a number) and "bgloc" (a text), the location percent-escaped here.
    std::unique_ptr<NELVKitRequest> updateBgCommand(const cocoa::PlistDictionary& arguments);
    // "sittingid" and "imgloc", the location percent-escaped here as the background is, so that no character of it
    // can add or change a parameter of the query.
    std::unique_ptr<NELVKitRequest> saveGreenScreenCustomer(const cocoa::PlistDictionary& arguments);
    std::unique_ptr<NELVKitRequest> getNextJobToProcess();
    std::unique_ptr<NELVKitRequest> saveFinishedJobCommand(const cocoa::PlistDictionary& arguments);

    // Takes the start key from the request, sends it and logs the reply or the error to the console.
    void sendCommandAndWaitForResponse(NELVKitRequest& request);
    // True when a reply arrived and was read as XML; false without a request, for a URL that cannot be formed
    // (nothing is sent and no error is stored), for a connection error and for a reply that is no XML (both
    // stored).
    bool sendURLCommandSync(NELVKitRequest* request);

    void freeMyStuff();

private:
    std::unique_ptr<NELVKitRequest> makeRequest(std::string url, const cocoa::PlistDictionary* arguments);
    // False when the reply is not XML.
    bool parseReply(NELVKitRequest& request, const std::string& bytes);

    SInt16 fComputerStationID = 1;
    std::string fHostAddress;
    float fRequestTimeOut = 5.0f;
    std::optional<std::string> fNewStartKey;
};

// The bytes as they may stand in a URL's query value: every byte but the unreserved characters and "/" as a %XX
// escape (of UTF-8 or Mac OS Roman text as given), so "&", "=", "+", "#" and "?" in a name cannot end the value or
// add a parameter.
std::string NELVKitEscapeQueryValue(const std::string& bytes);
// Whether the text is a URL the service's requests can be made of: a scheme, and only the characters a URL may
// hold, every "%" starting an escape of two hex digits.
bool NELVKitIsValidURL(const std::string& url);
