/*
 * Keeps the processor's settings records in a legacy preference file, each record as a resource of
 * type 'Pref'. The behaviour creates the document, which opens or makes the file, and the document
 * holds a preference set whose read and write calls reach ReadPrefs and WritePrefs. The set
 * carries no values of its own here: these functions work on the shared records that the getMy...
 * functions return, so making a set or reading the file changes the settings in memory. The
 * document makes its file the current resource file before each read or write.
 */
#include "processor/app/TBackgroundPrintingPrefs.h"

#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TFile.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/ResourceRecords.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/ProcessedJobsPrefs.h"

#include <cstring>
#include <string>

namespace processor {

MA_DEFINE_CLASS(TBackgroundPrintingPrefs)
MA_DEFINE_CLASS(TPrintBGPrefBehavior)

namespace {

constexpr ResType kPrefType = FOUR_CHAR_CODE("Pref");
constexpr IDType kPreferenceBehaviorID = FOUR_CHAR_CODE("pref");
// All the print-to-file sets are stored as one record, so its length is the size of one set times
// their count. The assertion stops the build if either changes, since the record would then no
// longer be 2904 bytes.
constexpr SInt16 kPrintToFileSetsSize = SInt16(sizeof(tSpecialPrintToFilePref) * kPrintToFileSetCount);
static_assert(kPrintToFileSetsSize == 2904);

TPrintBGPrefBehavior* gPreferenceManager = nullptr;

// A resource name as the resource manager takes it.
struct PascalName {
    // Puts the length in byte 0 and the characters after it: "Nelv Preferences" gives 16, then 16
    // characters in bytes 1 to 16. The text must not exceed 255 characters, the most a Str255
    // holds.
    explicit PascalName(const char* text) {
        const size_t length = std::strlen(text);
        bytes[0] = UInt8(length);
        std::memcpy(bytes + 1, text, length);
    }
    Str255 bytes{};
};

// "Nelv Preferences" in the Preferences folder of the system disk, made when missing.
FSSpec preferencesFolder() {
    SInt16 v = 0;
    SInt32 dir = 0;
    FailOSErr(FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &v, &dir),
              "the Preferences folder of the legacy preference file");
    FSSpec folder{};
    const PascalName name("Nelv Preferences");
    // For a missing folder this returns fnfErr but still fills in the specification, which the
    // create call below then uses.
    OSErr err = FSMakeFSSpec(v, dir, name.bytes, &folder);
    SInt32 created = 0;
    if (err == fnfErr)
        err = FSpDirCreate(&folder, smSystemScript, &created);
    FailOSErr(err, "the folder \"Nelv Preferences\" of the legacy preference file");
    // A folder just made reports its id in created; one that already existed leaves it 0 and is
    // looked up instead.
    const SInt32 id = created != 0 ? created : GetFolderDirID(folder);
    if (id == 0)
        Failure(dirNFErr, 0, "the folder \"Nelv Preferences\" of the legacy preference file");
    // The folder's own id goes in parID with an empty name, so a caller can use the two numbers
    // directly as the place to look for files.
    return FSSpec{folder.vRefNum, id, {}};
}

} // namespace

// The records

void WritePrefs() {
    // Takes no file argument, so the target must be made current beforehand, as PreferencesInFile
    // does. The temporary names live until the end of each call's statement, long enough for
    // SaveStruct to use them.
    validatePrintServerPrefs(getMyPrintServerPrefs());
    SaveStruct(getMyPrintServerPrefs(), kLegacyPrintServerResID, PascalName("Printserver Prefs").bytes,
               sizeof(tPrintServerPrefs), kPrefType);
    SaveStruct(getMyPrintToFilePrefs(), kLegacyPrintToFileResID, PascalName("PrintToFile Prefs").bytes,
               sizeof(tPrintToFilePrefs), kPrefType);
    SaveStruct(getMyProcessedJobsPrefs(), kLegacyProcessedJobsResID, PascalName("Processed Job Prefs").bytes,
               sizeof(tProcessedJobsPrefs), kPrefType);
    SaveStruct(getMyPrintToFileSetPrefsAll(), kLegacyPrintToFileSetsResID, PascalName("printofile set Prefs").bytes,
               kPrintToFileSetsSize, kPrefType);
    SaveStruct(getMyPrintToCDSetPrefs(), kLegacyPrintToCDResID, PascalName("printocd set Prefs").bytes,
               sizeof(tPrintToCDPref), kPrefType);
}

void ReadPrefs() {
    // Defaults go in before the sets' record is read over them; the reverse order would wipe out
    // what was read.
    setAllPrintToFileSetPrefsToFactoryDefault();
    ReadStruct(getMyPrintServerPrefs(), sizeof(tPrintServerPrefs), kPrefType, kLegacyPrintServerResID);
    // Values from the file are checked here before the rest of the program uses them.
    validatePrintServerPrefs(getMyPrintServerPrefs());
    ReadStruct(getMyPrintToFilePrefs(), sizeof(tPrintToFilePrefs), kPrefType, kLegacyPrintToFileResID);
    ReadStruct(getMyProcessedJobsPrefs(), sizeof(tProcessedJobsPrefs), kPrefType, kLegacyProcessedJobsResID);
    ReadStruct(getMyPrintToFileSetPrefsAll(), kPrintToFileSetsSize, kPrefType, kLegacyPrintToFileSetsResID);
    ReadStruct(getMyPrintToCDSetPrefs(), sizeof(tPrintToCDPref), kPrefType, kLegacyPrintToCDResID);
}

// The preference set

