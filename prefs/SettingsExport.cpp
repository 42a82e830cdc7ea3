#include "prefs/SettingsExport.h"

#include "foundation/DebugLog.h"
#include "foundation/Messages.h"
#include "foundation/StationFolders.h"
#include "platform/aliases/Aliases.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/files/Files.h"
#include "platform/files/MountedVolumes.h"
#include "prefs/AllPreferences.h"
#include "prefs/CanvasCodec.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/FolderReferences.h"
#include "prefs/LegacyPackageImport.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OperatorPassword.h"
#include "prefs/OutputPrefs.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/SettingsFiles.h"
#include "prefs/SettingsRecords.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace {

SettingsImportReport gReport;

// The keys of one record each, in the order the export has always listed them.
const char* const kFixedSettingsKeys[] = {
    "chromaKeySettings",      "Sony CX1 Prefs",     "Sony CR10 Prefs",      "Sony UPGR700 Prefs",
    "Shinko 1245 Prefs",      "Shinko 2145 Prefs",  "Shinko 9045 Prefs",    "sepiaTonePref",
    "oldTimeColorPref",       "previewWindowPref",  "chromaKeyModePref",    "inputPref",
    "startSittingPref2",      "printServerPref",    "generalPrintingPrefs", "generalDefaultsPref",
    "usePrinterDefaultsPref", "packageIDInfo",      "barcodeAPPrefs",       "CDWritePrefs",
    "Nikon Camera Prefs",     "Sony 8800 Prefs",    "Sony 5500 Prefs",      "Sony D50 Prefs",
    "Sony UPDR100 Prefs",     "Sony UPDR150 Prefs", "Sony UPDR200 Prefs",   "Kodak 6800 Prefs",
    "Kodak 8500 Prefs",       "Kodak 9810 Prefs",   "Kodak 86xx Prefs",     "resizePrefs",
    "colorsyncPrefs",         "printCountPref",     "sittingFoldersPref",   "NoritsuNetOrderPrefs",
    "OlmecOP800Prefs",        "databasePrefs",      "Mitsu90009500Prefs",   "Mitsu8000Prefs",
    "Mitsu9550Prefs",         "Mitsu3020Prefs",     "Mitsu3020DAUPrefs",    "Mitsu9800Prefs",
    "Mitsu3800Prefs",         "OSPrintCenterPrefs", "exernalVideoPrefs",    "slideShowPrefs",
    "outputFilesPref",        "previewImagesPref",  "promptForImagesPref",  "graphicsPref",
    "FujiPG3000Prefs",        "FujiPG3500Prefs",    "FujiPG4000Prefs",      "FujiNC600Prefs",
    "customerOrderPrefs",     "logFilePrefs",       "OldPrintToFilePrefs",  "floppyWritePrefs",
    "advanced2Prefs",
};

constexpr SInt16 kFirstExportedAlias = 4500;
constexpr SInt16 kLastExportedAlias = 4540;

void appendPackageKeys(std::vector<std::string>& keys, SInt16 packageCount) {
    for (int n = 1; n <= packageCount; ++n)
        keys.push_back(PackageKey(SInt16(n)));
}

void appendCanvasAndMediaKeys(std::vector<std::string>& keys) {
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        keys.push_back(OutputCanvasesKey(kind));
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        keys.push_back(MediaPrefsKey(kind));
}

// The package count of a stored directory value; nothing when the value is no directory the store would use (cut
// short, another marker or type), as the store itself refuses one.
std::optional<SInt16> directoryCount(const cocoa::PlistValue* value) {
    if (value == nullptr || !value->isData())
        return std::nullopt;
    tPackageIdStruct directory{};
    if (ReadPrefValue(value->data(), [&](CStream_AC& s) { TPackage().ReadID(s, directory); }) !=
            PrefReadResult::kRead ||
        directory.marker != kPackageDirectoryMarker || directory.type != kPackageDirectoryType)
        return std::nullopt;
    return std::max<SInt16>(directory.numberOfPackages, 0);
}

using Lookup = std::function<std::optional<cocoa::PlistValue>(const std::string& key)>;

// The export of the keys the source holds; a key it lacks is left out, not written empty.
cocoa::PlistDictionary exportFrom(const std::vector<std::string>& keys, const Lookup& lookup) {
    cocoa::PlistDictionary inner;
    for (const std::string& key : keys)
        if (std::optional<cocoa::PlistValue> value = lookup(key))
            inner.emplace(key, std::move(*value));
    return inner;
}

