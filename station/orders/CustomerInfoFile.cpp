/*
 * Keeps one fixed-size order record per customer in a file named after the customer with ".info"
 * added, and finds those files again by listing the folder. A customer name is checked and made
 * into a file reference; the record is then read, changed in memory and written back whole.
 * Reading clears the record first, so a failed read must end an update, or zeros would go over
 * good data. Functions given only a customer use the folder of the current input handler's current
 * file, while those given a picture use the picture's own folder.
 */
#include "station/orders/CustomerInfoFile.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Endian.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TEditTextObject.h"
#include "station/orders/FolderTreeWalk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr OSType kCustomerFileType = FOUR_CHAR_CODE("TEXT");
constexpr OSType kCustomerFileCreator = FOUR_CHAR_CODE("HVKz");
constexpr size_t kLongestCustomerName = 63 - 5; // room for ".info" in a file reference

using FileBytes = std::array<unsigned char, kCustomerInfoFileSize>;

// The stored form: the record's bytes with its four numbers big-endian.
void Encode(const tCustOrder& record, FileBytes& bytes) {
    // The whole record is copied first and the numbers are then stored over it at the same
    // offsets, so moving a field in tCustOrder changes the file format. A version of 2 is stored
    // as the bytes 0, 0, 0, 2 on any machine.
    std::memcpy(bytes.data(), &record, bytes.size());
    StoreUInt32BE(&bytes[offsetof(tCustOrder, version)], record.version);
    StoreUInt32BE(&bytes[offsetof(tCustOrder, dateOrdered)], record.dateOrdered);
    StoreUInt32BE(&bytes[offsetof(tCustOrder, dateProcessed)], record.dateProcessed);
    StoreUInt16BE(&bytes[offsetof(tCustOrder, processedFlag)], record.processedFlag);
}

void Decode(const FileBytes& bytes, tCustOrder& record) {
    std::memcpy(&record, bytes.data(), bytes.size());
    // The numbers are loaded from the bytes and not from the copied record, whose number fields
    // hold big-endian data until these lines replace them.
    record.version = LoadUInt32BE(&bytes[offsetof(tCustOrder, version)]);
    record.dateOrdered = LoadUInt32BE(&bytes[offsetof(tCustOrder, dateOrdered)]);
    record.dateProcessed = LoadUInt32BE(&bytes[offsetof(tCustOrder, dateProcessed)]);
    record.processedFlag = LoadUInt16BE(&bytes[offsetof(tCustOrder, processedFlag)]);
}

bool FileExists(const FSSpec& file) {
    FInfo info{};
    return FSpGetFInfo(&file, &info) == noErr;
}

// Opens the file for reading and writing, creating it when missing; the message says what failed.
OSErr OpenCustomerFile(const FSSpec& file, bool creating, SInt16& refNum) {
    // A missing file is created whatever the creating flag says; the flag only picks the message
    // when the open below fails.
    if (!FileExists(file)) {
        if (FSpCreate(&file, kCustomerFileCreator, kCustomerFileType, 0) != noErr) {
            DisplayNormalMessage("createCustomerInfoFile: Unable to create customer info file\xC9");
            return -1;
        }
    }
    const OSErr err = FSpOpenDF(&file, fsRdWrPerm, &refNum);
    if (err == noErr)
        return noErr;
    if (creating)
        DisplayNormalMessage("Unable to create customer info file\xC9");
    else if (err == wrPermErr)
        DisplayNormalMessage("Write Permissions Error\xC9");
    else
        DisplayNormalMessage("Unable to open customer info file\xC9");
    return err;
}

OSErr WriteBytes(SInt16 refNum, const tCustOrder& record) {
    FileBytes bytes;
    Encode(record, bytes);
    long count = long(bytes.size());
    // Writing starts at the first byte and sets no new end of file, so the record replaces the old
    // one in place.
    OSErr err = SetFPos(refNum, fsFromStart, 0);
    if (err == noErr)
        err = FSWrite(refNum, &count, bytes.data());
    return err;
}

