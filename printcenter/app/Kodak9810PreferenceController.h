// A small preference sheet for the Kodak 9810: a colour well and a check box over a host view's window. Its
// controls only note what the operator did on the console; nothing it does reaches a printer, a job or a setting
// (the printer's own settings travel in each job's header).
#pragma once

#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSColorWell.h"
#include "platform/appkit/windows/NSView.h"
#include "platform/appkit/windows/NSWindowController.h"

#include <memory>
#include <optional>

class Kodak9810PreferenceController {
public:
    // A controller for the description "9810Preference", or null (noted on the console) when it cannot be loaded.
    static std::unique_ptr<Kodak9810PreferenceController> init();
    ~Kodak9810PreferenceController();

    void setSuperView(cocoa::NSView view) { fSuperView = std::move(view); }
    void setMainWindow();
    // The description is loaded: shows the sheet on the host view's window once setMainWindow has been called.
    void windowDidLoad();
    void changeColor(cocoa::NSColorWell& sender);
    void changeNewEmptyDoc(cocoa::NSButton& sender);
    void endSheetWindow();
    void sheetDidEnd(long returnCode);

    cocoa::NSWindowController& windowController() { return *fController; }
    cocoa::NSColorWell& colorWell() { return *fColorWell; }
    cocoa::NSButton& checkBox() { return *fCheckBox; }

private:
    explicit Kodak9810PreferenceController(std::unique_ptr<cocoa::NSWindowController> controller);

    std::unique_ptr<cocoa::NSWindowController> fController;
    std::unique_ptr<cocoa::NSColorWell> fColorWell;
    std::unique_ptr<cocoa::NSButton> fCheckBox;
    std::optional<cocoa::NSWindow> fWindow;
    std::optional<cocoa::NSView> fSuperView;
};
