// The toolbar's items are Qt actions on a Qt tool bar of the window; the separator and the spaces are widgets
// between them. The items' enabled states follow their targets' answers, asked every quarter second while the
// toolbar is in a window (AppKit asks as the window updates) and right after each action.
#include "platform/appkit/windows/NSToolbar.h"

#include "platform/appkit/windows/BundleImages.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"
#include "platform/cocoa/NSUserDefaults.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace cocoa {

namespace {

QToolBar* ToolBar(const NSObjectRef& bar) {
    return QtObjectAs<QToolBar>(bar);
}

// The key under which save writes and ensureItems reads; two toolbars with the same identifier
// therefore share one stored configuration.
std::string ConfigurationKey(const std::string& identifier) {
    return "NSToolbar Configuration " + identifier;
}

// Spacers are the items the toolbar makes without its delegate. They carry no action and may occur
// more than once.
bool IsSpacer(const std::string& identifier) {
    return identifier == NSToolbarSeparatorItemIdentifier || identifier == NSToolbarSpaceItemIdentifier ||
           identifier == NSToolbarFlexibleSpaceItemIdentifier;
}

Qt::ToolButtonStyle StyleOf(NSToolbarDisplayMode mode) {
    switch (mode) {
    case NSToolbarDisplayModeIconOnly:
        return Qt::ToolButtonIconOnly;
    case NSToolbarDisplayModeLabelOnly:
        return Qt::ToolButtonTextOnly;
    // Any mode other than the two above, the default mode included, shows the text under the icon.
    default:
        return Qt::ToolButtonTextUnderIcon;
    }
}

} // namespace

// Items

NSToolbarItem::NSToolbarItem(std::string itemIdentifier) : fIdentifier(std::move(itemIdentifier)) {}

NSToolbarItem::~NSToolbarItem() {
    // Deleting a QAction also takes it off the tool bar showing it, so a dropped item leaves no
    // dead button behind.
    delete QtObject(fQtAction);
}

void NSToolbarItem::setLabel(const std::string& label) {
    fLabel = label;
    if (fQtAction)
        QtObjectAs<QAction>(fQtAction)->setText(ToQt(label));
}

void NSToolbarItem::setToolTip(const std::string& toolTip) {
    fToolTip = toolTip;
    if (fQtAction)
        QtObjectAs<QAction>(fQtAction)->setToolTip(ToQt(toolTip));
}

bool NSToolbarItem::setImage(const std::string& imageName) {
    const QPixmap image = BundleImage(imageName);
    // An image that cannot be loaded clears the name too, so hasImage answers false and makeAction
    // gives the next action no icon.
    fImageName = image.isNull() ? std::string() : imageName;
    if (fQtAction)
        QtObjectAs<QAction>(fQtAction)->setIcon(image.isNull() ? QIcon() : QIcon(image));
    return !image.isNull();
}

bool NSToolbarItem::hasImage() const {
    return !fImageName.empty();
}

void NSToolbarItem::setAction(std::string name, std::function<void()> action) {
    fActionName = std::move(name);
    fAction = std::move(action);
}

void NSToolbarItem::setEnabled(bool enabled) {
    // Kept in the item as well as in the action, because rebuild replaces the action and
    // makeAction has to restore the state.
    fEnabled = enabled;
    if (fQtAction)
        QtObjectAs<QAction>(fQtAction)->setEnabled(enabled);
}

// Without a target the state last set by setEnabled stands; with one, the target's answer
// overwrites it.
bool NSToolbarItem::validate() {
    if (fTarget != nullptr)
        setEnabled(fTarget->validateToolbarItem(*this));
    return fEnabled;
}

void NSToolbarItem::performClick() {
    // Asks the target again at the moment of the click, since the state shown may be up to a
    // quarter second old.
    if (validate() && fAction)
        fAction();
}

bool NSToolbarItem::isStandardSpacer() const {
    return IsSpacer(fIdentifier);
}

