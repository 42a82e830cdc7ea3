// The station's Cocoa-side dialogs: a window controller loaded from its window description and shown as a sheet
// over a window, or as a window of its own in front when there is none, held alive while it is up and dismissed
// by its OK button (tag 1) or any other dismiss button. Cancel puts the colour values back to those saved when
// the dialog opened and tells the station, which redraws with them. Also the one-way event the dialogs send the
// station itself.
#pragma once

#include "platform/appkit/windows/NSWindowController.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/MacAppTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DialogController : public std::enable_shared_from_this<DialogController> {
public:
    // Loads <bundle Resources>/<nibName>.ui; throws cocoa::WindowDescriptionError.
    DialogController(const std::string& nibName, std::vector<cocoa::NSConnection> connections);
    virtual ~DialogController();
    DialogController(const DialogController&) = delete;
    DialogController& operator=(const DialogController&) = delete;

    // A controller of the plain dialog's own description ("DialogController"); none when it is missing or cannot
    // be loaded.
    static std::shared_ptr<DialogController> controller();

    void setContextData(void* data) { contextData = data; }
    void* getContextData() const { return contextData; }

    // Sets the context, holds the controller until it is dismissed, shows its window as a sheet over `window`
    // (none: in front as a window of its own) and fills the controls (setupAll); `didEnd` hears the dismiss
    // button's tag. False when the window already has a sheet.
    bool beginSheetModalForWindow(const cocoa::NSWindow* window, std::function<void(long returnCode)> didEnd,
                                  void* contextInfo);
    // OK (tag 1) runs doOKHit, any other doCancelHit; then the window closes.
    void dismisserHit(long tag);
    virtual void setupAll() {}
    virtual void doOKHit() {}
    virtual void doCancelHit();
    bool isSheetUp() const { return fHold != nullptr; }

    cocoa::NSWindowController& windowController() { return fWindowController; }
    cocoa::NSWindow window() const { return fWindowController.window(); }

    // The OK and Cancel buttons ('okButton', 'cancelButton') every dialog description holds.
    static std::vector<cocoa::NSConnection> DismisserConnections();

protected:
    // Their actions: the dismiss with each button's tag.
    void connectDismissers();

    // A control of the loaded description; the load has checked that it is there and of its class.
    template <class Control> std::unique_ptr<Control> control(const char* name) {
        return std::make_unique<Control>(fWindowController.findObject(name, Control::Kind()));
    }

    void* contextData = nullptr;

private:
    cocoa::NSWindowController fWindowController;
    std::optional<cocoa::NSWindow> fHost;
    std::function<void(long)> fDidEnd;
    std::shared_ptr<DialogController> fHold;
};

// The station's signature (the receiver), and the event with which the colour dialogs tell it that the colour values
// changed (the point-of-sale text command "CancelOrder").
constexpr OSType kColorsChangedReceiver = FOUR_CHAR_CODE("HVKz");
constexpr OSType kSelfEventClass = FOUR_CHAR_CODE("SELF");
constexpr OSType kSelfEventID = FOUR_CHAR_CODE("SELF");
constexpr const char* kColorsChangedCommand = "CancelOrder";
// The window that waits for the point-of-sale order; Cancel sends the command only while it is open.
constexpr IDType kAuthorizationWindowIdentifier = FOUR_CHAR_CODE("auth");

// Sends the program of the signature an event of that class and id, with the text (when there is one) as its
// direct object, and waits at most `timeoutTicks` for the answer, which is not looked at. False when the program
// does not run or the event could not be delivered.
bool mySendAppleEventWithDataStringNoReply(OSType signature, OSType eventClass, OSType eventID, const char* text,
                                           UInt32 timeoutTicks);
