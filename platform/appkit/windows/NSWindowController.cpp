// Loading a window description with Qt's form loader and checking it against the code's connections.
#include "platform/appkit/windows/NSWindowController.h"

#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"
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

// The texts as they are (UTF-8): a line break stays the character it is.
QString TextToQt(std::string_view text) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string TextFromQt(const QString& text) {
    return text.toStdString();
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Builds the error for an object of the wrong class, naming both classes: an outlet that is a
// QLineEdit where a QLabel is needed is reported with these two names. `object` must not be null;
// the callers pass what findObject returned, and that throws when nothing is found.
WindowDescriptionError WrongKind(const NSWindowController& controller, std::string_view objectName, QObject* object,
                                 const QMetaObject& kind) {
    return WindowDescriptionError("The window description \"" + controller.descriptionFile().string() + "\" holds " +
                                  Quoted(objectName) + " as a " + object->metaObject()->className() +
                                  "; the code needs a " + kind.className());
}

// These live as long as the program because an NSConnection keeps only a pointer to its kind.
// Subclasses match, so kButton accepts push buttons, check boxes and radio buttons, while
// kTextView wants a QPlainTextEdit and does not match a QTextEdit.
const NSObjectKind kLabel{&QLabel::staticMetaObject};
const NSObjectKind kTextView{&QPlainTextEdit::staticMetaObject};
const NSObjectKind kButton{&QAbstractButton::staticMetaObject};

} // namespace

NSConnection LabelOutlet(std::string objectName) {
    return {std::move(objectName), &kLabel};
}

NSConnection TextViewOutlet(std::string objectName) {
    return {std::move(objectName), &kTextView};
}

NSConnection ButtonOutlet(std::string objectName) {
    return {std::move(objectName), &kButton};
}

// Either yields a window whose connections all fit or throws a WindowDescriptionError that names
// the description. fDescription is set first because error() puts it in the message. The
// QApplication is tested before loading, since Qt cannot create a widget without one.
NSWindowController::NSWindowController(std::filesystem::path description, std::vector<NSConnection> connections)
    : fDescription(std::move(description)) {
    if (!WindowsAvailable())
        throw error("no window can be made without a QApplication");
    QFile file(QString::fromStdString(fDescription.string()));
    if (!file.open(QIODevice::ReadOnly))
        throw error("cannot be read (" + file.errorString().toStdString() + ")");
    QUiLoader loader;
    // Loaded without a parent, so the widget belongs to this controller alone.
    QWidget* top = loader.load(&file, nullptr);
    if (top == nullptr)
        throw error("is no window description (" + loader.errorString().toStdString() + ")");
    fTop = ObjectRef(top);
    try {
        check(connections);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the loaded widget
        // is deleted here before the error goes on.
        delete QtObject(fTop);
        throw;
    }
}

NSWindowController::~NSWindowController() {
    // Takes the whole window with it, children and attached window state included. Handles to it
    // that are still held elsewhere then answer empty.
    delete QtObject(fTop);
}

// The name is given without its extension: "Main" becomes Main.ui in the bundle's resources
// folder.
std::filesystem::path NSWindowController::DescriptionPath(const std::string& name) {
    return BundleResourcesFolder() / (name + ".ui");
}

WindowDescriptionError NSWindowController::error(const std::string& text) const {
    return WindowDescriptionError("The window description \"" + fDescription.string() + "\" " + text);
}

// Checks in both directions: each connection must find an object of a fitting class, and each
// object marked in the description must have a connection. A mismatch thus shows when the window
// is loaded and not at the first click.
void NSWindowController::check(const std::vector<NSConnection>& connections) const {
    std::set<std::string> known;
    for (const NSConnection& connection : connections) {
        known.insert(connection.objectName);
        QObject* object = QtObject(findObject(connection.objectName));
        // A connection with a kind is an outlet, and the object must be of that class or a
        // subclass. One without a kind is an action, and the object must be a button or a QAction,
        // the two senders that connectAction can connect.
        if (connection.kind != nullptr) {
            if (connection.kind->metaObject->cast(object) == nullptr)
                throw WrongKind(*this, connection.objectName, object, *connection.kind->metaObject);
        } else if (qobject_cast<QAbstractButton*>(object) == nullptr && qobject_cast<QAction*>(object) == nullptr) {
            throw error("holds " + Quoted(connection.objectName) + " as a " + object->metaObject()->className() +
                        ", which sends no action");
        }
    }
    // Every object the description marks as connected must be one the code connects.
    QList<QObject*> objects = QtObject(fTop)->findChildren<QObject*>();
    // findChildren leaves out the object it starts from, so the top widget is added by hand to
    // have its own mark checked.
    objects.prepend(QtObject(fTop));
    for (QObject* object : objects) {
        // An object without the property gives an invalid QVariant and is skipped, as is one where
        // it is false, so plain decoration needs no connection.
        const QVariant marked = object->property("outlet");
        if (!marked.isValid() || !marked.toBool())
            continue;
        const std::string name = object->objectName().toStdString();
        if (known.count(name) == 0)
            throw error("connects " + Quoted(name) + " (a " + object->metaObject()->className() +
                        "), which the code has no outlet or action for");
    }
}

namespace {

// Tests the top object itself first, because findChild looks only at descendants, at any depth.
// Gives null for a missing name or a null top.
QObject* FindChild(QObject* top, std::string_view objectName) {
    const QString name = QString::fromUtf8(objectName.data(), qsizetype(objectName.size()));
    if (top != nullptr && top->objectName() == name)
        return top;
    return top != nullptr ? top->findChild<QObject*>(name) : nullptr;
}

} // namespace

