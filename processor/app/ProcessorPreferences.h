// The processor's own settings in the user-defaults database of its application domain: which records are stored
// under which keys, the order of reading them at start (every record first gets its factory values, so a missing
// key leaves them) and of writing them back, and the export and import of the stored values as a property-list
// file.
//
// An export file comes from outside the processor: its import takes only the keys the processor's own export
// writes, each only when it is a stored value (a byte block); the rest of the file is left out.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/cocoa/PlistValue.h"
#include "prefs/PrintToFilePrefs.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace processor {

inline constexpr const char* kPrintServerKey = "printServerPref";
inline constexpr const char* kPrintToFileSetKeyPrefix = "PrintToFileSet ";
inline constexpr const char* kOutputFilesKey = "outputFilesPref";
inline constexpr const char* kWebUploadKey = "WebUploadPrefs";
inline constexpr const char* kExportDictionaryKey = "Nelv-Processor v14 Prefs Dictionary";
inline constexpr const char* kWrongCreatorText = "This Preference File Was NOT Created with this App???";
// Alert 1025 after an import: answer 1 ends the processor at once, so that the next start reads what was imported.
constexpr SInt16 kImportedAlert = 1025;

// The processor's print-to-file record keeps its copy-through-working-folder flag (panel check box 'sapc': files are
// written in the working folder, then copied to the print-to-file folder) in the word after the naming mode and
// the prompt flag, which the station's form of the record leaves spare. Like the rest of the record it is not
// stored: each start sets it back to its factory value, and only the folder comes back, through its alias.
inline SInt16& CopyThroughWorkingFolderFlag(tPrintToFilePrefs& record) {
    return record.spare2;
}
inline SInt16 CopyThroughWorkingFolderFlag(const tPrintToFilePrefs& record) {
    return record.spare2;
}

// Factory values for every record: print server, print to file, processed jobs, the four sets, the print-to-CD
// set, the output-file and the web-upload records.
void mySetAllDefaults();
// All stored areas: factory values first, then each key present is read through its record object.
void ReadPreferences();
// All stored areas written, the held folder choices stored, the database synchronized once. False when the
// database could not be written to disk (the store has told the operator).
bool SavePreferences();

// The keys the export writes, in order.
std::vector<std::string> ExportKeys();
// The export: one entry under kExportDictionaryKey holding the listed keys the user defaults hold.
std::optional<cocoa::PlistDictionary> CopyUserPreferencesToDictionary();
// The proposed name of an export on the local date of `now`.
std::string DefaultExportFileName(std::time_t now);
// The folder the panels open in: "NELV PREFERENCES FOLDER ƒ" in the folder that holds the application.
std::filesystem::path PreferencesFilesFolder();

// Export command: the save panel, the write, then the saved alert with the path, or, when the file could not be
// written, the reason instead (the saved alert would say the settings are safe when they are not).
bool SaveToNewPreferencesFile();
// The file itself: false with the reason in `error` when it could not be written.
bool SaveToNewPreferencesFile(const std::filesystem::path& path, std::string* error = nullptr);
// Import command: the open panel, then the copy; true when values were copied into the user defaults.
bool LoadFromNewPreferencesFile();
// The copy from a file: the creator warning for a file of another program (the import goes on), then each listed
// key of the file's entry whose value is a byte block (stored when the user defaults lack it or `force` is set).
// False without a path, for an unreadable file, or a file without the entry. `skipped` receives the keys left out.
bool LoadFromNewPreferencesFile2(const std::filesystem::path* path, bool force,
                                 std::vector<std::string>* skipped = nullptr);

} // namespace processor
