// The application menu on Qt: a QMenuBar set on the main window (a QMainWindow's own bar, else the top of its
// layout); key equivalents are application-wide shortcuts, so they work while a panel of the program has the focus.
#include "platform/appkit/windows/NSMenu.h"

#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace cocoa {

void SetMainMenu(const NSWindow& window, const std::vector<NSMenu>& menus) {
    QWidget* widget = QtWidget(window.object());
    if (widget == nullptr)
        return;
    auto* mainWindow = qobject_cast<QMainWindow*>(widget);
    auto* bar = new QMenuBar(widget);
    bar->setObjectName(QStringLiteral("NSMainMenu"));
    // The bar belongs to the window on every desktop: a global menu would take it where a person does not look.
    bar->setNativeMenuBar(false);
    for (const NSMenu& model : menus) {
        QMenu* menu = bar->addMenu(ToQt(model.title));
        menu->setObjectName(ToQt(model.title));
        for (const NSMenuItem& item : model.items) {
            if (item.title.empty()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(ToQt(item.title));
            action->setObjectName(ToQt(item.title));
            if (item.keyEquivalent != 0) {
                action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + QChar(item.keyEquivalent).toUpper()));
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            const std::function<void()> run = item.action;
            QObject::connect(action, &QAction::triggered, action, [run] {
                if (run)
                    run();
            });
        }
    }
    if (mainWindow != nullptr) {
        mainWindow->setMenuBar(bar); // the bar it had is deleted
        return;
    }
    if (QLayout* layout = widget->layout()) {
        if (QWidget* old = layout->menuBar())
            old->deleteLater();
        layout->setMenuBar(bar);
        return;
    }
    bar->adjustSize();
}

} // namespace cocoa
