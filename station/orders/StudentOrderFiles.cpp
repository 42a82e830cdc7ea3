#include "station/orders/StudentOrderFiles.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Endian.h"
#include "prefs/PrintPackages.h"
#include "prefs/SettingsRecords.h"
#include "station/layout/TEditTextObject.h"
#include "station/orders/CustomerInfoFile.h"

#include <algorithm>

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

constexpr OSType kOrderFileType = FOUR_CHAR_CODE("TEXT");
constexpr OSType kOrderFileCreator = FOUR_CHAR_CODE("HVKz");

// The file created when missing, as a text file of the station (the camera handlers' scans pass such files over).
bool EnsureFile(const FSSpec& file) {
    if (Exists(file))
        return true;
    return FSpCreate(&file, kOrderFileCreator, kOrderFileType, 0) == noErr;
}

} // namespace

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
    SInt16 refNum = 0;
    if (FSpOpenDF(&file, fsRdPerm, &refNum) != noErr)
        return false;
    unsigned char bytes[sizeof(tStudentOrderStruct)] = {};
    long count = long(sizeof bytes);
    FSRead(refNum, &count, bytes);
    FSClose(refNum);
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

void writeStudentOrderFile(const FSSpec& picture, const tStudentOrderStruct* record) {
    if (record == nullptr)
        return;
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
    if (named && (exists ? openStudentOrderFile(file, refNum) : createStudentOrderFile(old, refNum))) {
        long count = long(sizeof bytes);
        if (SetFPos(refNum, fsFromStart, 0) == noErr)
            FSWrite(refNum, &count, bytes);
        FSClose(refNum);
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
}

bool doesStudentHaveOrders(const FSSpec& picture) {
    FSSpec file = picture;
    SInt16 refNum = 0;
    if (!doesStudentOrderFileExistNew(file) || FSpOpenDF(&file, fsRdPerm, &refNum) != noErr)
        return false;
    unsigned char bytes[sizeof(tStudentOrderStruct)] = {};
    long count = long(sizeof bytes);
    FSRead(refNum, &count, bytes);
    FSClose(refNum);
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
