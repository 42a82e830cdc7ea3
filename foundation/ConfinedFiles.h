// Paths that come from outside the station (another program's command, a file's content, a server's reply) are
// taken only inside the folders the station allows for them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The real path (links followed) of an absolute path when it names a regular file below one of the roots;
// otherwise nothing.
std::optional<std::filesystem::path> ConfinedRegularFile(const std::string& utf8Path,
                                                         const std::vector<std::filesystem::path>& roots);
