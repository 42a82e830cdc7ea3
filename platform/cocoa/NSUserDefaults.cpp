// The user-defaults database: one XML property list per domain, read when first used and written whole,
// atomically. Every member takes the object's lock, since the print center reads its settings from threads.
#include "platform/cocoa/NSUserDefaults.h"

#include "platform/cocoa/NSBundle.h"
#include "platform/posix/XdgFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace cocoa {

namespace {

// A user's settings are the user's own: as on the Mac, only the owner may read the files.
constexpr unsigned kDefaultsFileMode = 0600;

std::mutex gSettingsLock;
std::string gDomain;
std::filesystem::path gFolder;

std::vector<std::string> gNotices;

std::mutex gStandardLock;
std::unique_ptr<NSUserDefaults> gStandard;
// Objects that reset replaced stay alive until exit, so a reference taken before the reset never dangles.
std::vector<std::unique_ptr<NSUserDefaults>> gRetired;

// The reason goes to the console at once and waits for the program to show it to the operator.
void Notice(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::lock_guard lock(gSettingsLock);
    gNotices.push_back(text);
}

// The whole file, or the errno value of what failed (a file too big to be a settings file counts as damaged).
constexpr std::size_t kMaxDefaultsFileSize = 256u * 1024 * 1024;
int ReadWholeFile(const std::filesystem::path& path, std::vector<char>& bytes, bool& tooBig) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int err = errno;
            ::close(fd);
            return err;
        }
        if (got == 0)
            break;
        if (bytes.size() + std::size_t(got) > kMaxDefaultsFileSize) {
            tooBig = true;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return 0;
}

// Moves a damaged file aside beside itself under a dated name that is not taken ("<domain> (unreadable
// 2026-12-17 18.57.53).plist"); the new name, or empty with the reason in `reason`.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& reason) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    const std::string stem = path.stem().string() + " (unreadable " + stamp;
    for (int n = 1; n < 100; ++n) {
        const std::filesystem::path aside =
            path.parent_path() /
            (stem + (n == 1 ? std::string() : " " + std::to_string(n)) + ")" + path.extension().string());
        // link() never replaces a file that is there; a file system without links falls back to a rename.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            if (::unlink(path.c_str()) == 0)
                return aside;
            reason = std::strerror(errno);
            ::unlink(aside.c_str());
            return {};
        }
        if (errno == EEXIST)
            continue;
        std::error_code ec;
        if (std::filesystem::exists(aside, ec))
            continue;
        if (::rename(path.c_str(), aside.c_str()) == 0)
            return aside;
        reason = std::strerror(errno);
        return {};
    }
    reason = "no unused name beside it";
    return {};
}

} // namespace

std::vector<std::string> TakeUserDefaultsNotices() {
    std::lock_guard lock(gSettingsLock);
    std::vector<std::string> notices;
    notices.swap(gNotices);
    return notices;
}

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
    std::lock_guard lock(gStandardLock);
    if (!gStandard)
        gStandard = std::make_unique<NSUserDefaults>(ApplicationDomain());
    return *gStandard;
}

void NSUserDefaults::resetStandardUserDefaults() {
    std::lock_guard lock(gStandardLock);
    if (gStandard) {
        // What it holds is saved now, to the file it was read from; after that only an explicit synchronize writes
        // for it, so it never puts older values over what its successor saves.
        gStandard->retire();
        gRetired.push_back(std::move(gStandard));
    }
}

NSUserDefaults::NSUserDefaults(std::string domain) : fDomain(std::move(domain)) {}

NSUserDefaults::~NSUserDefaults() {
    stopSaver();
    std::lock_guard lock(fLock);
    if (!fRetired && fDirty && fLoaded && file() == fReadFrom)
        writeLocked(nullptr);
}

void NSUserDefaults::stopSaver() {
    {
        std::lock_guard lock(fLock);
        fStopping = true;
    }
    fWake.notify_all();
    if (fSaver.joinable())
        fSaver.join();
}

