// The production-station client over the HTTP layer's GET and the XML layer's reader. The reply is tidied before
// it is read (an HTML error page or a reply cut short still gives a root element), and only the five root
// elements the callers know become the parsed reply.
#include "station/orders/brevolaXmlParser.h"

#include "platform/appkit/NSLog.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/net/NSURLConnection.h"
#include "platform/xml/NSXMLDocument.h"

#include <cctype>
#include <chrono>
#include <cstdio>

const char* const NELVKIT_PHPCOMMAND_KEY = "phpcommand";
const char* const NELVKIT_IDENTIFIER_KEY = "identifier";
const char* const NELVKIT_PARSER_KEY = "parserObj";
const char* const NELVKIT_XMLSTARTKEY_KEY = "startKey";
const char* const NELVKIT_RETURNDATA_KEY = "returnData";
const char* const NELVKIT_NSURLERROR_KEY = "NSURLError";
const char* const NELVKIT_RESPONSEHEADER_KEY = "responseHeader";
const char* const NELVKIT_SittingID_KEY = "sittingid";
const char* const NELVKIT_ImgLoc_KEY = "imgloc";
const char* const NELVKIT_BgLoc_KEY = "bgloc";
// These two names are also the root elements parseReply accepts as records, so a change here
// changes which replies are understood.
const char* const NELVKIT_SITTING_KEY = "sitting";
const char* const NELVKIT_PRODUCTION_KEY = "production";
const char* const NELVKIT_BackgroundUsed_KEY = "actualbg";

namespace {

// Messages are built in UTF-8 and converted here, so callers pass their text unconverted.
void log(const std::string& utf8) {
    cocoa::NSLog(UTF8ToMacRoman(utf8));
}

// The characters a URL may hold without escaping. The escaping and the URL test share this set, so
// an escaped value passes the test. The ranges are written out, so bytes from 128 up never count
// as letters, whatever the locale.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The sitting id of the arguments as a whole number; a missing one is logged and sent as 0.
long sittingIdOf(const cocoa::PlistDictionary& arguments, const char* operation) {
    auto it = arguments.find(NELVKIT_SittingID_KEY);
    // A real number loses its fraction: 12.9 becomes 12.
    if (it != arguments.end() && (it->second.isInteger() || it->second.isReal()))
        return it->second.isInteger() ? static_cast<long>(it->second.integer()) : static_cast<long>(it->second.real());
    // The leading number of the text counts: "123a" gives 123. Text without a number gives 0 and,
    // unlike a missing id, is not logged.
    if (it != arguments.end() && it->second.isString())
        return std::strtol(it->second.string().c_str(), nullptr, 10);
    log(std::string(operation) + ": no sitting id in the arguments");
    return 0;
}

// A location of the arguments; a missing one is logged and sent as the text a formatter writes for no object.
std::string locationOf(const cocoa::PlistDictionary& arguments, const char* key, const char* operation) {
    auto it = arguments.find(key);
    // An empty text counts as present and is sent as it is; only a missing entry or one of another
    // type gets the substitute.
    if (it != arguments.end() && it->second.isString())
        return it->second.string();
    log(std::string(operation) + ": no " + key + " in the arguments");
    return "(null)";
}

std::string asText(long n) {
    return std::to_string(n);
}

} // namespace

// The result points into `entries`, so it must not outlive the request or be kept across a change
// to that entry.
const cocoa::PlistValue* NELVKitRequest::find(const char* key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

// Null when the reply brought no return data and also when its root element had another name, so
// callers can ask for one name after another to learn which kind of reply came.
const cocoa::PlistValue* NELVKitRequest::returned(const char* name) const {
    const cocoa::PlistValue* data = find(NELVKIT_RETURNDATA_KEY);
    return data ? data->find(name) : nullptr;
}

// Works byte by byte and converts no text encoding: the caller's bytes are what the server gets. A
// space (hex 20) becomes %20 and an ampersand %26, which would otherwise start a new parameter.
// The slash stays, so a path keeps its separators.
std::string NELVKitEscapeQueryValue(const std::string& bytes) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (isUnreserved(c) || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The upper four bits give the first digit, the lower four the second. The loop
            // variable is unsigned, so the shift gives an index from 0 to 15 for any byte.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Tests the form only: a scheme before the first colon, allowed characters and complete percent
// escapes. It does not ask whether a host is named or can be reached.
bool NELVKitIsValidURL(const std::string& url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        // The scheme must begin with a letter; digits, plus, minus and dot are allowed from the
        // second character on.
        if (!(std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'))))
            return false;
    }
    static const std::string kOthers = ":/?#[]@!$&'()*+,;=";
    for (std::size_t i = 0; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == '%') {
            // Both digits must lie inside the text, so a URL ending in "%2" is refused before
            // anything is read past its end. The step of 2 below, with the loop's own, moves on to
            // the character after the escape.
            if (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2]))
                return false;
            i += 2;
        } else if (!isUnreserved(c) && kOthers.find(static_cast<char>(c)) == std::string::npos) {
            return false;
        }
    }
    return true;
}

