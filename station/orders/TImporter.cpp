/*
 * Turns delimited text into customer records. An opening method sets the one held file; the file
 * readers then go over its data fork from the start, cut it at carriage returns, take each line
 * into Mac OS Roman, split it at the delimiter and clean each value in StoreField on its way into
 * a record. The held file and its data mark are shared state: reading moves the mark, and the
 * preview and the full import set it back to 0 when done. Those two need a file opened beforehand;
 * without one they give an empty list and null.
 */
#include "station/orders/TImporter.h"

#include "foundation/Messages.h"
#include "platform/aliases/Aliases.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/TFile.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "station/orders/DatabaseCalls.h"
#include "station/orders/DatabaseWindowParts.h"
#include "station/orders/SchoolDatabase.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr UInt8 kCR = 13;
// Lines are cut at the carriage return, so in a file with CR LF line ends the line feed turns up
// as the first byte of the next line, where the readers drop it.
constexpr UInt8 kLF = 10;
// The size of one read, not a limit on a line: LineReader joins the parts of a line that crosses
// blocks.
constexpr long kReadBlock = 65536;
constexpr long kProgressEvery = 20;

// Any setting other than the comma counts as tab, so an unset or unknown preference still gives a
// usable delimiter.
UInt8 FieldDelimiter() {
    const UInt8 delimiter = getMyDatabasePrefs()->fieldSeparator;
    return delimiter == kDatabaseComma ? kDatabaseComma : kDatabaseTab;
}

// The lines of an open data fork from its start: each up to and including its carriage return (the last one
// without, when the file does not end in one), however long.
class LineReader {
public:
    // The reader keeps a reference and moves the file's mark as it reads ahead, so the file must
    // outlive it and nothing else should move the mark in the meantime.
    explicit LineReader(TFile& file) : fFile(file) { fFile.SetDataMark(0); }

    // False at the end of the file (or on a read error).
    bool Next(std::string& line) {
        line.clear();
        for (;;) {
            // The search starts at fPosition, the first byte not yet handed out, so one block
            // serves many lines before the next read.
            const size_t end = fBuffer.find(char(kCR), fPosition);
            if (end != std::string::npos) {
                line.append(fBuffer, fPosition, end + 1 - fPosition);
                fPosition = end + 1;
                return true;
            }
            // No line end is left in the block: its tail is kept in `line` and the loop reads on.
            // With "ab" at the end of one block and "c\r" at the start of the next, the caller
            // gets "abc\r" as one line.
            line.append(fBuffer, fPosition, std::string::npos);
            fBuffer.clear();
            fPosition = 0;
            // Tested only after the tail was taken over, so a last line without a carriage return
            // is still delivered. Later calls find an empty buffer and return false.
            if (fEnded)
                return !line.empty();
            fBuffer.resize(size_t(kReadBlock));
            long count = kReadBlock;
            const OSErr err = fFile.ReadData(fBuffer.data(), count);
            // Shrinks the buffer to the bytes really read; otherwise the rest of the block would
            // be searched and returned as text.
            fBuffer.resize(size_t(std::max<long>(count, 0)));
            // A short read marks the end. A file of exactly 65536 bytes fills the first block, so
            // a second read that gets 0 bytes is what ends it.
            if (err != noErr || count < kReadBlock)
                fEnded = true;
        }
    }

private:
    TFile& fFile;
    std::string fBuffer;
    size_t fPosition = 0;
    bool fEnded = false;
};

// True only when each byte fits the UTF-8 pattern and at least one multibyte sequence occurs. Pure
// ASCII gives false because it needs no conversion. The bytes C3 A9 pass, while a lone 8E, an
// accented letter in Mac OS Roman, is no lead byte and makes the whole text count as not UTF-8.
bool IsValidUTF8WithMultibyte(std::string_view text) {
    bool multibyte = false;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        // The sequence must end inside the text. With C3 as the last byte, i + 1 equals the size
        // and the text is refused before the loop below could read past it.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        multibyte = true;
        i += extra + 1;
    }
    return multibyte;
}

// A value as stored: cleaned whole first (so that a long quoted value loses both its quotes), then cut to the 255
// characters a field holds.
void StoreField(TRecordObject& record, SInt16 n, std::string_view raw) {
    std::string_view text = raw;
    // A single quote character is both front and back, so it is handled apart: size() - 2 would
    // wrap around for a size of 1. It becomes an empty value, and "Ann" in quotes becomes Ann.
    if (!text.empty() && text.front() == '"' && text.back() == '"')
        text = text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
    char kept[255];
    size_t length = 0;
    // Bytes below 32 are dropped and do not count towards the 255, so the limit applies to the
    // characters kept. Bytes from 128 up stay, since they are Mac OS Roman letters; the cast keeps
    // them from comparing as negative.
    for (size_t i = 0; i < text.size() && length < sizeof kept; ++i)
        if (static_cast<unsigned char>(text[i]) >= 32)
            kept[length++] = text[i];
    record.SetFiltered(n, std::string_view(kept, length));
}

