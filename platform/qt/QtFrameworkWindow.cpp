/*
 * Shows a framework window's offscreen pixels in a Qt widget and turns the widget's events into
 * calls on the presenter. Pixels travel in two steps: CopyFromOffscreen converts an area into
 * fImage and schedules a repaint, and paintEvent later draws from fImage alone. Content and widget
 * coordinates differ by fOffset vertically, so painting, tool tips and reported geometry each add
 * or subtract it. Mouse and drag points go out in global coordinates instead. Moves and resizes
 * are reported only when they differ from fPlaced, which must therefore be current when the window
 * system's event arrives.
 */
#include "platform/qt/QtFrameworkWindow.h"

#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/QtWindowPresenter.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>

#include <algorithm>

QtFrameworkWindow::QtFrameworkWindow(QtWindowPresenter& presenter, TWindow& window, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), fPresenter(presenter), fWindow(window) {
    // Promises Qt that paintEvent covers every pixel it is asked for; the white fill there keeps
    // that promise.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Help balloons show over floating palettes too, which never become the active window.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Without tracking, Qt sends moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
}

void QtFrameworkWindow::CopyFromOffscreen(const QRect& area) {
    const CLongPoint_AC size = fWindow.GetSize();
    // At least one pixel each way, because a QImage with a zero side is a null image.
    const QSize wanted(int(std::max<long>(size.h, 1)), int(std::max<long>(size.v, 1)));
    QRect copy = area;
    if (fImage.size() != wanted) {
        fImage = QImage(wanted, QImage::Format_RGB32);
        fImage.fill(Qt::white);
        // The new image starts out white, so the area asked for is widened to the whole window.
        copy = QRect(QPoint(0, 0), wanted);
    }
    GWorldPtr offscreen = fWindow.GetOffscreen();
    if (offscreen == nullptr)
        return;
    PixMapHandle pixels = GetGWorldPixMap(offscreen);
    const auto* base = reinterpret_cast<const unsigned char*>(GetPixBaseAddr(pixels));
    if (base == nullptr)
        return;
    Rect bounds;
    GetPixBounds(pixels, &bounds);
    const SInt32 rowBytes = GetPixRowBytes(pixels);
    // Clips to both the image and the pixel map, so neither is overrun: a 640 wide image over a
    // 600 wide map copies at most 600 columns. An empty result has its bottom above its top, and
    // the loop does not run.
    copy &= QRect(0, 0, std::min(wanted.width(), bounds.right - bounds.left),
                  std::min(wanted.height(), bounds.bottom - bounds.top));
    // The offscreen bytes are alpha, red, green, blue in memory; the framework's windows are opaque.
    for (int y = copy.top(); y <= copy.bottom(); ++y) {
        // Rows are rowBytes apart, whatever the width: with rowBytes 256, row 2 and column 3 start
        // at 512 + 12 = 524.
        const unsigned char* src = base + size_t(y) * size_t(rowBytes) + size_t(copy.left()) * 4;
        auto* dst = reinterpret_cast<QRgb*>(fImage.scanLine(y)) + copy.left();
        for (int x = 0; x < copy.width(); ++x, src += 4)
            dst[x] = qRgb(src[1], src[2], src[3]);
    }
    update(copy.translated(0, fOffset));
}

void QtFrameworkWindow::SetContentOffset(int offset) {
    if (offset == fOffset)
        return;
    fOffset = offset;
    update();
}

void QtFrameworkWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, Qt::white);
    // With an offset of 20, widget row 50 shows image row 30. Where the source lies outside the
    // image nothing is drawn and the white stays.
    painter.drawImage(area.topLeft(), fImage, area.translated(0, -fOffset));
}

void QtFrameworkWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        fPresenter.MouseInput(event->globalPosition().toPoint(), true, event->modifiers());
}

