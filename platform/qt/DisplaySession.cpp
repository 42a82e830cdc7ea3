/*
 * Decides from three environment values whether the program shows its windows through Qt, and if
 * so sets up everything that needs. ChoosePresenter works on the values passed to it alone, while
 * StartDisplaySession reads the environment, reports problems and installs the window, alert and
 * colour picker presenters. The session's destructor takes these out again.
 */
#include "platform/qt/DisplaySession.h"

#include "platform/carbon/Dialogs.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtColorPicker.h"
#include "platform/qt/QtWindowPresenter.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool IsSet(const char* value) {
    return value != nullptr && *value != '\0';
}

} // namespace

PresenterChoice ChoosePresenter(const char* setting, const char* x11Display, const char* waylandDisplay) {
    // Null and empty both count as no setting, and an unknown word falls through to the same rule
    // as none: the display if one is named, otherwise headless.
    const std::string_view chosen = setting != nullptr ? setting : "";
    if (chosen == "headless")
        return PresenterChoice::kHeadless;
    const bool reachable = IsSet(x11Display) || IsSet(waylandDisplay);
    if (chosen == "display")
        return reachable ? PresenterChoice::kDisplay : PresenterChoice::kMissingDisplay;
    return reachable ? PresenterChoice::kDisplay : PresenterChoice::kHeadless;
}

DisplaySession::~DisplaySession() {
    // The order matters: the presenters are uninstalled first, then the window presenter is
    // dropped, and the application goes last because Qt's widgets must not outlive it.
    SetAlertPresenter(nullptr);
    SetColorPickerPresenter(nullptr);
    SetWindowPresenter(nullptr);
    fPresenter.reset();
    fApplication.reset();
}

std::unique_ptr<DisplaySession> StartDisplaySession(int& argc, char** argv) {
    const char* setting = std::getenv("NELV_PRESENTER");
    const PresenterChoice choice = ChoosePresenter(setting, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (choice == PresenterChoice::kMissingDisplay)
        std::fprintf(stderr, "NELV_PRESENTER=display, but neither DISPLAY nor WAYLAND_DISPLAY is set: the windows "
                             "stay offscreen\n");
    if (choice != PresenterChoice::kDisplay)
        return nullptr;
    if (setting != nullptr && *setting != '\0' && std::string_view(setting) != "headless" &&
        std::string_view(setting) != "display")
        std::fprintf(stderr, "NELV_PRESENTER=%s is neither \"headless\" nor \"display\"; it is ignored\n", setting);
    // The framework's menu bar is its own window; a desktop's global menu would take it away.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The constructor is private and open to this friend function, which std::make_unique is not.
    std::unique_ptr<DisplaySession> session(new DisplaySession);
    session->fApplication = std::make_unique<QApplication>(argc, argv);
    session->fPresenter = std::make_shared<QtWindowPresenter>();
    SetWindowPresenter(session->fPresenter);
    SetAlertPresenter(std::make_shared<QtAlertPresenter>());
    SetColorPickerPresenter(std::make_shared<QtColorPickerPresenter>());
    return session;
}
