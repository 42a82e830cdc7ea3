#include "platform/qt/QtWindowPresenter.h"

#include "platform/carbon/Cursors.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/Drag.h"
#include "platform/macapp/MacWindows.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TWindow.h"
#include "platform/posix/DesktopOpen.h"
#include "platform/qt/QtDrag.h"
#include "platform/qt/QtFrameworkWindow.h"
#include "platform/qt/QtInput.h"
#include "platform/qt/QtMenus.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QStyleHints>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace {

// A menu bar choice, run on the loop's next pass as the framework's own choice would be.
class TMenuChoiceCommand : public TCommand {
public:
    explicit TMenuChoiceCommand(CommandNumber command) : fCommand(command) {}
    void DoIt() override {
        if (gDispatcher != nullptr)
            gDispatcher->DispatchMenuCommand(fCommand);
    }

private:
    CommandNumber fCommand;
};

// The window system's close box on a framework window; dropped when the window went first.
class TCloseByUserCommand : public TCommand {
public:
    explicit TCloseByUserCommand(TWindow& window) : fWindow(&window) {}
    bool IsStillValid() const override { return fWindow.Get() != nullptr; }
    void DoIt() override {
        if (TWindow* window = fWindow.Get(); window != nullptr && window->IsShown())
            window->CloseByUser();
    }

private:
    CHandlerRef_AC<TWindow> fWindow;
};

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_CapsLock || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

Qt::WindowFlags FlagsFor(const TWindow& window) {
    Qt::WindowFlags flags = Qt::Window;
    if (window.IsFloating())
        flags = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (!window.HasTitleBar())
        flags |= Qt::FramelessWindowHint;
    return flags;
}

} // namespace

QtWindowPresenter::QtWindowPresenter() {
    fMenuBar = std::make_unique<QtMenuBar>(
        [](UInt32 command) {
            if (gDispatcher != nullptr)
                gDispatcher->PostCommand(new TMenuChoiceCommand(CommandNumber(command)));
        },
        [] {
            if (gDispatcher != nullptr)
                gDispatcher->SetupTheMenus();
        });
    fMenuBar->SetKeyHandler([this](int key, const QString& text, Qt::KeyboardModifiers modifiers, bool pressed,
                                   bool autoRepeat) { KeyInput(key, text, modifiers, pressed, autoRepeat); });
    fBarOnFrontWindow = MenuBarOnFrontWindow(std::getenv("NELV_MENUBAR"), QGuiApplication::platformName());
    input::SetDoubleClickTime(UInt32(QGuiApplication::styleHints()->mouseDoubleClickInterval() * 60 / 1000));
    if (QScreen* primary = QGuiApplication::primaryScreen())
        fOrigin = primary->geometry().topLeft();
    // Displays that come and go: the framework reads its display list again.
    auto changed = [this] { DisplaysChanged(); };
    QObject::connect(qApp, &QGuiApplication::screenAdded, fMenuBar->GetWindow(), changed);
    QObject::connect(qApp, &QGuiApplication::screenRemoved, fMenuBar->GetWindow(), changed);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, fMenuBar->GetWindow(), changed);
}

QtWindowPresenter::~QtWindowPresenter() {
    if (fIncomingDrag != nullptr)
        DisposeDrag(fIncomingDrag);
    fMenuBar->SetHost(nullptr);
    fBarHost = nullptr;
    fWindows.clear();
    fMenuBar.reset();
}

// Windows

QtFrameworkWindow* QtWindowPresenter::Ensure(TWindow& window) {
    auto it = fWindows.find(&window);
    if (it != fWindows.end())
        return it->second.get();
    auto widget = std::make_unique<QtFrameworkWindow>(*this, window, FlagsFor(window));
    widget->setCursor(fCursor);
    QtFrameworkWindow* raw = widget.get();
    fWindows.emplace(&window, std::move(widget));
    return raw;
}

