// The print queue's entries and their printing, without the window: up to twenty requests (a canvas of a printer
// kind with the picture or the marked pictures it applies to and a number of copies) collected while the print
// processor is not used and printed one after the other at idle time, or all sent at once as background jobs.
// The window (TPrintQueueWindow) shows the entries, asks the operator and fills the calls.
#pragma once

#include "foundation/PrinterKindTable.h"
#include "prefs/PrinterKinds.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cocoa {
class PlistValue;
}

// One request of the queue; the canvas is a copy taken when the request was added.
struct tPrintQueueStruct {
    tPrinterType printerKind = 0;
    tNewCanvasSizesVersion14 canvas{};
    SInt16 quantity = 1;
    long imageNumber = 0;
    // For a canvas of marked pictures, the numbers marked when the request was added, in list order.
    std::vector<long> markedImages;
    // The files of those pictures (empty when the station names none): a number is only a place in the list, and
    // the list may have changed, or the program started again, before the request prints.
    std::string picture;
    std::vector<std::string> markedPictures;
};

// What the queue asks of the station.
struct PrintQueueCalls {
    std::function<bool()> processorRunning;
    std::function<tPrinterType()> printerKind;
    std::function<const tNewCanvasSizesVersion14*()> currentCanvas;
    std::function<long()> imageCount;
    // The numbers of the marked pictures of the current list, first to last.
    std::function<std::vector<long>()> markedImages;
    // The operator is asked whether an entry equal to an earlier one is added anyway.
    std::function<bool(const tPrintQueueStruct& earlier)> addDuplicateAnyway;
    // Marks exactly these pictures of the current list (a canvas of marked pictures prints them).
    std::function<void(const std::vector<long>&)> markOnly;
    // Prints one request: 0 when done. Through the processor as background jobs, else in the foreground.
    std::function<SInt16(const tPrintQueueStruct&, bool throughProcessor)> print;
    // The file of picture n of the current list, and the number of a file's picture (0 when the list has none).
    std::function<std::string(long number)> pictureFile;
    std::function<long(const std::string& file)> pictureNumber;
};

class PrintQueue {
public:
    static constexpr int kCapacity = 20;
    static constexpr SInt16 kModeSelectedImage = 1;
    static constexpr SInt16 kModeMarkedImages = 2;
    static constexpr SInt16 kModeAllImages = 3;

    enum class Added { Yes, ProcessorRunning, KindWithoutQueue, Full, TooFewMarked, Cancelled, NoSuchImage };
    enum class Step { Stopped, Busy, Printed, Failed };
    // The operator's answer to a failed print of the running queue.
    enum class AfterFailure { RemoveEntry, Retry, Stop };

    explicit PrintQueue(PrintQueueCalls calls) : fCalls(std::move(calls)) {}

    // The current canvas of the current printer kind for the picture, checked as the operator is told.
    Added Add(long imageNumber);
    // A dropped picture: numbers that are not one of the current list's pictures add nothing.
    Added AddDropped(long imageNumber);

    SInt16 Count() const { return fCount; }
    // Entry of row 1 … Count() (quantities: of any slot 1 … 20, kept for the entry later added there).
    const tPrintQueueStruct& Row(SInt16 row) const { return fEntries[size_t(row - 1)]; }
    void SetQuantity(SInt16 row, SInt16 quantity) { fEntries[size_t(row - 1)].quantity = quantity; }
    // Later entries move up one row, their quantities with them; the last slot keeps its own.
    void Remove(SInt16 row);
    // Swaps two rows (1 … Count()); false when either lies outside the queue.
    bool Swap(SInt16 row, SInt16 other);

    void Start();
    void Stop() { fRunning = false; }
    bool IsRunning() const { return fRunning; }
    bool IsReadyForNext() const { return fReadyForNext; }

    // One idle call of a running queue: the first entry is printed and, when done, removed. A failure stops the
    // queue until the operator's answer is given to ResolveFailure.
    Step DoIdleStep();
    void ResolveFailure(AfterFailure answer);
    // Sends every entry, first to last, to the processor; stops at the first that fails, which stays with the
    // rest. The number sent.
    SInt16 SendAllToProcessor();

    // What a restart needs: every slot's quantity and each entry's printer kind, canvas and pictures.
    cocoa::PlistValue Saved() const;
    // Takes a saved queue back in place of this one; a value of another form leaves the queue empty. Each entry's
    // numbers are those of its pictures in the current list (a picture the list does not hold is looked for again
    // when the entry prints).
    void Restore(const cocoa::PlistValue& saved);

private:
    SInt16 PrintFirst(bool throughProcessor);
    // Finds the entry's pictures in the current list again; false when one of them is no longer there.
    bool Locate(tPrintQueueStruct& entry) const;

    PrintQueueCalls fCalls;
    std::array<tPrintQueueStruct, kCapacity> fEntries{};
    SInt16 fCount = 0;
    bool fRunning = false;
    bool fReadyForNext = true;
};

// The queue's file, written whole beside its place and renamed over it; false when it could not be written (the
// old file is then as it was).
bool WritePrintQueueFile(const PrintQueue& queue, const std::filesystem::path& file);
// Reads the queue's file into the queue; false (the queue left as it was) when there is none or it cannot be read.
bool ReadPrintQueueFile(PrintQueue& queue, const std::filesystem::path& file);
