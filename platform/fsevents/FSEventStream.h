// A stream of change events below one folder, standing in for an FSEvents stream: every folder of the tree is
// watched through inotify, folders made (or moved in) while the stream runs are watched as they appear, and the
// changes are coalesced as FSEvents does without per-file events: one event per changed folder, handed to the
// callback in one batch at most `latency` seconds after the first change of the batch. When the watched folder
// itself is removed, moved away or replaced, the stream keeps looking for it and watches it again once a folder
// is there, reporting that with kFSEventStreamEventFlagRootChanged; setPath() moves the stream to another folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fsevents {

using FSEventStreamEventFlags = std::uint32_t;
constexpr FSEventStreamEventFlags kFSEventStreamEventFlagNone = 0x00000000;
constexpr FSEventStreamEventFlags kFSEventStreamEventFlagMustScanSubDirs = 0x00000001;
constexpr FSEventStreamEventFlags kFSEventStreamEventFlagUserDropped = 0x00000002;
constexpr FSEventStreamEventFlags kFSEventStreamEventFlagKernelDropped = 0x00000004;
constexpr FSEventStreamEventFlags kFSEventStreamEventFlagRootChanged = 0x00000020;

struct FSEvent {
    std::string path; // the changed folder, without a trailing "/"
    FSEventStreamEventFlags flags = kFSEventStreamEventFlagNone;
};

class FSEventStream {
public:
    using Callback = std::function<void(const std::vector<FSEvent>& events)>;

    // Nothing is watched until start(). `latency` is in seconds of the real clock (the kernel's events are real).
    FSEventStream(std::filesystem::path root, double latency, Callback callback);
    ~FSEventStream();
    FSEventStream(const FSEventStream&) = delete;
    FSEventStream& operator=(const FSEventStream&) = delete;

    // Opens the kernel's watch and watches the tree; false with the reason when inotify cannot be opened or the
    // folder is not a folder.
    bool start(std::string* error = nullptr);
    // Delivers events on the calling thread until stop() (from any thread); returns at once when not started.
    void run();
    // Runs the stream on a thread of its own (the callback is called there); the destructor ends and joins it.
    void runOnThreadOfItsOwn();
    // Ends run() (from any thread, also before run() began).
    void stop();
    // Hands the pending events to the callback at the next pass instead of waiting for the latency.
    void flushAsync();
    // Watches another folder from the next pass on (from any thread); its folders replace the old ones.
    void setPath(std::filesystem::path root);
    // The folder watched, or the one asked for by setPath() when the stream has not moved yet.
    std::filesystem::path path() const;
    // How many folders are watched now (tests).
    std::size_t watchedFolderCount() const;

private:
    void watchTree(const std::filesystem::path& folder);
    void unwatchAll();
    void armRoot(bool reportChange);
    void readEvents();
    void note(const std::string& folder, FSEventStreamEventFlags flags);
    void deliver();

    mutable std::mutex fLock; // the root, the requests from other threads and the watch count
    std::filesystem::path fRoot;
    std::optional<std::filesystem::path> fNewRoot;
    std::atomic<bool> fStopRequested{false};
    std::atomic<bool> fFlushRequested{false};
    double fLatency;
    Callback fCallback;

    std::thread fThread;
    int fInotify = -1;
    int fWake[2] = {-1, -1};
    int fRootWatch = -1;
    std::map<int, std::string> fFolders; // watch descriptor -> folder
    std::size_t fWatchCount = 0;
    // Pending events of the batch, in the order first seen, and when the batch began (steady clock, seconds).
    std::vector<FSEvent> fPending;
    double fBatchStart = 0;
};

} // namespace fsevents
