/*
 * Keeps a colour in fColor and paints it as the icon of a Qt button. A click opens the dialog; an
 * accepted colour goes through chooseColor, which stores and paints it with setColor and then runs
 * the action. Calling setColor directly runs no action.
 */
#include "platform/appkit/windows/NSColorWell.h"

#include "platform/appkit/windows/QtObjects.h"
#include <QAbstractButton>
#include <QColorDialog>
#include <QPixmap>

namespace cocoa {

namespace {

QColor ToQColor(const NSColor& c) {
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

} // namespace

const NSObjectKind& NSColorWell::Kind() {
    static const NSObjectKind kind{&QAbstractButton::staticMetaObject};
    return kind;
}

NSColorWell::NSColorWell(NSObjectRef object) : NSControl(OfKind<QAbstractButton>(std::move(object))) {
    auto* widget = static_cast<QAbstractButton*>(QtWidget(this->object()));
    if (widget == nullptr)
        return;
    fClicked = KeepConnection(QObject::connect(widget, &QAbstractButton::clicked, [this] { openDialog(); }));
    // Paints the initial colour, so the swatch is there before any setColor from outside.
    setColor(fColor);
}

NSColorWell::~NSColorWell() {
    fClicked.reset();
}

void NSColorWell::setColor(const NSColor& color) {
    // Stored before the widget check, so color() answers the new value even when the widget is
    // gone.
    fColor = color;
    auto* button = static_cast<QAbstractButton*>(QtWidget(object()));
    if (button == nullptr)
        return;
    // Each side is at least 16 pixels: an icon size of 24 by 12 gives a swatch of 24 by 16.
    QPixmap swatch(button->iconSize().expandedTo(QSize(16, 16)));
    swatch.fill(ToQColor(color));
    button->setIcon(QIcon(swatch));
}

void NSColorWell::chooseColor(const NSColor& color) {
    setColor(color);
    if (fAction)
        fAction(*this);
}

void NSColorWell::openDialog() {
    QWidget* parent = QtWidget(object());
    // Qt's own dialog, the same on every desktop; modal to the well's window while it is open.
    const QColor chosen = QColorDialog::getColor(ToQColor(fColor), parent, QString(),
                                                 QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    // A cancelled dialog returns an invalid colour; the old one stays and the action does not run.
    if (!chosen.isValid())
        return;
    float r, g, b, a;
    chosen.getRgbF(&r, &g, &b, &a);
    chooseColor(NSColor{r, g, b, a});
}

} // namespace cocoa
