/*
 * Ties the controls of a loaded window description to the settings controller. Construction finds
 * each control by name and attaches its action; from then on a click first writes the control's
 * tag or state into the controller's shared Controls record and then calls the matching handler.
 * Opening runs the other way: the controller prepares the record and its values are copied into
 * the controls. fHost is set only while the sheet is up, and opening, closing and destruction all
 * test it before they begin or end anything.
 */
#include "printcenter/app/PreferencesSheet.h"

#include "printcenter/core/Preferences.h"

namespace {

// Each outlet name here is looked up again in the constructor and must be spelled the same in both
// places. The two action senders have no member; they are reached through connectAction.
std::vector<cocoa::NSConnection> Connections() {
    return {cocoa::Outlet<cocoa::NSTextField>("spoolFolder"),  cocoa::Outlet<cocoa::NSMatrix>("deleteJobButtons"),
            cocoa::Outlet<cocoa::NSMatrix>("spoolJobButtons"), cocoa::Outlet<cocoa::NSMatrix>("dualBufferButtons"),
            cocoa::Outlet<cocoa::NSMatrix>("lockThread1"),     cocoa::Outlet<cocoa::NSButton>("enableNSLogButton"),
            cocoa::Outlet<cocoa::NSButton>("closeButton"),     cocoa::ActionSender("setButton"),
            cocoa::ActionSender("deleteAllJobsButton")};
}

template <class Control> std::unique_ptr<Control> Make(const cocoa::NSWindowController& controller, const char* name) {
    return std::make_unique<Control>(controller.findObject(name, Control::Kind(), true));
}

} // namespace

// The window controller is built in the initializer list because each lookup below goes through
// it. The actions capture this object and a reference into the settings, so the Preferences object
// must outlive the sheet.
PreferencesSheet::PreferencesSheet(Preferences& preferences)
    : fPreferences(preferences), fController(cocoa::NSWindowController::DescriptionPath(kDescription), Connections()) {
    fSpoolFolder = Make<cocoa::NSTextField>(fController, "spoolFolder");
    fDeleteJobButtons = Make<cocoa::NSMatrix>(fController, "deleteJobButtons");
    fSpoolJobButtons = Make<cocoa::NSMatrix>(fController, "spoolJobButtons");
    fDualBufferButtons = Make<cocoa::NSMatrix>(fController, "dualBufferButtons");
    fLockThread1 = Make<cocoa::NSMatrix>(fController, "lockThread1");
    fEnableNSLogButton = Make<cocoa::NSButton>(fController, "enableNSLogButton");
    fCloseButton = Make<cocoa::NSButton>(fController, "closeButton");

    Preferences::Controls& controls = fPreferences.controls();
    fDeleteJobButtons->setAction([this, &controls](cocoa::NSMatrix& sender) {
        controls.deleteJobTag = int(sender.selectedTag());
        fPreferences.deleteJobButtonHit();
    });
    fSpoolJobButtons->setAction([this, &controls](cocoa::NSMatrix& sender) {
        controls.spoolJobTag = int(sender.selectedTag());
        fPreferences.spoolJobButtonHit();
    });
    fDualBufferButtons->setAction([this, &controls](cocoa::NSMatrix& sender) {
        controls.dualBufferTag = int(sender.selectedTag());
        fPreferences.dualBufferButtonHit();
    });
    fLockThread1->setAction([this, &controls](cocoa::NSMatrix& sender) {
        controls.lockThreadTag = int(sender.selectedTag());
        fPreferences.doLockThread1ButtonHit();
    });
    fEnableNSLogButton->setAction([this, &controls](cocoa::NSButton& sender) {
        // Any state other than 0 is stored as 1, so a mixed state of -1 counts as on.
        controls.enableNSLogState = sender.state() != 0 ? 1 : 0;
        fPreferences.enableNSLogButtonHit();
    });
    fCloseButton->setAction([this](cocoa::NSButton&) { closeButtonHit(); });
    fController.connectAction("deleteAllJobsButton", [this] { fPreferences.deleteAllJobsButtonHit(); });
    fController.connectAction("setButton", [this] {
        fPreferences.setHit();
        // A confirmed choice has set the controller's folder; a cancelled one left it as it was.
        fSpoolFolder->setStringValue(fPreferences.controls().spoolFolder);
    });
}

// A sheet that is still up is taken off its host with code 0; the controller's closeButtonHit is
// not called on this path.
PreferencesSheet::~PreferencesSheet() {
    if (fHost)
        fHost->endSheet(window(), 0);
}

bool PreferencesSheet::open(const cocoa::NSWindow& host) {
    // The refresh comes before the test of fHost, so a second call updates the visible controls
    // without beginning another sheet.
    fPreferences.openPreferences();
    showControls();
    if (fHost)
        return true;
    // Set before the sheet begins and taken back if the host refuses, so that isShown() does not
    // report a sheet that never appeared.
    fHost = host;
    // The end is noted by the controller's closeButtonHit (its sheetDidEnd), the one way the sheet ends.
    if (!fHost->beginSheet(window(), nullptr)) {
        fHost.reset();
        fPreferences.controls().sheetShown = false;
        return false;
    }
    return true;
}

void PreferencesSheet::showControls() {
    const Preferences::Controls& controls = fPreferences.controls();
    fSpoolFolder->setStringValue(controls.spoolFolder);
    fDeleteJobButtons->selectCellWithTag(controls.deleteJobTag);
    fSpoolJobButtons->selectCellWithTag(controls.spoolJobTag);
    fDualBufferButtons->selectCellWithTag(controls.dualBufferTag);
    fLockThread1->selectCellWithTag(controls.lockThreadTag);
    fEnableNSLogButton->setState(controls.enableNSLogState);
}

// The sheet ends with the button's tag as its code.
void PreferencesSheet::closeButtonHit() {
    if (!fHost)
        return;
    // The host is copied out and fHost cleared before the sheet ends, so isShown() is already
    // false when the controller is told, and a repeated click returns at the test above.
    cocoa::NSWindow host = *fHost;
    fHost.reset();
    const int tag = int(fCloseButton->tag());
    host.endSheet(window(), tag);
    window().close();
    fPreferences.closeButtonHit(tag);
}
