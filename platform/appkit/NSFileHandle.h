// An open file of the Foundation's file handle: reading at offsets, the file's length, and writing that reaches
// the file at once (no buffer in the process, so nothing is lost when the process ends abruptly).
#pragma once

#include "platform/appkit/NSFileManager.h"
#include "platform/carbon/MacTypes.h"

#include <memory>
#include <optional>
#include <string>

namespace cocoa {

class NSFileHandle {
public:
    // Nothing when the file cannot be opened.
    static std::unique_ptr<NSFileHandle> fileHandleForReadingAtPath(const std::string& path);
    // Opens the regular file at the path for reading, the check and the open in one step: a symbolic link is not
    // followed, and the open never waits (a FIFO or a device would wait for a writer for ever), then the open file
    // itself must be a regular file. Nothing when it cannot be opened or is not one; `reason` then says why.
    static std::unique_ptr<NSFileHandle> fileHandleForReadingRegularFileAtPath(const std::string& path,
                                                                               std::string* reason = nullptr);
    // Creates the file (mode 0600, for its owner only) when missing; `truncate` empties it. Nothing when it cannot
    // be opened.
    static std::unique_ptr<NSFileHandle> fileHandleForWritingAtPath(const std::string& path, bool truncate);

    ~NSFileHandle();
    NSFileHandle(const NSFileHandle&) = delete;
    NSFileHandle& operator=(const NSFileHandle&) = delete;

    // Reads up to `count` bytes from the current offset; answers how many were read (fewer at the end of the file).
    std::size_t readData(void* buffer, std::size_t count);
    void seekToFileOffset(UInt64 offset);
    // Moves to the end and answers the offset there: the file's length.
    UInt64 seekToEndOfFile();
    // Appends at the current offset; false when not everything could be written.
    bool writeData(const void* bytes, std::size_t count);
    void closeFile();
    // The open file's own attributes (which file it is, whatever is at its path now); nothing once closed.
    std::optional<NSFileAttributes> attributes() const;

private:
    explicit NSFileHandle(int fd) : fFD(fd) {}
    int fFD;
};

} // namespace cocoa