SInt16 packageCountOf(const Lookup& lookup) {
    std::optional<cocoa::PlistValue> directory = lookup(kPackageIDInfoKey);
    return directoryCount(directory ? &*directory : nullptr).value_or(0);
}

// The application folder: the one the shell found at start-up, else the one above the bundle.
fs::path applicationFolderPath() {
    FSSpec app = StationApplicationFolder();
    if (app.vRefNum != 0 || app.parID != 0)
        if (std::optional<fs::path> folder = files::FolderPath(app.vRefNum, app.parID))
            return *folder;
    return cocoa::ApplicationFolder();
}

fs::path preferencesFolderPath() {
    return applicationFolderPath() / MacRomanToUTF8(kStationPreferencesFolderName);
}

std::string dateSuffix(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, " %Y-%m-%d", &local);
    return text;
}

bool hasPlistExtension(const std::string& name) {
    return fs::path(name).extension() == ".plist";
}

std::string withPlistExtension(const std::string& name) {
    return hasPlistExtension(name) ? name : name + ".plist";
}

// The file itself: the XML property list written atomically, then the station's creator.
bool writeSettingsFile(const fs::path& path, const cocoa::PlistDictionary& root, std::string* error) {
    posix::FileError failure;
    if (!cocoa::PlistValue(root).writeToFile(path, 0666, &failure)) {
        if (error != nullptr)
            *error = failure.message;
        std::string line = "Settings file not written: " + failure.message;
        writeToDebugLogFile(UTF8ToMacRoman(line).c_str());
        return false;
    }
    WriteNSHFSCreatorCode(path, kSettingsFileCreator);
    return true;
}

} // namespace

bool SaveSettingsFileWithPanel(const std::string& title, const std::string& message, const fs::path& folder,
                               const std::string& defaultName,
                               const std::function<bool(const fs::path&, std::string*)>& write) {
    cocoa::NSSavePanelRequest request;
    request.title = title;
    request.message = message;
    request.directory = folder.string();
    request.nameFieldStringValue = defaultName;
    // The panel asks for a property list: the name always ends ".plist".
    request.userEnteredFilename = [](const std::string& typed) { return withPlistExtension(typed); };
    std::optional<std::string> chosen = cocoa::RunSavePanel(request);
    if (!chosen)
        return false;
    std::string path = withPlistExtension(*chosen);
    std::string error;
    if (!write(path, &error)) {
        // The saved alert would tell the operator the settings are safe when they are not.
        DisplayNormalMessage(UTF8ToMacRoman("The preference file could not be saved: " + error).c_str());
        return false;
    }
    // The path is the alert's text as it stands: a "%" or "^" in it is shown, not interpreted.
    cocoa::NSAlert alert;
    alert.setMessageText(kFileSavedTitle);
    alert.setInformativeText(UTF8ToMacRoman(path));
    alert.addButtonWithTitle("OK");
    alert.runModal();
    return true;
}

std::optional<fs::path> ChooseSettingsFileWithPanel(const std::string& message, const fs::path& folder) {
    cocoa::NSOpenPanelRequest request;
    request.canChooseFiles = true;
    request.canChooseDirectories = false;
    request.allowsMultipleSelection = false;
    request.message = message;
    request.directory = folder.string();
    std::optional<std::string> chosen = cocoa::RunOpenPanel(request);
    if (!chosen)
        return std::nullopt;
    return fs::path(*chosen);
}

OSType SettingsFileCreator(const fs::path& path) {
    FSRef ref;
    FSSpec spec;
    FInfo info{};
    Boolean isFolder = false;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isFolder) != noErr ||
        FSRefMakeFSSpec(&ref, &spec) != noErr || FSpGetFInfo(&spec, &info) != noErr)
        return 0;
    return info.fdCreator;
}

