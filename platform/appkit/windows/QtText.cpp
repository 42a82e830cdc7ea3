/*
 * Converts texts, paths and numeric properties between the programs' form and Qt's, the Mac Roman
 * functions going through the UTF-8 ones so that line breaks are handled in one place, and tells
 * callers whether widgets can be used and on which thread they are.
 */
#include "platform/appkit/windows/QtText.h"

#include "platform/carbon/TextEncoding.h"

#include <QApplication>
#include <QThread>
#include <QVariant>

namespace cocoa {

QString ToQt(std::string_view utf8) {
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    // Pairs go first: "a\r\nb" would otherwise become "a\n\nb", one break turned into two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string FromQt(const QString& text) {
    QString copy = text;
    copy.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return copy.toStdString();
}

QString MacRomanToQt(std::string_view macRoman) {
    return ToQt(MacRomanToUTF8(macRoman));
}

std::string MacRomanFromQt(const QString& text) {
    return UTF8ToMacRoman(FromQt(text));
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
    // `ok` stays false for a missing property and for a value that is no number, so both give
    // `otherwise`.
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