void QtWindowPresenter::WindowChanged(TWindow& window) {
    if (window.IsShown())
        Place(window);
    else if (auto it = fWindows.find(&window); it != fWindows.end())
        it->second->hide();
    Restack();
    FollowFrontWindow();
}

void QtWindowPresenter::Place(TWindow& window) {
    if (FitToDisplay(window))
        return; // placed again by the framework's change
    QtFrameworkWindow* widget = Ensure(window);
    CStr255_AC title;
    window.GetTitle(title);
    // The proxy file: its path after the title and its icon as the window's, the file manager's own.
    QString text = QString::fromStdString(MacRomanToUTF8(title.ToString())), path;
    FSSpec file;
    if (window.GetProxyFile(file))
        if (const std::optional<std::filesystem::path> where = files::SpecPath(file))
            path = QString::fromStdString(where->string());
    if (!path.isEmpty())
        text += QStringLiteral(" \u2014 ") + path;
    widget->setWindowTitle(text);
    // A kind alone shows the file manager's folder or file icon.
    OSType creator = 0, type = 0;
    const bool kind = path.isEmpty() && window.GetProxyCreatorAndType(creator, type);
    const bool folder = kind && type == FOUR_CHAR_CODE("fldr");
    const QString proxy = !kind ? path : folder ? QStringLiteral(":folder") : QStringLiteral(":file");
    if (widget->GetShownProxy() != proxy) {
        widget->SetShownProxy(proxy);
        widget->setWindowFilePath(path);
        QFileIconProvider icons;
        if (kind)
            widget->setWindowIcon(icons.icon(folder ? QFileIconProvider::Folder : QFileIconProvider::File));
        else
            widget->setWindowIcon(path.isEmpty() ? QIcon() : icons.icon(QFileInfo(path)));
    }
    const CLongRect_AC content = window.GetContentBounds();
    const QSize contentSize(int(std::max<long>(content.GetWidth(), 1)), int(std::max<long>(content.GetHeight(), 1)));
    // A menu bar the window carries lies above its content, which stays where the framework has it.
    const int offset = &window == fBarHost ? kMenuBarHeight : 0;
    const QRect geometry(ToQt(Point{SInt16(content.top), SInt16(content.left)}) - QPoint(0, offset),
                         contentSize + QSize(0, offset));
    widget->SetContentOffset(offset);
    if (widget->GetImage().size() != contentSize)
        widget->CopyFromOffscreen(QRect(QPoint(0, 0), contentSize));
    QScreen* fullScreen = FullScreenOf(window);
    const bool resizable = window.IsResizable() && fullScreen == nullptr;
    if (resizable) {
        widget->setMinimumSize(QSize(1, 1 + offset));
        widget->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
    if (widget->geometry() != geometry || !widget->isVisible()) {
        widget->SetPlacedGeometry(geometry);
        if (!resizable)
            widget->setFixedSize(geometry.size());
        widget->setGeometry(geometry);
    } else if (!resizable && widget->minimumSize() != widget->maximumSize()) {
        widget->setFixedSize(geometry.size());
    }
    if (fullScreen != nullptr && widget->windowHandle() != nullptr && widget->windowHandle()->screen() != fullScreen)
        widget->windowHandle()->setScreen(fullScreen);
    if (widget->isVisible() && widget->isFullScreen() != (fullScreen != nullptr)) {
        if (fullScreen != nullptr)
            widget->showFullScreen();
        else
            widget->showNormal();
    }
    const Qt::WindowModality modality = window.IsModal() ? Qt::ApplicationModal : Qt::NonModal;
    if (widget->windowModality() != modality) {
        const bool visible = widget->isVisible();
        if (visible)
            widget->hide();
        widget->setWindowModality(modality);
        // A window the operator must answer stays over the floating palettes and the full-screen backdrop.
        if (!window.IsFloating())
            widget->setWindowFlag(Qt::WindowStaysOnTopHint, window.IsModal());
    }
    if (!widget->isVisible()) {
        widget->CopyFromOffscreen(QRect(QPoint(0, 0), contentSize));
        if (fullScreen != nullptr)
            widget->showFullScreen();
        else
            widget->show();
        fStackOrder.clear();
    }
}

void QtWindowPresenter::WindowFreed(TWindow& window) {
    // The bar is a child of its host: it leaves before the host's widget goes.
    if (&window == fBarHost) {
        fMenuBar->SetHost(nullptr);
        fBarHost = nullptr;
    }
    fWindows.erase(&window);
    fStackOrder.erase(std::remove(fStackOrder.begin(), fStackOrder.end(), &window), fStackOrder.end());
}

void QtWindowPresenter::FollowFrontWindow() {
    TWindow* host = nullptr;
    // The front document window; a posed modal window leaves the bar where it was, blocked as the bar window is.
    // With no such window the bar has its own window again, so that the menus stay within reach.
    if (fBarOnFrontWindow && gApplication != nullptr && fMenuBar->IsWanted())
        for (TWindow* window : gApplication->GetWindows())
            if (window->IsShown() && window->IsActivatable() && !window->IsFloating() && !window->IsModal() &&
                FullScreenOf(*window) == nullptr && GetWidget(*window) != nullptr) {
                host = window;
                break;
            }
    if (host == fBarHost)
        return;
    TWindow* previous = fBarHost;
    fBarHost = host;
    fMenuBar->SetHost(host != nullptr ? fWindows[host].get() : nullptr);
    if (previous != nullptr && GetWidget(*previous) != nullptr)
        Place(*previous);
    if (host != nullptr)
        Place(*host);
}

void QtWindowPresenter::PresentWindow(TWindow& window, const Rect& area) {
    auto it = fWindows.find(&window);
    if (it == fWindows.end())
        return;
    it->second->CopyFromOffscreen(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)));
}

