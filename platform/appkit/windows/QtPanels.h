// The alert, open and save panels on a display, on Qt 6 Widgets: a program that shows its windows through Qt
// installs these presenters (InstallQtPanelPresenters, once its QApplication exists) in place of the headless
// ones. Each panel may be asked for from any thread: Qt's windows belong to the thread of the QApplication, so a
// call from another thread hands the panel to that thread, which shows it the next time it runs Qt's events, and
// waits for the answer. When the QApplication ends first, the waiting caller is released with the first button
// (alerts) or Cancel (file panels).
#pragma once

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSSavePanel.h"

#include <QDialog>

#include <vector>

class QPushButton;

namespace cocoa {

// The alert's window: the style's icon, the message text in bold above the informative text, the buttons from the
// right with the first as default (Return); Escape answers a button titled "Cancel", and nothing without one.
// The dialog's result is the answer (NSAlertFirstButtonReturn + the button's index). Its object name is "NSAlert".
class QtAlertPanel : public QDialog {
public:
    QtAlertPanel(const NSAlertRequest& request, QWidget* parent);
    // The button of that index (0 first), or null.
    QPushButton* button(std::size_t index) const;

protected:
    void reject() override;

private:
    int fCancel = -1;
    std::vector<QPushButton*> fButtons;
};

class QtAlertPanelPresenter final : public NSAlertPresenter {
public:
    NSModalResponse runModal(const NSAlertRequest& request) override;
    // A window-modal dialog over the window (Qt's sheet); application-modal without one.
    void beginSheet(const NSAlertRequest& request, const NSWindow* window,
                    std::function<void(NSModalResponse)> done) override;
};

// Qt's own file dialog (the same on every desktop): its title is the panel's message, its confirm button the
// prompt; the delegate's prompt follows the folder shown and the item selected. The dialog's object name is
// "NSOpenPanel".
class QtOpenPanelPresenter final : public NSOpenPanelPresenter {
public:
    std::optional<std::string> runModal(const NSOpenPanelRequest& request) override;
};

// Qt's file dialog for saving (object name "NSSavePanel"): the delegate's name and check come first
// (AcceptSavePanelName); a name the check refuses beeps and keeps the panel open; an existing file is replaced
// only when the operator confirms.
class QtSavePanelPresenter final : public NSSavePanelPresenter {
public:
    std::optional<std::string> runModal(const NSSavePanelRequest& request) override;
};

// The beep, the windows' icon, the attention mark and the raise of the program's windows on Qt.
class QtApplicationPresenter final : public NSApplicationPresenter {
public:
    void beep() override;
    void setApplicationIconImage(const std::filesystem::path& image) override;
    void requestUserAttention(NSRequestUserAttentionType type) override;
    void activateIgnoringOtherApps() override;
    // QDesktopServices::openUrl, on the Qt thread (from another thread it is handed there and answers true).
    bool openURL(const std::string& url, std::string* error) override;
};

} // namespace cocoa