// Throws instead of returning an empty handle, so the methods below can use the object without a
// null test.
NSObjectRef NSWindowController::findObject(std::string_view objectName) const {
    QObject* object = FindChild(QtObject(fTop), objectName);
    if (object == nullptr)
        throw error("has no object named " + Quoted(objectName) + ", which the code needs");
    return ObjectRef(object);
}

// A missing name throws in either case; mustBeOfKind decides only about an object of another
// class, which throws when true and gives an empty handle when false.
NSObjectRef NSWindowController::findObject(std::string_view objectName, const NSObjectKind& kind,
                                           bool mustBeOfKind) const {
    QObject* object = QtObject(findObject(objectName));
    if (kind.metaObject->cast(object) != nullptr)
        return ObjectRef(object);
    if (mustBeOfKind)
        throw WrongKind(*this, objectName, object, *kind.metaObject);
    return NSObjectRef();
}

bool NSWindowController::hasObject(std::string_view objectName) const {
    // Goes to FindChild directly, so an absent name answers false here where findObject would
    // throw.
    return FindChild(QtObject(fTop), objectName) != nullptr;
}

long NSWindowController::tag(std::string_view objectName) const {
    return IntegerProperty(QtObject(findObject(objectName)), "tag", 0);
}

// Adds a connection and replaces none: connecting the same object twice runs both actions on one
// click.
void NSWindowController::connectAction(std::string_view objectName, std::function<void()> action) {
    QObject* object = QtObject(findObject(objectName));
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        // The button is also the context object, so the connection and its copy of the action go
        // when the button does. clicked is not sent by setChecked, so code that sets a button's
        // state does not start its action.
        QObject::connect(button, &QAbstractButton::clicked, button, [action] { action(); });
    } else if (auto* menuAction = qobject_cast<QAction*>(object)) {
        // triggered likewise comes from the operator or an explicit trigger(), not from
        // setChecked.
        QObject::connect(menuAction, &QAction::triggered, menuAction, [action] { action(); });
    } else {
        throw error("holds " + Quoted(objectName) + " as a " + object->metaObject()->className() +
                    ", which sends no action");
    }
}

// Tries the classes that show text in turn; none of them derives from another, so the order does
// not matter. An object of any other class throws.
void NSWindowController::setStringValue(std::string_view objectName, const std::string& text) {
    QObject* object = QtObject(findObject(objectName));
    if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(TextToQt(text));
    else if (auto* field = qobject_cast<QLineEdit*>(object))
        field->setText(TextToQt(text));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
        plain->setPlainText(TextToQt(text));
    else if (auto* rich = qobject_cast<QTextEdit*>(object))
        rich->setPlainText(TextToQt(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setText(TextToQt(text));
    else
        throw error("holds " + Quoted(objectName) + " as a " + object->metaObject()->className() +
                    ", which shows no text");
}

// Reads the same five kinds of object that setStringValue writes. Text views answer their plain
// text, so formatting in a QTextEdit is left out.
std::string NSWindowController::stringValue(std::string_view objectName) const {
    QObject* object = QtObject(findObject(objectName));
    if (auto* label = qobject_cast<QLabel*>(object))
        return TextFromQt(label->text());
    if (auto* field = qobject_cast<QLineEdit*>(object))
        return TextFromQt(field->text());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
        return TextFromQt(plain->toPlainText());
    if (auto* rich = qobject_cast<QTextEdit*>(object))
        return TextFromQt(rich->toPlainText());
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return TextFromQt(button->text());
    throw error("holds " + Quoted(objectName) + " as a " + object->metaObject()->className() + ", which shows no text");
}

void NSWindowController::setToolTip(std::string_view objectName, const std::string& text) {
    // A missing name throws in findObject; an object that is no widget, such as a QAction, is
    // passed over.
    if (auto* widget = QtWidget(findObject(objectName)))
        widget->setToolTip(TextToQt(text));
}

std::string NSWindowController::toolTip(std::string_view objectName) const {
    auto* widget = QtWidget(findObject(objectName));
    return widget != nullptr ? TextFromQt(widget->toolTip()) : std::string();
}

int NSWindowController::buttonState(std::string_view objectName) const {
    QObject* object = QtObject(findObject(objectName));
    // The check box comes before the general button because it is one too, and isChecked alone
    // could not tell the mixed state from the checked one. Mixed gives -1, checked 1, unchecked 0;
    // other buttons give only 1 or 0.
    if (auto* box = qobject_cast<QCheckBox*>(object))
        return box->checkState() == Qt::PartiallyChecked ? -1 : box->checkState() == Qt::Checked ? 1 : 0;
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->isChecked() ? 1 : 0;
    throw error("holds " + Quoted(objectName) + " as a " + object->metaObject()->className() + ", not a button");
}

void NSWindowController::setHidden(std::string_view objectName, bool hidden) {
    if (auto* widget = QtWidget(findObject(objectName)))
        widget->setHidden(hidden);
}

bool NSWindowController::isHidden(std::string_view objectName) const {
    auto* widget = QtWidget(findObject(objectName));
    // isHidden reports the widget's own setting, not whether it can be seen: a label in a window
    // not yet shown is not hidden unless it was hidden itself. An object that is no widget counts
    // as hidden.
    return widget == nullptr || widget->isHidden();
}

} // namespace cocoa
