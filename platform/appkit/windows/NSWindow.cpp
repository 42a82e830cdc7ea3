// The window's state that outlives a handle (its sheet, its toolbar) lives in a small object attached to the
// widget, so every handle to a window sees the same state and none of it outlives the window.
#include "platform/appkit/windows/NSWindow.h"

#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/windows/NSToolbar.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtPanels.h"
#include "platform/appkit/windows/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QTabBar>

namespace cocoa {

namespace {

// Object name under which StateOf finds a window's state again among the widget's children.
constexpr const char* kStateName = "NSWindowState";

// Refuses the window manager's close of a sheet: a sheet ends through endSheet only.
class SheetCloseGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        // A spontaneous event comes from the window system; a close() called by the program is not
        // spontaneous and passes. ignore() tells Qt that the close is refused, and returning true
        // keeps the event from the sheet's own handler.
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return false;
    }
};

// Child of the window's widget, so Qt deletes it with the window, which also releases the toolbar
// reference and an unused completion.
class WindowState : public QObject {
public:
    explicit WindowState(QWidget* window) : QObject(window) { setObjectName(kStateName); }

    // Becomes null by itself when the sheet's widget is destroyed, after which beginSheet accepts
    // another sheet.
    QPointer<QWidget> sheet;
    // The sheet's window flags from before it was attached, which endSheet restores.
    Qt::WindowFlags sheetFlags;
    // Owned by the sheet's widget, not by this state, so it may go first; the QPointer then reads
    // null.
    QPointer<SheetCloseGuard> guard;
    std::function<void(NSInteger)> completion;
    std::shared_ptr<NSToolbar> toolbar;
    bool showsToolbarButton = true;
};

// Finds the window's state, creating it only when `make` is true, so plain queries leave the
// widget untouched. The search stops at direct children because an attached sheet is a child of
// the window and may carry a state of the same name. dynamic_cast is used because WindowState has
// no Q_OBJECT macro, which qobject_cast needs.
WindowState* StateOf(QWidget* widget, bool make) {
    if (widget == nullptr)
        return nullptr;
    auto* state = dynamic_cast<WindowState*>(widget->findChild<QObject*>(kStateName, Qt::FindDirectChildrenOnly));
    if (state == nullptr && make)
        state = new WindowState(widget);
    return state;
}

} // namespace

const NSObjectKind& NSWindow::Kind() {
    static const NSObjectKind kind{&QWidget::staticMetaObject};
    return kind;
}

NSWindow::NSWindow(NSObjectRef object) : fObject(OfKind<QWidget>(std::move(object))) {}

void NSWindow::setIgnoresControlKeyEvents(bool ignores) {
    QWidget* window = QtWidget(fObject);
    if (window == nullptr)
        return;
    // One rule per window, found by its name, so that a copy of the wrapper can end it.
    static const QString kName = QStringLiteral("NSWindowControlKeyRule");
    // The old rule goes first, so calling twice with true leaves one rule; deleting null does
    // nothing when there was none.
    delete window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly);
    if (ignores)
        IgnoreControlKeyEvents(window)->setObjectName(kName);
}

void NSWindow::setTitle(const std::string& title) {
    if (QtWidget(fObject))
        QtWidget(fObject)->setWindowTitle(ToQt(title));
}

std::string NSWindow::title() const {
    return QtWidget(fObject) ? FromQt(QtWidget(fObject)->windowTitle()) : std::string();
}

void NSWindow::makeKeyAndOrderFront() {
    if (!QtWidget(fObject))
        return;
    QtWidget(fObject)->show();
    QtWidget(fObject)->raise();
    QtWidget(fObject)->activateWindow();
}

void NSWindow::orderOut() {
    if (QtWidget(fObject))
        QtWidget(fObject)->hide();
}

// Does not call QWidget::close, so no close event is sent and Qt's delete-on-close attribute
// cannot free a widget that the controller owns.
void NSWindow::close() {
    orderOut();
}

bool NSWindow::isVisible() const {
    return QtWidget(fObject) && QtWidget(fObject)->isVisible();
}

bool NSWindow::isKeyWindow() const {
    return QtWidget(fObject) && QtWidget(fObject)->isActiveWindow();
}

void NSWindow::display() {
    if (QtWidget(fObject))
        QtWidget(fObject)->repaint();
}

std::vector<NSView> NSWindow::buttonsAndTabs() const {
    std::vector<NSView> controls;
    QWidget* top = QtWidget(fObject);
    if (top == nullptr)
        return controls;
    for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
        controls.emplace_back(ObjectRef(button));
    for (QTabBar* bar : top->findChildren<QTabBar*>())
        controls.emplace_back(ObjectRef(bar));
    return controls;
}

