// A handle to an object of a window (a widget a window description made, a toolbar's action): the window owns the
// object, never the handle. Copies are handles to the same object, and once the window has freed it the handle is
// empty, so a control or window handle outlives its object harmlessly. Only the windows' own implementation
// reaches the object behind a handle (QtObjects.h); everyone else names objects through the controls and windows.
#pragma once

#include <memory>

namespace cocoa {

struct NSObjectTracker;

class NSObjectRef {
public:
    NSObjectRef() = default;
    explicit NSObjectRef(std::shared_ptr<NSObjectTracker> tracker) : fTracker(std::move(tracker)) {}

    // Whether the object is still there.
    bool exists() const;
    explicit operator bool() const { return exists(); }
    // Handles to the same object (two empty handles are equal).
    friend bool operator==(const NSObjectRef& a, const NSObjectRef& b);

    const std::shared_ptr<NSObjectTracker>& tracker() const { return fTracker; }

private:
    std::shared_ptr<NSObjectTracker> fTracker;
};

// The class a control takes an object of a window description as (a button, a text field …); what it holds is
// the windows' own.
struct NSObjectKind;

// A connection of a control to what its object reports (a click, an edit): cut when the last copy ends, since the
// object may outlive the control.
using NSObjectConnection = std::shared_ptr<void>;

} // namespace cocoa