// One line's record (fields 1 to 40); null for a line without fields 1 to 20 or for the header line.
std::unique_ptr<TRecordObject> RecordOfLine(std::string_view line, UInt8 delimiter) {
    auto record = std::make_unique<TRecordObject>();
    SInt16 field = 1;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        // A carriage return ends a field just as the delimiter does, so the last field of a
        // complete line is stored inside the loop.
        if (c != delimiter && c != kCR)
            continue;
        // Fields after the last imported one are still counted but not stored, so a longer line
        // loses only its surplus.
        if (field <= kImportedFields)
            StoreField(*record, field, line.substr(start, i - start));
        ++field;
        start = i + 1;
    }
    // Stores the last field of a line that has no carriage return. For "A\tB" the loop stores A as
    // field 1, and B is stored here as field 2. A line ending in a delimiter or carriage return
    // has nothing left over.
    if (!line.empty() && static_cast<unsigned char>(line.back()) != delimiter &&
        static_cast<unsigned char>(line.back()) != kCR && field <= kImportedFields)
        StoreField(*record, field, line.substr(start));
    // The header line is known by its first field alone, compared after cleaning, so a quoted
    // heading matches too.
    if (record->HasNoShownField() || record->Get(1) == CStr255_AC(kImportHeaderKey))
        return nullptr;
    return record;
}

// Reads up to and including the first `stop` byte, at most kImportChunkBytes, into the buffer: the count read.
long ReadUpTo(TFile& file, UInt8 stop, char* buffer) {
    long mark = 0;
    file.GetDataMark(mark);
    long count = kImportChunkBytes;
    file.ReadData(buffer, count);
    if (count <= 0)
        return 0;
    const void* found = std::memchr(buffer, stop, size_t(count));
    if (found != nullptr) {
        count = long(static_cast<const char*>(found) - buffer) + 1;
        // The read usually goes beyond the stop byte, so the mark is set back to just behind it.
        // With the mark at 100 and the stop byte at index 7, the count is 8 and the next read
        // starts at 108. Without a stop byte the mark stays behind the block read.
        file.SetDataMark(mark + count);
    }
    return count;
}

} // namespace

// Decides for each line by itself, so one file may hold lines of both encodings. The UTF-8 byte
// order mark is cut off, as it would otherwise become part of the first field, and a line that
// carries it is converted without the further test.
std::string ImportedLineText(std::string_view line) {
    if (line.size() >= 3 && static_cast<unsigned char>(line[0]) == 0xEF &&
        static_cast<unsigned char>(line[1]) == 0xBB && static_cast<unsigned char>(line[2]) == 0xBF)
        return UTF8ToMacRoman(line.substr(3));
    if (IsValidUTF8WithMultibyte(line))
        return UTF8ToMacRoman(line);
    return std::string(line);
}

TImporter::TImporter() = default;
TImporter::~TImporter() {
    CloseImportFile();
}

CStr255_AC TImporter::GetFileName() const {
    return fFile != nullptr ? fFile->GetName() : CStr255_AC();
}

void TImporter::GetFileSpec(FSSpec& spec) const {
    spec = FSSpec{};
    if (fFile != nullptr)
        fFile->GetFileSpec(spec);
}

// Gives up the held file first, so a failed opening leaves the importer without a file rather than
// with the previous one. Both ways release the new file on failure: OpenImportFile does it itself,
// the plain opening does it here.
bool TImporter::TakeAndOpen(const FSSpec& file, bool validate) {
    CloseImportFile();
    fFile = std::make_unique<TFile>(file);
    fFile->SetFileType(kDatabaseFileType);
    fFile->SetFileCreator(kDatabaseFileCreator);
    if (validate)
        return OpenImportFile() == noErr;
    if (fFile->OpenDataFork(fsRdPerm) != noErr) {
        CloseImportFile();
        return false;
    }
    return true;
}

bool TImporter::ChooseImportFile() {
    const CustomerDatabaseCalls& calls = GetCustomerDatabaseCalls();
    if (!calls.chooseFile)
        return false;
    // `start` goes in as the folder to begin in and comes back as the chosen file. If the desktop
    // folder cannot be found it stays zeroed and the choice is still offered.
    FSSpec start{};
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (FindFolder(kOnSystemDisk, kDesktopFolderType, kCreateFolder, &vRefNum, &dirID) == noErr) {
        start.vRefNum = vRefNum;
        start.parID = dirID;
    }
    // Returning here comes before TakeAndOpen, so a choice that was not made leaves the file held
    // so far open.
    if (calls.chooseFile(start, kDatabaseFileType, CStr255_AC("Please Select a File To IMPORT")) != noErr)
        return false;
    if (TakeAndOpen(start, true))
        return true;
    DisplayNormalMessage("An error occured while opening the file\xC9\xC9");
    return false;
}