// Makes a fresh action from the item's stored label, tool tip, image and enabled state, deleting
// the previous one. An item thus has at most one action, which belongs to the bar passed in and
// goes with it.
NSObjectRef NSToolbarItem::makeAction(const NSObjectRef& parentObject) {
    QWidget* parent = QtWidget(parentObject);
    delete QtObject(fQtAction);
    auto* action = new QAction(ToQt(fLabel), parent);
    action->setToolTip(ToQt(fToolTip.empty() ? fLabel : fToolTip));
    action->setObjectName(QString::fromStdString(fIdentifier));
    const QPixmap image = BundleImage(fImageName);
    if (!image.isNull())
        action->setIcon(QIcon(image));
    action->setEnabled(fEnabled);
    fQtAction = ObjectRef(action);
    return fQtAction;
}

// The toolbar

NSToolbar::NSToolbar(std::string identifier) : fIdentifier(std::move(identifier)) {}

NSToolbar::~NSToolbar() {
    // The bar's timer and menu connections hold a raw `this`, so the bar must not outlive the
    // toolbar.
    detach();
}

void NSToolbar::setDelegate(NSToolbarDelegate* delegate) {
    fDelegate = delegate;
    fMade = false;
    fItems.clear();
    rebuild();
}

void NSToolbar::setDisplayMode(NSToolbarDisplayMode mode) {
    fDisplayMode = mode;
    if (ToolBar(fBar))
        ToolBar(fBar)->setToolButtonStyle(StyleOf(mode));
}

void NSToolbar::setVisible(bool visible) {
    fVisible = visible;
    if (ToolBar(fBar))
        ToolBar(fBar)->setVisible(visible);
}

// The delegate is asked anew at each call, and without a delegate nothing is allowed. Spacers get
// no exception: they too must be in its list.
bool NSToolbar::isAllowed(const std::string& identifier) {
    if (fDelegate == nullptr)
        return false;
    const std::vector<std::string> allowed = fDelegate->toolbarAllowedItemIdentifiers(*this);
    return std::find(allowed.begin(), allowed.end(), identifier) != allowed.end();
}

// May answer null, when there is no delegate or it makes no item for the identifier; callers skip
// such an identifier or report failure. `willBeInserted` is false for the samples of the
// customization palette.
std::shared_ptr<NSToolbarItem> NSToolbar::makeItem(const std::string& identifier, bool willBeInserted) {
    if (IsSpacer(identifier))
        return std::make_shared<NSToolbarItem>(identifier);
    return fDelegate != nullptr ? fDelegate->itemForItemIdentifier(*this, identifier, willBeInserted) : nullptr;
}

// Makes the items on first need, from the delegate's default set or the saved configuration.
// Without a delegate it leaves fMade unset, so a later call tries again.
void NSToolbar::ensureItems() {
    if (fMade || fDelegate == nullptr)
        return;
    // Set before the delegate is called, so that a delegate asking for items() while it makes one
    // does not start the whole process again.
    fMade = true;
    std::vector<std::string> identifiers = fDelegate->toolbarDefaultItemIdentifiers(*this);
    if (fAutosaves) {
        const std::optional<PlistValue> saved =
            NSUserDefaults::standardUserDefaults().objectForKey(ConfigurationKey(fIdentifier));
        const PlistValue* list = saved ? saved->find("TB Item Identifiers") : nullptr;
        if (list != nullptr && list->isArray()) {
            // A saved list replaces the default set even when it is empty, so a toolbar the
            // operator has emptied stays empty.
            identifiers.clear();
            for (const PlistValue& value : list->array())
                if (value.isString() && isAllowed(value.string()))
                    identifiers.push_back(value.string()); // what a later version no longer allows is dropped
        }
        const PlistValue* mode = saved ? saved->find("TB Display Mode") : nullptr;
        // A mode outside 0 to 3 is ignored and the current one stays. A valid one overrides what
        // setDisplayMode set before the items were made.
        if (mode != nullptr && mode->isInteger() && mode->integer() >= 0 && mode->integer() <= 3)
            fDisplayMode = NSToolbarDisplayMode(mode->integer());
    }
    for (const std::string& identifier : identifiers)
        if (std::shared_ptr<NSToolbarItem> item = makeItem(identifier, true))
            fItems.push_back(std::move(item));
}

