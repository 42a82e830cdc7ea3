#include "station/orders/StudentOrderFiles.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Endian.h"
#include "platform/macapp/TFile.h"
#include "prefs/PrintPackages.h"
#include "prefs/SettingsRecords.h"
#include "station/layout/TEditTextObject.h"
#include "station/orders/CustomerInfoFile.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace {

bool FormName(FSSpec& spec, const char* suffix) {
    CStr255_AC name = GetFullFileName(spec);
    if (name.IsEmpty())
        name = CStr255_AC(ConstStr255Param(spec.name));
    if (size_t(name.Length()) + std::string_view(suffix).size() > 63)
        return false;
    name += suffix;
    FSSpec formed{};
    const OSErr err = FSMakeFSSpec(spec.vRefNum, spec.parID, name.Ptr(), &formed);
    if (err != noErr && err != fnfErr)
        return false;
    spec = formed;
    return true;
}

bool Exists(const FSSpec& spec) {
    FInfo info{};
    return FSpGetFInfo(&spec, &info) == noErr;
}

// The picture's customer file is its customer name followed by ".info"; when the customer name is the whole file
// name that is also the current order name, and writing an order there would overwrite the customer's record.
bool CurrentNameIsCustomerFile(const FSSpec& picture) {
    CStr255_AC full = GetFullFileName(picture);
    if (full.IsEmpty())
        full = CStr255_AC(ConstStr255Param(picture.name));
    const CStr255_AC customer = getCustomerNameFromFileName(full);
    return !customer.IsEmpty() && customer.View() == full.View();
}

// The file made ready through a file object of the station's own (created when missing); false when the folder
// could not be read or the file not made, after createFileObject's message.
bool EnsureFile(const FSSpec& file) {
    FSSpec spec = file;
    std::unique_ptr<TFile> object(createFileObject(spec));
    return object != nullptr;
}

// Reads the order file's bytes; the number read in `count`. False when the file does not open, the read fails or
// the file cannot be an order: empty, or ending inside an entry (a cut-short or damaged file is refused with a
// message and never taken as an empty order). A file shorter than 200 bytes that holds whole entries is read.
bool ReadOrderBytes(const FSSpec& file, unsigned char (&bytes)[sizeof(tStudentOrderStruct)], long& count) {
    SInt16 refNum = 0;
    if (FSpOpenDF(&file, fsRdPerm, &refNum) != noErr)
        return false;
    count = long(sizeof bytes);
    const OSErr err = FSRead(refNum, &count, bytes);
    FSClose(refNum);
    if (err != noErr && err != eofErr)
        return false;
    if (count == 0 || count % 4 != 0) {
        CStr255_AC message("The student order file \"");
        message += CStr255_AC(ConstStr255Param(file.name));
        message += "\" is damaged and was not read\xC9";
        DisplayNormalMessagePascal(message.Ptr());
        return false;
    }
    return true;
}

} // namespace

TFile* createFileObject(FSSpec& file, OSErr* error) {
    OSErr err = noErr;
    FInfo info{};
    const OSErr found = FSpGetFInfo(&file, &info);
    if (found == fnfErr)
        err = FSpCreate(&file, kStationFileCreator, kStationFileType, smSystemScript);
    else if (found != noErr)
        err = found;
    if (err != noErr) {
        // A folder that cannot be read or a file that cannot be made: the caller stops instead of writing blind.
        DisplayNormalMessage("WHAT THE HECK!!!");
        if (error != nullptr)
            *error = err;
        return nullptr;
    }
    TFile* object = NewFile(kStationFileType, kStationFileCreator, true, false);
    const OSErr specified = object->SpecifyWithTrio(file.vRefNum, file.parID, file.name);
    if (specified != noErr) {
        delete object;
        if (error != nullptr)
            *error = specified;
        return nullptr;
    }
    object->SetPermissions(fsRdWrPerm);
    object->GetFileSpec(file);
    if (error != nullptr)
        *error = noErr;
    return object;
}

bool isStudentOrderFileName(const CStr255_AC& name) {
    const std::string_view text = name.View();
    return text.ends_with(".i") || text.ends_with(".info");
}

bool formStudentOrderFileName(FSSpec& spec) {
    return FormName(spec, ".info");
}

bool formStudentOrderFileNameOld(FSSpec& spec) {
    return FormName(spec, ".i");
}

bool doesStudentOrderFileExistNew(FSSpec& spec) {
    const FSSpec picture = spec;
    if (!CurrentNameIsCustomerFile(picture)) {
        FSSpec current = picture;
        if (formStudentOrderFileName(current) && Exists(current)) {
            spec = current;
            return true;
        }
    }
    FSSpec old = picture;
    if (!formStudentOrderFileNameOld(old))
        return false;
    spec = old;
    return Exists(old);
}

