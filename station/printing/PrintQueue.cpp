#include "station/printing/PrintQueue.h"

#include "foundation/PrinterKindTable.h"

#include <cstring>

namespace {

bool SameName(const Str31& a, const Str31& b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

} // namespace

PrintQueue::Added PrintQueue::Add(long imageNumber) {
    if (fCalls.processorRunning && fCalls.processorRunning())
        return Added::ProcessorRunning;
    const tPrinterType kind = fCalls.printerKind ? fCalls.printerKind() : tPrinterType(0);
    // Flash output and the system printer print through their own windows, never one after the other here.
    if (kind == kFlashKind || kind == kSystemPrinterKind)
        return Added::KindWithoutQueue;
    if (fCount >= kCapacity)
        return Added::Full;
    const tNewCanvasSizesVersion14* canvas = fCalls.currentCanvas ? fCalls.currentCanvas() : nullptr;
    if (canvas == nullptr)
        return Added::Cancelled;
    std::vector<long> marked;
    if (canvas->printMode == kModeMarkedImages) {
        marked = fCalls.markedImages ? fCalls.markedImages() : std::vector<long>{};
        if (long(marked.size()) < canvas->minimumMarked)
            return Added::TooFewMarked;
    }
    if (canvas->printMode == kModeSelectedImage) {
        for (SInt16 i = fCount; i-- > 0;) {
            const tPrintQueueStruct& earlier = fEntries[size_t(i)];
            if (earlier.printerKind == kind && earlier.imageNumber == imageNumber &&
                SameName(earlier.canvas.name, canvas->name)) {
                if (fCalls.addDuplicateAnyway && !fCalls.addDuplicateAnyway(earlier))
                    return Added::Cancelled;
                break;
            }
        }
    }
    tPrintQueueStruct& entry = fEntries[size_t(fCount)];
    entry.printerKind = kind;
    entry.canvas = *canvas;
    entry.imageNumber = imageNumber;
    entry.markedImages = canvas->printMode == kModeMarkedImages ? std::move(marked) : std::vector<long>{};
    ++fCount;
    return Added::Yes;
}

PrintQueue::Added PrintQueue::AddDropped(long imageNumber) {
    // A drop from another program carries whatever number it likes; only the list's own pictures are queued.
    const long count = fCalls.imageCount ? fCalls.imageCount() : 0;
    if (imageNumber < 1 || imageNumber > count)
        return Added::NoSuchImage;
    return Add(imageNumber);
}

void PrintQueue::Remove(SInt16 row) {
    if (row < 1 || row > fCount)
        return;
    fEntries[size_t(row - 1)].markedImages.clear();
    for (int k = row; k < kCapacity; ++k)
        fEntries[size_t(k - 1)] = fEntries[size_t(k)];
    // The last slot keeps its quantity, but no list of another entry.
    fEntries[kCapacity - 1].markedImages.clear();
    --fCount;
}

bool PrintQueue::Swap(SInt16 row, SInt16 other) {
    if (row < 1 || other < 1 || row > fCount || other > fCount)
        return false;
    std::swap(fEntries[size_t(row - 1)], fEntries[size_t(other - 1)]);
    return true;
}

void PrintQueue::Start() {
    fRunning = true;
    fReadyForNext = true;
}

SInt16 PrintQueue::PrintFirst(bool throughProcessor) {
    const tPrintQueueStruct& first = fEntries[0];
    if (first.canvas.printMode == kModeMarkedImages && fCalls.markOnly)
        fCalls.markOnly(first.markedImages);
    return fCalls.print ? fCalls.print(first, throughProcessor) : SInt16(-1);
}

PrintQueue::Step PrintQueue::DoIdleStep() {
    if (!fRunning)
        return Step::Stopped;
    if (fCount == 0) {
        Stop();
        return Step::Stopped;
    }
    if (!fReadyForNext)
        return Step::Busy;
    fReadyForNext = false;
    const SInt16 result = PrintFirst(false);
    fReadyForNext = true;
    if (result != 0) {
        fRunning = false;
        return Step::Failed;
    }
    Remove(1);
    return Step::Printed;
}

void PrintQueue::ResolveFailure(AfterFailure answer) {
    switch (answer) {
    case AfterFailure::Stop:
        Stop();
        return;
    case AfterFailure::RemoveEntry:
        Remove(1);
        fRunning = true;
        return;
    case AfterFailure::Retry:
        fRunning = true;
        return;
    }
}

SInt16 PrintQueue::SendAllToProcessor() {
    SInt16 sent = 0;
    while (fCount > 0) {
        if (PrintFirst(true) != 0)
            break;
        Remove(1);
        ++sent;
    }
    return sent;
}
