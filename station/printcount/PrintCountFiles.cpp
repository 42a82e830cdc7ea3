/*
 * Keeps running totals of printed output in fixed-layout binary files, one cumulative and one per
 * day for each of two programs. Requests by program and date meet in countFile, which finds or
 * creates the file, so even a plain read can leave a new empty one. Additions lock the file, read
 * it, change one record in memory and replace the file; reads rewrite only a file of the running
 * program. The processor has to call SetPrintCountProgramIsProcessor before its first count or
 * read, because that flag decides which files are its own.
 */
#include "station/printcount/PrintCountFiles.h"

#include "foundation/Messages.h"
#include "platform/carbon/DateTime.h"
#include "platform/posix/AtomicFile.h"
#include "platform/posix/FileLock.h"
#include "prefs/PrintServerPrefs.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

bool gThisProgramIsProcessor = false;

constexpr OSType kCountFileType = FOUR_CHAR_CODE("TEXT");
constexpr OSType kCountFileCreator = FOUR_CHAR_CODE("HVKz");
constexpr SInt16 kDamagedCountFile = -99;
// How long an update waits for the other writer of the same file before it gives up (and counts nothing).
constexpr auto kLockWait = std::chrono::seconds(10);

// Helps to recognise a version number stored in the opposite byte order. The file bytes 00 00 26
// B0 read by littleEndian give 0xB0260000, and swapping that gives 0x26B0, which is 9904.
UInt32 byteSwapped(UInt32 v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

UInt32 littleEndian(const UInt8* bytes) {
    return UInt32(bytes[0]) | UInt32(bytes[1]) << 8 | UInt32(bytes[2]) << 16 | UInt32(bytes[3]) << 24;
}

CStr255_AC todayText() {
    UInt32 now = 0;
    GetDateTime(&now);
    return PrintCountDateText(now);
}

std::optional<FSSpec> countFile(bool processor, const CStr255_AC& dateText) {
    const tPrintServerPrefs* folders = getMyPrintServerPrefs();
    if (folders->spoolVRefNum == kUnsetSpoolVolume)
        return std::nullopt;
    FSSpec spec{};
    const OSErr made =
        FSMakeFSSpec(folders->spoolVRefNum, folders->spoolDirID, PrintCountFileName(processor, dateText), &spec);
    // fnfErr only says that the file is not there yet; the FSSpec is filled in and usable by
    // FSpCreate.
    if (made != noErr && made != fnfErr)
        return std::nullopt;
    // Creation is tried without looking first, so dupFNErr is the normal result for a file that
    // exists. A new file is empty, which readRecord takes as all counts zero.
    const OSErr created = FSpCreate(&spec, kCountFileCreator, kCountFileType, smSystemScript);
    if (created != noErr && created != dupFNErr)
        return std::nullopt;
    if (auto path = files::SpecPath(spec)) {
        // Shared by the station's and the processor's users.
        std::error_code ignored;
        std::filesystem::permissions(*path, std::filesystem::perms::all, ignored);
    }
    FInfo info{};
    if (FSpGetFInfo(&spec, &info) == noErr && !(info.fdFlags & kIsInvisible)) {
        info.fdFlags |= kIsInvisible;
        FSpSetFInfo(&spec, &info);
    }
    return spec;
}

// The name is a Pascal string, with its length in name[0]. addToFile also comes here with permErr
// when it could not get the lock.
void reportDamaged(const FSSpec& file, SInt16 result) {
    std::string text = "The print count file \"";
    text.append(reinterpret_cast<const char*>(file.name) + 1, file.name[0]);
    text += "\" could not be read (" + std::to_string(result) + "); it is left as it is and nothing is counted in it.";
    DisplayNormalMessage(text.c_str());
}

// Reads without writing back: 0 (the record zero for an empty, big-endian or 9903 file), -99 damaged, or the
// open's or read's result.
SInt16 readRecord(const FSSpec& file, tPrintQuantityInfo& record) {
    std::memset(&record, 0, sizeof record);
    SInt16 ref = 0;
    OSErr err = FSpOpenDF(&file, fsRdPerm, &ref);
    if (err != noErr)
        return err;
    long size = 0;
    err = GetEOF(ref, &size);
    SInt16 result = err;
    if (err == noErr && size > 0) {
        UInt8 head[4] = {};
        // A file of one to three bytes is read as far as it goes; count then stays below 4, v
        // becomes 0 and the file ends up as damaged.
        long count = size >= 4 ? 4 : size;
        err = FSRead(ref, &count, head);
        const UInt32 v = count == 4 ? littleEndian(head) : 0;
        const UInt32 w = byteSwapped(v);
        if (err != noErr && err != eofErr)
            result = err;
        else if (count == 4 && v == kPrintCountVersion) {
            // The version matched as little-endian, so the whole record is read straight into the
            // struct from offset 0, which relies on a little-endian host. A file cut short gives
            // the damaged result, and the partly filled record is cleared so that no caller sees
            // half of it.
            count = sizeof record;
            SetFPos(ref, fsFromStart, 0);
            err = FSRead(ref, &count, &record);
            result = err == noErr && count == long(sizeof record) ? SInt16(noErr) : kDamagedCountFile;
            if (result != noErr)
                std::memset(&record, 0, sizeof record);
        } else if (count == 4 && (w == kPrintCountVersion || v == kOldPrintCountVersion || w == kOldPrintCountVersion))
            result = noErr;
        else
            result = kDamagedCountFile;
    }
    FSClose(ref);
    return result;
}

// Writes the record (version 9904) in place of the first 16564 bytes, keeping any bytes after them, through a
// temporary file.
SInt16 writeRecord(const FSSpec& file, const tPrintQuantityInfo& record) {
    auto path = files::SpecPath(file);
    if (!path)
        return fnfErr;
    tPrintQuantityInfo copy = record;
    copy.versionNumber = kPrintCountVersion;
    std::string bytes(reinterpret_cast<const char*>(&copy), sizeof copy);
    SInt16 ref = 0;
    if (FSpOpenDF(&file, fsRdPerm, &ref) == noErr) {
        long size = 0;
        // For a file of 16600 bytes the tail is 16600 - 16564 = 36 bytes, read from offset 16564
        // and put after the new record. A file no longer than the record has no tail.
        if (GetEOF(ref, &size) == noErr && size > long(sizeof copy)) {
            std::string tail(static_cast<std::size_t>(size) - sizeof copy, '\0');
            long count = static_cast<long>(tail.size());
            SetFPos(ref, fsFromStart, long(sizeof copy));
            if (FSRead(ref, &count, tail.data()) == noErr)
                bytes += tail.substr(0, static_cast<std::size_t>(count));
        }
        FSClose(ref);
    }
    posix::FileError error;
    if (!posix::WriteFileAtomically(*path, bytes.data(), bytes.size(), 0777, &error))
        return ioErr;
    return noErr;
}

// The exclusive lock of one count file for one read-modify-write; waits for the other writer, taking the lock
// again when the file was replaced while it waited. Null when it cannot be had.
std::unique_ptr<posix::FileLock> lockCountFile(const FSSpec& file) {
    auto path = files::SpecPath(file);
    if (!path)
        return nullptr;
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    while (true) {
        bool heldElsewhere = false;
        auto lock = posix::FileLock::TryLock(*path, nullptr, &heldElsewhere);
        // The lock belongs to the file that was opened, not to its path. Once a writer has
        // replaced that file, holding the old one shuts nobody out, so the loop tries again on the
        // new one.
        if (lock && lock->IsStillAtPath())
            return lock;
        // No lock and no other holder means the attempt itself failed, so waiting would not help.
        if (!lock && !heldElsewhere)
            return nullptr;
        if (std::chrono::steady_clock::now() > giveUp)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

bool isOwnFile(bool processor) {
    return processor == gThisProgramIsProcessor;
}

// The read and the write back happen under one lock, so an addition by another process cannot fall
// between them and be overwritten. Without the lock it only reads. After a good read under the
// lock the result is that of the write, so ioErr can come back although the record was filled.
SInt16 readAndRefresh(const FSSpec& file, tPrintQuantityInfo& record, bool own) {
    if (!own)
        return readRecord(file, record);
    auto lock = lockCountFile(file);
    if (!lock)
        return readRecord(file, record);
    const SInt16 result = readRecord(file, record);
    if (result != noErr)
        return result;
    return writeRecord(file, record);
}

// Which program's file an FSSpec names, by its name.
bool namesProcessorFile(const FSSpec& file) {
    // This is a prefix test, so day files match as well as the cumulative one: "Nelv-Processor
    // Count03-05-2024" begins with the undated name, while a station name does not.
    const std::string_view name(reinterpret_cast<const char*>(file.name) + 1, file.name[0]);
    return name.starts_with(PrintCountFileName(true, CStr255_AC("")).View());
}

} // namespace

void SetPrintCountProgramIsProcessor(bool processor) {
    gThisProgramIsProcessor = processor;
}

CStr255_AC PrintCountFileName(bool processor, const CStr255_AC& dateText) {
    std::string name = processor ? "Nelv-Processor Count" : "Nelv-X Count";
    name += dateText.View();
    return CStr255_AC(std::string_view(name));
}

// Month and day are padded to two digits, so 5 March 2024 becomes 03-05-2024 and the same day
// gives the same file name each time.
CStr255_AC PrintCountDateText(UInt32 seconds) {
    DateTimeRec date{};
    SecondsToDate(seconds, &date);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
    return CStr255_AC(text);
}

std::optional<FSSpec> getPrintCountFile(bool processor, bool today) {
    return countFile(processor, today ? todayText() : CStr255_AC(""));
}

std::optional<FSSpec> getPrintCountFileForSpecificDay(const CStr255_AC& dateText, bool processor) {
    return countFile(processor, dateText);
}

SInt16 getPrintCount(const FSSpec* file, tPrintQuantityInfo* record) {
    if (!file)
        return -1;
    if (!record)
        return -2;
    const SInt16 result = readAndRefresh(*file, *record, isOwnFile(namesProcessorFile(*file)));
    if (result == kDamagedCountFile)
        reportDamaged(*file, result);
    return result;
}

SInt16 getPrintCount(tPrintQuantityInfo* record, bool processor, bool today) {
    auto file = getPrintCountFile(processor, today);
    if (!file)
        return -1;
    return getPrintCount(&*file, record);
}

SInt16 getPrintCountForSpecificDay(tPrintQuantityInfo* record, const CStr255_AC& dateText, bool processor) {
    auto file = getPrintCountFileForSpecificDay(dateText, processor);
    if (!file)
        return -1;
    return getPrintCount(&*file, record);
}

SInt16 setPrintCount(tPrintQuantityInfo* record, bool processor, bool today) {
    auto file = getPrintCountFile(processor, today);
    if (!file || !record)
        return 0;
    auto lock = lockCountFile(*file);
    return writeRecord(*file, *record);
}

namespace {

SInt16 addToFile(const std::optional<FSSpec>& file, SInt16 quantity, SInt16 kind, SInt16 printerKind, SInt16 canvas) {
    if (!file)
        return 0;
    auto lock = lockCountFile(*file);
    if (!lock) {
        reportDamaged(*file, permErr);
        return permErr;
    }
    tPrintQuantityInfo record{};
    const SInt16 read = readRecord(*file, record);
    // Stopping here matters because the record holds only zeros after a failed read, and writing
    // it would wipe the counts in the file.
    if (read != noErr) {
        reportDamaged(*file, read);
        return read;
    }
    record.versionNumber = kPrintCountVersion;
    // A negative quantity is sign-extended and wraps, so the unsigned addition subtracts: -2
    // becomes 4294967294, and 10 plus that is 8.
    const UInt32 q = static_cast<UInt32>(quantity);
    switch (kind) {
    case kCountSystemPrint:
        record.systemPrintCount += q;
        break;
    case kCountDiscBurned:
        record.discsBurnedCount += q;
        break;
    case kCountFileOutput:
        record.fileOutputCount += q;
        break;
    case kCountPrinterOutput:
        record.printerOutputCount += q;
        break;
    case kCountOriginalsCopied:
        record.originalsCopiedCount += q;
        break;
    case kCountSavedToFile:
        record.savedToFileCount += q;
        break;
    case kCountCDImage:
        record.cdImageCount += q;
        break;
    case kCountImageTaken:
        record.imagesTakenCount += q;
        break;
    // For this kind printerKind carries the package number. A number outside 0 to 25 adds to no
    // slot, but the record is still written.
    case kCountPackage:
        if (printerKind >= 0 && printerKind <= kAllOrdersPackageSlot)
            record.packageCounts[printerKind] += q;
        break;
    case kCountAllOrders:
        record.packageCounts[kAllOrdersPackageSlot] += q;
        break;
    default:
        break;
    }
    // This comes on top of the kind's total: kind 3 with printer kind 12 and canvas 5 raises both
    // fileOutputCount and printerCanvasCounts[12][5]. The last entry is [99][40]; beyond it the
    // message appears and the kind's total still stands.
    if (printerKind > 0 && canvas > 0) {
        if (printerKind < kCountPrinterKinds && canvas < kCountCanvasSlots)
            record.printerCanvasCounts[printerKind][canvas] += q;
        else
            DisplayNormalMessage(("A print count for printer kind " + std::to_string(printerKind) + ", canvas " +
                                  std::to_string(canvas) + " is outside the count table and was not counted there.")
                                     .c_str());
    }
    return writeRecord(*file, record);
}

} // namespace

SInt16 addToPrintCount(SInt16 quantity, SInt16 kind, SInt16 printerKind, SInt16 canvas, SInt16 processor,
                       SInt16 today) {
    return addToFile(getPrintCountFile(processor != 0, today != 0), quantity, kind, printerKind, canvas);
}

SInt16 addToPrintCountForDay(SInt16 quantity, SInt16 kind, SInt16 printerKind, SInt16 canvas,
                             const CStr255_AC& dateText) {
    return addToFile(getPrintCountFileForSpecificDay(dateText, gThisProgramIsProcessor), quantity, kind, printerKind,
                     canvas);
}

// Each call locks and writes its own file, so the cumulative file is ahead of the day file if the
// program ends between them. FinishPendingPrintRecord therefore checks the two separately.
SInt16 addToPrintCount(SInt16 quantity, SInt16 kind, SInt16 printerKind, SInt16 canvas) {
    addToPrintCount(quantity, kind, printerKind, canvas, gThisProgramIsProcessor, false);
    addToPrintCount(quantity, kind, printerKind, canvas, gThisProgramIsProcessor, true);
    return 0;
}

// Writes the length byte and then the digits without a terminating null: -42 becomes 3, '-', '4',
// '2'. The caller's buffer needs 21 bytes for the longest 64-bit value.
void myNumToString(long number, unsigned char* text) {
    if (!text)
        return;
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, "%li", number);
    text[0] = static_cast<unsigned char>(length);
    std::memcpy(text + 1, digits, static_cast<std::size_t>(length));
}
