// A text field of a window description (a Qt line edit; a field that only shows text is a read-only one without a
// frame). Texts are UTF-8. The action runs when the operator ends an edit with Return or by leaving the
// field; the text-change handler (the delegate's controlTextDidChange:) runs on every edit by the operator.
#pragma once

#include "platform/appkit/NSColor.h"
#include "platform/appkit/windows/NSControl.h"
#include "platform/appkit/windows/NSFormatter.h"

#include <functional>
#include <memory>
#include <string>

namespace cocoa {

class NSTextField : public NSControl {
public:
    static const NSObjectKind& Kind();
    using Action = std::function<void(NSTextField& sender)>;

    explicit NSTextField(NSObjectRef object);
    ~NSTextField() override;

    std::string stringValue() const;
    void setStringValue(const std::string& text);
    // The text read as a number (0 when it does not start with one), as Cocoa's intValue and doubleValue.
    int intValue() const;
    double doubleValue() const;
    void setIntValue(int value);

    bool isEditable() const;
    void setEditable(bool editable);
    // The grey text an empty field shows (placeholderString; UTF-8).
    void setPlaceholderString(const std::string& text);
    NSColor textColor() const { return fTextColor; }
    void setTextColor(const NSColor& color);

    // The formatter's partial-string check: given the text as it would become, answers whether to take it, and
    // may put the text to show instead into `replacement` (left empty: none). Null removes it.
    using PartialStringCheck = std::function<bool(const std::string& partial, std::string& replacement)>;
    void setPartialStringCheck(PartialStringCheck check);
    // The formatter (null: none), as a partial-string check of its isPartialStringValid; the field shares it.
    void setFormatter(std::shared_ptr<NSFormatter> formatter);
    const std::shared_ptr<NSFormatter>& formatter() const { return fFormatter; }

    // A click or key with the Mac's control key held (Meta here) leaves the field untouched.
    void setIgnoresControlKeyEvents(bool ignores);

    void setAction(Action action) { fAction = std::move(action); }
    void setTextDidChange(Action handler) { fTextDidChange = std::move(handler); }

private:
    Action fAction;
    Action fTextDidChange;
    NSColor fTextColor = NSColor::blackColor();
    NSObjectConnection fEdited;
    NSObjectConnection fChanged;
    NSObjectRef fValidator;
    NSObjectRef fFilter;
    std::shared_ptr<NSFormatter> fFormatter;
};

} // namespace cocoa