namespace {

// The save panel in the station's preferences folder.
bool saveWithPanel(const std::string& title, const std::string& message, const std::string& defaultName,
                   const std::function<bool(const fs::path&, std::string*)>& write) {
    return SaveSettingsFileWithPanel(title, message, preferencesFolderPath(), defaultName, write);
}

// The file chosen in the open panel, or nothing when the operator cancels.
std::optional<fs::path> chooseWithPanel(const std::string& message) {
    return ChooseSettingsFileWithPanel(message, preferencesFolderPath());
}

OSType creatorOf(const fs::path& path) {
    return SettingsFileCreator(path);
}

// Checking the values of a file ---------------------------------------------------------------------------------

// Memory a record's reader writes into, saved before a trial read and put back after it.
struct Span {
    void* bytes;
    size_t size;
};
template <class T> Span span(T* record) {
    return {record, record != nullptr ? sizeof(T) : 0};
}

// A record's own reader, and what it reads into.
struct TrialRead {
    std::function<PrefReadResult()> read;
    std::vector<Span> touched;
};

struct RecordReader {
    const char* key;
    PrefReadResult (*read)();
    Span (*record)();
};

const RecordReader kRecordReaders[] = {
    {"resizePrefs", myReadResizePref, [] { return span(getMyResizePrefs()); }},
    {"colorsyncPrefs", myReadColorSyncPref, [] { return span(getMyColorSyncPrefs()); }},
    {"Nikon Camera Prefs", myReadNikonCameraPref, [] { return span(getMyNikonCameraSettings()); }},
    {"inputPref", myReadInputPrefs, [] { return span(getMyInputPrefs()); }},
    {"startSittingPref2", myReadStartSittingPrefs, [] { return span(getMyStartSittingPrefs()); }},
    {"printServerPref", myReadPrintServerPrefs, [] { return span(getMyPrintServerPrefs()); }},
    {"chromaKeyModePref", myReadChromaKeyPrefs, [] { return span(getMyNewOneUpPrefs()); }},
    {"generalPrintingPrefs", myReadGeneralPrintingPrefs, [] { return span(getMyPrintingPrefs()); }},
    {"barcodeAPPrefs", myReadBarcodeAppPrefs, [] { return span(getMyBarcodeAppPrefs()); }},
    {"CDWritePrefs", myReadCDWritePrefs, [] { return span(getMyCDWritePrefs()); }},
    {"floppyWritePrefs", myReadFloppyWritePrefs, [] { return span(getMyFloppyWritePrefs()); }},
    {"usePrinterDefaultsPref", myReadUsePrinterDefaultsPref,
     [] {
         return Span{gUsePrinter, sizeof gUsePrinter};
     }},
    {"printCountPref", myReadPrintCountPref, [] { return span(getMyPrintCountPrefs()); }},
    {"previewWindowPref", myReadPreviewPref, [] { return span(getMyPreviewPrefs()); }},
    {"sepiaTonePref", myReadSepiaTonePref, [] { return span(getMySepiatonePrefs()); }},
    {"oldTimeColorPref", myReadOldTimeColorPref, [] { return span(getMyOldTimePhotoPrefs()); }},
    {"databasePrefs", myReadDatabasePref, [] { return span(getMyDatabasePrefs()); }},
    {"OSPrintCenterPrefs", myReadChooserPrefs, [] { return span(getMyChooserPrefs()); }},
    {"exernalVideoPrefs", myReadExternalVideoPref, [] { return span(getMyExternalVideoPref()); }},
    {"slideShowPrefs", myReadSlideShowPref, [] { return span(getMySlideShowPrefs()); }},
    {"outputFilesPref", myReadOutputFilePref, [] { return span(getMyOutputPrefs()); }},
    {"previewImagesPref", myReadPreviewImagePref, [] { return span(getMyPreviewImagePrefs()); }},
    {"promptForImagesPref", myReadPromptForImagePref, [] { return span(getMySelectImagePrefs()); }},
    {"graphicsPref", myReadSelectGraphicPref, [] { return span(getMySelectOverlayfolderPrefs()); }},
    {"logFilePrefs", myReadLogFilePref, [] { return span(getMyLogFilePrefs()); }},
    {"customerOrderPrefs", myReadCustomerOrderPref, [] { return span(getMyCustomerOrderPrefs()); }},
    {"OldPrintToFilePrefs", myReadPrintToFilePref, [] { return span(getMyPrintToFilePrefs()); }},
    {"sittingFoldersPref", myReadSittingDirectoryPref, [] { return span(getMySittingDirectoryPrefs()); }},
    {"NoritsuNetOrderPrefs", myReadNoritsuPrinterPref, [] { return span(getMyNoritsuPrinterPrefs()); }},
    {"OlmecOP800Prefs", myReadOlmecOP800PrinterPref, [] { return span(getMyOlmecOP800PrinterPrefs()); }},
    {"advanced2Prefs", myReadAdvanced2Pref, [] { return span(getMyAdvanced2Prefs()); }},
};

// The record a kind's reader fills: the trial keeps exactly that one as it was.
tMitsubishiSettings* mitsubishiRecord(tPrinterType kind) {
    return getMyMitsubishiPrinterPrefs(MitsubishiModelOfKind(kind));
}

PrefReadResult worst(PrefReadResult a, PrefReadResult b) {
    if (a == PrefReadResult::kShort || b == PrefReadResult::kShort)
        return PrefReadResult::kShort;
    return a == PrefReadResult::kRead || b == PrefReadResult::kRead ? PrefReadResult::kRead : PrefReadResult::kAbsent;
}

// The reader of the record a key holds; nothing for a key whose reader is not the store's.
std::optional<TrialRead> trialReadFor(const std::string& key) {
    for (const RecordReader& r : kRecordReaders)
        if (key == r.key)
            return TrialRead{r.read, {r.record()}};
    // The current kind and canvas: the reader's two numbers, read here without the reader itself, which changes
    // nothing while the preview window is open and would then refuse every value.
    if (key == "generalDefaultsPref")
        return TrialRead{[] {
                             return ReadPrefRecord("generalDefaultsPref", [](CStream_AC& s) {
                                 s.ReadInteger();
                                 s.ReadInteger();
                             });
                         },
                         {}};
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind) {
        if (key == SonyPrinterPrefKey(kind))
            return TrialRead{[kind] { return myReadSonyPrinterPref(kind, false); },
                             {span(SonyPrinterPrefRecord(kind))}};
        if (key == ShinkoPrinterPrefKey(kind))
            return TrialRead{[kind] { return myReadShinkoPrinterPref(kind); },
                             {span(getMyShinkoPrinterPrefsOfKind(kind))}};
        if (key == MitsubishiPrinterPrefKey(kind))
            return TrialRead{[kind] { return myReadMitsubishiPrinterPref(kind); }, {span(mitsubishiRecord(kind))}};
        if (key == FujiPrinterPrefKey(kind))
            return TrialRead{[kind] { return myReadFujiPrinterPref(kind); }, {span(getMyFujiPrinterPrefs(kind))}};
        if (key == OutputCanvasesKey(kind)) {
            tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
            return TrialRead{[kind] { return myReadOutputCanvasesForPrinter(kind); },
                             {{list, list != nullptr ? sizeof(tNewCanvasSizesVersion14) * kCanvasesPerPrinter : 0}}};
        }
        if (key == MediaPrefsKey(kind)) {
            // Kind 23's value is read twice at start-up: into its media table and into the Mitsubishi table.
            if (PrinterKindInfo(kind).media == tKindMediaRecord::mitsubishiMedia)
                return TrialRead{[kind] {
                                     return worst(myReadMediaPrefsForPrinter(kind),
                                                  myReadMediaPrefsForMitsu8000Printer(kind));
                                 },
                                 {span(getMyMediaPrefsForKind(kind)), span(getMyMitsubishiPrefs())}};
            return TrialRead{[kind] { return myReadMediaPrefsForPrinter(kind); }, {span(getMyMediaPrefsForKind(kind))}};
        }
    }
    for (SInt16 set = 1; set <= 4; ++set)
        if (key == Print2FileSetKey(set))
            return TrialRead{[set, key] {
                                 tPrintToFileWriteClass sets;
                                 if (!sets.SetPrinter(set))
                                     return PrefReadResult::kAbsent;
                                 return ReadPrefRecord(key, [&](CStream_AC& s) { sets.ReadFrom(s); });
                             },
                             {span(getMyPrint2FileSetPref(tPrinterType(24 + set)))}};
    for (SInt16 n = 1; n <= 10; ++n)
        if (key == BackupFolderKey(n))
            return TrialRead{[n, key] {
                                 tBackupFilesStruct* record = getMyBackUpPrefs(n);
                                 return ReadPrefRecord(key, [&](CStream_AC& s) {
                                     TStartSittingPrefObject::ReadMyBackupFilesStruct(*record, s);
                                 });
                             },
                             {span(getMyBackUpPrefs(n))}};
    return std::nullopt;
}

