// Every event goes through SendToSignature: the helper's socket is the one its signature names (platform/processes),
// a helper that serves none is procNotFound, an event that is not taken in time is errAETimeout (waiting for the
// reply) or connectionInvalid, and a reply record's 'errn' is the handler's error. The Finder is the desktop: a file
// it is asked to open goes to the freedesktop opener, by path, never through a shell.
#include "station/app/HelperApplications.h"

#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StringUtils.h"
#include "platform/aliases/Aliases.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/posix/DesktopOpen.h"
#include "platform/processes/Processes.h"
#include "prefs/FolderReferences.h"
#include "prefs/InputPrefs.h"
#include "station/app/AppleScripts.h"
#include "station/app/DebugConsole.h"
#include "station/app/FileDialogs.h"
#include "station/app/ProcessLookup.h"
#include "station/app/ShellGlobals.h"
#include "station/app/StationFolderTree.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr size_t kReplyFieldBytes = sizeof(hvkAppleEventDataStruct::reply);
constexpr size_t kSentCommandChars = 255;
constexpr size_t kReplyDataLogBytes = 500;
constexpr UInt32 kFrontAttemptTicks = 60;
constexpr UInt32 kAfterQuitScriptTicks = 120;
constexpr UInt32 kBackupAppearTicks = 600;
constexpr SInt16 kImageEditorPrompt = 20;
constexpr SInt16 kCameraAppPrompt = 28;
constexpr size_t kCameraAppNameChars = 20;

std::mutex gOpenerLock;
std::string gOpener = "xdg-open";

std::string DesktopOpener() {
    std::lock_guard lock(gOpenerLock);
    return gOpener;
}

std::string FourChars(OSType code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((code >> shift) & 0xFF);
    return text;
}

struct SendOutcome {
    OSErr err = noErr;
    std::optional<ipc::AEDescriptor> reply;
};

SendOutcome SendToSignature(OSType signature, const ipc::AppleEvent& event, bool waitReply, UInt32 timeoutTicks) {
    SendOutcome outcome;
    const std::string program = processes::ProgramNameOfSignature(signature);
    const fs::path socket = processes::CommandSocketOf(program);
    std::error_code ec;
    if (socket.empty() || !fs::exists(socket, ec)) {
        outcome.err = procNotFound;
        WriteToDebugConsole("'" + event.eventClass + "' '" + event.eventID + "' not sent: " + program +
                            " does not run");
        return outcome;
    }
    ipc::CommandResult result = waitReply ? ipc::SendCommand(socket, event, double(timeoutTicks) / 60.0)
                                          : ipc::PostCommand(socket, event, double(kNoReplyDeliveryTicks) / 60.0);
    if (!result.delivered) {
        outcome.err = waitReply ? errAETimeout : connectionInvalid;
        WriteToDebugConsole("'" + event.eventClass + "' '" + event.eventID + "' to " + program +
                            " failed: " + result.error);
        return outcome;
    }
    outcome.reply = std::move(result.reply);
    if (outcome.reply)
        if (const ipc::AEDescriptor* errn = outcome.reply->paramForKeyword("errn"); errn && !errn->isList) {
            try {
                outcome.err = OSErr(std::stoi(errn->text));
            } catch (const std::exception&) {
                outcome.err = errAEEventNotHandled;
            }
        }
    return outcome;
}

std::optional<fs::path> AbsolutePathOf(const FSSpec& spec) {
    std::optional<fs::path> path = files::SpecPath(spec);
    if (path && path->is_absolute())
        return path;
    return std::nullopt;
}

// The framework's open-documents command of one file: its direct object a list of one alias descriptor.
std::optional<ipc::AppleEvent> OpenDocumentsEvent(const FSSpec& file) {
    const std::optional<fs::path> path = AbsolutePathOf(file);
    if (!path)
        return std::nullopt;
    return ipc::AppleEvent{
        "aevt", "odoc",
        ipc::AEDescriptor::listDescriptor({ipc::AEDescriptor::typedDescriptor("alis", path->lexically_normal())})};
}

