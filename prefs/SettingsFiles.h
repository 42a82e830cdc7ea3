// Settings property-list files: a dictionary whose one top key names the kind ("Nelv-X v14 Prefs Dictionary") and
// holds user-defaults keys with their stored values. The factory-default file of the application bundle is one;
// so are the exported settings sets. The loader copies a file's keys into the user defaults: all of them, only the
// ones the user defaults lack, or one key forced.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/cocoa/PlistValue.h"

#include <filesystem>
#include <optional>
#include <string>

constexpr const char* kSettingsDictionaryKey = "Nelv-X v14 Prefs Dictionary";
constexpr const char* kPackagesDictionaryKey = "Nelv v14 Packages Dictionary";
constexpr const char* kFactoryDefaultsFileName = "Nelv-X Brask v14 Default Pref.plist";
constexpr OSType kSettingsFileCreator = FOUR_CHAR_CODE("HVKz");

// Copies every key of the bundle's factory file that the user defaults lack; false without the file (or without
// its settings dictionary).
bool LoadFromNELVXv14PreferencesFile();
// Copies one key of the factory file, replacing what the user defaults hold; true when the file was loaded, also
// when it lacks the key.
bool CopyOneObjectFromFactoryDefaultToNSUserDefaults(const std::string& key);
// The path of a file of that name (Mac OS Roman) among the bundle's resources.
bool GetPathFromResourceFolderFromAppBundle(const char* fileName, std::filesystem::path* path);

// Loads a settings file and copies all its keys (then synchronizes) or the one key (no synchronize); true when the
// file held a dictionary with the settings top key. A file of another creator than 'HVKz' is loaded after a
// warning.
bool LoadFromNewPreferencesFile2(const std::filesystem::path* path, bool force);
bool LoadFromNewPreferencesFile2(const std::filesystem::path* path, const std::string& key, bool force);
// The settings dictionary of a file as the loads above read it (the same creator warning), copying nothing; for
// the settings import, which takes only some of its keys. Nothing when the file has no settings dictionary.
std::optional<cocoa::PlistDictionary> ReadSettingsFileDictionary(const std::filesystem::path* path);

// Stores the dictionary's value for each key (in the dictionary's order) when the user defaults lack the key or
// force is set, then synchronizes.
bool CopyToUserDefaultsObjectForAllKeys(const cocoa::PlistDictionary& dictionary, bool force);
bool CopyToUserDefaultsObjectForKey(const cocoa::PlistDictionary& dictionary, const std::string& key, bool force);

void testXMLFile();
