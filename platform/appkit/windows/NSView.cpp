/*
 * Reads and changes a Qt widget through a handle that owns nothing. The methods fetch the widget
 * from the handle again when called instead of keeping a pointer, and one that finds no widget
 * returns an empty value or does nothing, so no caller has to check first. Walking a window goes
 * from view to view: subviews wraps the direct children in new handles, and isControl tells the
 * walker whether to stop there or descend. Nothing is cached, so tag, image name, title and colour
 * come straight from the widget.
 */
#include "platform/appkit/windows/NSView.h"

#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/QtObjects.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>

namespace cocoa {

const NSObjectKind& NSView::Kind() {
    static const NSObjectKind kind{&QWidget::staticMetaObject};
    return kind;
}

NSView::NSView(NSObjectRef object) : fObject(OfKind<QWidget>(std::move(object))) {}

NSWindow NSView::window() const {
    QWidget* widget = QtWidget(fObject);
    return NSWindow(ObjectRef(widget != nullptr ? widget->window() : nullptr));
}

std::vector<NSView> NSView::subviews() const {
    std::vector<NSView> views;
    if (QtWidget(fObject) == nullptr)
        return views;
    // A window can be a child of a widget in Qt: beginSheet makes the sheet a child of its window.
    // Such a child is skipped, or an attached sheet would appear among the window's own views.
    for (QWidget* child : QtWidget(fObject)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            views.emplace_back(ObjectRef(child));
    return views;
}

std::string NSView::title() const {
    // qobject_cast of null gives null, so a freed view falls through both tests to the empty
    // string, as does a widget of another class.
    if (auto* box = qobject_cast<QGroupBox*>(QtWidget(fObject)))
        return box->title().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(QtWidget(fObject)))
        return button->text().toStdString();
    return {};
}

bool NSView::isControl() const {
    QWidget* w = QtWidget(fObject);
    // Each cast accepts subclasses too, so check boxes and radio buttons pass as QAbstractButton.
    // A group box passes none of them and counts as a container.
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w) ||
           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QProgressBar*>(w);
}

long NSView::tag() const {
    return QtWidget(fObject) ? long(QtWidget(fObject)->property("tag").toLongLong()) : 0;
}

std::string NSView::imageName() const {
    return QtWidget(fObject) ? QtWidget(fObject)->property("image").toString().toStdString() : std::string();
}

bool NSView::isEnabled() const {
    return QtWidget(fObject) && QtWidget(fObject)->isEnabled();
}

void NSView::setEnabled(bool enabled) {
    if (QtWidget(fObject))
        QtWidget(fObject)->setEnabled(enabled);
}

NSColor NSView::textColor() const {
    if (QtWidget(fObject) == nullptr)
        return {};
    // Different widgets paint their text with different palette roles, so the widget is asked
    // which role is its foreground.
    const QColor c = QtWidget(fObject)->palette().color(QtWidget(fObject)->foregroundRole());
    return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

void NSView::setTextColor(const NSColor& color) {
    if (QtWidget(fObject) == nullptr)
        return;
    QPalette palette = QtWidget(fObject)->palette();
    const QColor c = QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
    // All three text roles are set, since a label, a field and a button draw with different ones.
    // Without a colour group, setColor covers the active, inactive and disabled groups, so the
    // disabled text takes this colour too.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, c);
    QtWidget(fObject)->setPalette(palette);
}

} // namespace cocoa
