/*
 * Builds the about box, fills it in and keeps it alive while it is on screen. The factory method
 * loads the window description and has awakeFromNib set the logo, title, version and serial
 * number; a failure to load ends in an alert and a null pointer. Once shown, the controller holds
 * a shared reference to itself in fHold, since its creator lets go at once. Dismissing gives that
 * reference up, through a posted command when there is an application, so that the controller
 * outlasts the click that closed it. The other buttons compose an email address or look up the
 * support page and pass it to openURL.
 */
#include "station/app/about/NewAboutBoxController.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/appkit/windows/NSImageView.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "prefs/SettingsFiles.h"
#include "station/app/AboutBoxTexts.h"

#include <system_error>

namespace {

constexpr const char* kDefaultLogo = "aboutLogo.jpg";
constexpr const char* kLogoKey = "NelvAboutLogo";
constexpr const char* kSupportPageKey = "NelvSupportURL";
constexpr long kProductInfoTag = 887;
constexpr const char* kEmailFormFile = "registerEmailForm.plist";

// Carries a reference to the controller until the command runs. DoIt drops it, which destroys the
// controller if nobody else holds one; a command deleted without running drops it through its
// member.
class TReleaseAboutBoxCommand : public TCommand {
public:
    explicit TReleaseAboutBoxCommand(std::shared_ptr<NewAboutBoxController> about) : fAbout(std::move(about)) {}
    void DoIt() override { fAbout.reset(); }

private:
    std::shared_ptr<NewAboutBoxController> fAbout;
};

// A function-local static, empty until a test sets it. It is returned by reference so that the
// setter can assign to it.
std::function<bool(const std::string&)>& openURLForTests() {
    static std::function<bool(const std::string&)> open;
    return open;
}

bool openURL(const std::string& address) {
    if (openURLForTests())
        return openURLForTests()(address);
    return cocoa::NSWorkspace::sharedWorkspace().openURL(address);
}

// Runs modally, so the caller goes on only after the operator has dismissed the panel.
void alert(const std::string& message, const std::string& information) {
    cocoa::NSAlert panel;
    panel.setMessageText(message);
    panel.setInformativeText(information);
    panel.addButtonWithTitle("OK");
    panel.runModal();
}

// Only an absent display name falls back to the executable's name, and an absent executable name
// to an empty string. A display name that is present but empty is returned as it is.
std::string displayName() {
    if (std::optional<std::string> name = cocoa::InfoString("CFBundleDisplayName"))
        return *name;
    return cocoa::InfoString("CFBundleExecutable").value_or(std::string());
}

std::string shortVersion() {
    return cocoa::InfoString("CFBundleShortVersionString").value_or(std::string());
}

// The outlets and buttons the window description is to connect. They are matched by string, so a
// renamed one has to be changed here, in the description and wherever this controller looks it up.
std::vector<cocoa::NSConnection> connections() {
    return {cocoa::Outlet<cocoa::NSTabView>("ibTabView"),
            cocoa::Outlet<cocoa::NSProgressIndicator>("ibStatusIndicator"),
            cocoa::Outlet<cocoa::NSTextField>("ibStatusTextField"),
            cocoa::Outlet<cocoa::NSImageView>("ibLogoNSImageView"),
            cocoa::Outlet<cocoa::NSTextField>("ibSerialNumberTextField"),
            cocoa::Outlet<cocoa::NSTextField>("ibProductInfoTextField"),
            cocoa::Outlet<cocoa::NSTextField>("ibProductInfoTextField2"),
            cocoa::ActionSender("emailSupportButton"),
            cocoa::ActionSender("emailSalesButton"),
            cocoa::ActionSender("checkForUpdateButton"),
            cocoa::ActionSender("dismissButton")};
}

} // namespace

