// The uploader's main window (its status lines, preview, progress bar, version texts and buttons) and its settings
// panel (the tabs of login, folders and orders, bound to the settings, with the lock), from the bundle's window
// descriptions "mainWindow" and "settingsPanel". Made on the main thread at launch when there is a display; every
// method runs on the main thread.
#pragma once

#include "platform/appkit/windows/NSTabView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppController;
namespace cocoa {
class NSBinding;
class NSButton;
class NSImageView;
class NSProgressIndicator;
class NSTextField;
class NSView;
class NSWindowController;
} // namespace cocoa

class MainWindow : private cocoa::NSTabViewDelegate {
public:
    // Loads both descriptions and connects them to the controller; nothing (logged) when one cannot be made.
    static std::unique_ptr<MainWindow> Make(AppController& controller);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The main window's outlets
    cocoa::NSWindowController& mainWindow() const { return *fMain; }
    cocoa::NSTextField& fileNameField() const { return *fFileName; }
    cocoa::NSTextField& uploadStatusField() const { return *fUploadStatus; }
    cocoa::NSTextField& serverStatusField() const { return *fServerStatus; }
    cocoa::NSTextField& loginNameField() const { return *fLoginName; }
    cocoa::NSTextField& uploadMainPathField() const { return *fUploadMainPath; }
    cocoa::NSTextField& sourceFolderPathField() const { return *fSourceFolderPath; }
    cocoa::NSTextField& versionField() const { return *fVersion; }
    cocoa::NSTextField& copyrightField() const { return *fCopyright; }
    cocoa::NSTextField& macOSVersionField() const { return *fMacOSVersion; }
    cocoa::NSImageView& imageView() const { return *fImageView; }
    cocoa::NSProgressIndicator& progressBar() const { return *fProgressBar; }
    cocoa::NSButton& pauseResumeButton() const { return *fPauseResume; }
    cocoa::NSButton& openPrefButton() const { return *fOpenPref; }
    bool isMainWindowOnScreen() const;

    // The settings panel
    cocoa::NSWindowController& settingsPanel() const { return *fPanel; }
    cocoa::NSButton& lockButton() const { return *fLock; }
    cocoa::NSTextField& passwordField() const { return *fPassword; }
    cocoa::NSTabView& tabView() const { return *fTabView; }
    cocoa::NSTextField& sourcePathField() const { return *fSourcePath; }
    cocoa::NSTextField& mirrorPathField() const { return *fMirrorPath; }
    cocoa::NSTextField& alternatePathField() const { return *fAlternatePath; }
    // The three views the lock enables and disables.
    std::vector<cocoa::NSView*> changeableViews() const;
    bool isPanelOnScreen() const;
    bool displayAsSheet() const { return fDisplayAsSheet; }
    // Shows the panel as a sheet of the main window or as a free panel; ends it with a return code or closes it.
    void showPanelAsSheet();
    void showPanelFree();
    void endSheet(long returnCode);
    void closePanel();

private:
    explicit MainWindow(AppController& controller);
    void tabViewWillSelectTabViewItem(cocoa::NSTabView& tabView, const cocoa::NSTabViewItem& item) override;

    AppController& fController;
    std::shared_ptr<cocoa::NSWindowController> fMain, fPanel;
    std::unique_ptr<cocoa::NSTextField> fFileName, fUploadStatus, fServerStatus, fLoginName, fUploadMainPath,
        fSourceFolderPath, fVersion, fCopyright, fMacOSVersion, fLoginField, fPassword, fSourcePath, fMirrorPath,
        fAlternatePath, fEventName, fLoginSite, fSeconds, fMinutes;
    std::unique_ptr<cocoa::NSImageView> fImageView;
    std::unique_ptr<cocoa::NSProgressIndicator> fProgressBar;
    std::unique_ptr<cocoa::NSButton> fPauseResume, fOpenPref, fLock, fAutoSynchronize, fDeleteEmpty, fDoCheckOrders;
    std::unique_ptr<cocoa::NSTabView> fTabView;
    std::vector<std::unique_ptr<cocoa::NSView>> fChangeable;
    std::vector<std::unique_ptr<cocoa::NSBinding>> fBindings;
    bool fDisplayAsSheet = false; // newNSPanel's fDisplayAsSheet
};

// The value transformers of the panel's bindings: the operator's site on the photo web service for a login name,
// and a text in square brackets so that leading and trailing blanks show.
std::string LoginNameToFtpName(const std::optional<std::string>& login);
std::string ShowSpacesTransformer(const std::optional<std::string>& text);
