// The navigation dialogs on a display: Qt's own file dialog (not the desktop's, so the same everywhere) for the
// choose, open and save kinds, a Qt message box for the ask-to-save-changes kind. The dialog's title is the
// window title of the creation options, its message a line above the custom controls, its confirm button the
// action button label; the type list and the filter procedure decide what the file list shows; the custom
// controls of an item list (a pop-up as a combo box, a button, a text) sit in a row below the file list and report
// their mouse-downs to the event procedure. Main thread only.
#pragma once

#include "platform/navigation/Navigation.h"

namespace nav {

// The dialog's object names: "NavDialog" (the file dialog), "NavAskSaveChanges" (the message box); the row of
// custom controls "navCustomArea" with "navMessage" and "navCustomItem1", "navCustomItem2" …
class QtNavigationPresenter final : public NavigationPresenter {
public:
    void run(DialogSession& session) override;
};

// Installs the Qt presenter when the program has a QApplication (a display session); answers whether it did.
bool InstallQtNavigationPresenterIfDisplay();

} // namespace nav
