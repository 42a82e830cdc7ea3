// The installed open-panel presenter.
#include "platform/appkit/NSOpenPanel.h"

#include <mutex>

namespace cocoa {

namespace {

// Keeps one process-wide open-panel presenter, a cancelling one until another is installed, and
// runs requests through it.
class HeadlessOpenPanelPresenter final : public NSOpenPanelPresenter {
public:
    std::optional<std::string> runModal(const NSOpenPanelRequest&) override { return std::nullopt; }
};

std::mutex gPanelLock;

std::shared_ptr<NSOpenPanelPresenter>& Installed() {
    // Never destroyed, so it stays usable during exit.
    static auto* presenter = new std::shared_ptr<NSOpenPanelPresenter>(std::make_shared<HeadlessOpenPanelPresenter>());
    return *presenter;
}

} // namespace

std::shared_ptr<NSOpenPanelPresenter> SetOpenPanelPresenter(std::shared_ptr<NSOpenPanelPresenter> presenter) {
    std::lock_guard lock(gPanelLock);
    std::shared_ptr<NSOpenPanelPresenter> previous = std::move(Installed());
    // Never left null, which lets RunOpenPanel call it without a test.
    Installed() = presenter ? std::move(presenter) : std::make_shared<HeadlessOpenPanelPresenter>();
    return previous;
}

std::optional<std::string> RunOpenPanel(const NSOpenPanelRequest& request) {
    std::shared_ptr<NSOpenPanelPresenter> presenter;
    {
        std::lock_guard lock(gPanelLock);
        presenter = Installed();
    }
    // Runs without the lock, so a presenter can be replaced while a panel is up; the copied
    // pointer keeps this one alive until it returns.
    return presenter->runModal(request);
}

} // namespace cocoa
