// The program's bundle: <Program>.app/Contents with MacOS/<executable>, Resources and Info.plist. The application
// folder that the programs work in is the folder that holds the bundle, three levels above the executable.
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <filesystem>
#include <optional>
#include <string>

namespace cocoa {

// The running executable's path (/proc/self/exe), or the one set for tests.
std::filesystem::path ExecutablePath();
void SetExecutablePath(const std::filesystem::path& path);

// <Program>.app/Contents (two levels above the executable).
std::filesystem::path BundleContentsFolder();
std::filesystem::path BundleResourcesFolder();
// The folder holding the bundle: three levels above the executable.
std::filesystem::path ApplicationFolder();

// Info.plist of the bundle, or nothing when it has none.
std::optional<PlistValue> InfoDictionary();
// A string key of Info.plist (CFBundleIdentifier, CFBundleDisplayName, CFBundleShortVersionString ...).
std::optional<std::string> InfoString(const std::string& key);

} // namespace cocoa