bool NSWindow::beginSheet(NSWindow sheet, std::function<void(NSInteger)> completion) {
    WindowState* state = StateOf(QtWidget(fObject), true);
    QWidget* widget = QtWidget(sheet.object());
    // Refused when either widget is gone, when a window would be its own sheet, or while a sheet
    // is attached. The completion is then dropped without being run.
    if (state == nullptr || widget == nullptr || widget == QtWidget(fObject) || state->sheet)
        return false;
    state->sheet = widget;
    // Must be read before setParent below replaces the flags.
    state->sheetFlags = widget->windowFlags();
    state->completion = std::move(completion);
    state->guard = new SheetCloseGuard(widget);
    widget->installEventFilter(state->guard);
    // A child window of the window, modal to it alone, placed over its top edge as a sheet drops down.
    widget->setParent(QtWidget(fObject), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // setParent has hidden the widget, and Qt applies a change of modality only when a widget is
    // next shown, so this has to come before show().
    widget->setWindowModality(Qt::WindowModal);
    widget->adjustSize();
    // Centred across the window, 24 pixels below its top; adjustSize must come first because the
    // width is used here. A window at x 100, y 200 and 800 wide puts a 300 wide sheet at x 100 +
    // 250 = 350, y 224. A sheet wider than the window sticks out equally on both sides.
    const QRect frame = QtWidget(fObject)->geometry();
    widget->move(frame.x() + (frame.width() - widget->width()) / 2, frame.y() + 24);
    widget->show();
    widget->raise();
    widget->activateWindow();
    return true;
}

void NSWindow::endSheet(NSWindow sheet, NSInteger returnCode) {
    WindowState* state = StateOf(QtWidget(fObject), false);
    if (state == nullptr || !state->sheet || state->sheet != QtWidget(sheet.object()))
        return;
    QWidget* widget = state->sheet;
    // The state is emptied before the completion runs, so the completion can begin the next sheet
    // on this window without being refused. The explicit null is needed because a moved-from
    // std::function has an unspecified value.
    std::function<void(NSInteger)> completion = std::move(state->completion);
    state->completion = nullptr;
    state->sheet = nullptr;
    // Removed now, not left to die with the widget, since the same sheet may be shown again and
    // beginSheet gives it a new guard each time.
    if (state->guard) {
        widget->removeEventFilter(state->guard);
        delete state->guard.data();
    }
    widget->hide();
    widget->setWindowModality(Qt::NonModal);
    widget->setParent(nullptr, state->sheetFlags); // back to its controller, which owns it
    // Last, when the sheet is hidden and detached and neither the state nor the widget is used
    // again, so the completion may show that sheet anew or destroy the window.
    if (completion)
        completion(returnCode);
}

std::optional<NSWindow> NSWindow::attachedSheet() const {
    WindowState* state = StateOf(QtWidget(fObject), false);
    if (state == nullptr || !state->sheet)
        return std::nullopt;
    return NSWindow(ObjectRef(state->sheet));
}

void NSWindow::setToolbar(std::shared_ptr<NSToolbar> toolbar) {
    WindowState* state = StateOf(QtWidget(fObject), true);
    if (state == nullptr)
        return;
    // The old toolbar leaves the window before the new one enters. Null only removes the old one,
    // and passing the current toolbar again detaches and reattaches it.
    if (state->toolbar)
        state->toolbar->detach();
    state->toolbar = std::move(toolbar);
    if (state->toolbar)
        state->toolbar->attach(fObject);
}

std::shared_ptr<NSToolbar> NSWindow::toolbar() const {
    WindowState* state = StateOf(QtWidget(fObject), false);
    return state != nullptr ? state->toolbar : nullptr;
}

void NSWindow::setShowsToolbarButton(bool shows) {
    if (WindowState* state = StateOf(QtWidget(fObject), true))
        state->showsToolbarButton = shows;
}

bool NSWindow::showsToolbarButton() const {
    WindowState* state = StateOf(QtWidget(fObject), false);
    // A window without state answers true, the same as the field's initial value.
    return state == nullptr || state->showsToolbarButton;
}

void ConnectRunLoopToDisplay() {
    if (!WindowsAvailable())
        return;
    SetApplicationPresenter(std::make_shared<QtApplicationPresenter>());
    // Each call of the pump gives Qt at most about 5 ms of event handling, so a flood of display
    // events cannot hold up the run loop. The instance is tested on each call because the pump can
    // stay installed after the QApplication is gone.
    NSRunLoop::mainRunLoop().setEventPump([] {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    });
}

bool WindowsAvailable() {
    // A plain QCoreApplication or QGuiApplication is not enough, since widgets need a
    // QApplication; with no instance the cast gives null and the answer is false.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace cocoa
