// What the scan remembers of the pictures it waits for while they are written, and what it decides about one; the
// rules themselves are plain functions in AppControllerDecisions.h.
#pragma once

#include <cstddef>
#include <cstdint>

// What one look at a file saw.
struct FileLook {
    std::uint64_t size = 0;
    double modificationDate = 0;
    bool operator==(const FileLook&) const = default;
};
// What the scan remembers of a file it has not yet taken: the last look, since when (process clock seconds) the file
// has looked like that, and since when it has been waited for.
struct WaitedFile {
    FileLook look;
    double unchangedSince = 0;
    double waitedSince = 0;
};
// How many of a file's last bytes the end-marker test looks at.
constexpr std::size_t kPictureEndBytes = 64;
// A JPEG is read whole for it, up to this size (a larger one reads as not whole: no camera's picture is near it).
constexpr std::size_t kMaxPictureCheckBytes = std::size_t(1) << 30;

enum class WrittenFileCheck { kTake, kWait, kGiveUp };