NewAboutBoxController::NewAboutBoxController(const std::filesystem::path& description)
    : fWindowController(description, connections()) {
    fTabView = std::make_unique<cocoa::NSTabView>(fWindowController.outlet<cocoa::NSTabView>("ibTabView").object());
    fTabView->setDelegate(this);
    fIndicator = std::make_unique<cocoa::NSProgressIndicator>(
        fWindowController.findObject("ibStatusIndicator", cocoa::NSProgressIndicator::Kind(), true));
    // The indicator shows only while it is running, so stopping it also hides it.
    fIndicator->setDisplayedWhenStopped(false);
    // Its buttons lie in the window the controller owns: they never outlive it.
    fWindowController.connectAction("emailSupportButton", [this] { handleEmailSupportButton(); });
    fWindowController.connectAction("emailSalesButton", [this] { handleEmailSalesButton(); });
    fWindowController.connectAction("checkForUpdateButton", [this] { handleCheckForAppUpdateButton(); });
    fWindowController.connectAction("dismissButton", [this] { dismisserHit(); });
    // A click or key with the control key held is ignored, in the fields as in the window.
    fWindowController.window().setIgnoresControlKeyEvents(true);
}

NewAboutBoxController::~NewAboutBoxController() {
    // The tab view was given a plain pointer to this controller and must not call it during or
    // after its destruction.
    fTabView->setDelegate(nullptr);
}

std::shared_ptr<NewAboutBoxController> NewAboutBoxController::controller() {
    const std::string nib = controllerNibFileName;
    const std::filesystem::path description = cocoa::NSWindowController::DescriptionPath(nib);
    std::error_code ec;
    // The error code form of the test does not throw on a file system error; such an error counts
    // as a missing description.
    if (!cocoa::WindowsAvailable() || !std::filesystem::exists(description, ec)) {
        alert("Unable to Find The Required Nib File:", nib + ".nib");
        return nullptr;
    }
    try {
        auto made = std::make_shared<NewAboutBoxController>(description);
        // Called inside the try block, so a description error raised while the fields are being
        // filled also ends in the alert and a null result.
        made->awakeFromNib();
        return made;
    } catch (const cocoa::WindowDescriptionError& error) {
        cocoa::NSLog(error.what());
        alert("Problem With Loading the Nib File:", nib + ".nib");
        return nullptr;
    }
}

std::string NewAboutBoxController::productInfo() const {
    // A display name of "Demo" and a version of "2.1" give "Demo - 2.1"; without a version the
    // text ends after the dash and its space.
    return displayName() + " - " + shortVersion();
}

void NewAboutBoxController::awakeFromNib() {
    setLogo();
    fWindowController.window().setTitle("About " + displayName() + " (" + shortVersion() + ")");
    fWindowController.setStringValue("ibProductInfoTextField", productInfo());
    fWindowController.setStringValue("ibProductInfoTextField2", productInfo());
    // The placeholder goes in first, so a lookup that leaves the string alone still gives the
    // field something to show.
    std::string serial = kUndeterminedSerialNumber;
    getThisMachinesSerialNumber(serial);
    fWindowController.setStringValue("ibSerialNumberTextField", serial);
    // Tab indexes start at 0, so the box opens on its second tab.
    fTabView->selectTabViewItemAtIndex(1);
    // This field is found by its tag and not by an outlet; if no view carries the tag, the step is
    // skipped.
    if (cocoa::NSObjectRef tagged = fTabView->viewWithTag(kProductInfoTag))
        cocoa::NSTextField(tagged).setStringValue(productInfo());
}

void NewAboutBoxController::setLogo() {
    // The bundle's information can name another logo; the default applies only when the entry is
    // absent.
    const std::string name = cocoa::InfoString(kLogoKey).value_or(kDefaultLogo);
    cocoa::NSImageView logo(fWindowController.findObject("ibLogoNSImageView", cocoa::NSImageView::Kind(), true));
    // The alert names the logo file the station ships, whatever was sought.
    if (!logo.setImageNamed(name))
        alert("Problem With Loading the Logo File:", "aboutForNelvBrask.jpg");
}

