/*
 * Shows a small sheet over a host view's window and logs what the operator does with its two
 * controls. init loads the description and wires the controls; setSuperView and setMainWindow then
 * have to come before windowDidLoad, which begins the sheet. It ends through the button or,
 * failing that, in the destructor.
 */
#include "printcenter/app/Kodak9810PreferenceController.h"

#include "platform/appkit/NSLog.h"

#include <cstdio>

namespace {

template <class Control> std::unique_ptr<Control> Make(cocoa::NSWindowController& wc, const char* name) {
    return std::make_unique<Control>(wc.findObject(name, Control::Kind()));
}

} // namespace

std::unique_ptr<Kodak9810PreferenceController> Kodak9810PreferenceController::init() {
    try {
        auto wc = std::make_unique<cocoa::NSWindowController>(
            cocoa::NSWindowController::DescriptionPath("9810Preference"),
            std::vector<cocoa::NSConnection>{cocoa::Outlet<cocoa::NSColorWell>("colorWell"),
                                             cocoa::Outlet<cocoa::NSButton>("checkBox"),
                                             cocoa::ActionSender("endSheetButton")});
        // The constructor is private, which std::make_unique could not call, so the object is
        // created with new and owned at once.
        return std::unique_ptr<Kodak9810PreferenceController>(new Kodak9810PreferenceController(std::move(wc)));
    } catch (const cocoa::WindowDescriptionError&) {
        cocoa::NSLog("Nib File NOT FOUND!!!!!!!!!");
        return nullptr;
    }
}

// The actions capture this object's address, so it must not outlive its use by the controls;
// fController owns the window they sit in.
Kodak9810PreferenceController::Kodak9810PreferenceController(std::unique_ptr<cocoa::NSWindowController> controller)
    : fController(std::move(controller)) {
    fColorWell = Make<cocoa::NSColorWell>(*fController, "colorWell");
    fCheckBox = Make<cocoa::NSButton>(*fController, "checkBox");
    fColorWell->setAction([this](cocoa::NSColorWell& sender) { changeColor(sender); });
    fCheckBox->setAction([this](cocoa::NSButton& sender) { changeNewEmptyDoc(sender); });
    fController->connectAction("endSheetButton", [this] { endSheetWindow(); });
}

// Ends the sheet with code 0, where the button gives 1. The sheet's callback refers to this
// object, so the sheet should not outlast it.
Kodak9810PreferenceController::~Kodak9810PreferenceController() {
    if (fWindow && fSuperView && fSuperView->exists())
        fSuperView->window().endSheet(*fWindow, 0);
}

void Kodak9810PreferenceController::setMainWindow() {
    fWindow = fController->window();
}

void Kodak9810PreferenceController::windowDidLoad() {
    cocoa::NSLog("Nib File is loaded");
    // Without a window or an existing host view nothing is shown, and no error is reported beyond
    // the log line above.
    if (!fWindow || !fSuperView || !fSuperView->exists())
        return;
    fSuperView->window().beginSheet(*fWindow, [this](long code) { sheetDidEnd(code); });
    fWindow->makeKeyAndOrderFront();
}

void Kodak9810PreferenceController::changeColor(cocoa::NSColorWell& sender) {
    const cocoa::NSColor color = sender.color();
    char text[128];
    // Components print in short form: 1, 0.5, 0 and 1 end the line as "1 0.5 0 1".
    std::snprintf(text, sizeof text, "Color changed: NSDeviceRGBColorSpace %g %g %g %g", color.red, color.green,
                  color.blue, color.alpha);
    cocoa::NSLog(text);
}

void Kodak9810PreferenceController::changeNewEmptyDoc(cocoa::NSButton&) {
    cocoa::NSLog("CheckBox Changed:");
}

void Kodak9810PreferenceController::endSheetWindow() {
    if (!fWindow) {
        cocoa::NSLog("Inside endSheetWindow is NULL");
        return;
    }
    // Hides the window first, then ends the sheet on the host's window with code 1.
    fWindow->orderOut();
    if (fSuperView)
        cocoa::NSWindow(fSuperView->window()).endSheet(*fWindow, 1);
    cocoa::NSLog("Inside endSheetWindow okay");
}

void Kodak9810PreferenceController::sheetDidEnd(long returnCode) {
    char text[64];
    std::snprintf(text, sizeof text, "sheetDidEnd: Return Code = %ld", returnCode);
    cocoa::NSLog(text);
}
