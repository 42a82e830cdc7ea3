// The commands helper programs and the system send the station (the events of the command interface, each mapped
// by the table below to a script command number), and the local server that takes them: a socket in the user's
// runtime folder that serves only peers of the same user. The server's thread only queues a command; the
// application carries it out on the main thread, between events.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/ipc/CommandInterface.h"

#include <filesystem>
#include <memory>
#include <optional>

class TNelv2000Application;

// Script command numbers.
enum : long {
    kScriptQuit = 44,
    kScriptReopen = 45,              // the reopen event the station itself sends its siblings to bring them forward
    kScriptHelperStatusFirst = 1801, // the barcode helper's statuses, and the disc-burning helper's 1801 to 1809
    kScriptHelperStatusLast = 1809,
    kScriptCameraHelper = 1900,
    kScriptPointOfSale = 2000,
    kScriptRefreshImageList = 3000,
};

// Set when the barcode helper reports its matching complete; the sitting start clears both before it starts the
// helper and reads them while it waits.
extern SInt16 gBarcodeAppDone;
extern bool gAbortOperation;

// The script command of an event (class and id); nothing for an event the table does not name.
std::optional<long> ScriptCommandOfEvent(const ipc::AppleEvent& event);

// The barcode helper's statuses (class 'barc'), and the disc-burn status of any other class: only commands 1801 to
// 1809, and then true.
bool DoHandleDoScriptCommandFromBarcodeApp(long command, const ipc::AppleEvent& event);

// Starts serving the station's commands on `socket`: nothing when it cannot be made (the reason on stderr).
std::unique_ptr<ipc::CommandServer> StartScriptCommandServer(const std::filesystem::path& socket);
// The station's own socket in the user's runtime folder.
std::filesystem::path StationCommandSocket();
// Carries out the commands the server queued, in their order, on the calling (main) thread.
void ServePendingScriptCommands(TNelv2000Application& application);