void NewAboutBoxController::setStatusMessage(const std::string& text) {
    fStatusMessage = text;
    fWindowController.setStringValue("ibStatusTextField", text);
    // Draws at once. The button handlers set a message and carry on working, so without this the
    // text would have to wait until they return to the event loop.
    fWindowController.window().display();
}

void NewAboutBoxController::startIndicatorWithMessage(const std::string& text) {
    // Started before the message is set, so that the drawing forced by setStatusMessage takes in
    // the indicator too.
    fIndicator->startAnimation();
    setStatusMessage(text);
}

void NewAboutBoxController::stopIndicatorWithMessage(const std::string& text) {
    fIndicator->stopAnimation();
    setStatusMessage(text);
}

// Gathers the facts, composes an address from the named form and opens it. A missing form file or
// an address that cannot be composed ends the method silently, and the calling handler then clears
// its status message as usual.
void NewAboutBoxController::sendEmailFor(const std::string& formName) {
    EmailFacts facts;
    facts.serialNumber = kUndeterminedSerialNumber;
    getThisMachinesSerialNumber(facts.serialNumber);
    // The system profile is gathered for support mail only; a sales form leaves that fact empty.
    if (!IsSalesForm(formName))
        facts.systemProfile = SystemProfileForEmail();
    facts.productName = displayName();
    facts.version = shortVersion();
    std::filesystem::path forms;
    if (!GetPathFromResourceFolderFromAppBundle(kEmailFormFile, &forms))
        return;
    if (std::optional<std::string> url = ComposeEmailURL(forms, formName, facts))
        openURL(*url);
}

void NewAboutBoxController::handleEmailSupportButton() {
    startIndicatorWithMessage("Preparing email...");
    sendEmailFor(kDictNameForSupport);
    stopIndicatorWithMessage("");
}

void NewAboutBoxController::handleEmailSalesButton() {
    startIndicatorWithMessage("Preparing email...");
    sendEmailFor(kDictNameForSales);
    stopIndicatorWithMessage("");
}

void NewAboutBoxController::handleCheckForAppUpdateButton() {
    // With no support page in the bundle's information, or an empty one, the button does nothing.
    if (std::optional<std::string> page = cocoa::InfoString(kSupportPageKey); page && !page->empty())
        openURL(*page);
}

// Brings the window to the front and returns at once: no modal loop runs here. The result is false
// if this controller's box is already up.
bool NewAboutBoxController::beginSheetModalForWindow() {
    if (isUp())
        return false;
    // Keeps the controller alive after ShowNewAboutBox has dropped its own reference. It requires
    // an object already owned by a shared pointer, as the factory method's make_shared provides.
    fHold = shared_from_this();
    fIndicator->stopAnimation();
    fWindowController.window().makeKeyAndOrderFront();
    return true;
}

void NewAboutBoxController::dismisserHit() {
    // Moving the reference into a local empties fHold, yet keeps the controller alive while its
    // window closes. Without an application the local is released when this method ends. A second
    // call finds fHold empty and posts nothing.
    std::shared_ptr<NewAboutBoxController> keep = std::move(fHold);
    fWindowController.window().close();
    // The button that dismissed it lies in the window the controller owns and is still reporting its click:
    // within the framework's loop the controller goes on the next command pass.
    if (gApplication != nullptr && keep != nullptr)
        gApplication->PostCommand(new TReleaseAboutBoxCommand(std::move(keep)));
}

// Passing an empty function restores the normal route through the workspace.
void NewAboutBoxController::SetOpenURLForTests(std::function<bool(const std::string&)> open) {
    openURLForTests() = std::move(open);
}

bool ShowNewAboutBox() {
    std::shared_ptr<NewAboutBoxController> about = NewAboutBoxController::controller();
    // False means the box could not be made; the operator has then already seen an alert.
    return about != nullptr && about->beginSheetModalForWindow();
}