// Reads the value with its record's own reader, as the next start would, and leaves every running record as it
// was. The value stays in the user defaults only when the reader took it whole; else what was there comes back.
PrefReadResult tryValue(const std::string& key, const cocoa::PlistValue& value, const TrialRead& trial) {
    std::optional<cocoa::PlistValue> before = ReadFromMyUserDefaults(key);
    WriteToMyUserDefaults(value, key, false);
    std::vector<std::vector<UInt8>> saved;
    for (const Span& s : trial.touched)
        saved.emplace_back(static_cast<const UInt8*>(s.bytes), static_cast<const UInt8*>(s.bytes) + s.size);
    PrefReadResult result = trial.read();
    for (size_t i = 0; i < trial.touched.size(); ++i)
        if (trial.touched[i].size != 0)
            std::memcpy(trial.touched[i].bytes, saved[i].data(), trial.touched[i].size);
    if (result != PrefReadResult::kRead) {
        if (before)
            WriteToMyUserDefaults(*before, key, false);
        else
            RemoveFromMyUserDefaults(key);
    }
    return result;
}

bool isRootOf(const fs::path& root, const fs::path& path) {
    auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return r == root.end();
}

// Why a folder reference of another station is not taken; empty when it is.
std::string aliasRejection(const cocoa::PlistValue& value) {
    if (!value.isData() || !aliases::DecodeAlias(value.data().data(), value.data().size()))
        return "not a folder reference";
    Handle alias = nullptr;
    if (PtrToHand(value.data().data(), &alias, long(value.data().size())) != noErr || alias == nullptr)
        return "not a folder reference";
    FSRef target;
    Boolean changed = false;
    OSErr err = FSResolveAliasWithMountFlags(nullptr, alias, &target, &changed, kResolveAliasFileNoUI);
    DisposeHandle(alias);
    UInt8 path[1024];
    if (err != noErr || FSRefMakePath(&target, path, sizeof path) != noErr)
        return "names no folder on this station";
    std::error_code ec;
    fs::path folder(reinterpret_cast<const char*>(path));
    if (!fs::is_directory(folder, ec))
        return "names no folder on this station";
    // A file from elsewhere may point only at this station's folders or at a card, a stick or a share, never at
    // other folders of the user (~/.ssh) or of the system.
    if (!IsInsideStationFolders(folder) && !IsOnRemovableOrNetworkVolume(folder))
        return "names a folder outside the station's folders";
    return {};
}