OSErr SendOpenDocuments(OSType signature, const FSSpec& file) {
    const std::optional<ipc::AppleEvent> event = OpenDocumentsEvent(file);
    if (!event)
        return fnfErr;
    return SendToSignature(signature, *event, true, kDefaultReplyTicks).err;
}

bool BringToFrontQuietly(OSType signature) {
    ProcessSerialNumber psn{};
    if (MyFindProcessNew(signature, kApplicationProcessType, &psn) != noErr)
        return false;
    processes::AskToComeToFront(processes::ProgramNameOfSignature(signature));
    return true;
}

// A helper bundle of the application folder, started with the item as its document; a helper that runs already
// gets the open-documents event.
OSErr LaunchHelperWithDocument(const char* bundleName, const FSSpec* item) {
    if (item == nullptr)
        return paramErr;
    const std::optional<fs::path> document = AbsolutePathOf(*item);
    if (!document)
        return fnfErr;
    const std::string program = processes::ProgramNameOfBundle(bundleName);
    if (processes::IsProgramRunning(program)) {
        const std::optional<ipc::AppleEvent> event = OpenDocumentsEvent(*item);
        const fs::path socket = processes::CommandSocketOf(program);
        const ipc::CommandResult result = ipc::SendCommand(socket, *event, double(kDefaultReplyTicks) / 60.0);
        return result.delivered ? OSErr(noErr) : OSErr(connectionInvalid);
    }
    FSSpec app{};
    Str255 name;
    StringToPascal(bundleName, name);
    FSMakeFSSpec(appvRefNum, appDirID, name, &app);
    const std::optional<fs::path> bundle = files::SpecPath(app);
    if (!bundle)
        return fnfErr;
    std::string detail;
    const OSErr err = processes::LaunchBundle(*bundle, true, &detail, {document->lexically_normal().string()});
    if (err != noErr)
        WriteToDebugConsole(std::string(bundleName) + " not started: " + detail);
    return err;
}

// The first visible file of the folder and its creator. A program of this system has no creator code, so an
// alias file of one has '????' too: whether a file was found, not the creator, tells an empty folder.
bool FirstVisibleFile(const FSSpec& folder, FSSpec* first, OSType* creator);

void ShowMissingScript(const char* scriptName) {
    DisplayNormalMessage(("You are missing the script called:\r" + std::string(scriptName)).c_str());
}

// The application the operator chooses (with the prompt), remembered as the only alias file of its helper folder.
bool ChooseAndRememberApplication(SInt16 prompt, const FSSpec& folder, SInt16 folderKind, FSSpec* choice) {
    FSSpec chosen = folder;
    if (MyChooseFile(&chosen, kApplicationProcessType, prompt) != noErr)
        return false;
    deleteAllFilesInFolder(folder);
    writeAliasFile(chosen, folderKind);
    if (choice)
        *choice = chosen;
    return true;
}

} // namespace

OSErr LaunchTheDocument(FSSpec* item) {
    return LaunchHelperWithDocument("Nelv-DataBurn.app", item);
}

OSErr LaunchTheDocument2(FSSpec* item) {
    return LaunchHelperWithDocument("Nelv-Barcode.app", item);
}

OSErr mySendDummyEvent(OSType id) {
    return SendToSignature(kBarcodeSignature, ipc::AppleEvent{"HVKz", FourChars(id), std::nullopt}, false, 0).err;
}

OSErr mySendStartOrderEvent() {
    const ipc::AppleEvent event{"NELV", "AAAA", ipc::AEDescriptor::descriptorWithString("StartNewOrder")};
    const OSErr err = SendToSignature(kPointOfSaleSignature, event, false, 0).err;
    if (err != noErr)
        DisplayNormalMessage(("Unable to send the StartNewOrder event (AESend), error " + std::to_string(err)).c_str());
    return err;
}

