// Window controllers built from window descriptions: Qt Designer .ui files in the bundle's resources, loaded at
// run time, in the place of the Mac's nib files. The code names the objects it connects (its outlets, with the
// class it takes each as, and the senders of its actions); loading checks the description against that list both
// ways, as a nib's connections were checked: an object the code needs that the description lacks or holds as another
// class, and an object the description marks as connected (the dynamic property "outlet" set true) that the code
// does not name, fail with a WindowDescriptionError naming the file and the object.
#pragma once

#include "platform/appkit/windows/NSWindow.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cocoa {

class WindowDescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One object the code connects: an outlet taken as `kind` (the class of a control), or the sender of an action (a
// button or a menu or toolbar action) when `kind` is null.
struct NSConnection {
    std::string objectName;
    const NSObjectKind* kind = nullptr;
};

template <class Control> NSConnection Outlet(std::string objectName) {
    return {std::move(objectName), &Control::Kind()};
}
inline NSConnection ActionSender(std::string objectName) {
    return {std::move(objectName), nullptr};
}
// Outlets of the text and button kinds the texts below reach, until those controls have classes of their own: a
// label (QLabel), a text view (QPlainTextEdit), a button (QAbstractButton).
NSConnection LabelOutlet(std::string objectName);
NSConnection TextViewOutlet(std::string objectName);
NSConnection ButtonOutlet(std::string objectName);

class NSWindowController {
public:
    // Loads the description and checks it against `connections`; throws WindowDescriptionError.
    explicit NSWindowController(std::filesystem::path description, std::vector<NSConnection> connections = {});
    ~NSWindowController();
    NSWindowController(const NSWindowController&) = delete;
    NSWindowController& operator=(const NSWindowController&) = delete;

    // <bundle Resources>/<name>.ui, the place of the program's window descriptions.
    static std::filesystem::path DescriptionPath(const std::string& name);

    NSWindow window() const { return NSWindow(fTop); }
    const std::filesystem::path& descriptionFile() const { return fDescription; }

    // Outlets
    // The description's object of that name as the control; throws, naming the file and the object, when it is
    // missing or of another class.
    template <class Control> Control outlet(std::string_view objectName) const {
        return Control(findObject(objectName, Control::Kind(), true));
    }
    // The object of that name; throws when there is none.
    NSObjectRef findObject(std::string_view objectName) const;
    // The object of that name when it is of the kind, else (`mustBeOfKind` false) an empty handle; throws when there
    // is none, or it is of another kind and `mustBeOfKind`.
    NSObjectRef findObject(std::string_view objectName, const NSObjectKind& kind, bool mustBeOfKind = false) const;
    // Whether the description has an object of that name.
    bool hasObject(std::string_view objectName) const;

    // Actions
    // A click of the button, or a trigger of the action, of that name runs `action`; throws when there is no such
    // object or it sends no action.
    void connectAction(std::string_view objectName, std::function<void()> action);

    // The texts of labels, fields, text views and buttons, by object name (UTF-8)
    void setStringValue(std::string_view objectName, const std::string& text);
    std::string stringValue(std::string_view objectName) const;
    void setToolTip(std::string_view objectName, const std::string& text);
    std::string toolTip(std::string_view objectName) const;
    // A button's state: 0 off, 1 on, -1 mixed (NSOffState, NSOnState, NSMixedState).
    int buttonState(std::string_view objectName) const;
    void setHidden(std::string_view objectName, bool hidden);
    bool isHidden(std::string_view objectName) const;
    // The tag of the object (its dynamic property "tag", 0 without one).
    long tag(std::string_view objectName) const;

private:
    void check(const std::vector<NSConnection>& connections) const;
    WindowDescriptionError error(const std::string& text) const;

    std::filesystem::path fDescription;
    NSObjectRef fTop;
};

} // namespace cocoa
