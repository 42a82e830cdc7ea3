/*
 * Puts a print job into a stream as one run of untagged fields and reads it back, either field by
 * field from a stream (ReadJobHeader) or as a checked walk over bytes in memory
 * (ReadJobFileLayout). The calls must come in the file's order: header, sub-job flag with its
 * optional head and objects, page object count and objects, trailer. No field carries a marker, so
 * the writer and both readers must change together. The printer kind and the database flag set the
 * length of header parts and are read before them.
 */
#include "records/JobFileFormat.h"

#include "foundation/PrinterKindTable.h"
#include "platform/carbon/Endian.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "records/ChromaKeySettingsRecord.h"
#include "records/LayoutRecords.h"

#include <algorithm>
#include <cstring>

namespace {

void putU16(CStream_AC* s, UInt16 v) {
    UInt8 b[2];
    StoreUInt16BE(b, v);
    s->WriteBytes(b, 2);
}
void putU32(CStream_AC* s, UInt32 v) {
    UInt8 b[4];
    StoreUInt32BE(b, v);
    s->WriteBytes(b, 4);
}
void putF32(CStream_AC* s, Float32 v) {
    UInt32 bits;
    std::memcpy(&bits, &v, 4);
    putU32(s, bits);
}
void putByte(CStream_AC* s, UInt8 v) {
    s->WriteBytes(&v, 1);
}
// A length byte and exactly that many characters.
void putString(CStream_AC* s, const std::string& text, size_t limit) {
    // The limit must not pass 255, or the length would not fit its byte. A 40-character name with
    // limit 31 goes out as 31 and its first 31 characters.
    const size_t n = std::min(text.size(), limit);
    putByte(s, UInt8(n));
    s->WriteBytes(text.data(), long(n));
}
void putRecord(CStream_AC* s, const std::vector<UInt8>& record, long size) {
    // The stream carries no length for the record, so a reader could not notice a wrong one; it is
    // refused before any of its bytes go out.
    if (long(record.size()) != size)
        throw CException_AC(paramErr);
    if (size > 0)
        s->WriteBytes(record.data(), size);
}

} // namespace

tKindRecordSizes JobRecordSizesForKind(UInt16 kind) {
    const tPrinterKindInfo& row = PrinterKindInfo(SInt16(kind));
    return {KindSettingsRecordSize(row.settings), KindMediaRecordSize(row.media)};
}

bool JobDatabaseFlag(const std::vector<UInt8>& special) {
    // The flag takes bytes 362 and 363, so a record under 364 bytes, an empty one included, counts
    // as flag off.
    return special.size() >= size_t(kDatabaseFlagOffset + 2) && LoadUInt16BE(special.data() + kDatabaseFlagOffset) != 0;
}

tJobInfo MakeJobInfo(bool current, UInt16 pageNumber, UInt16 pageTotal) {
    tJobInfo info{};
    if (current) {
        info.firstString[0] = 7;
        std::memcpy(info.firstString + 1, "Current", 7);
    }
    // Stored big-endian in place, so on a little-endian processor these two fields must be loaded
    // with LoadUInt16BE, not read directly.
    StoreUInt16BE(&info.pageNumber, pageNumber);
    StoreUInt16BE(&info.pageTotal, pageTotal);
    return info;
}

void SetJobInfoCustomer(tJobInfo& info, std::string_view customerID) {
    // One byte of the field is the length, which leaves 31 for text; a character that would
    // straddle that end is dropped whole.
    const std::string_view kept = UTF8Prefix(customerID, sizeof info.secondString - 1);
    info.secondString[0] = UInt8(kept.size());
    std::memcpy(info.secondString + 1, kept.data(), kept.size());
}

