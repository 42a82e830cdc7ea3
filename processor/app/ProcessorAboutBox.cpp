/*
 * Fills in the version and poses the about window; when the bundle gives no version, or 'vers' is
 * missing or no static text, the window appears with its text unchanged.
 */
#include "processor/app/ProcessorAboutBox.h"

#include "platform/cocoa/NSBundle.h"
#include "platform/macapp/TEditText.h"
#include "processor/app/ModalWindows.h"

#include <optional>
#include <string>

namespace processor {

void showAboutBox() {
    showAboutBoxNew2();
}

void showAboutBoxNew2() {
    PoseModalWindow(kProcessorAboutWindowView, [](TWindow& window) {
        if (auto* version = dynamic_cast<TStaticText*>(window.FindSubView(ID("vers"))))
            if (std::optional<std::string> shortVersion = cocoa::InfoString("CFBundleShortVersionString"))
                version->SetText(CStr255_AC("Ver: " + *shortVersion), false);
    });
}

} // namespace processor