QWidget* QtWindowPresenter::GetWidget(const TWindow& window) const {
    auto it = fWindows.find(&window);
    return it != fWindows.end() && it->second->isVisible() ? it->second.get() : nullptr;
}

void QtWindowPresenter::Restack() {
    if (gApplication == nullptr)
        return;
    std::vector<const TWindow*> order;
    for (const TWindow* window : gApplication->GetWindows())
        if (window->IsShown() && fWindows.count(window) != 0)
            order.push_back(window);
    if (order == fStackOrder)
        return;
    fStackOrder = order;
    // Back to front, so the front window ends on top; floating windows stay above by their own flag.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        fWindows[*it]->raise();
    // The bar's own window stays over the program's windows, a backdrop that fills the display included, as the
    // Mac's menu bar does; a window that should cover it hides the bar.
    if (QWidget* bar = fMenuBar->GetWindow(); bar->isVisible())
        bar->raise();
    // A posed window is over everything else, the floating palettes included: the operator must answer it. Without
    // a window manager only the stacking order says so.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->IsModal() && !(*it)->IsFloating())
            fWindows[*it]->raise();
    if (TWindow* active = gApplication->GetActiveWindow(false))
        if (auto found = fWindows.find(active); found != fWindows.end())
            found->second->activateWindow();
}

// The loop

void QtWindowPresenter::PumpInput() {
    // Qt's windows and their events belong to the GUI thread; a button asked about elsewhere is read as it stands.
    const QCoreApplication* app = QCoreApplication::instance();
    if (fPumping || app == nullptr || QThread::currentThread() != app->thread())
        return;
    fPumping = true;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    FollowCursor();
    FollowFrontWindow();
    fMenuBar->Sync(MainDisplay());
    // With no window shown the keys go to the bar, whose command keys stay usable; a window of the program's own
    // (a dialog) that has the keyboard keeps it.
    const QWindow* focus = QGuiApplication::focusWindow();
    const bool keyless = focus == nullptr || focus == fMenuBar->GetWindow()->windowHandle();
    fMenuBar->TakeKeys(keyless && std::none_of(fWindows.begin(), fWindows.end(),
                                               [](const auto& entry) { return entry.second->isVisible(); }));
    fPumping = false;
}

