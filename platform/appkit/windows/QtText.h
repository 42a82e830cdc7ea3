// Between the programs' texts and Qt's. The Cocoa-side windows hold texts as UTF-8, the form of file names on disk
// and of property lists, so a name read from either is shown as it was read; "\r" is the programs' line break and
// Qt's is "\n". Mac OS Roman texts (the Carbon services' dialogs, the framework's Pascal strings) are converted
// here, once, with the functions that say so. Shared by the controls, alerts and panels that wrap Qt widgets.
#pragma once

#include <QObject>
#include <QString>

#include <string>
#include <string_view>

namespace cocoa {

// UTF-8 to Qt; "\r\n" and "\r" become "\n". Malformed UTF-8 shows as U+FFFD.
QString ToQt(std::string_view utf8);
// Qt to UTF-8; "\n" becomes "\r".
std::string FromQt(const QString& text);
// The same for Mac OS Roman texts. Characters Mac OS Roman cannot hold become '^'.
QString MacRomanToQt(std::string_view macRoman);
std::string MacRomanFromQt(const QString& text);
// A path on disk (UTF-8 bytes, no line-break rewriting) and back.
QString PathToQt(const std::string& path);
std::string PathFromQt(const QString& path);

// The integer in the widget's dynamic property `name` ("tag", the tag a window description gives a control), or
// `otherwise` when it has none.
long IntegerProperty(const QObject* object, const char* name, long otherwise);

// Whether a QApplication exists, so that widgets can be made and shown (on a display or on the offscreen
// platform).
bool HaveQtWidgets();
// Whether the caller runs on the thread of the QApplication.
bool OnQtThread();

} // namespace cocoa
