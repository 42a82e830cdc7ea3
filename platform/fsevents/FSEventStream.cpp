// inotify watches one folder, not a tree, so the stream keeps one watch per folder and adds the folders that
// appear. The kernel's events name files; FSEvents without per-file events names the folder that changed, and
// that is what the callers expect (they rescan the tree), so the events are folded per folder into one batch.
#include "platform/fsevents/FSEventStream.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace fsevents {

namespace fs = std::filesystem;

namespace {

// IN_ONLYDIR makes inotify_add_watch() fail on anything but a folder, so a path that turned into a
// file between the listing and the watch is left out. IN_IGNORED and IN_Q_OVERFLOW arrive without
// being asked for.
constexpr std::uint32_t kFolderMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// While the watched folder is missing the stream looks for it this often (seconds).
constexpr double kRootRetry = 0.25;

// The steady clock keeps a change of the system time from stretching or cutting short a batch.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A link that leads to a folder passes too, so the root itself may be a link, while watchTree()
// skips links below it.
bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec)) ||
           (fs::is_symlink(fs::symlink_status(path, ec)) && fs::is_directory(path, ec));
}

// Paths are compared as text in fFolders and fPending, so each folder needs one spelling: "/a/b//"
// becomes "/a/b", and "/" stays as it is.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

FSEventStream::FSEventStream(fs::path root, double latency, Callback callback)
    : fRoot(std::move(root)), fLatency(latency < 0 ? 0 : latency), fCallback(std::move(callback)) {}

// Only the thread made by runOnThreadOfItsOwn() is ended here. A caller that runs run() on another
// thread must stop and join it first, since run() uses the descriptors closed below.
FSEventStream::~FSEventStream() {
    if (fThread.joinable()) {
        // Must come before the join: an idle run() sits in poll() without a time limit.
        stop();
        fThread.join();
    }
    if (fInotify >= 0)
        ::close(fInotify);
    for (int fd : fWake)
        if (fd >= 0)
            ::close(fd);
}

// Once inotify is open, a further call returns true and adds no watches. The root may already be
// the one set by setPath(), since path() prefers it.
bool FSEventStream::start(std::string* error) {
    if (fInotify >= 0)
        return true;
    if (!isFolder(path())) {
        if (error)
            *error = "not a folder: " + path().string();
        return false;
    }
    fInotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Both pipe ends are non-blocking: run() can drain the pipe until it is empty, and a caller of
    // stop(), flushAsync() or setPath() never hangs on a full one.
    if (fInotify < 0 || ::pipe2(fWake, O_NONBLOCK | O_CLOEXEC) != 0) {
        if (error)
            *error = std::string("inotify: ") + std::strerror(errno);
        return false;
    }
    // The first watches are no change to report. They stand when start() returns, so changes made
    // before run() begins wait in the kernel's queue.
    armRoot(false);
    return true;
}

// Takes fLock, which is not recursive, so it must not be called with that lock held.
fs::path FSEventStream::path() const {
    std::lock_guard lock(fLock);
    return fNewRoot ? *fNewRoot : fRoot;
}

std::size_t FSEventStream::watchedFolderCount() const {
    std::lock_guard lock(fLock);
    return fWatchCount;
}

// Only the latest request is kept: of two calls before the next pass, the second wins. Before
// start() there is no pipe to write to, and the first pass of run() picks the request up.
void FSEventStream::setPath(fs::path root) {
    {
        std::lock_guard lock(fLock);
        fNewRoot = std::move(root);
    }
    if (fWake[1] >= 0)
        (void)!::write(fWake[1], "p", 1);
}

void FSEventStream::runOnThreadOfItsOwn() {
    if (!fThread.joinable())
        fThread = std::thread([this] { run(); });
}

// The flag is set before the wake byte is written, so the pass that wakes finds it. Nothing clears
// it again: a stopped stream does not run a second time.
void FSEventStream::stop() {
    fStopRequested = true;
    if (fWake[1] >= 0)
        (void)!::write(fWake[1], "s", 1);
}

void FSEventStream::flushAsync() {
    fFlushRequested = true;
    if (fWake[1] >= 0)
        (void)!::write(fWake[1], "f", 1);
}

// Adds the folder and, by recursion, all real folders below it. A folder that cannot be watched is
// left out together with its subtree.
void FSEventStream::watchTree(const fs::path& folder) {
    // The watch comes before the listing, so a subfolder made in between is listed, reported by an
    // event, or both. Both do no harm: inotify returns the same descriptor for a folder already
    // watched, and the map keeps one entry.
    int wd = ::inotify_add_watch(fInotify, folder.c_str(), kFolderMask);
    if (wd < 0)
        return;
    fFolders[wd] = withoutTrailingSlash(folder.string());
    std::error_code ec;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Links are not followed: a link to a folder outside the tree would widen it.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            watchTree(it->path());
    }
}

// Each removal queues an IN_IGNORED event. With the map emptied, readEvents() no longer knows
// those descriptors and skips them. A root watch of -1 makes run() look for the root again.
void FSEventStream::unwatchAll() {
    for (const auto& [wd, folder] : fFolders)
        ::inotify_rm_watch(fInotify, wd);
    fFolders.clear();
    fRootWatch = -1;
}

