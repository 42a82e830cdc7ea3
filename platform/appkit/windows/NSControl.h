// What every control wrapper shares: the Qt widget it stands for (made by a window description and owned by its
// window, never by the wrapper), its tag, enabled state, tool tip and visibility. A wrapper outlives its widget
// harmlessly: once the window has freed the widget, setters do nothing and getters answer the empty value.
// Controls are used on the thread of the QApplication (the main thread).
#pragma once

#include "platform/appkit/windows/NSObjectRef.h"

#include <string>

namespace cocoa {

class NSControl {
public:
    explicit NSControl(NSObjectRef object);
    virtual ~NSControl() = default;
    NSControl(const NSControl&) = delete;
    NSControl& operator=(const NSControl&) = delete;

    const NSObjectRef& object() const { return fObject; }

    // The tag of the window description: the widget's dynamic property "tag" (0 without one).
    long tag() const;
    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isHidden() const;
    void setHidden(bool hidden);
    // UTF-8, "\r" a line break; the text given is kept as given.
    std::string toolTip() const;
    void setToolTip(const std::string& text);
    // Redraws the control now (displayIfNeeded).
    void display();
    // A file path (UTF-8, as the file system names it) as the tool tip.
    void setToolTipPath(const std::string& path);

private:
    NSObjectRef fObject;
};

} // namespace cocoa
