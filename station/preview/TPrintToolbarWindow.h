// The print toolbar: the floating window under the thumbnail window from which the operator prints the current
// canvas (now, through the processor, rushed, to a file, as a preview, into the print queue), a package, a package
// for every picture and all orders; it also switches the preview window's mode and the canvas-or-package choice,
// edits the canvas, its template and the predefined strings, brings up the print processor, sends the picture to
// the image editor and returns to the start window. The school toolbar adds a quantity field for each package of
// a school order. Every print goes through the preview window's print operations.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "station/orders/StudentOrders.h"
#include "widgets/TAlignWindow.h"

#include <functional>

class TPreviewImageWindow;

// View descriptions of the toolbar by its layout (the preview settings' toolbar kind): 1 plain, 3 with tabs, 4
// school; layout 2 has no toolbar.
enum : SInt16 { kPrintToolbarView = 1210, kPrintToolbarTabsView = 1206, kPrintToolbarSchoolView = 1233 };
// The printer-and-canvas view of the toolbar, in a tab of its own after the canvas and package tabs.
constexpr IDType kPrinterCanvasViewID = FOUR_CHAR_CODE("layo");
constexpr SInt16 kPrinterTab = 3;

// Events a control of the toolbar may report (its choice) besides the framework's: 103 when its change alters the
// drag-and-drop page, which is then built again; 20 asks the toolbar to redraw its return button. No control of
// the toolbar's own descriptions reports them (the framework's controls report their own kinds); a control made to
// report one has it as its choice (SetDefChoice).
enum : EventNumber { kRedrawReturnButtonEvent = 20, kRedoPageEvent = 103 };

// What the toolbar asks of the station above it, installed by the application. A call not installed does
// nothing and answers no (no canvas edited, no processor running, no order file).
struct PrintToolbarCalls {
    // The print processor brought to the front; false (after a beep) when it is not running.
    HookSlot<bool()> bringProcessorToFront;
    HookSlot<void()> launchProcessor;
    // Sends the current picture to the image editor.
    HookSlot<void()> openInImageEditor;
    HookSlot<void()> enterEmail;
    // Edits the current canvas; true when its print mode changed.
    HookSlot<bool()> editCanvas;
    // Resets the page view's template and its editable texts (the drag-and-drop page).
    HookSlot<void()> resetPageTemplate;
    HookSlot<void()> resetPageEditTexts;
    // The predefined-strings window for all strings; true when the strings changed.
    HookSlot<bool()> editPredefinedStrings;
    // The template editor for a layout of that kind ('tmpl', 'tmp2'); the current canvas's template.
    HookSlot<void(OSType kind, const FSSpec& file)> openTemplateEditor;
    HookSlot<FSSpec()> canvasTemplate;
    // Whether the current canvas prints the selected picture only.
    HookSlot<bool()> canvasPrintsSelectedPicture;
    // Adds the picture to the print queue (its window made when there is none).
    HookSlot<void(SInt16 picture)> addToPrintQueue;
    HookSlot<void()> printAllOrders;
    // The student order file of a picture (entry k holds package k + 1).
    HookSlot<bool(const FSSpec& picture)> studentOrderExists;
    HookSlot<bool(const FSSpec& picture, tStudentOrderStruct& order)> readStudentOrder;
    HookSlot<void(const FSSpec& picture, const tStudentOrderStruct& order)> writeStudentOrder;
    // The option key is held.
    HookSlot<bool()> optionKeyDown;
    // The layout editor's printer-and-canvas view ('layo': the pop-ups of the current printer and canvas and the
    // thumbnail of the canvas's template), made for the toolbar's printer tab; null when none is made. Until it
    // is installed the toolbar has no printer tab.
    HookSlot<TView*()> makePrinterCanvasView;
    // That view draws its thumbnail, even while its tab is not the one shown.
    HookSlot<void(TView& view)> drawCanvasThumbnail;
};
// Installs the calls; answers the ones replaced.
PrintToolbarCalls SetPrintToolbarCalls(PrintToolbarCalls calls);

class TPrintToolbarWindow : public TAlignWindow {
public:
    TPrintToolbarWindow() = default;
    TPrintToolbarWindow(const TPrintToolbarWindow&) = default;
    TPrintToolbarWindow* Clone() const override { return new TPrintToolbarWindow(*this); }

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("swmd");