void WriteJobHeader(CStream_AC* s, const tJobHeader& h) {
    const tKindRecordSizes sizes = JobRecordSizesForKind(h.printerKind);
    putU16(s, kJobFileVersionWord);
    putU16(s, h.printerKind);
    putU16(s, h.canvasNumber);
    putU16(s, h.printingOption);
    putByte(s, h.printOptionByte);
    putRecord(s, h.colorCorrection, sizes.colorCorrection);
    putRecord(s, h.media, sizes.media);
    putU16(s, h.quantity);
    putString(s, h.canvasName, 31);
    putU32(s, UInt32(h.pageHeight));
    putU32(s, UInt32(h.pageWidth));
    putF32(s, h.widthInches);
    putF32(s, h.heightInches);
    putU16(s, h.resolution);
    putByte(s, h.mirror);
    putByte(s, h.color);
    putU16(s, h.resizeOption1);
    putU16(s, h.resizeOption2);
    putRecord(s, h.colorSyncPrefs, kColorSyncPrefsSize);
    putString(s, h.packageName, 31);
    putRecord(s, h.specialPrintToFile, kSpecialPrintToFileSize);
    // The flag inside the record just written tells the reader that two more records, 2 × 10496 =
    // 20992 bytes, come next.
    if (JobDatabaseFlag(h.specialPrintToFile)) {
        putRecord(s, h.databaseLabels, kRecordStructSize);
        putRecord(s, h.databaseValues, kRecordStructSize);
    }
    s->WriteBytes(&h.jobInfo, sizeof h.jobInfo);
    putU16(s, h.matchRotation);
    putU16(s, h.rotationForPrint);
    putU16(s, h.cropWhere);
    putU16(s, h.previewMode);
    putU16(s, h.cropMode);
    putF32(s, h.cropWidth);
    putF32(s, h.cropHeight);
    putU16(s, h.finalCropWhere);
    putU16(s, h.tone);
    s->WriteBytes(h.sepiaColor.data(), long(h.sepiaColor.size()));
    putU16(s, h.printToFileFlag);
    putU16(s, h.outputOption);
    putString(s, h.graphicsName, 255);
    putRecord(s, h.oldTimePhoto, kOldTimePhotoSize);
}

void WriteNoSubJob(CStream_AC* s) {
    putByte(s, 0);
}

void WriteSubJobHead(CStream_AC* s, const tSubJobHeader& head) {
    putByte(s, 1);
    putF32(s, head.widthInches);
    putF32(s, head.heightInches);
    putByte(s, head.oneUpFlag);
    putU16(s, head.oneUpOption1);
    putU16(s, head.oneUpOption2);
}

void WriteJobObjectCount(CStream_AC* s, UInt32 count) {
    putU32(s, count);
}

void WriteJobTrailer(CStream_AC* s, const std::string& currentPath, const std::vector<UInt8>& special,
                     const std::vector<UInt8>& customer) {
    std::vector<UInt8> path(kCurrentPathSize, 0);
    // At most 1023 characters are copied into the zeroed 1024 bytes, so the last byte stays zero
    // and ends the path.
    std::copy_n(currentPath.begin(), std::min(currentPath.size(), size_t(kCurrentPathSize - 1)), path.begin());
    s->WriteBytes(path.data(), kCurrentPathSize);
    putRecord(s, special, kSpecialPrintToFileSize);
    std::vector<UInt8> buffer(kCustomerBufferSize, 0);
    std::copy_n(customer.begin(), std::min(customer.size(), size_t(kCustomerBufferSize)), buffer.begin());
    s->WriteBytes(buffer.data(), kCustomerBufferSize);
}

// Reading

