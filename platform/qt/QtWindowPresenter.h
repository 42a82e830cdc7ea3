// The display presenter on Qt: each shown framework window is a top-level Qt window at the window's place and size,
// painted from its offscreen image where the framework reports new pixels; floating windows stay above the
// others, a posed window is modal. The display's mouse and keys go into the event queue and input state; the
// framework's loop stays the program's loop and lets Qt deliver its events whenever it waits. The displays are
// Qt's screens, the primary one first; the menu bar is a bar along the top of the main display or, where the
// desktop cannot place one there, across the top of the front window.
//
// Global coordinates are the framework's: (0, 0) is the top-left of the main display. Everything here runs on the
// thread that made the QApplication, which must exist before the presenter is made.
#pragma once

#include "platform/macapp/Presenter.h"
#include "platform/qt/QtCursors.h"

#include <QCursor>
#include <QPoint>
#include <QRect>

#include <map>
#include <memory>
#include <vector>

class QMimeData;
class QScreen;
class QWidget;
class QtFrameworkWindow;
class QtMenuBar;

class QtWindowPresenter : public WindowPresenter {
public:
    QtWindowPresenter();
    ~QtWindowPresenter() override;

    // Windows
    void WindowChanged(TWindow& window) override;
    void WindowFreed(TWindow& window) override;
    void PresentWindow(TWindow& window, const Rect& area) override;

    // The loop
    void PumpInput() override;
    void WaitForEvent(UInt32 ticks) override;

    // Displays and menus
    std::vector<DisplayInfo> GetDisplays() override;
    SInt16 TrackPopUpMenu(MenuHandle menu, Point topLeft, SInt16 popUpItem, SInt16 minWidth) override;
    long TrackPopUpChoice(MenuHandle menu, Point topLeft, SInt16 popUpItem, SInt16 minWidth) override;
    // The window system's drag (QDrag) with the drag's MIME data and its outline under the mouse; Escape cancels.
    OSErr TrackDrag(OpaqueDragRef* drag) override;
    // `xdg-open` with the folder (posix::OpenWithDesktop).
    bool OpenFolder(const std::filesystem::path& folder) override;
    // The desktop's cursor flash time and its clipboard.
    UInt32 GetCaretBlinkTicks() override;
    std::string GetClipboardText() override;
    void SetClipboardText(const std::string& macRoman) override;
    std::string GetClipboardUnicodeText() override;
    void SetClipboardUnicodeText(const std::string& utf8) override;

    // The Qt window that shows the framework window, or null while it is not shown.
    QWidget* GetWidget(const TWindow& window) const;
    QtMenuBar& GetMenuBar() { return *fMenuBar; }

    // Between the framework's global coordinates and Qt's.
    QPoint ToQt(Point global) const;
    Point FromQt(QPoint qtGlobal) const;

    // What the Qt windows report (called by them).
    void MouseInput(QPoint qtGlobal, bool pressed, Qt::KeyboardModifiers modifiers);
    void MouseMoved(QPoint qtGlobal, Qt::KeyboardModifiers modifiers);
    void KeyInput(int key, const QString& text, Qt::KeyboardModifiers modifiers, bool pressed, bool autoRepeat);
    void CloseRequested(TWindow& window);
    void MovedByUser(TWindow& window, QPoint qtContentTopLeft);
    void ResizedByUser(TWindow& window, QSize contentSize);
    // The operator asked for the window's path menu: the framework gets the Mac's path-select click, a press with
    // the command key in the window's title bar, so the window's own HandlePathSelect runs on its next pass.
    void PathMenuRequested(TWindow& window);
    // A drag over a framework window (the program's own, or one from outside made from its MIME data, kept until it
    // leaves or drops): entered or moved (true while something there takes it), left, dropped (true when taken).
    bool DragMoved(TWindow& window, const QMimeData& mime, bool ownDrag, QPoint qtGlobal,
                   Qt::KeyboardModifiers modifiers, bool entered);
    void DragLeft(TWindow& window);
    bool Dropped(TWindow& window, const QMimeData& mime, bool ownDrag, QPoint qtGlobal,
                 Qt::KeyboardModifiers modifiers);

private:
    QtFrameworkWindow* Ensure(TWindow& window);
    // The screen a window without a title bar covers exactly (the framework fits a window to a display by giving
    // it the display's bounds, GetMaxIntersectedDevice and SetFrame): it is shown full screen there. Null for any
    // other window.
    QScreen* FullScreenOf(const TWindow& window) const;
    // Shows the window's widget at the window's place and size (below the menu bar when it carries it).
    void Place(TWindow& window);
    // A window that is not full screen lies wholly on the display it is on, below the menu bar's own window: it is
    // moved, and made smaller where it is larger than the display, through the framework. True when it was.
    bool FitToDisplay(TWindow& window);
    // Where the menu bar goes on the front window, moves it to the window now in front.
    void FollowFrontWindow();
    // Puts the Qt windows in the framework's order, front window on top, when that order changed.
    void Restack();
    void FollowCursor();
    void DisplaysChanged();
    QRect MainDisplay() const;

    std::map<const TWindow*, std::unique_ptr<QtFrameworkWindow>> fWindows;
    std::vector<const TWindow*> fStackOrder;
    std::unique_ptr<QtMenuBar> fMenuBar;
    QPoint fOrigin;
    QtCursorCache fCursors;
    CursorState fShownCursor;
    bool fCursorShown = false;
    QCursor fCursor;
    bool fPumping = false;
    bool fFitting = false; // a window is being moved onto its display
    bool fBarOnFrontWindow = false;
    TWindow* fBarHost = nullptr;            // the window carrying the menu bar, if any
    OpaqueDragRef* fOwnDrag = nullptr;      // the drag TrackDrag is tracking
    OpaqueDragRef* fIncomingDrag = nullptr; // one from outside over a window, owned
    OSErr fDropResult = noErr;              // what a window of the program answered at the drop
    bool fDroppedHere = false;
};
