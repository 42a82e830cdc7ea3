#include "platform/qt/QtMenus.h"

#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/MacWindows.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <string_view>

namespace {

QString ToQString(const std::string& macRoman) {
    return QString::fromStdString(MacRomanToUTF8(macRoman));
}

// A menu's or an item's text as Qt shows it: an ampersand is a letter of the text ("Preview & Orders"), never
// Qt's mark of the mnemonic that follows it.
QString MenuLabel(const std::string& macRoman) {
    return ToQString(macRoman).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Which menus make the bar: the menu bar's menus (pop-up menus and submenus inserted as such are not among them),
// without those an item of another menu opens, by the Menu Manager's convention of the hierarchical key and the
// submenu's id as the mark.
std::vector<MenuHandle> BarMenus() {
    const std::vector<MenuHandle> all = GetMenuListMenus();
    std::vector<SInt16> submenus;
    for (MenuHandle menu : all)
        for (const MenuItemInfo& item : menu->items)
            if (item.cmdKey == 0x1B)
                submenus.push_back(SInt16(item.mark));
    std::vector<MenuHandle> out;
    for (MenuHandle menu : GetMenuBarMenus())
        if (std::find(submenus.begin(), submenus.end(), menu->menuID) == submenus.end())
            out.push_back(menu);
    return out;
}

} // namespace

namespace {

// Submenus inside submenus go this deep at most: a menu that names itself (or an ancestor) as its submenu shows
// the rest of the chain empty instead of recursing for ever.
constexpr int kMaxSubmenuDepth = 5;

std::vector<QAction*> FillQtMenuAt(QMenu& menu, const MenuInfo& model, int depth);

// An item with the hierarchical key opens the menu whose id is its mark, filled now from the menu list; its items
// carry their command numbers in the actions' data.
QAction* AddSubmenu(QMenu& menu, const MenuItemInfo& item, const QString& text, int depth) {
    QMenu* submenu = menu.addMenu(text);
    const MenuHandle model = depth < kMaxSubmenuDepth ? GetMenuHandle(SInt16(item.mark)) : nullptr;
    if (model != nullptr) {
        const std::vector<QAction*> actions = FillQtMenuAt(*submenu, *model, depth + 1);
        submenu->setTitle(text);
        for (size_t i = 0; i < actions.size(); ++i)
            if (actions[i] != nullptr && actions[i]->menu() == nullptr)
                actions[i]->setData(QVariant::fromValue(uint(model->items[i].commandID)));
    }
    return submenu->menuAction();
}

} // namespace

std::vector<QAction*> FillQtMenu(QMenu& menu, const MenuInfo& model) {
    return FillQtMenuAt(menu, model, 0);
}

namespace {

std::vector<QAction*> FillQtMenuAt(QMenu& menu, const MenuInfo& model, int depth) {
    // The submenus of the last filling go with their items (clear() keeps the menus it did not make).
    for (QAction* action : menu.actions())
        if (QMenu* submenu = action->menu(); submenu != nullptr && submenu->parent() == &menu)
            submenu->deleteLater();
    menu.clear();
    menu.setTitle(MenuLabel(model.title));
    std::vector<QAction*> actions;
    for (const MenuItemInfo& item : model.items) {
        if (item.separator) {
            menu.addSeparator();
            actions.push_back(nullptr);
            continue;
        }
        QString text = MenuLabel(item.text);
        if (item.cmdKey == 0x1B) {
            QAction* opens = AddSubmenu(menu, item, text, depth);
            opens->setEnabled(item.enabled && model.enabled);
            actions.push_back(opens);
            continue;
        }
        // Marks other than the check mark (a bullet, a dash) are shown in front of the text.
        if (item.mark != noMark && item.mark != checkMark)
            text = ToQString(std::string(1, char(item.mark))) + QStringLiteral(" ") + text;
        if (item.cmdKey >= 0x20)
            text += QStringLiteral("\tCtrl+") + ToQString(std::string(1, char(item.cmdKey))).toUpper();
        QAction* action = menu.addAction(text);
        action->setEnabled(item.enabled && model.enabled);
        if (item.mark == checkMark) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // Outline and shadow have no counterpart in Qt's fonts; bold, italic and underline do.
        if ((item.style & 0x07) != 0) {
            QFont font = action->font();
            font.setBold((item.style & 1) != 0);
            font.setItalic((item.style & 2) != 0);
            font.setUnderline((item.style & 4) != 0);
            action->setFont(font);
        }
        actions.push_back(action);
    }
    return actions;
}

} // namespace

namespace {

// Hands the key events of the bar's window to the bar's key handler.
class BarKeyFilter : public QObject {
public:
    explicit BarKeyFilter(std::function<void(int, const QString&, Qt::KeyboardModifiers, bool, bool)>& keys)
        : fKeys(keys) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && fKeys) {
            auto* key = static_cast<QKeyEvent*>(event);
            fKeys(key->key(), key->text(), key->modifiers(), event->type() == QEvent::KeyPress, key->isAutoRepeat());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int, const QString&, Qt::KeyboardModifiers, bool, bool)>& fKeys;
};

} // namespace