// Which keys a file may bring.
enum class FileKind { kSettings, kPackages };

bool isListedKey(FileKind kind, const std::string& key, SInt16 packageCount) {
    static const std::set<std::string> settingsKeys = [] {
        std::vector<std::string> keys = SettingsExportKeys(0);
        return std::set<std::string>(keys.begin(), keys.end());
    }();
    static const std::set<std::string> packagesKeys = [] {
        std::vector<std::string> keys = PackagesExportKeys(0);
        return std::set<std::string>(keys.begin(), keys.end());
    }();
    const std::set<std::string>& listed = kind == FileKind::kSettings ? settingsKeys : packagesKeys;
    if (listed.count(key) != 0)
        return true;
    // "Package N": the number written as the store writes it, from 1 to the count.
    constexpr const char* prefix = "Package ";
    if (key.rfind(prefix, 0) != 0 || key.size() > std::strlen(prefix) + 5)
        return false;
    const std::string digits = key.substr(std::strlen(prefix));
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    long n = std::stol(digits);
    return n >= 1 && n <= packageCount && PackageKey(SInt16(n)) == key;
}

// Why the value of a key is not taken; empty when it is (and it then stands in the user defaults).
std::string importOne(FileKind kind, const std::string& key, const cocoa::PlistValue& value, SInt16 packageCount) {
    if (!isListedKey(kind, key, packageCount)) {
        if (key.rfind("Package ", 0) == 0 && isListedKey(kind, key, SHRT_MAX))
            return "beyond the package count";
        return "not a setting this station exports";
    }
    if (key.rfind("AliasHandle ", 0) == 0) {
        std::string why = aliasRejection(value);
        if (!why.empty())
            return why;
    } else if (key == kPackageIDInfoKey) {
        if (!directoryCount(&value))
            return "not a package directory";
    } else if (key.rfind("Package ", 0) == 0) {
        // The package reader takes any stored package value, also one cut short.
        if (!value.isData())
            return "not a stored setting";
    } else if (key.rfind("Editable Text  ", 0) == 0) {
        // The predefined strings' reader (kept with the widgets, above this store) keeps its defaults for a value
        // shorter than its whole record: two 256-byte strings and the 14-byte style.
        constexpr size_t kPredefinedStringsStoredSize = 526;
        if (!value.isData())
            return "not a stored setting";
        if (value.data().size() < kPredefinedStringsStoredSize)
            return "ends before its record's last field";
    } else if (std::optional<TrialRead> trial = trialReadFor(key)) {
        switch (tryValue(key, value, *trial)) {
        case PrefReadResult::kRead:
            return {};
        case PrefReadResult::kShort:
            return "ends before its record's last field";
        case PrefReadResult::kAbsent:
            return "not a stored setting";
        }
    }
    // The chroma-key settings have no reader yet: they are taken as they stand.
    WriteToMyUserDefaults(value, key, false);
    return {};
}

