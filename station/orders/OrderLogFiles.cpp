/*
 * Turns the current input list into a dated log folder holding the package log and, if wanted, a
 * cropped JPEG of each picture. For each picture WriteLog reads the student order and sorts one
 * record per package item into a shared list; the records go to disk only after the last picture,
 * through writeDataToLogFile. Customers are marked as processed along the way, and the input list
 * is emptied at the end.
 */
#include "station/orders/OrderLogFiles.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/TimeStrings.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/TFile.h"
#include "prefs/InputPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrinterKinds.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TEditTextObject.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/StudentOrderFiles.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr size_t kMaximumLogFolderName = 31;
// Packages are numbered from 1 to this limit, and package p sits at entries[p - 1], so the order's
// array must have at least this many entries.
constexpr SInt16 kMaximumPackages = 50;
constexpr SInt16 kKodakProfessionalInput = 7;

FSSpec namedIn(SInt16 vRefNum, SInt32 dirID, const std::string& name) {
    FSSpec spec{};
    spec.vRefNum = vRefNum;
    spec.parID = dirID;
    spec.name[0] = UInt8(std::min<size_t>(name.size(), 63));
    std::memcpy(spec.name + 1, name.data(), spec.name[0]);
    return spec;
}

// The picture name of the log: the file name without its extension, then ".JPG".
CStr255_AC logPictureName(const CStr255_AC& fileName) {
    const std::string name = fileName.ToString();
    // Only the last dot counts: "Anna.B_12.tif" becomes "Anna.B_12.JPG", and "Anna_12" becomes
    // "Anna_12.JPG".
    const size_t dot = name.rfind('.');
    return CStr255_AC((dot == std::string::npos ? name : name.substr(0, dot)) + ".JPG");
}

// Whether the JPEG copy was written: it is there and holds something.
bool copyWritten(const FSSpec& copy) {
    const std::optional<std::filesystem::path> path = files::SpecPath(copy);
    std::error_code error;
    return path && std::filesystem::is_regular_file(*path, error) && std::filesystem::file_size(*path, error) > 0;
}

} // namespace

// The caller receives an open file to write to, or null. With `replace` the old log is deleted
// first; without it, writing goes on after the existing data.
TFile* createPackageLogFile(const FSSpec& folder, bool replace) {
    FSSpec spec = namedIn(folder.vRefNum, folder.parID, kPackageOrdersFileName);
    if (replace)
        FSpDelete(&spec);
    TFile* file = createFileObject(spec);
    if (file == nullptr) {
        DisplayNormalMessage("createPackageLogFile: Unable to file\xC9");
        return nullptr;
    }
    if (file->OpenFile() != noErr) {
        delete file;
        return nullptr;
    }
    long length = 0;
    // The mark is moved to the end of the data; left at the start, new lines would overwrite the
    // old ones.
    if (!replace && file->GetDataLength(length) == noErr)
        file->SetDataMark(length, fsFromStart);
    return file;
}

CStr255_AC LogFolderName(const CStr255_AC& folderName, const CStr255_AC& date) {
    const std::string tail = " " + date.ToString();
    // The folder name gives way so that the date always stays whole. With a date of 8 characters
    // the tail is 9, plus 4 for "Log " makes 13, leaving 18 for the name: 4 + 18 + 9 = 31. The
    // inner min stops the unsigned subtraction from wrapping when the date alone fills the limit.
    const size_t room = kMaximumLogFolderName - std::min(kMaximumLogFolderName, tail.size() + 4);
    return CStr255_AC("Log " + folderName.ToString().substr(0, room) + tail);
}

CStr255_AC FSSpec2PathName(const FSSpec& spec) {
    const std::optional<std::filesystem::path> path = files::SpecPath(spec);
    if (!path)
        return CStr255_AC();
    const std::string text = UTF8ToMacRoman(path->string());
    // The cut to the 255 bytes a Pascal string holds comes after the conversion, because Mac Roman
    // has one byte per character and cutting UTF-8 could split one.
    return CStr255_AC(text.substr(0, 255));
}