brevolaXmlParser::~brevolaXmlParser() {
    freeMyStuff();
    fNewStartKey.reset();
    fHostAddress.clear();
}

void brevolaXmlParser::freeMyStuff() {
    // The event-driven way of parsing of the service's first client kept its state here; this client reads the
    // whole document at once and holds nothing between replies.
}

// Builds the request, sends it and waits, so the caller is blocked until the reply or the timeout.
// The request comes back after a failure too; the caller tells the outcome from its urlError and
// return data.
std::unique_ptr<NELVKitRequest> brevolaXmlParser::makeRequest(std::string url,
                                                              const cocoa::PlistDictionary* arguments) {
    auto request = std::make_unique<NELVKitRequest>();
    // The arguments are copied first and the command and identifier set afterwards, so arguments
    // with those keys cannot replace the URL that is sent.
    if (arguments)
        request->entries = *arguments;
    request->entries[NELVKIT_PHPCOMMAND_KEY] = std::move(url);
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The system clock counts seconds from the start of 1970, Cocoa dates from the start of 2001.
    // The 11323 days between them, at 86400 seconds each, make the 978307200 taken off.
    request->entries[NELVKIT_IDENTIFIER_KEY] = cocoa::PlistDate{now - 978307200.0};
    // A plain pointer that owns nothing: it must not be used once this parser is destroyed.
    request->parser = this;
    sendCommandAndWaitForResponse(*request);
    return request;
}

std::unique_ptr<NELVKitRequest> brevolaXmlParser::getNextCustomerCommand() {
    return makeRequest(
        "http://" + fHostAddress + "/?fuseaction=nelv.getsitting&stationid=" + asText(fComputerStationID), nullptr);
}

// The arguments travel along in the request, so whoever gets the result still finds the sitting it
// belongs to. The id goes into the URL unescaped because asText writes only digits and a minus
// sign, whereas the background is free text and must be escaped.
std::unique_ptr<NELVKitRequest> brevolaXmlParser::updateBgCommand(const cocoa::PlistDictionary& arguments) {
    const long sitting = sittingIdOf(arguments, "updateBgCommand");
    const std::string background = locationOf(arguments, NELVKIT_BgLoc_KEY, "updateBgCommand");
    return makeRequest("http://" + fHostAddress + "/?fuseaction=nelv.updatebg&sittingid=" + asText(sitting) +
                           "&bg=" + NELVKitEscapeQueryValue(background),
                       &arguments);
}

// A missing location does not stop the call: the substitute text goes out as %28null%29, as the
// parentheses are escaped.
std::unique_ptr<NELVKitRequest> brevolaXmlParser::saveGreenScreenCustomer(const cocoa::PlistDictionary& arguments) {
    const long sitting = sittingIdOf(arguments, "saveGreenScreenCustomer");
    const std::string location = locationOf(arguments, NELVKIT_ImgLoc_KEY, "saveGreenScreenCustomer");
    return makeRequest("http://" + fHostAddress + "/?fuseaction=nelv.savesitting&sittingid=" + asText(sitting) +
                           "&imgloc=" + NELVKitEscapeQueryValue(location),
                       &arguments);
}

// Unlike getNextCustomerCommand, the query names no station.
std::unique_ptr<NELVKitRequest> brevolaXmlParser::getNextJobToProcess() {
    return makeRequest("http://" + fHostAddress + "/?fuseaction=nelv.getproduction", nullptr);
}

std::unique_ptr<NELVKitRequest> brevolaXmlParser::saveFinishedJobCommand(const cocoa::PlistDictionary& arguments) {
    const long sitting = sittingIdOf(arguments, "saveFinishedJobCommand");
    const std::string location = locationOf(arguments, NELVKIT_ImgLoc_KEY, "saveFinishedJobCommand");
    return makeRequest("http://" + fHostAddress + "/?fuseaction=nelv.saveproduction&sittingid=" + asText(sitting) +
                           "&imgloc=" + NELVKitEscapeQueryValue(location),
                       &arguments);
}

