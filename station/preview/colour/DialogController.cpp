#include "station/preview/colour/DialogController.h"

#include "platform/appkit/NSLog.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "platform/processes/Processes.h"
#include "station/picturefiles/PerImageRecords.h"
#include "widgets/WindowLookup.h"

#include <system_error>

namespace {

constexpr const char* kDialogNib = "DialogController";
// Cancel waits a little longer for the station than a slider does.
constexpr UInt32 kCancelTimeoutTicks = 3;

// Lets a dismissed dialog go on the framework's next command pass: the button that dismissed it lies inside the
// window the controller owns and is still reporting its click.
class TReleaseDialogCommand : public TCommand {
public:
    explicit TReleaseDialogCommand(std::shared_ptr<DialogController> dialog) : fDialog(std::move(dialog)) {}
    void DoIt() override { fDialog.reset(); }

private:
    std::shared_ptr<DialogController> fDialog;
};

} // namespace

DialogController::DialogController(const std::string& nibName, std::vector<cocoa::NSConnection> connections)
    : fWindowController(cocoa::NSWindowController::DescriptionPath(nibName), std::move(connections)) {}

DialogController::~DialogController() = default;

std::shared_ptr<DialogController> DialogController::controller() {
    std::error_code ec;
    if (!cocoa::WindowsAvailable() ||
        !std::filesystem::exists(cocoa::NSWindowController::DescriptionPath(kDialogNib), ec))
        return nullptr;
    try {
        auto made = std::make_shared<DialogController>(kDialogNib, DismisserConnections());
        made->connectDismissers();
        return made;
    } catch (const cocoa::WindowDescriptionError& error) {
        cocoa::NSLog(error.what());
        return nullptr;
    }
}

bool DialogController::beginSheetModalForWindow(const cocoa::NSWindow* window, std::function<void(long)> didEnd,
                                                void* contextInfo) {
    if (isSheetUp())
        return false;
    setContextData(contextInfo);
    fDidEnd = std::move(didEnd);
    if (window != nullptr) {
        cocoa::NSWindow host = *window;
        // The sheet's end comes from dismisserHit; the completion only lets the controller go.
        if (!host.beginSheet(this->window(), [self = weak_from_this()](cocoa::NSInteger) {
                if (auto held = self.lock())
                    held->fHold = nullptr;
            }))
            return false;
        fHost = host;
    } else {
        fHost.reset();
        this->window().makeKeyAndOrderFront();
    }
    fHold = shared_from_this();
    setupAll();
    return true;
}

std::vector<cocoa::NSConnection> DialogController::DismisserConnections() {
    return {cocoa::ActionSender("okButton"), cocoa::ActionSender("cancelButton")};
}

void DialogController::connectDismissers() {
    // The buttons lie in the window the controller owns: they never outlive it.
    for (const char* button : {"okButton", "cancelButton"})
        fWindowController.connectAction(button, [this, button] { dismisserHit(fWindowController.tag(button)); });
}

void DialogController::dismisserHit(long tag) {
    if (tag == 1)
        doOKHit();
    else
        doCancelHit();
    // Kept until the end of this call at least: ending the sheet lets the controller go.
    std::shared_ptr<DialogController> keep = shared_from_this();
    std::function<void(long)> didEnd = std::move(fDidEnd);
    fDidEnd = nullptr;
    if (fHost)
        fHost->endSheet(window(), tag);
    window().close();
    fHost.reset();
    fHold = nullptr;
    if (didEnd)
        didEnd(tag);
    // Within the framework's loop the controller (and its window) goes once the click is over; without one (tests
    // of the panel alone) the last holder lets it go.
    if (gApplication != nullptr)
        gApplication->PostCommand(new TReleaseDialogCommand(std::move(keep)));
}

void DialogController::doCancelHit() {
    RestoreDefaults();
    // The station takes the command as the point of sale cancelling its order: its only effect is on the window that
    // waits for that order, and without one the operator would only be told of an order cancelled that never was.
    if (FindWindowWithIdentifier(kAuthorizationWindowIdentifier) != nullptr)
        mySendAppleEventWithDataStringNoReply(kColorsChangedReceiver, kSelfEventClass, kSelfEventID,
                                              kColorsChangedCommand, kCancelTimeoutTicks);
}

bool mySendAppleEventWithDataStringNoReply(OSType signature, OSType eventClass, OSType eventID, const char* text,
                                           UInt32 timeoutTicks) {
    const std::filesystem::path socket = processes::CommandSocketOf(processes::ProgramNameOfSignature(signature));
    std::error_code ec;
    if (socket.empty() || !std::filesystem::exists(socket, ec))
        return false;
    ipc::AppleEvent event{processes::SignatureText(eventClass), processes::SignatureText(eventID), std::nullopt};
    if (text != nullptr)
        event.directObject = ipc::AEDescriptor::descriptorWithString(text);
    return ipc::SendCommand(socket, event, double(timeoutTicks) / 60.0).delivered;
}
