/*
 * Drives a Qt program on an Xvfb display for the tests, with real input sent by the xdotool
 * program and monitors set through xrandr. Argument builders make an xdotool command line, which
 * is spawned as a child process and waited for while the caller's serve function keeps the program
 * under test running. A child that overruns its wait is killed, and the keys and buttons its
 * arguments could have pressed are released by further xdotool runs. The display and the
 * application are one pair of globals for the process, so starting and stopping go in turns.
 */
#include "platform/qt/testsupport/DisplayTestDriver.h"

#include "platform/testing/XvfbDisplay.h"

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <thread>

namespace displaytest {

Driver::Driver(std::function<void()> serve, std::chrono::steady_clock::duration pause,
               std::chrono::steady_clock::duration wait)
    : fServe(std::move(serve)), fPause(pause), fWait(wait) {}

// The condition is tested before the clock, so one that already holds succeeds without serving at
// all. The time limit is looked at only between calls of fServe, so a call that blocks for long
// overruns it.
bool Driver::ServeUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration wait) const {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        fServe();
        if (fPause > std::chrono::steady_clock::duration::zero())
            std::this_thread::sleep_for(fPause);
    }
    return true;
}

// Succeeds only on a normal exit with code 0. `failure` is written only when xdotool ended by
// itself with another result; a failed spawn or a time-out returns false and leaves it untouched,
// so callers should not rely on it being filled.
bool Driver::RunXdotool(std::vector<std::string> args, std::string* failure) const {
    const pid_t pid = SpawnXdotool(args);
    if (pid < 0)
        return false;
    int status = 0;
    if (!FinishXdotool(pid, args, &status))
        return false;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    // The number is the raw wait status, not the exit code: an exit with code 1 shows as 256 on
    // Linux.
    if (failure != nullptr) {
        std::string line = "xdotool ";
        for (const std::string& a : args)
            line += a + " ";
        *failure = line + "ended with status " + std::to_string(status);
    }
    return false;
}

// A pid of zero or less means there is nothing to wait for and counts as success, with `status`
// left as it was. After either result a real child has been reaped, so the pid must not be waited
// for again.
bool Driver::FinishXdotool(pid_t pid, const std::vector<std::string>& args, int* status) const {
    if (pid <= 0)
        return true;
    int ended = 0;
    // With WNOHANG, waitpid gives 0 while the child runs, so the loop goes on serving the program,
    // which must handle the events xdotool sends. The call that returns the pid also reaps the
    // child.
    if (ServeUntil([&] { return waitpid(pid, &ended, WNOHANG) == pid; })) {
        if (status != nullptr)
            *status = ended;
        return true;
    }
    KillXdotool(pid, args);
    return false;
}

// Opens the popup with a click and picks the item from a timer. A menu may run its own event loop
// inside fServe, which would hold up code placed after the click, but timers still fire there.
// True needs both the opening click to succeed and the second one to have been spawned; the result
// of the second click itself is not looked at.
bool Driver::ChooseFromPopup(QPoint popup, const std::string& itemText) const {
    pid_t clicker = -1;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Once a click has been spawned, later ticks do nothing; until then each tick tries again,
        // as the menu may not be up yet.
        if (clicker >= 0 || menu == nullptr || !menu->isVisible())
            return;
        for (QAction* action : menu->actions())
            if (action->text().toStdString() == itemText)
                clicker = SpawnXdotool(ClickAt(menu->mapToGlobal(menu->actionGeometry(action).center())));
    });
    timer.start();
    const bool clicked = RunXdotool(ClickAt(popup));
    // Waits for the menu to close after the item's click. The lambda above captures locals by
    // reference, so the timer is stopped before they go.
    ServeUntil([&] { return clicker >= 0 && QApplication::activePopupWidget() == nullptr; });
    timer.stop();
    if (clicker > 0)
        waitpid(clicker, nullptr, 0);
    return clicked && clicker > 0;
}

// No arguments means that the pointer is already at the point, which counts as success without
// running xdotool.
bool Driver::MovePointerTo(QPoint p) const {
    std::vector<std::string> args = MoveTo(p);
    return args.empty() || RunXdotool(std::move(args));
}

