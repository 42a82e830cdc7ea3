// The formatter of a text field, as Cocoa's NSFormatter: how the field's object value becomes its text and back,
// and whether a partial text the operator is typing may stand. A text field with a formatter (NSTextField::
// setFormatter) asks isPartialStringValid at every edit: a refusal with a new editing string shows that string
// instead, a refusal without one keeps the text as it was. Texts are UTF-8.
#pragma once

#include <string>

namespace cocoa {

class NSFormatter {
public:
    virtual ~NSFormatter() = default;
    // The text for the object value (the base: the value itself, the field's objects being its texts).
    virtual std::string stringForObjectValue(const std::string& value) const { return value; }
    // The object value for the text; false, with the reason in `error`, when the text stands for none. The base
    // takes the text itself.
    virtual bool getObjectValue(std::string& value, const std::string& text, std::string* error) const;
    // Whether the partial text may stand; when it may not, `newEditingString` may hold the text to show instead
    // (left empty: none) and `error` why. The base takes every text.
    virtual bool isPartialStringValid(const std::string& partial, std::string& newEditingString,
                                      std::string* error) const;
};

} // namespace cocoa
