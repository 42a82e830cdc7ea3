/*
 * Passes each call on to the Qt widget behind the wrapper. The widget is looked up anew through
 * Widget() every time and checked for null, because its window may free it between calls.
 */
#include "platform/appkit/windows/NSControl.h"

#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"

namespace cocoa {

NSControl::NSControl(NSObjectRef object) : fObject(std::move(object)) {}

namespace {

QWidget* Widget(const NSControl& control) {
    return QtWidget(control.object());
}

} // namespace

long NSControl::tag() const {
    return IntegerProperty(Widget(*this), "tag", 0);
}

// Qt's answer includes the parents: inside a disabled parent this is false even after
// setEnabled(true).
bool NSControl::isEnabled() const {
    return Widget(*this) && Widget(*this)->isEnabled();
}

void NSControl::setEnabled(bool enabled) {
    if (Widget(*this))
        Widget(*this)->setEnabled(enabled);
}

// A control without its widget counts as hidden.
bool NSControl::isHidden() const {
    return !Widget(*this) || Widget(*this)->isHidden();
}

void NSControl::setHidden(bool hidden) {
    if (Widget(*this))
        Widget(*this)->setHidden(hidden);
}

std::string NSControl::toolTip() const {
    return Widget(*this) ? FromQt(Widget(*this)->toolTip()) : std::string();
}

void NSControl::setToolTip(const std::string& text) {
    if (Widget(*this))
        Widget(*this)->setToolTip(ToQt(text));
}

void NSControl::display() {
    // repaint draws before it returns, where update would wait for the event loop.
    if (Widget(*this))
        Widget(*this)->repaint();
}

void NSControl::setToolTipPath(const std::string& path) {
    if (Widget(*this))
        Widget(*this)->setToolTip(PathToQt(path));
}

} // namespace cocoa
