// The slider and the self-drawing view on Qt widgets (offscreen): a slider's range and exactly kept value, held
// to its range, shared by every wrapper of one slider, its action on the operator's moves only; a view's drawing
// in Cocoa's upward coordinates with images upright, under a concatenated transform and without interpolation;
// both wrappers outliving their widgets harmlessly.
#include "platform/appkit/windows/NSCustomView.h"
#include "platform/appkit/windows/NSSlider.h"
#include "platform/appkit/windows/tests/QtTestSupport.h"

#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace cocoa;

TEST(AppKitSlider, KeepsItsValueInItsRangeAndActsOnTheOperatorsMovesOnly) {
    QWidget window;
    auto* qslider = new QSlider(Qt::Horizontal, &window);
    NSSlider slider(ObjectRef(qslider));
    EXPECT_EQ(slider.minValue(), 0);
    EXPECT_EQ(slider.maxValue(), 1);
    int actions = 0;
    slider.setAction([&](NSSlider&) { ++actions; });
    slider.setMinValue(0.25);
    slider.setMaxValue(4);

    struct Case {
        double set, read;
        int step;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {{1.234, 1.234, 262}, {0.25, 0.25, 0}, {4, 4, 1000},
                          {-3, 0.25, 0},       {9, 4, 1000},    {nan, 0.25, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        slider.setDoubleValue(c.set);
        EXPECT_EQ(slider.doubleValue(), c.read);
        EXPECT_EQ(qslider->value(), c.step);
    }
    EXPECT_EQ(actions, 0) << "a value the code sets is no action";

    // The operator's move: the step's value, the action once; another wrapper sees the same value.
    qslider->setValue(500);
    EXPECT_EQ(actions, 1);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.25 + 3.75 * 0.5);
    NSSlider other(ObjectRef(qslider));
    EXPECT_EQ(other.doubleValue(), slider.doubleValue());
    EXPECT_EQ(other.maxValue(), 4);
    EXPECT_EQ(qslider->value(), 500);

    // A narrowed range holds the value; a maximum below the minimum leaves the minimum alone.
    slider.setMaxValue(1);
    EXPECT_EQ(slider.doubleValue(), 1);
    slider.setMaxValue(0);
    EXPECT_EQ(slider.doubleValue(), 0.25);
    EXPECT_EQ(slider.superview().object(), ObjectRef(&window));
}

TEST(AppKitSlider, OutlivesItsWidget) {
    auto widget = std::make_unique<QSlider>();
    NSSlider slider(ObjectRef(widget.get()));
    int actions = 0;
    slider.setAction([&](NSSlider&) { ++actions; });
    widget.reset();
    slider.setDoubleValue(0.5);
    slider.setMinValue(1);
    EXPECT_EQ(slider.doubleValue(), 0);
    EXPECT_FALSE(slider.superview().exists());
    EXPECT_EQ(actions, 0);
}

// 2 × 2 pixels, red and green on the top row, blue and white below (premultiplied, opaque).
const unsigned char kFour[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

TEST(AppKitCustomView, DrawsUpwardWithImagesUpright) {
    QWidget view;
    view.resize(40, 30);
    NSCustomView custom(ObjectRef(&view));
    EXPECT_EQ(custom.bounds().width, 40);
    EXPECT_EQ(custom.bounds().height, 30);
    EXPECT_TRUE(custom.isOpaque());
    const NSBitmapPixels pixels{2, 2, 8, kFour, NSBitmapPixels::Format::kRGBPremultipliedLast};
    custom.setDrawRect([&](NSGraphicsContext& context, const NSRect& dirty) {
        context.fillRect(dirty, NSColor{0.75, 0.75, 0.75, 1});
        // A 10 × 10 band along the bottom edge (y upward), then the picture enlarged into (20, 10)–(40, 30).
        context.fillRect(NSRect{0, 0, 10, 10}, NSColor::blackColor());
        context.concatCTM(NSAffineTransformStruct{10, 0, 0, 10, 20, 10});
        context.setImageInterpolation(false);
        context.drawImage(pixels, NSRect{0, 0, 2, 2});
    });
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(5, 25)), QColor(0, 0, 0)) << "the bottom left is y 0";
    EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(191, 191, 191));
    // The first row of the picture at the top, without blending between its pixels.
    EXPECT_EQ(QColor(shown.pixel(25, 1)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shown.pixel(35, 1)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(shown.pixel(25, 18)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(shown.pixel(35, 18)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(shown.pixel(29, 9)), QColor(255, 0, 0));

    // Pixels shorter than their size claims are not drawn.
    custom.setDrawRect([&](NSGraphicsContext& context, const NSRect& dirty) {
        context.fillRect(dirty, NSColor::whiteColor());
        context.drawImage(NSBitmapPixels{2, 2, 4, kFour, NSBitmapPixels::Format::kRGBPremultipliedLast}, dirty);
    });
    EXPECT_EQ(QColor(view.grab().toImage().pixel(5, 5)), QColor(255, 255, 255));
}

TEST(AppKitCustomView, OutlivesItsWidgetAndLetsItGo) {
    auto widget = std::make_unique<QWidget>();
    widget->resize(10, 10);
    int draws = 0;
    {
        NSCustomView custom(ObjectRef(widget.get()));
        custom.setDrawRect([&](NSGraphicsContext&, const NSRect&) { ++draws; });
        widget->grab();
        EXPECT_EQ(draws, 1);
    }
    // Without its wrapper the widget draws nothing of the wrapper's.
    widget->grab();
    EXPECT_EQ(draws, 1);
    NSCustomView late(ObjectRef(widget.get()));
    widget.reset();
    late.setNeedsDisplay();
    EXPECT_EQ(late.bounds().width, 0);
    EXPECT_EQ(late.screenNumber(), -1);
}

} // namespace