OSErr mySendOpenFileAppleEvent(OSType signature, FSSpec file) {
    ProcessSerialNumber psn{};
    if (MyFindProcessNew(signature, kApplicationProcessType, &psn) != noErr) {
        // Started with the file as its document: a program just launched does not take events yet.
        const std::optional<fs::path> document = AbsolutePathOf(file);
        if (!document)
            return fnfErr;
        const std::string program = processes::ProgramNameOfSignature(signature);
        const fs::path folder = files::FolderPath(appvRefNum, appDirID).value_or(fs::path());
        std::string detail;
        const OSErr err = processes::LaunchBundle(folder / (program + ".app"), true, &detail,
                                                  {document->lexically_normal().string()});
        if (err != noErr) {
            WriteToDebugConsole("mySendOpenFileAppleEvent: " + detail);
            ReportLaunchFailure(err, false); // as a launch by signature reports it
        }
        return err;
    }
    MyBringApplicationToFront(signature, kApplicationProcessType);
    return SendOpenDocuments(signature, file);
}

OSErr sendOpenFileAppleEventToAppWithAppFSSpecNew(OSType signature, FSSpec file, FSSpec /*app*/) {
    MyBringApplicationToFront(signature, kApplicationProcessType);
    return SendOpenDocuments(signature, file);
}

OSErr sendOpenFileAppleEventToAppWithAppFSSpec(OSType signature, FSSpec file, FSSpec app) {
    ProcessSerialNumber psn{};
    if (MyFindProcessNew(signature, kApplicationProcessType, &psn) != noErr) {
        const std::optional<fs::path> bundle = files::SpecPath(app);
        const std::optional<fs::path> document = AbsolutePathOf(file);
        if (!document)
            return fnfErr;
        std::string detail = "the application file names no path";
        OSErr err = fnfErr;
        if (bundle)
            err = processes::LaunchBundle(*bundle, true, &detail, {document->lexically_normal().string()});
        if (err != noErr) {
            WriteToDebugConsole("sendOpenFileAppleEventToAppWithAppFSSpec: " + detail);
            if (err != opWrErr)
                ReportLaunchFailure(err, true); // as a launch by file with error messages reports it
        }
        return err;
    }
    MyBringApplicationToFront(signature, kApplicationProcessType);
    UInt32 finalTicks = 0;
    Delay(kFrontAttemptTicks, &finalTicks);
    return SendOpenDocuments(signature, file);
}

OSErr sendOpenFileAppleEventToAppWithAppFSSpec2(OSType signature, FSSpec file) {
    const UInt32 start = TickCount();
    bool inFront = false;
    for (;;) {
        inFront = BringToFrontQuietly(signature);
        if (inFront || TickCount() - start >= kFrontAttemptTicks)
            break;
        UInt32 finalTicks = 0;
        Delay(1, &finalTicks);
    }
    if (!inFront) {
        DisplayNormalMessage("Unable to Launch the Backup App");
        return procNotFound;
    }
    return SendOpenDocuments(signature, file);
}

OSErr myJumpToImageEditorWithFile(FSSpec image) {
    FSSpec valid = image;
    if (GetValidFileFSSpec(GetFullFileName(image), valid, false, true) == noErr)
        image = valid;
    if (BringToFrontQuietly(kImageEditorSignature)) {
        sendOpenFileAppleEventToAppWithAppFSSpecNew(kImageEditorSignature, image, FSSpec{});
        return noErr;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        FSSpec aliasFile{};
        OSType creator = kUnknownCreator;
        if (FirstVisibleFile(gImageEditorFolder, &aliasFile, &creator)) {
            sendOpenFileAppleEventToAppWithAppFSSpec(creator, image, AliasFileToFSSpec(aliasFile));
            return noErr;
        }
        if (attempt > 0 ||
            !ChooseAndRememberApplication(kImageEditorPrompt, gImageEditorFolder, kImageEditorFolder, nullptr))
            break;
    }
    return fnfErr;
}

