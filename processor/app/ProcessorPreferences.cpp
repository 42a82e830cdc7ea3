/*
 * Carries the processor's settings between the records in memory, the user defaults and settings
 * files. ReadPreferences lays stored values over factory defaults, and SavePreferences writes the
 * records and the held folder aliases back. Export and import skip the records and copy raw values
 * between the user defaults and a file, both going by the key list of ExportKeys. Settings changed
 * in memory must therefore be saved before an export can contain them, and an import shows in the
 * records only after ReadPreferences runs again.
 */
#include "processor/app/ProcessorPreferences.h"

#include "foundation/DebugLog.h"
#include "foundation/Messages.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/files/Files.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/SettingsExport.h"
#include "prefs/SettingsRecords.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/ProcessedJobsPrefs.h"
#include "processor/app/ProcessorFolders.h"
#include "processor/app/TBackgroundPrintApp.h"
#include "processor/output/OutputSettings.h"

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

namespace processor {

namespace {

constexpr long kPrintServerStoredSize = 350;
constexpr long kPrintToFileSetStoredSize = 726;
// The alias ids the export carries: every folder the processor may store.
constexpr int kFirstExportedAlias = 4500;
// Inclusive: 4500 to 4540 gives 41 keys. A folder whose alias ID lies outside this range would be
// neither exported nor accepted on import.
constexpr int kLastExportedAlias = 4540;

// Reading, saving and exporting all build a set's key here, so the three cannot drift apart.
std::string setKey(SInt16 set) {
    return PrefKeyNumber(kPrintToFileSetKeyPrefix, set);
}

} // namespace

void mySetAllDefaults() {
    setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs());
    setMyPrintToFilePrefToFactoryDefaults(getMyPrintToFilePrefs());
    setMyProcessedJobsPrefToFactoryDefaults(getMyProcessedJobsPrefs());
    setAllPrintToFileSetPrefsToFactoryDefault();
    setMyPrintToCDSetPrefsToFactoryDefaults(getMyPrintToCDSetPrefs());
    setMyOutputFilePrefToFactoryDefaults(getMyOutputFilePrefs());
    setMyWebUploadPrefsToFactoryDefaults(getMyWebUploadPrefs());
}

void ReadPreferences() {
    // Folders chosen in the preferences window and not yet saved are forgotten with the settings they belong to.
    DropHeldFolderAliases();
    // Defaults come first, so that a setting for which nothing is stored does not keep its value
    // from an earlier read.
    mySetAllDefaults();
    ReadPrefRecord(kPrintServerKey, [](CStream_AC& stream) { TPrintServerPrefObject().ReadFrom(stream); });
    for (SInt16 set = 1; set <= kPrintToFileSetCount; ++set)
        ReadPrefRecord(setKey(set), [set](CStream_AC& stream) { TPrintToFileSetObject().ReadFrom(stream, set); });
    // Runs after the loop, when each set has its stored values, since validating sooner would
    // check defaults.
    validateAllPrintToFileSetPrefs();
    myReadOutputFilePrefs();
    myReadWebUploadPrefs();
}

// The single writes pass false, and one SynchronizeMyUserDefaults at the end covers them all. Its
// result is what the caller gets; the single writes report nothing here.
bool SavePreferences() {
    WritePrefRecord(
        kPrintServerKey, kPrintServerStoredSize, [](CStream_AC& stream) { TPrintServerPrefObject().WriteTo(stream); },
        false);
    for (SInt16 set = 1; set <= kPrintToFileSetCount; ++set)
        WritePrefRecord(
            setKey(set), kPrintToFileSetStoredSize,
            [set](CStream_AC& stream) { TPrintToFileSetObject().WriteTo(stream, set); }, false);
    myWriteOutputFilePrefs(false);
    myWriteWebUploadPrefs(false);
    // Folder aliases chosen in the window become permanent here, together with the records that
    // refer to them, and before the synchronizing so that it includes them.
    SaveHeldFolderAliases();
    return SynchronizeMyUserDefaults();
}

// The one list for both directions: a key added here is exported and, from then on, also accepted
// from a file.
std::vector<std::string> ExportKeys() {
    std::vector<std::string> keys{kPrintServerKey};
    for (SInt16 set = 1; set <= kPrintToFileSetCount; ++set)
        keys.push_back(setKey(set));
    for (int alias = kFirstExportedAlias; alias <= kLastExportedAlias; ++alias)
        keys.push_back(PrefKeyNumber("AliasHandle ", alias));
    // The output-file options stay with the processor they were set on.
    keys.push_back(kWebUploadKey);
    return keys;
}

std::optional<cocoa::PlistDictionary> CopyUserPreferencesToDictionary() {
    cocoa::PlistDictionary inner;
    // Keys without a stored value are left out, so the file may hold fewer entries than the list.
    // Importing it leaves those settings as they are on the other side.
    for (const std::string& key : ExportKeys())
        if (std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(key))
            inner.emplace(key, std::move(*value));
    cocoa::PlistDictionary root;
    // The settings lie one level down, under the key by which the import finds them.
    root.emplace(kExportDictionaryKey, cocoa::PlistValue(std::move(inner)));
    return root;
}

