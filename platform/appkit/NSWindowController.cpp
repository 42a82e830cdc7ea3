// Loading a window description with Qt's form loader and checking it against the code's connections.
#include "platform/appkit/NSWindowController.h"

#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUiLoader>
#include <QWidget>

#include <set>

namespace cocoa {

namespace {

// The code's texts are Mac OS Roman and Qt's are Unicode, with UTF-8 as the step between. FromQt
// is the way back.
QString ToQt(std::string_view text) {
    return QString::fromStdString(MacRomanToUTF8(text));
}

std::string FromQt(const QString& text) {
    return UTF8ToMacRoman(text.toStdString());
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

// The kind given here is what check() demands of the named object, subclasses included. A
// connection with a null kind is treated as an action instead.
NSConnection LabelOutlet(std::string objectName) {
    return {std::move(objectName), &QLabel::staticMetaObject};
}

NSConnection TextViewOutlet(std::string objectName) {
    return {std::move(objectName), &QPlainTextEdit::staticMetaObject};
}

NSConnection ButtonOutlet(std::string objectName) {
    return {std::move(objectName), &QAbstractButton::staticMetaObject};
}

// Loads the window and checks it before the constructor returns, so a controller that exists has
// all the objects its connections name. Each failure is thrown as a WindowDescriptionError.
NSWindowController::NSWindowController(std::filesystem::path description, std::vector<NSConnection> connections)
    : fDescription(std::move(description)) {
    // Comes first because Qt aborts the process when a widget is made without a QApplication.
    if (!WindowsAvailable())
        throw error("no window can be made without a QApplication");
    QFile file(QString::fromStdString(fDescription.string()));
    if (!file.open(QIODevice::ReadOnly))
        throw error("cannot be read (" + file.errorString().toStdString() + ")");
    QUiLoader loader;
    // Loaded without a parent, so the controller has to delete the window itself.
    QWidget* top = loader.load(&file, nullptr);
    if (top == nullptr)
        throw error("is no window description (" + loader.errorString().toStdString() + ")");
    // Set before check(), which looks objects up through fTop.
    fTop = top;
    try {
        check(connections);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the window is deleted
        // here.
        delete fTop.data();
        throw;
    }
}

NSWindowController::~NSWindowController() {
    delete fTop.data();
}

std::filesystem::path NSWindowController::DescriptionPath(const std::string& name) {
    return BundleResourcesFolder() / (name + ".ui");
}

// Callers pass the rest of a sentence that starts with the file's name, for example: has no object
// named "ok", which the code needs.
WindowDescriptionError NSWindowController::error(const std::string& text) const {
    return WindowDescriptionError("The window description \"" + fDescription.string() + "\" " + text);
}

// The object must not be null; findObject sees to that by throwing when it finds nothing.
WindowDescriptionError NSWindowController::wrongKind(std::string_view objectName, QObject* object,
                                                     const QMetaObject& kind) const {
    return error("holds " + Quoted(objectName) + " as a " + object->metaObject()->className() + "; the code needs a " +
                 kind.className());
}

// Compares in both directions: every connection of the code must find a fitting object, and every
// object marked in the description must be named by a connection. The first mismatch throws.
void NSWindowController::check(const std::vector<NSConnection>& connections) const {
    std::set<std::string> known;
    for (const NSConnection& connection : connections) {
        known.insert(connection.objectName);
        QObject* object = findObject(connection.objectName);
        // With a kind, the object must be of that class or a subclass: a label outlet that finds a
        // QPushButton is refused. Without one it is an action, which only a button or a QAction
        // can send.
        if (connection.kind != nullptr) {
            if (connection.kind->cast(object) == nullptr)
                throw wrongKind(connection.objectName, object, *connection.kind);
        } else if (qobject_cast<QAbstractButton*>(object) == nullptr && qobject_cast<QAction*>(object) == nullptr) {
            throw error("holds " + Quoted(connection.objectName) + " as a " + object->metaObject()->className() +
                        ", which sends no action");
        }
    }
    // Every object the description marks as connected must be one the code connects.
    QList<QObject*> objects = fTop->findChildren<QObject*>();
    // findChildren leaves out the object it is called on, so the window itself is added.
    objects.prepend(fTop.data());
    for (QObject* object : objects) {
        const QVariant marked = object->property("outlet");
        // An object without the "outlet" property, or with it set to false, needs no connection.
        if (!marked.isValid() || !marked.toBool())
            continue;
        const std::string name = object->objectName().toStdString();
        if (known.count(name) == 0)
            throw error("connects " + Quoted(name) + " (a " + object->metaObject()->className() +
                        "), which the code has no outlet or action for");
    }
}

// Looks at the window first, since findChild searches only below it, at any depth. It throws
// rather than return null, so callers use the result untested.
QObject* NSWindowController::findObject(std::string_view objectName) const {
    const QString name = QString::fromUtf8(objectName.data(), qsizetype(objectName.size()));
    if (fTop && fTop->objectName() == name)
        return fTop.data();
    QObject* object = fTop ? fTop->findChild<QObject*>(name) : nullptr;
    if (object == nullptr)
        throw error("has no object named " + Quoted(objectName) + ", which the code needs");
    return object;
}

// The sender is also the connection's context, so the connection ends with the button or menu
// action. Until then it keeps a copy of the action, and whatever that refers to must live as long.
// A second call for the same name adds an action and does not replace the first.
void NSWindowController::connectAction(std::string_view objectName, std::function<void()> action) {
    QObject* object = findObject(objectName);
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        QObject::connect(button, &QAbstractButton::clicked, button, [action] { action(); });
    } else if (auto* menuAction = qobject_cast<QAction*>(object)) {
        QObject::connect(menuAction, &QAction::triggered, menuAction, [action] { action(); });
    } else {
        throw error("holds " + Quoted(objectName) + " as a " + object->metaObject()->className() +
                    ", which sends no action");
    }
}

// None of these classes derives from another, so the order of the tests does not matter.
// QPlainTextEdit is no QTextEdit, which is why both are tried. An editor takes the text as plain
// text, so markup in it stays visible.
void NSWindowController::setStringValue(std::string_view objectName, const std::string& text) {
    QObject* object = findObject(objectName);
    if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(ToQt(text));
    else if (auto* field = qobject_cast<QLineEdit*>(object))
        field->setText(ToQt(text));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
        plain->setPlainText(ToQt(text));
    else if (auto* rich = qobject_cast<QTextEdit*>(object))
        rich->setPlainText(ToQt(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setText(ToQt(text));
    else
        throw error("holds " + Quoted(objectName) + " as a " + object->metaObject()->className() +
                    ", which shows no text");
}

// Accepts the same classes as setStringValue and throws for the others.
std::string NSWindowController::stringValue(std::string_view objectName) const {
    QObject* object = findObject(objectName);
    if (auto* label = qobject_cast<QLabel*>(object))
        return FromQt(label->text());
    if (auto* field = qobject_cast<QLineEdit*>(object))
        return FromQt(field->text());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
        return FromQt(plain->toPlainText());
    if (auto* rich = qobject_cast<QTextEdit*>(object))
        return FromQt(rich->toPlainText());
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return FromQt(button->text());
    throw error("holds " + Quoted(objectName) + " as a " + object->metaObject()->className() + ", which shows no text");
}

// A name that is missing throws, but an object that is no widget, such as a QAction, is passed
// over silently; toolTip then gives an empty text.
void NSWindowController::setToolTip(std::string_view objectName, const std::string& text) {
    if (auto* widget = qobject_cast<QWidget*>(findObject(objectName)))
        widget->setToolTip(ToQt(text));
}

std::string NSWindowController::toolTip(std::string_view objectName) const {
    auto* widget = qobject_cast<QWidget*>(findObject(objectName));
    return widget != nullptr ? FromQt(widget->toolTip()) : std::string();
}

// Gives 1 for on, 0 for off and -1 for mixed. The check box is tried first because isChecked() is
// also true for a partly checked box, which would then read as 1.
int NSWindowController::buttonState(std::string_view objectName) const {
    QObject* object = findObject(objectName);
    if (auto* box = qobject_cast<QCheckBox*>(object))
        return box->checkState() == Qt::PartiallyChecked ? -1 : box->checkState() == Qt::Checked ? 1 : 0;
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->isChecked() ? 1 : 0;
    throw error("holds " + Quoted(objectName) + " as a " + object->metaObject()->className() + ", not a button");
}

void NSWindowController::setHidden(std::string_view objectName, bool hidden) {
    if (auto* widget = qobject_cast<QWidget*>(findObject(objectName)))
        widget->setHidden(hidden);
}

// Reports the widget's own hidden flag, not whether it can be seen: a widget that was not hidden
// itself gives false even while the window around it is not shown. An object that is no widget
// counts as hidden.
bool NSWindowController::isHidden(std::string_view objectName) const {
    auto* widget = qobject_cast<QWidget*>(findObject(objectName));
    return widget == nullptr || widget->isHidden();
}

} // namespace cocoa
