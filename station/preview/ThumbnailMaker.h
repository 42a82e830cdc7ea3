// Thumbnails made off the main thread: requests go to a pool of workers, each reads its picture file reduced to
// the thumbnail's size (JPEGs decoded reduced by the decoder itself) into a world of its own; the main thread
// takes the finished ones when it has time, so the event loop never waits for a picture.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

class ThumbnailMaker {
public:
    explicit ThumbnailMaker(unsigned workers);
    // Stops the workers after the picture each is reading; the thumbnails nobody took are freed.
    ~ThumbnailMaker();
    ThumbnailMaker(const ThumbnailMaker&) = delete;
    ThumbnailMaker& operator=(const ThumbnailMaker&) = delete;

    // The thumbnail of the file, fitted into maxWidth × maxHeight with its proportions; `tag` names it again.
    void Request(SInt32 tag, const std::filesystem::path& file, SInt16 maxWidth, SInt16 maxHeight);
    struct Made {
        SInt32 tag;
        GWorldPtr world; // the caller's; null when the file could not be read
    };
    // The thumbnails finished since the last call, in the order they were finished.
    std::vector<Made> TakeFinished();
    // Requests not yet finished (queued or being read).
    size_t Pending() const;
    // Drops the requests no worker has started.
    void CancelQueued();

private:
    struct Job {
        SInt32 tag;
        std::filesystem::path file;
        SInt16 maxWidth, maxHeight;
    };
    void Work();

    mutable std::mutex fMutex;
    std::condition_variable fWake;
    std::deque<Job> fQueue;
    std::vector<Made> fFinished;
    size_t fBusy = 0;
    bool fStopping = false;
    std::vector<std::thread> fWorkers;
};

// The file's picture fitted into the box, read reduced; null when it cannot be read.
GWorldPtr MakeThumbnail(const std::filesystem::path& file, SInt16 maxWidth, SInt16 maxHeight);
