// The user-defaults database of one application domain: registered defaults below stored values, kept in one
// property-list file per domain in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config, unless a
// folder is set for tests), written atomically soon after a change, on synchronize and when the object goes (at
// exit for the standard one), as the platform's own database does.
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cocoa {

class NSUserDefaults {
public:
    // The defaults of the program's own domain (its bundle identifier, see SetApplicationDomain).
    static NSUserDefaults& standardUserDefaults();
    // Drops the shared object so the next call reads the domain's file again (tests, domain changes).
    static void resetStandardUserDefaults();

    explicit NSUserDefaults(std::string domain);
    // Saves what is not saved yet (see the deferred save below).
    ~NSUserDefaults();
    NSUserDefaults(const NSUserDefaults&) = delete;
    NSUserDefaults& operator=(const NSUserDefaults&) = delete;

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
    // later call tries again. A change is also written without a call, kAutosaveDelay after it, and when the
    // object goes; those deferred saves write only to the file the values were read from, so values never land in
    // a folder chosen after they were read.
    bool synchronize(std::string* error = nullptr);

    // The domain's file; empty when there is no folder for it.
    std::filesystem::path file() const;

    static constexpr std::chrono::milliseconds kAutosaveDelay{200};

private:
    void loadLocked() const;
    bool writeLocked(std::string* error);
    void stopSaver();
    void retire();

    std::string fDomain;
    mutable std::mutex fLock;
    mutable bool fLoaded = false;
    mutable PlistDictionary fStored;
    // The file the values were read from, and one that is there but could not be read or moved aside: that one
    // is never replaced.
    mutable std::filesystem::path fReadFrom;
    mutable std::filesystem::path fKeptFile;
    mutable std::string fKeptReason;
    PlistDictionary fRegistered;
    bool fDirty = false;

    // The deferred save: a thread started at the first change, which writes kAutosaveDelay after the first change
    // that is not saved yet.
    void markChangedLocked();
    std::thread fSaver;
    std::condition_variable fWake;
    bool fStopping = false;
    bool fRetired = false; // replaced as the standard defaults: no deferred save any more
    std::uint64_t fChanges = 0;
    std::uint64_t fChangesTried = 0;
    std::chrono::steady_clock::time_point fDirtySince;
};

// What the program tells the operator once at start-up: a line for each domain file that could not be read (moved
// aside under a dated name, or left untouched when it could not be opened), naming the files and the reason. Each
// notice is handed out once.
std::vector<std::string> TakeUserDefaultsNotices();

// The domain of standardUserDefaults (default: the bundle identifier of Info.plist, else the program's name).
void SetApplicationDomain(const std::string& domain);
std::string ApplicationDomain();
// The folder the domain files live in (empty restores $XDG_CONFIG_HOME or ~/.config; see XdgFolders.h). Empty
// when the user has no home folder.
void SetUserDefaultsFolder(const std::filesystem::path& folder);
std::filesystem::path UserDefaultsFolder();

} // namespace cocoa