// The read's result; a file that cannot be opened answers its error (after the message), so that no caller takes
// the cleared record for the customer's and writes it back over the file.
OSErr ReadExisting(const FSSpec& file, tCustOrder* record) {
    SInt16 refNum = 0;
    if (const OSErr err = OpenCustomerFile(file, false, refNum); err != noErr)
        return err;
    // The buffer starts as zeros, so a file that ends early gives the fields it has and zeros for
    // the rest. The eofErr is still returned, and that is what keeps callers from writing such a
    // record back.
    FileBytes bytes{};
    long count = long(bytes.size());
    const OSErr err = FSRead(refNum, &count, bytes.data());
    FSClose(refNum);
    Decode(bytes, *record);
    if (err == eofErr) {
        CStr255_AC message("The customer info file \"");
        message += CStr255_AC(ConstStr255Param(file.name));
        message += "\" is cut short\xC9";
        DisplayNormalMessagePascal(message.Ptr());
    }
    return err;
}

// Only the letters a to z change. Accented bytes stay as they are, so two names that differ in the
// case of an accented letter count as different.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

// The text comparison of customer names: without regard to case, as the station's file system orders names.
int CompareNames(std::string_view a, std::string_view b) {
    // Using capitals also settles where the underscore falls: at 0x5F it comes after Z (0x5A), so
    // SMITH_2 sorts after SMITHS. SMITH and smith give 0.
    const std::string ua = Upper(a);
    const std::string ub = Upper(b);
    return ua < ub ? -1 : (ua > ub ? 1 : 0);
}

// One visible plain file of a folder listing.
struct ListedFile {
    FSSpec spec;
    // The name as the folder walk gives it; the step to the previous customer and the search for a
    // customer's pictures go by this one.
    CStr255_AC listedName;
    // The long name; the step to the next customer and the check for a picture beside its order go
    // by this one.
    CStr255_AC fullName;
    UInt32 modified;
};

std::vector<ListedFile> ListFolder(const FSSpec& folder) {
    std::vector<ListedFile> files;
    ForEachVisibleFile(folder.vRefNum, folder.parID, [&](ConstStr255Param name, const CInfoPBRec& pb) {
        ListedFile file{};
        // A file for which no reference can be made is left out, and the rest of the listing goes
        // on.
        if (FSMakeFSSpec(folder.vRefNum, folder.parID, name, &file.spec) != noErr)
            return;
        file.listedName = CStr255_AC(name);
        file.fullName = GetFullFileName(file.spec);
        file.modified = pb.hFileInfo.ioFlMdDat;
        files.push_back(file);
    });
    return files;
}

// The match is exact, case included, unlike the comparison of customer names.
bool HasFileNamed(const std::vector<ListedFile>& files, std::string_view name) {
    return std::any_of(files.begin(), files.end(), [&](const ListedFile& f) { return f.fullName.View() == name; });
}

// The customer a listed name stands for; false when the file is no customer file. A student order file is named
// after its picture with ".info", so "X.info" beside a file X is the picture's order, not a customer of name X.
bool CustomerOf(const std::vector<ListedFile>& files, std::string_view name, std::string& customer) {
    // Five characters come off the end whatever stands before "info", so SMITH.info and SMITH_info
    // both stand for SMITH. Names under five characters are refused first, since the subtraction
    // below would wrap around for a file called just "info".
    if (name.size() < 5 || !name.ends_with("info"))
        return false;
    customer = std::string(name.substr(0, name.size() - 5));
    // SMITH.jpg.info is refused while SMITH.jpg is in the listing, and otherwise stands for a
    // customer SMITH.jpg. The customer text is filled in either way, so callers must go by the
    // result.
    return !(name.ends_with(".info") && HasFileNamed(files, customer));
}

