/*
 * Keeps the one legacy preference file open as a resource file, and copies whole preference files
 * or their resources between places. A TPreferenceBehavior becomes the manager and makes the
 * document, or MakePreferenceDocument is called directly; the document finds or creates its file,
 * opens it and passes the preference set through its resources. gDocument and pPreferenceManager
 * are the shared state, and the destructors clear them. Resource calls act on the current resource
 * file, so the right file has to be made current before resources are read or written.
 */
#include "prefs/PreferenceDocument.h"

#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StationFolders.h"
#include "foundation/StringUtils.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/carbon/MacMemory.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TFile.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OperatorPassword.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

OSType gApplicationCreator = FOUR_CHAR_CODE("HVKz");

namespace {

// A Pascal string: the first byte is the length, here 0x10 for 16 characters, and must be changed
// together with the text. In the next name the length stands in a literal of its own, because the
// "c" that follows would otherwise be read as one more hex digit of the escape.
Str255 gPreferencesSubFolderName = "\x10Nelv Preferences";
// The print dialog's settings, in the user's Preferences folder.
Str255 gChooserPrinterPrefFileName = "\x22"
                                     "com.nelv.NelvX.PrintDialogSettings";

// The one preference document; it forgets itself when freed (also when the application frees it on closing).
TPreferenceDocument* gDocument = nullptr;

std::function<bool(FSSpec*)>& stationPreferencesFolder() {
    static std::function<bool(FSSpec*)> folder;
    return folder;
}

PreferenceFileChooser& installedChooser() {
    static PreferenceFileChooser chooser;
    return chooser;
}

// The folder named inside (vRefNum, dirID), made when missing: its volume and id.
bool subFolder(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, SInt16* subVRefNum, SInt32* subDirID) {
    FSSpec spec;
    // For a missing name FSMakeFSSpec answers fnfErr but still fills in the specification, so the
    // folder can be created from it.
    OSErr err = FSMakeFSSpec(vRefNum, dirID, name, &spec);
    SInt32 created = 0;
    if (err == fnfErr)
        err = FSpDirCreate(&spec, 0, &created);
    // dupFNErr means that the folder came into being between the lookup and the creation. That is
    // as good as having made it; its id is then looked up below.
    if (err != noErr && err != dupFNErr)
        return false;
    // A folder made just now has its id in created; for one that was already there created is
    // still 0 and the id is looked up.
    SInt32 id = created != 0 ? created : GetFolderDirID(spec);
    if (id == 0)
        return false;
    *subVRefNum = spec.vRefNum;
    *subDirID = id;
    return true;
}

// "Nelv Preferences" in the user's Preferences folder (made when missing).
bool preferencesSubFolder(SInt16* vRefNum, SInt32* dirID) {
    SInt16 v = 0;
    SInt32 dir = 0;
    if (FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &v, &dir) != noErr)
        return false;
    return subFolder(v, dir, gPreferencesSubFolderName, vRefNum, dirID);
}

bool sameFile(const FSSpec& a, const FSSpec& b) {
    // A file is identified by volume, parent folder and name together; the same name in two
    // folders is two files.
    return a.vRefNum == b.vRefNum && a.parID == b.parID && pstrcomp2(a.name, b.name);
}

// Until the shell installs its dialog: the open panel in the preferences folder, held to files of type 'pref'.
bool openPanelChooser(FSSpec* chosen) {
    cocoa::NSOpenPanelRequest request;
    SInt16 v = 0;
    SInt32 dir = 0;
    FSSpec folder;
    FSRef ref;
    UInt8 path[1024];
    // The conditions run in order because each needs the result of the one before. If one fails,
    // the panel still opens, just without a starting folder.
    if (preferencesSubFolder(&v, &dir) && GetFolderFSSpec(v, dir, &folder) == noErr &&
        FSpMakeFSRef(&folder, &ref) == noErr && FSRefMakePath(&ref, path, sizeof path) == noErr)
        request.directory = reinterpret_cast<const char*>(path);
    std::optional<std::string> picked = cocoa::RunOpenPanel(request);
    if (!picked)
        return false;
    Boolean isFolder = false;
    FSSpec spec;
    FInfo info{};
    // The path is turned into a specification step by step, and a folder or a file of another type
    // is refused. The caller gets the same false as for a cancelled panel, and the chosen file is
    // stored only after all checks have passed.
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(picked->c_str()), &ref, &isFolder) != noErr || isFolder ||
        FSRefMakeFSSpec(&ref, &spec) != noErr || FSpGetFInfo(&spec, &info) != noErr ||
        info.fdType != kPreferenceFileType)
        return false;
    *chosen = spec;
    return true;
}

struct CopiedResource {
    ResType type;
    SInt16 id;
    Str255 name;
    std::vector<UInt8> bytes;
};