OSErr myJumpToApp(FSSpec* folder, bool show) {
    if (folder == nullptr)
        return paramErr;
    OSErr err = fnfErr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        FSSpec aliasFile{};
        OSType creator = kUnknownCreator;
        const bool found = FirstVisibleFile(*folder, &aliasFile, &creator);
        err = found ? LaunchApplicationByFSSpec(AliasFileToFSSpec(aliasFile), false, show) : OSErr(fnfErr);
        if (err == noErr || attempt > 0)
            break;
        // The application the alias led to is gone: on this system that is fnfErr, where the alias's own
        // resource missing was resNotFound.
        if (found && err != resNotFound && err != fnfErr)
            break; // any other launch error is the caller's
        FSSpec choice{};
        if (!ChooseAndRememberApplication(kCameraAppPrompt, *folder, kCameraApplicationFolder, &choice))
            break;
        if (tInputPrefs* input = getMyInputPrefs()) {
            const size_t n = std::min<size_t>(choice.name[0], kCameraAppNameChars);
            input->cameraAppName[0] = UInt8(n);
            std::memcpy(input->cameraAppName + 1, choice.name + 1, n);
        }
    }
    return err;
}

FSSpec AliasFileToFSSpec(FSSpec aliasFile) {
    FSSpec target = aliasFile;
    Boolean isFolder = false;
    Boolean wasAliased = false;
    if (ResolveAliasFile(&target, true, &isFolder, &wasAliased) != noErr || !wasAliased)
        return FSSpec{};
    return target;
}

OSType getFSSpecOfFirstFileInDir(FSSpec folder, FSSpec* first) {
    OSType creator = kUnknownCreator;
    FirstVisibleFile(folder, first, &creator);
    return creator;
}

namespace {

bool FirstVisibleFile(const FSSpec& folder, FSSpec* first, OSType* creator) {
    *creator = kUnknownCreator;
    CInfoPBRec folderInfo{};
    if (readFolderItself(folder.vRefNum, folder.parID, nullptr, &folderInfo) != noErr) {
        *creator = kFolderUnreadable;
        return false;
    }
    const SInt16 count = SInt16(folderInfo.dirInfo.ioDrNmFls);
    for (SInt16 index = 1; index <= count; ++index) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(folder.vRefNum, folder.parID, index, name, &pb) != noErr)
            continue;
        if (IsFolder(pb) || !IsVisible(pb))
            continue;
        if (first) {
            *first = FSSpec{};
            first->vRefNum = folder.vRefNum;
            first->parID = folder.parID;
            const size_t n = std::min<size_t>(name[0], sizeof(first->name) - 1);
            first->name[0] = UInt8(n);
            std::memcpy(first->name + 1, name + 1, n);
        }
        *creator = pb.hFileInfo.ioFlFndrInfo.fdCreator;
        return true;
    }
    return false;
}

} // namespace

Boolean getFSSpecOfFirstFileInDirectory(FSSpec folder, FSSpec* first) {
    OSType creator = kUnknownCreator;
    return FirstVisibleFile(folder, first, &creator);
}

OSErr mySendAppleEventWithReply(OSType signature, OSType eventClass, OSType eventID, hvkAppleEventDataStruct* rec) {
    if (rec == nullptr)
        return -1;
    ipc::AppleEvent event{FourChars(eventClass), FourChars(eventID), std::nullopt};
    const size_t commandLength = std::min(strnlen(rec->command, sizeof rec->command), kSentCommandChars);
    event.parameters.emplace_back("cmd0",
                                  ipc::AEDescriptor::descriptorWithString(std::string(rec->command, commandLength)));
    if (rec->dataLength > 0) {
        const size_t bytes = std::min<size_t>(size_t(rec->dataLength), sizeof rec->data);
        event.parameters.emplace_back("data",
                                      ipc::AEDescriptor::typedDescriptor("TEXT", std::string(rec->data, bytes)));
    }
    const UInt32 ticks = rec->timeout > 0 ? UInt32(std::min<SInt32>(rec->timeout, 0x7FFFFFFF / 60)) * 60 : 0;
    const SendOutcome outcome = SendToSignature(signature, event, true, ticks);
    if (outcome.err != noErr || !outcome.reply)
        return outcome.err;
    const ipc::AEDescriptor& reply = *outcome.reply;
    const ipc::AEDescriptor* resp = reply.paramForKeyword("resp");
    if (resp && !resp->isList && !resp->isRecord) {
        // The reply field holds 1000 bytes: a longer reply is cut, and the zero always fits.
        const size_t n = std::min(resp->text.size(), kReplyFieldBytes - 1);
        std::memcpy(rec->reply, resp->text.data(), n);
        rec->reply[n] = '\0';
    } else {
        DisplayNormalMessage("Nelv-X message->HasParameter(hvkRespType) -- does NOT Exist????");
    }
    const ipc::AEDescriptor* data = reply.paramForKeyword("data");
    if (data && data->type == "TEXT")
        WriteToDebugConsole("camera helper data: " + data->text.substr(0, kReplyDataLogBytes));
    else if (rec->expectedReplyLength != 0)
        DisplayNormalMessage("Expecting to Read Back replyParamDataLength - BUT NOTHTING???");
    return outcome.err;
}