void QtWindowPresenter::WaitForEvent(UInt32 ticks) {
    CurrentClock().sleepTicksUntil(ticks, [this] {
        PumpInput();
        return EventAvail(everyEvent, nullptr) || (gDispatcher != nullptr && gDispatcher->CountPendingCommands() > 0);
    });
}

void QtWindowPresenter::FollowCursor() {
    const CursorState cursor = CurrentCursor();
    if (fCursorShown && cursor.isTheme == fShownCursor.isTheme && cursor.theme == fShownCursor.theme &&
        cursor.resourceID == fShownCursor.resourceID)
        return;
    fShownCursor = cursor;
    fCursorShown = true;
    fCursor = fCursors.CursorFor(cursor);
    for (auto& [window, widget] : fWindows)
        widget->setCursor(fCursor);
}

// Input

void QtWindowPresenter::MouseInput(QPoint qtGlobal, bool pressed, Qt::KeyboardModifiers modifiers) {
    input::SetModifiers(MacModifiers(modifiers));
    input::SetMouse(FromQt(qtGlobal));
    input::SetButton(pressed);
    PostEvent(pressed ? mouseDown : mouseUp, 0);
}

void QtWindowPresenter::MouseMoved(QPoint qtGlobal, Qt::KeyboardModifiers modifiers) {
    input::SetModifiers(MacModifiers(modifiers));
    input::SetMouse(FromQt(qtGlobal));
}

void QtWindowPresenter::KeyInput(int key, const QString& text, Qt::KeyboardModifiers modifiers, bool pressed,
                                 bool autoRepeat) {
    // A modifier key's own event may or may not count the key in its modifiers, depending on the window system.
    const Qt::KeyboardModifiers own = key == Qt::Key_Control ? Qt::ControlModifier
                                      : key == Qt::Key_Shift ? Qt::ShiftModifier
                                      : key == Qt::Key_Alt   ? Qt::AltModifier
                                      : key == Qt::Key_Meta  ? Qt::MetaModifier
                                                             : Qt::NoModifier;
    input::SetModifiers(MacModifiers(pressed ? (modifiers | own) : (modifiers & ~own)));
    if (IsModifierKey(key) || (!pressed && autoRepeat))
        return;
    const UInt16 what = !pressed ? keyUp : (autoRepeat ? autoKey : keyDown);
    for (const MacKey& mac : KeysForText(key, text.toStdString(), modifiers))
        PostKeyEvent(what, UInt32(mac.charCode) | (UInt32(mac.keyCode) << 8), mac.unicode);
}

void QtWindowPresenter::CloseRequested(TWindow& window) {
    if (gDispatcher != nullptr)
        gDispatcher->PostCommand(new TCloseByUserCommand(window));
}

void QtWindowPresenter::MovedByUser(TWindow& window, QPoint qtContentTopLeft) {
    const Point where = FromQt(qtContentTopLeft);
    window.Locate(CLongPoint_AC(where.h, where.v), false);
}

void QtWindowPresenter::ResizedByUser(TWindow& window, QSize contentSize) {
    window.Resize(CLongPoint_AC(std::max(contentSize.width(), 1), std::max(contentSize.height(), 1)), true);
}