void NSUserDefaults::markChangedLocked() {
    if (!fDirty)
        fDirtySince = std::chrono::steady_clock::now();
    fDirty = true;
    ++fChanges;
    if (!fSaver.joinable() && !fStopping)
        fSaver = std::thread([this] {
            std::unique_lock lock(fLock);
            for (;;) {
                fWake.wait(lock, [this] { return fStopping || (fDirty && fChanges != fChangesTried); });
                if (fStopping)
                    return;
                if (fWake.wait_until(lock, fDirtySince + kAutosaveDelay, [this] { return fStopping; }))
                    return;
                if (!fDirty)
                    continue;
                // A save that fails waits for the next change or an explicit synchronize rather than retrying
                // in a loop.
                fChangesTried = fChanges;
                if (file() == fReadFrom) {
                    std::string error;
                    if (!writeLocked(&error))
                        std::fprintf(stderr, "The settings could not be saved: %s\n", error.c_str());
                }
            }
        });
    fWake.notify_all();
}

void NSUserDefaults::retire() {
    stopSaver();
    std::lock_guard lock(fLock);
    if (fDirty && fLoaded && file() == fReadFrom)
        writeLocked(nullptr);
    fRetired = true;
}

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

// A missing file reads as an empty domain. A damaged one (not a property list, or not a dictionary) is never
// written over: it is moved aside under a dated name and the domain starts empty; when it cannot be moved, or
// the file is there but cannot be opened (its rights), the domain starts empty and the file is never replaced.
// Either way the program tells the operator (TakeUserDefaultsNotices).
void NSUserDefaults::loadLocked() const {
    if (fLoaded)
        return;
    fLoaded = true;
    fStored.clear();
    const std::filesystem::path path = file();
    fReadFrom = path;
    if (path.empty())
        return;
    std::vector<char> bytes;
    bool tooBig = false;
    if (const int err = ReadWholeFile(path, bytes, tooBig); err != 0) {
        if (err == ENOENT || err == ENOTDIR)
            return;
        fKeptFile = path;
        fKeptReason = std::strerror(err);
        Notice("The settings file \"" + path.string() + "\" could not be opened (" + fKeptReason +
               "); it is left as it is, and changed settings are not saved over it.");
        return;
    }
    std::optional<PlistValue> stored =
        tooBig || bytes.empty() ? std::nullopt : PlistValue::fromBytes(bytes.data(), bytes.size());
    if (stored && stored->isDictionary()) {
        fStored = std::move(stored->dictionary());
        return;
    }
    const std::string damage = tooBig    ? "too big for a settings file"
                               : !stored ? "not a property list"
                                         : "not a dictionary of settings";
    std::string reason;
    if (const std::filesystem::path aside = MoveAside(path, reason); !aside.empty()) {
        Notice("The settings file \"" + path.string() + "\" could not be read (" + damage + "); it was kept as \"" +
               aside.string() + "\" and the settings start from their factory values.");
        return;
    }
    fKeptFile = path;
    fKeptReason = damage + "; it could not be moved aside: " + reason;
    Notice("The settings file \"" + path.string() + "\" could not be read (" + fKeptReason +
           "); it is left as it is, and changed settings are not saved over it.");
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
    markChangedLocked();
}

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(fLock);
    loadLocked();
    if (fStored.erase(key) > 0)
        markChangedLocked();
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
    return writeLocked(error);
}

bool NSUserDefaults::writeLocked(std::string* error) {
    if (!fDirty)
        return true;
    const std::filesystem::path path = file();
    posix::FileError failure;
    if (path.empty())
        posix::Fail(&failure, fDomain, ENOENT, "no folder for settings (the user has no home folder)");
    else if (!fKeptFile.empty() && path == fKeptFile)
        posix::Fail(&failure, path, EACCES, "could not be read (" + fKeptReason + "), so it is not replaced");
    // The file holds the operator password's stored form: a file that others could read is made private again.
    else if (posix::MakePrivateFolders(path.parent_path(), &failure) &&
             PlistValue(fStored).writeToFile(path, kDefaultsFileMode, &failure, posix::ExistingMode::kNarrowed)) {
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