// Every resource of the current file.
std::vector<CopiedResource> resourcesOfCurrentFile() {
    // Resource types and resources are counted from 1, and the "1" calls look at the current
    // resource file alone, not at the other open files. The bytes are copied out, so the result
    // stays valid after the file is closed.
    std::vector<CopiedResource> all;
    SInt16 types = Count1Types();
    for (SInt16 t = 1; t <= types; ++t) {
        ResType type = 0;
        Get1IndType(&type, t);
        SInt16 count = Count1Resources(type);
        for (SInt16 i = 1; i <= count; ++i) {
            Handle h = Get1IndResource(type, i);
            if (h == nullptr)
                continue;
            CopiedResource r{};
            GetResInfo(h, &r.id, &r.type, r.name);
            Size size = GetHandleSize(h);
            r.bytes.assign(reinterpret_cast<UInt8*>(*h), reinterpret_cast<UInt8*>(*h) + size);
            // This frees the loaded data but leaves the resource in the file's map, so the index i
            // + 1 still finds the next one.
            ReleaseResource(h);
            all.push_back(std::move(r));
        }
    }
    return all;
}

void notAPreferenceFile(const FSSpec& file) {
    std::string name(reinterpret_cast<const char*>(file.name + 1), file.name[0]);
    std::string text;
    // The wording follows the running application's own creator, not that of the refused file. The
    // "\r" in the texts is the line break of the classic Mac.
    if (gApplicationCreator == kProcessorCreator)
        text = "\"" + name + "\"\rIs Not A Valid Nelv-Spooler Preference File!";
    else if (gApplicationCreator == FOUR_CHAR_CODE("HVKz"))
        text = "\"" + name + "\"\rIs Not A Valid Nelv-2000 Preference File!";
    else
        text = "Unknown File Type!";
    DisplayNormalMessage(text.c_str());
}

} // namespace

TPreferenceDocument::TPreferenceDocument() = default;

// The base part alone is copied: fRefNum keeps its -1 and the preference set stays null, so two
// documents never close the same resource file.
TPreferenceDocument::TPreferenceDocument(const TPreferenceDocument& other) : TDocument(other) {}

TPreferenceDocument::~TPreferenceDocument() {
    if (fRefNum != -1)
        CloseResFile(fRefNum);
    // A copy, or a document whose opening failed, is not gDocument and must leave the pointer to
    // the real one alone.
    if (gDocument == this)
        gDocument = nullptr;
}

bool TPreferenceDocument::IPreferenceDocument() {
    SInt16 v = 0;
    SInt32 dir = 0;
    if (!preferencesSubFolder(&v, &dir))
        return false;
    FSSpec file{};
    OSErr err = FSMakeFSSpec(v, dir, prefFileName, &file);
    // A missing file is the normal first start and is created below; any other error ends the
    // setup.
    bool fresh = err == fnfErr;
    if (err != noErr && !fresh)
        return false;
    bool copiedOld = false;
    if (fresh) {
        if (FSpCreate(&file, gApplicationCreator, kPreferenceFileType, 0) != noErr)
            return false;
        // A new file replaces no settings: no password is asked.
        copiedOld = CopyFromPackagePrefFile(file) == noErr;
    }
    auto* fileObject = new TFile(file);
    fileObject->SetFileType(kPreferenceFileType);
    fileObject->SetFileCreator(gApplicationCreator);
    fileObject->SetPermissions(fsRdWrPerm);
    SetFile(fileObject);
    // A file without a resource fork gets an empty one.
    FSpCreateResFile(&file, gApplicationCreator, kPreferenceFileType, 0);
    fRefNum = FSpOpenResFile(&file, fsRdWrPerm);
    if (fRefNum == -1)
        return false;
    // A new file alone is filled here. For an existing file no preference set is made yet, and
    // GetPreferences answers null until ReadDocument, SaveDocument or DoInitialState has run.
    if (fresh) {
        // The new file starts from a fresh preference set, or from the previous version's file copied into it.
        DoInitialState();
        // The initial state comes first, so the copied file's values are read over it; the save
        // after that writes the result into the new file.
        if (copiedOld)
            ReadDocument(false);
        SaveDocument(cSave);
    }
    Changed();
    return true;
}

void TPreferenceDocument::DoInitialState() {
    if (pPreferenceManager != nullptr) {
        // With a manager the set comes from its virtual DoMakePreferences, so a subclass can
        // supply its own kind. The document takes ownership of what is returned and frees the set
        // it held before.
        fPreferences.reset(pPreferenceManager->DoMakePreferences());
        return;
    }
    INelv1000Preferences();
    fPreferences = std::make_unique<TNelv1000Preferences>();
}