bool doesStudentOrderFileExist(FSSpec spec) {
    return doesStudentOrderFileExistNew(spec);
}

bool findStudentOrderFile(const FSSpec& picture, FSSpec& orderFile) {
    FSSpec found = picture;
    if (!doesStudentOrderFileExistNew(found))
        return false;
    orderFile = found;
    return true;
}

bool readStudentOrderFile(const FSSpec& picture, tStudentOrderStruct* record) {
    if (record == nullptr)
        return false;
    for (int k = 0; k < kOrderEntries; ++k)
        record->entries[k] = {SInt16(k + 1), 0};
    FSSpec file = picture;
    if (!doesStudentOrderFileExistNew(file))
        return false;
    unsigned char bytes[sizeof(tStudentOrderStruct)] = {};
    long count = 0;
    if (!ReadOrderBytes(file, bytes, count))
        return false;
    // The entries the file supplied; the others keep their preset.
    for (long k = 0; k < kOrderEntries && 4 * k + 4 <= count; ++k) {
        record->entries[k].package = LoadSInt16BE(&bytes[4 * k]);
        record->entries[k].quantity = LoadSInt16BE(&bytes[4 * k + 2]);
    }
    return true;
}

bool createStudentOrderFile(const FSSpec& file, SInt16& refNum) {
    if (!EnsureFile(file)) {
        DisplayNormalMessage("createStudentOrderFile: Unable to create student order file\xC9");
        return false;
    }
    if (FSpOpenDF(&file, fsRdWrPerm, &refNum) != noErr) {
        DisplayNormalMessage("Unable to create student order file\xC9");
        return false;
    }
    return true;
}

bool openStudentOrderFile(const FSSpec& file, SInt16& refNum) {
    if (!EnsureFile(file))
        return false;
    const OSErr err = FSpOpenDF(&file, fsRdWrPerm, &refNum);
    if (err == noErr)
        return true;
    DisplayNormalMessage(err == wrPermErr ? "Write Permissions Error\xC9" : "Unable to open student order file\xC9");
    return false;
}

bool writeStudentOrderFile(const FSSpec& picture, const tStudentOrderStruct* record) {
    if (record == nullptr)
        return false;
    unsigned char bytes[sizeof(tStudentOrderStruct)];
    for (int k = 0; k < kOrderEntries; ++k) {
        StoreSInt16BE(&bytes[4 * k], record->entries[k].package);
        StoreSInt16BE(&bytes[4 * k + 2], record->entries[k].quantity);
    }
    FSSpec file = picture;
    SInt16 refNum = 0;
    const bool exists = doesStudentOrderFileExistNew(file);
    // A picture whose order name does not fit a file reference has no order file (and the picture itself is never
    // written over).
    FSSpec old = picture;
    const bool named = exists || formStudentOrderFileNameOld(old);
    bool written = false;
    if (named && (exists ? openStudentOrderFile(file, refNum) : createStudentOrderFile(old, refNum))) {
        long count = long(sizeof bytes);
        OSErr err = SetFPos(refNum, fsFromStart, 0);
        if (err == noErr)
            err = FSWrite(refNum, &count, bytes);
        written = FSClose(refNum) == noErr && err == noErr && count == long(sizeof bytes);
    }
    CStr255_AC full = GetFullFileName(picture);
    if (full.IsEmpty())
        full = CStr255_AC(ConstStr255Param(picture.name));
    FSSpec folder{};
    folder.vRefNum = picture.vRefNum;
    folder.parID = picture.parID;
    CStr255_AC customer = getCustomerNameFromFileName(full);
    myUpperString(customer.Ptr());
    updateDateOrdered(customer, folder);
    return written;
}

bool doesStudentHaveOrders(const FSSpec& picture) {
    FSSpec file = picture;
    // The entries the file does not hold stay zero: they hold no order.
    unsigned char bytes[sizeof(tStudentOrderStruct)] = {};
    long count = 0;
    if (!doesStudentOrderFileExistNew(file) || !ReadOrderBytes(file, bytes, count))
        return false;
    const long packages = std::clamp<long>(GetNumberOfPackages(), 1, kOrderEntries);
    for (long k = 0; k < packages && 4 * k + 4 <= count; ++k)
        if (LoadSInt16BE(&bytes[4 * k + 2]) >= 1)
            return true;
    return false;
}

bool markOrderedPicturesAutomatically() {
    const tCustomerOrderPref* prefs = getMyCustomerOrderPrefs();
    return prefs != nullptr && (prefs->bytes[200] != 0 || prefs->bytes[201] != 0);
}
