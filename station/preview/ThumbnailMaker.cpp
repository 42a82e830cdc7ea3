/*
 * Scales picture files into offscreen worlds on a pool of threads. Request queues a job and wakes
 * one worker; Work takes jobs from the front, draws without holding the lock and adds the result
 * to a finished list that TakeFinished empties. One mutex guards the queue, the finished list, the
 * busy count and the stop flag. A world is the caller's once taken; until then this class frees
 * it.
 */
#include "station/preview/ThumbnailMaker.h"

#include "platform/imaging/ImageFiles.h"

#include <algorithm>

GWorldPtr MakeThumbnail(const std::filesystem::path& file, SInt16 maxWidth, SInt16 maxHeight) {
    imaging::ImageFileInfo info;
    if (imaging::ReadImageFileInfo(file, &info) != noErr || info.width <= 0 || info.height <= 0 || maxWidth <= 0 ||
        maxHeight <= 0)
        return nullptr;
    const double scale = std::min(double(maxWidth) / info.width, double(maxHeight) / info.height);
    // Rect runs top, left, bottom, right, so the height comes first. A 400 by 200 picture in a 100
    // by 100 box gets scale 0.25 and becomes 100 by 50; a smaller picture keeps its size, and
    // neither side drops below 1.
    const Rect bounds{0, 0, SInt16(std::max(1.0, info.height * std::min(scale, 1.0))),
                      SInt16(std::max(1.0, info.width * std::min(scale, 1.0)))};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr)
        return nullptr;
    if (imaging::DrawImageFile(file, world) != noErr) {
        DisposeGWorld(world);
        return nullptr;
    }
    return world;
}

ThumbnailMaker::ThumbnailMaker(unsigned workers) {
    for (unsigned i = 0; i < std::max(workers, 1u); ++i)
        fWorkers.emplace_back([this] { Work(); });
}

ThumbnailMaker::~ThumbnailMaker() {
    {
        std::lock_guard lock(fMutex);
        fStopping = true;
        fQueue.clear();
    }
    fWake.notify_all();
    for (std::thread& worker : fWorkers)
        worker.join();
    // Needs no lock: the workers have been joined, so none can add to the list.
    for (const Made& made : fFinished)
        if (made.world != nullptr)
            DisposeGWorld(made.world);
}

void ThumbnailMaker::Request(SInt32 tag, const std::filesystem::path& file, SInt16 maxWidth, SInt16 maxHeight) {
    {
        std::lock_guard lock(fMutex);
        fQueue.push_back(Job{tag, file, maxWidth, maxHeight});
    }
    fWake.notify_one();
}

std::vector<ThumbnailMaker::Made> ThumbnailMaker::TakeFinished() {
    std::lock_guard lock(fMutex);
    std::vector<Made> finished;
    finished.swap(fFinished);
    return finished;
}

size_t ThumbnailMaker::Pending() const {
    std::lock_guard lock(fMutex);
    return fQueue.size() + fBusy;
}

void ThumbnailMaker::CancelQueued() {
    std::lock_guard lock(fMutex);
    fQueue.clear();
}

void ThumbnailMaker::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(fMutex);
            fWake.wait(lock, [this] { return fStopping || !fQueue.empty(); });
            if (fStopping)
                return;
            job = std::move(fQueue.front());
            fQueue.pop_front();
            // Counted under the same lock that took the job, so Pending never misses it between
            // queue and drawing.
            ++fBusy;
        }
        GWorldPtr world = MakeThumbnail(job.file, job.maxWidth, job.maxHeight);
        std::lock_guard lock(fMutex);
        --fBusy;
        if (fStopping) {
            if (world != nullptr)
                DisposeGWorld(world);
            return;
        }
        fFinished.push_back(Made{job.tag, world});
    }
}