void TPreferenceDocument::ReadDocument(bool) {
    if (fRefNum == -1)
        return;
    // Makes an empty holder when there is none yet; unlike DoInitialState, this does not call
    // INelv1000Preferences first.
    if (fPreferences == nullptr)
        fPreferences = std::make_unique<TNelv1000Preferences>();
    // The set is given no stream and works on the current resource file, so the document's file
    // must be made current first. It stays current after the call.
    UseResFile(fRefNum);
    fPreferences->ReadFrom(nullptr);
}

void TPreferenceDocument::SaveDocument(CommandNumber) {
    if (fRefNum == -1)
        return;
    if (fPreferences == nullptr)
        fPreferences = std::make_unique<TNelv1000Preferences>();
    UseResFile(fRefNum);
    fPreferences->WriteTo(nullptr);
}

void TPreferenceDocument::DoSetupMenus() {
    // The base class goes first, because it may enable the very commands that are disabled next.
    TDocument::DoSetupMenus();
    // The preference file is the program's own: the operator neither saves it elsewhere nor reverts it.
    for (CommandNumber command : {cSave, cSaveAs, cSaveCopy, cRevert})
        Enable(command, false);
}

TPreferenceBehavior* pPreferenceManager = nullptr;

TPreferenceBehavior::TPreferenceBehavior() : TBehavior(kPreferenceBehaviorID) {
    // Set before the document is made, because a new file leads back through DoInitialState to the
    // manager. While this constructor runs, virtual calls reach this class's versions, not those
    // of a subclass.
    pPreferenceManager = this;
    fIsManager = true;
    DoMakePreferenceDocument();
}

TPreferenceBehavior::TPreferenceBehavior(const TPreferenceBehavior& other) : TBehavior(other) {}

TPreferenceBehavior::~TPreferenceBehavior() {
    // Copies, and a manager whose place a later one has taken, leave the document alone.
    if (!fIsManager || pPreferenceManager != this)
        return;
    pPreferenceManager = nullptr;
    DisposePreferenceDocument();
}

TPreferenceDocument* TPreferenceBehavior::GetPreferenceDocument() const {
    // The leading :: picks the free function; without it the method would call itself without end.
    return fIsManager && pPreferenceManager == this ? ::GetPreferenceDocument() : nullptr;
}

TPreferenceDocument* TPreferenceBehavior::DoMakePreferenceDocument() {
    return MakePreferenceDocument() ? ::GetPreferenceDocument() : nullptr;
}

TNelv1000Preferences* TPreferenceBehavior::DoMakePreferences() {
    INelv1000Preferences();
    return new TNelv1000Preferences;
}

TNelv1000Preferences* TPreferenceBehavior::GetPreferences() const {
    TPreferenceDocument* document = GetPreferenceDocument();
    return document != nullptr ? document->GetPreferences() : nullptr;
}

bool MakePreferenceDocument() {
    if (gDocument != nullptr)
        return true;
    auto* document = new TPreferenceDocument;
    if (!document->IPreferenceDocument()) {
        delete document;
        return false;
    }
    // Published after the setup has succeeded, so while IPreferenceDocument runs
    // GetPreferenceDocument still answers null.
    gDocument = document;
    return true;
}

TPreferenceDocument* GetPreferenceDocument() {
    return gDocument;
}

void DisposePreferenceDocument() {
    // The destructor sets gDocument back to null, so a second call deletes a null pointer, which
    // does nothing.
    delete gDocument;
}

bool GetPreferenceFile(FSSpec* spec) {
    if (gDocument == nullptr || gDocument->GetFile() == nullptr)
        return false;
    // A null spec is allowed and just asks whether there is a preference file.
    if (spec != nullptr)
        gDocument->GetFile()->GetFileSpec(*spec);
    return true;
}

SInt16 GetPreferenceFileRefNum() {
    return gDocument != nullptr ? gDocument->GetResourceRefNum() : SInt16(-1);
}

bool GetChooserPrinterPrefFile(FSSpec* spec) {
    SInt16 v = 0;
    SInt32 dir = 0;
    if (spec == nullptr || FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &v, &dir) != noErr)
        return false;
    OSErr err = FSMakeFSSpec(v, dir, gChooserPrinterPrefFileName, spec);
    // fnfErr is accepted because the specification is filled in all the same and the file is
    // created from it next.
    if (err != noErr && err != fnfErr)
        return false;
    FSpCreate(spec, gApplicationCreator, kPreferenceFileType, 0); // an existing file is kept
    return true;
}

