// The formatter and the control-key rule are a validator and an event filter on the line edit, made and owned by
// the field's wrapper but parented to the line edit, so that whichever goes first takes them along.
#include "platform/appkit/windows/NSTextField.h"

#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"

#include <QLineEdit>
#include <QPalette>
#include <QValidator>

#include <algorithm>
#include <cstdlib>

namespace cocoa {

namespace {

// Turns the check's answer into a validator state: taken as typed, refused, or taken with another
// text in its place. Intermediate is not used, so a text the check accepts also counts as complete
// when Return is pressed.
class PartialStringValidator final : public QValidator {
public:
    PartialStringValidator(NSTextField::PartialStringCheck check, QObject* parent)
        : QValidator(parent), fCheck(std::move(check)) {}

    State validate(QString& input, int& position) const override {
        std::string replacement;
        if (fCheck(FromQt(input), replacement))
            return Acceptable;
        // An empty replacement stands for none, so the edit is refused; a check cannot use it to
        // ask for an empty field.
        if (replacement.empty())
            return Invalid;
        input = ToQt(replacement);
        // The caret may stand beyond the end of a shorter replacement: at position 5 with "abc"
        // put in, it moves to 3.
        position = std::min<int>(position, int(input.size()));
        return Acceptable;
    }

private:
    NSTextField::PartialStringCheck fCheck;
};

} // namespace

const NSObjectKind& NSTextField::Kind() {
    static const NSObjectKind kind{&QLineEdit::staticMetaObject};
    return kind;
}

namespace {

QLineEdit* LineEdit(const NSTextField& control) {
    return static_cast<QLineEdit*>(QtWidget(control.object()));
}

} // namespace

NSTextField::NSTextField(NSObjectRef object) : NSControl(OfKind<QLineEdit>(std::move(object))) {
    auto* widget = static_cast<QLineEdit*>(QtWidget(this->object()));
    if (widget == nullptr)
        return;
    // The handler is looked up when the signal comes, so setAction may be called after
    // construction or again later.
    fEdited = KeepConnection(QObject::connect(widget, &QLineEdit::editingFinished, [this] {
        if (fAction)
            fAction(*this);
    }));
    // textEdited, unlike textChanged, stays quiet on setText, so setStringValue does not run the
    // text-change handler.
    fChanged = KeepConnection(QObject::connect(widget, &QLineEdit::textEdited, [this] {
        if (fTextDidChange)
            fTextDidChange(*this);
    }));
}

NSTextField::~NSTextField() {
    // Both connections run lambdas that hold a raw `this`, so they are cut before the members they
    // use are destroyed.
    fEdited.reset();
    fChanged.reset();
}

std::string NSTextField::stringValue() const {
    return LineEdit(*this) != nullptr ? FromQt(LineEdit(*this)->text()) : std::string();
}

void NSTextField::setStringValue(const std::string& text) {
    QLineEdit* edit = LineEdit(*this);
    if (edit == nullptr)
        return;
    edit->setText(ToQt(text));
    // A text shown, not typed, shows its beginning when it is longer than the field (Qt puts the caret at the end).
    if (edit->isReadOnly())
        edit->setCursorPosition(0);
}

int NSTextField::intValue() const {
    // atoi skips leading blanks and stops where the number ends: "12 kg" gives 12, "kg" gives 0.
    return std::atoi(stringValue().c_str());
}

double NSTextField::doubleValue() const {
    return std::atof(stringValue().c_str());
}

void NSTextField::setIntValue(int value) {
    setStringValue(std::to_string(value));
}

bool NSTextField::isEditable() const {
    return LineEdit(*this) != nullptr && !LineEdit(*this)->isReadOnly();
}

void NSTextField::setEditable(bool editable) {
    if (LineEdit(*this) != nullptr)
        LineEdit(*this)->setReadOnly(!editable);
}

void NSTextField::setPlaceholderString(const std::string& text) {
    if (LineEdit(*this) != nullptr)
        LineEdit(*this)->setPlaceholderText(ToQt(text));
}

void NSTextField::setTextColor(const NSColor& color) {
    // Kept even when there is no widget, because textColor answers from this field and not from
    // the palette.
    fTextColor = color;
    if (LineEdit(*this) == nullptr)
        return;
    // Works on a copy of the current palette, so the other colour roles stay as they are.
    QPalette palette = LineEdit(*this)->palette();
    palette.setColor(QPalette::Text,
                     QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha)));
    LineEdit(*this)->setPalette(palette);
}

void NSTextField::setPartialStringCheck(PartialStringCheck check) {
    // The old validator goes first, whatever follows, so a null check simply leaves the field
    // without one. The reference is not cleared here: a second call relies on QtObject answering
    // null for an object already deleted.
    delete QtObject(fValidator);
    if (LineEdit(*this) == nullptr || !check)
        return;
    auto* validator = new PartialStringValidator(std::move(check), LineEdit(*this));
    fValidator = ObjectRef(validator);
    LineEdit(*this)->setValidator(validator);
}

void NSTextField::setFormatter(std::shared_ptr<NSFormatter> formatter) {
    fFormatter = std::move(formatter);
    if (!fFormatter) {
        setPartialStringCheck(nullptr);
        return;
    }
    // The lambda holds its own share of the formatter, so the formatter lives at least as long as
    // the validator that calls it.
    setPartialStringCheck([formatter = fFormatter](const std::string& partial, std::string& replacement) {
        return formatter->isPartialStringValid(partial, replacement, nullptr);
    });
}

void NSTextField::setIgnoresControlKeyEvents(bool ignores) {
    // Replaced in the same way as the validator; Qt drops a deleted object from the event filters,
    // so no separate removal is needed.
    delete QtObject(fFilter);
    if (LineEdit(*this) == nullptr || !ignores)
        return;
    fFilter = ObjectRef(IgnoreControlKeyEvents(LineEdit(*this)));
}

} // namespace cocoa