std::string DefaultExportFileName(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    // The format starts with a space, which is why the names below end in "on" or "On" without
    // one. Space, year, month and day take 11 characters, well within the 32 bytes.
    std::strftime(date, sizeof date, " %Y-%m-%d", &local);
    std::optional<std::string> name = cocoa::InfoString("CFBundleDisplayName");
    if (!name)
        name = cocoa::InfoString("CFBundleExecutable");
    std::optional<std::string> version = cocoa::InfoString("CFBundleShortVersionString");
    // Without a bundle name or an information dictionary a fixed name is used, so the save panel
    // always has a proposal.
    if (!name || !cocoa::InfoDictionary())
        return std::string("Nelv-Processor v14 Pref on") + date;
    return *name + " " + version.value_or("") + " On" + date;
}

fs::path PreferencesFilesFolder() {
    fs::path application = cocoa::ApplicationFolder();
    // Both values are 0 until the application folder has been found. In that case, or when the
    // pair gives no path, the bundle's place is used instead.
    if (appvRefNum != 0 || appDirID != 0)
        if (std::optional<fs::path> folder = files::FolderPath(appvRefNum, appDirID))
            application = *folder;
    // The folder name is stored in Mac OS Roman and must be converted, or its last character would
    // not match the name on disk. The folder is only named here, not made.
    return application / MacRomanToUTF8(kProcessorPreferencesFolderName);
}

bool SaveToNewPreferencesFile(const fs::path& path, std::string* error) {
    std::optional<cocoa::PlistDictionary> root = CopyUserPreferencesToDictionary();
    posix::FileError failure;
    if (!root || !cocoa::PlistValue(std::move(*root)).writeToFile(path, 0666, &failure)) {
        // Moving the dictionary out leaves the optional itself filled, so root still tells a
        // failed write from missing settings.
        const std::string reason = root ? failure.message : std::string("the settings are not available");
        if (error != nullptr)
            *error = reason;
        writeToDebugLogFile(UTF8ToMacRoman("Preference file not written: " + reason).c_str());
        return false;
    }
    // Set once the file exists. The import compares this code and shows a message when it differs.
    WriteNSHFSCreatorCode(path, kProcessorSignature);
    return true;
}

bool SaveToNewPreferencesFile() {
    // The panel gets the chosen path and hands it to the overload above, which does the writing
    // and supplies the error text.
    return SaveSettingsFileWithPanel(
        kSaveSettingsTitle, kSaveSettingsMessage, PreferencesFilesFolder(), DefaultExportFileName(std::time(nullptr)),
        [](const fs::path& path, std::string* error) { return SaveToNewPreferencesFile(path, error); });
}

// Returns true once the file has the expected form, even if each of its entries was skipped;
// skipped tells which keys were turned away. The values go to the user defaults only, so the
// records in memory are unchanged on return.
bool LoadFromNewPreferencesFile2(const fs::path* path, bool force, std::vector<std::string>* skipped) {
    if (path == nullptr || path->empty())
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec))
        return false;
    // A different creator code brings a message but does not stop the loading; what decides is the
    // content checked below.
    if (SettingsFileCreator(*path) != kProcessorSignature)
        DisplayNormalMessage(kWrongCreatorText);
    std::optional<cocoa::PlistValue> file = cocoa::PlistValue::fromFile(*path);
    if (!file || !file->isDictionary())
        return false;
    const cocoa::PlistValue* entry = file->find(kExportDictionaryKey);
    if (entry == nullptr || !entry->isDictionary())
        return false;
    // Only what the processor's own export writes: a file from elsewhere cannot plant other keys in its domain.
    static const std::set<std::string> listed = [] {
        std::vector<std::string> keys = ExportKeys();
        return std::set<std::string>(keys.begin(), keys.end());
    }();
    for (const auto& [key, value] : entry->dictionary()) {
        // Records and aliases are stored as data, so an entry of another type is turned away even
        // under a listed key. One bad entry does not end the loop.
        if (listed.count(key) == 0 || !value.isData()) {
            writeToDebugLogFile(UTF8ToMacRoman("Preference file: \"" + key + "\" not loaded").c_str());
            if (skipped != nullptr)
                skipped->push_back(key);
            continue;
        }
        // Without force a key that already has a value keeps it, and the file fills just the gaps.
        // Such a key is not added to skipped.
        if (force || !ReadFromMyUserDefaults(key))
            WriteToMyUserDefaults(value, key, false);
    }
    SynchronizeMyUserDefaults();
    return true;
}

bool LoadFromNewPreferencesFile() {
    const std::optional<fs::path> path = ChooseSettingsFileWithPanel(kLoadSettingsMessage, PreferencesFilesFolder());
    if (!path)
        return false;
    // The user picked this file, so its values replace the present ones. A cancelled panel has
    // already returned false above.
    return LoadFromNewPreferencesFile2(&*path, true);
}

} // namespace processor
