// Opening files, folders and addresses in the desktop's programs, as AppKit's NSWorkspace: a folder opens in the
// file manager, a web address in the browser.
// The desktop's opener (xdg-open, through posix::OpenWithDesktop) is started with the path as its one argument,
// never through a shell, and is not waited for.
#pragma once

#include <string>
#include <vector>

namespace cocoa {

class NSWorkspace {
public:
    static NSWorkspace& sharedWorkspace();

    // Opens the file or folder (a path in the file system's bytes) in the program the desktop chooses; false, with
    // the reason, when the path is not there or the opener cannot be started. A relative path is taken from the
    // current folder, and always handed on absolute, so the opener never reads it as an option.
    bool openFile(const std::string& path, std::string* error = nullptr);
    // Opens the address (openURL: with an NSURL; "https://…", "mailto:…", percent-escaped) in the desktop's
    // program for it, through the application's presenter (on a display Qt's desktop services). False, with the
    // reason, for a text that is no address with a scheme or holds a blank or control character (so it is never
    // taken for an option or split), and when it could not be handed on.
    bool openURL(const std::string& url, std::string* error = nullptr);

    // The program started for openFile (a name looked up on PATH, or a path): "xdg-open" unless set (tests).
    void setOpener(std::string program) { fOpener = std::move(program); }

private:
    std::string fOpener = "xdg-open";
};

} // namespace cocoa