void brevolaXmlParser::sendCommandAndWaitForResponse(NELVKitRequest& request) {
    // Cleared first so that a start key from an earlier request does not carry over to one that
    // brings none.
    fNewStartKey.reset();
    if (const cocoa::PlistValue* start = request.find(NELVKIT_XMLSTARTKEY_KEY); start && start->isString())
        fNewStartKey = start->string();
    if (sendURLCommandSync(&request)) {
        const cocoa::PlistValue* bytes = request.find(kNELVKitXMLReturnDataKey);
        log("brevolaXmlParser reply: " +
            (bytes && bytes->isData() ? std::string(bytes->data().begin(), bytes->data().end()) : std::string()));
    } else if (request.urlError) {
        log("brevolaXmlParser error: " + request.urlError->domain + " " + std::to_string(request.urlError->code) + " " +
            request.urlError->localizedDescription);
    }
}

// True means a reply came and could be read, not that the server accepted the command: an "error"
// root element also gives true.
bool brevolaXmlParser::sendURLCommandSync(NELVKitRequest* request) {
    if (!request)
        return false;
    const cocoa::PlistValue* command = request->find(NELVKIT_PHPCOMMAND_KEY);
    // Refused before anything is sent. No urlError is set on this path, so the caller sees a
    // request with neither an error nor a reply.
    if (!command || !command->isString() || !NELVKitIsValidURL(command->string())) {
        log("brevolaXmlParser: no URL can be made of [" + (command && command->isString() ? command->string() : "") +
            "]");
        return false;
    }
    cocoa::NSURLRequestOptions options;
    // The same limit is given for making the connection and for the request.
    options.timeoutInterval = fRequestTimeOut;
    options.connectTimeoutInterval = fRequestTimeOut;
    cocoa::NSHTTPURLResponse response = cocoa::SendSynchronousGet(command->string(), options);
    // Only a failure of the transport ends the call here. An HTTP status such as 404 is recorded
    // below and its body is parsed like any other.
    if (!response.error.empty()) {
        request->urlError = NELVKitError{"NSURLErrorDomain", -1, response.error};
        return false;
    }
    if (response.statusCode)
        request->entries[NELVKIT_RESPONSEHEADER_KEY] =
            cocoa::PlistDictionary{{"statusCode", static_cast<std::int64_t>(*response.statusCode)}};
    // Stored before parsing, so the raw bytes stay available when the reply cannot be read.
    request->entries[kNELVKitXMLReturnDataKey] = cocoa::PlistData(response.body);
    // The replies name customers: they are kept in the request only, never written out.
    return parseReply(*request, std::string(response.body.begin(), response.body.end()));
}

bool brevolaXmlParser::parseReply(NELVKitRequest& request, const std::string& bytes) {
    std::string error;
    std::optional<cocoa::NSXMLNode> root = cocoa::RootElement(bytes, true, &error);
    if (!root) {
        // A reply that cannot be read is no answer: the call says so, and the error is kept for the caller.
        request.urlError = NELVKitError{"NSXMLParserErrorDomain", 1, error};
        return false;
    }
    const std::string& name = root->name;
    if (name == NELVKIT_SITTING_KEY || name == NELVKIT_PRODUCTION_KEY) {
        // A record of text alone is that text; otherwise each child element holding exactly one node gives an
        // entry, a later one of the same name replacing an earlier.
        if (root->childNodeCount == 1 && root->children.empty()) {
            request.entries[NELVKIT_RETURNDATA_KEY] = cocoa::PlistDictionary{{name, root->stringValue}};
            return true;
        }
        cocoa::PlistDictionary record;
        // A child without content has no node and is left out, so an empty element looks the same
        // to the caller as a missing one. A root with nothing inside gives an empty dictionary.
        for (const cocoa::NSXMLNode& child : root->children)
            if (child.childNodeCount == 1)
                record[child.name] = child.stringValue;
        request.entries[NELVKIT_RETURNDATA_KEY] = cocoa::PlistDictionary{{name, std::move(record)}};
    } else if (name == "warning" || name == "error" || name == "response") {
        request.entries[NELVKIT_RETURNDATA_KEY] = cocoa::PlistDictionary{{name, root->stringValue}};
    }
    // Reached with any other root element as well: the call succeeds but adds no return data.
    return true;
}
