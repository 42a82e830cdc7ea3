// The save panel that lets the operator name a file to write. A presenter shows it: without a display the
// headless one answers Cancel; tests install one that answers with a path; QtPanels.h has the one for a display.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cocoa {

struct NSSavePanelRequest {
    std::string title;                // Mac OS Roman; the delegates act only for the panels they know by title
    std::string message;              // Mac OS Roman
    std::string prompt;               // the title of the confirm button; empty: "Save"
    std::string directory;            // where the panel starts
    std::string nameFieldStringValue; // the proposed name
    // The delegate's panel:userEnteredFilename:confirmed:, given the name typed: the name to use (empty: keep).
    std::function<std::string(const std::string& filename)> userEnteredFilename;
    // The delegate's panel:isValidFilename:, given the whole path: false keeps the panel open.
    std::function<bool(const std::string& path)> isValidFilename;
};

class NSSavePanelPresenter {
public:
    virtual ~NSSavePanelPresenter() = default;
    // The path chosen, or nothing when the operator cancels.
    virtual std::optional<std::string> runModal(const NSSavePanelRequest& request) = 0;
};

// Installs the presenter (null restores the headless one); returns the one it replaced.
std::shared_ptr<NSSavePanelPresenter> SetSavePanelPresenter(std::shared_ptr<NSSavePanelPresenter> presenter);

// Shows the panel modally: the chosen path, or nothing when cancelled.
std::optional<std::string> RunSavePanel(const NSSavePanelRequest& request);

// What a presenter does with the name the operator typed in `folder`: the delegate's name, then its check; the
// path to write, or nothing when the check refuses it (the panel stays open).
std::optional<std::string> AcceptSavePanelName(const NSSavePanelRequest& request, const std::string& folder,
                                               const std::string& typedName);

} // namespace cocoa
