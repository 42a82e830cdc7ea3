// The bundle the running executable lies in, found from the executable's path: the programs are installed as
// <Program>.app/Contents/MacOS/<Program>, with Resources and Info.plist beside MacOS.
#include "platform/cocoa/NSBundle.h"

#include <mutex>

namespace cocoa {

namespace {

std::mutex gBundleLock;
std::filesystem::path gExecutablePath; // empty: the running one

} // namespace

std::filesystem::path ExecutablePath() {
    {
        std::lock_guard lock(gBundleLock);
        if (!gExecutablePath.empty())
            return gExecutablePath;
    }
    std::error_code ec;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
}

void SetExecutablePath(const std::filesystem::path& path) {
    std::lock_guard lock(gBundleLock);
    gExecutablePath = path;
}

std::filesystem::path BundleContentsFolder() {
    return ExecutablePath().parent_path().parent_path();
}

std::filesystem::path BundleResourcesFolder() {
    return BundleContentsFolder() / "Resources";
}

std::filesystem::path ApplicationFolder() {
    return BundleContentsFolder().parent_path().parent_path();
}

std::optional<PlistValue> InfoDictionary() {
    std::optional<PlistValue> info = PlistValue::fromFile(BundleContentsFolder() / "Info.plist");
    if (!info || !info->isDictionary())
        return std::nullopt;
    return info;
}

std::optional<std::string> InfoString(const std::string& key) {
    std::optional<PlistValue> info = InfoDictionary();
    const PlistValue* value = info ? info->find(key) : nullptr;
    if (!value || !value->isString())
        return std::nullopt;
    return value->string();
}

} // namespace cocoa
