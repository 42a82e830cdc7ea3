// Burning a folder onto a disc: the folder's tree written as an ISO 9660 image with Joliet and Rock Ridge names
// (libisofs) and burned as one data track onto a drive (libburn): a real CD writer ("/dev/sr0") or libburn's
// "stdio:" pseudo-drive, a file that stands in for a disc. Used by the disc-burning helper program only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace discs {

enum class BurnOutcome {
    kBurned,   // the drive wrote the whole image well
    kNoDrive,  // no writer found at the address (or none at all)
    kNoDisc,   // the drive holds no disc
    kNotBlank, // the disc already holds data (a stdio: file: it is not empty)
    kFailed,   // the image could not be made or the write failed
};

// Burns the folder's files and sub-folders (the folder itself is the disc's root) with that volume name onto the
// drive at `drive` (libburn's address; empty: the first drive found). `progress` hears the share written, 0 to 100,
// as the burn goes on. On anything but kBurned, `why` says what failed.
BurnOutcome BurnFolder(const std::filesystem::path& folder, const std::string& volumeName, const std::string& drive,
                       const std::function<void(int percent)>& progress, std::string* why);

} // namespace discs
