/*
 * Passes Cocoa control calls on to a Qt widget that may be null. Without a widget the control
 * reads as disabled, hidden and without a tool tip, and changes are dropped.
 */
#include "platform/appkit/NSControl.h"

#include "platform/appkit/QtText.h"

namespace cocoa {

NSControl::NSControl(QWidget* widget) : fWidget(widget) {}

long NSControl::tag() const {
    return IntegerProperty(fWidget.data(), "tag", 0);
}

bool NSControl::isEnabled() const {
    return fWidget && fWidget->isEnabled();
}

void NSControl::setEnabled(bool enabled) {
    if (fWidget)
        fWidget->setEnabled(enabled);
}

bool NSControl::isHidden() const {
    // Qt's isHidden tells of the widget's own flag: a child of a hidden parent does not count as
    // hidden for that alone.
    return !fWidget || fWidget->isHidden();
}

void NSControl::setHidden(bool hidden) {
    if (fWidget)
        fWidget->setHidden(hidden);
}

std::string NSControl::toolTip() const {
    return fWidget ? FromQt(fWidget->toolTip()) : std::string();
}

void NSControl::setToolTip(const std::string& text) {
    if (fWidget)
        fWidget->setToolTip(ToQt(text));
}

void NSControl::display() {
    if (fWidget)
        fWidget->repaint();
}

} // namespace cocoa