namespace {

long QtMenuChoiceAt(const QMenu& menu, const MenuInfo& model, const QAction* chosen, int depth) {
    // Every item made one action, a divider included, in the model's order.
    const QList<QAction*> actions = menu.actions();
    const size_t count = std::min(size_t(actions.size()), model.items.size());
    for (size_t i = 0; i < count; ++i) {
        if (actions[qsizetype(i)] == chosen)
            return (long(model.menuID) << 16) | UInt16(i + 1);
        const MenuItemInfo& item = model.items[i];
        const QMenu* submenu = actions[qsizetype(i)]->menu();
        if (item.cmdKey != 0x1B || submenu == nullptr || depth >= kMaxSubmenuDepth)
            continue;
        if (const MenuHandle inner = GetMenuHandle(SInt16(item.mark)))
            if (const long found = QtMenuChoiceAt(*submenu, *inner, chosen, depth + 1); found != 0)
                return found;
    }
    return 0;
}

} // namespace

long QtMenuChoice(const QMenu& menu, const MenuInfo& model, const QAction* chosen) {
    return chosen != nullptr ? QtMenuChoiceAt(menu, model, chosen, 0) : 0;
}

bool MenuBarOnFrontWindow(const char* setting, const QString& platformName) {
    if (setting != nullptr && std::string_view(setting) == "window")
        return true;
    return platformName.startsWith(QStringLiteral("wayland"));
}

QtMenuBar::QtMenuBar(std::function<void(UInt32)> choose, std::function<void()> setup)
    : fChoose(std::move(choose)), fSetup(std::move(setup)) {
    // A bar window of its own, above the others, that takes no keys from the windows.
    fWindow = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                                     Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint);
    fWindow->setWindowTitle(QStringLiteral("Menu bar"));
    auto* layout = new QHBoxLayout(fWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    fBar = new QMenuBar(fWindow.get());
    fBar->setNativeMenuBar(false);
    // On a host window the framework's cursor is for its content, not for the bar.
    fBar->setCursor(Qt::ArrowCursor);
    layout->addWidget(fBar);
    fKeyFilter = std::make_unique<BarKeyFilter>(fKeys);
    fWindow->installEventFilter(fKeyFilter.get());
    fBar->installEventFilter(fKeyFilter.get());
}

QtMenuBar::~QtMenuBar() {
    SetHost(nullptr);
}

void QtMenuBar::SetHost(QWidget* host) {
    if (host == fHost)
        return;
    fHost = host;
    fBar->setParent(host != nullptr ? host : fWindow.get());
    if (host != nullptr) {
        fWindow->hide();
        fBar->setGeometry(0, 0, host->width(), kMenuBarHeight);
    } else {
        fWindow->layout()->addWidget(fBar);
    }
    // A widget given a new parent is hidden until shown again.
    fBar->setVisible(IsWanted());
}

void QtMenuBar::SetKeyHandler(std::function<void(int, const QString&, Qt::KeyboardModifiers, bool, bool)> keys) {
    fKeys = std::move(keys);
}

void QtMenuBar::TakeKeys(bool take) {
    take = take && fKeys && fHost == nullptr && fWindow->isVisible();
    if (take == fTakesKeys)
        return;
    fTakesKeys = take;
    QWindow* window = fWindow->windowHandle();
    if (window == nullptr)
        return;
    window->setFlag(Qt::WindowDoesNotAcceptFocus, !take);
    if (take)
        window->requestActivate();
}

bool QtMenuBar::IsWanted() const {
    return IsMenuBarVisible() && !BarMenus().empty();
}

std::string QtMenuBar::Signature() const {
    std::string s = IsMenuBarVisible() ? "v" : "h";
    for (MenuHandle menu : BarMenus()) {
        s += std::to_string(menu->menuID) + (menu->enabled ? "+" : "-") + menu->title;
        s += '\0';
    }
    return s;
}

void QtMenuBar::Rebuild() {
    fBar->clear();
    for (MenuHandle model : BarMenus()) {
        auto* menu = fBar->addMenu(MenuLabel(model->title));
        const SInt16 menuID = model->menuID;
        menu->menuAction()->setEnabled(model->enabled);
        // Filled when it opens, after the set-up decided what is enabled.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, menuID] {
            if (fSetup)
                fSetup();
            MenuHandle current = GetMenuHandle(menuID);
            if (current == nullptr) {
                menu->clear();
                return;
            }
            std::vector<QAction*> actions = FillQtMenu(*menu, *current);
            for (size_t i = 0; i < actions.size(); ++i) {
                if (actions[i] == nullptr)
                    continue;
                // A submenu's choices (at any depth) reach its menu's triggered signal with their command.
                if (QMenu* submenu = actions[i]->menu()) {
                    QObject::connect(submenu, &QMenu::triggered, menu, [this](QAction* chosen) {
                        const UInt32 command = chosen->data().toUInt();
                        if (command != 0 && fChoose)
                            fChoose(command);
                    });
                    continue;
                }
                const UInt32 command = current->items[i].commandID;
                QObject::connect(actions[i], &QAction::triggered, menu, [this, command] {
                    if (command != 0 && fChoose)
                        fChoose(command);
                });
            }
        });
        FillQtMenu(*menu, *model);
    }
}

void QtMenuBar::Sync(const QRect& mainDisplay) {
    const std::string signature = Signature();
    if (signature != fSignature) {
        fSignature = signature;
        Rebuild();
    }
    const bool wanted = IsWanted();
    if (fHost != nullptr) {
        const QRect place(0, 0, fHost->width(), kMenuBarHeight);
        if (fBar->geometry() != place)
            fBar->setGeometry(place);
        if (wanted != fBar->isVisibleTo(fHost))
            fBar->setVisible(wanted);
        return;
    }
    const QRect place(mainDisplay.left(), mainDisplay.top(), mainDisplay.width(), kMenuBarHeight);
    if (place != fPlace) {
        fPlace = place;
        fWindow->setGeometry(place);
    }
    if (wanted != fWindow->isVisible())
        fWindow->setVisible(wanted);
}