    // Draggable over every display below the top edge, the return button's title, the tab panels (and the printer
    // tab when there is a printer-and-canvas view to hold), the package pop-up's range.
    void DoPostCreate(TDocument* itsDocument) override;
    // Directly under the thumbnail window.
    CPoint_AC GetOffset() const override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    virtual void Setup() {}
    // Answers the key.
    virtual SInt16 DoFKeyEvent(SInt16 key) { return key; }
    virtual void Reset() {}
    virtual void BeginPreview(const FSSpec&) {}
    virtual void EndPreview(const FSSpec&) {}

    // The printer-and-canvas view draws the thumbnail of the current canvas's template; nothing without one.
    void RedrawCanvasThumbnail();

    void SetPreviewImagesWindow(TPreviewImageWindow* window) { fPreviewWindow = window; }
    TPreviewImageWindow* GetPreviewImagesWindow() const { return fPreviewWindow; }
    // The preview window's picture to print goes to the print queue (refused with a message in the page modes
    // when asked so); a canvas of the selected picture without one only beeps.
    void AddToQueue(bool refuseInPageModes);

protected:
    // The preview window it serves (not owned).
    TPreviewImageWindow* fPreviewWindow = nullptr;

private:
    void DoButton(IDType id);
    void DoPrintPopup(SInt16 item);
    void DoPreviewPopup(SInt16 item);
    void DoEditPopup(SInt16 item);
    void DoSetupPopup(SInt16 item);
    void EditPredefinedStrings();
    void OpenTemplate(OSType kind, const FSSpec& file);
};

// Adds a quantity field per package of a school order: for package i (1 to 50) a button 'pck0' + i with the
// package's name and a number field 'qnt0' + i.
class TPrintToolbarSchoolWindow : public TPrintToolbarWindow {
public:
    TPrintToolbarSchoolWindow() = default;
    TPrintToolbarSchoolWindow(const TPrintToolbarSchoolWindow&) = default;
    TPrintToolbarSchoolWindow* Clone() const override { return new TPrintToolbarSchoolWindow(*this); }

    static constexpr SInt16 kMaximumPackages = 50;

    // Buttons of the packages take their names; the others read "Unavailable", disabled and dimmed, with their
    // fields hidden. Package 1 is always there.
    void Setup() override;
    // Raises the field of the key's package by 1, lowers it with the option key, never below 0.
    SInt16 DoFKeyEvent(SInt16 key) override;
    // Every shown field to 0.
    void Reset() override;
    // The picture's order into the fields (Reset without one, or when it cannot be read).
    void BeginPreview(const FSSpec& picture) override;
    // The fields as the picture's order, unless its order file could not be read when it was entered.
    void EndPreview(const FSSpec& picture) override;

private:
    SInt16 PackagesShown() const;

    // The picture whose order file exists but could not be read when it was entered: not written over.
    FSSpec fUnreadableOrder{};
    bool fHasUnreadableOrder = false;
};

// The identifiers of package i's button and field ('pck0' + i, 'qnt0' + i, the code read as a number).
constexpr IDType PackageButtonID(SInt16 i) {
    return IDType(FOUR_CHAR_CODE("pck0") + UInt32(i));
}
constexpr IDType PackageFieldID(SInt16 i) {
    return IDType(FOUR_CHAR_CODE("qnt0") + UInt32(i));
}

// 225 with the tabbed toolbar (layout 3), else 201 (the widgets' getPrintToolbarWindowHeight reads it).
SInt16 PrintToolbarWindowHeight();

// Makes the toolbar of the preview settings' layout for the window, sets it up and opens it; null for layout 2 (or
// any other without a toolbar).
TPrintToolbarWindow* OpenPrintToolbar(TPreviewImageWindow* window);

// The kiosk's package window 'pabu' (a toolbar of the package choice and the package print buttons) from the large
// description, for palettes over the preview window, or the small one.
enum : SInt16 { kKioskPackageView = 1243, kKioskPackageSmallView = 1261 };
constexpr IDType kKioskPackageWindowID = FOUR_CHAR_CODE("pabu");

// The kiosk window that opens with the preview window: the small one without palettes over the preview window or
// when the window opens in mode 6, else the large one.
SInt16 KioskPackageViewAtOpen();
// Makes the package window from the description unless one is open, gives it the preview window and the package
// menu, and opens and shows it; null when the description makes no window.
TWindow* OpenKioskPackageWindow(TPreviewImageWindow* window, SInt16 view);

void RegisterPrintToolbarClasses();
