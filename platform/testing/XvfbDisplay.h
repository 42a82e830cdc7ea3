// What display tests need around a virtual X server: finding a program on PATH, starting one without a shell, and
// an Xvfb of their own on a free display number (DISPLAY set for the process while it runs), ended with the
// object. Where Xvfb or xdotool is missing the server does not start and says why, so the tests skip.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

bool ProgramOnPath(const std::string& program);

// Starts the program (the first argument, looked up on PATH) with the arguments; the child's pid, or -1.
pid_t SpawnProgram(const std::vector<std::string>& args);

class XvfbDisplay {
public:
    // One screen of that size (width x height x depth); waits at most a minute for the server to accept
    // connections. The server keeps its state when its last client leaves (-noreset), so that displays laid out
    // on the screen with xrandr before the tests connect stay (see platform/qt/testsupport).
    explicit XvfbDisplay(const std::string& screen = "1024x768x24");
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool running() const { return fSkipReason.empty(); }
    // Why the server is not running (Xvfb or xdotool missing, or the server did not start).
    const std::string& skipReason() const { return fSkipReason; }

private:
    pid_t fServer = -1;
    std::string fSkipReason;
};
