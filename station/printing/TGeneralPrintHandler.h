// The print dispatcher: one object per print request. The caller makes it, says what to print (PrintWhat and the
// setters), calls Print (some callers more than once) and destroys it. It checks the request, works out the
// quantity and prints each canvas through a printer handler: a real print becomes a background job for the print
// processor, previews and file, CD and flash outputs are made at once. While it lives it is
// gCurrentPrintHandler, from which the page composition and the job writer read what is being printed.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "prefs/PrinterKinds.h"
#include "station/orders/StudentOrders.h"
#include "station/printing/PrintDispatcherCalls.h"

class CLongintList_AC;
class TDropView;

// What-codes of a request.
enum : SInt16 {
    cPrint_Canvas = 0,
    cPrint_Package = 1,
    cPrint_Order = 2,
    cPrint_PackageForAllImages = 3,
    cPrint_PackageForMarkedImages = 4,
    cPrint_SessionPackage = 5,
    cPrint_SessionCanvas = 6,
};
// Results of the print operations.
constexpr SInt16 kPrintDone = 0;
constexpr SInt16 kPrintFailed = -1;
constexpr SInt16 kPrintPreviewKilled = 102;
// The most copies one canvas prints in one request.
constexpr SInt16 kMaxPrintQuantity = 200;

// Resources of the dispatcher's messages and alerts.
enum : SInt16 {
    kPrintRefusalStrings = 4110,
    kNoImageToPrintMessage = 5,
    kTemplateStrings = 4600,
    kTemplateMissingMessage = 3,
    kTooFewMarkedAlert = 1002,
    kContinuePackageAlert = 1034,
    kContinueOrderAlert = 1044,
    kGroupPhotoMissingAlert = 1074,
};
// The system print commands: with and without the print dialog.
enum : SInt16 { kChooserPrintWithDialog = 178, kChooserPrintWithoutDialog = 177 };
// Ticks waited between two system-printer items of a package.
constexpr UInt32 kSystemPrinterItemWait = 300;

inline constexpr const char* kFloppyFolder = "Floppy Folder \xC4";
inline constexpr const char* kFlashCardFolder = "Flash Card Folder \xC4";

class TGeneralPrintHandler {
public:
    TGeneralPrintHandler();
    ~TGeneralPrintHandler();
    TGeneralPrintHandler(const TGeneralPrintHandler&) = delete;
    TGeneralPrintHandler& operator=(const TGeneralPrintHandler&) = delete;

    // Setting up
    void PrintWhat(SInt16 what, bool background, bool priority);
    void SetPrintPreview(bool preview) { fPrintPreview = preview; }
    void SetSaveToFile(bool toFile) { fSaveToFile = toFile; }
    void SetDragAndDropView(TDropView* view) { fDropView = view; }
    void SetImageNumberToPrint(SInt16 number) { fImageNumber = number; }
    void SetCanvasQuantity(SInt16 quantity) { fCanvasQuantity = quantity; }
    void SetPackageQuantity(SInt16 quantity) { fPackageQuantity = quantity; }
    void SetPrintOrderData(tStudentOrderStruct* order) { fOrderData = order; }
    void SetCKTemplateToPrint(const FSSpec& file) { fCKTemplate = file; }
    // Copies the canvas and derives whether it is an order file canvas or a CD or flash canvas of originals.
    void SetCanvasToPrint(const tNewCanvasSizesVersion14* canvas, tPrinterType printerType);
    // With the package prompt on, the operator's number replaces the one given (0 when cancelled).
    void SetPackageNumberToPrint(SInt16 number);
    // The customer the prints are for (an order list's customer identifier, its UTF-8 text): each background job of
    // the request carries it in its job information, which the processor logs with the print.
    void SetCustomerID(const CStr255_AC& customerID) { fCustomerID = customerID; }

    // Printing
    SInt16 Print();
    SInt16 PrintForQueue(SInt16 quantity);
    SInt16 PrintCanvas();
    SInt16 PrintPackage();
    SInt16 PrintPackageForAllImages(bool markedOnly);
    SInt16 PrintOrder();
    SInt16 CalculateNoOfPrints4Order() const;
    bool ValidateCanvas();
    void GetImageNumberToPrint(bool forPackage);
    void DoChooserPrint4Canvas();

