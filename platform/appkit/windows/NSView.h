// A view of a window description as the settings code walks it: its direct subviews in order, its title (a box's
// title, a button's text), whether it is a control (something the operator works: a button, field, label, menu,
// slider, list or text view) or a container of other views, its tag, the name of its image (the dynamic property
// "image"), its enabled state and its text colour. A handle to a widget it does not own; once the widget is freed
// setters do nothing and getters answer empty. Main thread (the QApplication's) only.
#pragma once

#include "platform/appkit/NSColor.h"

#include "platform/appkit/windows/NSObjectRef.h"

#include <string>
#include <vector>

namespace cocoa {

class NSWindow;

class NSView {
public:
    static const NSObjectKind& Kind();

    explicit NSView(NSObjectRef object);

    const NSObjectRef& object() const { return fObject; }
    bool exists() const { return fObject.exists(); }
    // The window the view is in (an empty handle for a freed view).
    NSWindow window() const;

    std::vector<NSView> subviews() const;
    std::string title() const;
    bool isControl() const;
    long tag() const;
    std::string imageName() const;

    bool isEnabled() const;
    void setEnabled(bool enabled);
    NSColor textColor() const;
    void setTextColor(const NSColor& color);

private:
    NSObjectRef fObject;
};

} // namespace cocoa
