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
    // A 1024 x 768 x 24 screen; waits at most a minute for the server to accept connections.
    XvfbDisplay();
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
