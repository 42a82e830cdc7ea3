/*
 * Takes events from helper programs over a socket and turns them into actions of the station. An
 * event crosses two threads: the handler given to the command server refuses one that maps to no
 * command and puts the rest in gQueue, and ServePendingScriptCommands, called on the main thread,
 * takes them out in turn and hands them to DoScriptCommand. That method carries out the command or
 * passes it to the barcode, burn or point-of-sale code. Barcode statuses leave their outcome in
 * gBarcodeAppDone and gAbortOperation for the code that waits on the helper.
 */
#include "station/app/ScriptCommands.h"

#include "foundation/Messages.h"
#include "platform/appkit/NSApplication.h"
#include "platform/macapp/TWindow.h"
#include "platform/processes/Processes.h"
#include "station/app/HelperApplications.h"
#include "station/app/ProcessLookup.h"
#include "station/app/SessionPrintQueue.h"
#include "station/app/SettingsCommand.h"
#include "station/app/TNelv2000Application.h"
#include "station/app/UtilitiesWindow.h"
#include "station/input/TImageFileList.h"
#include "station/input/TNELVFileHandler.h"
#include "station/printing/CDOutput.h"
#include "widgets/WindowLookup.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

// Becomes 1 on 'ok01'; nothing here sets it back. A 'qend' that follows then raises no alert.
SInt16 gBarcodeAppDone = 0;
// Set by 'qend' and by the statuses that end the sitting start (err0, err1, err3, abrt). 'ok02'
// and 'err2' are about erasing the device's data afterwards and leave it alone.
bool gAbortOperation = false;

namespace {

constexpr const char* kBarcodeClass = "barc";
constexpr const char* kCameraHelperClass = "cmra";
constexpr IDType kBarcodeWindowID = FOUR_CHAR_CODE("bcwd");
constexpr long kImageListRefreshChange = 1359;

// Guards gQueue, which the server's thread fills and the main thread empties.
std::mutex gQueueLock;
std::deque<ipc::AppleEvent> gQueue;

// The command table. Classes of their own: the barcode helper's statuses all map to the first status number (its
// event id tells them apart); the disc-burning helper ('burn') sends 'st01' to 'st09' for 1801 to 1809.
struct TableEntry {
    const char* eventClass;
    const char* eventID; // null: any id of the class
    long command;
};
// Compared exactly, capitals included. The first match wins, so an entry with a null id hides any
// later entry of its class.
constexpr TableEntry kTable[] = {
    {"aevt", "quit", kScriptQuit},
    {"aevt", "rapp", kScriptReopen},
    {kBarcodeClass, nullptr, kScriptHelperStatusFirst},
    {kCameraHelperClass, nullptr, kScriptCameraHelper},
    {"FB3a", nullptr, kScriptPointOfSale},
    {"nelv", "rfsh", kScriptRefreshImageList},
};

void ShowBarcodeStatus(const std::string& id) {
    struct Status {
        const char* id;
        bool abort;
        const char* message;
        bool quitHelper;
    };
    static constexpr Status kStatuses[] = {
        {"ok02", false, "Erasing PC-Card Photos and Data In Barcode Unit Were Successful!", false},
        {"err0", true,
         "Unable to Find Your Physical Barcode Device???\rPlease Retry the Start Sitting Process Again.\r\rIf Still "
         "Not Successful - Please contact tech support??",
         true},
        {"err1", true,
         "Unable to Match Barcode IDs with PC-Card Images???\rPlease Retry the Start Sitting Process Again.", true},
        {"err2", false,
         "Problem with Deleting Data in Barcode Device - You NEED to Delete Data Manually From the Device!!!", false},
        {"err3", true,
         "Folder Path is empty or contains bad characters???\rPlease Check Your Nelv-X Folder Paths.\r\rIf Still Not "
         "Successful, please call for tech support.",
         true},
        {"abrt", true, "Barcode Process Aborted by User;\rPlease Retry the Start Sitting Process Again.", true},
    };
    if (id == "ok01") {
        gBarcodeAppDone = 1;
        return;
    }
    // The helper's end sets the abort flag even after a good match. The alert needs two more
    // things: no 'ok01' so far, and a current handler that is starting a sitting. So 'ok01'
    // followed by 'qend' is silent, while 'qend' alone during the start is not.
    if (id == "qend") {
        gAbortOperation = true;
        const TNELVFileHandler* handler = getCurrentInputHandler();
        if (gBarcodeAppDone == 0 && handler != nullptr && handler->IsStartSitting())
            DisplayNormalMessage(
                "The Barcode Matching Has Unexpectedly Quit???\rPlease Retry the Start Sitting Process "
                "Again.\r\rIf Still Not Successful - Please contact tech support??");
        return;
    }
    for (const Status& status : kStatuses)
        if (id == status.id) {
            if (status.abort)
                gAbortOperation = true;
            DisplayNormalMessage(status.message);
            if (status.quitHelper)
                mySendDummyEvent(FOUR_CHAR_CODE("quit"));
            return;
        }
    // An id the station does not know is shown as its four characters.
    DisplayNormalMessage(id.c_str());
}

} // namespace

std::optional<long> ScriptCommandOfEvent(const ipc::AppleEvent& event) {
    for (const TableEntry& entry : kTable)
        if (event.eventClass == entry.eventClass && (entry.eventID == nullptr || event.eventID == entry.eventID))
            return entry.command;
    // Burn ids are worked out, not listed: 'st03' gives 1801 + ('3' - '1') = 1803. The length is
    // tested before the characters are read; 'st00' and 'st10' give nothing.
    if (event.eventClass == "burn" && event.eventID.size() == 4 && event.eventID.compare(0, 2, "st") == 0) {
        const char digit = event.eventID[3];
        if (event.eventID[2] == '0' && digit >= '1' && digit <= '9')
            return kScriptHelperStatusFirst + (digit - '1');
    }
    return std::nullopt;
}

