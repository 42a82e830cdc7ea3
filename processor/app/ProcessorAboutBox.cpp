#include "processor/app/ProcessorAboutBox.h"

#include "platform/carbon/Events.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"

#include <optional>
#include <string>

namespace processor {

void showAboutBox() {
    showAboutBoxNew2();
}

void showAboutBoxNew2() {
    TWindow* window = nullptr;
    try {
        window = gViewServer->NewTemplateWindow(kProcessorAboutWindowView, nullptr);
    } catch (const CException_AC&) {
        window = nullptr;
    }
    if (window == nullptr) {
        SysBeep(1);
        return;
    }
    if (auto* version = dynamic_cast<TStaticText*>(window->FindSubView(ID("vers"))))
        if (std::optional<std::string> shortVersion = cocoa::InfoString("CFBundleShortVersionString"))
            version->SetText(CStr255_AC("Ver: " + *shortVersion), false);
    CHandlerRef_AC<TWindow> posed(window);
    window->PoseModally();
    if (TWindow* still = posed.Get()) {
        still->SetFreeOnClosing(true);
        still->Close();
    }
}

} // namespace processor