namespace {

// A page or sub-job list is depth 0 and a node's list one deeper, so depth 8 is still read and
// depth 9 refused; this bounds the recursion on a damaged file.
constexpr int kMaxNodeDepth = 8;
constexpr long kImageFileNameOffset = 168;
constexpr long kImageCompositeOffset = 318;

// Walks the bytes without copying them, so the buffer must outlive it. fPos never passes fSize,
// and a take that fails leaves it where it was.
class Cursor {
public:
    Cursor(const UInt8* bytes, size_t size) : fBytes(bytes), fSize(size) {}
    // Compares with the remainder instead of adding to fPos, so a huge n cannot wrap round.
    bool has(size_t n) const { return fSize - fPos >= n; }
    const UInt8* take(size_t n) {
        if (!has(n))
            return nullptr;
        const UInt8* p = fBytes + fPos;
        fPos += n;
        return p;
    }
    bool u8(UInt8& v) {
        const UInt8* p = take(1);
        // The comma expression stores the value and yields true; when the bytes are missing the
        // assignment is skipped and v keeps its old value.
        return p && (v = *p, true);
    }
    bool u16(UInt16& v) {
        const UInt8* p = take(2);
        return p && (v = LoadUInt16BE(p), true);
    }
    bool u32(UInt32& v) {
        const UInt8* p = take(4);
        return p && (v = LoadUInt32BE(p), true);
    }
    bool str(std::string& text) {
        UInt8 n;
        if (!u8(n))
            return false;
        const UInt8* p = take(n);
        return p && (text.assign(reinterpret_cast<const char*>(p), n), true);
    }
    bool skip(size_t n) { return take(n) != nullptr; }
    size_t left() const { return fSize - fPos; }

private:
    const UInt8* fBytes;
    size_t fSize;
    size_t fPos = 0;
};

// Where the entries of a list are told: the page's own list (top level), the frames of its nodes, or nowhere.
struct tListSummary {
    // Null for a sub-job, whose objects are checked and counted but not listed.
    tJobFileSummary* summary = nullptr;
    bool inNode = false;
};

bool readObjects(Cursor& c, int depth, tListSummary into, UInt32* countOut);

bool readEntry(Cursor& c, int depth, tListSummary into) {
    const UInt8* id = c.take(kClassIDSize);
    UInt32 size;
    // With the size held to what is left, the take of the record below cannot fail.
    if (!id || !c.u32(size) || size > c.left())
        return false;
    const OSType type = LoadUInt32BE(id + 4);
    const UInt8* record = c.take(size);
    tJobFileSummary* top = into.summary;
    if (top && !into.inNode)
        top->objectTypes.push_back(type);
    // A node's children follow its record as a list with its own count and are not part of its
    // size. Image names found there go to nodeImageNames at any depth, and the inner count is
    // dropped after the walk.
    if (type == kNodeObjectType) {
        UInt32 inner;
        return readObjects(c, depth + 1, {top, true}, &inner);
    }
    if (type == kImageObjectType) {
        // The composite byte at 318 needs at least 319 bytes, which also covers the longest name
        // kept, ending at 168 + 63 = 231.
        if (size < size_t(kImageCompositeOffset + 1))
            return false;
        if (top) {
            const UInt8 n = std::min<UInt8>(record[kImageFileNameOffset], 63);
            (into.inNode ? top->nodeImageNames : top->imageNames)
                .emplace_back(reinterpret_cast<const char*>(record + kImageFileNameOffset + 1), n);
        }
        // The settings lie behind the record, outside its size: 10666 + 12 + 8 + 24 + 200 = 10910
        // bytes to step over before the next entry.
        if (record[kImageCompositeOffset] != 0)
            return c.skip(kChromaKeySettingsStreamSize);
    }
    return true;
}

bool readObjects(Cursor& c, int depth, tListSummary into, UInt32* countOut) {
    if (depth > kMaxNodeDepth)
        return false;
    UInt32 count;
    // An entry needs at least one frame, so a count that could not fit in the remaining bytes is
    // refused before the loop; dividing avoids an overflowing product.
    if (!c.u32(count) || count > c.left() / kRecordFrameSize)
        return false;
    *countOut = count;
    for (UInt32 i = 0; i < count; ++i)
        if (!readEntry(c, depth, into))
            return false;
    return true;
}

} // namespace

SInt16 ReadJobFileLayout(const UInt8* bytes, size_t size, tJobFileSummary* out) {
    // Filled here and moved out only at the end, so a refused file leaves the caller's summary
    // untouched.
    tJobFileSummary summary;
    Cursor c(bytes, size);
    UInt16 version, kind, word;
    UInt8 byte;
    if (!c.u16(version))
        return kJobFileMalformed;
    if (version != kJobFileVersionWord)
        return kJobFileNotAJob;
    if (!c.u16(kind) || !c.u16(word) || !c.u16(word) || !c.u8(byte))
        return kJobFileMalformed;
    summary.printerKind = kind;
    const tKindRecordSizes sizes = JobRecordSizesForKind(kind);
    std::string ignored;
    if (!c.skip(size_t(sizes.colorCorrection + sizes.media)) || !c.u16(summary.quantity) ||
        !c.str(summary.canvasName) || !c.skip(4 + 4 + 4 + 4 + 2 + 1 + 1 + 2 + 2 + kColorSyncPrefsSize) ||
        !c.str(summary.packageName))
        return kJobFileMalformed;
    const UInt8* special = c.take(kSpecialPrintToFileSize);
    if (!special)
        return kJobFileMalformed;
    if (LoadUInt16BE(special + kDatabaseFlagOffset) != 0 && !c.skip(2 * kRecordStructSize))
        return kJobFileMalformed;
    const UInt8* jobInfo = c.take(sizeof(tJobInfo));
    if (!jobInfo)
        return kJobFileMalformed;
    std::memcpy(&summary.jobInfo, jobInfo, sizeof summary.jobInfo);
    // 38 fixed bytes run from matchRotation to outputOption, then comes the graphics name, read
    // only to find where it ends.
    if (!c.skip(5 * 2 + 2 * 4 + 2 * 2 + 12 + 2 * 2) || !c.str(ignored) || !c.skip(kOldTimePhotoSize))
        return kJobFileMalformed;
    UInt8 subJob;
    if (!c.u8(subJob) || subJob > 1)
        return kJobFileMalformed;
    if (subJob == 1) {
        summary.hasSubJob = true;
        // The head after the flag is 13 bytes. A sub-job without objects is malformed, while the
        // page's own list may be empty.
        if (!c.skip(4 + 4 + 1 + 2 + 2) || !readObjects(c, 0, {}, &summary.subJobObjects) || summary.subJobObjects == 0)
            return kJobFileMalformed;
    }
    // Exactly 5846 bytes must remain after the page's list, so leftover or missing bytes show up
    // here, and the path can then be taken without a check.
    if (!readObjects(c, 0, {&summary, false}, &summary.pageObjects) || c.left() != size_t(kJobTrailerSize))
        return kJobFileMalformed;
    const UInt8* path = c.take(kCurrentPathSize);
    summary.currentPath.assign(reinterpret_cast<const char*>(path),
                               strnlen(reinterpret_cast<const char*>(path), kCurrentPathSize));
    if (out)
        *out = std::move(summary);
    return kJobFileRead;
}

