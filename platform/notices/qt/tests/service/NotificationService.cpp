// A desktop notification service for the notices' test: it owns org.freedesktop.Notifications on the session bus
// it is given, appends each notice it is sent to a file (one line of tab-separated fields: application, title,
// text, urgency, the notice's kind, expiry) and answers with the notice's number. It writes "<file>.ready" once it
// serves, and ends after 30 seconds at most.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QTimer>
#include <QVariantMap>

namespace {

class Service final : public QDBusVirtualObject {
public:
    explicit Service(QString file) : fFile(std::move(file)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("Notify") || message.arguments().size() != 8)
            return false;
        const QVariantList a = message.arguments();
        const QVariantMap hints = qdbus_cast<QVariantMap>(a.at(6));
        QFile out(fFile);
        if (out.open(QIODevice::Append)) {
            const QString line = a.at(0).toString() + '\t' + a.at(3).toString() + '\t' + a.at(4).toString() + '\t' +
                                 QString::number(hints.value(QStringLiteral("urgency")).toInt()) + '\t' +
                                 hints.value(QStringLiteral("x-nelv-notice")).toString() + '\t' +
                                 QString::number(a.at(7).toInt()) + '\n';
            out.write(line.toUtf8());
        }
        connection.send(message.createReply(QVariant::fromValue(++fCount)));
        return true;
    }

private:
    QString fFile;
    uint fCount = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();
    Service service(QString::fromLocal8Bit(argv[1]));
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &service) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        return 1;
    QFile ready(QString::fromLocal8Bit(argv[1]) + QStringLiteral(".ready"));
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    return app.exec();
}