// If no file specification can be made for the name, the held file stays as it was; it is replaced
// only once TakeAndOpen runs.
bool TImporter::SpecifyImportFile(const CStr255_AC& name) {
    FSSpec file{};
    if (makeSchoolDatabaseFileSpec(name, file) != noErr)
        return false;
    return TakeAndOpen(file, true);
}

// Without a stored alias, or with one that cannot be resolved, the answer is false and the held
// file is left alone.
bool TImporter::CheckForImportFile() {
    if (gDatabaseAliasHandle == nullptr)
        return false;
    FSSpec target{};
    Boolean changed = false;
    if (ResolveAlias(nullptr, gDatabaseAliasHandle, &target, &changed) != noErr)
        return false;
    return TakeAndOpen(target, true);
}

// An empty file also opens this way, so the readers test the length for themselves.
bool TImporter::OpenDbFileInFolder(const FSSpec& file) {
    return TakeAndOpen(file, false);
}

OSErr TImporter::OpenImportFile() {
    if (fFile == nullptr)
        return -1;
    // A file that is already open is validated again without a second opening, so the method may
    // be called repeatedly.
    if (!fFile->IsOpen() && fFile->OpenDataFork(fsRdPerm) != noErr) {
        CloseImportFile();
        return -1;
    }
    long length = 0;
    fFile->GetDataLength(length);
    fFile->SetDataMark(0);
    // The first 10240 bytes: the first line must end within them, and text holds no NUL byte.
    std::vector<char> buffer(static_cast<size_t>(kImportChunkBytes));
    long count = std::min(length, kImportChunkBytes);
    const OSErr readError = length > 0 ? fFile->ReadData(buffer.data(), count) : OSErr(noErr);
    const char* block = buffer.data();
    const void* lineEnd = count > 0 ? std::memchr(block, kCR, size_t(count)) : nullptr;
    // The length of the first line with its carriage return, or all bytes read when there is none.
    // A 500-byte file without a line end gives 500 and passes; a full block without one gives
    // 10240 and fails.
    const long firstLine = lineEnd != nullptr ? long(static_cast<const char*>(lineEnd) - block) + 1 : count;
    const char* failure = nullptr;
    if (length == 0)
        failure = "There are no records in the current database; please select an import file\xC9";
    else if ((readError != noErr && count <= 0) || firstLine >= kImportChunkBytes ||
             std::memchr(block, 0, size_t(std::max<long>(count, 0))) != nullptr)
        failure = "This appears to be an invalid importfile\xC9";
    if (failure != nullptr) {
        DisplayNormalMessage(failure);
        CloseImportFile();
        return -1;
    }
    // Validation has moved the mark, so it goes back to the start for the next reader.
    fFile->SetDataMark(0);
    return noErr;
}

// The fork is closed before the object is released. A second call finds no file and does nothing,
// which lets the destructor and the failure paths call it freely.
void TImporter::CloseImportFile() {
    if (fFile != nullptr) {
        fFile->CloseFile();
        fFile.reset();
    }
}

// Takes the line as it is: the conversion to Mac OS Roman and the removal of a leading line feed
// are up to the caller.
void TImporter::ReadFieldsFromRecord(std::string_view line, TDataList* list, UInt8 delimiter) {
    std::unique_ptr<TRecordObject> record = RecordOfLine(line, delimiter);
    if (record != nullptr && list != nullptr)
        list->Insert(std::move(record));
}

SInt16 TImporter::ReadFieldsFromRecord2(std::string_view line, TDataList* list, UInt8 delimiter) {
    auto record = std::make_unique<TRecordObject>();
    SInt16 ends = 0;
    size_t start = 0;
    // Stops at the end of field 40 and leaves the rest of the line unread, unlike RecordOfLine,
    // which goes through all of it.
    for (size_t i = 0; i < line.size() && ends < kImportedFields; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c != delimiter && c != kCR)
            continue;
        ++ends;
        StoreField(*record, ends, line.substr(start, i - start));
        start = i + 1;
    }
    if (ends < kImportedFields && start < line.size() && static_cast<unsigned char>(line.back()) != delimiter &&
        static_cast<unsigned char>(line.back()) != kCR)
        StoreField(*record, SInt16(ends + 1), line.substr(start));
    if (!record->HasNoShownField() && list != nullptr)
        list->Insert(std::move(record));
    // "A\tB\r" has two field ends and gives 3, while "A\tB" without the carriage return has one
    // and gives 2, though both store two fields.
    return SInt16(std::min<int>(ends + 1, kRecordFields));
}

