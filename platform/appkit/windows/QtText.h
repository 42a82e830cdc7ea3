// Between the programs' texts and Qt's: the programs hold Mac OS Roman bytes with "\r" as the line break, Qt holds
// Unicode with "\n". Shared by the controls, alerts and panels that wrap Qt widgets.
#pragma once

#include <QObject>
#include <QString>

#include <string>
#include <string_view>

namespace cocoa {

// Mac OS Roman to Qt; "\r\n" and "\r" become "\n".
QString ToQt(std::string_view macRoman);
// Qt to Mac OS Roman; "\n" becomes "\r". Characters Mac OS Roman cannot hold become '^'.
std::string FromQt(const QString& text);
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
