// One alert at a time: the title and message go through ParamText's process-wide texts, so setting them and
// running the alert happen under one lock.
#include "platform/appkit/NSAlert.h"

#include "platform/carbon/Dialogs.h"
#include "platform/carbon/TextEncoding.h"

#include <mutex>

namespace cocoa {

namespace {

std::mutex gAlertLock;

} // namespace

SInt16 NSRunAlertPanel(const std::string& title, const std::string& message) {
    Str255 titleText;
    Str255 messageText;
    Str255 empty = {0};
    StringToPascal(title, titleText);
    StringToPascal(message, messageText);
    std::lock_guard lock(gAlertLock);
    ParamText(titleText, messageText, empty, empty);
    return Alert(kNSAlertPanelID, nullptr);
}

} // namespace cocoa
