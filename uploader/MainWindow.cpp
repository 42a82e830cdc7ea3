/*
 * Builds the main window and the settings panel from two window descriptions and keeps wrappers
 * for their controls, which callers reach through the accessors. The constructor works in order:
 * load both windows, find the controls, bind the panel's controls to the user defaults, then
 * attach the actions and the menu. Make turns an exception from any of these steps into a null
 * pointer. Afterwards button clicks, tab changes and the end of the sheet are passed on to the
 * AppController, while fDisplayAsSheet records how the panel was last shown.
 */
#include "uploader/MainWindow.h"

#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/windows/NSAboutPanel.h"
#include "platform/appkit/windows/NSBinding.h"
#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSImageView.h"
#include "platform/appkit/windows/NSMenu.h"
#include "platform/appkit/windows/NSProgressIndicator.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSView.h"
#include "platform/appkit/windows/NSWindowController.h"
#include "platform/cocoa/NSBundle.h"
#include "uploader/AppController.h"
#include "uploader/Preferences.h"

namespace {

// The photo web service's domain for the operator's site address: a setting of the installation, in the bundle's
// Info.plist ("NelvPhotoServiceDomain"), so that it changes without a new build.
std::string ServiceDomain() {
    return cocoa::InfoString("NelvPhotoServiceDomain").value_or("example.com");
}

// The names here must match those the constructor looks up or connects afterwards, so a renamed
// control has to change in both places and in the window description.
std::vector<cocoa::NSConnection> MainWindowConnections() {
    using namespace cocoa;
    std::vector<NSConnection> c;
    for (const char* name : {"ibFileNameField", "ibUploadFileStatusField", "ibFTPCallbackStatusField", "ibLoginName",
                             "ibUploadMainPath", "ibSourceFolderPath", "ibVersion", "ibCopyright", "ibMacOSVersion"})
        c.push_back(Outlet<NSTextField>(name));
    c.push_back(Outlet<NSImageView>("ibImageView"));
    c.push_back(Outlet<NSProgressIndicator>("ibProgressBar"));
    c.push_back(Outlet<NSButton>("ibPauseResumeButton"));
    c.push_back(Outlet<NSButton>("ibOpenPrefButton"));
    // An ActionSender has no wrapper kept in a member: the constructor reaches it by name through
    // connectAction.
    c.push_back(ActionSender("ibSynchronizeButton"));
    c.push_back(ActionSender("ibQuitButton"));
    return c;
}

// Not every panel control is listed here. The event name, the site text, the two interval fields
// and the check boxes are only looked up by name in the constructor.
std::vector<cocoa::NSConnection> SettingsPanelConnections() {
    using namespace cocoa;
    std::vector<NSConnection> c;
    for (const char* name : {"ibFtpUploadNameField", "ibPasswordField", "ibMainWindowLocalSourcePath",
                             "ibMainWindowLocalMirrorSitePath", "ibQelHiResAlternatePath1"})
        c.push_back(Outlet<NSTextField>(name));
    for (const char* name : {"ibChangeablePrefView", "ibChangeablePref2View", "ibChangeablePref3View"})
        c.push_back(Outlet<NSView>(name));
    c.push_back(Outlet<NSTabView>("ibTabView"));
    c.push_back(Outlet<NSButton>("ibLockButton"));
    for (const char* name :
         {"ibSaveAndCloseButton", "ibChooseSourceButton", "ibChooseMirrorButton", "ibChooseAlternateButton",
          "ibRevealSourceButton", "ibRevealMirrorButton", "ibRevealAlternateButton"})
        c.push_back(ActionSender(name));
    return c;
}

// Always returns an owned wrapper, not a null pointer. If the lookup throws, the exception leaves
// the constructor and ends up in Make.
std::unique_ptr<cocoa::NSTextField> field(const cocoa::NSWindowController& window, const char* name) {
    return std::make_unique<cocoa::NSTextField>(window.findObject(name, cocoa::NSTextField::Kind(), true));
}

std::unique_ptr<cocoa::NSButton> button(const cocoa::NSWindowController& window, const char* name) {
    return std::make_unique<cocoa::NSButton>(window.findObject(name, cocoa::NSButton::Kind(), true));
}

// A missing value and a value of another type both become nullopt, so a number stored as the login
// name is shown as if no login had been set.
std::optional<std::string> textOf(const std::optional<cocoa::PlistValue>& value) {
    if (value && value->isString())
        return value->string();
    return std::nullopt;
}

} // namespace

