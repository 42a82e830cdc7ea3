/*
 * Keeps the toolbar's contents as one fixed table and answers the questions a toolbar delegate
 * puts to it. An item is looked up by its identifier, and its row gives the text keys with their
 * default texts, the image and the action. LocalizedToolbarText turns a key and its default into
 * the shown text. The two identifier lists are written out apart from the table, so a new row has
 * to be entered in them as well.
 */
#include "printcenter/app/PrintCenterToolbar.h"

#include "platform/appkit/NSLocalizedString.h"
#include "platform/appkit/windows/NSToolbar.h"

const std::vector<PrintCenterToolbarItem>& PrintCenterToolbarItems() {
    // Built on the first call and never changed afterwards, so the pointers
    // FindPrintCenterToolbarItem gives out stay valid while the program runs.
    static const std::vector<PrintCenterToolbarItem> items = {
        {RunToolbarItemIdentifier, "NelvToolLabel_Run", "Run", "Run", "NelvToolTip_Run", "Run Printer Loop",
         "continue-32", kStartAction},
        {StopToolbarItemIdentifier, "NelvToolLabel_Stop", "Stop", "Stop", "NelvToolTip_Stop", "Stop Printer Loop",
         "pause-32", kStopAction},
        {DeleteToolbarItemIdentifier, "NelvToolLabel_Delete", "Delete", "Delete", "NelvToolTip_Delete",
         "Delete Selected Job From 'Jobs Waiting To Be Printed", "delete", kDeleteAction},
        {PrinterInfoToolbarItemIdentifier, "NelvToolLabel_Utility", "Utility", "Utility", "NelvToolTip_Utility",
         "Printer Utility (if available)", "Utility", kPrinterInfoAction},
        {SpoolFolderItemIdentifier, "NelvToolLabel_SpoolFolder", "Spool Folder", "Spool Folder",
         "NelvToolTip_SpoolFolder", "Open Nelv-Print Center Folder In the Finder...", "printcenterfolder",
         kSpoolFolderAction},
        {OpenPreferencesItemIdentifier, "NelvToolLabel_OpenPreferences", "Preferences", "Prefs",
         "NelvToolTip_OpenPreferences", "Open the Preferences Panel...", "preferences", kPreferencesAction},
        {AboutPrintCenterItemIdentifier, "NelvToolLabel_NelvPrintCenter", "About", "About",
         "NelvToolTip_NelvPrintCenter", "About...", "printer", kAboutAction},
    };
    return items;
}

const PrintCenterToolbarItem* FindPrintCenterToolbarItem(const std::string& identifier) {
    for (const PrintCenterToolbarItem& item : PrintCenterToolbarItems())
        if (identifier == item.identifier)
            return &item;
    return nullptr;
}

std::vector<std::string> PrintCenterDefaultToolbarIdentifiers() {
    // The table's seven items in their order, with a separator after Delete and a flexible space
    // after the printer info item.
    return {RunToolbarItemIdentifier,         StopToolbarItemIdentifier,
            DeleteToolbarItemIdentifier,      cocoa::NSToolbarSeparatorItemIdentifier,
            PrinterInfoToolbarItemIdentifier, cocoa::NSToolbarFlexibleSpaceItemIdentifier,
            SpoolFolderItemIdentifier,        OpenPreferencesItemIdentifier,
            AboutPrintCenterItemIdentifier};
}

std::vector<std::string> PrintCenterAllowedToolbarIdentifiers() {
    // The same nine identifiers as the default set; only the separator stands elsewhere, after the
    // printer info item.
    return {RunToolbarItemIdentifier,
            StopToolbarItemIdentifier,
            DeleteToolbarItemIdentifier,
            PrinterInfoToolbarItemIdentifier,
            cocoa::NSToolbarSeparatorItemIdentifier,
            cocoa::NSToolbarFlexibleSpaceItemIdentifier,
            SpoolFolderItemIdentifier,
            OpenPreferencesItemIdentifier,
            AboutPrintCenterItemIdentifier};
}

std::string LocalizedToolbarText(const char* key, const char* defaultText) {
    return cocoa::LocalizedStringForKey(key, defaultText, "myLocal");
}