// The skipped keys with their reasons go to the log; the operator is told the keys when `tellOperator` is set.
void reportSkipped(bool tellOperator) {
    if (gReport.skipped.empty())
        return;
    for (const SkippedSetting& s : gReport.skipped) {
        std::string line = "Settings file: \"" + s.key + "\" not loaded: " + s.reason;
        writeToDebugLogFile(UTF8ToMacRoman(line).c_str());
    }
    if (!tellOperator)
        return;
    // One message alert: the keys as far as they fit, the reasons in the log.
    std::string text = "These settings of the file were not loaded (the log tells why):";
    const std::string more = " ...";
    for (size_t i = 0; i < gReport.skipped.size(); ++i) {
        std::string item = (i == 0 ? " " : ", ") + UTF8ToMacRoman(gReport.skipped[i].key);
        if (text.size() + item.size() + more.size() > 255) {
            text += more;
            break;
        }
        text += item;
    }
    DisplayNormalMessage(text.c_str());
}

// Takes the listed keys of a file's dictionary whose values their readers take; true when the user defaults were
// written to disk after.
bool importDictionary(FileKind kind, const cocoa::PlistDictionary& dictionary, bool tellOperator = true) {
    // The packages the file may bring: as many as its own directory counts, else as many as this station has.
    auto directory = dictionary.find(kPackageIDInfoKey);
    std::optional<cocoa::PlistValue> own = ReadFromMyUserDefaults(kPackageIDInfoKey);
    SInt16 packageCount = directoryCount(own ? &*own : nullptr).value_or(0);
    if (directory != dictionary.end())
        packageCount = directoryCount(&directory->second).value_or(packageCount);
    for (const auto& [key, value] : dictionary) {
        std::string why = importOne(kind, key, value, packageCount);
        if (why.empty())
            gReport.loaded.push_back(key);
        else
            gReport.skipped.push_back({key, why});
    }
    bool written = SynchronizeMyUserDefaults();
    reportSkipped(tellOperator);
    return written;
}

// A customer file replaces the settings it holds, as a settings file loaded by the operator does: only the keys
// a station exports, each as its reader takes it (a file dropped in the folder cannot replace the operator
// password or another station's folders). It loads unasked at a sitting's start, so what it skips is only logged.
bool loadCustomerFile(SInt16 choice, bool forPreview) {
    gReport = {};
    fs::path path = CustomerSettingsFilePath(choice, forPreview);
    std::optional<cocoa::PlistDictionary> settings = ReadSettingsFileDictionary(&path);
    if (settings)
        importDictionary(FileKind::kSettings, *settings, false);
    else
        cocoa::NSLog(UTF8ToMacRoman("Customer settings file not loaded: " + path.string()));
    myNewReadPrefs();
    return settings.has_value();
}

} // namespace

const SettingsImportReport& LastSettingsImportReport() {
    return gReport;
}

std::vector<std::string> SettingsExportKeys(SInt16 packageCount) {
    std::vector<std::string> keys(std::begin(kFixedSettingsKeys), std::end(kFixedSettingsKeys));
    for (SInt16 n = 1; n <= 20; ++n)
        keys.push_back(EditableTextKey(n));
    appendCanvasAndMediaKeys(keys);
    for (SInt16 set = 1; set <= 4; ++set)
        keys.push_back(Print2FileSetKey(set));
    for (SInt16 id = kFirstExportedAlias; id <= kLastExportedAlias; ++id)
        keys.push_back(AliasHandleKey(id));
    appendPackageKeys(keys, packageCount);
    for (SInt16 n = 1; n <= 10; ++n)
        keys.push_back(BackupFolderKey(n));
    return keys;
}

