// The drawing runs from an event filter on the widget's paint event, so any plain widget of a description can be
// the view; the filter is a child of the widget and holds the drawing through a shared pointer, so the widget may
// outlive the wrapper (it then draws nothing of its own) and the wrapper the widget.
#include "platform/appkit/windows/NSCustomView.h"

#include "platform/appkit/windows/QtObjects.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTransform>
#include <QWidget>

namespace cocoa {

struct NSGraphicsContext::Painter {
    QPainter& painter;
};

void NSGraphicsContext::fillRect(const NSRect& rect, const NSColor& color) {
    fPainter.painter.fillRect(
        QRectF(rect.x, rect.y, rect.width, rect.height),
        QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha)));
}

void NSGraphicsContext::concatCTM(const NSAffineTransformStruct& t) {
    fPainter.painter.setTransform(QTransform(t.m11, t.m12, t.m21, t.m22, t.tX, t.tY), true);
}

void NSGraphicsContext::setImageInterpolation(bool interpolate) {
    fPainter.painter.setRenderHint(QPainter::SmoothPixmapTransform, interpolate);
}

void NSGraphicsContext::drawImage(const NSBitmapPixels& pixels, const NSRect& rect) {
    const bool gray = pixels.format == NSBitmapPixels::Format::kGray;
    const std::size_t rowMinimum = std::size_t(pixels.width) * (gray ? 1 : 4);
    if (pixels.data == nullptr || pixels.width <= 0 || pixels.height <= 0 || pixels.bytesPerRow < rowMinimum)
        return;
    const QImage image(pixels.data, pixels.width, pixels.height, qsizetype(pixels.bytesPerRow),
                       gray ? QImage::Format_Grayscale8 : QImage::Format_RGBA8888_Premultiplied);
    QPainter& painter = fPainter.painter;
    painter.save();
    // The image's first row is its top: in upward coordinates it goes at the rectangle's top edge.
    painter.translate(rect.x, rect.y + rect.height);
    painter.scale(1, -1);
    painter.drawImage(QRectF(0, 0, rect.width, rect.height), image);
    painter.restore();
}

struct NSCustomView::Filter : QObject {
    Filter(QWidget* widget, std::shared_ptr<DrawRect> draw) : QObject(widget), fDraw(std::move(draw)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || watched != parent() || *fDraw == nullptr)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        QPainter painter(widget);
        // Cocoa's upward coordinates over Qt's downward ones.
        painter.translate(0, widget->height());
        painter.scale(1, -1);
        NSGraphicsContext::Painter held{painter};
        NSGraphicsContext context(held);
        (*fDraw)(context, NSRect{0, 0, double(widget->width()), double(widget->height())});
        return true;
    }

    std::shared_ptr<DrawRect> fDraw;
};

const NSObjectKind& NSCustomView::Kind() {
    static const NSObjectKind kind{&QWidget::staticMetaObject};
    return kind;
}

NSCustomView::NSCustomView(NSObjectRef object)
    : NSControl(OfKind<QWidget>(std::move(object))), fDraw(std::make_shared<DrawRect>()) {
    if (QWidget* widget = QtWidget(this->object())) {
        widget->setAttribute(Qt::WA_OpaquePaintEvent, true);
        fFilter = ObjectRef(new Filter(widget, fDraw));
    }
}

NSCustomView::~NSCustomView() {
    // The widget stays with its window; without the wrapper it draws nothing of its own.
    *fDraw = nullptr;
    if (QObject* filter = QtObject(fFilter))
        delete filter;
}

NSRect NSCustomView::bounds() const {
    const QWidget* widget = QtWidget(object());
    return widget != nullptr ? NSRect{0, 0, double(widget->width()), double(widget->height())} : NSRect{};
}

void NSCustomView::setDrawRect(DrawRect draw) {
    *fDraw = std::move(draw);
    setNeedsDisplay();
}

void NSCustomView::setNeedsDisplay() {
    if (QWidget* widget = QtWidget(object()))
        widget->update();
}

long NSCustomView::screenNumber() const {
    const QWidget* widget = QtWidget(object());
    const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    return screen != nullptr ? long(QGuiApplication::screens().indexOf(const_cast<QScreen*>(screen))) : -1;
}

} // namespace cocoa
