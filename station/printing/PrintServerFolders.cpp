#include "station/printing/PrintServerFolders.h"

#include "foundation/Messages.h"
#include "foundation/ReaderSlots.h"
#include "foundation/StationFolders.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/DateTime.h"
#include "platform/macapp/TButton.h"
#include "prefs/FolderReferences.h"
#include "station/printcount/ModalWindows.h"

#include <cstring>
#include <string>

bool gDontWarnAgain = false;

namespace {

PrintServerLaunchCalls gLaunchCalls;
[[maybe_unused]] const bool gLaunchCallsRegistered = RegisterHookTable(
    "PrintServerLaunchCalls", gLaunchCalls, HookMemberOf("processorRunning", &PrintServerLaunchCalls::processorRunning),
    HookMemberOf("launchApplication", &PrintServerLaunchCalls::launchApplication));

// The warning that the processor could not start for lack of memory, and its check box that silences it.
constexpr SInt16 kNoMemoryWindow = 1209;
constexpr IDType kDontWarnBox = FOUR_CHAR_CODE("warn");

constexpr SInt16 kFolderExistsMessage = 7;
constexpr SInt16 kFolderNotMadeMessage = 8;

// The folder's own directory ID, or 0 when there is no folder of that name.
SInt32 folderIDOf(const FSSpec& folder) {
    Str255 name;
    std::memcpy(name, folder.name, folder.name[0] + 1u);
    CInfoPBRec pb{};
    pb.dirInfo.ioNamePtr = name;
    pb.dirInfo.ioVRefNum = folder.vRefNum;
    pb.dirInfo.ioDrDirID = folder.parID;
    pb.dirInfo.ioFDirIndex = 0;
    if (PBGetCatInfoSync(&pb) != noErr || !(pb.dirInfo.ioFlAttrib & kioFlAttribDirMask))
        return 0;
    return pb.dirInfo.ioDrDirID;
}

// One working folder: found or created; its ID into `field` on success.
OSErr findOrCreate(const char* folderName, SInt32* field) {
    // `field` is a local copy: the record is packed as stored, so its fields are never reached through pointers.
    tPrintServerPrefs& f = *getMyPrintServerPrefs();
    const CStr255_AC name(folderName);
    FSSpec spec{};
    OSErr err = FSMakeFSSpec(f.spoolVRefNum, f.spoolDirID, name, &spec);
    if (err == fnfErr) {
        SInt32 created = 0;
        err = FSpDirCreate(&spec, smSystemScript, &created);
        displayFileResultCode(err);
        if (err == dupFNErr)
            DisplayNormalMessage(kFolderErrorStrings, kFolderExistsMessage);
        else if (err != noErr)
            DisplayNormalMessage(kFolderErrorStrings, kFolderNotMadeMessage);
        else if (field)
            *field = created;
        return err;
    }
    // The name is there: it must be a folder the catalog finds, or the jobs would go to the default directory.
    const SInt32 found = FindFolderByName(f.spoolVRefNum, f.spoolDirID, name);
    if (found == 0) {
        DisplayNormalMessage(kFolderErrorStrings, kFolderNotMadeMessage);
        return dirNFErr;
    }
    if (field)
        *field = found;
    return noErr;
}

} // namespace

SInt32 FindFolderByName(SInt16 vRefNum, SInt32 dirID, const CStr255_AC& name) {
    Str255 itemName{};
    CInfoPBRec pb{};
    pb.dirInfo.ioNamePtr = itemName;
    pb.dirInfo.ioVRefNum = vRefNum;
    pb.dirInfo.ioDrDirID = dirID;
    pb.dirInfo.ioFDirIndex = -1;
    if (PBGetCatInfoSync(&pb) != noErr)
        return 0;
    const UInt16 count = pb.dirInfo.ioDrNmFls;
    for (UInt16 index = 1; index <= count; ++index) {
        pb = CInfoPBRec{};
        pb.dirInfo.ioNamePtr = itemName;
        pb.dirInfo.ioVRefNum = vRefNum;
        pb.dirInfo.ioDrDirID = dirID;
        pb.dirInfo.ioFDirIndex = static_cast<SInt16>(index);
        if (PBGetCatInfoSync(&pb) != noErr)
            continue;
        if ((pb.dirInfo.ioFlAttrib & kioFlAttribDirMask) && pstrcomp2(itemName, name))
            return pb.dirInfo.ioDrDirID;
    }
    return 0;
}

