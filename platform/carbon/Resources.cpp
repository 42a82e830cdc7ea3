// Typed resources read from "<resources folder>/<type>/<id>.plist". Each resource is read once and kept,
// found or not, until the folder is set again; string lists are kept converted to Mac OS Roman. Alerts are
// raised from worker threads too, so the cache is guarded.
#include "platform/carbon/Resources.h"

#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/PlistValue.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using StringList = std::vector<std::string>; // Mac OS Roman, each at most 255 characters

std::mutex gResourceLock;
std::filesystem::path gResourcesFolder; // empty: the bundle's
std::map<std::pair<ResType, SInt16>, std::optional<cocoa::PlistValue>> gPlists;
std::map<SInt16, std::optional<StringList>> gStringLists;

thread_local OSErr tResError = noErr;

constexpr ResType kStringListType = FOUR_CHAR_CODE("STR#");

std::filesystem::path FolderLocked() {
    return gResourcesFolder.empty() ? cocoa::BundleResourcesFolder() : gResourcesFolder;
}

// The file of a resource, or nothing when the type's characters cannot name a folder inside the resources
// folder (a '/', or a control character such as NUL).
std::optional<std::filesystem::path> ResourceFileLocked(ResType type, SInt16 id) {
    std::string name = ResTypeToString(type);
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7F)
            return std::nullopt;
    return FolderLocked() / MacRomanToUTF8(name) / (std::to_string(id) + ".plist");
}

const std::optional<cocoa::PlistValue>& PlistLocked(ResType type, SInt16 id) {
    auto key = std::make_pair(type, id);
    auto it = gPlists.find(key);
    if (it == gPlists.end()) {
        std::optional<cocoa::PlistValue> value;
        if (std::optional<std::filesystem::path> file = ResourceFileLocked(type, id))
            value = cocoa::PlistValue::fromFile(*file);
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

void SetResourcesFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(gResourceLock);
    gResourcesFolder = folder;
    gPlists.clear();
    gStringLists.clear();
}

std::filesystem::path GetResourcesFolder() {
    std::lock_guard lock(gResourceLock);
    return FolderLocked();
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
