// For the display tests that drive the presenter's framework windows: whether what the framework drew has reached
// the Qt window and the screen, which a screenshot waits for. Only in this header, so that the driver's library
// keeps off the presenter (the tests that include it link the presenter already).
#pragma once

#include "platform/macapp/TWindow.h"
#include "platform/qt/QtFrameworkWindow.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace displaytest {

// Every pixel of the image against the offscreen's.
inline bool ImageIsOffscreen(const QImage& image, GWorldPtr offscreen) {
    PixMapHandle pixels = GetGWorldPixMap(offscreen);
    const auto* base = reinterpret_cast<const unsigned char*>(GetPixBaseAddr(pixels));
    const SInt32 rowBytes = GetPixRowBytes(pixels);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const unsigned char* src = base + y * rowBytes + x * 4;
            if (image.pixel(x, y) != qRgb(src[1], src[2], src[3]))
                return false;
        }
    return true;
}

// The window's Qt window is on the display and holds what the framework drew.
inline bool HoldsWhatItDrew(QtWindowPresenter& presenter, TWindow& window) {
    auto* widget = dynamic_cast<QtFrameworkWindow*>(presenter.GetWidget(window));
    return ShownOnDisplay(widget) && window.GetOffscreen() != nullptr && !widget->GetImage().isNull() &&
           ImageIsOffscreen(widget->GetImage(), window.GetOffscreen());
}

// And the screen shows the Qt window as it paints.
inline bool ShowsWhatItDrew(QtWindowPresenter& presenter, TWindow& window) {
    if (!HoldsWhatItDrew(presenter, window))
        return false;
    QWidget* widget = presenter.GetWidget(window);
    const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, at.x(), at.y(), painted.width(), painted.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    return shown == painted;
}

} // namespace displaytest