bool QtWindowPresenter::FitToDisplay(TWindow& window) {
    if (fFitting || FullScreenOf(window) != nullptr)
        return false;
    // The display the window lies on most, else the main one: the whole of it, less the menu bar's strip along the
    // top of the main display while the bar has its own window there.
    Rect display{};
    GDHandle device = window.GetMaxIntersectedDevice(display);
    if (device == nullptr) {
        device = GetMainScreenDevice();
        if (device == nullptr)
            return false;
        display = GetDisplayBounds(device);
    }
    // A window sized to its display's content area fills the display on purpose, its title bar above it.
    if (window.GetContentBounds() == CLongRect_AC(display))
        return false;
    const bool barOverDisplay = fBarHost == nullptr && fMenuBar->IsWanted() && device == GetMainScreenDevice();
    const CLongRect_AC area(display.left, display.top + (barOverDisplay ? kMenuBarHeight : 0), display.right,
                            display.bottom);
    // A menu bar the window carries lies above its content, inside its frame.
    CLongRect_AC frame = window.GetStructureBounds();
    frame.top -= &window == fBarHost ? kMenuBarHeight : 0;
    const CLongPoint_AC size = window.GetSize();
    const CLongPoint_AC fitted(std::max<long>(1, size.h - std::max<long>(0, frame.GetWidth() - area.GetWidth())),
                               std::max<long>(1, size.v - std::max<long>(0, frame.GetHeight() - area.GetHeight())));
    const long width = frame.GetWidth() - (size.h - fitted.h), height = frame.GetHeight() - (size.v - fitted.v);
    const long left = std::max(area.left, std::min(frame.left, area.right - width));
    const long top = std::max(area.top, std::min(frame.top, area.bottom - height));
    if (fitted == size && left == frame.left && top == frame.top)
        return false;
    fFitting = true;
    const CLongPoint_AC location = window.GetLocation();
    window.SetFrame(
        CLongRect_AC(CLongPoint_AC(location.h + left - frame.left, location.v + top - frame.top),
                     CLongPoint_AC(location.h + left - frame.left + fitted.h, location.v + top - frame.top + fitted.v)),
        true);
    fFitting = false;
    return true;
}

QScreen* QtWindowPresenter::FullScreenOf(const TWindow& window) const {
    if (window.HasTitleBar())
        return nullptr;
    const CLongRect_AC content = window.GetContentBounds();
    const QRect bounds(ToQt(Point{SInt16(content.top), SInt16(content.left)}),
                       QSize(int(content.GetWidth()), int(content.GetHeight())));
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry() == bounds)
            return screen;
    return nullptr;
}

void QtWindowPresenter::PathMenuRequested(TWindow& window) {
    // The middle of the title bar, clear of its boxes.
    const CLongRect_AC structure = window.GetStructureBounds(), content = window.GetContentBounds();
    const Point title{SInt16((structure.top + content.top) / 2), SInt16((structure.left + structure.right) / 2)};
    const UInt16 modifiers = UInt16(GetCurrentKeyModifiers());
    input::SetModifiers(UInt16(modifiers | cmdKey));
    input::SetMouse(title);
    PostEvent(mouseDown, 0);
    input::SetModifiers(modifiers);
    input::SetMouse(FromQt(QCursor::pos()));
}

// Drags

