#include "station/orders/StudentOrderFiles.h"

#include "foundation/StringUtils.h"
#include "platform/carbon/Endian.h"
#include "station/layout/TEditTextObject.h"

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
