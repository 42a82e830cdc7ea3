// Qt's bar is an integer range; the indicator keeps Cocoa's double values and shows them in thousandths.
#include "platform/appkit/windows/NSProgressIndicator.h"

#include "platform/appkit/windows/QtObjects.h"

#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace cocoa {

namespace {

// The bar's range is fixed at this many steps, whatever the minimum and maximum are; show() maps
// the kept doubles onto it.
constexpr int kSteps = 1000;

} // namespace

const NSObjectKind& NSProgressIndicator::Kind() {
    static const NSObjectKind kind{&QProgressBar::staticMetaObject};
    return kind;
}

// Drawing at once replaces whatever range and value the bar came with by the member defaults:
// indeterminate, stopped, visible.
NSProgressIndicator::NSProgressIndicator(NSObjectRef object) : NSControl(OfKind<QProgressBar>(std::move(object))) {
    show();
}

void NSProgressIndicator::setIndeterminate(bool indeterminate) {
    fIndeterminate = indeterminate;
    show();
}

void NSProgressIndicator::startAnimation() {
    fAnimating = true;
    show();
}

void NSProgressIndicator::stopAnimation() {
    fAnimating = false;
    show();
}

void NSProgressIndicator::setDisplayedWhenStopped(bool displayed) {
    fDisplayedWhenStopped = displayed;
    show();
}

void NSProgressIndicator::setMinValue(double value) {
    // The kept value is left as it is, even when it falls outside the new range; show() bounds
    // only what is drawn.
    fMin = value;
    show();
}

void NSProgressIndicator::setMaxValue(double value) {
    fMax = value;
    show();
}

void NSProgressIndicator::setDoubleValue(double value) {
    // The bounds are put in order first because std::clamp needs the lower one first, and the
    // setters accept a minimum above the maximum.
    fValue = std::clamp(value, std::min(fMin, fMax), std::max(fMin, fMax));
    show();
}

void NSProgressIndicator::show() {
    auto* bar = static_cast<QProgressBar*>(QtWidget(object()));
    if (bar == nullptr)
        return;
    if (fIndeterminate) {
        // Qt animates a bar whose range is empty; a stopped indeterminate indicator shows an empty bar.
        bar->setRange(0, fAnimating ? 0 : kSteps);
        bar->setValue(0);
    } else {
        bar->setRange(0, kSteps);
        const double span = fMax - fMin;
        // With range 0 to 200 and value 50 the part is 0.25, drawn as 250. An empty range would
        // divide by zero, so it counts as 0.
        const double part = span != 0 ? (fValue - fMin) / span : 0;
        bar->setValue(int(std::lround(std::clamp(part, 0.0, 1.0) * kSteps)));
    }
    bar->setTextVisible(!fIndeterminate);
    bar->setVisible(fAnimating || fDisplayedWhenStopped);
}

} // namespace cocoa
