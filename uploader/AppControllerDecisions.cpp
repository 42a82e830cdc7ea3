// The application controller's decisions of the round, the scan and a failed upload (AppControllerDecisions.h); the
// command interface's are in AppControllerCommands.cpp and the watcher's in AppControllerWatcher.cpp, beside the
// tables they read.
#include "uploader/AppControllerDecisions.h"

#include "platform/appkit/NSFileManager.h"
#include "platform/posix/XdgFolders.h"
#include "uploader/UploadItem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The customer editions: fuse actions with their description texts, and the customer logins for which the scan
// relaxes its metadata checks. Their rows name customers of the service and are kept empty here, so the general
// rules apply to every login and fuse action.
struct Edition {
    const char* fuseAction;
    const char* description;
};
constexpr Edition kEditionFuseActions[] = {{"", ""}};
constexpr const char* kCustomerLogins[] = {""};

const Edition* editionFor(const std::string& fuseAction, bool ignoringCase) {
    for (const Edition& edition : kEditionFuseActions)
        if (edition.fuseAction[0] &&
            (ignoringCase ? equalsIgnoringCase(fuseAction, edition.fuseAction) : fuseAction == edition.fuseAction))
            return &edition;
    return nullptr;
}

} // namespace

// Texts and paths

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return lowercased(a) == lowercased(b);
}

std::string trimBlanks(const std::string& text, const char* blanks) {
    auto b = text.find_first_not_of(blanks);
    if (b == std::string::npos)
        return {};
    auto e = text.find_last_not_of(blanks);
    return text.substr(b, e - b + 1);
}

std::string joinPath(const std::string& root, const std::string& item) {
    return root.empty() || root.back() == '/' ? root + item : root + "/" + item;
}

std::string expandTilde(const std::string& path) {
    if (path.empty() || path[0] != '~')
        return path;
    // The one home-folder rule of the layer: an unset or relative HOME gives no home.
    const std::filesystem::path home = posix::HomeFolder();
    return home.empty() ? path : home.string() + path.substr(1);
}

bool isExistingFolder(const std::string& path) {
    bool directory = false;
    return cocoa::NSFileManager::defaultManager().fileExistsAtPath(path, &directory) && directory;
}

// Starting a round

bool isUsableEventName(const std::string& eventName) {
    return !eventName.empty() && !equalsIgnoringCase(eventName, "turnOnCheckBoxIfUsingThisOption");
}

// The scan

bool isScanCandidateName(const std::string& fileName) {
    return !fileName.empty() && fileName[0] != '.';
}

bool mayBeUploaded(const std::string& relativePath, bool baseIdFromFileName, bool isValidImage) {
    return baseIdFromFileName ? isValidImage : relativePath.find('/') != std::string::npos;
}

bool isEditionFuseAction(const std::string& fuseAction) {
    return editionFor(fuseAction, true) != nullptr;
}

bool isCustomerLogin(const std::string& login) {
    for (const char* customer : kCustomerLogins)
        if (customer[0] && equalsIgnoringCase(login, customer))
            return true;
    return false;
}

std::string clientNameFor(const std::string& relativePath, bool baseIdFromFileName, bool clientFromFileStem) {
    const std::string fileName = fs::path(relativePath).filename().string();
    if (baseIdFromFileName) {
        std::size_t cut = fileName.find('_');
        if (cut == std::string::npos)
            cut = fileName.find(' ');
        return cut == std::string::npos ? fs::path(fileName).stem().string() : fileName.substr(0, cut);
    }
    if (clientFromFileStem)
        return fs::path(fileName).stem().string();
    return fs::path(relativePath).parent_path().filename().string();
}

std::string uploadDescriptionFor(const std::optional<std::string>& setting, const std::string& fuseAction) {
    if (setting)
        return *setting;
    if (const Edition* edition = editionFor(fuseAction, false))
        return edition->description;
    return {};
}

std::optional<std::string> uploadEmailsFrom(const cocoa::PlistValue& addresses) {
    if (!addresses.isArray())
        return std::nullopt;
    std::string joined;
    int count = 0;
    for (const auto& address : addresses.array())
        if (address.isString() && count < 4)
            joined += (count++ ? "," : "") + address.string();
    if (count == 0)
        return std::nullopt;
    return joined;
}

