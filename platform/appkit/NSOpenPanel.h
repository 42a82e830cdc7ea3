// The open panel that lets the operator choose a file or a folder. A presenter shows it: without a display the
// headless one answers Cancel; tests install one that answers with a path.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cocoa {

struct NSOpenPanelRequest {
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    std::string message; // Mac OS Roman
    std::string prompt;  // the title of the confirm button
    std::string nameFieldLabel;
    std::string directory; // where the panel starts
    // The panel's delegate: given the folder shown or the item selected, answers the new prompt (empty: keep).
    std::function<std::string(const std::string& path)> promptForPath;
};

class NSOpenPanelPresenter {
public:
    virtual ~NSOpenPanelPresenter() = default;
    // The chosen path, or nothing when the operator cancels.
    virtual std::optional<std::string> runModal(const NSOpenPanelRequest& request) = 0;
};

// Installs the presenter (null restores the headless one); returns the one it replaced.
std::shared_ptr<NSOpenPanelPresenter> SetOpenPanelPresenter(std::shared_ptr<NSOpenPanelPresenter> presenter);

// Shows the panel modally: the chosen path, or nothing when cancelled.
std::optional<std::string> RunOpenPanel(const NSOpenPanelRequest& request);

} // namespace cocoa
