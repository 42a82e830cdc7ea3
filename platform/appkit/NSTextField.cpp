// The formatter and the control-key rule are a validator and an event filter on the line edit, made and owned by
// the field's wrapper but parented to the line edit, so that whichever goes first takes them along.
#include "platform/appkit/NSTextField.h"

#include "platform/appkit/QtText.h"

#include <QEvent>
#include <QInputEvent>
#include <QPalette>
#include <QValidator>

#include <algorithm>
#include <cstdlib>

namespace cocoa {

namespace {

// Lets QLineEdit put each edit to the field's check before the edit takes effect.
class PartialStringValidator final : public QValidator {
public:
    // The line edit becomes the parent, so Qt deletes the validator together with it.
    PartialStringValidator(NSTextField::PartialStringCheck check, QObject* parent)
        : QValidator(parent), fCheck(std::move(check)) {}

    // Maps the check's answer and its replacement onto Qt's states. A refusal without a
    // replacement is Invalid, so the line edit drops the edit; a refusal with one rewrites the
    // text in place and counts as Acceptable. If "12a" is refused with "12", the field shows "12".
    // Intermediate is not used, because QLineEdit holds back editingFinished, and so the action,
    // until the text is Acceptable.
    State validate(QString& input, int& position) const override {
        std::string replacement;
        if (fCheck(FromQt(input), replacement))
            return Acceptable;
        if (replacement.empty())
            return Invalid;
        input = ToQt(replacement);
        // The replacement may be shorter than what was typed, so the cursor is pulled back to its
        // end: position 3 becomes 2 for "12".
        position = std::min<int>(position, int(input.size()));
        return Acceptable;
    }

private:
    NSTextField::PartialStringCheck fCheck;
};

class ControlKeyFilter final : public QObject {
public:
    using QObject::QObject;

    // Returning true consumes the event before the line edit handles it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // The cast holds because the five types listed above arrive as mouse or key events,
            // both QInputEvent subclasses.
            if (static_cast<QInputEvent*>(event)->modifiers() & Qt::MetaModifier)
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The handlers are looked up when a signal arrives, so they may be set or replaced later.
// textEdited, unlike textChanged, is not emitted for setText, so setStringValue does not run the
// text-change handler.
NSTextField::NSTextField(QLineEdit* widget) : NSControl(widget) {
    if (widget == nullptr)
        return;
    fEdited = QObject::connect(widget, &QLineEdit::editingFinished, [this] {
        if (fAction)
            fAction(*this);
    });
    fChanged = QObject::connect(widget, &QLineEdit::textEdited, [this] {
        if (fTextDidChange)
            fTextDidChange(*this);
    });
}

// Both connections capture this and the line edit may live longer, so they must be cut here.
NSTextField::~NSTextField() {
    QObject::disconnect(fEdited);
    QObject::disconnect(fChanged);
}

QLineEdit* NSTextField::lineEdit() const {
    return static_cast<QLineEdit*>(widget());
}

std::string NSTextField::stringValue() const {
    return lineEdit() != nullptr ? FromQt(lineEdit()->text()) : std::string();
}

void NSTextField::setStringValue(const std::string& text) {
    if (lineEdit() != nullptr)
        lineEdit()->setText(ToQt(text));
}

// Reading skips leading blanks and stops at the first character that does not fit: "12 copies"
// gives 12 and "3.7" gives 3. Without a widget the text is empty and the result 0.
int NSTextField::intValue() const {
    return std::atoi(stringValue().c_str());
}

double NSTextField::doubleValue() const {
    return std::atof(stringValue().c_str());
}

void NSTextField::setIntValue(int value) {
    setStringValue(std::to_string(value));
}

bool NSTextField::isEditable() const {
    return lineEdit() != nullptr && !lineEdit()->isReadOnly();
}

void NSTextField::setEditable(bool editable) {
    if (lineEdit() != nullptr)
        lineEdit()->setReadOnly(!editable);
}

// The colour is stored before the widget is tested, so textColor() returns it even when there is
// no line edit.
void NSTextField::setTextColor(const NSColor& color) {
    fTextColor = color;
    if (lineEdit() == nullptr)
        return;
    QPalette palette = lineEdit()->palette();
    palette.setColor(QPalette::Text,
                     QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha)));
    lineEdit()->setPalette(palette);
}

// Deleting the old validator first also detaches it, since QLineEdit holds it through a guarded
// pointer. A null check therefore ends here with no validator set.
void NSTextField::setPartialStringCheck(PartialStringCheck check) {
    delete fValidator.data();
    if (lineEdit() == nullptr || !check)
        return;
    auto* validator = new PartialStringValidator(std::move(check), lineEdit());
    fValidator = validator;
    lineEdit()->setValidator(validator);
}

// Deleting a filter removes it from the line edit, so repeated calls with true replace it and do
// not stack up.
void NSTextField::setIgnoresControlKeyEvents(bool ignores) {
    delete fFilter.data();
    if (lineEdit() == nullptr || !ignores)
        return;
    auto* filter = new ControlKeyFilter(lineEdit());
    fFilter = filter;
    lineEdit()->installEventFilter(filter);
}

} // namespace cocoa
