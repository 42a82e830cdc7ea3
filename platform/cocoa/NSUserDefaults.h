// The user-defaults database of one application domain: registered defaults below stored values, kept in one
// property-list file per domain in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config, unless a
// folder is set for tests), written atomically by synchronize.
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace cocoa {

class NSUserDefaults {
public:
    // The defaults of the program's own domain (its bundle identifier, see SetApplicationDomain).
    static NSUserDefaults& standardUserDefaults();
    // Drops the shared object so the next call reads the domain's file again (tests, domain changes).
    static void resetStandardUserDefaults();

    explicit NSUserDefaults(std::string domain);

    const std::string& domain() const { return fDomain; }

    // The stored value, else the registered default, else nothing.
    std::optional<PlistValue> objectForKey(const std::string& key) const;
    void setObject(const PlistValue& value, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void registerDefaults(const PlistDictionary& defaults);
    // Every value, registered defaults overlaid by stored values.
    PlistDictionary dictionaryRepresentation() const;
    // Only the values stored in this domain.
    PlistDictionary persistentDomain() const;

    // Writes the domain's file when something changed since it was read or written; false on failure, with the
    // reason naming the file in `error` ("...: Read-only file system"). The values stay changed in memory, so a
    // later call tries again.
    bool synchronize(std::string* error = nullptr);

    // The domain's file; empty when there is no folder for it.
    std::filesystem::path file() const;

private:
    void loadLocked() const;

    std::string fDomain;
    mutable std::mutex fLock;
    mutable bool fLoaded = false;
    mutable PlistDictionary fStored;
    PlistDictionary fRegistered;
    bool fDirty = false;
};

// The domain of standardUserDefaults (default: the bundle identifier of Info.plist, else the program's name).
void SetApplicationDomain(const std::string& domain);
std::string ApplicationDomain();
// The folder the domain files live in (empty restores $XDG_CONFIG_HOME or ~/.config; see XdgFolders.h). Empty
// when the user has no home folder.
void SetUserDefaultsFolder(const std::filesystem::path& folder);
std::filesystem::path UserDefaultsFolder();

} // namespace cocoa