CStr255_AC NextCustomer(const CStr255_AC& current, const FSSpec& folder, bool byDate, UInt32 date) {
    const std::vector<ListedFile> files = ListFolder(folder);
    // The first customer that sorts after the current one is returned, which is the nearest one
    // only when the listing comes in name order. With BAKER.info and CLARK.info in the folder,
    // baker gives CLARK and an empty name gives BAKER. An empty result means there is no further
    // customer.
    for (const ListedFile& file : files) {
        std::string customer;
        if (!CustomerOf(files, file.fullName.View(), customer))
            continue;
        // With byDate the file must be newer than the date; one changed at exactly that time is
        // passed over.
        if (CompareNames(customer, current.View()) > 0 && (!byDate || file.modified > date))
            return CStr255_AC(std::string_view(customer));
    }
    return CStr255_AC();
}

} // namespace

void setCustomerField(unsigned char* field, size_t size, const CStr255_AC& text) {
    // Clearing the whole field keeps letters of a longer old text from staying behind the new one.
    // The first byte is the length, so a field of 32 bytes takes 31 characters and a text of 40 is
    // cut to 31. The size must be at least 1.
    std::memset(field, 0, size);
    const size_t length = std::min<size_t>(text.Length(), size - 1);
    field[0] = UInt8(length);
    std::memcpy(field + 1, text.View().data(), length);
}