const std::vector<std::shared_ptr<NSToolbarItem>>& NSToolbar::items() {
    ensureItems();
    return fItems;
}

std::vector<std::string> NSToolbar::itemIdentifiers() {
    std::vector<std::string> identifiers;
    for (const auto& item : items())
        identifiers.push_back(item->itemIdentifier());
    return identifiers;
}

// The pointer is borrowed from the toolbar's own list and is good while the item stays there. For
// a repeated identifier the first item is answered.
NSToolbarItem* NSToolbar::itemWithIdentifier(const std::string& identifier) {
    for (const auto& item : items())
        if (item->itemIdentifier() == identifier)
            return item.get();
    return nullptr;
}

bool NSToolbar::insertItemWithItemIdentifier(const std::string& identifier, std::size_t index) {
    ensureItems();
    if (!isAllowed(identifier))
        return false;
    std::shared_ptr<NSToolbarItem> item = makeItem(identifier, true);
    if (!item)
        return false;
    // An index past the end appends: with 4 items, index 99 becomes 4.
    fItems.insert(fItems.begin() + std::ptrdiff_t(std::min(index, fItems.size())), std::move(item));
    rebuild();
    save();
    return true;
}

void NSToolbar::removeItemAtIndex(std::size_t index) {
    ensureItems();
    if (index >= fItems.size())
        return;
    fItems.erase(fItems.begin() + std::ptrdiff_t(index));
    rebuild();
    save();
}

// Takes the whole new arrangement or none of it: the identifiers are all checked before anything
// changes, so one that is not allowed leaves the toolbar as it was.
bool NSToolbar::setItemIdentifiers(const std::vector<std::string>& identifiers) {
    ensureItems();
    for (const std::string& identifier : identifiers)
        if (!isAllowed(identifier))
            return false;
    std::vector<std::shared_ptr<NSToolbarItem>> items;
    for (const std::string& identifier : identifiers) {
        // An item that stays keeps its object (and its state); a new one is made.
        auto kept = std::find_if(fItems.begin(), fItems.end(), [&](const auto& item) {
            return item && item->itemIdentifier() == identifier && !item->isStandardSpacer();
        });
        if (kept != fItems.end()) {
            // The item is moved over and its emptied slot erased, so one object cannot be used
            // twice. From A, B to B, C: B moves over, A remains in fItems, and C is made.
            items.push_back(std::move(*kept));
            fItems.erase(kept);
        } else if (std::shared_ptr<NSToolbarItem> item = makeItem(identifier, true)) {
            items.push_back(std::move(item));
        }
    }
    // Items not taken over are released here, and an item with no other owner deletes its action
    // as it goes.
    fItems = std::move(items);
    rebuild();
    save();
    return true;
}

// Writes what ensureItems reads back. It takes fItems as it stands, so the items must have been
// made before, or an empty list would be stored in place of the real one.
void NSToolbar::save() {
    if (!fAutosaves)
        return;
    PlistArray identifiers;
    for (const auto& item : fItems)
        identifiers.emplace_back(item->itemIdentifier());
    PlistDictionary configuration;
    configuration["TB Item Identifiers"] = PlistValue(std::move(identifiers));
    configuration["TB Display Mode"] = PlistValue(int(fDisplayMode));
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObject(PlistValue(std::move(configuration)), ConfigurationKey(fIdentifier));
    defaults.synchronize();
}

void NSToolbar::validateVisibleItems() {
    for (const auto& item : items())
        if (!item->isStandardSpacer())
            item->validate();
}

// Finds a widget only while the toolbar is in a window, and spacers have none to give. The next
// rebuild makes new actions and buttons, so the result should be asked for again rather than kept.
NSObjectRef NSToolbar::widgetForItem(const std::string& identifier) const {
    if (!fBar)
        return NSObjectRef();
    for (const auto& item : fItems)
        if (item->itemIdentifier() == identifier && item->fQtAction)
            return ObjectRef(ToolBar(fBar)->widgetForAction(QtObjectAs<QAction>(item->fQtAction)));
    return NSObjectRef();
}

