/*
 * Collects print requests in a fixed array, whose first fCount slots are the entries, and prints
 * them from the front. Add copies the current canvas and the pictures' files into the next free
 * slot. DoIdleStep, once Start has run, prints one entry a call, while SendAllToProcessor empties
 * the queue in one go; both go through PrintFirst, which finds the pictures again with Locate, and
 * both remove the entry only after a result of 0. Saved and Restore turn the slots into a property
 * list and back for the two file functions at the end.
 */
#include "station/printing/PrintQueue.h"

#include "foundation/PrinterKindTable.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/CanvasCodec.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares the length byte and then only that many characters, so bytes left behind the end of a
// name do not count.
bool SameName(const Str31& a, const Str31& b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

constexpr std::int64_t kSavedVersion = 1;

// File names are stored as raw bytes, so they need not be valid in any text encoding; TextOf
// brings them back byte for byte.
cocoa::PlistData BytesOf(const std::string& text) {
    return cocoa::PlistData(text.begin(), text.end());
}

// A missing value or one of another type gives an empty string, which Locate takes as a picture
// without a file when it is the entry's own picture.
std::string TextOf(const cocoa::PlistValue* value) {
    if (value == nullptr || !value->isData())
        return {};
    return std::string(value->data().begin(), value->data().end());
}

std::int64_t IntegerOf(const cocoa::PlistValue* value, std::int64_t otherwise) {
    return value != nullptr && value->isInteger() ? value->integer() : otherwise;
}

cocoa::PlistData CanvasBytes(const tNewCanvasSizesVersion14& canvas) {
    CBufferStream_AC stream(kCanvasInitialBuffer);
    WriteCanvasValue(stream, canvas);
    // The buffer can be longer than what was written, so the copy ends at the stream position.
    const std::vector<UInt8>& buffer = stream.GetBuffer();
    return cocoa::PlistData(buffer.begin(), buffer.begin() + stream.GetPosition());
}

bool CanvasFrom(const cocoa::PlistValue* value, tNewCanvasSizesVersion14& canvas) {
    if (value == nullptr || !value->isData())
        return false;
    // Damaged bytes can make the read throw. The canvas may then be partly filled, so a caller
    // that gets false must not use it.
    try {
        CBufferStream_AC stream(value->data().data(), long(value->data().size()));
        ReadCanvasValue(stream, canvas);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// Nothing is written to a slot until the last check has passed, so each refusal leaves the queue
// as it was.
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
        // With a minimum of 3 and two pictures marked the request is refused. Without a
        // markedImages call the list is empty, which passes only a minimum of 0 or less.
        if (long(marked.size()) < canvas->minimumMarked)
            return Added::TooFewMarked;
    }
    // Only a canvas of the selected picture is compared with earlier entries. The search runs from
    // the newest entry back (with three entries: slots 2, 1, 0) and ends at the first match, so
    // the operator is asked once at most.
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
    // The quantity is left alone on purpose: it belongs to the slot and may have been set there
    // before the request came.
    tPrintQueueStruct& entry = fEntries[size_t(fCount)];
    entry.printerKind = kind;
    entry.canvas = *canvas;
    entry.imageNumber = imageNumber;
    entry.markedImages = canvas->printMode == kModeMarkedImages ? std::move(marked) : std::vector<long>{};
    entry.picture = fCalls.pictureFile ? fCalls.pictureFile(imageNumber) : std::string();
    // The files are appended below, so the vector must start empty to pair up with markedImages.
    entry.markedPictures.clear();
    if (fCalls.pictureFile)
        for (long number : entry.markedImages)
            entry.markedPictures.push_back(fCalls.pictureFile(number));
    ++fCount;
    return Added::Yes;
}

PrintQueue::Added PrintQueue::AddDropped(long imageNumber) {
    // A drop from another program carries whatever number it likes; only the list's own pictures are queued.
    const long count = fCalls.imageCount ? fCalls.imageCount() : 0;
    // Without an imageCount call the count is 0 and every drop is refused.
    if (imageNumber < 1 || imageNumber > count)
        return Added::NoSuchImage;
    return Add(imageNumber);
}

void PrintQueue::Remove(SInt16 row) {
    if (row < 1 || row > fCount)
        return;
    fEntries[size_t(row - 1)].markedImages.clear();
    // Runs over the whole array, not just the entries, because the quantities of unused slots move
    // up too. Removing row 2 copies slot 2 into slot 1 and so on, up to slot 19 into slot 18.
    for (int k = row; k < kCapacity; ++k)
        fEntries[size_t(k - 1)] = fEntries[size_t(k)];
    // The last slot keeps its quantity, but no pictures of another entry.
    tPrintQueueStruct& last = fEntries[kCapacity - 1];
    last.markedImages.clear();
    last.markedPictures.clear();
    last.picture.clear();
    --fCount;
}

bool PrintQueue::Swap(SInt16 row, SInt16 other) {
    if (row < 1 || other < 1 || row > fCount || other > fCount)
        return false;
    std::swap(fEntries[size_t(row - 1)], fEntries[size_t(other - 1)]);
    return true;
}

// An empty queue may be started; the next idle step stops it again.
void PrintQueue::Start() {
    fRunning = true;
    fReadyForNext = true;
}

bool PrintQueue::Locate(tPrintQueueStruct& entry) const {
    // With no way to look a file up, the stored numbers stand as they are.
    if (!fCalls.pictureNumber)
        return true;
    if (entry.canvas.printMode == kModeSelectedImage && !entry.picture.empty()) {
        const long number = fCalls.pictureNumber(entry.picture);
        if (number < 1)
            return false;
        entry.imageNumber = number;
    }
    if (entry.canvas.printMode == kModeMarkedImages && !entry.markedPictures.empty()) {
        // The numbers are gathered apart, so one missing picture leaves the entry's old numbers
        // whole.
        std::vector<long> numbers;
        for (const std::string& file : entry.markedPictures) {
            const long number = fCalls.pictureNumber(file);
            if (number < 1)
                return false;
            numbers.push_back(number);
        }
        // The list may have been reordered since: files once at 2 and 5 that now stand at 7 and 3
        // give 3, 7. markedPictures keeps its order, so the two vectors no longer pair up by
        // index.
        std::sort(numbers.begin(), numbers.end());
        entry.markedImages = std::move(numbers);
    }
    return true;
}

// Needs at least one entry; both callers check fCount first.
SInt16 PrintQueue::PrintFirst(bool throughProcessor) {
    tPrintQueueStruct& first = fEntries[0];
    // A picture that left the list is not replaced by whichever picture took its place.
    if (!Locate(first))
        return -1;
    // A canvas of marked pictures prints what is marked in the list, so the marks must be set
    // before the print. The marks that were there are not put back here.
    if (first.canvas.printMode == kModeMarkedImages && fCalls.markOnly)
        fCalls.markOnly(first.markedImages);
    // A queue without a print call reports failure, so the entry is kept and not dropped
    // unprinted.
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
    // Lowered for the length of the print, so that an idle call arriving from inside it gets Busy
    // and does not print the same entry twice.
    fReadyForNext = false;
    const SInt16 result = PrintFirst(false);
    fReadyForNext = true;
    if (result != 0) {
        // The failed entry stays first, where ResolveFailure expects it.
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
        // If this was the last entry, the queue still runs on and the next idle step stops it.
        Remove(1);
        fRunning = true;
        return;
    case AfterFailure::Retry:
        // The same entry is printed again, with its pictures looked up afresh.
        fRunning = true;
        return;
    }
}

SInt16 PrintQueue::SendAllToProcessor() {
    SInt16 sent = 0;
    // As for a print of the running queue: the request being sent stays first until it is sent.
    fReadyForNext = false;
    // Each round either removes an entry or leaves the loop, so it ends. If the third of five
    // requests fails, 2 is returned and three remain, the failed one first.
    while (fCount > 0) {
        if (PrintFirst(true) != 0)
            break;
        Remove(1);
        ++sent;
    }
    fReadyForNext = true;
    return sent;
}

cocoa::PlistValue PrintQueue::Saved() const {
    cocoa::PlistArray quantities;
    // Written for all slots, apart from the entries, since a slot without an entry has a quantity
    // too.
    for (const tPrintQueueStruct& slot : fEntries)
        quantities.emplace_back(int(slot.quantity));
    cocoa::PlistArray entries;
    for (SInt16 i = 0; i < fCount; ++i) {
        const tPrintQueueStruct& entry = fEntries[size_t(i)];
        cocoa::PlistArray marked;
        for (long number : entry.markedImages)
            marked.emplace_back(std::int64_t(number));
        cocoa::PlistArray markedFiles;
        for (const std::string& file : entry.markedPictures)
            markedFiles.emplace_back(BytesOf(file));
        entries.emplace_back(cocoa::PlistDictionary{
            {"PrinterKind", cocoa::PlistValue(int(entry.printerKind))},
            {"Canvas", cocoa::PlistValue(CanvasBytes(entry.canvas))},
            {"ImageNumber", cocoa::PlistValue(std::int64_t(entry.imageNumber))},
            {"Picture", cocoa::PlistValue(BytesOf(entry.picture))},
            {"MarkedImages", cocoa::PlistValue(std::move(marked))},
            {"MarkedPictures", cocoa::PlistValue(std::move(markedFiles))},
        });
    }
    return cocoa::PlistValue(cocoa::PlistDictionary{
        {"Version", cocoa::PlistValue(kSavedVersion)},
        {"Quantities", cocoa::PlistValue(std::move(quantities))},
        {"Entries", cocoa::PlistValue(std::move(entries))},
    });
}

void PrintQueue::Restore(const cocoa::PlistValue& saved) {
    // The old contents go before anything is checked, so a list of another version leaves an
    // empty, stopped queue.
    for (tPrintQueueStruct& slot : fEntries)
        slot = tPrintQueueStruct{};
    fCount = 0;
    fRunning = false;
    fReadyForNext = true;
    if (IntegerOf(saved.find("Version"), 0) != kSavedVersion)
        return;
    if (const cocoa::PlistValue* quantities = saved.find("Quantities"); quantities != nullptr && quantities->isArray())
        for (size_t i = 0; i < quantities->array().size() && i < fEntries.size(); ++i)
            fEntries[i].quantity = SInt16(std::clamp<std::int64_t>(IntegerOf(&quantities->array()[i], 1), 1, 9999));
    const cocoa::PlistValue* entries = saved.find("Entries");
    if (entries == nullptr || !entries->isArray())
        return;
    for (const cocoa::PlistValue& stored : entries->array()) {
        // A value that is not a dictionary ends the reading, whereas an unreadable canvas below
        // skips just that entry.
        if (fCount >= kCapacity || !stored.isDictionary())
            break;
        tPrintQueueStruct& entry = fEntries[size_t(fCount)];
        if (!CanvasFrom(stored.find("Canvas"), entry.canvas)) {
            // The failed read may have left part of a canvas, so the slot is cleared for the next
            // stored entry; its quantity was read above and is kept.
            const SInt16 quantity = entry.quantity;
            entry = tPrintQueueStruct{};
            entry.quantity = quantity;
            continue;
        }
        entry.printerKind = tPrinterType(IntegerOf(stored.find("PrinterKind"), 0));
        entry.imageNumber = long(IntegerOf(stored.find("ImageNumber"), 0));
        entry.picture = TextOf(stored.find("Picture"));
        if (const cocoa::PlistValue* marked = stored.find("MarkedImages"); marked != nullptr && marked->isArray())
            for (const cocoa::PlistValue& number : marked->array())
                entry.markedImages.push_back(long(IntegerOf(&number, 0)));
        if (const cocoa::PlistValue* files = stored.find("MarkedPictures"); files != nullptr && files->isArray())
            for (const cocoa::PlistValue& file : files->array())
                entry.markedPictures.push_back(TextOf(&file));
        // A picture the list does not hold now has no number until it is found again.
        if (!Locate(entry) && entry.canvas.printMode == kModeSelectedImage)
            entry.imageNumber = 0;
        // Counted only now, so a skipped entry leaves no gap. An entry whose pictures were not
        // found is counted as well.
        ++fCount;
    }
}

bool WritePrintQueueFile(const PrintQueue& queue, const std::filesystem::path& file) {
    // Mode 0600 lets only the file's owner read and write it.
    return queue.Saved().writeToFile(file, 0600);
}

bool ReadPrintQueueFile(PrintQueue& queue, const std::filesystem::path& file) {
    std::optional<cocoa::PlistValue> saved = cocoa::PlistValue::fromFile(file);
    if (!saved)
        return false;
    // A file that parses but holds another version also returns true, with the queue emptied.
    queue.Restore(*saved);
    return true;
}
