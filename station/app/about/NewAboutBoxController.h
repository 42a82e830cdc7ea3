// The station's about window, a window controller of its own description ("NewAboutBoxController"): the logo, the
// program's name and version, the computer's serial number, e-mails to support (with the system profile) or sales,
// and the maker's support web page. It shows in front as a window of its own and lives while it is up.
#pragma once

#include "platform/appkit/windows/NSProgressIndicator.h"
#include "platform/appkit/windows/NSTabView.h"
#include "platform/appkit/windows/NSWindowController.h"

#include <memory>
#include <string>

class NewAboutBoxController : public std::enable_shared_from_this<NewAboutBoxController>,
                              private cocoa::NSTabViewDelegate {
public:
    // The description's name.
    static constexpr const char* controllerNibFileName = "NewAboutBoxController";

    // A controller with its window loaded and filled (awakeFromNib); none, after the alert that says why, when the
    // description is missing or cannot be loaded.
    static std::shared_ptr<NewAboutBoxController> controller();

    explicit NewAboutBoxController(const std::filesystem::path& description);
    ~NewAboutBoxController() override;

    // The logo, the title "About <name> (<version>)", the product texts, the serial number, the second tab.
    void awakeFromNib();
    // "aboutLogo.jpg", or the image the bundle's "NelvAboutLogo" key names; the alert when there is none.
    void setLogo();
    void setStatusMessage(const std::string& text);
    const std::string& statusMessage() const { return fStatusMessage; }
    void startIndicatorWithMessage(const std::string& text);
    void stopIndicatorWithMessage(const std::string& text);

    // Composes the form's e-mail (the support one with the system profile) and opens it in the mail program.
    void sendEmailFor(const std::string& formName);
    void handleEmailSupportButton();
    void handleEmailSalesButton();
    // The maker's support web page, the bundle's "NelvSupportURL"; nothing without one.
    void handleCheckForAppUpdateButton();

    // Holds itself and shows its window in front (the about command gives no parent window); false when it is up.
    bool beginSheetModalForWindow();
    // Closes the window; the controller goes once nothing else holds it.
    void dismisserHit();
    bool isUp() const { return fHold != nullptr; }

    cocoa::NSWindowController& windowController() { return fWindowController; }
    cocoa::NSTabView& tabView() { return *fTabView; }
    cocoa::NSProgressIndicator& statusIndicator() { return *fIndicator; }

    // Where the e-mail is opened (the workspace's URL opening); tests look at it instead.
    static void SetOpenURLForTests(std::function<bool(const std::string&)> open);

private:
    bool tabViewShouldSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem&) override { return true; }
    std::string productInfo() const;

    cocoa::NSWindowController fWindowController;
    std::unique_ptr<cocoa::NSTabView> fTabView;
    std::unique_ptr<cocoa::NSProgressIndicator> fIndicator;
    std::string fStatusMessage;
    std::shared_ptr<NewAboutBoxController> fHold;
};

// The about command's window: made and shown; false when no controller could be made.
bool ShowNewAboutBox();
