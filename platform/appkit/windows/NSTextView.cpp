/*
 * Puts a Qt plain-text edit behind a Cocoa-style text view, converting texts between UTF-8 and Qt
 * strings on the way in and out. Qt reports a change by the operator and one by the program with
 * the same signal, so setString raises a flag that the signal's handler looks at before it calls
 * the text-change handler. Without a widget the getters answer empty or false and the setters do
 * nothing.
 */
#include "platform/appkit/windows/NSTextView.h"

#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"

#include <QPlainTextEdit>
#include <QScrollBar>

namespace cocoa {

const NSObjectKind& NSTextView::Kind() {
    static const NSObjectKind kind{&QPlainTextEdit::staticMetaObject};
    return kind;
}

namespace {

QPlainTextEdit* TextEdit(const NSTextView& control) {
    return static_cast<QPlainTextEdit*>(QtWidget(control.object()));
}

} // namespace

NSTextView::NSTextView(NSObjectRef object) : NSControl(OfKind<QPlainTextEdit>(std::move(object))) {
    auto* widget = static_cast<QPlainTextEdit*>(QtWidget(this->object()));
    if (widget != nullptr)
        fChanged = KeepConnection(QObject::connect(widget, &QPlainTextEdit::textChanged, [this] {
            if (!fSetting && fTextDidChange)
                fTextDidChange(*this);
        }));
}

NSTextView::~NSTextView() {
    fChanged.reset();
}

std::string NSTextView::string() const {
    return TextEdit(*this) != nullptr ? FromQt(TextEdit(*this)->toPlainText()) : std::string();
}

void NSTextView::setString(const std::string& text) {
    if (TextEdit(*this) == nullptr)
        return;
    // textChanged is emitted inside setPlainText, so the flag has to be up before that call and
    // down right after it, or later typing would go unreported.
    fSetting = true;
    TextEdit(*this)->setPlainText(ToQt(text));
    fSetting = false;
}

bool NSTextView::isEditable() const {
    return TextEdit(*this) != nullptr && !TextEdit(*this)->isReadOnly();
}

void NSTextView::setEditable(bool editable) {
    if (TextEdit(*this) != nullptr)
        TextEdit(*this)->setReadOnly(!editable);
}

void NSTextView::scrollToEndOfDocument() {
    if (TextEdit(*this) == nullptr)
        return;
    // The scroll bar's maximum is the position at which the end of the text is in view.
    QScrollBar* bar = TextEdit(*this)->verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace cocoa