std::vector<std::string> PackagesExportKeys(SInt16 packageCount) {
    std::vector<std::string> keys{kPackageIDInfoKey};
    appendCanvasAndMediaKeys(keys);
    appendPackageKeys(keys, packageCount);
    return keys;
}

std::optional<cocoa::PlistDictionary> CopyUserPreferencesToDictionary() {
    Lookup lookup = [](const std::string& key) { return ReadFromMyUserDefaults(key); };
    cocoa::PlistDictionary inner = exportFrom(SettingsExportKeys(packageCountOf(lookup)), lookup);
    return cocoa::PlistDictionary{{kSettingsDictionaryKey, cocoa::PlistValue(std::move(inner))}};
}

std::optional<cocoa::PlistDictionary> CopyPackagePreferencesToDictionary() {
    std::optional<cocoa::PlistValue> held = ReadFromMyUserDefaults(kPackagesDictionaryKey);
    Lookup lookup = [](const std::string& key) { return ReadFromMyUserDefaults(key); };
    if (held && held->isDictionary())
        lookup = [dictionary = held->dictionary()](const std::string& key) -> std::optional<cocoa::PlistValue> {
            auto it = dictionary.find(key);
            if (it == dictionary.end())
                return std::nullopt;
            return it->second;
        };
    cocoa::PlistDictionary inner = exportFrom(PackagesExportKeys(packageCountOf(lookup)), lookup);
    return cocoa::PlistDictionary{{kPackagesDictionaryKey, cocoa::PlistValue(std::move(inner))}};
}

bool WriteNSHFSCreatorCode(const fs::path& path, OSType creator) {
    FSRef ref;
    FSSpec spec;
    FInfo info{};
    Boolean isFolder = false;
    OSErr err = FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isFolder);
    if (err == noErr)
        err = FSRefMakeFSSpec(&ref, &spec);
    if (err == noErr)
        err = FSpGetFInfo(&spec, &info);
    if (err == noErr) {
        info.fdCreator = creator;
        err = FSpSetFInfo(&spec, &info);
    }
    if (err != noErr)
        cocoa::NSLog(UTF8ToMacRoman("The creator of " + path.string() + " could not be set: " + std::to_string(err)));
    return err == noErr;
}

bool SaveToNewPreferencesFile(const fs::path& path, std::string* error) {
    std::optional<cocoa::PlistDictionary> root = CopyUserPreferencesToDictionary();
    if (!root) {
        if (error != nullptr)
            *error = "the settings are not available";
        return false;
    }
    return writeSettingsFile(path, *root, error);
}

bool SaveToNewPackagePreferencesFile(const fs::path& path, std::string* error) {
    std::optional<cocoa::PlistDictionary> root = CopyPackagePreferencesToDictionary();
    if (!root) {
        if (error != nullptr)
            *error = "the settings are not available";
        return false;
    }
    return writeSettingsFile(path, *root, error);
}

std::string DefaultSettingsFileName(std::time_t now) {
    std::string name = "Nelv-X v14 Pref on";
    if (cocoa::InfoDictionary()) {
        std::optional<std::string> shown = cocoa::InfoString("CFBundleDisplayName");
        if (!shown)
            shown = cocoa::InfoString("CFBundleExecutable");
        std::optional<std::string> version = cocoa::InfoString("CFBundleShortVersionString");
        if (shown)
            name = *shown + " " + version.value_or(std::string()) + " On";
    }
    return name + dateSuffix(now);
}

std::string DefaultPackagesFileName(std::time_t now) {
    return "Nelv v14 Packages on" + dateSuffix(now);
}

bool SaveToNewPreferencesFile() {
    return saveWithPanel(
        kSaveSettingsTitle, kSaveSettingsMessage, DefaultSettingsFileName(std::time(nullptr)),
        [](const fs::path& path, std::string* error) { return SaveToNewPreferencesFile(path, error); });
}

bool SaveToNewPackagePreferencesFile() {
    return saveWithPanel(
        kSavePackagesTitle, kSavePackagesMessage, DefaultPackagesFileName(std::time(nullptr)),
        [](const fs::path& path, std::string* error) { return SaveToNewPackagePreferencesFile(path, error); });
}

