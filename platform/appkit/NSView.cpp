/*
 * Answers Cocoa-style questions about a Qt widget by reading the widget itself at each call: its
 * class, its palette and its dynamic properties. Nothing is cached, so changes made directly
 * through Qt show up here. With no widget, the queries give empty, zero or false answers and the
 * setters do nothing.
 */
#include "platform/appkit/NSView.h"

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

NSView::NSView(QWidget* widget) : fWidget(widget) {}

std::vector<NSView> NSView::subviews() const {
    std::vector<NSView> views;
    if (fWidget == nullptr)
        return views;
    // Only direct children are wanted, so a caller walks the tree level by level. Dialogs and
    // menus can be children of a widget yet are windows of their own, and are left out.
    for (QWidget* child : fWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            views.emplace_back(child);
    return views;
}

// Group boxes and buttons have a title; other widgets give an empty one. The text is returned as
// UTF-8.
std::string NSView::title() const {
    if (auto* box = qobject_cast<QGroupBox*>(fWidget.data()))
        return box->title().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(fWidget.data()))
        return button->text().toStdString();
    return {};
}

// qobject_cast also accepts subclasses, so a check box passes as a button, and it turns null into
// null, which makes the result false. Plain containers and group boxes match none of these.
bool NSView::isControl() const {
    QWidget* w = fWidget.data();
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w) ||
           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QProgressBar*>(w);
}

// A widget without the property yields an invalid variant, which converts to 0.
long NSView::tag() const {
    return fWidget ? long(fWidget->property("tag").toLongLong()) : 0;
}

std::string NSView::imageName() const {
    return fWidget ? fWidget->property("image").toString().toStdString() : std::string();
}

bool NSView::isEnabled() const {
    return fWidget && fWidget->isEnabled();
}

void NSView::setEnabled(bool enabled) {
    if (fWidget)
        fWidget->setEnabled(enabled);
}

NSColor NSView::textColor() const {
    if (fWidget == nullptr)
        return {};
    const QColor c = fWidget->palette().color(fWidget->foregroundRole());
    return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

void NSView::setTextColor(const NSColor& color) {
    if (fWidget == nullptr)
        return;
    QPalette palette = fWidget->palette();
    const QColor c = QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
    // Widgets differ in the role they draw text with, so all three are set. No colour group is
    // named, so the colour applies to the disabled state as well.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, c);
    fWidget->setPalette(palette);
}

} // namespace cocoa