OSErr mySendAEWithReplyToCameraApp(hvkAppleEventDataStruct* rec) {
    return mySendAppleEventWithReply(kCameraHelperSignature, FOUR_CHAR_CODE("cmra"), FOUR_CHAR_CODE("cmds"), rec);
}

OSErr mySendAppleEventWithNoReply(OSType signature, OSType eventClass, OSType eventID) {
    return SendToSignature(signature, ipc::AppleEvent{FourChars(eventClass), FourChars(eventID), std::nullopt}, false,
                           0)
        .err;
}

OSErr mySendAEWithReplyToCameraApp_Test() {
    hvkAppleEventDataStruct rec{};
    std::strcpy(rec.command, "TestCommand");
    rec.dataLength = 0;
    rec.expectedReplyLength = 10;
    rec.timeout = 0;
    return mySendAEWithReplyToCameraApp(&rec);
}

OSErr myJumpToBackupAppWithFile(FSSpec item) {
    ProcessSerialNumber psn{};
    if (MyFindProcessNew(kBackupAppSignature, kApplicationProcessType, &psn) == noErr) {
        if (RunScriptAndWait(ScriptFileSpec(kQuitBackupAppScript)) == fnfErr)
            ShowMissingScript(kQuitBackupAppScript);
        UInt32 finalTicks = 0;
        Delay(kAfterQuitScriptTicks, &finalTicks);
    }
    if (!ScriptExists(kWriteToCDScriptVelmoToast)) {
        ShowMissingScript(kWriteToCDScriptVelmoToast);
        return -1;
    }
    if (!ScriptExists(kLaunchBackupAppScript)) {
        ShowMissingScript(kLaunchBackupAppScript);
        return -1;
    }
    RunScriptAndWait(ScriptFileSpec(kLaunchBackupAppScript));
    const UInt32 start = TickCount();
    while (MyFindProcessNew(kBackupAppSignature, kApplicationProcessType, &psn) != noErr) {
        if (TickCount() - start >= kBackupAppearTicks) {
            DisplayNormalMessage("Unable to Launch Backup App");
            return -1;
        }
        UInt32 finalTicks = 0;
        Delay(1, &finalTicks);
    }
    return sendOpenFileAppleEventToAppWithAppFSSpec2(kBackupAppSignature, item);
}

void SetDesktopOpener(const std::string& opener) {
    std::lock_guard lock(gOpenerLock);
    gOpener = opener.empty() ? "xdg-open" : opener;
}

OSErr FinderLaunch(long count, const FSSpec* items) {
    if (count <= 0 || items == nullptr)
        return paramErr;
    OSErr first = noErr;
    for (long i = 0; i < count; ++i) {
        OSErr err = noErr;
        std::error_code ec;
        const std::optional<fs::path> path = files::SpecPath(items[i]);
        std::string why;
        if (!path || !fs::exists(*path, ec))
            err = fnfErr;
        else if (!posix::OpenWithDesktop(*path, &why, DesktopOpener()))
            err = connectionInvalid;
        if (err != noErr)
            WriteToDebugConsole("FinderLaunch: " + (path ? path->string() : std::string("?")) + " not opened (" +
                                (why.empty() ? std::to_string(err) : why) + ")");
        if (first == noErr)
            first = err;
    }
    return first;
}
