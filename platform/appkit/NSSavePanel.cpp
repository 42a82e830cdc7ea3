// The installed save-panel presenter.
#include "platform/appkit/NSSavePanel.h"

#include <filesystem>
#include <mutex>

namespace cocoa {

namespace {

// Keeps one process-wide save-panel presenter, a cancelling one until another is installed, and
// runs requests through it. AcceptSavePanelName stands apart from that state: it turns a typed
// name into a path using only the request's two callbacks.
class HeadlessSavePanelPresenter final : public NSSavePanelPresenter {
public:
    std::optional<std::string> runModal(const NSSavePanelRequest&) override { return std::nullopt; }
};

std::mutex gPanelLock;

std::shared_ptr<NSSavePanelPresenter>& Installed() {
    static auto* presenter = new std::shared_ptr<NSSavePanelPresenter>(std::make_shared<HeadlessSavePanelPresenter>());
    return *presenter;
}

} // namespace

std::shared_ptr<NSSavePanelPresenter> SetSavePanelPresenter(std::shared_ptr<NSSavePanelPresenter> presenter) {
    std::lock_guard lock(gPanelLock);
    std::shared_ptr<NSSavePanelPresenter> previous = std::move(Installed());
    // A null argument becomes the headless presenter, so RunSavePanel can call what it finds
    // without a test.
    Installed() = presenter ? std::move(presenter) : std::make_shared<HeadlessSavePanelPresenter>();
    return previous;
}

std::optional<std::string> RunSavePanel(const NSSavePanelRequest& request) {
    std::shared_ptr<NSSavePanelPresenter> presenter;
    {
        std::lock_guard lock(gPanelLock);
        presenter = Installed();
    }
    // The lock is free while the panel is up, and the copied pointer keeps the presenter alive if
    // it is replaced meanwhile.
    return presenter->runModal(request);
}

std::optional<std::string> AcceptSavePanelName(const NSSavePanelRequest& request, const std::string& folder,
                                               const std::string& typedName) {
    std::string name = typedName;
    // The callback runs before the name is checked, so a changed name must pass the same tests as
    // a typed one.
    if (request.userEnteredFilename) {
        std::string changed = request.userEnteredFilename(name);
        if (!changed.empty())
            name = std::move(changed);
    }
    // The name is one component in the folder shown: a name with a slash is not a file name there.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return std::nullopt;
    const std::string path = (std::filesystem::path(folder) / name).string();
    // Asked last and with the joined path: folder "/tmp" and name "a.txt" give "/tmp/a.txt".
    // Without a callback the path is accepted; whether the file exists is not looked at here.
    if (request.isValidFilename && !request.isValidFilename(path))
        return std::nullopt;
    return path;
}

} // namespace cocoa
