// What the input handler's print follow-up and customer batches ask of the parts above this folder: the customer
// files and student orders of the order part (a table of slots its start-up fills, reported when read empty), and
// one print of the print dispatcher (a call that refuses every print until the station installs it).
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "prefs/PrinterKinds.h"

#include <functional>
#include <vector>

// The windows of the batches: the group photo to confirm ('file' its name, 'pict' the picture) and the canvas
// print for customers ('grou' -> box1, 'rad1' by name -> box2, the cut-off date and time of 'date' and 'time'
// <-> number1).
enum : SInt16 { kGroupPhotoConfirmWindow = 1094, kCanvasForCustomerWindow = 1189 };

// A student order as the order part stores it: 50 entries of package number and quantity (200 bytes).
constexpr size_t kStudentOrderBytes = 200;

struct InputCustomerCalls {
    // The customer database of the current sitting folder is confirmed (confirmDatabaseWindow).
    std::function<bool()> confirmDatabaseWindow;
    // The reference of the customer file of the picture of that file name in the folder (volume, folder's own ID in
    // parID); false when the name names no usable customer.
    std::function<bool(const FSSpec& folder, const CStr255_AC& pictureName, FSSpec& infoFile)> customerInfoFile;
    // Reads the customer file, creating it with a new record when it is missing (readCustomerInfo); its result.
    std::function<OSErr(const FSSpec& infoFile)> readCustomerInfo;
    // Reads the existing record and, when that succeeds, stores the photo's name as its yearbook photo and writes
    // it back; the read's or write's result.
    std::function<OSErr(const FSSpec& infoFile, const CStr255_AC& photoName)> setYearbookPhoto;
    // The customer after `current` among the folder's customer files (getNextCustomerFromInfoFile), or among those
    // modified after `cutOff` (getNextCustomerFromInfoFileWithModDate) when not by name; empty at the end.
    std::function<CStr255_AC(const CStr255_AC& current, const FSSpec& folder, bool byName, UInt32 cutOff)> nextCustomer;
    // The folder's customer files (getAllCustomerInfoFiles) and one customer's pictures, sorted by name
    // (findCustomerAndPutInList).
    std::function<std::vector<FSSpec>(const FSSpec& folder)> allCustomerInfoFiles;
    std::function<std::vector<FSSpec>(const FSSpec& folder, const CStr255_AC& customer)> customerPictures;
    // Reads the picture's student order into `order` (kStudentOrderBytes); false when it has none.
    std::function<bool(const FSSpec& picture, char* order)> readStudentOrderFile;
    // The yearbook photo recorded for the picture's customer (empty when none or unreadable), and recording one
    // (an empty name clears it); both in the picture's folder, the customer's file created when missing.
    std::function<CStr255_AC(const FSSpec& picture)> yearbookPhotoOf;
    std::function<OSErr(const FSSpec& picture, const CStr255_AC& photoName)> recordYearbookPhoto;
    // Whether the customer-order setting marks the pictures of students with orders as they are loaded, and
    // whether the picture's student has orders (doesStudentHaveOrders).
    std::function<bool()> marksOrderedPictures;
    std::function<bool(const FSSpec& picture)> studentHasOrders;
    // The picture's existing student order file, under the name the order part gives it (findStudentOrderFile);
    // false when the picture has none.
    std::function<bool(const FSSpec& picture, FSSpec& orderFile)> studentOrderFile;
};

void InstallInputCustomerCalls(const InputCustomerCalls& calls);
void ResetInputCustomerCalls();
const InputCustomerCalls& GetInputCustomerCalls();

// One print of a customer batch, as the print dispatcher takes it: what (0 the canvas, 2 orders), in the
// background, with the image number to print (0: the dispatcher works it out), the student order of an order print
// and the canvas of a canvas print.
struct InputPrintRequest {
    SInt16 what = 0;
    SInt16 imageNumber = 0;
    char* order = nullptr;
    const tNewCanvasSizesVersion14* canvas = nullptr;
    tPrinterType printerType = 0;
    // One of the batch that prints the order of every picture: the order's picture fills the page's frames.
    bool everyOrder = false;
};

using InputPrintCall = std::function<SInt16(const InputPrintRequest& request)>;
InputPrintCall SetInputPrintCall(InputPrintCall call);
SInt16 InputPrint(const InputPrintRequest& request);
