// What the display tests share around driving Qt windows under Xvfb: serving the events while they wait, xdotool
// run while the events go on being served, the arguments of its usual clicks, keys and typing, a QApplication on a
// virtual X server of the suite's own, and the screenshot of the whole screen.
#pragma once

#include <QPoint>
#include <QRect>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace displaytest {

using namespace std::chrono_literals;

// Generous: the machine may be loaded.
inline constexpr std::chrono::steady_clock::duration kWait = 60s;

// Waits with the test's loop going on: `serve` is one round of it (the framework's PollEvent, a pass of the run
// loop, Qt's processEvents), `pause` the sleep between rounds.
class Driver {
public:
    explicit Driver(std::function<void()> serve, std::chrono::steady_clock::duration pause = 5ms,
                    std::chrono::steady_clock::duration wait = kWait);

    // Serves until the condition holds (asked once a round: it may reap a child) or the wait is over.
    bool ServeUntil(const std::function<bool()>& done) const { return ServeUntil(done, fWait); }
    bool ServeUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration wait) const;
    // Runs xdotool with the arguments while the loop goes on being served; true when it ended well. Killed when
    // it does not end within the wait. `failure`, where given, says how it failed when it ran and did not end well.
    bool RunXdotool(std::vector<std::string> args, std::string* failure = nullptr) const;
    // Waits, serving the loop, for an xdotool started by SpawnXdotool with `args` to end by itself; true when it
    // did, with its status in `status`. A window may close on a key's or a button's press while xdotool has still
    // to let it go, so xdotool is let finish rather than killed; one that does not end within the wait is ended
    // by KillXdotool. A pid of -1 or less (none started) is done at once.
    bool FinishXdotool(pid_t pid, const std::vector<std::string>& args, int* status = nullptr) const;
    // Moves the pointer there with xdotool (MoveTo) while the loop is served; true when it is there.
    bool MovePointerTo(QPoint p) const;
    // A click on the pop-up at that point of the screen, then, once Qt shows its menu, a click on the item of that
    // text; true when both clicks were made and the menu is gone.
    bool ChooseFromPopup(QPoint popup, const std::string& itemText) const;

private:
    std::function<void()> fServe;
    std::chrono::steady_clock::duration fPause;
    std::chrono::steady_clock::duration fWait;
};

// Starts xdotool without waiting (for a Qt menu or dialog that runs its own loop meanwhile); its pid, or -1.
pid_t SpawnXdotool(std::vector<std::string> args);

// Ends an xdotool that did not end by itself (`args`: what it was started with): kills it, reaps it, then lets go
// the keys and mouse buttons those arguments press, which it may have held down when it was killed, so that the
// next window does not get a release only. Each release is bounded, and killed in its turn when it hangs.
void KillXdotool(pid_t pid, const std::vector<std::string>& args);
// The xdotool runs that let go what `args` press: `keyup` with the keys of `key`, `keydown` and typed text,
// `mouseup` for each button of `click` and `mousedown`; empty where they press nothing.
std::vector<std::vector<std::string>> ReleaseArgs(const std::vector<std::string>& args);

// Where the pointer is on the screen, asked of the X server; none when xdotool could not tell.
std::optional<QPoint> PointerOnScreen();

// xdotool's arguments that move the pointer to that point of the screen and wait until it has moved, followed by
// `then`; the move is left out when the pointer is already there (a move there brings no motion to wait for).
std::vector<std::string> MoveTo(QPoint p, std::vector<std::string> then = {});

// xdotool's arguments: a left click (or another button) at that point of the screen, keys pressed, text typed
// with a delay in milliseconds between the keys.
std::vector<std::string> ClickAt(QPoint p, int button = 1);
std::vector<std::string> KeyArgs(const std::string& keys);
std::vector<std::string> TypeArgs(const std::string& text, int delayMs);

// Binds each letter of `text` the keyboard map lacks (é, ż, ł …) to a spare key of its own, for the rest of the
// display's life, before it is typed. Without it xdotool binds such a letter for its one press and unbinds it
// after; Qt reads the map anew only when it handles the change, and on a loaded machine reads it already unbound
// and loses the letter. False when xmodmap failed or too few spare keys are left (one stays spare for xdotool).
bool BindLettersFor(const std::string& text);

// The widget is visible and its window exposed on the display (null: not).
bool ShownOnDisplay(const QWidget* widget);
// The top-level widget of that object name shown on the display (a dialog running its own loop), or null.
QWidget* ShownTopLevel(const char* objectName);

// The whole screen saved as a PNG file; false when there is no screen or the file was not written.
bool SaveScreenshot(const std::filesystem::path& file);

// A suite's QApplication on an Xvfb of its own (DISPLAY set, no session bus, Qt's xcb platform), made in
// SetUpTestSuite and ended in TearDownTestSuite. `program` is the application's name; `beforeApplication`, where
// given, runs just before the QApplication is made (for Qt's application attributes). Empty when it is running,
// otherwise why the server did not start (the tests skip with it).
// `screen` is the Xvfb screen's size (width x height x depth).
std::string StartQtUnderXvfb(const char* program, const std::function<void()>& beforeApplication = {},
                             const std::string& screen = "1024x768x24");

// Several displays on the one Xvfb screen: RandR monitors (xrandr --setmonitor), which Qt takes for its screens
// and follows while it runs (a monitor set is a screen added, one deleted a screen removed). The first display laid
// out (`onOutput`) takes over the screen's own output, so that the whole screen is no display of its own; it is the
// primary one. False when xrandr failed.
bool SetMonitor(const std::string& name, const QRect& bounds, bool onOutput);
bool DeleteMonitor(const std::string& name);
void StopQtUnderXvfb();

} // namespace displaytest
