// Handing a file or folder to the desktop: the freedesktop.org opener `xdg-open` (found on PATH) opens it with
// the desktop's own program for it, a folder in the file manager. The path is the opener's one argument; no shell
// is involved, so no character of a name means anything but itself.
#pragma once

#include <filesystem>
#include <string>

namespace posix {

// Starts `<opener> <path>` on its own, with its output discarded, and reaps it when it ends; the caller does not
// wait for it. False, with the reason in `error`, when the path is not absolute (an argument must never be taken
// for an option), is not there, or the opener could not be started. `opener` is a name looked up on PATH or a
// path (tests set their own).
bool OpenWithDesktop(const std::filesystem::path& path, std::string* error = nullptr,
                     const std::string& opener = "xdg-open");
// The same with an address ("https://…", "mailto:…"): it must start with a scheme (a letter, then letters, digits,
// '+', '-' or '.', then ':'), so it is never taken for an option, and hold no blank or control character.
bool OpenURLWithDesktop(const std::string& url, std::string* error = nullptr, const std::string& opener = "xdg-open");
// Whether the text is such an address.
bool IsOpenableURL(const std::string& url);

} // namespace posix
