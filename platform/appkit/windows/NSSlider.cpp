// The range and the exact value live on the Qt slider as dynamic properties, so every wrapper of one slider sees
// the same value; a move by the operator replaces the kept value by the step's.
#include "platform/appkit/windows/NSSlider.h"

#include "platform/appkit/windows/QtObjects.h"

#include <QAbstractSlider>
#include <QSignalBlocker>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace cocoa {

namespace {

constexpr const char* kMinProperty = "nsMinValue";
constexpr const char* kMaxProperty = "nsMaxValue";
constexpr const char* kValueProperty = "nsDoubleValue";

QAbstractSlider* Slider(const NSSlider& control) {
    return static_cast<QAbstractSlider*>(QtWidget(control.object()));
}

// The fallback applies when the slider has never been given the property.
double Property(const QAbstractSlider* slider, const char* name, double otherwise) {
    const QVariant value = slider->property(name);
    return value.isValid() ? value.toDouble() : otherwise;
}

// NaN is caught first, since it compares false with both bounds and std::clamp would hand it back
// unchanged. Raising the upper bound to at least the minimum keeps std::clamp's precondition:
// minimum 5 with maximum 2 gives 5 for every value.
double Held(double value, double minimum, double maximum) {
    if (std::isnan(value))
        return minimum;
    return std::clamp(value, minimum, std::max(minimum, maximum));
}

} // namespace

const NSObjectKind& NSSlider::Kind() {
    static const NSObjectKind kind{&QAbstractSlider::staticMetaObject};
    return kind;
}

NSSlider::NSSlider(NSObjectRef object) : NSControl(OfKind<QAbstractSlider>(std::move(object))) {
    QAbstractSlider* slider = Slider(*this);
    if (slider == nullptr)
        return;
    // The minimum doubles as the mark of a slider already set up: a further wrapper of the same
    // slider finds it and leaves range and value alone.
    if (!slider->property(kMinProperty).isValid()) {
        // A new slider: Cocoa's default range 0 to 1, at 0.
        slider->setProperty(kMinProperty, 0.0);
        slider->setProperty(kMaxProperty, 1.0);
        slider->setProperty(kValueProperty, 0.0);
    }
    {
        // A change of range can move Qt's position and emit valueChanged. Another wrapper
        // connected to this slider would then overwrite the exact value with a step's and run its
        // action.
        const QSignalBlocker quiet(slider);
        slider->setRange(0, kSteps);
        slider->setSingleStep(1);
        slider->setPageStep(kSteps / 10);
    }
    place();
    fMoved = KeepConnection(QObject::connect(slider, &QAbstractSlider::valueChanged, [this](int step) {
        QAbstractSlider* moved = Slider(*this);
        if (moved == nullptr)
            return;
        const double minimum = minValue(), maximum = std::max(minValue(), maxValue());
        // Stored before the action runs, so that doubleValue() already gives the new value there.
        // Step 250 in a range of 10 to 20 gives 10 + 10 * 250 / 1000 = 12.5.
        moved->setProperty(kValueProperty, minimum + (maximum - minimum) * double(step) / kSteps);
        if (fAction)
            fAction(*this);
    }));
}

NSSlider::~NSSlider() {
    // The connected lambda holds this, so it must be cut before the wrapper goes; the slider
    // itself may live on.
    fMoved.reset();
}

double NSSlider::doubleValue() const {
    const QAbstractSlider* slider = Slider(*this);
    return slider != nullptr ? Property(slider, kValueProperty, 0) : 0;
}

// The value is held to the range in force now, so the range has to be set first: 50 on a new
// slider (0 to 1) is kept as 1, and a later maximum of 100 does not bring it back.
void NSSlider::setDoubleValue(double value) {
    if (QAbstractSlider* slider = Slider(*this)) {
        slider->setProperty(kValueProperty, Held(value, minValue(), maxValue()));
        place();
    }
}

double NSSlider::minValue() const {
    const QAbstractSlider* slider = Slider(*this);
    return slider != nullptr ? Property(slider, kMinProperty, 0) : 0;
}

double NSSlider::maxValue() const {
    const QAbstractSlider* slider = Slider(*this);
    return slider != nullptr ? Property(slider, kMaxProperty, 1) : 0;
}

void NSSlider::setMinValue(double value) {
    if (QAbstractSlider* slider = Slider(*this)) {
        slider->setProperty(kMinProperty, value);
        // A value the new minimum has overtaken moves up to it: 0.2 in a range of 0 to 1 becomes
        // 0.5 when the minimum is set to 0.5.
        slider->setProperty(kValueProperty, Held(doubleValue(), value, maxValue()));
        place();
    }
}

void NSSlider::setMaxValue(double value) {
    if (QAbstractSlider* slider = Slider(*this)) {
        slider->setProperty(kMaxProperty, value);
        slider->setProperty(kValueProperty, Held(doubleValue(), minValue(), value));
        place();
    }
}

NSView NSSlider::superview() const {
    QAbstractSlider* slider = Slider(*this);
    return NSView(slider != nullptr ? ObjectRef(slider->parentWidget()) : NSObjectRef());
}

// Only the position is rounded, not the kept value: 0.1234 in a range of 0 to 1 puts the slider on
// step 123 and still reads back as 0.1234. A range without width puts it on step 0.
void NSSlider::place() {
    QAbstractSlider* slider = Slider(*this);
    if (slider == nullptr)
        return;
    const double minimum = minValue(), maximum = std::max(minValue(), maxValue());
    const double fraction = maximum > minimum ? (doubleValue() - minimum) / (maximum - minimum) : 0;
    // Without this, setValue would reach the valueChanged lambda, which would replace the exact
    // value by the step's and run the action for a change made by code.
    const QSignalBlocker quiet(slider);
    slider->setValue(int(std::lround(fraction * kSteps)));
}

} // namespace cocoa
