// A tab view of a window description (a Qt tab widget) with its delegate. An item's identifier is its page's
// dynamic property "identifier", else the page's object name; its label is the tab's text. A change of tab, by
// the operator or by selectTabViewItemAtIndex, asks the delegate first: a refused tab leaves the current one
// selected; an allowed one is announced before (willSelect) and after (didSelect) it is shown.
#pragma once

#include "platform/appkit/windows/NSControl.h"

#include <string>

namespace cocoa {

struct NSTabViewItem {
    int index = -1;
    std::string identifier; // UTF-8
    std::string label;      // UTF-8
};

class NSTabView;

class NSTabViewDelegate {
public:
    virtual ~NSTabViewDelegate() = default;
    virtual bool tabViewShouldSelectTabViewItem(NSTabView&, const NSTabViewItem&) { return true; }
    virtual void tabViewWillSelectTabViewItem(NSTabView&, const NSTabViewItem&) {}
    virtual void tabViewDidSelectTabViewItem(NSTabView&, const NSTabViewItem&) {}
};

class NSTabView : public NSControl {
public:
    static const NSObjectKind& Kind();

    explicit NSTabView(NSObjectRef object);
    ~NSTabView() override;

    void setDelegate(NSTabViewDelegate* delegate) { fDelegate = delegate; }
    NSTabViewDelegate* delegate() const { return fDelegate; }

    int numberOfTabViewItems() const;
    // The item at the index; index -1 when there is none.
    NSTabViewItem tabViewItemAtIndex(int index) const;
    int indexOfSelectedTabViewItem() const;
    NSTabViewItem selectedTabViewItem() const { return tabViewItemAtIndex(indexOfSelectedTabViewItem()); }
    // Through the delegate as above; an index out of range does nothing.
    void selectTabViewItemAtIndex(int index);
    // The first control inside the tab view whose "tag" property is `tag` (viewWithTag:), or an empty handle.
    NSObjectRef viewWithTag(long tag) const;

private:
    void changed(int index);

    NSTabViewDelegate* fDelegate = nullptr;
    NSObjectConnection fChanged;
    int fCurrent = -1;
    bool fReverting = false;
};

} // namespace cocoa