// Leaves fRootWatch at -1 when the root is not there, and run() then retries. With reportChange
// the callers are told to scan the whole tree, since changes made while it was unwatched gave no
// events.
void FSEventStream::armRoot(bool reportChange) {
    fs::path root = path();
    if (!isFolder(root))
        return;
    watchTree(root);
    for (const auto& [wd, folder] : fFolders)
        if (folder == withoutTrailingSlash(root.string()))
            fRootWatch = wd;
    {
        std::lock_guard lock(fLock);
        fWatchCount = fFolders.size();
    }
    if (reportChange)
        note(withoutTrailingSlash(root.string()),
             kFSEventStreamEventFlagRootChanged | kFSEventStreamEventFlagMustScanSubDirs);
}

// The batch's clock starts with its first event and later ones do not move it, so a steady flow of
// changes cannot put off delivery. Three files written in one folder give one entry, its flags
// joined by OR.
void FSEventStream::note(const std::string& folder, FSEventStreamEventFlags flags) {
    if (fPending.empty())
        fBatchStart = now();
    for (FSEvent& event : fPending)
        if (event.path == folder) {
            event.flags |= flags;
            return;
        }
    fPending.push_back({folder, flags});
}

void FSEventStream::readEvents() {
    // Aligned because records are read in place; each is a header followed by event->len bytes of
    // name.
    alignas(inotify_event) char buffer[16 * 1024];
    bool rewatch = false, rootLost = false;
    for (;;) {
        ssize_t n = ::read(fInotify, buffer, sizeof buffer);
        // On the non-blocking descriptor an empty queue gives -1, which is the usual end of the
        // loop.
        if (n <= 0)
            break;
        for (char* p = buffer; p < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(p);
            p += sizeof(inotify_event) + event->len;
            std::string root = withoutTrailingSlash(path().string());
            // Tested before the lookup, because an overflow carries the descriptor -1, which is in
            // no map entry. Events were lost, perhaps those of new folders, so the watches are
            // built afresh as well.
            if (event->mask & IN_Q_OVERFLOW) {
                note(root, kFSEventStreamEventFlagKernelDropped | kFSEventStreamEventFlagMustScanSubDirs);
                rewatch = true;
                continue;
            }
            auto folder = fFolders.find(event->wd);
            if (folder == fFolders.end())
                continue;
            const std::string where = folder->second;
            if (event->wd == fRootWatch && (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) {
                rootLost = true;
                note(root, kFSEventStreamEventFlagRootChanged);
                continue;
            }
            // The kernel has dropped this watch, for example after the folder was deleted, so its
            // entry goes too.
            if (event->mask & IN_IGNORED) {
                fFolders.erase(folder);
                continue;
            }
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF))
                continue; // the parent's event names the change
            const bool isDir = event->mask & IN_ISDIR;
            // The whole subtree is walked, since folders may have been made inside before this
            // watch existed: with new/deeper made in one go, "deeper" may give no event of its
            // own.
            if (isDir && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0)
                watchTree(fs::path(where) / event->name);
            if (isDir && (event->mask & IN_MOVED_FROM))
                rewatch = true; // the folders below it are known under their old names
            note(where, kFSEventStreamEventFlagNone);
        }
    }
    // Done after the queue is drained, so events already queued are still matched to the old
    // descriptors. If the root is not back yet, run() keeps trying.
    if (rootLost || rewatch) {
        unwatchAll();
        armRoot(false);
    }
    std::lock_guard lock(fLock);
    fWatchCount = fFolders.size();
}

// The swap empties fPending before the callback runs. fLock is not held here, so the callback may
// call path() or setPath().
void FSEventStream::deliver() {
    std::vector<FSEvent> batch;
    batch.swap(fPending);
    if (!batch.empty() && fCallback)
        fCallback(batch);
}

void FSEventStream::run() {
    if (fInotify < 0)
        return;
    while (!fStopRequested) {
        std::optional<fs::path> newRoot;
        {
            std::lock_guard lock(fLock);
            newRoot.swap(fNewRoot);
            if (newRoot)
                fRoot = *newRoot;
        }
        if (newRoot) {
            unwatchAll();
            // What was pending names folders of the old root.
            fPending.clear();
            armRoot(true);
        }
        if (fRootWatch < 0)
            armRoot(true);

        // -1 waits without limit. With a batch pending the wait lasts until the batch is due, and
        // a missing root caps it at kRootRetry.
        double timeout = -1;
        if (!fPending.empty())
            timeout = std::max(0.0, fBatchStart + fLatency - now());
        if (fRootWatch < 0)
            timeout = timeout < 0 ? kRootRetry : std::min(timeout, kRootRetry);
        pollfd fds[2] = {{fInotify, POLLIN, 0}, {fWake[0], POLLIN, 0}};
        // The extra millisecond makes up for the cut fraction, so poll() does not wake just before
        // the batch is due: 0.25 s gives 251 ms.
        int ms = timeout < 0 ? -1 : int(timeout * 1000) + 1;
        int ready = ::poll(fds, 2, ms);
        if (ready < 0 && errno != EINTR)
            break;
        // The bytes only wake the loop; the requests are in the flags and in fNewRoot. Bytes left
        // unread would make each later poll() return at once.
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(fWake[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[0].revents & POLLIN)
            readEvents();
        // Comes after readEvents(), so a flush includes what was just read. The flag is consumed
        // only when something is pending; otherwise it stays set and sends off the next batch
        // without waiting.
        if (!fPending.empty() && (fFlushRequested.exchange(false) || now() >= fBatchStart + fLatency))
            deliver();
    }
}

} // namespace fsevents
