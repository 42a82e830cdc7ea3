/*
 * Keeps the state of a status item and mirrors it into a system-tray icon when the desktop offers
 * one. Each setter of title, tool tip or image stores its value and calls refresh(), which pushes
 * all three to the icon. Clicks come back through the icon's activated signal to performClick()
 * and performDoubleClick(), which can also be called directly and work without a tray. The item
 * owns its icon, and the caller's shared pointer owns the item, so dropping the last pointer
 * removes the icon.
 */
#include "platform/appkit/windows/NSStatusBar.h"

#include "platform/appkit/windows/BundleImages.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QSystemTrayIcon>

namespace cocoa {

namespace {

// The title drawn as the icon, for an item without an image.
QIcon TitleIcon(const std::string& title) {
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString text = ToQt(title);
    // The icon is 22 pixels high and at least as wide; a text 40 pixels wide gets 44, which leaves
    // 2 on each side.
    QPixmap pixmap(std::max(22, metrics.horizontalAdvance(text) + 4), 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

} // namespace

NSStatusItem::NSStatusItem(double length) : fLength(length) {
    // Decided once for the item's life: without a tray now, fTray stays empty and refresh() does
    // nothing from then on.
    if (WindowsAvailable() && NSStatusBar::isAvailable()) {
        auto* tray = new QSystemTrayIcon;
        QObject::connect(tray, &QSystemTrayIcon::activated, tray, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                performDoubleClick();
            else if (reason == QSystemTrayIcon::Trigger)
                performClick();
        });
        fTray = ObjectRef(tray);
    }
    refresh();
}

NSStatusItem::~NSStatusItem() {
    // The icon goes with the item because its activated handler holds this. Without a tray this
    // deletes a null pointer, which does nothing.
    delete QtObject(fTray);
}

void NSStatusItem::setTitle(const std::string& title) {
    fTitle = title;
    refresh();
}

void NSStatusItem::setToolTip(const std::string& toolTip) {
    fToolTip = toolTip;
    refresh();
}

bool NSStatusItem::setImage(const std::string& imageName) {
    // An unknown name also clears the image the item had, so the icon falls back to the drawn
    // title.
    fImageName = BundleImage(imageName).isNull() ? std::string() : imageName;
    refresh();
    return !fImageName.empty();
}

void NSStatusItem::performClick() {
    if (fAction)
        fAction();
}

void NSStatusItem::performDoubleClick() {
    if (fDoubleAction)
        fDoubleAction();
    else
        performClick();
}

bool NSStatusItem::isShownInTray() const {
    return fTray && QtObjectAs<QSystemTrayIcon>(fTray)->isVisible();
}

void NSStatusItem::refresh() {
    if (!fTray)
        return;
    QtObjectAs<QSystemTrayIcon>(fTray)->setToolTip(ToQt(fToolTip));
    QtObjectAs<QSystemTrayIcon>(fTray)->setIcon(!fImageName.empty() ? QIcon(BundleImage(fImageName))
                                                                    : TitleIcon(fTitle));
    QtObjectAs<QSystemTrayIcon>(fTray)->show();
}

NSStatusBar& NSStatusBar::systemStatusBar() {
    static NSStatusBar bar;
    return bar;
}

std::shared_ptr<NSStatusItem> NSStatusBar::statusItemWithLength(double length) {
    // The constructor is private to NSStatusBar, which std::make_shared could not reach.
    return std::shared_ptr<NSStatusItem>(new NSStatusItem(length));
}

bool NSStatusBar::isAvailable() {
    return WindowsAvailable() && QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace cocoa
