// A progress indicator of a window description (a Qt progress bar): determinate with a value between its minimum
// and maximum, or indeterminate, where animating shows Qt's busy bar. Hidden while stopped unless it is told to
// show itself then (displayedWhenStopped, on by default as in Cocoa).
#pragma once

#include "platform/appkit/windows/NSControl.h"

namespace cocoa {

class NSProgressIndicator : public NSControl {
public:
    static const NSObjectKind& Kind();

    explicit NSProgressIndicator(NSObjectRef object);

    bool isIndeterminate() const { return fIndeterminate; }
    void setIndeterminate(bool indeterminate);
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return fAnimating; }
    void setDisplayedWhenStopped(bool displayed);

    double minValue() const { return fMin; }
    double maxValue() const { return fMax; }
    void setMinValue(double value);
    void setMaxValue(double value);
    double doubleValue() const { return fValue; }
    void setDoubleValue(double value);
    void incrementBy(double delta) { setDoubleValue(fValue + delta); }

private:
    void show();

    bool fIndeterminate = true;
    bool fAnimating = false;
    bool fDisplayedWhenStopped = true;
    double fMin = 0, fMax = 100, fValue = 0;
};

} // namespace cocoa
