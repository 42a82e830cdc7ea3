/*
 * Fills two tables of callbacks, one with the image-number rule and folder gathering, one with the
 * customer-file and student-order operations, and hands both to the input side. Most entries are
 * plain function pointers; the lambdas adapt a signature or keep the record types on this side of
 * the boundary. The field lookup is registered separately, as a single function. Nothing here
 * keeps state between calls.
 */
#include "station/orders/InputCalls.h"

#include "station/input/InputCustomerCalls.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/TImageFileList.h"
#include "station/layout/TEditTextObject.h"
#include "station/orders/CustomerDatabase.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/ImageLookup.h"
#include "station/orders/OrderLogCompilation.h"
#include "station/orders/StudentOrderFiles.h"

#include <cstring>

namespace {

InputCustomerCalls CustomerCalls() {
    InputCustomerCalls calls;
    calls.confirmDatabaseWindow = confirmDatabaseWindow;
    calls.customerInfoFile = [](const FSSpec& folder, const CStr255_AC& pictureName, FSSpec& infoFile) {
        const CStr255_AC customer = getCustomerNameFromFileName(pictureName);
        return makeCustomerInfoFileSpec(folder.vRefNum, folder.parID, customer, infoFile) == noErr;
    };
    // The record is read into a local and dropped; the caller learns only the status.
    calls.readCustomerInfo = [](const FSSpec& infoFile) {
        tCustOrder record;
        return readCustomerInfo(infoFile, &record);
    };
    calls.setYearbookPhoto = [](const FSSpec& infoFile, const CStr255_AC& photoName) {
        tCustOrder record;
        // Reading first lets the write put the other fields back as they were. A failed read
        // returns here, so an unfilled record never reaches the file.
        if (const OSErr err = readCustomerInfoDoNotCreate(infoFile, &record); err != noErr)
            return err;
        setCustomerField(record.yearbookPhotoName, sizeof record.yearbookPhotoName, photoName);
        return writeCustomerInfo(infoFile, &record);
    };
    // `cutOff` counts only when `byName` is false.
    calls.nextCustomer = [](const CStr255_AC& current, const FSSpec& folder, bool byName, UInt32 cutOff) {
        return byName ? getNextCustomerFromInfoFile(current, folder)
                      : getNextCustomerFromInfoFileWithModDate(current, folder, cutOff);
    };
    calls.allCustomerInfoFiles = getAllCustomerInfoFiles;
    calls.customerPictures = findCustomerAndPutInList;
    calls.readStudentOrderFile = [](const FSSpec& picture, char* order) {
        tStudentOrderStruct record;
        const bool found = readStudentOrderFile(picture, &record);
        // A null `order` just asks whether there is an order. Otherwise the buffer must hold a
        // whole tStudentOrderStruct, as no size is passed, and it stays untouched when nothing is
        // found.
        if (found && order != nullptr)
            std::memcpy(order, &record, sizeof record);
        return found;
    };
    calls.yearbookPhotoOf = [](const FSSpec& picture) { return getYearbookPhotoFileName(picture); };
    calls.recordYearbookPhoto = setYearbookPhotoFileName;
    calls.marksOrderedPictures = markOrderedPicturesAutomatically;
    calls.studentHasOrders = doesStudentHaveOrders;
    calls.studentOrderFile = findStudentOrderFile;
    return calls;
}

// The database order of the image list: field `field` (0 to 40, the record's strings in order) of the picture's
// customer's record.
bool CustomerFieldOfPicture(const CStr255_AC& fileName, SInt16 field, CStr255_AC& value) {
    // The index is checked before it reaches the record's array; on either false return `value`
    // keeps what it had.
    if (field < 0 || field >= kRecordFields)
        return false;
    tRecordStruct record{};
    if (!findStringAndReturnRecordNew(&record, fileName))
        return false;
    value = CStr255_AC(ConstStr255Param(record.fields[field]));
    return true;
}

} // namespace

void InstallOrderInputCalls() {
    SetCustomerFieldLookup(CustomerFieldOfPicture);
    InputOrderCalls calls;
    calls.matchImage = matchImage;
    calls.getAllFilesInFolder = getAllFilesInFolder;
    InstallInputOrderCalls(calls);
    InstallInputCustomerCalls(CustomerCalls());
}