// The header read back, field by field in the writer's order.

UInt8 ReadJobByte(CStream_AC* s) {
    UInt8 b = 0;
    s->ReadBytes(&b, 1);
    return b;
}
UInt16 ReadJobU16(CStream_AC* s) {
    UInt8 b[2];
    s->ReadBytes(b, 2);
    return LoadUInt16BE(b);
}
UInt32 ReadJobU32(CStream_AC* s) {
    UInt8 b[4];
    s->ReadBytes(b, 4);
    return LoadUInt32BE(b);
}
Float32 ReadJobF32(CStream_AC* s) {
    const UInt32 bits = ReadJobU32(s);
    Float32 value;
    std::memcpy(&value, &bits, 4);
    return value;
}
std::string ReadJobString(CStream_AC* s, size_t capacity) {
    const UInt8 n = ReadJobByte(s);
    std::string text(n, '\0');
    // All n characters are read before the cut: with n = 40 and capacity 31, stopping at 31 would
    // leave nine characters to be taken as the next field.
    s->ReadBytes(text.data(), n);
    if (text.size() > capacity)
        text.resize(capacity);
    return text;
}
std::vector<UInt8> ReadJobBytes(CStream_AC* s, long count) {
    std::vector<UInt8> bytes(size_t(count), 0);
    s->ReadBytes(bytes.data(), count);
    return bytes;
}

bool ReadJobHeader(CStream_AC* s, tJobHeader& h) {
    if (ReadJobU16(s) != kJobFileVersionWord)
        return false;
    h.printerKind = ReadJobU16(s);
    h.canvasNumber = ReadJobU16(s);
    h.printingOption = ReadJobU16(s);
    h.printOptionByte = ReadJobByte(s);
    const tKindRecordSizes sizes = JobRecordSizesForKind(h.printerKind);
    h.colorCorrection = ReadJobBytes(s, sizes.colorCorrection);
    h.media = ReadJobBytes(s, sizes.media);
    h.quantity = ReadJobU16(s);
    h.canvasName = ReadJobString(s, 31);
    h.pageHeight = SInt32(ReadJobU32(s));
    h.pageWidth = SInt32(ReadJobU32(s));
    h.widthInches = ReadJobF32(s);
    h.heightInches = ReadJobF32(s);
    h.resolution = ReadJobU16(s);
    h.mirror = ReadJobByte(s);
    h.color = ReadJobByte(s);
    h.resizeOption1 = ReadJobU16(s);
    h.resizeOption2 = ReadJobU16(s);
    h.colorSyncPrefs = ReadJobBytes(s, kColorSyncPrefsSize);
    h.packageName = ReadJobString(s, 31);
    h.specialPrintToFile = ReadJobBytes(s, kSpecialPrintToFileSize);
    // A header used again would otherwise keep the labels and values of an earlier job when this
    // one has the flag off.
    h.databaseLabels.clear();
    h.databaseValues.clear();
    if (JobDatabaseFlag(h.specialPrintToFile)) {
        h.databaseLabels = ReadJobBytes(s, kRecordStructSize);
        h.databaseValues = ReadJobBytes(s, kRecordStructSize);
    }
    s->ReadBytes(&h.jobInfo, sizeof h.jobInfo);
    h.matchRotation = ReadJobU16(s);
    h.rotationForPrint = ReadJobU16(s);
    h.cropWhere = ReadJobU16(s);
    h.previewMode = ReadJobU16(s);
    h.cropMode = ReadJobU16(s);
    h.cropWidth = ReadJobF32(s);
    h.cropHeight = ReadJobF32(s);
    h.finalCropWhere = ReadJobU16(s);
    h.tone = ReadJobU16(s);
    s->ReadBytes(h.sepiaColor.data(), long(h.sepiaColor.size()));
    h.printToFileFlag = ReadJobU16(s);
    h.outputOption = ReadJobU16(s);
    h.graphicsName = ReadJobString(s, 255);
    h.oldTimePhoto = ReadJobBytes(s, kOldTimePhotoSize);
    return true;
}
