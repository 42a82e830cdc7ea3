// A slider of a window description (a Qt slider): a double value between a minimum and a maximum, as Cocoa's
// NSSlider. Qt's slider moves in whole steps, so the track is cut into kSteps steps; a value set by the code is
// kept exactly and read back as set, a value the operator moves to is the step's. The action runs on every move
// by the operator (a continuous slider), never for a value the code sets.
#pragma once

#include "platform/appkit/windows/NSControl.h"
#include "platform/appkit/windows/NSView.h"

#include <functional>

namespace cocoa {

class NSSlider : public NSControl {
public:
    static const NSObjectKind& Kind();
    using Action = std::function<void(NSSlider& sender)>;
    static constexpr int kSteps = 1000;

    explicit NSSlider(NSObjectRef object);
    ~NSSlider() override;

    // A value outside the range is held to it; a range whose maximum is below its minimum is taken as the
    // minimum alone.
    double doubleValue() const;
    float floatValue() const { return float(doubleValue()); }
    void setDoubleValue(double value);
    double minValue() const;
    double maxValue() const;
    void setMinValue(double value);
    void setMaxValue(double value);

    // The view that holds the slider (an empty handle without one).
    NSView superview() const;

    void setAction(Action action) { fAction = std::move(action); }

private:
    // The slider's position from the value kept with it.
    void place();

    Action fAction;
    NSObjectConnection fMoved;
};

} // namespace cocoa
