// Object handles on QPointer: the pointer becomes null when Qt frees the object.
#include "platform/appkit/windows/QtObjects.h"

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

} // namespace cocoa