// In a window

void NSToolbar::attach(const NSObjectRef& windowObject) {
    auto* window = QtObjectAs<QMainWindow>(windowObject);
    // Runs before the null check, so attaching to something that is not a main window still takes
    // the toolbar out of its old one.
    detach();
    if (window == nullptr)
        return;
    // Must come before the bar is styled, because the saved configuration may change fDisplayMode.
    ensureItems();
    auto* bar = new QToolBar(window);
    bar->setObjectName(QString::fromStdString(fIdentifier));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(StyleOf(fDisplayMode));
    // Sends right clicks to showContextMenu; with the default policy the main window would offer
    // its own menu of tool bars and docks.
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(bar, &QWidget::customContextMenuRequested, bar,
                     [this](const QPoint& at) { showContextMenu(at.x(), at.y()); });
    window->addToolBar(Qt::TopToolBarArea, bar);
    bar->setVisible(fVisible);
    // Set before rebuild, which does nothing without a bar.
    fBar = ObjectRef(bar);
    // A child of the bar, so it stops and goes when detach deletes the bar.
    auto* timer = new QTimer(bar);
    QObject::connect(timer, &QTimer::timeout, bar, [this] { validateVisibleItems(); });
    timer->start(250);
    fValidationTimer = ObjectRef(timer);
    rebuild();
}

void NSToolbar::detach() {
    // Takes along the bar's children: the timer, the spacer widgets and the item actions. The
    // items themselves stay in fItems, ready for another attach.
    delete QtObject(fBar);
    fBar = NSObjectRef();
}

// Fills the bar again from fItems, in their order. Does nothing outside a window, so callers may
// change the items at any time and leave the showing to attach.
void NSToolbar::rebuild() {
    if (!fBar)
        return;
    ToolBar(fBar)->clear();
    for (const auto& item : fItems) {
        const std::string& identifier = item->itemIdentifier();
        if (identifier == NSToolbarSeparatorItemIdentifier) {
            ToolBar(fBar)->addSeparator();
        } else if (identifier == NSToolbarFlexibleSpaceItemIdentifier || identifier == NSToolbarSpaceItemIdentifier) {
            auto* space = new QWidget(ToolBar(fBar));
            // The flexible space takes up the spare width and pushes the items after it to the far
            // end; the plain one is a fixed 16 pixels.
            if (identifier == NSToolbarFlexibleSpaceItemIdentifier)
                space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            else
                space->setFixedWidth(16);
            ToolBar(fBar)->addWidget(space);
        } else {
            QAction* action = QtObjectAs<QAction>(item->makeAction(fBar));
            // A weak reference, because the item owns the action: a shared one inside the action's
            // connection would keep the item alive through its own action. Locking it also holds
            // the item while its action runs, even if that action removes it from the toolbar.
            std::weak_ptr<NSToolbarItem> weak = item;
            QObject::connect(action, &QAction::triggered, ToolBar(fBar), [this, weak] {
                if (std::shared_ptr<NSToolbarItem> clicked = weak.lock())
                    clicked->performClick();
                // One action often changes whether others apply, so the states are refreshed now
                // instead of at the next tick.
                validateVisibleItems();
            });
            ToolBar(fBar)->addAction(action);
        }
    }
    validateVisibleItems();
}

