// The entries of one page in its order. The job thread makes and releases every offscreen (QuickDraw's current port
// is the process's one); a worker only decodes into the offscreen of its entry and then marks it under the lock, and
// the job thread frees an entry only once it is marked, so no worker touches an entry after it is gone.
#include "processor/imaging/PicturePrefetch.h"

#include "foundation/MPJobs.h"
#include "foundation/OffscreenImages.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "processor/imaging/ImageFileHelpers.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace processor {

namespace {

enum class State { waiting, notAhead, decoding, decoded, failed };

struct Entry {
    FSSpec file{};
    State state = State::waiting;
    bool skip = false; // released before its job began: the job decodes nothing
    std::optional<tOpaquePicture> source;
    GWorldPtr picture = nullptr;
};

std::mutex gLock;
std::condition_variable gMarked;
std::deque<std::unique_ptr<Entry>> gAhead;     // the page's files not taken yet, in order
std::deque<std::unique_ptr<Entry>> gReleasing; // released while their job had not marked them
int gLimit = 0;

bool sameFile(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && a.name[0] == b.name[0] &&
           std::memcmp(a.name + 1, b.name + 1, a.name[0]) == 0;
}

void DecodeJob(void* parameter, void*) {
    auto* entry = static_cast<Entry*>(parameter);
    bool skip = false;
    {
        const std::lock_guard<std::mutex> held(gLock);
        skip = entry->skip;
    }
    const bool drawn = !skip && DrawOpaquePicture(*entry->source, entry->picture);
    const std::lock_guard<std::mutex> held(gLock);
    entry->state = drawn ? State::decoded : State::failed;
    gMarked.notify_all();
}

int Limit() {
    return gLimit > 0 ? gLimit : gLimit == 0 ? MPJobs_WorkerCount() : 0;
}

bool Held(const Entry& entry) {
    return entry.state == State::decoding || entry.state == State::decoded;
}

// Caller holds gLock.
int HeldCount() {
    const auto held = std::count_if(gAhead.begin(), gAhead.end(), [](const auto& e) { return Held(*e); });
    return int(held + std::ptrdiff_t(gReleasing.size()));
}

void WaitUntilMarked(std::unique_lock<std::mutex>& held, const Entry& entry) {
    gMarked.wait(held, [&entry] { return entry.state != State::decoding; });
}

// On the job thread: the offscreen is made here, the decoding goes to the pool. A file of another route, an
// offscreen that cannot be made or a job the queue refuses leave the entry to the plain read.
void Begin(Entry& entry) {
    entry.state = State::notAhead;
    entry.source = FindOpaquePicture(entry.file);
    if (!entry.source || entry.source->info.format == imaging::ImageFileFormat::pict)
        return;
    // The plain read's offscreen without its erasing: the decode writes every pixel, and the new world's colours
    // are already black on white. Erasing 96 MB here would keep the job thread from starting the next decode; the
    // pages are touched first by the decode on its worker instead. A picture too large for the memory left is not
    // decoded ahead (the plain read then shows why).
    const Rect bounds{0, 0, SInt16(entry.source->info.height), SInt16(entry.source->info.width)};
    if (NewGWorld(&entry.picture, 32, &bounds, nullptr, nullptr, 0) != noErr || entry.picture == nullptr) {
        entry.picture = nullptr;
        return;
    }
    entry.state = State::decoding;
    if (MPJobs_Submit(DecodeJob, &entry, nullptr) != noErr) {
        entry.state = State::notAhead;
        entry.picture = myDisposeGWorld(entry.picture, false);
    }
}

// Frees the entries whose jobs have marked them.
void Reap() {
    std::deque<std::unique_ptr<Entry>> done;
    {
        const std::lock_guard<std::mutex> held(gLock);
        for (auto it = gReleasing.begin(); it != gReleasing.end();) {
            if ((*it)->state != State::decoding) {
                done.push_back(std::move(*it));
                it = gReleasing.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& entry : done)
        myDisposeGWorld(entry->picture, false);
}

// Starts the next files while fewer than the limit are held.
void TopUp() {
    const int limit = Limit();
    for (const auto& entry : gAhead) {
        int held = 0;
        {
            const std::lock_guard<std::mutex> lock(gLock);
            held = HeldCount();
        }
        if (held >= limit)
            return;
        if (entry->state == State::waiting)
            Begin(*entry);
    }
}

// Releases an entry not taken: freed now when its job has marked it, else handed to the releasing list.
void Release(std::unique_ptr<Entry> entry) {
    {
        const std::lock_guard<std::mutex> held(gLock);
        if (entry->state == State::decoding) {
            entry->skip = true;
            gReleasing.push_back(std::move(entry));
            return;
        }
    }
    myDisposeGWorld(entry->picture, false);
}

} // namespace

void StartPicturePrefetch(const std::vector<FSSpec>& files) {
    ReleasePrefetchedPictures();
    if (!gThreaded || MPJobs_WorkerCount() == 0 || Limit() <= 0)
        return;
    for (const FSSpec& file : files) {
        if (std::none_of(gAhead.begin(), gAhead.end(), [&file](const auto& e) { return sameFile(e->file, file); })) {
            gAhead.push_back(std::make_unique<Entry>());
            gAhead.back()->file = file;
        }
    }
    TopUp();
}

GWorldPtr TakePrefetchedPicture(const FSSpec& file) {
    Reap();
    const auto found =
        std::find_if(gAhead.begin(), gAhead.end(), [&file](const auto& e) { return sameFile(e->file, file); });
    if (found == gAhead.end())
        return nullptr;
    std::unique_ptr<Entry> entry = std::move(*found);
    const auto passed = found - gAhead.begin();
    for (auto it = gAhead.begin(); it != found; ++it)
        Release(std::move(*it));
    gAhead.erase(gAhead.begin(), gAhead.begin() + passed + 1);
    State state = State::notAhead;
    {
        std::unique_lock<std::mutex> held(gLock);
        WaitUntilMarked(held, *entry);
        state = entry->state;
    }
    GWorldPtr picture = nullptr;
    if (state == State::decoded)
        std::swap(picture, entry->picture);
    myDisposeGWorld(entry->picture, false);
    TopUp();
    return picture;
}

void ReleasePrefetchedPictures() {
    while (!gAhead.empty()) {
        Release(std::move(gAhead.front()));
        gAhead.pop_front();
    }
    {
        std::unique_lock<std::mutex> held(gLock);
        for (const auto& entry : gReleasing)
            WaitUntilMarked(held, *entry);
    }
    Reap();
}

int PrefetchedPictureCount() {
    const std::lock_guard<std::mutex> held(gLock);
    return HeldCount();
}

void SetPicturePrefetchLimit(int pictures) {
    gLimit = pictures;
}

} // namespace processor
