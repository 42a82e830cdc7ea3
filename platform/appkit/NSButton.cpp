/*
 * Gives a Qt button Cocoa's off, on and mixed states and runs an action when it is clicked. Qt's
 * clicked signal arrives in clicked(), which settles the state first, so the action already reads
 * the new one. A check box holds mixed itself through Qt's tristate mode. Another kind of button
 * has just checked and unchecked, so there mixed is kept as checked plus fMixedWithoutTristate.
 */
#include "platform/appkit/NSButton.h"

#include "platform/appkit/QtText.h"

#include <QCheckBox>

namespace cocoa {

NSButton::NSButton(QAbstractButton* widget) : NSControl(widget) {
    if (widget != nullptr)
        fClicked = QObject::connect(widget, &QAbstractButton::clicked, [this] { clicked(); });
}

NSButton::~NSButton() {
    // The connected lambda holds this, so a widget that outlives the object would otherwise call
    // into a destroyed one.
    QObject::disconnect(fClicked);
}

QAbstractButton* NSButton::button() const {
    return static_cast<QAbstractButton*>(widget());
}

std::string NSButton::title() const {
    return button() != nullptr ? FromQt(button()->text()) : std::string();
}

void NSButton::setTitle(const std::string& title) {
    if (button() != nullptr)
        button()->setText(ToQt(title));
}

int NSButton::state() const {
    QAbstractButton* b = button();
    if (b == nullptr)
        return NSOffState;
    if (auto* check = qobject_cast<QCheckBox*>(b)) {
        switch (check->checkState()) {
        case Qt::PartiallyChecked:
            return NSMixedState;
        case Qt::Checked:
            return NSOnState;
        default:
            return NSOffState;
        }
    }
    if (fMixedWithoutTristate && b->isChecked())
        return NSMixedState;
    return b->isChecked() ? NSOnState : NSOffState;
}

void NSButton::setState(int state) {
    QAbstractButton* b = button();
    if (b == nullptr)
        return;
    fMixedWithoutTristate = false;
    if (auto* check = qobject_cast<QCheckBox*>(b)) {
        if (state == NSMixedState) {
            check->setTristate(true);
            check->setCheckState(Qt::PartiallyChecked);
        } else {
            check->setTristate(fAllowsMixed); // showing mixed once does not let the operator's clicks reach it
            check->setCheckState(state == NSOffState ? Qt::Unchecked : Qt::Checked);
        }
        return;
    }
    // A push or tool button holds a state only when it can be checked (as a Cocoa toggle or disclosure button).
    b->setCheckable(true);
    // Mixed counts as checked here; state() needs both this and the flag set below to answer
    // NSMixedState.
    b->setChecked(state != NSOffState);
    if (state == NSMixedState)
        fMixedWithoutTristate = true;
}

void NSButton::setAllowsMixedState(bool allows) {
    fAllowsMixed = allows;
    if (auto* check = qobject_cast<QCheckBox*>(button()))
        check->setTristate(allows || check->checkState() == Qt::PartiallyChecked);
}

void NSButton::performClick() {
    QAbstractButton* b = button();
    if (b != nullptr && b->isEnabled())
        b->click(); // Qt moves the state on and sends clicked, which runs the action
}

void NSButton::clicked() {
    fMixedWithoutTristate = false;
    // With mixed not allowed, a box set to mixed goes to checked on the first click; tristate is
    // then dropped here, so the next click gives unchecked and mixed does not come round again.
    if (auto* check = qobject_cast<QCheckBox*>(button()); check != nullptr && !fAllowsMixed)
        check->setTristate(check->checkState() == Qt::PartiallyChecked);
    if (fAction)
        fAction(*this);
}

} // namespace cocoa