bool isUsableCustomerName(const CStr255_AC& name) {
    const std::string_view text = name.View();
    if (text.empty() || text == "." || text == ".." || text.size() > kLongestCustomerName)
        return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Slash and colon separate the parts of a path and so cannot stand in a file name. The
        // cast matters where char is signed: accented bytes from 0x80 up would be negative there
        // and count as control characters.
        return c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

OSErr makeCustomerInfoFileSpec(SInt16 vRefNum, SInt32 dirID, const CStr255_AC& customer, FSSpec& spec) {
    // An unusable name is refused before spec is touched.
    if (!isUsableCustomerName(customer))
        return bdNamErr;
    CStr255_AC name = customer;
    name += ".info";
    spec = FSSpec{};
    const OSErr err = FSMakeFSSpec(vRefNum, dirID, name.Ptr(), &spec);
    // FSMakeFSSpec fills in the reference even when the file does not exist and reports that as
    // fnfErr. Here that is a success, because the caller may be about to create the file.
    return err == fnfErr ? OSErr(noErr) : err;
}

OSErr readCustomerInfo(const FSSpec& file, tCustOrder* record) {
    if (record == nullptr)
        return paramErr;
    std::memset(record, 0, sizeof *record);
    if (FileExists(file))
        return ReadExisting(file, record);
    // Only a missing file gets this far. It is created with a record that holds just the version
    // and the present time as order date, so a first read leaves a file behind.
    SInt16 refNum = 0;
    if (OpenCustomerFile(file, true, refNum) != noErr)
        return -1;
    record->version = kCustomerInfoVersion;
    UInt32 now = 0;
    GetDateTime(&now);
    record->dateOrdered = now;
    const OSErr err = WriteBytes(refNum, *record);
    FSClose(refNum);
    return err == noErr ? noErr : -1;
}

OSErr readCustomerInfoDoNotCreate(const FSSpec& file, tCustOrder* record) {
    if (record == nullptr)
        return paramErr;
    std::memset(record, 0, sizeof *record);
    // A missing file gives -1 and a cleared record, and nothing is created.
    if (!FileExists(file))
        return -1;
    return ReadExisting(file, record);
}

OSErr writeCustomerInfo(const FSSpec& file, const tCustOrder* record) {
    if (record == nullptr)
        return paramErr;
    SInt16 refNum = 0;
    if (const OSErr err = OpenCustomerFile(file, false, refNum); err != noErr)
        return err;
    OSErr err = WriteBytes(refNum, *record);
    // The file is closed whether or not the write worked, but the error of the close counts only
    // when the write had none, so the first failure is the one reported.
    if (const OSErr closed = FSClose(refNum); err == noErr)
        err = closed;
    return err;
}

namespace {

// The folder of the current input handler's current file (volume, folder's own ID in parID); none without a
// handler.
bool CurrentFolder(FSSpec& folder) {
    const TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return false;
    FSSpec current{};
    handler->GetCurrentFile(&current);
    folder = FSSpec{};
    folder.vRefNum = current.vRefNum;
    folder.parID = current.parID;
    return true;
}

// The picture's customer file in the picture's own folder; the customer is taken from the picture's long name.
bool PictureCustomerFile(const FSSpec& picture, FSSpec& file) {
    CStr255_AC full = GetFullFileName(picture);
    if (full.IsEmpty())
        full = CStr255_AC(ConstStr255Param(picture.name));
    // True says only that a reference could be made; the customer file itself may not exist yet.
    return makeCustomerInfoFileSpec(picture.vRefNum, picture.parID, getCustomerNameFromFileName(full), file) == noErr;
}

} // namespace

OSErr GetValidCustomerInfoFileFSSpec(const CStr255_AC& customer, FSSpec* file) {
    FSSpec folder{};
    if (!CurrentFolder(folder))
        return fnfErr;
    return GetValidCustomerInfoFileFSSpec(customer, folder, file);
}

OSErr GetValidCustomerInfoFileFSSpec(const CStr255_AC& customer, const FSSpec& folder, FSSpec* file) {
    if (file == nullptr)
        return paramErr;
    FSSpec spec{};
    // The reference is built in a local and handed over only once the file is known to exist, so
    // on an error the caller's copy is unchanged.
    if (const OSErr err = makeCustomerInfoFileSpec(folder.vRefNum, folder.parID, customer, spec); err != noErr)
        return err;
    if (!FileExists(spec))
        return fnfErr;
    *file = spec;
    return noErr;
}

OSErr markAsProcessed(const CStr255_AC& customer, bool processed) {
    FSSpec file{};
    if (const OSErr err = GetValidCustomerInfoFileFSSpec(customer, &file); err != noErr)
        return err;
    tCustOrder record;
    if (readCustomerInfo(file, &record) != noErr)
        return -1;
    UInt32 now = 0;
    GetDateTime(&now);
    // The time is set for both values of processed, so taking the mark away moves this date too.
    record.dateProcessed = now;
    record.processedFlag = processed ? 1 : 0;
    return writeCustomerInfo(file, &record);
}

bool wasCustomerProcessed(const CStr255_AC& customer) {
    FSSpec file{};
    // A customer without an info file counts as processed, while one whose file cannot be read
    // counts as not processed.
    if (GetValidCustomerInfoFileFSSpec(customer, &file) != noErr)
        return true;
    tCustOrder record;
    if (readCustomerInfo(file, &record) != noErr)
        return false;
    return record.processedFlag != 0;
}

OSErr updateDateOrdered(const CStr255_AC& customer) {
    FSSpec folder{};
    if (!CurrentFolder(folder))
        return fnfErr;
    return updateDateOrdered(customer, folder);
}

OSErr updateDateOrdered(const CStr255_AC& customer, const FSSpec& folder) {
    FSSpec file{};
    if (const OSErr err = GetValidCustomerInfoFileFSSpec(customer, folder, &file); err != noErr)
        return err;
    UInt32 now = 0;
    GetDateTime(&now);
    tCustOrder record;
    // A record that did not read whole is not written back: it would put zeros over what could not be read.
    if (readCustomerInfo(file, &record) != noErr)
        return -1;
    record.dateOrdered = now;
    return writeCustomerInfo(file, &record);
}

CStr255_AC getYearbookPhotoFileName(const FSSpec& picture) {
    FSSpec file{};
    tCustOrder record;
    // The read creates a missing file, so asking for a picture's yearbook photo can leave a new
    // customer file beside the picture. The two versions that take a customer's name answer an
    // empty name instead.
    if (!PictureCustomerFile(picture, file) || readCustomerInfo(file, &record) != noErr)
        return CStr255_AC();
    return CStr255_AC(ConstStr255Param(record.yearbookPhotoName));
}

namespace {

CStr255_AC YearbookPhotoOf(const FSSpec& file) {
    tCustOrder record;
    if (readCustomerInfoDoNotCreate(file, &record) != noErr)
        return CStr255_AC();
    return CStr255_AC(ConstStr255Param(record.yearbookPhotoName));
}

} // namespace

CStr255_AC getYearbookPhotoFileName(const CStr255_AC& customer) {
    FSSpec file{};
    return GetValidCustomerInfoFileFSSpec(customer, &file) == noErr ? YearbookPhotoOf(file) : CStr255_AC();
}

CStr255_AC getYearbookPhotoFileName(const CStr255_AC& customer, const FSSpec& folder) {
    FSSpec file{};
    return GetValidCustomerInfoFileFSSpec(customer, folder, &file) == noErr ? YearbookPhotoOf(file) : CStr255_AC();
}

OSErr setYearbookPhotoFileName(const FSSpec& picture, const CStr255_AC& photo) {
    FSSpec file{};
    if (!PictureCustomerFile(picture, file))
        return -1;
    tCustOrder record;
    // The record is read first so that its dates, flag and other fields go back unchanged with the
    // new photo name.
    if (readCustomerInfo(file, &record) != noErr)
        return -1;
    setCustomerField(record.yearbookPhotoName, sizeof record.yearbookPhotoName, photo);
    return writeCustomerInfo(file, &record);
}

CStr255_AC getNextCustomerFromInfoFile(const CStr255_AC& current, const FSSpec& folder) {
    return NextCustomer(current, folder, false, 0);
}

CStr255_AC getNextCustomerFromInfoFileWithModDate(const CStr255_AC& current, const FSSpec& folder, UInt32 date) {
    return NextCustomer(current, folder, true, date);
}

CStr255_AC getPreviousCustomerFromInfoFile(const CStr255_AC& current, const FSSpec& folder) {
    const std::vector<ListedFile> files = ListFolder(folder);
    // Walking from the end makes the first smaller name the nearest one in a listing in name
    // order: with ADAMS, BAKER and CLARK, the customer before CLARK is BAKER. An empty current
    // name gives an empty result, since nothing sorts before it.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        // The name as the listing gives it, not the long name.
        std::string customer;
        if (CustomerOf(files, file->listedName.View(), customer) && CompareNames(customer, current.View()) < 0)
            return CStr255_AC(std::string_view(customer));
    }
    return CStr255_AC();
}

