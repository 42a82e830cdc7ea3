// A text field of a window description (a Qt line edit; a field that only shows text is a read-only one without a
// frame). Texts are Mac OS Roman. The action runs when the operator ends an edit with Return or by leaving the
// field; the text-change handler (the delegate's controlTextDidChange:) runs on every edit by the operator.
#pragma once

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSControl.h"

#include <QLineEdit>

#include <functional>
#include <string>

namespace cocoa {

class NSTextField : public NSControl {
public:
    using Widget = QLineEdit;
    using Action = std::function<void(NSTextField& sender)>;

    explicit NSTextField(QLineEdit* widget);
    ~NSTextField() override;

    QLineEdit* lineEdit() const;

    std::string stringValue() const;
    void setStringValue(const std::string& text);
    // The text read as a number (0 when it does not start with one), as Cocoa's intValue and doubleValue.
    int intValue() const;
    double doubleValue() const;
    void setIntValue(int value);

    bool isEditable() const;
    void setEditable(bool editable);
    NSColor textColor() const { return fTextColor; }
    void setTextColor(const NSColor& color);

    // The formatter's partial-string check: given the text as it would become, answers whether to take it, and
    // may put the text to show instead into `replacement` (left empty: none). Null removes it.
    using PartialStringCheck = std::function<bool(const std::string& partial, std::string& replacement)>;
    void setPartialStringCheck(PartialStringCheck check);

    // A click or key with the Mac's control key held (Meta here) leaves the field untouched.
    void setIgnoresControlKeyEvents(bool ignores);

    void setAction(Action action) { fAction = std::move(action); }
    void setTextDidChange(Action handler) { fTextDidChange = std::move(handler); }

private:
    Action fAction;
    Action fTextDidChange;
    NSColor fTextColor = NSColor::blackColor();
    QMetaObject::Connection fEdited;
    QMetaObject::Connection fChanged;
    QPointer<QObject> fValidator;
    QPointer<QObject> fFilter;
};

} // namespace cocoa
