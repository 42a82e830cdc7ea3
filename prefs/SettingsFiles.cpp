/*
 * Reads a settings property list from disk and copies entries of its settings dictionary into the
 * user defaults. Each load goes through settingsOfFile, which checks the file and returns its
 * inner dictionary, and then through CopyToUserDefaultsObjectForKey, which decides for each key
 * whether a stored value is replaced. The factory loads first look for their file in the bundle's
 * resource folders and pass over the creator warning. A load of all keys ends with one
 * synchronize.
 */
#include "prefs/SettingsFiles.h"

#include "foundation/Messages.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"
#include "prefs/PrefValueStore.h"

#include <optional>

namespace fs = std::filesystem;

namespace {

// The settings dictionary of a file, or nothing; warns about a file made by another program. The bundle's own
// factory file is not asked: files installed with the program carry no Finder information on this system.
std::optional<cocoa::PlistDictionary> settingsOfFile(const fs::path* path, bool checkCreator = true) {
    if (path == nullptr || path->empty())
        return std::nullopt;
    std::error_code ec;
    // canonical follows links and fails for a path that does not exist, so the creator check and
    // the parser both see the real file. The error_code forms report a failure without throwing.
    fs::path file = fs::canonical(*path, ec);
    if (ec || !fs::is_regular_file(file, ec))
        return std::nullopt;
    FSRef ref;
    FSSpec spec;
    FInfo info{};
    Boolean isFolder = false;
    // The calls are chained so that the creator is compared only once the Finder information has
    // been read; if a lookup fails, the load goes on without a warning.
    if (checkCreator && FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, &isFolder) == noErr &&
        FSRefMakeFSSpec(&ref, &spec) == noErr && FSpGetFInfo(&spec, &info) == noErr &&
        info.fdCreator != kSettingsFileCreator)
        DisplayNormalMessage("This Preference File Was NOT Created with this App???");
    std::optional<cocoa::PlistValue> root = cocoa::PlistValue::fromFile(file);
    if (!root || !root->isDictionary())
        return std::nullopt;
    // A property list with another top key, such as a packages file, gives nothing here, and the
    // loads then return false with the user defaults untouched.
    const cocoa::PlistValue* settings = root->find(kSettingsDictionaryKey);
    if (settings == nullptr || !settings->isDictionary())
        return std::nullopt;
    return settings->dictionary();
}

} // namespace

bool GetPathFromResourceFolderFromAppBundle(const char* fileName, fs::path* path) {
    if (fileName == nullptr || *fileName == 0 || path == nullptr)
        return false;
    std::string diskName = files::MacNameToDiskName(fileName);
    if (!files::IsValidComponentName(fileName))
        return false;
    // The folders are tried in the order given and the first regular file wins. The caller's path
    // is written only then, so a failed search leaves it alone.
    for (const fs::path& folder : GetResourcesFolders()) {
        std::error_code ec;
        fs::path candidate = folder / MacRomanToUTF8(diskName);
        if (fs::is_regular_file(candidate, ec)) {
            *path = candidate;
            return true;
        }
    }
    return false;
}

bool CopyToUserDefaultsObjectForKey(const cocoa::PlistDictionary& dictionary, const std::string& key, bool force) {
    auto it = dictionary.find(key);
    if (it == dictionary.end())
        return true;
    // With force set the store is not asked at all. Without it a key that has a value keeps it, so
    // the true returned below does not mean that something was written.
    if (force || !ReadFromMyUserDefaults(key))
        WriteToMyUserDefaults(it->second, key, false);
    return true;
}

bool CopyToUserDefaultsObjectForAllKeys(const cocoa::PlistDictionary& dictionary, bool force) {
    for (const auto& [key, value] : dictionary)
        CopyToUserDefaultsObjectForKey(dictionary, key, force);
    SynchronizeMyUserDefaults();
    return true;
}

namespace {

bool loadAllKeys(const fs::path* path, bool force, bool checkCreator) {
    std::optional<cocoa::PlistDictionary> settings = settingsOfFile(path, checkCreator);
    if (!settings)
        return false;
    return CopyToUserDefaultsObjectForAllKeys(*settings, force);
}

bool loadOneKey(const fs::path* path, const std::string& key, bool force, bool checkCreator) {
    std::optional<cocoa::PlistDictionary> settings = settingsOfFile(path, checkCreator);
    if (!settings)
        return false;
    return CopyToUserDefaultsObjectForKey(*settings, key, force);
}

} // namespace

bool LoadFromNewPreferencesFile2(const fs::path* path, bool force) {
    return loadAllKeys(path, force, true);
}

bool LoadFromNewPreferencesFile2(const fs::path* path, const std::string& key, bool force) {
    return loadOneKey(path, key, force, true);
}

std::optional<cocoa::PlistDictionary> ReadSettingsFileDictionary(const fs::path* path) {
    return settingsOfFile(path, true);
}

bool LoadFromNELVXv14PreferencesFile() {
    fs::path path;
    if (!GetPathFromResourceFolderFromAppBundle(kFactoryDefaultsFileName, &path))
        return false;
    // Without force only gaps are filled, so settings already stored on the station survive this
    // load.
    return loadAllKeys(&path, false, false);
}

bool CopyOneObjectFromFactoryDefaultToNSUserDefaults(const std::string& key) {
    fs::path path;
    if (!GetPathFromResourceFolderFromAppBundle(kFactoryDefaultsFileName, &path))
        return false;
    return loadOneKey(&path, key, true, false);
}

void testXMLFile() {}
