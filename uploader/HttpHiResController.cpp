// The check sends what the picture upload sends: the same address, form rules, time-out and certificate checks,
// and over plain http the login only when the operator's setting allows it. The recorded path of an original is
// decoded once, by the resolver, which also keeps the answer inside the picture folders.
#include "uploader/HttpHiResController.h"

#include "platform/appkit/NSLog.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/posix/NoFollowFile.h"
#include "uploader/HVK_FileManager.h"
#include "uploader/Preferences.h"
#include "uploader/UploadItem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace {

// Used to compare the address scheme, the file extension and the query's action name without
// regard to case. The unsigned char cast keeps bytes above 127 from reaching std::tolower as
// negative numbers, which is undefined.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A missing key and a value that is not a string both read as the empty string. A caller that must
// tell a missing key from an empty one has to ask the dictionary itself, as the upload form does
// for the order and picture ids.
std::string text(const cocoa::PlistDictionary& dictionary, const char* key) {
    auto it = dictionary.find(key);
    return it != dictionary.end() && it->second.isString() ? it->second.string() : std::string();
}

// Percent escapes decoded as Mac OS Roman bytes, for the progress and log lines; nothing when an escape is bad.
std::optional<std::string> decodedForDisplay(const std::string& recorded) {
    // The bytes are gathered first and converted once at the end, so escaped and plain characters
    // pass through the same Mac OS Roman conversion.
    std::string bytes;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        if (recorded[i] != '%') {
            bytes += recorded[i];
            continue;
        }
        // The length test comes first and keeps both digit reads inside the string: in "ab%2" the
        // sign stands at 2, and 2 + 2 reaches the size 4, so the escape is bad. The digit tests
        // also keep std::stoi from throwing on text that is not a number.
        if (i + 2 >= recorded.size() || !std::isxdigit(static_cast<unsigned char>(recorded[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(recorded[i + 2])))
            return std::nullopt;
        bytes += static_cast<char>(std::stoi(recorded.substr(i + 1, 2), nullptr, 16));
        // Together with the loop's own step this passes over both digits. In "a%20b" the sign is
        // at 1, the byte 0x20 is added, i becomes 3 and then 4, and "b" follows: "a b".
        i += 2;
    }
    return MacRomanToUTF8(bytes);
}

// The reply as the service sends it: Mac OS Roman whatever it declares, parsed without options; the root element
// with its children.
std::optional<cocoa::NSXMLNode> parseReply(const std::vector<std::uint8_t>& body, std::string* error) {
    std::string utf8 = MacRomanToUTF8(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    auto children = cocoa::RootElementChildren(utf8, error);
    if (!children)
        return std::nullopt;
    // Only the children of this node are filled in. Those without a name are dropped, so a
    // position in the list counts named entries only, which the upload's reply relies on when it
    // reads the first two.
    cocoa::NSXMLNode root;
    for (auto& child : *children)
        if (!child.name.empty())
            root.children.push_back(std::move(child));
    return root;
}

} // namespace

double HiResCheckInterval() {
    auto minutes = Preferences::getPrefMinutesForCheckOrders();
    if (!minutes)
        return 3600;
    // 15 stored minutes give 900 seconds. A stored 0 gives 0, which is not above 0, so 10 is
    // returned and the interval is never zero or negative.
    float seconds = static_cast<float>(*minutes) * 60.0f;
    return seconds > 0 ? double(seconds) : 10.0;
}

HttpHiResController::~HttpHiResController() {
    cocoa::NSLog("HttpHiResController dealloc");
}

void HttpHiResController::line2(const std::string& line, bool doWait) {
    // Without a delegate the line is dropped, so the check runs the same with no window and the
    // callers need no test of their own.
    if (fProgressDelegate)
        fProgressDelegate->ibUpdateLine2TextField(line, doWait);
}

std::vector<cocoa::NSFormPart> HttpHiResController::HiResOrderQuery(const cocoa::PlistDictionary& check) {
    // A missing setting or login gives an empty field instead of a shorter form. The query's
    // caller tests the login before it comes here.
    return {cocoa::NSFormPart::text("fuseaction", Preferences::getPrefCheckHiResOrderFuseAction().value_or("")),
            cocoa::NSFormPart::text("username", text(check, kEdUser)),
            cocoa::NSFormPart::text("password", text(check, kEdPasswd))};
}

std::optional<std::vector<cocoa::NSFormPart>>
HttpHiResController::HiResUploadRequest(const cocoa::PlistDictionary& item, std::string* error) {
    std::string fileName = text(item, kEdFileName);
    // The file the search checked, opened without following a link: a link put in its place or on its way since
    // then is refused, and so is another file.
    std::optional<posix::FileIdentity> checked;
    // Both numbers must be present as integers, or no identity is handed to the read. The casts
    // undo the signed storage done in handleOrderEntry: a number too large for the signed type is
    // stored as a negative one and comes back unchanged.
    auto device = item.find(kEdFileDevice);
    auto inode = item.find(kEdFileInode);
    if (device != item.end() && inode != item.end() && device->second.isInteger() && inode->second.isInteger())
        checked = posix::FileIdentity{std::uint64_t(device->second.integer()), std::uint64_t(inode->second.integer())};
    std::vector<std::uint8_t> original;
    posix::FileError readError;
    // An empty name is caught before the read is tried; the read error then has no message and the
    // brackets are left out of the text.
    if (fileName.empty() || !posix::ReadRegularFileWithoutLinks(fileName, checked, original, &readError)) {
        if (error)
            *error = "The original cannot be read: " + fileName +
                     (readError.message.empty() ? "" : " (" + readError.message + ")");
        return std::nullopt;
    }
    std::vector<cocoa::NSFormPart> parts;
    parts.push_back(
        cocoa::NSFormPart::text("fuseaction", Preferences::getPrefUploadHiResOrderFuseAction().value_or("")));
    parts.push_back(cocoa::NSFormPart::text("username", text(item, kEdUser)));
    parts.push_back(cocoa::NSFormPart::text("password", text(item, kEdPasswd)));
    // The key's presence decides, not its text: an order id that came back empty is still sent as
    // an empty field, while one the reply did not hold gives no field. The picture id follows the
    // same rule; the image id is sent in either case.
    if (item.count(kEdOrderId))
        parts.push_back(cocoa::NSFormPart::text("orderid", text(item, kEdOrderId)));
    parts.push_back(cocoa::NSFormPart::text("imageid", text(item, kEdImageId)));
    if (item.count(kEdPictureId))
        parts.push_back(cocoa::NSFormPart::text("pictureid", text(item, kEdPictureId)));
    // The type is judged from the extension alone: "scan.PNG" is sent as image/png, and any other
    // name as image/jpeg.
    std::filesystem::path path(fileName);
    bool png = lower(path.extension().string()) == ".png";
    parts.push_back(
        cocoa::NSFormPart{"imgfile", std::move(original), path.filename().string(), png ? "image/png" : "image/jpeg"});
    return parts;
}

// Both the order query and each original go out through here, so the plain http rule is kept in
// one place. A refusal comes back as a reply with only its error set, which the callers handle
// like a failed transfer.
cocoa::NSHTTPURLResponse HttpHiResController::send(const std::vector<cocoa::NSFormPart>& parts) {
    std::string url = Preferences::getPrefQelURL().value_or("");
    if (lower(url.substr(0, 7)) == "http://" && !Preferences::getPrefAllowPlainHttpLogin()) {
        cocoa::NSHTTPURLResponse refused;
        refused.error = "The service address uses plain http, which would send the password unprotected: " + url;
        return refused;
    }
    cocoa::NSURLRequestOptions options;
    options.timeoutInterval = 60;
    options.caFile = Preferences::getPrefTrustedCertificateFile().value_or("");
    return cocoa::SendSynchronousMultipartPost(url, parts, options);
}

bool HttpHiResController::doQueryAndUploadHiResWithInfo(const cocoa::PlistDictionary& check) {
    // The copy carries the login along: handleOrderEntry takes the user and password of each
    // upload from this dictionary.
    cocoa::PlistDictionary queryResult = check;
    std::string fuseAction = Preferences::getPrefCheckHiResOrderFuseAction().value_or("");
    if (text(check, kEdUser).empty() || text(check, kEdPasswd).empty()) {
        // Without a stored login the service would refuse the query; nothing is sent.
        cocoa::NSLog("doQueryAndUploadHiResWithInfo: no login stored, no order query sent");
        return true;
    }
    line2("Sending Query to " + fuseAction, true);
    cocoa::NSHTTPURLResponse reply = send(HiResOrderQuery(check));
    if (reply.statusCode)
        queryResult[kHttpStatusCode] = static_cast<std::int64_t>(*reply.statusCode);
    if (!reply.error.empty()) {
        queryResult[kHttpError] = reply.error;
        cocoa::NSLog("doQueryAndUploadHiResWithInfo: " + reply.error);
    }
    // A refused or failed request that brought no body ends here too, its error already logged
    // above. Nothing after this line runs without bytes to parse.
    if (reply.body.empty())
        return true;
    queryResult[kHttpReturnData] = cocoa::PlistData(reply.body);
    // Only a reply the service answered with 200 lists orders: an error page, whatever XML it holds, uploads
    // nothing.
    if (reply.statusCode && *reply.statusCode != 200) {
        cocoa::NSLog("doQueryAndUploadHiResWithInfo: the order query was answered with HTTP status " +
                     std::to_string(*reply.statusCode) + "; no originals are uploaded");
        return true;
    }
    std::string error;
    auto root = parseReply(reply.body, &error);
    if (!root) {
        cocoa::NSLog("doQueryAndUploadHiResWithInfo: the reply is not XML: " + error);
        return true;
    }
    // The same setting that names the query's action also picks the reader of its reply, without
    // regard to case: "Orders.V4Check" takes the version 4 walk. Any other value, an empty one
    // included, takes the version 3 walk, so a new action name with version 4 replies must be
    // added here.
    if (lower(fuseAction) == "orders.v4check")
        parseDataVers4(root, queryResult);
    else
        parseDataVers3(*root, queryResult);
    return true;
}

void HttpHiResController::readStatusAndMessage(const cocoa::NSXMLNode& root, cocoa::PlistDictionary& queryResult) {
    // The two elements are found by name, wherever they stand in the root. When one is missing,
    // its key is left as it was.
    if (const cocoa::NSXMLNode* status = root.firstChild("status")) {
        queryResult[kHttpOurCustomStatus] = status->stringValue;
        cocoa::NSLog("status = [" + status->stringValue + "]");
    }
    if (const cocoa::NSXMLNode* message = root.firstChild("message")) {
        queryResult[kHttpOurCustomMessage] = message->stringValue;
        cocoa::NSLog("message = [" + message->stringValue + "]");
    }
}

bool HttpHiResController::parseDataVers4(const std::optional<cocoa::NSXMLNode>& replyRoot,
                                         cocoa::PlistDictionary& queryResult) {
    if (!replyRoot) {
        cocoa::NSLog("parseDataVers4: no reply document");
        return false;
    }
    // Read before the images, so the service's status and message are logged even when the reply
    // lists no order. No image is a normal answer and still returns true.
    readStatusAndMessage(*replyRoot, queryResult);
    auto images = replyRoot->childrenNamed("image");
    if (images.empty())
        return true;
    line2("Found " + std::to_string(images.size()) + " Orders...", true);
    // The entries are handled one after another, and each upload is over before the next original
    // is looked for. An entry that is skipped or fails does not stop the rest.
    for (const cocoa::NSXMLNode* image : images)
        handleOrderEntry(*image, true, queryResult);
    return true;
}

void HttpHiResController::parseDataVers3(const cocoa::NSXMLNode& root, cocoa::PlistDictionary& queryResult) {
    auto orders = root.childrenNamed("order");
    if (!orders.empty()) {
        line2("Found " + std::to_string(orders.size()) + " Orders...", true);
        for (const cocoa::NSXMLNode* order : orders)
            handleOrderEntry(*order, false, queryResult);
    }
    // The status is read after the orders here, while version 4 reads it before them. The uploads
    // do not depend on it, since handleOrderEntry takes only the login from the result.
    readStatusAndMessage(root, queryResult);
}

// One entry goes from its recorded path to a file at the station and on to the upload. Each step
// that fails logs a line and returns, so the entry is left out and the walk goes on with the next
// one.
void HttpHiResController::handleOrderEntry(const cocoa::NSXMLNode& entry, bool version4,
                                           const cocoa::PlistDictionary& queryResult) {
    const cocoa::NSXMLNode* location = entry.firstChild("localfilelocation");
    const cocoa::NSXMLNode* imageId = entry.firstChild("imageid");
    const cocoa::NSXMLNode* orderId = entry.firstChild("orderid");
    const cocoa::NSXMLNode* pictureId = entry.firstChild("pictureid");
    // An entry with only a location and an image id is enough for version 4, but is skipped under
    // version 3, which also needs the order and picture ids.
    if (!location || !imageId || (!version4 && (!orderId || !pictureId))) {
        cocoa::NSLog("Skipping an order entry without its required fields");
        return;
    }
    const std::string& recorded = location->stringValue;
    // The decoded text serves the messages and rejects a bad escape early. The resolver must get
    // the recorded form, because it decodes by itself: "%2541" decoded twice would become "%41"
    // and then "A", another path.
    auto decoded = decodedForDisplay(recorded);
    if (!decoded) {
        cocoa::NSLog("Skipping an order entry whose location does not decode: [" + recorded + "]");
        return;
    }
    line2("Looking for Hi Res Item: [" + *decoded + "]", false);
    // The list stays unset when the alternate folder is switched off. Its declared type also
    // selects the overload that takes a list; a bare std::nullopt would fit both overloads and not
    // compile.
    std::optional<std::vector<std::string>> searchList;
    if (Preferences::getPrefDoUseQelHiResAlternatePath1())
        searchList = std::vector<std::string>{Preferences::getPrefQelHiResAlternatePath1().value_or("")};
    std::optional<posix::FileIdentity> identity;
    auto found = HVK_FileManager::doResolveOriginalPath(recorded, searchList, &identity);
    if (!found) {
        cocoa::NSLog("WARNING => Unable to find item = [" + *decoded + "]");
        return;
    }
    line2("Uploading Hi Res Item: [" + *found + "]", false);
    // The item is built anew from the login and this entry, so the status, message and raw reply
    // of the query are not carried into the upload.
    cocoa::PlistDictionary item{{kEdUser, text(queryResult, kEdUser)},
                                {kEdPasswd, text(queryResult, kEdPasswd)},
                                {kEdFileName, *found},
                                {kEdImageId, imageId->stringValue}};
    // This ties the later read to the file the resolver checked: HiResUploadRequest passes the
    // pair on when it opens the path. The dictionary's integers are signed, hence the casts.
    if (identity) {
        item[kEdFileDevice] = std::int64_t(identity->device);
        item[kEdFileInode] = std::int64_t(identity->inode);
    }
    // Under version 4 either pointer may be null. The key is set only for an element that was
    // there, and that is how the form knows whether to send the field.
    if (orderId)
        item[kEdOrderId] = orderId->stringValue;
    if (pictureId)
        item[kEdPictureId] = pictureId->stringValue;
    doRunHttpUploaderHiResWithInfo(item);
}

bool HttpHiResController::doRunHttpUploaderHiResWithInfo(const cocoa::PlistDictionary& item) {
    std::string error;
    auto parts = HiResUploadRequest(item, &error);
    // Nothing has been sent at this point. The caller gets true here as well, so the log line is
    // the only trace of an original that could not be read.
    if (!parts) {
        cocoa::NSLog(error);
        return true;
    }
    cocoa::NSHTTPURLResponse reply = send(*parts);
    // The outcome is collected piece by piece and logged once, so status, error and reply of one
    // upload stay together in a single line.
    std::string outcome = "Hi Res upload of [" + text(item, kEdFileName) + "]:";
    if (reply.statusCode)
        outcome += " HTTP status " + std::to_string(*reply.statusCode);
    if (!reply.error.empty())
        outcome += " error " + reply.error;
    if (!reply.body.empty()) {
        std::string parseError;
        if (auto root = parseReply(reply.body, &parseError)) {
            // Taken by position among the named children, whatever they are called: a first child
            // holding "OK" and a second holding "Saved" add status [OK] message [Saved]. With
            // fewer than two the part is left out, which keeps both indexes valid.
            if (root->children.size() >= 2)
                outcome +=
                    " status [" + root->children[0].stringValue + "] message [" + root->children[1].stringValue + "]";
            // Found by name, so the image id is reported wherever it stands, even when the reply
            // has only this one child.
            if (const cocoa::NSXMLNode* imageId = root->firstChild("imageid"))
                outcome += " imageid [" + imageId->stringValue + "]";
        } else {
            outcome += " reply not XML: " + parseError;
        }
    }
    cocoa::NSLog(outcome);
    return true;
}
