// The order summary of a student's sitting: one block per picture of the student with the picture, its name and
// the packages ordered for it (quantity, price, line total), then the subtotal, the sales tax, shipping and handling
// and the total. From it the operator changes the order of a picture, prints the order of one picture or the orders
// of all of them, or prints the summary itself as a page: a printable copy of the summary lies inside the window,
// out of sight, and the framework's print handler prints it. Amounts are single-precision and rounded only when shown,
// so that the total shown may differ by a cent from the sum of the amounts shown, as the station has always shown it.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TGridView.h"
#include "platform/macapp/TWindow.h"
#include "station/orders/StudentOrders.h"

#include <memory>
#include <vector>

class TImageFileObject;
class TRedirectedPrintHandler;
class TStdPrintHandler;

constexpr SInt16 kOrderSummaryWindowView = 2130;
constexpr SInt16 kOrderBlockView = 2131;
// The order block of the printable copy, and the copy itself ('prvw').
constexpr SInt16 kOrderPrintBlockView = 2132;
constexpr SInt16 kOrderPrintCopyView = 2133;
// The progress window while the summary gathers the orders.
constexpr SInt16 kGettingOrdersProgressView = 9007;
constexpr CommandNumber cOrderSummary = 1219;
// The height of one order block.
constexpr SInt16 kOrderBlockHeight = 164;

// The amounts of the summary, each as shown ("###0.00").
struct OrderSummaryTexts {
    CStr255_AC subtotal, tax, taxLabel, shipping, total;
};
OrderSummaryTexts OrderSummaryAmounts(Float32 subtotal, Float32 taxPercent, Float32 shipping);

// The order lines of one picture: package name, quantity, price and line total.
class TOrderListView : public TTextGridView {
public:
    TOrderListView() = default;
    TOrderListView(const TOrderListView&) = default;
    TOrderListView* Clone() const override { return new TOrderListView(*this); }
    void DrawCell(const GridCell& cell, const CLongRect_AC& rect) override;
    void GetText(const GridCell& cell, CStr255_AC& text) override;
    // The lines of the picture's order file (quantities above 0); the subtotal, 0 without an order file. With
    // `grow` and more than 8 lines the superview takes 14 pixels a line.
    Float32 Setup(const FSSpec& picture, bool grow);
    SInt16 LineCount() const { return SInt16(fLines.size()); }

private:
    std::vector<tStudentOrderEntry> fLines;
};

// One order block ('vw00' plus the picture's place in the list).
class TOrderView : public TView {
public:
    TOrderView() = default;
    TOrderView(const TOrderView&) = default;
    TOrderView* Clone() const override { return new TOrderView(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    Float32 Setup(TImageFileObject* picture, bool grow);
    // The quantity window for the picture's order; confirmed, the order is written as the picture's order file
    // (whether or not the school window is open) and the summary shows it.
    void ChangeOrder();
    // Prints the picture's order through the print dispatcher in order mode; its result.
    SInt16 PrintOrder();
    Float32 GetTotalPrice() const { return fTotalPrice; }
    TImageFileObject* GetPicture() const { return fPicture; }

private:
    TImageFileObject* fPicture = nullptr;
    Float32 fTotalPrice = 0;
    SInt16 fExtraHeight = 0;
};

class TOrderSummaryWindow : public TWindow {
public:
    TOrderSummaryWindow();
    // A copy prints nothing until its own DoPostCreate makes its print handlers.
    TOrderSummaryWindow(const TOrderSummaryWindow& other);
    ~TOrderSummaryWindow() override;
    TOrderSummaryWindow* Clone() const override { return new TOrderSummaryWindow(*this); }
    // Builds the printable copy and its print handler, then the order blocks and the copy's, under the progress
    // window "Getting Orders…".
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // The order blocks of the pictures shown, and the totals.
    void Setup();
    // The printable copy in `printView`: the summary's picture at the top when it loads, the order blocks (each
    // moved to the next page's top where it would cross a page's foot) and the totals below them.
    void SetupForPrinting(TView* printView);
    // The totals again from the order blocks, and the printable copy again.
    void Reset();
    void CalculateTotalPrice(TView* view, Float32 subtotal);
    // Whether the picture of that file name is the school window's current student's: its name, upper-cased, is
    // the student's followed by "_" or "." (SMITH takes SMITH_0001.jpg, not SMITHSON_0002.jpg). False without the
    // school window.
    static bool IsCurrentStudent(const CStr255_AC& fileName);
    // Prints the order of every picture with an order block, in list order.
    void PrintAllOrders();
    // The order block of the picture at that place of the list, or null.
    TOrderView* OrderViewOf(SInt16 imageNumber);
    TView* GetPrintableCopy() const { return fPrintableCopy; }
    TStdPrintHandler* GetPrintHandler() const;

private:
    // The pictures the summary shows, by their place in the input list.
    std::vector<SInt16> ShownPictures() const;
    void AdvanceProgress() const;

    std::unique_ptr<TRedirectedPrintHandler> fRedirectedPrintHandler;
    TView* fPrintableCopy = nullptr;
    bool fGatheringOrders = false;
};

MA_DECLARE_CLASS(TOrderListView)
MA_DECLARE_CLASS(TOrderView)
MA_DECLARE_CLASS(TOrderSummaryWindow)
void RegisterOrderSummaryClasses();

// Poses the order summary of the current student (command 1219 of the preview window).
void ShowOrderSummary();
