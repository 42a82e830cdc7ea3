// A text view of a window description (a Qt plain-text edit): the log pane and other multi-line texts. Texts are
// UTF-8 with "\r" as the line break.
#pragma once

#include "platform/appkit/windows/NSControl.h"

#include <functional>
#include <string>

namespace cocoa {

class NSTextView : public NSControl {
public:
    static const NSObjectKind& Kind();
    using Handler = std::function<void(NSTextView& sender)>;

    explicit NSTextView(NSObjectRef object);
    ~NSTextView() override;

    std::string string() const;
    void setString(const std::string& text);
    bool isEditable() const;
    void setEditable(bool editable);
    // Shows the last line (scrollRangeToVisible: with the end of the text).
    void scrollToEndOfDocument();

    // The delegate's textDidChange: after each edit by the operator.
    void setTextDidChange(Handler handler) { fTextDidChange = std::move(handler); }

private:
    Handler fTextDidChange;
    NSObjectConnection fChanged;
    bool fSetting = false; // a change made by setString is not the operator's
};

} // namespace cocoa