std::string LoginNameToFtpName(const std::optional<std::string>& login) {
    if (!login)
        return "<Site Unknown - Please Fill In Your Login Name Below...>";
    if (login->empty())
        return "Please Enter Your Login Name...";
    return "http://" + *login + "." + ServiceDomain();
}

// The text " a " becomes "[ a ]". An empty text stays empty instead of turning into "[]", and only
// a missing one gets the prompt.
std::string ShowSpacesTransformer(const std::optional<std::string>& text) {
    if (!text)
        return "<Site Unknown - Please Fill In Your Login Name Below...>";
    if (text->empty())
        return {};
    return "[" + *text + "]";
}

// Callers must check for null. When the constructor throws, ~MainWindow does not run, but the
// members already built are still released by their own destructors.
std::unique_ptr<MainWindow> MainWindow::Make(AppController& controller) {
    try {
        // The constructor is private, so std::make_unique could not call it; plain new inside this
        // member function can.
        return std::unique_ptr<MainWindow>(new MainWindow(controller));
    } catch (const std::exception& e) {
        cocoa::NSLog(std::string("UNABLE to load the main window: ") + e.what());
        return nullptr;
    }
}

// The controller is kept by reference and used by the actions set below, so it must outlive this
// object and its buttons.
MainWindow::MainWindow(AppController& controller) : fController(controller) {
    using namespace cocoa;
    fMain = std::make_shared<NSWindowController>(NSWindowController::DescriptionPath("mainWindow"),
                                                 MainWindowConnections());
    fPanel = std::make_shared<NSWindowController>(NSWindowController::DescriptionPath("settingsPanel"),
                                                  SettingsPanelConnections());
    const NSWindowController& m = *fMain;
    fFileName = field(m, "ibFileNameField");
    fUploadStatus = field(m, "ibUploadFileStatusField");
    fServerStatus = field(m, "ibFTPCallbackStatusField");
    fLoginName = field(m, "ibLoginName");
    fUploadMainPath = field(m, "ibUploadMainPath");
    fSourceFolderPath = field(m, "ibSourceFolderPath");
    fVersion = field(m, "ibVersion");
    fCopyright = field(m, "ibCopyright");
    fMacOSVersion = field(m, "ibMacOSVersion");
    fImageView = std::make_unique<NSImageView>(m.findObject("ibImageView", NSImageView::Kind()));
    fProgressBar = std::make_unique<NSProgressIndicator>(m.findObject("ibProgressBar", NSProgressIndicator::Kind()));
    // The bar starts stopped and also explicitly hidden, so whoever starts it through
    // progressBar() has to unhide it as well as start the animation.
    fProgressBar->setIndeterminate(true);
    fProgressBar->setDisplayedWhenStopped(false);
    fProgressBar->stopAnimation();
    fProgressBar->setHidden(true);
    fPauseResume = button(m, "ibPauseResumeButton");
    fOpenPref = button(m, "ibOpenPrefButton");

    const NSWindowController& p = *fPanel;
    fLoginField = field(p, "ibFtpUploadNameField");
    fPassword = field(p, "ibPasswordField");
    fSourcePath = field(p, "ibMainWindowLocalSourcePath");
    fMirrorPath = field(p, "ibMainWindowLocalMirrorSitePath");
    fAlternatePath = field(p, "ibQelHiResAlternatePath1");
    fEventName = std::make_unique<NSTextField>(p.findObject("ibEventNameField", NSTextField::Kind()));
    fLoginSite = std::make_unique<NSTextField>(p.findObject("ibLoginSite", NSTextField::Kind()));
    fSeconds = std::make_unique<NSTextField>(p.findObject("ibSecondsBetweenScansField", NSTextField::Kind()));
    fMinutes = std::make_unique<NSTextField>(p.findObject("ibMinutesForCheckOrdersField", NSTextField::Kind()));
    fLock = button(p, "ibLockButton");
    fAutoSynchronize = std::make_unique<NSButton>(p.findObject("ibAutoSynchronizeBox", NSButton::Kind()));
    fDeleteEmpty = std::make_unique<NSButton>(p.findObject("ibDeleteEmptyFoldersBox", NSButton::Kind()));
    fDoCheckOrders = std::make_unique<NSButton>(p.findObject("ibDoCheckOrdersBox", NSButton::Kind()));
    fTabView = std::make_unique<NSTabView>(p.findObject("ibTabView", NSTabView::Kind()));
    // changeableViews() hands the views out in this same order.
    for (const char* name : {"ibChangeablePrefView", "ibChangeablePref2View", "ibChangeablePref3View"})
        fChangeable.push_back(std::make_unique<NSView>(p.findObject(name, NSView::Kind())));
    // The password lives in the secret store: the field starts empty and is read only when the panel closes.
    fPassword->setPlaceholderString("(stored in the secret store)");

    // Bindings to the settings
    NSUserDefaultsController& values = NSUserDefaultsController::sharedUserDefaultsController();
    // Each binding is owned by fBindings and lasts until the destructor clears it. The "values."
    // prefix is the key path under which the defaults controller exposes the settings.
    auto bind = [&](NSTextField& control, const char* key, NSBindingOptions options = {}) {
        fBindings.push_back(Bind(control, values, std::string("values.") + key, std::move(options)));
    };
    bind(*fLoginField, kUserLoginName);
    bind(*fEventName, kUserEnteredEventName);
    bind(*fSeconds, kPrefSecondsBetweenScans);
    bind(*fMinutes, kPrefMinutesForCheckOrders);
    // The site text is bound to the same key as the login field, so it follows the login name,
    // passed through LoginNameToFtpName, and has no setting of its own.
    NSBindingOptions site;
    site.valueTransformer = [](const std::optional<PlistValue>& v) { return LoginNameToFtpName(textOf(v)); };
    bind(*fLoginSite, kUserLoginName, site);
    for (auto [control, key] : {std::pair{fSourcePath.get(), kPrefLocalSourceUploadFolder},
                                std::pair{fMirrorPath.get(), kPrefLocalMasterMirrorSiteFolder},
                                std::pair{fAlternatePath.get(), kPrefQelHiResAlternatePath1}}) {
        NSBindingOptions shown;
        // A path that is missing or not a string is shown as an empty field, without a prompt like
        // the one for the login.
        shown.valueTransformer = [](const std::optional<PlistValue>& v) { return textOf(v).value_or(""); };
        bind(*control, key, shown);
    }
    for (auto [control, key] : {std::pair{fAutoSynchronize.get(), "prefAutoSynchronize"},
                                std::pair{fDeleteEmpty.get(), "prefDeleteEmptyFtpFolders"},
                                std::pair{fDoCheckOrders.get(), kPrefDoCheckOrders}})
        fBindings.push_back(Bind(*control, values, std::string("values.") + key));

    // Actions
    fPauseResume->setAction([&controller](NSButton&) { controller.ibClickedOnHalt(); });
    fOpenPref->setAction([&controller](NSButton&) { controller.ibClickedOnOpenPref(true); });
    fMain->connectAction("ibSynchronizeButton", [&controller] { controller.ibUserClickedOnSynchronize(); });
    fMain->connectAction("ibQuitButton", [&controller] { controller.ibClickedOnQuit(); });
    // This action needs its sender: the button's state is what tells the controller which way the
    // lock was clicked.
    fLock->setAction([&controller](NSButton& sender) { controller.ibClickedOnLockIcon(sender.state()); });
    fPanel->connectAction("ibSaveAndCloseButton", [&controller] { controller.saveLoginInfo(); });
    fPanel->connectAction("ibSavePrefToFileButton", [&controller] { controller.ibSavePrefToFile(); });
    fPanel->connectAction("ibLoadPrefFromFileButton", [&controller] { controller.ibLoadPrefFromFile(); });
    fPanel->connectAction("ibChooseSourceButton", [&controller] { controller.ibClickedOnChangeLocalSourceFolder(); });
    fPanel->connectAction("ibChooseMirrorButton",
                          [&controller] { controller.ibClickedOnChangeLocalMirrorSiteFolder(); });
    fPanel->connectAction("ibChooseAlternateButton", [&controller] { controller.ibClickedOnChangeQelSearchPath1(); });
    // The three reveal actions read the folder from Preferences at the moment of the click, so
    // they follow a folder changed after launch. A folder that is not set is passed as an empty
    // string.
    fPanel->connectAction("ibRevealSourceButton", [] {
        AppController::revealItemInFinder(Preferences::getLocalSourceUploadFolder().value_or(""));
    });
    fPanel->connectAction("ibRevealMirrorButton", [] {
        AppController::revealItemInFinder(Preferences::getLocalMasterMirrorSiteFolder().value_or(""));
    });
    fPanel->connectAction("ibRevealAlternateButton", [] {
        AppController::revealItemInFinder(Preferences::getPrefQelHiResAlternatePath1().value_or(""));
    });
    // The tab view is given a pointer to this object, which the destructor has to take back.
    fTabView->setDelegate(this);

    // The program's menu as a Linux desktop has it: About, Preferences as the Preferences button opens them, and
    // Quit as the Quit button ends the uploader.
    cocoa::SetMainMenu(fMain->window(),
                       {{"Nelv-FTPUploader",
                         {{"About Nelv-FTPUploader", 0,
                           [this] {
                               // The About panel takes a pointer to a window, so the result of
                               // window() is first put in a named local whose address can be
                               // passed.
                               cocoa::NSWindow shown = fMain->window();
                               cocoa::OrderFrontStandardAboutPanel(&shown);
                           }},
                          {"Preferences\xC9", ',', [&controller] { controller.ibClickedOnOpenPref(true); }},
                          {},
                          {"Quit Nelv-FTPUploader", 'Q', [&controller] { controller.ibClickedOnQuit(); }}}}});
}

