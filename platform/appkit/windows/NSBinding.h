// Bindings of controls to a controller's properties (Cocoa bindings, as the window descriptions set them up): a
// bound control shows the property and follows its changes; an edit by the operator writes the control's value
// back through the controller's setter. A binding lasts until its object is destroyed.
//
// What is bound: a text field's or text view's text (a property holding a number takes the text read as one), a
// button's state (as a boolean or integer: off 0, on 1), a radio group's selected tag (integer). A change made on
// another thread reaches the control on the control's thread. A value transformer makes the binding one-way: the
// control shows the transformed value and its edits are not written back. A binding must end before its control
// wrapper and its controller do; it is made and ended on the control's thread.
#pragma once

#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSMatrix.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSTextView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cocoa {

struct NSBindingOptions {
    // NSValueTransformer (no reverse transformation): the text shown for the value (nothing: the key has none).
    std::function<std::string(const std::optional<PlistValue>& value)> valueTransformer;
    // Text fields: write back on every edit instead of at the end of the edit.
    bool continuouslyUpdatesValue = false;
};

class NSBinding {
public:
    ~NSBinding();
    NSBinding(const NSBinding&) = delete;
    NSBinding& operator=(const NSBinding&) = delete;

    const std::string& keyPath() const { return fKeyPath; }

    // How a binding is made (the Bind functions below).
    struct State;
    NSBinding(NSKeyValueObserving& controller, std::string keyPath, std::shared_ptr<State> state);

private:
    NSKeyValueObserving& fController;
    std::string fKeyPath;
    NSKeyValueObserving::ObserverToken fToken = 0;
    std::shared_ptr<State> fState;
};

// The text of a value as a bound text shows it: a string as it is, numbers in decimal, a boolean as 1 or 0,
// nothing as the empty text.
std::string BoundText(const std::optional<PlistValue>& value);

std::unique_ptr<NSBinding> Bind(NSTextField& field, NSKeyValueObserving& controller, const std::string& keyPath,
                                NSBindingOptions options = {});
std::unique_ptr<NSBinding> Bind(NSTextView& view, NSKeyValueObserving& controller, const std::string& keyPath,
                                NSBindingOptions options = {});
std::unique_ptr<NSBinding> Bind(NSButton& button, NSKeyValueObserving& controller, const std::string& keyPath);
std::unique_ptr<NSBinding> Bind(NSMatrix& group, NSKeyValueObserving& controller, const std::string& keyPath);

} // namespace cocoa
