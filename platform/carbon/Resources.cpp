// Typed resources read from "<resources folder>/<type>/<id>.plist", the first folder of the list that holds the
// file giving it. Each resource is read once and kept, found or not, until the folders are set again; string
// lists are kept converted to Mac OS Roman. Alerts are raised from worker threads too, so the cache is guarded.
#include "platform/carbon/Resources.h"

#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/PlistValue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using StringList = std::vector<std::string>; // Mac OS Roman, each at most 255 characters

std::mutex gResourceLock;
std::vector<std::filesystem::path> gResourcesFolders; // empty: the bundle's
std::map<std::pair<ResType, SInt16>, std::optional<cocoa::PlistValue>> gPlists;
std::map<SInt16, std::optional<StringList>> gStringLists;

thread_local OSErr tResError = noErr;

constexpr ResType kStringListType = FOUR_CHAR_CODE("STR#");

std::vector<std::filesystem::path> FoldersLocked() {
    if (gResourcesFolders.empty())
        return {cocoa::BundleResourcesFolder()};
    return gResourcesFolders;
}

// The folder name of a type, or nothing when the type's characters cannot name a folder inside a resources
// folder (a '/', or a control character such as NUL).
std::optional<std::string> TypeFolderName(ResType type) {
    std::string name = ResTypeToString(type);
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7F)
            return std::nullopt;
    return MacRomanToUTF8(name);
}

// A damaged file is a missing resource; it does not let a later folder's file of the same name through.
const std::optional<cocoa::PlistValue>& PlistLocked(ResType type, SInt16 id) {
    auto key = std::make_pair(type, id);
    auto it = gPlists.find(key);
    if (it == gPlists.end()) {
        std::optional<cocoa::PlistValue> value;
        if (std::optional<std::string> typeFolder = TypeFolderName(type)) {
            for (const std::filesystem::path& folder : FoldersLocked()) {
                const std::filesystem::path file = folder / *typeFolder / (std::to_string(id) + ".plist");
                std::error_code ec;
                if (std::filesystem::exists(file, ec)) {
                    value = cocoa::PlistValue::fromFile(file);
                    break;
                }
            }
        }
        it = gPlists.emplace(key, std::move(value)).first;
    }
    return it->second;
}

// A string list is an array; an item that is not a string reads as an empty text, so the numbering stays.
const std::optional<StringList>& StringListLocked(SInt16 id) {
    auto it = gStringLists.find(id);
    if (it == gStringLists.end()) {
        std::optional<StringList> list;
        const std::optional<cocoa::PlistValue>& plist = PlistLocked(kStringListType, id);
        if (plist && plist->isArray()) {
            list.emplace();
            for (const cocoa::PlistValue& item : plist->array()) {
                std::string text = item.isString() ? UTF8ToMacRoman(item.string()) : std::string();
                if (text.size() > 255)
                    text.resize(255);
                list->push_back(std::move(text));
            }
        }
        it = gStringLists.emplace(id, std::move(list)).first;
    }
    return it->second;
}

} // namespace

void SetResourcesFolders(std::vector<std::filesystem::path> folders) {
    std::lock_guard lock(gResourceLock);
    gResourcesFolders = std::move(folders);
    gPlists.clear();
    gStringLists.clear();
}

std::vector<std::filesystem::path> GetResourcesFolders() {
    std::lock_guard lock(gResourceLock);
    return FoldersLocked();
}

void SetResourcesFolder(const std::filesystem::path& folder) {
    SetResourcesFolders(folder.empty() ? std::vector<std::filesystem::path>{} : std::vector{folder});
}

void GetIndString(StringPtr theString, SInt16 strListID, SInt16 index) {
    if (!theString)
        return;
    theString[0] = 0;
    std::lock_guard lock(gResourceLock);
    const std::optional<StringList>& list = StringListLocked(strListID);
    if (!list || index < 1 || std::size_t(index) > list->size()) {
        tResError = resNotFound;
        return;
    }
    const std::string& text = (*list)[std::size_t(index) - 1];
    theString[0] = static_cast<unsigned char>(text.size());
    std::memcpy(theString + 1, text.data(), text.size());
    tResError = noErr;
}

SInt16 CountIndStrings(SInt16 strListID) {
    std::lock_guard lock(gResourceLock);
    const std::optional<StringList>& list = StringListLocked(strListID);
    if (!list) {
        tResError = resNotFound;
        return 0;
    }
    tResError = noErr;
    return static_cast<SInt16>(std::min<std::size_t>(list->size(), 0x7FFF));
}

std::optional<cocoa::PlistValue> GetResourcePlist(ResType type, SInt16 id) {
    std::lock_guard lock(gResourceLock);
    const std::optional<cocoa::PlistValue>& plist = PlistLocked(type, id);
    tResError = plist ? noErr : resNotFound;
    return plist;
}

std::vector<SInt16> GetResourceIDs(ResType type) {
    std::vector<SInt16> ids;
    std::optional<std::string> typeFolder = TypeFolderName(type);
    if (!typeFolder)
        return ids;
    std::vector<std::filesystem::path> folders;
    {
        std::lock_guard lock(gResourceLock);
        folders = FoldersLocked();
    }
    for (const std::filesystem::path& folder : folders) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder / *typeFolder, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->path().extension() != ".plist")
                continue;
            // Only "<id>.plist" names a resource: a decimal number that fits an id.
            const std::string stem = it->path().stem().string();
            char* rest = nullptr;
            const long id = std::strtol(stem.c_str(), &rest, 10);
            if (!stem.empty() && *rest == 0 && id >= -32768 && id <= 32767)
                ids.push_back(SInt16(id));
        }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

OSErr ResError() {
    return tResError;
}

void SetResError(OSErr err) {
    tResError = err;
}

std::string ResTypeToString(ResType type) {
    std::string text(4, '\0');
    for (int i = 0; i < 4; ++i)
        text[std::size_t(i)] = static_cast<char>((type >> (24 - 8 * i)) & 0xFF);
    return text;
}
