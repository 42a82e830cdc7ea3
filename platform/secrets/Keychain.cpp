// The secrets file: <config>/<service>.secrets.plist, a dictionary of account to password, written atomically
// with mode 0600 so no other user can read it.
// FIXME: the Secret Service through libsecret when a session runs one; the 0600 file is the fallback only.
#include "platform/secrets/Keychain.h"

#include "platform/cocoa/NSUserDefaults.h"
#include "platform/cocoa/PlistValue.h"

#include <sys/stat.h>

#include <mutex>

namespace cocoa {

namespace {

std::mutex gSecretsLock;

std::filesystem::path secretsFile(const std::string& service) {
    std::filesystem::path folder = UserDefaultsFolder();
    if (folder.empty() || service.empty() || service.find('/') != std::string::npos || service[0] == '.')
        return {};
    return folder / (service + ".secrets.plist");
}

PlistDictionary readSecrets(const std::filesystem::path& file) {
    auto value = PlistValue::fromFile(file);
    return value && value->isDictionary() ? value->dictionary() : PlistDictionary{};
}

bool writeSecrets(const std::filesystem::path& file, const PlistDictionary& secrets, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    posix::FileError failure;
    if (!PlistValue(secrets).writeToFile(file, 0600, &failure)) {
        if (error)
            *error = file.string() + ": cannot write the secrets file";
        return false;
    }
    ::chmod(file.c_str(), 0600);
    return true;
}

} // namespace

std::optional<std::string> CopyGenericPassword(const std::string& service, const std::string& account) {
    std::lock_guard lock(gSecretsLock);
    auto file = secretsFile(service);
    if (file.empty())
        return std::nullopt;
    PlistDictionary secrets = readSecrets(file);
    auto it = secrets.find(account);
    if (it == secrets.end() || !it->second.isString())
        return std::nullopt;
    return it->second.string();
}

bool SetGenericPassword(const std::string& service, const std::string& account, const std::string& password,
                        std::string* error) {
    std::lock_guard lock(gSecretsLock);
    auto file = secretsFile(service);
    if (file.empty()) {
        if (error)
            *error = "no folder for the secrets of " + service;
        return false;
    }
    PlistDictionary secrets = readSecrets(file);
    secrets[account] = password;
    return writeSecrets(file, secrets, error);
}

bool DeleteGenericPassword(const std::string& service, const std::string& account) {
    std::lock_guard lock(gSecretsLock);
    auto file = secretsFile(service);
    if (file.empty())
        return false;
    PlistDictionary secrets = readSecrets(file);
    if (!secrets.erase(account))
        return false;
    return writeSecrets(file, secrets, nullptr);
}

} // namespace cocoa
