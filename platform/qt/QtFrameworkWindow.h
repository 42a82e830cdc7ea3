// The Qt window that shows one framework window: a top-level widget (fixed in size unless the window is resizable)
// holding a copy of the window's offscreen image, painted from it, which hands the display's input to the presenter.
// While it carries the menu bar across its top, the content lies below the bar.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <QImage>
#include <QWidget>

class TWindow;
class QtWindowPresenter;

class QtFrameworkWindow : public QWidget {
public:
    QtFrameworkWindow(QtWindowPresenter& presenter, TWindow& window, Qt::WindowFlags flags);

    TWindow& GetFrameworkWindow() const { return fWindow; }
    // Copies the area (window coordinates) of the window's offscreen image and repaints it; a new size takes a new
    // image and a copy of everything.
    void CopyFromOffscreen(const QRect& area);
    const QImage& GetImage() const { return fImage; }
    // The content geometry the presenter last gave, so that the window system's echo of it is not taken for a move
    // by the operator.
    void SetPlacedGeometry(const QRect& geometry) { fPlaced = geometry; }
    // How far below the widget's top the content lies (the height of a menu bar it carries, or 0).
    void SetContentOffset(int offset);
    int GetContentOffset() const { return fOffset; }
    // What the window's icon shows of the framework window's proxy: its file's path, ":folder" or ":file" for a
    // kind alone, empty for none.
    void SetShownProxy(const QString& proxy) { fShownProxy = proxy; }
    const QString& GetShownProxy() const { return fShownProxy; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The window's path menu, which the Mac opened from a command-click on the title: here the title bar is the
    // window manager's, so the context menu (right button, menu key) asks for it.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Tool tips are the views' help balloons.
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // The operator resized a resizable window (its frame's grow handle, the window manager's keys).
    void resizeEvent(QResizeEvent* event) override;
    // Drags of the window system over the window go to the framework's drag handlers.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Tab is the framework's key (it moves between its fields), not Qt's.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void DragOver(QDragMoveEvent* event, bool entered);

    QtWindowPresenter& fPresenter;
    TWindow& fWindow;
    QImage fImage;
    QRect fPlaced;
    int fOffset = 0;
    QString fShownProxy;
};