namespace {

// Sees Escape and command-period before Qt's drag does (which ends the drag on Escape alone), so that a cancel is
// told from a drop nobody took.
class DragCancelWatch : public QObject {
public:
    bool cancelled = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape ||
                (key->key() == Qt::Key_Period && (key->modifiers() & Qt::ControlModifier) != 0)) {
                cancelled = true;
                if (auto* drag = qobject_cast<QDrag*>(parent()))
                    drag->cancel();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

OSErr QtWindowPresenter::TrackDrag(OpaqueDragRef* drag) {
    Point origin{0, 0};
    GetDragOrigin(drag, &origin);
    WindowRef ref = nullptr;
    FindWindow(origin, &ref);
    QWidget* source = nullptr;
    if (TWindow* window = GetWindowObject(ref))
        source = GetWidget(*window);
    if (source == nullptr)
        for (auto& [window, widget] : fWindows)
            if (widget->isVisible()) {
                source = widget.get();
                break;
            }
    if (source == nullptr)
        return WindowPresenter::TrackDrag(drag);
    auto* qtDrag = new QDrag(source);
    qtDrag->setMimeData(MimeDataForDrag(drag));
    QPoint hotSpot;
    if (const QPixmap outline = OutlinePixmap(drag, hotSpot); !outline.isNull()) {
        qtDrag->setPixmap(outline);
        qtDrag->setHotSpot(hotSpot);
    }
    auto* watch = new DragCancelWatch;
    watch->setParent(qtDrag);
    // Installed once Qt's own drag has started, so that it sees the keys first.
    QTimer::singleShot(0, qtDrag, [watch] { qApp->installEventFilter(watch); });
    fOwnDrag = drag;
    fDroppedHere = false;
    fDropResult = dragNotAcceptedErr;
    const Qt::DropAction action = qtDrag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    const bool cancelled = watch->cancelled;
    qApp->removeEventFilter(watch);
    qtDrag->deleteLater();
    fOwnDrag = nullptr;
    // The drag took the mouse, its release with it.
    input::SetButton(false);
    input::SetMouse(FromQt(QCursor::pos()));
    FlushEvents(mUpMask, 0);
    if (cancelled)
        return userCanceledErr;
    if (fDroppedHere)
        return fDropResult;
    return action == Qt::IgnoreAction ? OSErr(dragNotAcceptedErr) : OSErr(noErr);
}

bool QtWindowPresenter::DragMoved(TWindow& window, const QMimeData& mime, bool ownDrag, QPoint qtGlobal,
                                  Qt::KeyboardModifiers modifiers, bool entered) {
    OpaqueDragRef* drag = ownDrag ? fOwnDrag : nullptr;
    if (drag == nullptr) {
        if (entered || fIncomingDrag == nullptr) {
            if (fIncomingDrag != nullptr)
                DisposeDrag(fIncomingDrag);
            fIncomingDrag = DragFromMimeData(mime);
            entered = true;
        }
        drag = fIncomingDrag;
    }
    dragstate::SetMouse(drag, FromQt(qtGlobal), MacModifiers(modifiers));
    return TrackDragInWindow(window, drag, entered ? kDragTrackingEnterWindow : kDragTrackingInWindow);
}

void QtWindowPresenter::DragLeft(TWindow& window) {
    if (fOwnDrag != nullptr)
        TrackDragInWindow(window, fOwnDrag, kDragTrackingLeaveWindow);
    if (fIncomingDrag != nullptr) {
        TrackDragInWindow(window, fIncomingDrag, kDragTrackingLeaveWindow);
        DisposeDrag(fIncomingDrag);
        fIncomingDrag = nullptr;
    }
}

bool QtWindowPresenter::Dropped(TWindow& window, const QMimeData& mime, bool ownDrag, QPoint qtGlobal,
                                Qt::KeyboardModifiers modifiers) {
    OpaqueDragRef* drag = ownDrag ? fOwnDrag : fIncomingDrag;
    OpaqueDragRef* made = nullptr;
    if (drag == nullptr)
        drag = made = DragFromMimeData(mime);
    dragstate::SetMouse(drag, FromQt(qtGlobal), MacModifiers(modifiers));
    const OSErr result = ReceiveDragInWindow(window, drag);
    TrackDragInWindow(window, drag, kDragTrackingLeaveWindow);
    if (ownDrag && drag == fOwnDrag) {
        fDroppedHere = true;
        fDropResult = result;
    }
    if (made != nullptr)
        DisposeDrag(made);
    if (drag == fIncomingDrag) {
        DisposeDrag(fIncomingDrag);
        fIncomingDrag = nullptr;
    }
    return result == noErr;
}

bool QtWindowPresenter::OpenFolder(const std::filesystem::path& folder) {
    return posix::OpenWithDesktop(folder);
}

// Displays

QPoint QtWindowPresenter::ToQt(Point global) const {
    return QPoint(global.h, global.v) + fOrigin;
}

Point QtWindowPresenter::FromQt(QPoint qtGlobal) const {
    const QPoint p = qtGlobal - fOrigin;
    return Point{SInt16(std::clamp(p.y(), -32768, 32767)), SInt16(std::clamp(p.x(), -32768, 32767))};
}

QRect QtWindowPresenter::MainDisplay() const {
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->geometry() : QRect(0, 0, 1920, 1080);
}

std::vector<DisplayInfo> QtWindowPresenter::GetDisplays() {
    std::vector<DisplayInfo> out;
    QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry().translated(-fOrigin);
        out.push_back(DisplayInfo{
            Rect{SInt16(g.top()), SInt16(g.left()), SInt16(g.top() + g.height()), SInt16(g.left() + g.width())},
            screen == primary});
    }
    if (out.empty())
        return WindowPresenter::GetDisplays();
    return out;
}

void QtWindowPresenter::DisplaysChanged() {
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary != nullptr) {
        // Another main display moves the origin of global coordinates: the windows stay where they are on the
        // screens, so their global places move the other way.
        const QPoint shift = primary->geometry().topLeft() - fOrigin;
        fOrigin = primary->geometry().topLeft();
        // The display list is the old one until it is read again: the windows are fitted to the new one after.
        fFitting = true;
        if (!shift.isNull() && gApplication != nullptr)
            for (TWindow* window : std::vector<TWindow*>(gApplication->GetWindows())) {
                const CLongRect_AC content = window->GetContentBounds();
                window->Locate(CLongPoint_AC(content.left - shift.x(), content.top - shift.y()), false);
            }
        fFitting = false;
    }
    RefreshDisplays();
    for (auto& [window, widget] : fWindows)
        if (widget->isVisible())
            WindowChanged(widget->GetFrameworkWindow());
}