// The bindings go first, while the controls they refer to still exist. Then the delegate is taken
// back, so that the tab view cannot call into an object whose members are being destroyed.
MainWindow::~MainWindow() {
    fBindings.clear();
    if (fTabView)
        fTabView->setDelegate(nullptr);
}

// The controller counts tabs from one higher than the item's index: index 0 reaches it as 1.
void MainWindow::tabViewWillSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) {
    fController.tabViewWillSelectTabViewItem(item.index + 1);
}

// The pointers are borrowed from fChangeable; they must not be deleted or kept beyond the life of
// this object.
std::vector<cocoa::NSView*> MainWindow::changeableViews() const {
    std::vector<cocoa::NSView*> views;
    for (const auto& view : fChangeable)
        views.push_back(view.get());
    return views;
}

bool MainWindow::isMainWindowOnScreen() const {
    return fMain->window().isVisible();
}

bool MainWindow::isPanelOnScreen() const {
    return fPanel->window().isVisible();
}

// The handler runs when the sheet ends, which endSheet() brings about. It captures `this`, so the
// object must still exist then. The return code is only logged: whatever its value, the panel is
// hidden and the controller resumes.
void MainWindow::showPanelAsSheet() {
    fDisplayAsSheet = true;
    fMain->window().beginSheet(fPanel->window(), [this](cocoa::NSInteger returnCode) {
        cocoa::NSLog("sheetDidEnd: Return Code = " + std::to_string(returnCode));
        // Ending a sheet does not by itself take its window off the screen, so the panel is
        // ordered out here.
        fPanel->window().orderOut();
        // Cleared before the controller is called, so that displayAsSheet() already answers false
        // while it resumes.
        fDisplayAsSheet = false;
        fController.doHandlePauseResumeButtonAsResume();
    });
}

// No end handler is attached here, so closing a free panel does not trigger the resume step that
// ends a sheet.
void MainWindow::showPanelFree() {
    fDisplayAsSheet = false;
    fPanel->window().makeKeyAndOrderFront();
}

// The counterpart of showPanelAsSheet(): hiding the panel, clearing the flag and resuming are left
// to the handler given there.
void MainWindow::endSheet(long returnCode) {
    fMain->window().endSheet(fPanel->window(), returnCode);
}

// Closes the window directly, without the sheet's handler, and leaves fDisplayAsSheet as it is.
void MainWindow::closePanel() {
    fPanel->window().close();
}
