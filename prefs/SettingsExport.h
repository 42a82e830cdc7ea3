// The station's whole settings set, and its print packages with the canvases and media tables they print on, saved
// to a settings property-list file and loaded again on this or another station; and the two pairs of customer
// settings files beside the application that a sitting or a preview start loads.
//
// A file to load comes from outside the station: only the keys this station's own export writes are taken from it,
// each value only when the reader of its record takes it whole, and a folder reference only when it names a folder
// of this station or lies on a removable or network volume (see IsInsideStationFolders). What is left out is shown to
// the operator and kept for the caller in LastSettingsImportReport. Both loads replace settings wholesale and ask the
// operator password first.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/cocoa/PlistValue.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The save panel of a settings export in `folder`, proposing `defaultName`: the name always ends ".plist", `write`
// writes the file, and the operator is told where it was saved, or that it could not be saved (never the saved
// alert then). False when the panel was cancelled or the file not written.
bool SaveSettingsFileWithPanel(const std::string& title, const std::string& message,
                               const std::filesystem::path& folder, const std::string& defaultName,
                               const std::function<bool(const std::filesystem::path&, std::string*)>& write);

// The open panel of a settings load in `folder`: the file chosen, or nothing when the operator cancels.
std::optional<std::filesystem::path> ChooseSettingsFileWithPanel(const std::string& message,
                                                                 const std::filesystem::path& folder);
// The creator code of a settings file (which program wrote it), 0 when it has none or cannot be read.
OSType SettingsFileCreator(const std::filesystem::path& path);

// The panels' texts.
constexpr const char* kSaveSettingsMessage = "Please Enter the Name of the Preference File to Save...";
constexpr const char* kSaveSettingsTitle = "Save Preferences to File...";
constexpr const char* kSavePackagesMessage = "Please Enter the Name of the Packages Pref File to Save...";
constexpr const char* kSavePackagesTitle = "Save Nelv Packages to File...";
constexpr const char* kFileSavedTitle = "Preference File Saved at:";
constexpr const char* kLoadSettingsMessage = "Please Choose the Pref File to LOAD From...";
constexpr const char* kLoadPackagesTitle = "Load Packages Pref File...";
constexpr const char* kLoadPackagesMessage = "Please Choose the Package File to LOAD From...";

// Alert 1025, shown by the application after a settings file was loaded: its first item ends the application at
// once without saving, so that the next start reads the loaded values.
constexpr SInt16 kSettingsLoadedAlertID = 1025;

// What the last load of a settings or packages file took and what it left out (with the reason), in key order.
struct SkippedSetting {
    std::string key;
    std::string reason;
};
struct SettingsImportReport {
    std::vector<std::string> loaded;
    std::vector<SkippedSetting> skipped;
};
const SettingsImportReport& LastSettingsImportReport();

// Which keys the exports write. "Package N" counts from 1 to the package count given; the store sets no other
// limit. Floating-window places, the Canon, DNP and CPD70DW printer records, the neutral colour defaults, the flash
// card defaults and the exclusion masks are never among them: they belong to the station they were made on.
std::vector<std::string> SettingsExportKeys(SInt16 packageCount);
std::vector<std::string> PackagesExportKeys(SInt16 packageCount);

// Settings export: the panel (true when a file was written; a write failure is shown instead of the saved
// alert), and the file itself (false, with the reason in `error`, when it could not be written; the file that
// was there before is then as it was).
bool SaveToNewPreferencesFile();
bool SaveToNewPreferencesFile(const std::filesystem::path& path, std::string* error = nullptr);
// The export: the top key "Nelv-X v14 Prefs Dictionary" over the listed keys that the user defaults hold.
std::optional<cocoa::PlistDictionary> CopyUserPreferencesToDictionary();
// Sets the file's HFS creator (its type stays); a failure is only written to the console.
bool WriteNSHFSCreatorCode(const std::filesystem::path& path, OSType creator);

// Settings import through the open panel: true when the file was loaded into the user defaults (then the
// application shows alert 1025). The running records stay as they are until the next read of all preferences.
bool LoadFromNewPreferencesFile();

// The customer files: choice 0 the Borels files, any other the Wyns files; the keys of the file a station exports
// replace the user defaults' (each as its reader takes it; what is skipped is logged, no password is asked), then
// every preference record is read again (also when the file is missing). True when the file held settings.
std::filesystem::path CustomerSettingsFilePath(SInt16 choice, bool forPreview);
bool LoadFromNewBorelsOrWynPreferencesFile(SInt16 choice);
bool LoadFromNewBorelsOrWynPreferencesFileForPreview(SInt16 choice);

// Packages export: "packageIDInfo", the canvas lists, the media tables and the packages 1 to the count.
bool SaveToNewPackagePreferencesFile();
bool SaveToNewPackagePreferencesFile(const std::filesystem::path& path, std::string* error = nullptr);
// The top key "Nelv v14 Packages Dictionary" over those keys; taken from a dictionary of that name in the user
// defaults when they hold one, else from the user defaults themselves.
std::optional<cocoa::PlistDictionary> CopyPackagePreferencesToDictionary();
// Packages import through the open panel: a packages property list, or an older resource preference file. True
// when something was loaded. The application then reads every canvas list again.
bool LoadFromNewPackagesPreferencesFile();

// The names the save panels propose (the panel adds ".plist"): "<display name> <version> On 2010-07-30" from the
// bundle's Info.plist (its executable's name without a display name), "Nelv-X v14 Pref on 2010-07-30" without
// one, and "Nelv v14 Packages on 2010-07-30"; on the local date of `now`.
std::string DefaultSettingsFileName(std::time_t now);
std::string DefaultPackagesFileName(std::time_t now);

// The station's folders, for the folder references a file brings: the application folder and everything below
// it (links followed). The rest of the user's home is not among them: a file could otherwise point a station
// folder at ~/.ssh. A folder elsewhere is taken only on a mounted removable or network volume (a card, a stick, a
// share; never the system's own volume); anything else is the other station's and is not taken.
bool IsInsideStationFolders(const std::filesystem::path& folder);
bool IsOnRemovableOrNetworkVolume(const std::filesystem::path& folder);