bool LoadFromNewPreferencesFile() {
    gReport = {};
    // Every setting may change: the operator password is asked first.
    if (!MaySettingsBeReplacedWholesale())
        return false;
    std::optional<fs::path> path = chooseWithPanel(kLoadSettingsMessage);
    if (!path)
        return false;
    // The panel offers property lists only.
    if (!hasPlistExtension(path->string())) {
        cocoa::NSLog(UTF8ToMacRoman("Settings file not loaded, not a property list: " + path->string()));
        return false;
    }
    std::optional<cocoa::PlistDictionary> settings = ReadSettingsFileDictionary(&*path);
    if (!settings) {
        cocoa::NSLog(UTF8ToMacRoman("Settings file not loaded, no settings in it: " + path->string()));
        return false;
    }
    return importDictionary(FileKind::kSettings, *settings);
}

bool LoadFromNewPackagesPreferencesFile() {
    gReport = {};
    if (!MaySettingsBeReplacedWholesale())
        return false;
    std::optional<fs::path> chosen = chooseWithPanel(kLoadPackagesMessage);
    if (!chosen)
        return false;
    std::optional<cocoa::NSFileAttributes> attributes =
        cocoa::NSFileManager::defaultManager().attributesOfItemAtPath(chosen->string(), true);
    if (!attributes || !attributes->isRegularFile) {
        cocoa::NSLog(UTF8ToMacRoman("Packages file not loaded, no such file: " + chosen->string()));
        return false;
    }
    std::error_code ec;
    fs::path file = fs::canonical(*chosen, ec);
    if (ec)
        return false;
    if (creatorOf(file) != kSettingsFileCreator)
        DisplayNormalMessage("This Preference File Was NOT Created with this App???");
    if (std::optional<cocoa::PlistValue> root = cocoa::PlistValue::fromFile(file)) {
        const cocoa::PlistValue* packages = root->find(kPackagesDictionaryKey);
        if (packages == nullptr || !packages->isDictionary()) {
            cocoa::NSLog(UTF8ToMacRoman("Packages file not loaded, no packages in it: " + file.string()));
            return false;
        }
        return importDictionary(FileKind::kPackages, packages->dictionary());
    }
    // Not a property list: an older preference file, whose packages are in its resources.
    FSRef ref;
    FSSpec spec;
    Boolean isFolder = false;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, &isFolder) != noErr ||
        FSRefMakeFSSpec(&ref, &spec) != noErr)
        return false;
    return copyPackageResourceFromFile2File(&spec);
}

fs::path CustomerSettingsFilePath(SInt16 choice, bool forPreview) {
    const char* name = choice == 0 ? (forPreview ? "Borels Prod Prefs.plist" : "Borels Capture Prefs.plist")
                                   : (forPreview ? "Wyns Prod Prefs.plist" : "Wyns Capture Prefs.plist");
    return preferencesFolderPath() / name;
}

bool LoadFromNewBorelsOrWynPreferencesFile(SInt16 choice) {
    return loadCustomerFile(choice, false);
}

bool LoadFromNewBorelsOrWynPreferencesFileForPreview(SInt16 choice) {
    return loadCustomerFile(choice, true);
}

bool IsInsideStationFolders(const fs::path& folder) {
    std::error_code ec;
    fs::path resolved = fs::canonical(folder, ec);
    if (ec)
        return false;
    const fs::path root = applicationFolderPath();
    // An application folder that is the file system's root would let every folder in.
    if (root.empty() || root == root.root_path())
        return false;
    fs::path canonicalRoot = fs::canonical(root, ec);
    return !ec && isRootOf(canonicalRoot, resolved);
}

bool IsOnRemovableOrNetworkVolume(const fs::path& folder) {
    std::error_code ec;
    fs::path resolved = fs::canonical(folder, ec);
    SInt16 vRefNum = 0;
    files::MountedVolume volume;
    if (ec || !files::VolumeOfPath(resolved, &vRefNum, &volume))
        return false;
    // The system's own volume never counts, even where it lives on a stick.
    if (!volume.listed || volume.mountPoint == volume.mountPoint.root_path())
        return false;
    return volume.removable || volume.usb || volume.optical || volume.network;
}