pid_t SpawnXdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return SpawnProgram(args);
}

namespace {

// How long a release may take: it only sends its events, so this is generous.
constexpr auto kReleaseWait = 10s;

// Tells where one command's words end in a chained xdotool line. A command missing from this list
// would be taken for an argument of the one before it.
bool IsXdotoolCommand(const std::string& word) {
    static const std::vector<std::string> commands = {"click",
                                                      "mousedown",
                                                      "mouseup",
                                                      "mousemove",
                                                      "mousemove_relative",
                                                      "key",
                                                      "keydown",
                                                      "keyup",
                                                      "type",
                                                      "sleep",
                                                      "search",
                                                      "windowactivate",
                                                      "windowfocus",
                                                      "windowmove",
                                                      "windowsize",
                                                      "getmouselocation",
                                                      "getactivewindow",
                                                      "getwindowfocus",
                                                      "set_desktop"};
    return std::find(commands.begin(), commands.end(), word) != commands.end();
}

// Skips the options of a command from `i` (the word after the command's name); the options that take a value skip
// it too.
size_t SkipOptions(const std::vector<std::string>& args, size_t i) {
    static const std::vector<std::string> withValue = {"--window",       "--delay", "--repeat",
                                                       "--repeat-delay", "--file",  "--args"};
    while (i < args.size() && args[i].rfind("--", 0) == 0) {
        const bool takesValue = std::find(withValue.begin(), withValue.end(), args[i]) != withValue.end();
        // For "--delay 50 abc" the index moves by two and lands on "abc". It can pass the end when
        // the value is missing, so callers compare it with the size before reading.
        i += takesValue ? 2 : 1;
    }
    return i;
}

// The key that types the character (its keysym's name), or empty for one whose key cannot be named simply.
std::string KeyOf(char c) {
    if (std::isalnum(static_cast<unsigned char>(c)))
        return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (c == ' ')
        return "space";
    return {};
}

} // namespace

// Works out what could still be held down if xdotool died halfway. {"mousemove", "--sync", "10",
// "20", "mousedown", "1"} gives {{"mouseup", "1"}}; {"type", "Hi"} gives {{"keyup", "shift", "h",
// "i"}}. Keys share one command, each button has its own, and neither is repeated.
std::vector<std::vector<std::string>> ReleaseArgs(const std::vector<std::string>& args) {
    std::vector<std::string> keys;
    std::vector<std::string> buttons;
    auto addKey = [&keys](const std::string& key) {
        if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    };
    for (size_t i = 0; i < args.size();) {
        const std::string& command = args[i];
        i = SkipOptions(args, i + 1);
        if (command == "click" || command == "mousedown") {
            if (i < args.size() && std::find(buttons.begin(), buttons.end(), args[i]) == buttons.end())
                buttons.push_back(args[i]);
        } else if (command == "key" || command == "keydown") {
            for (; i < args.size() && !IsXdotoolCommand(args[i]); ++i)
                addKey(args[i]);
        } else if (command == "type") {
            for (; i < args.size() && !IsXdotoolCommand(args[i]); ++i)
                for (const char c : args[i]) {
                    // Upper case and most punctuation are typed with Shift.
                    if (std::isupper(static_cast<unsigned char>(c)) || std::ispunct(static_cast<unsigned char>(c)))
                        addKey("shift");
                    addKey(KeyOf(c));
                }
        }
        // Passes over words nobody took, such as the coordinates of mousemove, so that the next
        // round starts at a command.
        while (i < args.size() && !IsXdotoolCommand(args[i]))
            ++i;
    }
    std::vector<std::vector<std::string>> releases;
    if (!keys.empty()) {
        keys.insert(keys.begin(), "keyup");
        releases.push_back(std::move(keys));
    }
    for (std::string& button : buttons)
        releases.push_back({"mouseup", std::move(button)});
    return releases;
}

