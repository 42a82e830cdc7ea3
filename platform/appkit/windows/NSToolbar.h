// A window's toolbar, as AppKit's NSToolbar, on a Qt tool bar: its delegate answers the identifiers the toolbar
// allows and shows by default and makes each item; the items have a label, a palette label, a tool tip, an image
// of the bundle and a target and action; before they are shown and after each action, each item asks its target
// whether it is enabled. The operator may change the items (the palette, from the toolbar's context menu) and the
// display mode; a toolbar that autosaves its configuration keeps both in the user defaults under
// "NSToolbar Configuration <identifier>" ("TB Item Identifiers", "TB Display Mode"), as AppKit did.
#pragma once

#include "platform/appkit/windows/NSObjectRef.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cocoa {

inline constexpr const char* NSToolbarSeparatorItemIdentifier = "NSToolbarSeparatorItem";
inline constexpr const char* NSToolbarSpaceItemIdentifier = "NSToolbarSpaceItem";
inline constexpr const char* NSToolbarFlexibleSpaceItemIdentifier = "NSToolbarFlexibleSpaceItem";
inline constexpr const char* NSToolbarCustomizeToolbarItemIdentifier = "NSToolbarCustomizeToolbarItem";

enum NSToolbarDisplayMode {
    NSToolbarDisplayModeDefault = 0,
    NSToolbarDisplayModeIconAndLabel = 1,
    NSToolbarDisplayModeIconOnly = 2,
    NSToolbarDisplayModeLabelOnly = 3
};

class NSToolbarItem;

// The target's answer whether an item is enabled (NSToolbarItemValidation).
class NSToolbarItemValidation {
public:
    virtual ~NSToolbarItemValidation() = default;
    virtual bool validateToolbarItem(NSToolbarItem& item) = 0;
};

class NSToolbarItem {
public:
    explicit NSToolbarItem(std::string itemIdentifier);
    ~NSToolbarItem();
    NSToolbarItem(const NSToolbarItem&) = delete;
    NSToolbarItem& operator=(const NSToolbarItem&) = delete;

    const std::string& itemIdentifier() const { return fIdentifier; }

    // Texts (UTF-8)
    void setLabel(const std::string& label);
    const std::string& label() const { return fLabel; }
    void setPaletteLabel(const std::string& label) { fPaletteLabel = label; }
    const std::string& paletteLabel() const { return fPaletteLabel; }
    void setToolTip(const std::string& toolTip);
    const std::string& toolTip() const { return fToolTip; }

    // The bundle image of that name; false (and no image) when the bundle has none.
    bool setImage(const std::string& imageName);
    const std::string& imageName() const { return fImageName; }
    bool hasImage() const;

    // Target and action: the action's name (a selector, "startSCSIThread:") tells items apart in validation.
    void setTarget(NSToolbarItemValidation* target) { fTarget = target; }
    NSToolbarItemValidation* target() const { return fTarget; }
    void setAction(std::string name, std::function<void()> action);
    const std::string& action() const { return fActionName; }

    void setEnabled(bool enabled);
    bool isEnabled() const { return fEnabled; }
    // Asks the target (an item without one stays as it is) and answers the result.
    bool validate();
    // What a click does: the action, when the item is enabled after validation.
    void performClick();

    // The separator and spaces, which are no items of their own.
    bool isStandardSpacer() const;

private:
    friend class NSToolbar;
    NSObjectRef makeAction(const NSObjectRef& parent);

    std::string fIdentifier;
    std::string fLabel;
    std::string fPaletteLabel;
    std::string fToolTip;
    std::string fImageName;
    NSToolbarItemValidation* fTarget = nullptr;
    std::string fActionName;
    std::function<void()> fAction;
    bool fEnabled = true;
    NSObjectRef fQtAction;
};

class NSToolbar;

class NSToolbarDelegate {
public:
    virtual ~NSToolbarDelegate() = default;
    // The item for the identifier; null for an identifier the delegate does not know.
    virtual std::shared_ptr<NSToolbarItem> itemForItemIdentifier(NSToolbar& toolbar, const std::string& identifier,
                                                                 bool willBeInsertedIntoToolbar) = 0;
    virtual std::vector<std::string> toolbarAllowedItemIdentifiers(NSToolbar& toolbar) = 0;
    virtual std::vector<std::string> toolbarDefaultItemIdentifiers(NSToolbar& toolbar) = 0;
};

class NSToolbar {
public:
    explicit NSToolbar(std::string identifier);
    ~NSToolbar();
    NSToolbar(const NSToolbar&) = delete;
    NSToolbar& operator=(const NSToolbar&) = delete;

    const std::string& identifier() const { return fIdentifier; }

    // Set-up
    // Not owned; it must outlive the toolbar or be unset first. The items are made when the toolbar first needs
    // them: the autosaved ones when it autosaves and a configuration was saved, else the delegate's default set.
    void setDelegate(NSToolbarDelegate* delegate);
    void setAllowsUserCustomization(bool allows) { fAllowsCustomization = allows; }
    bool allowsUserCustomization() const { return fAllowsCustomization; }
    void setAutosavesConfiguration(bool autosaves) { fAutosaves = autosaves; }
    bool autosavesConfiguration() const { return fAutosaves; }
    void setDisplayMode(NSToolbarDisplayMode mode);
    NSToolbarDisplayMode displayMode() const { return fDisplayMode; }
    void setVisible(bool visible);
    bool isVisible() const { return fVisible; }

    // Items
    const std::vector<std::shared_ptr<NSToolbarItem>>& items();
    std::vector<std::string> itemIdentifiers();
    // The item of that identifier now in the toolbar, or null.
    NSToolbarItem* itemWithIdentifier(const std::string& identifier);
    // Changes made by the operator through the palette, or by the program; an identifier the delegate does not
    // allow is refused (false).
    bool insertItemWithItemIdentifier(const std::string& identifier, std::size_t index);
    void removeItemAtIndex(std::size_t index);
    bool setItemIdentifiers(const std::vector<std::string>& identifiers);
    // The palette: a dialog listing the allowed items, with which the operator chooses the items and their order.
    void runCustomizationPalette();

    // Asks each item's target whether it is enabled.
    void validateVisibleItems();

    // The tool bar and the button of an item while the toolbar is in a window (empty handles otherwise).
    const NSObjectRef& toolBarObject() const { return fBar; }
    NSObjectRef widgetForItem(const std::string& identifier) const;

private:
    friend class NSWindow;
    void attach(const NSObjectRef& window);
    void detach();
    void ensureItems();
    std::shared_ptr<NSToolbarItem> makeItem(const std::string& identifier, bool willBeInserted);
    bool isAllowed(const std::string& identifier);
    void rebuild();
    void save();
    void showContextMenu(int x, int y);

    std::string fIdentifier;
    NSToolbarDelegate* fDelegate = nullptr;
    bool fAllowsCustomization = false;
    bool fAutosaves = false;
    bool fVisible = true;
    bool fMade = false;
    NSToolbarDisplayMode fDisplayMode = NSToolbarDisplayModeDefault;
    std::vector<std::shared_ptr<NSToolbarItem>> fItems;
    NSObjectRef fBar;
    NSObjectRef fValidationTimer;
};

} // namespace cocoa