    // Template checks: the group photos the request's templates need must lie beside the first picture of the
    // list (alert 1074 for each missing one; its Stop button refuses the print with -1); the counts otherwise.
    SInt16 ValidateAllTemplatesForGroupPhoto();
    SInt16 ValidateForGroupPhotoForTemplate(const FSSpec& file, CLongintList_AC* numbers);
    SInt16 ValidateForGroupPhotoForPackage(SInt16 packageNumber, CLongintList_AC* numbers);
    SInt16 ValidateForGroupPhotoForOrder(const tStudentOrderStruct* order, CLongintList_AC* numbers);
    // With the printing option on, editable texts of the request's templates have the operator fill in the
    // predefined strings first ("Edit Text Strings"): the number of texts counted, 0 when there are none or the
    // option is off, kEditTextsCancelled when the operator cancels. The counters (one per predefined-string
    // number, kEditTextCounterCount of them) add up the texts found under each number; an unreadable template
    // counts -1 and adds nothing to a package or order.
    static constexpr SInt16 kEditTextsCancelled = -2;
    static constexpr int kEditTextCounterCount = 50;
    SInt16 ValidateAllTemplatesForEditableText();
    SInt16 ValidateForEditableTextForTemplate(const FSSpec& file, SInt16* counters);
    SInt16 ValidateForEditableTextForPackage(SInt16 packageNumber, SInt16* counters);
    SInt16 ValidateForEditableTextForOrder(const tStudentOrderStruct* order, SInt16* counters);
    // Attributes that save the chroma-key template as it is or the scaled original for the web are only taken in
    // the chroma-key and special modes of the preview window (5, 6): elsewhere the first one refuses the print
    // with a message and kAttributeRefused; -1 otherwise (0 for a request without templates).
    static constexpr SInt16 kAttributeRefused = -99;
    SInt16 ValidateAllTemplatesForAttribute();
    SInt16 ValidateForAttributeForTemplate(const FSSpec& file);
    SInt16 ValidateForAttributeForPackage(SInt16 packageNumber);
    SInt16 ValidateForAttributeForOrder(const tStudentOrderStruct* order);
    // With the printing option on, file overlays that take the current category ask for the category once per
    // request: the count, -1 when cancelled, 0 when there are none or the option is off. An unreadable template
    // counts -1 and adds nothing to a package or order.
    SInt16 ValidateAllTemplatesForFileOverlay();
    SInt16 ValidateForFileOverlayForTemplate(const FSSpec& file);
    SInt16 ValidateForFileOverlayForPackage(SInt16 packageNumber);
    SInt16 ValidateForFileOverlayForOrder(const tStudentOrderStruct* order);
    // Whether an item of the request's package has that printer kind.
    bool CheckForPrinterItemInPackage(tPrinterType printerType) const;

    // What the page composition and the job writer read
    SInt16 WhatIsBeingPrinted() const { return fWhatToPrint; }
    SInt16 GetImageNumberToPrint2() const { return fImageNumber; }
    tNewCanvasSizesVersion14* GetCanvasBeingPrinted() { return &fCanvas; }
    const FSSpec& GetCKTemplate() const { return fCKTemplate; }
    SInt16 GetCanvasQuantity() const { return fCanvasQuantity; }
    SInt16 GetPackageQuantity() const { return fPackageQuantity; }
    SInt16 GetPackageNumber() const { return fPackageNumber; }
    const CStr255_AC& GetCustomerID() const { return fCustomerID; }

private:
    tCanvasPrintJob jobForCanvas() const;
    // A drag-and-drop page composes and writes itself, except in the preview window's template modes 5 and 6.
    bool dropPageComposes() const;
    // The background job of a canvas with the drop-view mode of the preview window's template modes and their page.
    tCanvasPrintJob templateModeJob(tCanvasPrintJob job) const;

    FSSpec fCKTemplate{};
    SInt16 fWhatToPrint = cPrint_Canvas;
    bool fBackground = false;
    bool fPrintPreview = false;
    bool fSaveToFile = false;
    bool fOrderFileCanvas = false;
    bool fPriority = false;
    bool fCDOriginal = false;
    bool fFlashOriginal = false;
    SInt16 fPackageNumber = 0;
    SInt16 fImageNumber = 0;
    tPrinterType fPrinterType = 0;
    tNewCanvasSizesVersion14 fCanvas{};
    tStudentOrderStruct* fOrderData = nullptr;
    TDropView* fDropView = nullptr;
    SInt16 fCanvasQuantity = 1;
    SInt16 fPackageQuantity = 1;
    bool fQuantityAsked = false;
    bool fAllImagesLoop = false;
    CStr255_AC fCustomerID;
};

// The request in existence, or null.
extern TGeneralPrintHandler* gCurrentPrintHandler;
// True while the orders of all the list's pictures are printed: each order's pages show the order's own picture
// (the image number to print), whatever the drop page's frames show.
extern bool gPrintAllOrderMode;
// The job page counter shared with the job writer: page number and total pages (0 = not yet counted).
extern SInt16 gCurNum;
extern SInt16 gCurTotal;