bool DoHandleDoScriptCommandFromBarcodeApp(long command, const ipc::AppleEvent& event) {
    if (command < kScriptHelperStatusFirst || command > kScriptHelperStatusLast)
        return false;
    // A status of 1809 ('st09') is accepted like the others, with true as the result, but is not
    // passed on to the window.
    if (event.eventClass != kBarcodeClass) {
        // The disc-burning helper's statuses go to the burn-status window.
        if (command <= kScriptHelperStatusLast - 1)
            showCDImageThatWasBurned(SInt16(command));
        return true;
    }
    // The station comes forward and the barcode window is dismissed before the status is shown, so
    // that the message is not left behind another program or that window.
    MyBringApplicationToFront(kStationSignature, kApplicationProcessType);
    if (TWindow* barcode = FindWindowWithIdentifier(kBarcodeWindowID))
        barcode->Dismiss(FOUR_CHAR_CODE("but1"));
    ShowBarcodeStatus(event.eventID);
    return true;
}

void TNelv2000Application::DoScriptCommand(long command, const ipc::AppleEvent& event) {
    switch (command) {
    case kScriptQuit:
        DoScriptQuit();
        return;
    case kScriptReopen:
        // Brought to the front as the station brings its siblings: its front window comes forward (a modal one
        // stays in front of the rest), and the program is activated.
        if (TWindow* front = GetModalWindow() != nullptr ? GetModalWindow() : GetActiveWindow(false))
            front->Select();
        else if (TWindow* start = GetStartWindow(); start != nullptr && start->IsShown())
            start->Select();
        cocoa::NSApplication::sharedApplication().activateIgnoringOtherApps(true);
        return;
    case kScriptCameraHelper:
        if (event.eventClass == kCameraHelperClass)
            DisplayNormalMessage("Got Message from CameraApp");
        return;
    case kScriptPointOfSale:
        // The event was accepted when it was queued, before its content was looked at, so a
        // refusal found here goes to stderr and not back to the sender.
        if (const OSErr err = DoHandleDoScriptCommandFromTarnomyApp(event); err != noErr)
            std::fprintf(stderr, "Nelv-X: point-of-sale command '%s' refused: error %d\n", event.eventID.c_str(), err);
        return;
    case kScriptRefreshImageList:
        // The change is announced only while the preview window is open and the handler has a
        // list; otherwise the event is dropped, not kept for later.
        if (FindWindowWithIdentifier(kPreviewWindowIdentifier) != nullptr)
            if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && handler->GetFileList())
                handler->GetFileList()->Changed(kImageListRefreshChange, handler->GetFileList());
        return;
    default:
        DoHandleDoScriptCommandFromBarcodeApp(command, event);
    }
}

void TNelv2000Application::DoScriptQuit() {
    // The station always ends, without the confirmation alert; from another window it returns to the start window
    // first.
    TWindow* front = GetActiveWindow(false);
    // Both tests ask for a front window first: without that, a null front would equal a missing
    // start or utilities window, and the return to the start window would be skipped.
    const bool startOrUtilities =
        (front != nullptr && front == GetStartWindow()) || (front != nullptr && front == gUtilitiesWindow);
    if (!startOrUtilities)
        DoQuitCommand(false);
    DoMenuCommand(cQuitWithoutQuestions);
}

std::filesystem::path StationCommandSocket() {
    return processes::CommandSocketOf(processes::ProgramNameOfSignature(kStationSignature));
}

std::unique_ptr<ipc::CommandServer> StartScriptCommandServer(const std::filesystem::path& socket) {
    auto server = std::make_unique<ipc::CommandServer>(
        socket,
        [](const ipc::AppleEvent& event) -> std::optional<ipc::AEDescriptor> {
            // An unknown event is refused here, while the sender can still be told. The look-up
            // reads constant data, so it needs no lock on this thread. An accepted event returns
            // nothing, and does so before it has been carried out.
            if (!ScriptCommandOfEvent(event))
                return ipc::AEDescriptor::descriptorWithString("ERROR: unknown command '" + event.eventClass + "' '" +
                                                               event.eventID + "'");
            std::lock_guard<std::mutex> lock(gQueueLock);
            gQueue.push_back(event);
            return std::nullopt;
        },
        [](const std::string& line) { std::fprintf(stderr, "Nelv-X: %s\n", line.c_str()); });
    std::string error;
    if (!server->start(&error)) {
        std::fprintf(stderr, "Nelv-X: no command interface: %s\n", error.c_str());
        return nullptr;
    }
    return server;
}

void ServePendingScriptCommands(TNelv2000Application& application) {
    for (;;) {
        ipc::AppleEvent event;
        {
            // The lock covers the removal alone. Held during the command it would stop the
            // server's thread from queuing, and a command that came back to this function would
            // lock the same mutex twice. The event leaves the queue before it is carried out, so
            // such a nested call cannot run it again; events that arrive meanwhile are served by
            // this same loop.
            std::lock_guard<std::mutex> lock(gQueueLock);
            if (gQueue.empty())
                return;
            event = std::move(gQueue.front());
            gQueue.pop_front();
        }
        if (const std::optional<long> command = ScriptCommandOfEvent(event))
            application.DoScriptCommand(*command, event);
    }
}
