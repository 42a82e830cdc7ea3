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
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace processor {

namespace {

enum class State { waiting, notAhead, decoding, decoded, failed };

// One frame's drawing done by a job once its picture is decoded and turned (see tFrameResize): the crop offscreen
// (null without a crop step) and the frame's part, holding the drawing once `framed`.
struct FrameWork {
    tFrameResize resize;
    GWorldPtr cropped = nullptr;
    GWorldPtr frame = nullptr;
    bool framed = false; // set by its job before the entry is marked
};

struct Entry {
    FSSpec file{};
    std::vector<FrameResizePlan> plans;
    State state = State::waiting;
    bool skip = false; // released before its job began: the job decodes nothing
    std::optional<tOpaquePicture> source;
    SInt16 eighths = 8; // the scale the picture is decoded at
    GWorldPtr picture = nullptr;
    // The frames' drawings made by the plans when the job begins, all of one rotation: the quarter turn's
    // offscreen (null for no turn or a half turn, done in place) and the print's quarter turn of that (null when
    // no frame turns for the print), shared by the frames.
    std::vector<FrameWork> frames;
    Float32 rotation = 0;
    SInt16 printTurn = 0;
    GWorldPtr turned = nullptr;
    GWorldPtr forPrint = nullptr;
    // While the frames' jobs (and the print turn's bands) run, the pictures they share are held locked for all of
    // them, so no job changes a lock another relies on.
    std::unique_ptr<LockedGWorldInfo> turnedLock;
    std::unique_ptr<LockedGWorldInfo> forPrintLock;
    int turning = 0; // the print turn's bands not finished, under gLock
    int running = 0; // the frames' jobs not finished, under gLock
};

bool QuarterTurn(Float32 rotation) {
    return rotation == 90.0f || rotation == 270.0f;
}

void DisposeFrames(std::vector<FrameWork>& frames) {
    for (FrameWork& work : frames) {
        work.cropped = myDisposeGWorld(work.cropped, false);
        work.frame = myDisposeGWorld(work.frame, false);
    }
    frames.clear();
}

void DisposeAll(Entry& entry) {
    entry.picture = myDisposeGWorld(entry.picture, false);
    entry.turned = myDisposeGWorld(entry.turned, false);
    entry.forPrint = myDisposeGWorld(entry.forPrint, false);
    DisposeFrames(entry.frames);
}

// A frame's part drawn ahead and not taken yet; released at the page's end.
struct MadeFrame {
    FSSpec file{};
    tFrameResize resize;
    GWorldPtr frame = nullptr;
};

std::mutex gLock;
std::condition_variable gMarked;
std::deque<std::unique_ptr<Entry>> gAhead;     // the page's files not taken yet, in order
std::deque<std::unique_ptr<Entry>> gReleasing; // released while their job had not marked them
std::vector<MadeFrame> gMade;                  // job thread only
// The page's files with the scales their requests need and, once asked, the scale they are decoded at.
struct PageFile {
    FSSpec file{};
    std::vector<DecodeScale> scales;
    std::optional<SInt16> eighths;
};
std::vector<PageFile> gPage; // job thread only
int gLimit = 0;
int gFramesResizedAhead = 0;

bool sameFile(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && a.name[0] == b.name[0] &&
           std::memcmp(a.name + 1, b.name + 1, a.name[0]) == 0;
}

bool sameRect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool sameSize(const Rect& a, const Rect& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

// The turn by the frames' rotation on the worker, into the offscreen the job thread made, as the frames' drawing
// turns it (the same pixel moves). False when it failed: the picture is then neither as stored nor as the frames
// want it.
bool Turn(Entry& entry) {
    if (QuarterTurn(entry.rotation))
        return rotateImage90Degrees(entry.rotation == 90.0f ? 2 : 1, entry.picture, entry.turned);
    return entry.rotation == 0.0f || rotateImage180Degrees(entry.picture);
}

GWorldPtr Turned(const Entry& entry) {
    return QuarterTurn(entry.rotation) ? entry.turned : entry.picture;
}

// The bounds the turned picture (or the one turned for the print) has at the picture's own size: the frames'
// parts are given on it.
Rect StoredBounds(const Entry& entry, bool forPrint) {
    const bool across = QuarterTurn(entry.rotation) != forPrint;
    const SInt16 width = SInt16(entry.source->info.width), height = SInt16(entry.source->info.height);
    return across ? Rect{0, 0, width, height} : Rect{0, 0, height, width};
}

// One frame's drawing from the turned picture, which the entry holds locked: the crop step when there is one, then
// the resize into the frame's part.
bool DrawFrame(const Entry& entry, FrameWork& work) {
    const tFrameResize& resize = work.resize;
    const bool forPrint = resize.printTurn != 0;
    const LockedGWorldInfo& locked = forPrint ? *entry.forPrintLock : *entry.turnedLock;
    const Rect port = myGetPortRect(forPrint ? entry.forPrint : Turned(entry));
    // The parts of the picture are the stored picture's, taken to the picture as decoded.
    const Rect stored = StoredBounds(entry, forPrint);
    if (work.cropped == nullptr)
        return ResizePartOnThisThread(locked.info, port, DecodedPart(resize.from, stored, port), work.frame,
                                      myGetPortRect(work.frame), resize.filter);
    // The crop is of the picture's pixels too: it was made, and its parts are taken, alike.
    const Rect cropFrom = DecodedPart(resize.cropFrom, stored, port), cropTo = DecodedPart(resize.cropTo, stored, port);
    const bool copied = sameSize(cropFrom, cropTo)
                            ? CopyPartOnThisThread(locked.info, port, cropFrom, work.cropped, cropTo)
                            : ResizePartOnThisThread(locked.info, port, cropFrom, work.cropped, cropTo, resize.filter);
    return copied &&
           ResizeOnThisThread(work.cropped, DecodedPart(resize.from, stored, port), work.frame, resize.filter);
}

// Caller holds gLock: one of the entry's frame jobs has finished; the last one lets the shared pictures go and
// marks the entry.
void FinishOne(Entry& entry) {
    if (--entry.running == 0) {
        entry.turnedLock.reset();
        entry.forPrintLock.reset();
        entry.state = State::decoded;
        gMarked.notify_all();
    }
}

bool Skipped(const Entry& entry) {
    const std::lock_guard<std::mutex> held(gLock);
    return entry.skip;
}

void FrameJob(void* parameter, void* index) {
    auto* entry = static_cast<Entry*>(parameter);
    FrameWork& work = entry->frames[size_t(reinterpret_cast<std::uintptr_t>(index))];
    if (!Skipped(*entry))
        work.framed = DrawFrame(*entry, work);
    const std::lock_guard<std::mutex> held(gLock);
    FinishOne(*entry);
}

// The frames drawn side by side: the first on this worker, the others in jobs of their own.
void StartFrames(Entry& entry) {
    {
        const std::lock_guard<std::mutex> held(gLock);
        entry.running = int(entry.frames.size());
    }
    for (size_t i = 1; i < entry.frames.size(); ++i)
        if (MPJobs_Submit(FrameJob, &entry, reinterpret_cast<void*>(std::uintptr_t(i))) != noErr)
            FrameJob(&entry, reinterpret_cast<void*>(std::uintptr_t(i)));
    FrameJob(&entry, nullptr);
}

// The print turn of a 24-megapixel picture takes longer than a frame's resize and every frame of a picture turned
// for the print waits for it, so it is cut into bands of whole tiles of destination rows, one job each; the last
// band to finish starts the frames.
constexpr int kTurnTile = 64;

int TurnBands(const Entry& entry) {
    const int rows = entry.forPrintLock->info.height;
    const int tiles = (rows + kTurnTile - 1) / kTurnTile;
    return std::max(1, std::min(MPJobs_WorkerCount(), tiles));
}

void TurnBandJob(void* parameter, void* band) {
    auto* entry = static_cast<Entry*>(parameter);
    if (!Skipped(*entry)) {
        const int rows = entry->forPrintLock->info.height, bands = TurnBands(*entry);
        const int tiles = (rows + kTurnTile - 1) / kTurnTile;
        const int b = int(reinterpret_cast<std::uintptr_t>(band));
        const int first = tiles * b / bands * kTurnTile, end = tiles * (b + 1) / bands * kTurnTile;
        turnImageRows90Degrees(entry->printTurn, entry->turnedLock->info, entry->forPrintLock->info, first, end);
    }
    bool last = false;
    {
        const std::lock_guard<std::mutex> held(gLock);
        last = --entry->turning == 0;
    }
    if (last)
        StartFrames(*entry);
}

// Decodes and turns the picture, then draws its frames.
void DecodeJob(void* parameter, void*) {
    auto* entry = static_cast<Entry*>(parameter);
    bool drawn = !Skipped(*entry) && DrawOpaquePicture(*entry->source, entry->picture, entry->eighths);
    if (drawn && !entry->frames.empty()) {
        drawn = Turn(*entry);
        if (drawn) {
            entry->turnedLock = std::make_unique<LockedGWorldInfo>(Turned(*entry));
            if (entry->printTurn != 0)
                entry->forPrintLock = std::make_unique<LockedGWorldInfo>(entry->forPrint);
            drawn = entry->turnedLock->ok && (entry->forPrintLock == nullptr || entry->forPrintLock->ok);
        }
    }
    if (!drawn || entry->frames.empty()) {
        entry->turnedLock.reset();
        entry->forPrintLock.reset();
        const std::lock_guard<std::mutex> held(gLock);
        entry->state = drawn ? State::decoded : State::failed;
        gMarked.notify_all();
        return;
    }
    if (entry->printTurn == 0) {
        StartFrames(*entry);
        return;
    }
    const int bands = TurnBands(*entry);
    {
        const std::lock_guard<std::mutex> held(gLock);
        entry->turning = bands;
    }
    for (int b = 1; b < bands; ++b)
        if (MPJobs_Submit(TurnBandJob, entry, reinterpret_cast<void*>(std::uintptr_t(b))) != noErr)
            TurnBandJob(entry, reinterpret_cast<void*>(std::uintptr_t(b)));
    TurnBandJob(entry, nullptr);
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

// An offscreen the job writes whole, so it is not erased first.
GWorldPtr Unerased(SInt32 width, SInt32 height) {
    const Rect size{0, 0, SInt16(height), SInt16(width)};
    GWorldPtr made = nullptr;
    return NewGWorld(&made, 32, &size, nullptr, nullptr, 0) == noErr ? made : nullptr;
}

// The offscreens of the frames' drawings, made here on the job thread; a frame without them (no plan, no drawing,
// another turn, no memory) is drawn on the job thread, and without any the entry only decodes.
void PlanFrames(Entry& entry) {
    // The plans are given the picture's own size; the offscreens of its turns are those of the picture decoded.
    const SInt32 width = entry.source->info.width, height = entry.source->info.height;
    const Rect decoded = myGetPortRect(entry.picture);
    const SInt32 decodedWidth = decoded.right - decoded.left, decodedHeight = decoded.bottom - decoded.top;
    bool first = true;
    for (const FrameResizePlan& plan : entry.plans) {
        if (!plan)
            continue;
        const std::optional<tFrameResize> resize = plan(width, height);
        if (!resize)
            continue;
        const bool quarter = QuarterTurn(resize->rotation);
        if (first) {
            // The first drawing fixes how the picture is turned.
            first = false;
            entry.rotation = resize->rotation;
            if (quarter && (entry.turned = Unerased(decodedHeight, decodedWidth)) == nullptr)
                break;
        } else if (resize->rotation != entry.rotation) {
            continue;
        }
        if (resize->printTurn != 0 && entry.printTurn != 0 && resize->printTurn != entry.printTurn)
            continue;
        if (resize->printTurn != 0 && entry.forPrint == nullptr) {
            entry.forPrint = quarter ? Unerased(decodedWidth, decodedHeight) : Unerased(decodedHeight, decodedWidth);
            if (entry.forPrint == nullptr)
                continue;
            entry.printTurn = resize->printTurn;
        }
        FrameWork work;
        work.resize = *resize;
        work.frame = Unerased(resize->to.right - resize->to.left, resize->to.bottom - resize->to.top);
        // The crop starts as the drawing on the job thread makes it: the crop step need not fill it. A crop that
        // is the whole picture copied whole holds the picture's very pixels, so the frame is resized from the
        // picture itself.
        const bool quarterMore = resize->printTurn != 0;
        const SInt32 turnedWidth = quarter != quarterMore ? height : width;
        const SInt32 turnedHeight = quarter != quarterMore ? width : height;
        const Rect whole{0, 0, SInt16(turnedHeight), SInt16(turnedWidth)};
        const bool cropStep =
            resize->crop.right > resize->crop.left && resize->crop.bottom > resize->crop.top &&
            !(sameRect(resize->crop, whole) && sameRect(resize->cropFrom, whole) && sameRect(resize->cropTo, whole));
        if (cropStep) {
            // Of the picture's pixels, so as the picture is decoded.
            const Rect crop = DecodedPart(resize->crop, whole, DecodedBounds(whole, entry.eighths));
            work.cropped = myNewGWorld(&crop);
        }
        if (work.frame == nullptr || (cropStep && work.cropped == nullptr)) {
            std::vector<FrameWork> unmade{work};
            DisposeFrames(unmade);
            continue;
        }
        entry.frames.push_back(work);
    }
    if (entry.frames.empty()) {
        entry.rotation = 0;
        entry.printTurn = 0;
        entry.turned = myDisposeGWorld(entry.turned, false);
        entry.forPrint = myDisposeGWorld(entry.forPrint, false);
    }
}

// On the job thread: the offscreens are made here, the decoding goes to the pool. A file of another route, an
// offscreen that cannot be made or a job the queue refuses leave the entry to the plain read.
void Begin(Entry& entry) {
    entry.state = State::notAhead;
    entry.source = FindOpaquePicture(entry.file);
    if (!entry.source || entry.source->info.format == imaging::ImageFileFormat::pict)
        return;
    const SInt32 width = entry.source->info.width, height = entry.source->info.height;
    entry.eighths = OpaquePictureEighths(*entry.source, PageDecodeEighths(entry.file, width, height).value_or(8));
    // The plain read's offscreen without its erasing: the decode writes every pixel, and the new world's colours
    // are already black on white. Erasing 96 MB here would keep the job thread from starting the next decode; the
    // pages are touched first by the decode on its worker instead. A picture too large for the memory left is not
    // decoded ahead (the plain read then shows why).
    const Rect bounds = DecodedBounds(Rect{0, 0, SInt16(height), SInt16(width)}, entry.eighths);
    if (NewGWorld(&entry.picture, 32, &bounds, nullptr, nullptr, 0) != noErr || entry.picture == nullptr) {
        entry.picture = nullptr;
        return;
    }
    PlanFrames(entry);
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

bool operator==(const tFrameResize& a, const tFrameResize& b) {
    return a.rotation == b.rotation && sameRect(a.from, b.from) && sameRect(a.to, b.to) && a.filter == b.filter &&
           a.printTurn == b.printTurn && sameRect(a.crop, b.crop) && sameRect(a.cropFrom, b.cropFrom) &&
           sameRect(a.cropTo, b.cropTo);
}

void StartPicturePrefetch(const std::vector<tPictureRequest>& pictures) {
    ReleasePrefetchedPictures();
    gFramesResizedAhead = 0;
    for (const tPictureRequest& request : pictures) {
        const auto same = std::find_if(gPage.begin(), gPage.end(),
                                       [&request](const PageFile& p) { return sameFile(p.file, request.file); });
        PageFile& page = same != gPage.end() ? *same : gPage.emplace_back(PageFile{request.file, {}, {}});
        page.scales.push_back(request.scale);
    }
    if (!gThreaded || MPJobs_WorkerCount() == 0 || Limit() <= 0)
        return;
    for (const tPictureRequest& request : pictures) {
        const FSSpec& file = request.file;
        const auto same =
            std::find_if(gAhead.begin(), gAhead.end(), [&file](const auto& e) { return sameFile(e->file, file); });
        if (same != gAhead.end()) {
            (*same)->plans.push_back(request.plan);
            continue;
        }
        gAhead.push_back(std::make_unique<Entry>());
        gAhead.back()->file = file;
        gAhead.back()->plans.push_back(request.plan);
    }
    TopUp();
}

void StartPicturePrefetch(const std::vector<FSSpec>& files) {
    std::vector<tPictureRequest> pictures;
    for (const FSSpec& file : files)
        pictures.push_back(tPictureRequest{file, {}, {}});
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
    // The frames drawn wait for their own frames' turns.
    if (entry->state == State::decoded)
        for (FrameWork& work : entry->frames)
            if (work.framed) {
                gMade.push_back(MadeFrame{entry->file, work.resize, work.frame});
                work.frame = nullptr;
            }
    return entry;
}

void ReleaseMadeFrames() {
    for (MadeFrame& made : gMade)
        myDisposeGWorld(made.frame, false);
    gMade.clear();
}

} // namespace

GWorldPtr TakePrefetchedPicture(const FSSpec& file, SInt16 least, SInt16* eighths) {
    std::unique_ptr<Entry> entry = Take(file);
    if (entry == nullptr)
        return nullptr;
    GWorldPtr picture = nullptr;
    // A picture turned half round in place for its frame is not the stored one (a quarter turn has its own).
    const bool asStored = entry->rotation == 0.0f || QuarterTurn(entry->rotation);
    if (entry->state == State::decoded && asStored && entry->eighths >= least) {
        std::swap(picture, entry->picture);
        if (eighths != nullptr)
            *eighths = entry->eighths;
    }
    DisposeAll(*entry);
    TopUp();
    return picture;
}

std::optional<tPrefetchedFrame> TakePrefetchedFrame(const FSSpec& file) {
    const auto planned = std::find_if(gAhead.begin(), gAhead.end(),
                                      [&file](const auto& e) { return sameFile(e->file, file) && !e->frames.empty(); });
    if (planned == gAhead.end())
        return std::nullopt;
    std::unique_ptr<Entry> entry = Take(file);
    std::optional<tPrefetchedFrame> made;
    if (entry->state == State::decoded) {
        made.emplace();
        made->rotation = entry->rotation;
        made->eighths = entry->eighths;
        std::swap(made->picture, QuarterTurn(entry->rotation) ? entry->turned : entry->picture);
    }
    DisposeAll(*entry);
    TopUp();
    return made;
}

GWorldPtr TakeFrameMadeAhead(const FSSpec& file, const tFrameResize& resize) {
    const auto found = std::find_if(gMade.begin(), gMade.end(), [&file, &resize](const MadeFrame& made) {
        return sameFile(made.file, file) && made.resize == resize;
    });
    if (found == gMade.end())
        return nullptr;
    GWorldPtr frame = found->frame;
    gMade.erase(found);
    ++gFramesResizedAhead;
    return frame;
}

std::optional<SInt16> PageDecodeEighths(const FSSpec& file, SInt32 width, SInt32 height) {
    const auto found =
        std::find_if(gPage.begin(), gPage.end(), [&file](const PageFile& p) { return sameFile(p.file, file); });
    if (found == gPage.end())
        return std::nullopt;
    if (!found->eighths) {
        SInt16 most = 1;
        for (const DecodeScale& scale : found->scales)
            most = std::max<SInt16>(most, scale ? std::clamp<SInt16>(scale(width, height), 1, 8) : SInt16(8));
        found->eighths = most;
    }
    return found->eighths;
}

void ReleasePrefetchedPictures() {
    gPage.clear();
    ReleaseMadeFrames();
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