SInt16 QtWindowPresenter::TrackPopUpMenu(MenuHandle menu, Point topLeft, SInt16 popUpItem, SInt16 minWidth) {
    // A choice in a submenu is no item of this menu.
    const long choice = TrackPopUpChoice(menu, topLeft, popUpItem, minWidth);
    return menu != nullptr && SInt16(choice >> 16) == menu->menuID ? SInt16(choice & 0xFFFF) : 0;
}

long QtWindowPresenter::TrackPopUpChoice(MenuHandle menu, Point topLeft, SInt16 popUpItem, SInt16 minWidth) {
    if (menu == nullptr)
        return 0;
    QMenu popUp;
    const std::vector<QAction*> actions = FillQtMenu(popUp, *menu);
    popUp.setEnabled(menu->enabled);
    popUp.setMinimumWidth(std::max<int>(minWidth, 0));
    QAction* at = popUpItem >= 1 && size_t(popUpItem) <= actions.size() ? actions[size_t(popUpItem - 1)] : nullptr;
    // The current item opens under the mouse, highlighted, as the Mac's pop-up menus open.
    if (at != nullptr && at->isEnabled())
        popUp.setActiveAction(at);
    QAction* chosen = popUp.exec(ToQt(topLeft), at);
    // The menu took the mouse, its release with it.
    input::SetButton(false);
    input::SetMouse(FromQt(QCursor::pos()));
    FlushEvents(mUpMask, 0);
    return QtMenuChoice(popUp, *menu, chosen);
}

UInt32 QtWindowPresenter::GetCaretBlinkTicks() {
    // Qt gives the whole cycle, shown and hidden, in milliseconds; 0 or less is a caret that does not blink.
    const int cycle = QApplication::cursorFlashTime();
    return cycle <= 0 ? 0 : std::max<UInt32>(1, UInt32(cycle) * 60 / 2000);
}

std::string QtWindowPresenter::GetClipboardText() {
    return UTF8ToMacRoman(GetClipboardUnicodeText());
}

void QtWindowPresenter::SetClipboardText(const std::string& macRoman) {
    SetClipboardUnicodeText(MacRomanToUTF8(macRoman));
}

std::string QtWindowPresenter::GetClipboardUnicodeText() {
    QString text = QGuiApplication::clipboard()->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text.toStdString();
}

void QtWindowPresenter::SetClipboardUnicodeText(const std::string& utf8) {
    QString text = QString::fromStdString(utf8);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(text);
}