// The second press of a double click: the framework counts clicks itself.
void QtFrameworkWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void QtFrameworkWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        fPresenter.MouseInput(event->globalPosition().toPoint(), false, event->modifiers());
}

void QtFrameworkWindow::mouseMoveEvent(QMouseEvent* event) {
    fPresenter.MouseMoved(event->globalPosition().toPoint(), event->modifiers());
}

void QtFrameworkWindow::keyPressEvent(QKeyEvent* event) {
    fPresenter.KeyInput(event->key(), event->text(), event->modifiers(), true, event->isAutoRepeat());
}

void QtFrameworkWindow::keyReleaseEvent(QKeyEvent* event) {
    fPresenter.KeyInput(event->key(), event->text(), event->modifiers(), false, event->isAutoRepeat());
}

// The window system's close box: the framework decides, on its own pass, whether and how the window closes.
void QtFrameworkWindow::closeEvent(QCloseEvent* event) {
    // An accepted close would make Qt hide the widget at once.
    event->ignore();
    fPresenter.CloseRequested(fWindow);
}

void QtFrameworkWindow::contextMenuEvent(QContextMenuEvent* event) {
    FSSpec file;
    if (!fWindow.GetProxyFile(file)) {
        event->ignore();
        return;
    }
    event->accept();
    fPresenter.PathMenuRequested(fWindow);
}

bool QtFrameworkWindow::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    CStr255_AC text;
    CLongRect_AC area;
    const QPoint at = help->pos() - QPoint(0, fOffset);
    // A point on the menu bar strip comes out negative (12 with an offset of 20 gives -8) and has
    // no balloon.
    if (at.y() >= 0 && fWindow.GetHelpBalloonAt(CLongPoint_AC(at.x(), at.y()), text, area)) {
        // Back in widget coordinates; Qt hides the tip once the mouse leaves this rectangle.
        const QRect rect(int(area.left), int(area.top) + fOffset, int(area.GetWidth()), int(area.GetHeight()));
        QToolTip::showText(help->globalPos(), QString::fromStdString(MacRomanToUTF8(text.ToString())), this, rect);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void QtFrameworkWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size handed on is the content's: a widget 220 high with an offset of 20 reports 200.
    if (event->spontaneous() && fWindow.IsResizable() && size() != fPlaced.size())
        fPresenter.ResizedByUser(fWindow, size() - QSize(0, fOffset));
}

void QtFrameworkWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (event->spontaneous() && geometry().topLeft() != fPlaced.topLeft())
        fPresenter.MovedByUser(fWindow, geometry().topLeft() + QPoint(0, fOffset));
}

// Points of a drag are the widget's; the content lies fOffset below its top. The enter is always taken, so that
// the moves over the window come; each move says whether a drop there would be taken.
void QtFrameworkWindow::DragOver(QDragMoveEvent* event, bool entered) {
    const QPoint global = mapToGlobal(event->position().toPoint());
    // Qt gives a source only for drags that began in this program.
    const bool own = event->source() != nullptr;
    const bool taken = fPresenter.DragMoved(fWindow, *event->mimeData(), own, global, event->modifiers(), entered);
    if (entered)
        event->acceptProposedAction();
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}

void QtFrameworkWindow::dragEnterEvent(QDragEnterEvent* event) {
    DragOver(event, true);
    // Must come after DragOver, which leaves the event ignored when a drop at this point would not
    // be taken.
    event->acceptProposedAction();
}

void QtFrameworkWindow::dragMoveEvent(QDragMoveEvent* event) {
    DragOver(event, false);
}

void QtFrameworkWindow::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
    fPresenter.DragLeft(fWindow);
}

void QtFrameworkWindow::dropEvent(QDropEvent* event) {
    const QPoint global = mapToGlobal(event->position().toPoint());
    if (fPresenter.Dropped(fWindow, *event->mimeData(), event->source() != nullptr, global, event->modifiers()))
        event->acceptProposedAction();
    else
        event->ignore();
}
