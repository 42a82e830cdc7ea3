/*
 * Wraps a plain-text editor and reports the operator's edits to a handler. The editor's
 * textChanged signal also fires for changes made by the program, so setString raises fSetting
 * around its own change and the connection stays quiet meanwhile. The connection captures the
 * wrapper and is cut in the destructor.
 */
#include "platform/appkit/NSTextView.h"

#include "platform/appkit/QtText.h"

#include <QScrollBar>

namespace cocoa {

NSTextView::NSTextView(QPlainTextEdit* widget) : NSControl(widget) {
    if (widget != nullptr)
        fChanged = QObject::connect(widget, &QPlainTextEdit::textChanged, [this] {
            if (!fSetting && fTextDidChange)
                fTextDidChange(*this);
        });
}

NSTextView::~NSTextView() {
    QObject::disconnect(fChanged);
}

QPlainTextEdit* NSTextView::textEdit() const {
    return static_cast<QPlainTextEdit*>(widget());
}

std::string NSTextView::string() const {
    return textEdit() != nullptr ? FromQt(textEdit()->toPlainText()) : std::string();
}

void NSTextView::setString(const std::string& text) {
    if (textEdit() == nullptr)
        return;
    // textChanged is emitted inside setPlainText, so the flag has to be up before the call and
    // down after it.
    fSetting = true;
    textEdit()->setPlainText(ToQt(text));
    fSetting = false;
}

bool NSTextView::isEditable() const {
    return textEdit() != nullptr && !textEdit()->isReadOnly();
}

void NSTextView::setEditable(bool editable) {
    if (textEdit() != nullptr)
        textEdit()->setReadOnly(!editable);
}

void NSTextView::scrollToEndOfDocument() {
    if (textEdit() == nullptr)
        return;
    QScrollBar* bar = textEdit()->verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace cocoa
