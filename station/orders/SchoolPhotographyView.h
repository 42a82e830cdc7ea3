// The school photography view ('scho' in the floating school window 'spho', view 1242): the current student, the
// picture on screen and the packages ordered for it with their quantities, kept beside the picture in its student
// order file as the operator leaves it and read back as the operator comes to it; the package quantity window
// (1245) in which the quantities are entered, a package button panel, and the marking of ordered pictures.
// Package n's items are 'pck0' + n (its button), 'txt0' + n (its label) and 'qnt0' + n (its quantity field); the
// order list 'xxxx' holds lines 'txt0' + j and 'qnt0' + j, found only inside it.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/orders/StudentOrders.h"
#include "widgets/TAlignWindow.h"

class TImageFileObject;
class TNumberText;

// The views of the school photography window, the package quantity window and the package print confirmation.
constexpr short kSchoolPhotographyWindowView = 1242;
constexpr short kPackageQuantityWindowView = 1245;
constexpr short kConfirmPackagePrintWindowView = 1244;
// The most packages that take part in orders.
constexpr SInt16 kOrderPackages = 50;

// The item of package (or line) n of a family: the family's code with n added to its last character.
constexpr IDType PackageItemID(IDType family, SInt16 n) {
    return IDType(UInt32(family) + UInt32(n));
}
inline constexpr IDType kPackageButtonFamily = FOUR_CHAR_CODE("pck0");
inline constexpr IDType kPackageLabelFamily = FOUR_CHAR_CODE("txt0");
inline constexpr IDType kPackageQuantityFamily = FOUR_CHAR_CODE("qnt0");

// What the school views ask of the station above them: the print of an order and of one package through the
// print dispatcher, and the name of the production station's customer.
struct SchoolViewCalls {
    // Prints the order for the picture the dispatcher takes by default, in the background or not: its result.
    HookSlot<SInt16(const tStudentOrderStruct& order, bool background)> printOrder;
    // Saves the current picture's settings and prints package n of it.
    HookSlot<void(SInt16 package, bool background)> printPackage;
    // The first and last name the production-station service sent last; false when none is known.
    HookSlot<bool(CStr255_AC& first, CStr255_AC& last)> productionStationCustomer;
};
// Installs the calls; answers the ones replaced.
SchoolViewCalls SetSchoolViewCalls(SchoolViewCalls calls);

class TSchoolPhotographyWindow : public TAlignWindow {
public:
    TSchoolPhotographyWindow* Clone() const override { return new TSchoolPhotographyWindow(*this); }
    // Movable over every display below the top edge.
    void DoPostCreate(TDocument* itsDocument) override;
    // None when the palettes lie over the preview, else under the thumbnail window.
    CPoint_AC GetOffset() const override;
};

class TSchoolPhotographyView : public TView {
public:
    TSchoolPhotographyView* Clone() const override { return new TSchoolPhotographyView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Every key that reaches the view beeps and goes no further.
    void DoKeyEvent(TToolboxEvent* event) override;

    // Labels the packages; those beyond the defined ones (up to 50) read "Unavailable", dimmed, fields hidden.
    void Setup();
    // Zeroes the quantity fields of the defined packages and forgets the current picture.
    void Reset();
    // Zeroes all 50 quantity fields.
    void ClearOrder();
    // Empties the order list ("< Select An Image >" on its first line).
    void ClearCustomView();
    // Gathers the fields into the current order and lists the packages ordered ("< Empty Order >" for none).
    void UpdateCustomView();
    // Entry n is package n with the value of its field (0 without one); the fields take the entries' quantities.
    void GetPackageQuantities(tStudentOrderStruct* order);
    void SetPackageQuantities(const tStudentOrderStruct* order);
    // Coming to a picture: its order file read into the fields. Leaving it: the current order written as its order
    // file, and the picture marked when it has an order and the settings say so. An order file that exists but
    // cannot be read leaves the fields cleared and is not written over when the picture is left.
    void BeginPreview(TImageFileObject* picture);
    void EndPreview(TImageFileObject* picture);
    // Shows the student of the picture name `text` in 'stID' and the name in 'file' (empty when clearFileName).
    void SetStudentSpec(const CStr255_AC& text, bool clearFileName);
    // Prints the current order (as last gathered).
    void PrintOrder();
    // Adds one to package n's shown field, or, with the option key, takes one away down to 0.
    void DoFKeyEvent(SInt16 n);

    const tStudentOrderStruct& GetCurrentOrder() const { return fOrder; }
    TImageFileObject* GetCurrentPicture() const { return fPicture; }
    const FSSpec& GetCurrentPictureSpec() const { return fPictureSpec; }
    CStr255_AC GetCurrentCustomer() const;

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("scho");
    static constexpr IDType kWindowIdentifier = FOUR_CHAR_CODE("spho");

protected:
    void ForgetPicture();
    // Package n's quantity field in the whole view, and line j's items inside the order list.
    TNumberText* QuantityField(SInt16 n);
    TView* OrderLine(IDType family, SInt16 j);

private:
    FSSpec fPictureSpec{};
    TImageFileObject* fPicture = nullptr;
    tStudentOrderStruct fOrder{};
    // The order file that exists but could not be read when its picture was entered: left as it is.
    FSSpec fUnreadableOrder{};
    bool fHasUnreadableOrder = false;
};

// The 'scho' view of the package quantity window: none of the school view's own set-up.
class TPackageQuantityView : public TSchoolPhotographyView {
public:
    TPackageQuantityView* Clone() const override { return new TPackageQuantityView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
};

// The package quantity window: function keys F1 to F15 and the package buttons add one to their package (option
// takes one away), 'clea' zeroes every field; confirmed with OK it beeps twice.
class TPackageQuantityWindow : public TWindow {
public:
    TPackageQuantityWindow* Clone() const override { return new TPackageQuantityWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoKeyEvent(TToolboxEvent* event) override;
    // Dismissed with OK: two beeps before it closes.
    void ConfirmedWithOK();

private:
    TSchoolPhotographyView* Quantities();
};

// A panel of one button per package that prints that package of the current picture, and 'rtrn'.
class TPackageButtonView : public TView {
public:
    TPackageButtonView* Clone() const override { return new TPackageButtonView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

// The school view of the open school window, or null.
TSchoolPhotographyView* openSchoolPhotographyView();
// Makes the school window (view 1242), labels its packages and shows it; the one open when there is one.
TSchoolPhotographyWindow* openSchoolPhotographyWindow();
// Edits the current order in the quantity window (showing `picture` without taking it); true when confirmed.
bool editPackageQuantity(GWorldPtr picture);
// Window 1245 posed with the student, the picture's name (none: the window's own) and the order given (none: all
// quantities 0), showing `picture` without taking it; true, with the quantities in `confirmed`, for OK.
bool PoseQuantityWindow(GWorldPtr picture, const CStr255_AC& student, const CStr255_AC* fileName,
                        const tStudentOrderStruct* order, tStudentOrderStruct& confirmed);
// Asks for a new student's quantities in the quantity window; true when confirmed.
bool getPackageQuantity();
// Marks every picture of the current list whose order file holds an order.
void markOrderedImages();

void RegisterSchoolPhotographyClasses();
