// Choosing how a program's windows reach a person. Headless (every window drawn offscreen, alerts written to the
// log) is the default without a display and in every test; with a display (DISPLAY or WAYLAND_DISPLAY set) a
// program shows its windows, menu bar and alerts through Qt. The environment variable NELV_PRESENTER overrides:
// "headless" keeps a program headless on a display; "display" insists on the display, so that a program without
// one says so on standard error before it goes on headless. A display that is named but cannot be reached ends
// the program with Qt's message.
#pragma once

#include <memory>

class QApplication;
class QtWindowPresenter;

enum class PresenterChoice { kHeadless, kDisplay, kMissingDisplay };

// The choice for these environment values (null: unset).
PresenterChoice ChoosePresenter(const char* setting, const char* x11Display, const char* waylandDisplay);

// While it lives, the display presenter shows the framework's windows and the alerts; its end restores the
// headless presenters.
class DisplaySession {
public:
    ~DisplaySession();
    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;

    QtWindowPresenter& GetPresenter() const { return *fPresenter; }

private:
    friend std::unique_ptr<DisplaySession> StartDisplaySession(int& argc, char** argv);
    DisplaySession() = default;

    std::unique_ptr<QApplication> fApplication;
    std::shared_ptr<QtWindowPresenter> fPresenter;
};

// Reads the environment and, when the display is chosen and Qt reaches it, installs the display presenters for
// the life of the answer; null when the program stays headless. argc and argv must outlive the session.
std::unique_ptr<DisplaySession> StartDisplaySession(int& argc, char** argv);