// A picture still being written

bool isJPEGName(const std::string& fileName) {
    const std::string extension = lowercased(fs::path(fileName).extension().string());
    return extension == ".jpg" || extension == ".jpeg";
}

bool reachesJPEGEnd(const std::string& bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8)
        return false;
    bool scanned = false;
    std::size_t i = 2;
    while (i + 1 < bytes.size()) {
        if (at(i) != 0xFF)
            return false; // not a marker where one must be
        const unsigned char marker = at(i + 1);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9)
            return scanned;
        if (marker == 0xD8)
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        // A segment with its length: the APP segments (an EXIF block and the thumbnail inside it, which ends with
        // an end marker of its own) are stepped over whole.
        if (i + 4 > bytes.size())
            return false;
        const std::size_t length = std::size_t(at(i + 2)) << 8 | at(i + 3);
        if (length < 2 || i + 2 + length > bytes.size())
            return false;
        i += 2 + length;
        if (marker != 0xDA)
            continue;
        // The scan's coded data runs to the next marker that is neither a stuffed zero nor a restart.
        scanned = true;
        while (i + 1 < bytes.size() &&
               !(at(i) == 0xFF && at(i + 1) != 0x00 && !(at(i + 1) >= 0xD0 && at(i + 1) <= 0xD7)))
            ++i;
    }
    return false;
}

bool hasPictureEndMarker(const std::string& fileName, const std::string& bytes) {
    if (isJPEGName(fileName))
        return reachesJPEGEnd(bytes);
    const std::string extension = lowercased(fs::path(fileName).extension().string());
    if (extension == ".png") {
        static const std::string kIEND("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
        return bytes.size() >= kIEND.size() && bytes.compare(bytes.size() - kIEND.size(), kIEND.size(), kIEND) == 0;
    }
    return true;
}

WrittenFileCheck writtenFileCheckFor(std::optional<WaitedFile>& remembered, const FileLook& now, double nowSeconds,
                                     double unchangedSeconds, double giveUpSeconds,
                                     const std::function<bool()>& endMarkerPresent) {
    if (!remembered) {
        remembered = WaitedFile{now, nowSeconds, nowSeconds};
        return WrittenFileCheck::kWait;
    }
    if (remembered->look != now) {
        remembered->look = now;
        remembered->unchangedSince = nowSeconds;
    } else if (nowSeconds - remembered->unchangedSince >= unchangedSeconds && endMarkerPresent()) {
        return WrittenFileCheck::kTake;
    }
    return nowSeconds - remembered->waitedSince >= giveUpSeconds ? WrittenFileCheck::kGiveUp : WrittenFileCheck::kWait;
}

// A failed upload

UploadFailureHandling uploadFailureHandlingFor(const cocoa::PlistDictionary& result) {
    UploadFailureHandling handling;
    const std::optional<std::string> status = ItemText(result, kHttpOurCustomStatus);
    const std::optional<std::string> message = ItemText(result, kHttpOurCustomMessage);
    if (status) {
        if (equalsIgnoringCase(*status, "ERROR")) {
            handling.status = UploadReplyStatus::kError;
            handling.stopRound = true;
        } else if (equalsIgnoringCase(*status, "Warning")) {
            handling.status = UploadReplyStatus::kWarning;
            handling.moveToProblems = true;
        } else if (equalsIgnoringCase(*status, "OK")) {
            handling.status = UploadReplyStatus::kOK;
        } else {
            handling.status = UploadReplyStatus::kOther;
        }
    }
    // A transport failure, a reply cut short or a reply that is not the service's says nothing about the picture:
    // it stays where it is and the round goes on, so it is sent again.
    const bool transportFailed = result.count(kHttpError) != 0;
    if (auto code = result.find(kHttpStatusCode); code != result.end() && code->second.isInteger()) {
        if (code->second.integer() != 200) {
            handling.refusedStatusCode = code->second.integer();
            handling.waitAfterReply = true;
            handling.moveToProblems = true;
        } else if (!transportFailed && (!message || equalsIgnoringCase(*message, "No Email Addresses Sent"))) {
            handling.waitAfterReply = true;
            handling.moveToProblems = true;
        }
    }
    return handling;
}
