// A choice in a pop-up on the display: a click at the pop-up's point, then, once Qt shows its menu, a click on the
// item of that text. True when both clicks were made.
#pragma once

#include "platform/qt/testsupport/DisplayTestDriver.h"

#include <QApplication>
#include <QMenu>
#include <QPoint>
#include <QTimer>

#include <string>
#include <sys/wait.h>

namespace displaytest {

inline bool ChooseFromPopupMenu(const Driver& driver, QPoint popupPoint, const std::string& itemText) {
    pid_t clicker = -1;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (clicker >= 0 || menu == nullptr || !menu->isVisible())
            return;
        for (QAction* action : menu->actions())
            if (action->text().toStdString() == itemText)
                clicker = SpawnXdotool(ClickAt(menu->mapToGlobal(menu->actionGeometry(action).center())));
    });
    timer.start();
    const bool clicked = driver.RunXdotool(ClickAt(popupPoint));
    driver.ServeUntil([&] { return clicker >= 0 && QApplication::activePopupWidget() == nullptr; });
    timer.stop();
    if (clicker > 0)
        waitpid(clicker, nullptr, 0);
    return clicked && clicker > 0;
}

} // namespace displaytest
