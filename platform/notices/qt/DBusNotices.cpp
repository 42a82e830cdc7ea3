/*
 * Turns a notice into one blocking Notify call and reports whether the service replied. The bus
 * address is read from the environment at each post, so a changed or removed address counts from
 * the next notice on.
 */
#include "platform/notices/qt/DBusNotices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <cstdlib>

namespace notices {

namespace {

// The freedesktop urgency of a priority: 0 low, 1 normal, 2 critical.
unsigned char urgencyOf(int priority) {
    if (priority < 0)
        return 0;
    return priority >= 2 ? 2 : 1;
}

} // namespace

bool DBusNoticePresenter::post(const Notice& notice) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == 0)
        return false;
    // A connection of its own for each notice: the bus named now, not the one of an earlier notice.
    static std::atomic<int> serial{0};
    const QString connectionName = QStringLiteral("nelv-notices-%1").arg(++serial);
    bool taken = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), connectionName);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
            QVariantMap hints;
            // urgencyOf returns unsigned char so that the hint travels as a D-Bus byte, the type
            // the notification standard asks for.
            hints.insert(QStringLiteral("urgency"), QVariant::fromValue(urgencyOf(notice.priority)));
            hints.insert(QStringLiteral("x-nelv-notice"), QString::fromStdString(notice.name));
            if (notice.sticky)
                hints.insert(QStringLiteral("resident"), true);
            // The 0u replaces no earlier notice; the last value is the expiry, 0 for never and -1
            // for the service's own choice.
            call << QString::fromStdString(notice.application) << 0u << QString()
                 << QString::fromStdString(notice.title) << QString::fromStdString(notice.text) << QStringList()
                 << hints << (notice.sticky ? 0 : -1);
            const QDBusMessage reply = bus.call(call, QDBus::Block, fTimeoutMs);
            // An error reply, which also stands for a time-out or an absent service, counts as not
            // taken.
            taken = reply.type() == QDBusMessage::ReplyMessage;
        }
    }
    // Placed after the block so that the bus object is gone before its connection is closed by
    // name.
    QDBusConnection::disconnectFromBus(connectionName);
    return taken;
}

void InstallDBusNotices() {
    SetNoticePresenter(std::make_shared<DBusNoticePresenter>());
}

} // namespace notices