// The references come in listing order, with the student order files left out by CustomerOf.
std::vector<FSSpec> getAllCustomerInfoFiles(const FSSpec& folder) {
    const std::vector<ListedFile> files = ListFolder(folder);
    std::vector<FSSpec> found;
    for (const ListedFile& file : files) {
        std::string customer;
        if (CustomerOf(files, file.fullName.View(), customer))
            found.push_back(file.spec);
    }
    return found;
}

std::vector<FSSpec> findCustomerAndPutInList(const FSSpec& folder, const CStr255_AC& customer) {
    std::vector<ListedFile> files = ListFolder(folder);
    std::vector<ListedFile> kept;
    const std::string_view wanted = customer.View();
    for (const ListedFile& file : files) {
        // The customer's own pictures: those whose customer name is this one, so SMITHSON_0002.jpg is not SMITH's.
        const std::string_view name = file.listedName.View();
        // A listed name shorter than the customer's is turned down before a customer name is taken
        // from it. Names ending in "info" are left out so that the customer's order files do not
        // pass for pictures; both endings are compared with case.
        if (name.size() >= wanted.size() &&
            CompareNames(getCustomerNameFromFileName(file.listedName).View(), wanted) == 0 && !name.ends_with("info") &&
            !name.ends_with(".i"))
            kept.push_back(file);
    }
    // The order of the station's name-sorted file lists.
    std::stable_sort(kept.begin(), kept.end(), [](const ListedFile& a, const ListedFile& b) {
        return pstrcomp3(a.listedName, b.listedName) < 0;
    });
    // The references are taken out only after the sort, because the sort needs the listed names.
    std::vector<FSSpec> specs;
    for (const ListedFile& file : kept)
        specs.push_back(file.spec);
    return specs;
}
