// Object handles on QPointer: the pointer becomes null when Qt frees the object.
#include "platform/appkit/windows/QtObjects.h"

#include <QEvent>
#include <QInputEvent>
#include <QMouseEvent>
#include <QWindow>

namespace cocoa {

bool NSObjectRef::exists() const {
    return QtObject(*this) != nullptr;
}

bool operator==(const NSObjectRef& a, const NSObjectRef& b) {
    return QtObject(a) == QtObject(b);
}

NSObjectRef ObjectRef(QObject* object) {
    if (object == nullptr)
        return NSObjectRef();
    return NSObjectRef(std::make_shared<NSObjectTracker>(NSObjectTracker{object}));
}

QObject* QtObject(const NSObjectRef& ref) {
    return ref.tracker() ? ref.tracker()->object.data() : nullptr;
}

QWidget* QtWidget(const NSObjectRef& ref) {
    return qobject_cast<QWidget*>(QtObject(ref));
}

NSObjectConnection KeepConnection(QMetaObject::Connection connection) {
    return NSObjectConnection(nullptr, [connection](void*) { QObject::disconnect(connection); });
}

namespace {

// Watches the widget's keys, and the clicks of its window: a press reaches the window before the widget, and the
// widget under it takes the focus before any filter of the widget sees the press, so a click on the widget with the
// control key held is stopped at the window. For a window itself, every key and click of the window.
class ControlKeyFilter final : public QObject {
public:
    explicit ControlKeyFilter(QWidget* field) : QObject(field), fField(field) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            if ((static_cast<QInputEvent*>(event)->modifiers() & Qt::MetaModifier) && Over(watched, event))
                return true;
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if ((watched == fField || fField->isWindow()) &&
                (static_cast<QInputEvent*>(event)->modifiers() & Qt::MetaModifier))
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Whether the click is on the field: the field's own events, or a click of its window at the field.
    bool Over(QObject* watched, QEvent* event) const {
        if (watched == fField || fField->isWindow())
            return true;
        QWidget* top = fField->window();
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QWidget* hit = top->childAt(at);
        return hit != nullptr && (hit == fField || fField->isAncestorOf(hit));
    }

    QWidget* fField;
};

} // namespace

QObject* IgnoreControlKeyEvents(QWidget* widget) {
    auto* filter = new ControlKeyFilter(widget);
    widget->installEventFilter(filter);
    // The window's own Qt window (made now when the window has not been shown yet) sees clicks and keys first.
    QWidget* top = widget->window();
    top->winId();
    if (QWindow* window = top->windowHandle())
        window->installEventFilter(filter);
    return filter;
}

} // namespace cocoa