OSErr CopyFromPackagePrefFile(const FSSpec& newFile) {
    FSSpec application = StationApplicationFolder();
    FSSpec old;
    // The old file is looked for in the folder named by the specification's parID, that is, beside
    // the item the specification points to.
    OSErr err = FSMakeFSSpec(application.vRefNum, application.parID, v12PrefFileName, &old);
    if (err == fnfErr)
        return -1;
    if (err != noErr)
        return err;
    TFile source(old);
    TFile destination(newFile);
    return myNewCopyDataAndResourceFork(&source, &destination);
}

OSErr CopyFromOldPrefFile(const FSSpec& newFile) {
    // The command replaces every setting of the file: the operator password is asked first.
    if (!MaySettingsBeReplacedWholesale())
        return userCanceledErr;
    return CopyFromPackagePrefFile(newFile);
}

void SetStationPreferencesFolder(std::function<bool(FSSpec* folder)> folder) {
    stationPreferencesFolder() = std::move(folder);
}

void myDuplicateResFile(ConstStr255Param) {
    FSSpec current;
    if (!GetPreferenceFile(&current)) {
        SInt16 v = 0;
        SInt32 dir = 0;
        if (!preferencesSubFolder(&v, &dir) || FSMakeFSSpec(v, dir, prefFileName, &current) != noErr)
            return; // nothing to copy
    }
    SInt16 v = 0;
    SInt32 dir = 0;
    FSSpec station;
    const auto& folder = stationPreferencesFolder();
    // An installed function gives the station's folder, in which the subfolder is found or made.
    // Without one the target is the user's own preferences folder, where the current file normally
    // lies, and the check below then stops the copy.
    bool found =
        folder ? folder(&station) && subFolder(station.vRefNum, station.parID, gPreferencesSubFolderName, &v, &dir)
               : preferencesSubFolder(&v, &dir);
    FSSpec copy;
    // fnfErr is the one answer that lets the copy go on: an existing copy is kept as it is, and
    // any other error ends the call.
    if (!found || FSMakeFSSpec(v, dir, prefFileName, &copy) != fnfErr || sameFile(copy, current))
        return;
    if (FSpCreate(&copy, gApplicationCreator, kPreferenceFileType, 0) != noErr)
        return;
    // The copy is of the file as it stands on disk, with the document's pending changes written first.
    if (gDocument != nullptr)
        UpdateResFile(gDocument->GetResourceRefNum());
    TFile source(current);
    TFile destination(copy);
    myNewCopyDataAndResourceFork(&source, &destination);
}

void SetPreferenceFileChooser(PreferenceFileChooser chooser) {
    installedChooser() = std::move(chooser);
}

bool myLoadNewPrefFileWithNewCopyAllResource(OSType creator) {
    // Every setting, the password record included, is replaced: the operator password is asked first.
    if (!MaySettingsBeReplacedWholesale())
        return false;
    SInt16 saved = CurResFile();
    // Taken before a file is chosen and opened, since opening the source may change which file is
    // current.
    SInt16 destination = GetPreferenceFileRefNum() != -1 ? GetPreferenceFileRefNum() : saved;
    FSSpec chosen{};
    const PreferenceFileChooser& chooser = installedChooser();
    // A cancelled choice ends here without a message; no resource file has been opened or switched
    // yet.
    if (!(chooser ? chooser(&chosen) : openPanelChooser(&chosen)))
        return false;
    FInfo info{};
    SInt16 source = -1;
    if (FSpGetFInfo(&chosen, &info) == noErr && info.fdCreator == creator)
        source = OpenLegacyPrefFile(&chosen);
    // Choosing the file that is already open as the destination is refused too. In that case it is
    // not closed, because the document still works with it.
    if (source == -1 || source == destination || destination == -1) {
        if (source != -1 && source != destination)
            CloseResFile(source);
        UseResFile(saved);
        notAPreferenceFile(chosen);
        return false;
    }
    // Everything is read before anything is replaced, so a file that fails part way changes nothing.
    std::vector<CopiedResource> resources = resourcesOfCurrentFile();
    CloseResFile(source);
    UseResFile(destination);
    for (CopiedResource& r : resources) {
        // The old resource goes first, so that no two share a type and id. RemoveResource takes
        // the handle out of the file but does not free it, hence the DisposeHandle. Resources that
        // the chosen file lacks stay: if the destination has ids 128 and 129 of a type and the
        // source just 128, 129 is kept.
        if (Handle existing = Get1Resource(r.type, r.id)) {
            RemoveResource(existing);
            DisposeHandle(existing);
        }
        Handle h = NewHandle(Size(r.bytes.size()));
        if (h == nullptr)
            continue;
        if (!r.bytes.empty())
            std::memcpy(*h, r.bytes.data(), r.bytes.size());
        // From here on the handle belongs to the resource file and must not be disposed of here.
        AddResource(h, r.type, r.id, r.name);
    }
    UpdateResFile(destination);
    UseResFile(saved);
    return true;
}
