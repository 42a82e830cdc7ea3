/*
 * Shows a modal about box filled from the bundle's Info.plist, or returns at once when no windows
 * are available.
 */
#include "platform/appkit/windows/NSAboutPanel.h"

#include "platform/appkit/windows/QtObjects.h"
#include "platform/cocoa/NSBundle.h"

#include <QMessageBox>

namespace cocoa {

void OrderFrontStandardAboutPanel(NSWindow* over) {
    if (!WindowsAvailable())
        return;
    // A missing key reads as empty text, so an absent display name falls back to CFBundleName just
    // as an empty one does.
    const auto text = [](const char* key) {
        const std::optional<std::string> value = InfoString(key);
        return QString::fromStdString(value.value_or(""));
    };
    QString name = text("CFBundleDisplayName");
    if (name.isEmpty())
        name = text("CFBundleName");
    QMessageBox::about(over != nullptr ? QtWidget(over->object()) : nullptr, "About " + name,
                       name + "\nVersion " + text("CFBundleShortVersionString") + "\n\n" +
                           text("NSHumanReadableCopyright"));
}

} // namespace cocoa