// SIGKILL gives xdotool no chance to send its own releases, and the X server would keep the keys
// and buttons down for whatever the test does next. The child is reaped before the releases start,
// so it can press nothing after them.
void KillXdotool(pid_t pid, const std::vector<std::string>& args) {
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    for (const std::vector<std::string>& release : ReleaseArgs(args)) {
        const pid_t releaser = SpawnXdotool(release);
        // One release that cannot start does not hold back the others.
        if (releaser < 0)
            continue;
        // No loop to serve: the release only sends its events to the X server.
        const auto end = std::chrono::steady_clock::now() + kReleaseWait;
        while (waitpid(releaser, nullptr, WNOHANG) != releaser) {
            if (std::chrono::steady_clock::now() > end) {
                kill(releaser, SIGKILL);
                waitpid(releaser, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
    }
}

std::optional<QPoint> PointerOnScreen() {
    FILE* pipe = popen("xdotool getmouselocation --shell 2>/dev/null", "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::optional<int> x;
    std::optional<int> y;
    char line[128];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        int value = 0;
        if (std::sscanf(line, "X=%d", &value) == 1)
            x = value;
        else if (std::sscanf(line, "Y=%d", &value) == 1)
            y = value;
    }
    const int status = pclose(pipe);
    // A position counts only when both lines were read and xdotool ended well. An empty result
    // never equals a point, so MoveTo then keeps its move.
    if (status != 0 || !x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

// Puts the move in front of `then` as one chained command line. The pointer is read while the
// arguments are built, so they should be run before anything else moves it. With the pointer
// already there and no `then`, the result is empty.
std::vector<std::string> MoveTo(QPoint p, std::vector<std::string> then) {
    // `mousemove --sync` waits for the pointer to leave where it was; where it is already at the point no motion
    // comes, and xdotool only goes on after its own time-out of many seconds. There the move is left out.
    if (PointerOnScreen() == p)
        return then;
    std::vector<std::string> args = {"mousemove", "--sync", std::to_string(p.x()), std::to_string(p.y())};
    args.insert(args.end(), then.begin(), then.end());
    return args;
}

std::vector<std::string> ClickAt(QPoint p, int button) {
    return MoveTo(p, {"click", std::to_string(button)});
}

std::vector<std::string> KeyArgs(const std::string& keys) {
    return {"key", keys};
}

std::vector<std::string> TypeArgs(const std::string& text, int delayMs) {
    return {"type", "--delay", std::to_string(delayMs), text};
}

namespace {

// The keysym of a character, as the X server names it: Latin-1 keeps its own code, the rest of Unicode is offset.
unsigned long KeysymOf(char32_t code) {
    // é (U+00E9) stays 0xE9, while € (U+20AC) becomes 0x010020AC.
    return code < 0x100 ? code : 0x01000000UL | code;
}

} // namespace

// Gives each non-ASCII letter of the text a keycode of its own where the keyboard map has none.
// Nothing changes in the map until all letters have found a place, so running out of keycodes
// leaves it as it was.
bool BindLettersFor(const std::string& text) {
    std::vector<char32_t> letters;
    for (const char32_t code : QString::fromStdString(text).toUcs4())
        if (code >= 0x80 && std::find(letters.begin(), letters.end(), code) == letters.end())
            letters.push_back(code);
    if (letters.empty())
        return true;
    // The map as `xmodmap -pk` prints it: a keycode, then its keysyms as "0x… (name)".
    FILE* in = popen("xmodmap -pk 2>/dev/null", "r");
    if (in == nullptr)
        return false;
    std::vector<int> spare;
    std::vector<unsigned long> bound;
    char line[1024];
    while (std::fgets(line, sizeof line, in) != nullptr) {
        char* rest = nullptr;
        const long keycode = std::strtol(line, &rest, 10);
        // Drops the heading lines, which do not start with a number, and numbers outside the X
        // keycode range of 8 to 255.
        if (rest == line || keycode < 8 || keycode > 255)
            continue;
        bool any = false;
        for (char* at = std::strstr(rest, "0x"); at != nullptr; at = std::strstr(at + 2, "0x")) {
            const unsigned long keysym = std::strtoul(at, nullptr, 16);
            if (keysym != 0) {
                any = true;
                bound.push_back(keysym);
            }
        }
        // A keycode with no keysym, or only zero ones, is free to be bound.
        if (!any)
            spare.push_back(int(keycode));
    }
    if (pclose(in) != 0)
        return false;
    std::string script;
    std::size_t next = 0;
    for (char32_t code : letters) {
        const unsigned long keysym = KeysymOf(code);
        if (std::find(bound.begin(), bound.end(), keysym) != bound.end())
            continue;
        // The last spare keycode is left unbound: with three spare, two letters can be bound and a
        // third makes the call fail.
        if (next + 1 >= spare.size())
            return false;
        char entry[64];
        std::snprintf(entry, sizeof entry, "keycode %d = U%04X\n", spare[next++], unsigned(code));
        script += entry;
    }
    if (script.empty())
        return true;
    FILE* out = popen("xmodmap - 2>/dev/null", "w");
    if (out == nullptr)
        return false;
    const bool written = std::fputs(script.c_str(), out) >= 0;
    // pclose comes first so that the pipe is closed and xmodmap reaped even when the write failed.
    return pclose(out) == 0 && written;
}

// isVisible is already true after show(), before the window system has put the window up;
// isExposed waits for that.
bool ShownOnDisplay(const QWidget* widget) {
    return widget != nullptr && widget->isVisible() && widget->windowHandle() != nullptr &&
           widget->windowHandle()->isExposed();
}

QWidget* ShownTopLevel(const char* objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(objectName) && ShownOnDisplay(widget))
            return widget;
    return nullptr;
}

bool SaveScreenshot(const std::filesystem::path& file) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->grabWindow(0).save(QString::fromStdString(file.string()), "PNG");
}

namespace {

XvfbDisplay* gDisplay = nullptr;
QApplication* gQtApp = nullptr;

} // namespace

// Returns an empty string on success, otherwise the reason to skip. The display object is kept
// even when the server did not start, so StopQtUnderXvfb is still needed to free it.
std::string StartQtUnderXvfb(const char* program, const std::function<void()>& beforeApplication,
                             const std::string& screen) {
    gDisplay = new XvfbDisplay(screen);
    if (!gDisplay->running())
        return gDisplay->skipReason();
    // No session bus for Qt's desktop services: the tests need none, and the bus library keeps a buffer to the end
    // of the process, which the sanitizer build's leak checker would report.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // Qt reads its platform when the application is constructed, so this has to be set before
    // that.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (beforeApplication)
        beforeApplication();
    // QApplication keeps the references: they outlive it.
    static int argc;
    static std::string name;
    static char* argv[] = {nullptr, nullptr};
    // Set again on every start, because QApplication may change argc and argv and the name can
    // differ.
    argc = 1;
    name = program;
    argv[0] = name.data();
    gQtApp = new QApplication(argc, argv);
    return {};
}

namespace {

bool RunXrandr(std::vector<std::string> args) {
    args.insert(args.begin(), "xrandr");
    const pid_t pid = SpawnProgram(args);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Bounds of 1024 by 768 at the origin give "1024/270x768/203+0+0", the millimetres being rounded
// down by the integer division.
bool SetMonitor(const std::string& name, const QRect& bounds, bool onOutput) {
    // Sizes in millimetres are required; 96 dots an inch.
    const std::string geometry = std::to_string(bounds.width()) + "/" + std::to_string(bounds.width() * 254 / 960) +
                                 "x" + std::to_string(bounds.height()) + "/" +
                                 std::to_string(bounds.height() * 254 / 960) + "+" + std::to_string(bounds.x()) + "+" +
                                 std::to_string(bounds.y());
    return RunXrandr({"--setmonitor", name, geometry, onOutput ? "screen" : "none"});
}

bool DeleteMonitor(const std::string& name) {
    return RunXrandr({"--delmonitor", name});
}

// The application is a client of the X server, so it goes before the display. With the pointers
// cleared, a second call does nothing, and a start that never made the application is handled too.
void StopQtUnderXvfb() {
    delete gQtApp;
    gQtApp = nullptr;
    delete gDisplay;
    gDisplay = nullptr;
}

} // namespace displaytest