OSErr createImageAndJobFolders() {
    tPrintServerPrefs& f = *getMyPrintServerPrefs();
    // Copies of the folder IDs (the record is packed), written back by name.
    SInt32 ids[] = {f.imagesDirID, f.printJobsDirID, f.finishedJobsDirID, f.unknownJobsDirID, f.databaseDirID};
    const struct {
        const char* name;
        SInt32* field;
    } folders[] = {{kImagesFolderName, &ids[0]},       {kPrintJobsFolderName, &ids[1]},
                   {kFinishedJobsFolderName, &ids[2]}, {kUnknownJobsFolderName, &ids[3]},
                   {kDatabaseFolderName, &ids[4]},     {kSpoolGraphicsFolderName, nullptr}};
    OSErr result = noErr;
    for (const auto& folder : folders) {
        const OSErr err = findOrCreate(folder.name, folder.field);
        if (result == noErr)
            result = err;
    }
    f.imagesDirID = ids[0];
    f.printJobsDirID = ids[1];
    f.finishedJobsDirID = ids[2];
    f.unknownJobsDirID = ids[3];
    f.databaseDirID = ids[4];
    f.imagesVRefNum = f.printJobsVRefNum = f.finishedJobsVRefNum = f.unknownJobsVRefNum = f.databaseVRefNum =
        f.spoolVRefNum;
    return result;
}

bool validateSpoolerFolder() {
    tPrintServerPrefs& f = *getMyPrintServerPrefs();
    if (f.spoolVRefNum != kUnsetSpoolVolume) {
        if (auto path = files::FolderPath(f.spoolVRefNum, f.spoolDirID); path && files::IsFolderPath(*path))
            return true;
    }
    FSSpec folder{};
    if (!validateIfAliasHandle(folder, kPrintServerFolderAliasID))
        return false;
    const SInt32 id = folderIDOf(folder);
    if (id == 0)
        return false;
    f.spoolVRefNum = folder.vRefNum;
    f.spoolDirID = id;
    createImageAndJobFolders();
    return true;
}

namespace {

// The last launch that started, and how long a processor just launched may take before its lock shows it running:
// within that time a second launch would only start a copy that the first refuses.
bool gLaunchStarted = false;
UInt32 gLaunchStartedAt = 0;
constexpr UInt32 kLaunchStartingTicks = 20 * 60;
// How long a print waits for a processor that is still starting.
constexpr UInt32 kWaitForStartingTicks = 5 * 60;

} // namespace

void InstallPrintServerLaunchCalls(const PrintServerLaunchCalls& calls) {
    InstallEachGiven(gLaunchCalls, calls, &PrintServerLaunchCalls::processorRunning,
                     &PrintServerLaunchCalls::launchApplication);
    gLaunchStarted = false;
}

void ResetPrintServerLaunchCalls() {
    gLaunchCalls = PrintServerLaunchCalls{};
    gLaunchStarted = false;
}

bool IsProcessorRunning() {
    // Unknown counts as running: a second processor would take the same jobs.
    return ReadOr("PrintServerLaunchCalls.processorRunning", gLaunchCalls.processorRunning, true);
}

void LaunchSpoolerApp(bool fromJob) {
    if (fromJob && getMyPrintServerPrefs()->autoLaunchProcessor == 0)
        return;
    const auto running = [] { return IsProcessorRunning(); };
    if (running())
        return;
    // A processor launched a moment ago is still starting: one launch a print, and a later one waits for it.
    if (gLaunchStarted && TickCount() - gLaunchStartedAt < kLaunchStartingTicks) {
        const UInt32 until = TickCount() + kWaitForStartingTicks;
        while (!running() && TickCount() < until)
            Delay(6, nullptr);
        return;
    }
    const FSSpec applicationFolder = StationApplicationFolder();
    FSSpec bundle{};
    const OSErr made =
        FSMakeFSSpec(applicationFolder.vRefNum, applicationFolder.parID, CStr255_AC(kProcessorBundleName), &bundle);
    if (made != noErr && made != fnfErr) {
        displayFileResultCode(made);
        return;
    }
    // No copy elsewhere is tried. Each failure is reported once, here: the lack of memory by its own window, which
    // the operator can silence for the rest of the run.
    const OSErr launched = ReadOr("PrintServerLaunchCalls.launchApplication", gLaunchCalls.launchApplication,
                                  OSErr(paramErr), bundle, false, false);
    if (launched == noErr) {
        gLaunchStarted = true;
        gLaunchStartedAt = TickCount();
        return;
    }
    if (launched != memFullErr) {
        DisplayNormalMessage(
            ("Could not Start Spooler App because an Error occurred   " + std::to_string(launched)).c_str());
        return;
    }
    if (gDontWarnAgain)
        return;
    PoseModalWindow(kNoMemoryWindow, {}, [](TWindow& window, IDType) {
        if (const auto* warn = dynamic_cast<const TCheckBox*>(window.FindSubView(kDontWarnBox)))
            gDontWarnAgain = warn->IsOn();
    });
}