// The point is in the bar's own coordinates and is mapped to the screen when the menu opens.
void NSToolbar::showContextMenu(int x, int y) {
    const QPoint at(x, y);
    if (!fBar)
        return;
    QMenu menu(ToolBar(fBar));
    struct Mode {
        const char* title;
        NSToolbarDisplayMode mode;
    };
    for (const Mode& entry :
         {Mode{"Icon and Text", NSToolbarDisplayModeIconAndLabel}, Mode{"Icon Only", NSToolbarDisplayModeIconOnly},
          Mode{"Text Only", NSToolbarDisplayModeLabelOnly}}) {
        QAction* choice = menu.addAction(entry.title);
        choice->setCheckable(true);
        // Compares button styles, not modes, so the default mode checks "Icon and Text", which
        // looks the same.
        choice->setChecked(StyleOf(fDisplayMode) == StyleOf(entry.mode));
        // Copied for the lambda, which runs inside menu.exec below, when the loop's list of
        // entries no longer exists.
        const NSToolbarDisplayMode mode = entry.mode;
        QObject::connect(choice, &QAction::triggered, &menu, [this, mode] {
            setDisplayMode(mode);
            // setDisplayMode does not save by itself; the operator's choice here is what gets
            // stored.
            save();
        });
    }
    if (fAllowsCustomization) {
        menu.addSeparator();
        QObject::connect(menu.addAction("Customize Toolbar\xE2\x80\xA6"), &QAction::triggered, &menu,
                         [this] { runCustomizationPalette(); });
    }
    menu.exec(ToolBar(fBar)->mapToGlobal(at));
}

// Lets the operator check and reorder the allowed items in a modal dialog. The toolbar is left
// alone until "Done", when the checked rows, from top to bottom, become the new arrangement.
void NSToolbar::runCustomizationPalette() {
    if (!fAllowsCustomization || fDelegate == nullptr)
        return;
    QDialog palette(fBar ? ToolBar(fBar)->window() : nullptr);
    palette.setWindowTitle("Customize Toolbar");
    auto* layout = new QVBoxLayout(&palette);
    auto* list = new QListWidget(&palette);
    // Rows can be dragged within the list, and their final order becomes the order of the items.
    list->setDragDropMode(QAbstractItemView::InternalMove);
    // The items shown first, in their order, checked; then the other allowed ones, unchecked. Spacers may repeat,
    // so each one shown is its own row.
    auto addRow = [&](const std::string& identifier, bool shown) {
        // Made just to learn its palette label and dropped when the row is done. Without a label
        // the identifier serves as the title.
        std::shared_ptr<NSToolbarItem> sample = makeItem(identifier, false);
        std::string title = sample && !sample->paletteLabel().empty() ? sample->paletteLabel() : identifier;
        if (identifier == NSToolbarSeparatorItemIdentifier)
            title = "Separator";
        else if (identifier == NSToolbarFlexibleSpaceItemIdentifier)
            title = "Flexible Space";
        else if (identifier == NSToolbarSpaceItemIdentifier)
            title = "Space";
        auto* row = new QListWidgetItem(ToQt(title), list);
        // The identifier travels with the row, so reading the result does not depend on the title
        // shown.
        row->setData(Qt::UserRole, QString::fromStdString(identifier));
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        row->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    };
    const std::vector<std::string> shown = itemIdentifiers();
    for (const std::string& identifier : shown)
        addRow(identifier, true);
    // A spacer gets an unchecked row even when one is already shown, so that another can be added;
    // any other item is listed here if it is not in the toolbar yet.
    for (const std::string& identifier : fDelegate->toolbarAllowedItemIdentifiers(*this))
        if (IsSpacer(identifier) || std::find(shown.begin(), shown.end(), identifier) == shown.end())
            addRow(identifier, false);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&palette);
    QPushButton* defaults = buttons->addButton("Use Default Set", QDialogButtonBox::ResetRole);
    buttons->addButton("Done", QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &palette, &QDialog::accept);
    // The reset button does not close the dialog: it refills the list with the default set, all
    // checked, and the operator can still cancel. Capturing by reference works because the dialog
    // runs within this call.
    QObject::connect(defaults, &QPushButton::clicked, &palette, [&] {
        list->clear();
        for (const std::string& identifier : fDelegate->toolbarDefaultItemIdentifiers(*this))
            addRow(identifier, true);
    });
    layout->addWidget(buttons);
    // Cancelling or closing the dialog throws the rows away and saves nothing.
    if (palette.exec() != QDialog::Accepted)
        return;
    std::vector<std::string> chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen.push_back(list->item(i)->data(Qt::UserRole).toString().toStdString());
    // With rows A checked, B unchecked and C checked, this passes A, C; setItemIdentifiers then
    // keeps the objects already there, rebuilds the bar and saves.
    setItemIdentifiers(chosen);
}

} // namespace cocoa
