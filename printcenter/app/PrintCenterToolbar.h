// What the main window's toolbar holds: its identifier, its items (label, palette label, tool tip, image and the
// action each sends), the default and the allowed sets. The window makes the toolbar's items from this table; the
// application delegate validates them by their action.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* MyToolbarIdentifier = "SCSI Toolbar Identifier v2.0";
inline constexpr const char* RunToolbarItemIdentifier = "Run Item Identifier";
inline constexpr const char* StopToolbarItemIdentifier = "Stop Item Identifier";
inline constexpr const char* DeleteToolbarItemIdentifier = "Delete Item Identifier";
inline constexpr const char* PrinterInfoToolbarItemIdentifier = "Printer Info Item Identifier";
inline constexpr const char* SpoolFolderItemIdentifier = "SpoolFolder Item Identifier";
inline constexpr const char* OpenPreferencesItemIdentifier = "OpenPreferences Item Identifier";
inline constexpr const char* AboutPrintCenterItemIdentifier = "AboutNelvPrintCenter Item Identifier";

// The actions the items send, by name; validation tells the items apart by them.
inline constexpr const char* kStartAction = "startSCSIThread:";
inline constexpr const char* kStopAction = "stopSCSIThread:";
inline constexpr const char* kDeleteAction = "deletePrinterJob:";
inline constexpr const char* kPrinterInfoAction = "printerInfo:";
inline constexpr const char* kSpoolFolderAction = "doShowNelvPrintCenterFolderInFinder:";
inline constexpr const char* kPreferencesAction = "doOpenPreferencesPanel:";
inline constexpr const char* kAboutAction = "orderFrontStandardAboutPanel:";

struct PrintCenterToolbarItem {
    const char* identifier;
    const char* labelKey;
    const char* label;
    const char* paletteLabel;
    const char* toolTipKey;
    const char* toolTip;
    const char* image;
    const char* action;
};

// The seven items, in the default order.
const std::vector<PrintCenterToolbarItem>& PrintCenterToolbarItems();
// Null for an identifier that is none of them.
const PrintCenterToolbarItem* FindPrintCenterToolbarItem(const std::string& identifier);
std::vector<std::string> PrintCenterDefaultToolbarIdentifiers();
std::vector<std::string> PrintCenterAllowedToolbarIdentifiers();
// The label or tool tip for its key in the strings table "myLocal", the default when the table has none.
std::string LocalizedToolbarText(const char* key, const char* defaultText);