// Nothing is written to disk here; the picture's lines are only added to `records`. A picture
// without a readable order adds none.
void WriteLog(const FSSpec& pictureSpec, const CStr255_AC& pictureName, OrderLogRecords& records) {
    tStudentOrderStruct order{};
    if (!readStudentOrderFile(pictureSpec, &order))
        return;
    const CStr255_AC path = FSSpec2PathName(pictureSpec);
    const CStr255_AC customer = getCustomerNameFromFileName(pictureName);
    for (SInt16 p = 1; p <= kMaximumPackages; ++p) {
        const SInt16 quantity = order.entries[p - 1].quantity;
        if (quantity <= 0)
            continue;
        Str255 packageName{};
        GetPackageName(p, packageName);
        tPrintPackage package;
        if (!GetPackage(p, package))
            continue;
        for (SInt16 i = 0; i < std::min<SInt16>(package.itemCount, kMaxPackageItems); ++i) {
            const tPackageItem& item = package.items[i];
            // The item's own quantity only decides whether it gets a line; the quantity logged is
            // that of the package. A package ordered twice with three such items gives three
            // records, each saying "2".
            if (item.quantity <= 0)
                continue;
            tNewCanvasSizesVersion14 canvas{};
            getCanvasFromMasterList(item.kind, item.slot, &canvas);
            OrderLogRecord record{{customer, pictureName, CStr255_AC(ConstStr255Param(packageName)),
                                   CStr255_AC(ConstStr255Param(canvas.name)), CStr255_AC(std::to_string(quantity)),
                                   path}};
            // Records are kept sorted by picture name (field 1). The search needs a sorted list,
            // so new records must always enter this way. Taking the upper bound puts equal names
            // after those already there, which keeps a picture's packages and items in order.
            const auto at = std::upper_bound(records.begin(), records.end(), record,
                                             [](const OrderLogRecord& a, const OrderLogRecord& b) {
                                                 return a.fields[1].View() < b.fields[1].View();
                                             });
            records.insert(at, std::move(record));
        }
    }
}

// Each record becomes one line, its fields parted by tabs and closed by a carriage return. The
// file object comes back closed, and null means the log could not be opened.
TFile* writeDataToLogFile(const FSSpec& logFolder, const OrderLogRecords& records, bool replaceLog) {
    TFile* file = createPackageLogFile(logFolder, replaceLog);
    if (file == nullptr)
        return nullptr;
    for (const OrderLogRecord& record : records) {
        std::string line;
        for (size_t f = 0; f < record.fields.size(); ++f) {
            if (f > 0)
                line += '\t';
            line += record.fields[f].View();
        }
        line += '\r';
        long count = long(line.size());
        if (file->WriteData(line.data(), count) != noErr)
            break;
    }
    file->CloseFile();
    return file;
}

TFile* SaveFilesAsJPEGAndWriteLogFile(const FSSpec& folder, bool replaceLog, bool writeJPEGs) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return nullptr;
    // An empty name means parID already is the folder's own ID; with a name, the ID is looked up
    // through the parent.
    const SInt32 folderID = folder.name[0] == 0 ? folder.parID : GetFolderDirID(folder);
    const CStr255_AC folderName = folder.name[0] == 0 ? CStr255_AC() : CStr255_AC(ConstStr255Param(folder.name));
    const CStr255_AC logName = LogFolderName(folderName, getCurrentDateString(kDateStyleMonthDayYear));
    FSSpec logFolder{};
    if (createNewFolder(logName, folder.vRefNum, folderID, &logFolder) != noErr) {
        // The list is emptied on this exit too, just as after a finished compile.
        handler->ClearFileList();
        return nullptr;
    }
    TMyProgressIndicator* progress = gProgressIndicator;
    const long count = handler->GetNumberOfFiles();
    if (progress != nullptr)
        progress->Start(getMyInputPrefs()->inputType == kKodakProfessionalInput ? count * 21 : count, 9011,
                        CStr255_AC("Creating Log File\xC9"), 0);
    OrderLogRecords records;
    for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i) {
        handler->SetCurrentFile(i);
        TImageFileObject* image = handler->ImageAt(i);
        if (image == nullptr || image->GetFile() == nullptr)
            continue;
        FSSpec picture{};
        image->GetFile()->GetFileSpec(picture);
        const CStr255_AC pictureName = logPictureName(CStr255_AC(ConstStr255Param(picture.name)));
        // Without JPEG copies there is nothing to check, so the customer still counts as
        // processed.
        bool copied = true;
        if (writeJPEGs) {
            // The log folder's parID is used as the ID of the folder itself, so the copy lands
            // inside it.
            const FSSpec copy = namedIn(logFolder.vRefNum, logFolder.parID, pictureName.ToString());
            // A copy left by an earlier compile must not pass for this one.
            FSpDelete(&copy);
            handler->SaveOneAsCropped(i, copy);
            copied = copyWritten(copy);
        }
        WriteLog(picture, pictureName, records);
        // A customer whose picture did not reach the log folder stays unprocessed, so that the next compile
        // takes the picture again.
        if (copied)
            markAsProcessed(getCustomerNameFromFileName(pictureName), true);
        // A stop by the operator ends only the loop: the records gathered so far are still written
        // below, and the customers already marked stay marked.
        if (progress != nullptr && progress->Continue(1))
            break;
    }
    TFile* log = writeDataToLogFile(logFolder, records, replaceLog);
    handler->ClearFileList();
    if (progress != nullptr)
        progress->Stop();
    return log;
}
