// The windows' own side of the object handles (NSObjectRef.h): the Qt object behind a handle, a handle to a Qt
// object, the Qt class behind a control's kind and a connection that is cut when the control ends. Private to the
// windows library (and the tests that drive its widgets); no other library includes it.
#pragma once

#include "platform/appkit/windows/NSObjectRef.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace cocoa {

struct NSObjectTracker {
    QPointer<QObject> object;
};

struct NSObjectKind {
    const QMetaObject* metaObject;
};

// A handle to `object` (an empty one for null).
NSObjectRef ObjectRef(QObject* object);
// The object behind the handle; null when it is empty or the object is gone.
QObject* QtObject(const NSObjectRef& ref);
QWidget* QtWidget(const NSObjectRef& ref);
template <class T> T* QtObjectAs(const NSObjectRef& ref) {
    return qobject_cast<T*>(QtObject(ref));
}

// The handle when its object is a T, else an empty one: a control never holds an object of another class.
template <class T> NSObjectRef OfKind(NSObjectRef ref) {
    return QtObjectAs<T>(ref) != nullptr ? ref : NSObjectRef();
}

// Cuts the Qt connection when the last copy of what it answers ends.
NSObjectConnection KeepConnection(QMetaObject::Connection connection);

// The Mac's control key (Meta here) held: the widget's keys and its window's clicks on it go nowhere (for a
// top-level widget: every key and click of its window). Answers the filter, a child of the widget: freeing it ends
// the rule.
QObject* IgnoreControlKeyEvents(QWidget* widget);

} // namespace cocoa
