// Qt announces a new tab after it has switched; a refusal switches back at once, before anything is painted, so
// the operator never sees the refused tab and the delegate hears only of the tabs it allowed.
#include "platform/appkit/windows/NSTabView.h"

#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"

#include <QSignalBlocker>
#include <QTabWidget>

namespace cocoa {

const NSObjectKind& NSTabView::Kind() {
    static const NSObjectKind kind{&QTabWidget::staticMetaObject};
    return kind;
}

NSTabView::NSTabView(NSObjectRef object) : NSControl(OfKind<QTabWidget>(std::move(object))) {
    auto* widget = static_cast<QTabWidget*>(QtWidget(this->object()));
    if (widget == nullptr)
        return;
    // The tab to go back to if the delegate refuses the first change.
    fCurrent = widget->currentIndex();
    fChanged =
        KeepConnection(QObject::connect(widget, &QTabWidget::currentChanged, [this](int index) { changed(index); }));
}

NSTabView::~NSTabView() {
    // The connected lambda holds this, and the tab widget may outlive the wrapper.
    fChanged.reset();
}

int NSTabView::numberOfTabViewItems() const {
    auto* tabs = static_cast<QTabWidget*>(QtWidget(object()));
    return tabs != nullptr ? tabs->count() : 0;
}

NSTabViewItem NSTabView::tabViewItemAtIndex(int index) const {
    auto* tabs = static_cast<QTabWidget*>(QtWidget(object()));
    NSTabViewItem item;
    if (tabs == nullptr || index < 0 || index >= tabs->count())
        return item;
    item.index = index;
    QWidget* page = tabs->widget(index);
    const QVariant identifier = page->property("identifier");
    item.identifier = FromQt(identifier.isValid() ? identifier.toString() : page->objectName());
    item.label = FromQt(tabs->tabText(index));
    return item;
}

int NSTabView::indexOfSelectedTabViewItem() const {
    auto* tabs = static_cast<QTabWidget*>(QtWidget(object()));
    // The -1 given without a widget is also Qt's answer for a widget without tabs;
    // tabViewItemAtIndex() turns it into an item with index -1.
    return tabs != nullptr ? tabs->currentIndex() : -1;
}

void NSTabView::selectTabViewItemAtIndex(int index) {
    auto* tabs = static_cast<QTabWidget*>(QtWidget(object()));
    // Choosing the tab that is already current emits no signal, so the delegate is not asked.
    if (tabs != nullptr && index >= 0 && index < tabs->count())
        tabs->setCurrentIndex(index); // announced through changed()
}

NSObjectRef NSTabView::viewWithTag(long tag) const {
    QWidget* tabs = QtWidget(object());
    if (tabs == nullptr)
        return NSObjectRef();
    for (QWidget* child : tabs->findChildren<QWidget*>())
        if (IntegerProperty(child, "tag", tag == 0 ? 1 : 0) == tag)
            return ObjectRef(child);
    return NSObjectRef();
}

// Runs after Qt has moved to the new tab, while fCurrent still names the last allowed one. With
// tab 0 current and tab 2 refused, fCurrent is still 0 and the widget is set back to it.
void NSTabView::changed(int index) {
    auto* tabs = static_cast<QTabWidget*>(QtWidget(object()));
    if (fReverting || tabs == nullptr)
        return;
    const NSTabViewItem item = tabViewItemAtIndex(index);
    if (fDelegate != nullptr && !fDelegate->tabViewShouldSelectTabViewItem(*this, item)) {
        fReverting = true;
        {
            // Keeps the step back from being announced as another change. Only the tab widget's
            // own signals are blocked; its tab bar and page stack are separate objects and still
            // switch.
            const QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(fCurrent);
        }
        fReverting = false;
        return;
    }
    // Updated before the delegate is told, so that if it selects another tab from its callback and
    // that one is refused, the widget returns to this tab.
    fCurrent = index;
    if (fDelegate != nullptr)
        fDelegate->tabViewWillSelectTabViewItem(*this, item);
    // Tested again because the delegate may have removed itself in the call before.
    if (fDelegate != nullptr)
        fDelegate->tabViewDidSelectTabViewItem(*this, item);
}

} // namespace cocoa
