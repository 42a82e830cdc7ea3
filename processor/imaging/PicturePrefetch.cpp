// The entries of one page in its order. The job thread makes and releases every offscreen (QuickDraw's current port
// is the process's one); a worker only decodes (and turns and resizes) into the offscreens of its entry and then
// marks it under the lock, and the job thread frees an entry only once it is marked, so no worker touches an entry
// after it is gone.
#include "processor/imaging/PicturePrefetch.h"

#include "foundation/MPJobs.h"
#include "foundation/OffscreenImages.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/ResizeHelpers.h"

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
    FrameResizePlan plan;
    State state = State::waiting;
    bool skip = false; // released before its job began: the job decodes nothing
    std::optional<tOpaquePicture> source;
    GWorldPtr picture = nullptr;
    // A frame's resize done in the job (made by the plan when the job begins): the quarter turn's offscreen (null
    // for no turn or a half turn, done in place) and the frame's part, holding the resize once `framed`.
    std::optional<tFrameResize> resize;
    GWorldPtr turned = nullptr;
    GWorldPtr frame = nullptr;
    bool framed = false; // set by the job before it marks the entry
};

bool QuarterTurn(Float32 rotation) {
    return rotation == 90.0f || rotation == 270.0f;
}

void DisposeAll(Entry& entry) {
    entry.picture = myDisposeGWorld(entry.picture, false);
    entry.turned = myDisposeGWorld(entry.turned, false);
    entry.frame = myDisposeGWorld(entry.frame, false);
}

std::mutex gLock;
std::condition_variable gMarked;
std::deque<std::unique_ptr<Entry>> gAhead;     // the page's files not taken yet, in order
std::deque<std::unique_ptr<Entry>> gReleasing; // released while their job had not marked them
int gLimit = 0;
int gFramesResizedAhead = 0;

bool sameFile(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && a.name[0] == b.name[0] &&
           std::memcmp(a.name + 1, b.name + 1, a.name[0]) == 0;
}

// The frame's turn and resize on the worker, into the offscreens the job thread made: the turn as the frame's
// drawing turns (the same pixel moves), then the resize. False when the turn failed: the picture is then neither
// as stored nor as the frame wants it.
bool TurnAndResize(Entry& entry) {
    const tFrameResize& resize = *entry.resize;
    GWorldPtr turned = entry.picture;
    if (QuarterTurn(resize.rotation)) {
        if (!rotateImage90Degrees(resize.rotation == 90.0f ? 2 : 1, entry.picture, entry.turned))
            return false;
        turned = entry.turned;
    } else if (resize.rotation != 0.0f && !rotateImage180Degrees(entry.picture)) {
        return false;
    }
    entry.framed = ResizeOnThisThread(turned, resize.from, entry.frame, resize.filter);
    return true;
}

void DecodeJob(void* parameter, void*) {
    auto* entry = static_cast<Entry*>(parameter);
    bool skip = false;
    {
        const std::lock_guard<std::mutex> held(gLock);
        skip = entry->skip;
    }
    bool drawn = !skip && DrawOpaquePicture(*entry->source, entry->picture);
    if (drawn && entry->resize)
        drawn = TurnAndResize(*entry);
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

// The offscreens of a frame's resize, made here on the job thread; without them (no plan, no resize, no memory)
// the entry only decodes.
void PlanResize(Entry& entry) {
    if (!entry.plan)
        return;
    entry.resize = entry.plan(entry.source->info.width, entry.source->info.height);
    if (!entry.resize)
        return;
    const Rect to = entry.resize->to;
    const Rect size{0, 0, SInt16(to.bottom - to.top), SInt16(to.right - to.left)};
    // Every pixel of both is written by the job, so neither is erased first.
    bool made = NewGWorld(&entry.frame, 32, &size, nullptr, nullptr, 0) == noErr && entry.frame != nullptr;
    if (made && QuarterTurn(entry.resize->rotation)) {
        const Rect turned{0, 0, SInt16(entry.source->info.width), SInt16(entry.source->info.height)};
        made = NewGWorld(&entry.turned, 32, &turned, nullptr, nullptr, 0) == noErr && entry.turned != nullptr;
    }
    if (!made) {
        entry.resize.reset();
        entry.turned = myDisposeGWorld(entry.turned, false);
        entry.frame = myDisposeGWorld(entry.frame, false);
    }
}

// On the job thread: the offscreens are made here, the decoding goes to the pool. A file of another route, an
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
    PlanResize(entry);
    entry.state = State::decoding;
    if (MPJobs_Submit(DecodeJob, &entry, nullptr) != noErr) {
        entry.state = State::notAhead;
        DisposeAll(entry);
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
        DisposeAll(*entry);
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
    DisposeAll(*entry);
}

} // namespace

void StartPicturePrefetch(const std::vector<tPictureRequest>& pictures) {
    ReleasePrefetchedPictures();
    gFramesResizedAhead = 0;
    if (!gThreaded || MPJobs_WorkerCount() == 0 || Limit() <= 0)
        return;
    for (const tPictureRequest& request : pictures) {
        const FSSpec& file = request.file;
        if (std::none_of(gAhead.begin(), gAhead.end(), [&file](const auto& e) { return sameFile(e->file, file); })) {
            gAhead.push_back(std::make_unique<Entry>());
            gAhead.back()->file = file;
            gAhead.back()->plan = request.plan;
        }
    }
    TopUp();
}

void StartPicturePrefetch(const std::vector<FSSpec>& files) {
    std::vector<tPictureRequest> pictures;
    for (const FSSpec& file : files)
        pictures.push_back(tPictureRequest{file, {}});
    StartPicturePrefetch(pictures);
}

namespace {

// The entry of `file` taken out of the page's list once its job has marked it (the ones before it released), or
// null when the file is not in the list.
std::unique_ptr<Entry> Take(const FSSpec& file) {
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
    {
        std::unique_lock<std::mutex> held(gLock);
        WaitUntilMarked(held, *entry);
    }
    return entry;
}

} // namespace

GWorldPtr TakePrefetchedPicture(const FSSpec& file) {
    std::unique_ptr<Entry> entry = Take(file);
    if (entry == nullptr)
        return nullptr;
    GWorldPtr picture = nullptr;
    // A picture turned half round in place for its frame is not the stored one (a quarter turn has its own).
    const bool asStored = !entry->resize || entry->resize->rotation == 0.0f || QuarterTurn(entry->resize->rotation);
    if (entry->state == State::decoded && asStored)
        std::swap(picture, entry->picture);
    DisposeAll(*entry);
    TopUp();
    return picture;
}

std::optional<tPrefetchedFrame> TakePrefetchedFrame(const FSSpec& file) {
    const auto planned = std::find_if(gAhead.begin(), gAhead.end(), [&file](const auto& e) {
        return sameFile(e->file, file) && e->resize.has_value();
    });
    if (planned == gAhead.end())
        return std::nullopt;
    std::unique_ptr<Entry> entry = Take(file);
    std::optional<tPrefetchedFrame> made;
    if (entry->state == State::decoded) {
        made.emplace();
        made->resize = *entry->resize;
        std::swap(made->picture, QuarterTurn(entry->resize->rotation) ? entry->turned : entry->picture);
        if (entry->framed) {
            std::swap(made->frame, entry->frame);
            ++gFramesResizedAhead;
        }
    }
    DisposeAll(*entry);
    TopUp();
    return made;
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

int FramesResizedAheadCount() {
    return gFramesResizedAhead;
}

void SetPicturePrefetchLimit(int pictures) {
    gLimit = pictures;
}

} // namespace processor
