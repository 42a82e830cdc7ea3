// The user-defaults database: one XML property list per domain, read when first used and written whole,
// atomically, by synchronize. Every member takes the object's lock, since the print center reads its settings
// from threads.
#include "platform/cocoa/NSUserDefaults.h"

#include "platform/cocoa/NSBundle.h"
#include "platform/posix/XdgFolders.h"

#include <cerrno>
#include <memory>
#include <vector>

namespace cocoa {

namespace {

// A user's settings are the user's own: as on the Mac, only the owner may read the files.
constexpr unsigned kDefaultsFileMode = 0600;

std::mutex gSettingsLock;
std::string gDomain;
std::filesystem::path gFolder;

std::mutex gStandardLock;
std::unique_ptr<NSUserDefaults> gStandard;
// Objects that reset replaced stay alive until exit, so a reference taken before the reset never dangles.
std::vector<std::unique_ptr<NSUserDefaults>> gRetired;

} // namespace

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
    std::lock_guard lock(gStandardLock);
    if (!gStandard)
        gStandard = std::make_unique<NSUserDefaults>(ApplicationDomain());
    return *gStandard;
}

void NSUserDefaults::resetStandardUserDefaults() {
    std::lock_guard lock(gStandardLock);
    if (gStandard)
        gRetired.push_back(std::move(gStandard));
}

NSUserDefaults::NSUserDefaults(std::string domain) : fDomain(std::move(domain)) {}

std::filesystem::path NSUserDefaults::file() const {
    // The domain names a file in the folder and nothing else.
    std::string name = fDomain;
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    if (name.empty())
        name = "_";
    const std::filesystem::path folder = UserDefaultsFolder();
    return folder.empty() ? folder : folder / (name + ".plist");
}

// A file that is missing or damaged (not a property list, or not a dictionary) reads as an empty domain.
// Nothing marks the domain changed on reading, so a damaged file stays on disk as it is until a value is set
// or removed; then synchronize replaces it.
void NSUserDefaults::loadLocked() const {
    if (fLoaded)
        return;
    fLoaded = true;
    fStored.clear();
    const std::filesystem::path path = file();
    std::optional<PlistValue> stored = path.empty() ? std::nullopt : PlistValue::fromFile(path);
    if (stored && stored->isDictionary())
        fStored = std::move(stored->dictionary());
}

std::optional<PlistValue> NSUserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(fLock);
    loadLocked();
    if (auto it = fStored.find(key); it != fStored.end())
        return it->second;
    if (auto it = fRegistered.find(key); it != fRegistered.end())
        return it->second;
    return std::nullopt;
}

void NSUserDefaults::setObject(const PlistValue& value, const std::string& key) {
    std::lock_guard lock(fLock);
    loadLocked();
    auto it = fStored.find(key);
    if (it != fStored.end() && it->second == value)
        return;
    fStored.insert_or_assign(key, value);
    fDirty = true;
}

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(fLock);
    loadLocked();
    if (fStored.erase(key) > 0)
        fDirty = true;
}

void NSUserDefaults::registerDefaults(const PlistDictionary& defaults) {
    std::lock_guard lock(fLock);
    for (const auto& [key, value] : defaults)
        fRegistered.insert_or_assign(key, value);
}

PlistDictionary NSUserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(fLock);
    loadLocked();
    PlistDictionary all = fRegistered;
    for (const auto& [key, value] : fStored)
        all.insert_or_assign(key, value);
    return all;
}

PlistDictionary NSUserDefaults::persistentDomain() const {
    std::lock_guard lock(fLock);
    loadLocked();
    return fStored;
}

bool NSUserDefaults::synchronize(std::string* error) {
    std::lock_guard lock(fLock);
    if (!fDirty)
        return true;
    const std::filesystem::path path = file();
    posix::FileError failure;
    if (path.empty())
        posix::Fail(&failure, fDomain, ENOENT, "no folder for settings (the user has no home folder)");
    else if (posix::MakePrivateFolders(path.parent_path(), &failure) &&
             PlistValue(fStored).writeToFile(path, kDefaultsFileMode, &failure)) {
        fDirty = false;
        return true;
    }
    if (error)
        *error = failure.message;
    return false;
}

void SetApplicationDomain(const std::string& domain) {
    std::lock_guard lock(gSettingsLock);
    gDomain = domain;
}

std::string ApplicationDomain() {
    {
        std::lock_guard lock(gSettingsLock);
        if (!gDomain.empty())
            return gDomain;
    }
    if (std::optional<std::string> identifier = InfoString("CFBundleIdentifier"); identifier && !identifier->empty())
        return *identifier;
    return ExecutablePath().filename().string();
}

void SetUserDefaultsFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(gSettingsLock);
    gFolder = folder;
}

std::filesystem::path UserDefaultsFolder() {
    {
        std::lock_guard lock(gSettingsLock);
        if (!gFolder.empty())
            return gFolder;
    }
    return posix::ConfigHome();
}

} // namespace cocoa
