/*
 * Carries Cocoa's button states over to a Qt button and runs an action on clicks. A click, the
 * operator's or performClick's, first changes the Qt state; Qt's clicked signal then reaches
 * clicked(), which calls the action. setState raises no such signal, so a state set by code runs
 * no action. Outside check boxes, mixed is kept as checked plus fMixedWithoutTristate.
 */
#include "platform/appkit/windows/NSButton.h"

#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"

#include <QAbstractButton>
#include <QCheckBox>

namespace cocoa {

const NSObjectKind& NSButton::Kind() {
    static const NSObjectKind kind{&QAbstractButton::staticMetaObject};
    return kind;
}

namespace {

QAbstractButton* Button(const NSButton& control) {
    return static_cast<QAbstractButton*>(QtWidget(control.object()));
}

} // namespace

NSButton::NSButton(NSObjectRef object) : NSControl(OfKind<QAbstractButton>(std::move(object))) {
    auto* widget = static_cast<QAbstractButton*>(QtWidget(this->object()));
    if (widget != nullptr)
        fClicked = KeepConnection(QObject::connect(widget, &QAbstractButton::clicked, [this] { clicked(); }));
}

NSButton::~NSButton() {
    // The widget may outlive the wrapper, and the connected lambda holds this.
    fClicked.reset();
}

std::string NSButton::title() const {
    return Button(*this) != nullptr ? FromQt(Button(*this)->text()) : std::string();
}

void NSButton::setTitle(const std::string& title) {
    if (Button(*this) != nullptr)
        Button(*this)->setText(ToQt(title));
}

int NSButton::state() const {
    QAbstractButton* b = Button(*this);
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
    // The flag counts only while the button is checked; one unchecked since, as by a neighbouring
    // radio button, reads as off.
    if (fMixedWithoutTristate && b->isChecked())
        return NSMixedState;
    return b->isChecked() ? NSOnState : NSOffState;
}

void NSButton::setState(int state) {
    QAbstractButton* b = Button(*this);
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
    // Qt ignores setChecked on a button that is not checkable, hence the order. Mixed (-1) is not
    // off, so it checks the button too.
    b->setChecked(state != NSOffState);
    if (state == NSMixedState)
        fMixedWithoutTristate = true;
}

// A box showing mixed keeps tristate even when mixed is disallowed, as Qt reports partly checked
// only with it; the next click drops it in clicked().
void NSButton::setAllowsMixedState(bool allows) {
    fAllowsMixed = allows;
    if (auto* check = qobject_cast<QCheckBox*>(Button(*this)))
        check->setTristate(allows || check->checkState() == Qt::PartiallyChecked);
}

void NSButton::performClick() {
    QAbstractButton* b = Button(*this);
    if (b != nullptr && b->isEnabled())
        b->click(); // Qt moves the state on and sends clicked, which runs the action
}

void NSButton::clicked() {
    fMixedWithoutTristate = false;
    // Qt steps a tristate box from off to mixed to on. A box set to mixed by setState goes to on
    // at the click; tristate then ends here, and later clicks alternate between off and on.
    if (auto* check = qobject_cast<QCheckBox*>(Button(*this)); check != nullptr && !fAllowsMixed)
        check->setTristate(check->checkState() == Qt::PartiallyChecked);
    if (fAction)
        fAction(*this);
}

} // namespace cocoa
