// The print processor's application object: it has no documents, only the status window of the processing
// controller. Its start-up finds or makes every folder the processor works in and then starts the controller; its
// commands empty the spool folder's folders; a quit from outside is refused while a job is under way.
#pragma once

#include "platform/macapp/TApplication.h"

#include <filesystem>
#include <memory>
#include <string>

namespace processor {
class TProcessorCommands;
}

constexpr OSType kProcessorSignature = FOUR_CHAR_CODE("HVKb");
inline constexpr const char* kProcessorProgramName = "Nelv-Processor";

// Commands the application carries out itself.
enum : CommandNumber {
    cProcessorAbout = 1,
    cProcessorNothing20 = 20,
    cProcessorPreferences = 1001,
    cEmptyPrintJobsFolder = 1003,
    cEmptyUnknownJobsFolder = 1004,
    cEmptyImagesFolder = 1005,
    cEmptyEverything = 1006,
    cExportSettings = 1008,
    cImportSettings = 1009,
    cEmptyFinishedJobsFolder = 1010,
    cEmptyGroupPhotoFolder = 1011,
    cStartController = 1101,
    cShowProcessorWindow1004 = 1351, // the print-count window
    // A request to end from outside (SIGTERM): processing off, then the quit, without questions.
    cProcessorQuitNow = 8888,
};
// The menus of the menu bar: the application's and File.
constexpr SInt16 kProcessorMenuBar[] = {1, 2};
// The script command of a quit.
constexpr long kScriptQuit = 44;
// The script command of a reopen: the status window comes to the front.
constexpr long kScriptReopen = 45;
// The alert that asks before a folder is emptied (^0 the folder's title; answer 1 goes ahead).
constexpr SInt16 kEmptyFolderAlert = 1002;

inline constexpr const char* kAnotherCopyText = "Another version of Nelv-Processor is already running\xC9";
inline constexpr const char* kBusyText = "Nelv-Processor is currently BUSY!\r\rIf you want to Quit - Press the Pause "
                                         "Button First and Press the Exit Button.";
inline constexpr const char* kNoSpoolForCleanUpText = "Point to valid Printserver folder first";

class TBackgroundPrintApp : public TApplication {
public:
    TBackgroundPrintApp();
    ~TBackgroundPrintApp() override;

    // Start-up
    void DoInitialState() override;
    void IBackgroundPrintApp();
    // True once the operator held Shift at start ("Special Startup…"): processing then stays paused.
    bool CheckForSpecialStartup();
    bool IsSpecialStartup() const { return fSpecialStartup; }

    // The preferences window's end: OK saves the settings and the folders chosen in it; Cancel reads the settings
    // again and finds the stored processed-jobs, print-to-file and spool folders again, dropping what was chosen.
    void ClosePreferencesWindow(bool ok);

    // Commands
    // The status window's about button ('bout'), which the window passes on, opens the about window.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoSetupMenus() override;
    void DoMenuCommand(CommandNumber commandNumber) override;
    // A quit (44) is refused with the busy message while a job is under way; a reopen (45) brings the status
    // window forward; other commands are not handled.
    void DoScriptCommand(long command);
    // Whether a quit now would leave a job half done.
    bool IsBusy() const;

    // Command interface
    // The socket the start-up serves other programs' commands on, once this copy holds the single-instance lock
    // (the program sets it; nothing is served without it).
    void ServeCommandsOn(std::filesystem::path socket) { fCommandSocket = std::move(socket); }
    bool IsServingCommands() const;
    // Carries out the commands queued by the command interface, on the main thread.
    void ServePendingCommands();
    bool DoIdle(IdlePhase phase) override;

protected:
    // The second copy refused (the single-instance lock); the test's process overrides it.
    virtual bool IsAnotherCopyRunning();
    // Whether this copy holds the lock of the spool folder in use (or there is none), else says why not.
    bool HoldsSpoolFolder();
    virtual void EndProcess();
    virtual UInt32 HeldModifiers();

private:
    void StartController();
    // Emptying folders, each after alert 1002 answered 1.
    void EmptyFolders(CommandNumber command);
    bool AskToEmpty(const char* title);

    bool fSpecialStartup = false;
    std::filesystem::path fCommandSocket;
    std::unique_ptr<processor::TProcessorCommands> fCommands;
};

extern TBackgroundPrintApp* gBackgroundPrintApp;

// The system-version flag.
void setIsOSXVersion(bool on);
bool isOSXVersion();