void TBackgroundPrintingPrefs::IBackgroundPrintingPrefs() {
    setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs());
    setMyPrintToFilePrefToFactoryDefaults(getMyPrintToFilePrefs());
    setMyProcessedJobsPrefToFactoryDefaults(getMyProcessedJobsPrefs());
    setAllPrintToFileSetPrefsToFactoryDefault();
    setMyPrintToCDSetPrefsToFactoryDefaults(getMyPrintToCDSetPrefs());
}

// The stream is ignored, which is why the document can pass null.
void TBackgroundPrintingPrefs::WriteTo(CStream_AC*) const {
    WritePrefs();
}

void TBackgroundPrintingPrefs::ReadFrom(CStream_AC*) {
    ReadPrefs();
}

// The document

TPreferenceDocument::~TPreferenceDocument() {
    // The number stays -1 when no file was opened, and then there is nothing to close.
    if (fRefNum != -1)
        CloseResFile(fRefNum);
}

void TPreferenceDocument::IPreferenceDocument(TPrintBGPrefBehavior* behavior) {
    fBehavior = behavior;
    const FSSpec folder = preferencesFolder();
    FSSpec file{};
    const PascalName name(kLegacyPrefFileName);
    const OSErr found = FSMakeFSSpec(folder.vRefNum, folder.parID, name.bytes, &file);
    // A missing file is an expected result, handled by creating it below; any other error ends the
    // opening.
    if (found != noErr && found != fnfErr)
        Failure(found, 0, "the legacy preference file");
    auto* fileObject = new TFile(file);
    fileObject->SetFileType(kPreferenceFileType);
    fileObject->SetFileCreator(kLegacyPrefFileCreator);
    fileObject->SetPermissions(fsRdWrPerm);
    SetFile(fileObject);
    if (found == fnfErr)
        FailOSErr(FSpCreate(&file, kLegacyPrefFileCreator, kPreferenceFileType, smSystemScript),
                  "the legacy preference file");
    // An existing file without a resource fork gets an empty one; a new file gets its first.
    FSpCreateResFile(&file, kLegacyPrefFileCreator, kPreferenceFileType, smSystemScript);
    fRefNum = FSpOpenResFile(&file, fsRdWrPerm);
    // Failure needs a nonzero code, so ioErr stands in when the resource manager reports none.
    if (fRefNum == -1)
        Failure(ResError() != noErr ? ResError() : OSErr(ioErr), 0, "the legacy preference file");
    // A new file gets the factory defaults written at once; an existing one is read into the
    // shared records.
    if (found == fnfErr) {
        // Unlike the station, no file of an earlier version is copied into a new one.
        DoInitialState();
        SaveDocument(cSave);
        UpdateResFile(fRefNum);
    } else {
        ReadDocument(false);
    }
    SetChangeCount(1);
}

void TPreferenceDocument::DoInitialState() {
    // Making a set also resets the shared records to factory defaults, so this must come before a
    // read, not after it.
    fPreferences = fBehavior != nullptr ? fBehavior->DoMakePreferences() : nullptr;
    if (fPreferences == nullptr) {
        fPreferences = std::make_unique<TBackgroundPrintingPrefs>();
        fPreferences->IBackgroundPrintingPrefs();
    }
}

void TPreferenceDocument::ReadDocument(bool) {
    if (TBackgroundPrintingPrefs* preferences = PreferencesInFile())
        preferences->ReadFrom(nullptr);
}

void TPreferenceDocument::SaveDocument(CommandNumber) {
    if (TBackgroundPrintingPrefs* preferences = PreferencesInFile())
        preferences->WriteTo(nullptr);
}

// Returns null when no file is open, which turns reading and saving into no-ops. Otherwise it
// makes a missing set and selects the file, so callers must go through here before touching the
// records.
TBackgroundPrintingPrefs* TPreferenceDocument::PreferencesInFile() {
    if (fRefNum == -1)
        return nullptr;
    if (fPreferences == nullptr)
        DoInitialState();
    UseResFile(fRefNum);
    return fPreferences.get();
}

// The behaviour

TPrintBGPrefBehavior::TPrintBGPrefBehavior() : TBehavior(kPreferenceBehaviorID) {
    gPreferenceManager = this;
    // A document that fails to open is freed here, and the failure goes on to whoever made the behaviour.
    auto document = std::make_unique<TPreferenceDocument>();
    try {
        document->IPreferenceDocument(this);
    } catch (...) {
        // A constructor that throws never runs its destructor, so the pointer has to be cleared
        // here or it would dangle.
        gPreferenceManager = nullptr;
        throw;
    }
    fDocument = std::move(document);
}

// A copy belongs to no owner and has no document of its own: there is one legacy file.
TPrintBGPrefBehavior::TPrintBGPrefBehavior(const TPrintBGPrefBehavior& other) : TBehavior(other) {}

TPrintBGPrefBehavior::~TPrintBGPrefBehavior() {
    // Copies never set the pointer, so destroying one leaves the registered behaviour in place.
    if (gPreferenceManager == this)
        gPreferenceManager = nullptr;
}

std::unique_ptr<TBackgroundPrintingPrefs> TPrintBGPrefBehavior::DoMakePreferences() const {
    auto preferences = std::make_unique<TBackgroundPrintingPrefs>();
    preferences->IBackgroundPrintingPrefs();
    return preferences;
}

TBackgroundPrintingPrefs* TPrintBGPrefBehavior::GetPreferences() const {
    // Null for a copy, and also while the constructor is still opening the document, as fDocument
    // is set only afterwards.
    return fDocument != nullptr ? fDocument->GetPreferences() : nullptr;
}

TPrintBGPrefBehavior* GetPreferenceManager() {
    return gPreferenceManager;
}

void RegisterLegacyPreferenceClasses() {
    RegisterClass_TBackgroundPrintingPrefs();
    RegisterClass_TPrintBGPrefBehavior();
}

} // namespace processor
