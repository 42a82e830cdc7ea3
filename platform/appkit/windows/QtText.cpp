#include "platform/appkit/windows/QtText.h"

#include "platform/carbon/TextEncoding.h"

#include <QApplication>
#include <QThread>
#include <QVariant>

namespace cocoa {

QString ToQt(std::string_view macRoman) {
    QString text = QString::fromStdString(MacRomanToUTF8(macRoman));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string FromQt(const QString& text) {
    QString copy = text;
    copy.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return UTF8ToMacRoman(copy.toStdString());
}

QString PathToQt(const std::string& path) {
    return QString::fromStdString(path);
}

std::string PathFromQt(const QString& path) {
    return path.toStdString();
}

long IntegerProperty(const QObject* object, const char* name, long otherwise) {
    if (object == nullptr)
        return otherwise;
    const QVariant value = object->property(name);
    bool ok = false;
    const long number = value.isValid() ? long(value.toLongLong(&ok)) : 0;
    return ok ? number : otherwise;
}

bool HaveQtWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool OnQtThread() {
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace cocoa