std::unique_ptr<TDataList> TImporter::GetFirstTenRecords(SInt16& fieldCount) {
    auto list = std::make_unique<TDataList>();
    fieldCount = 0;
    if (fFile == nullptr)
        return list;
    const UInt8 delimiter = FieldDelimiter();
    LineReader reader(*fFile);
    std::string line;
    // Ten lines are read, not ten records: a line without shown fields uses up one of the ten and
    // adds nothing to the list.
    for (int n = 0; n < 10 && reader.Next(line); ++n) {
        std::string_view text(line);
        if (!text.empty() && static_cast<unsigned char>(text.front()) == kLF)
            text.remove_prefix(1);
        // The converted line is a temporary that lives until the end of this call, which is long
        // enough because StoreField copies the kept bytes out of the view.
        fieldCount = ReadFieldsFromRecord2(ImportedLineText(text), list.get(), delimiter);
    }
    fFile->SetDataMark(0);
    return list;
}

std::unique_ptr<TDataList> TImporter::ReadImportFile() {
    if (fFile == nullptr) {
        DisplayNormalMessage("Please select an import file first\xC9");
        return nullptr;
    }
    long length = 0;
    fFile->GetDataLength(length);
    if (length <= 0) {
        SysBeep(1);
        SysBeep(1);
        return nullptr;
    }
    const UInt8 delimiter = FieldDelimiter();
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Start(length, database::kProgressWindow, CStr255_AC("Reading Database File\xC9"), 0);
    // Lines go into the list in file order and the list is sorted once at the end: the order equal keys get is
    // not defined either way, and 20,000 students import at once instead of one insertion at a time.
    auto list = std::make_unique<TDataList>();
    LineReader reader(*fFile);
    std::string line;
    long total = 0;
    long sinceAdvance = 0;
    long lines = 0;
    while (reader.Next(line)) {
        // Counts the raw bytes, before the line feed is dropped or the text converted, so that the
        // total can be compared with the length of the data fork.
        total += long(line.size());
        sinceAdvance += long(line.size());
        std::string_view text(line);
        if (!text.empty() && static_cast<unsigned char>(text.front()) == kLF)
            text.remove_prefix(1);
        list->Append(RecordOfLine(ImportedLineText(text), delimiter));
        // The indicator advances by the bytes since its last step: twenty lines of 100 bytes
        // advance it by 2000.
        if (++lines % kProgressEvery == 0 && gProgressIndicator != nullptr) {
            gProgressIndicator->Continue(sinceAdvance);
            sinceAdvance = 0;
        }
        if (total >= length) {
            SysBeep(1);
            break;
        }
    }
    list->SortList();
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Continue(length);
    fFile->SetDataMark(0);
    return list;
}

// Works on memory only and needs no open file. A record delimiter ends both the last field and the
// record, and a record goes into the list even when its fields are empty. The bytes are taken
// without conversion from UTF-8.
std::unique_ptr<TDataList> TImporter::ReadFieldsFromArrayWithDelimiter(std::string_view data, UInt8 recordDelimiter,
                                                                       UInt8 fieldDelimiter) {
    auto list = std::make_unique<TDataList>();
    auto record = std::make_unique<TRecordObject>();
    SInt16 field = 1;
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c != fieldDelimiter && c != recordDelimiter)
            continue;
        if (field <= kShownFields)
            StoreField(*record, field, data.substr(start, i - start));
        ++field;
        start = i + 1;
        if (c == recordDelimiter) {
            list->Insert(std::move(record));
            record = std::make_unique<TRecordObject>();
            field = 1;
        }
    }
    return list;
}

long TImporter::NewReadImportFileWithDelimiter(TFile* file, UInt8 first, UInt8 second, char* buffer) {
    // The importer works on its own clone and leaves the caller's object alone, unless that object
    // is the one it already holds. Passing null while a file is held closes that file.
    if (file != fFile.get()) {
        CloseImportFile();
        if (file != nullptr)
            fFile.reset(file->Clone());
    }
    if (fFile == nullptr) {
        DisplayNormalMessage("Please select an import file first\xC9");
        return 0;
    }
    if (!fFile->IsOpen() && fFile->OpenDataFork(fsRdPerm) != noErr)
        return 0;
    long length = 0;
    fFile->GetDataLength(length);
    if (length <= 0) {
        SysBeep(1);
        return 0;
    }
    fFile->SetDataMark(0);
    ReadUpTo(*fFile, first, buffer);
    // Each call overwrites the buffer, so only the last piece survives. With carriage return and
    // tab as the two delimiters, "H\rA\tB\tC\tD\tE\tF\r" loses "H\r" and A to D, and the result is
    // "E\tF\r" with length 4.
    for (int piece = 0; piece < 4; ++piece)
        ReadUpTo(*fFile, second, buffer);
    return ReadUpTo(*fFile, first, buffer);
}
