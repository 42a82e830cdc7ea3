// Running a helper program as a task, in the place of the Foundation's NSTask: the program at the launch path is
// started directly with its arguments (never through a shell, so no character of an argument means anything but
// itself), its standard output is collected through a pipe, and the caller waits for its end and reads its exit
// status.
#pragma once

#include <string>
#include <vector>

namespace cocoa {

class NSTask {
public:
    void setLaunchPath(std::string path) { fLaunchPath = std::move(path); }
    void setArguments(std::vector<std::string> arguments) { fArguments = std::move(arguments); }
    const std::string& launchPath() const { return fLaunchPath; }

    // Starts the program, reads its standard output to the end and waits until it has ended. False, with the
    // reason in launchError(), when it could not be started (the launch path must name an executable file; it is
    // not looked up on PATH).
    bool launchAndWait();
    // The exit status: the program's own, or 128 plus the signal that ended it; -1 before it ended.
    int terminationStatus() const { return fStatus; }
    // Everything the program wrote to its standard output, as bytes.
    const std::string& standardOutput() const { return fOutput; }
    const std::string& launchError() const { return fError; }

private:
    std::string fLaunchPath;
    std::vector<std::string> fArguments;
    int fStatus = -1;
    std::string fOutput;
    std::string fError;
};

} // namespace cocoa
