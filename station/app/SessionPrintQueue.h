// The session print queue: while session mode is on, the package prints asked for from the preview are collected
// in one queue of up to 30 entries instead of printing, shown in the queue palette with a thumbnail, quantity and
// price per line and the running total, and then handed to the outside point-of-sale program as its order file.
// The point of sale takes the payment, may change the order, and answers with text commands over the station's
// command interface; on release the station reads the point of sale's reply back, shows it, replaces the queue by
// it and prints every entry as a package print.
//
// The exchange folder lies in the operator's own configuration folder, private to the operator (mode 0700); a file
// the point of sale names in a command is taken only when it is a regular file inside that folder.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/ipc/AppleEvent.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TGridView.h"
#include "platform/macapp/TWindow.h"
#include "prefs/PrinterKinds.h"
#include "station/app/StationPrintCall.h"
#include "station/orders/PointOfSaleFiles.h"
#include "widgets/TAlignWindow.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TSessionPrintWindow;

// The one queue of the program, shared by every session print window; each window keeps only its own count.
extern tSessionPrintStruct gSessionPrintRecords[kSessionPrintEntries];
// Session mode: off at every start, changed only by the palette's session button.
extern bool gSessionPrinting;
// The open queue palette ('sssn'), null while none is open.
extern TSessionPrintWindow* gSessionPrintWindow;

// The view descriptions.
constexpr SInt16 kSessionPrintWindowView = 1404;
constexpr SInt16 kBigSessionWindowView = 1405;
constexpr SInt16 kAuthorizationWindowView = 1406;
constexpr SInt16 kOrderConfirmationWindowView = 1407;
constexpr SInt16 kSessionQuantityWindowView = 1028;

constexpr IDType kSessionPaletteIdentifier = FOUR_CHAR_CODE("sssn");
constexpr IDType kOrderConfirmationIdentifier = FOUR_CHAR_CODE("wind");
constexpr IDType kAuthorizationIdentifier = FOUR_CHAR_CODE("auth");

// The script of the scripts folder that the installation gives the point of sale's start.
inline constexpr char kLaunchPointOfSaleScript[] = "launchTarnomy.scpt";

// The exchange folder "Tarnomyx" in the operator's configuration folder, made when missing and kept at mode 0700
// (its volume, its own directory ID in the parent field, an empty name); volume 0 when it cannot be made.
FSSpec getPOSDirectory();
std::optional<std::filesystem::path> POSDirectoryPath();
// A file named by the point of sale: its real path when it is a regular file below the exchange folder (links
// followed); otherwise nothing, and the refusal is logged.
std::optional<std::filesystem::path> ConfinedPOSFile(const std::string& utf8Path);

// The 1-based place in the current input list of the first picture whose file name is `name`; -1 for none.
SInt16 getImageNumberFromFileName(const CStr255_AC& name);

// The print dispatcher's session calls: whether session mode is on, and adding a package print to the open queue
// palette (false when no palette is open or it does not take the print).
bool IsSessionPrinting();
bool AddSessionPrintItem(long imageNumber, long packageNumber);

// The grid of a session print window: one line per queue entry, six columns (picture, line number, picture name,
// quantity, package, price).
class TSessionPrintGridView : public TTextGridView {
public:
    TSessionPrintGridView() = default;
    TSessionPrintGridView(const TSessionPrintGridView&) = default;
    TSessionPrintGridView* Clone() const override { return new TSessionPrintGridView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void DrawCell(const GridCell& cell, const CLongRect_AC& rect) override;
    void GetText(const GridCell& cell, CStr255_AC& text) override;
    virtual SInt16 GetPreferredRowHeigt() const { return 32; }

    // Double-click: the line's quantity in the number window; true when the operator changed it.
    bool EditQuantity(SInt16 line);

protected:
    virtual const SInt16* ColumnWidths() const;
    virtual SInt16 TextBandHeight() const { return 32; }
    SInt16 fTextBandHeight = 32;
};

class TBigSessionGridView : public TSessionPrintGridView {
public:
    TBigSessionGridView() = default;
    TBigSessionGridView(const TBigSessionGridView&) = default;
    TBigSessionGridView* Clone() const override { return new TBigSessionGridView(*this); }
    SInt16 GetPreferredRowHeigt() const override { return 64; }

protected:
    const SInt16* ColumnWidths() const override;
    SInt16 TextBandHeight() const override { return 40; }
};

// The queue palette ('sssn'), the enlarged view (a TBigSessionWindow) and the order confirmation ('wind').
class TSessionPrintWindow : public TAlignWindow {
public:
    TSessionPrintWindow() = default;
    TSessionPrintWindow(const TSessionPrintWindow&) = default;
    ~TSessionPrintWindow() override;
    TSessionPrintWindow* Clone() const override { return new TSessionPrintWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // Appends one entry of quantity `quantity`; false, after the message, when the queue is full or the package
    // does not pass the check.
    bool AddItem(long imageNumber, long packageNumber, SInt16 quantity = 1);
    // Checks the package's canvases and records the marked pictures into the next free entry.
    bool ValidatePackage(long packageNumber);
    void RemoveItemFromQueue(SInt16 line);
    void RemoveAllItemFromQueue();
    void SetNewPrintRecords(const tSessionPrintStruct* entries, SInt16 n);
    void ComputeTotalPrice();

    // The point-of-sale road.
    bool CreatePOSFile();
    void PrepareForSendJobsToSpooler();
    bool ReadUpdatedPOSFile();
    void InterpretNewOrderFile(const tSessionPrintStruct* entries, SInt16 n);
    void SendAllJobsToSpooler();
    void CreatePrintDataList();

    SInt16 GetEntryCount() const { return fEntryCount; }
    bool HasCDItem() const { return fHasCDItem; }
    TSessionPrintGridView* GetGrid();

protected:
    void EnableQueueButtons();
    void ShowTitle(IDType button, const char* title);

    SInt16 fEntryCount = 0;
    bool fHasCDItem = false;
};

class TBigSessionWindow : public TSessionPrintWindow {
public:
    TBigSessionWindow() = default;
    TBigSessionWindow(const TBigSessionWindow&) = default;
    TBigSessionWindow* Clone() const override { return new TBigSessionWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    // Hands its entries back to the palette, each with the quantity it has here.
    void Close() override;
};

// Shown while the point of sale handles the order ('auth'); its buttons bring the point of sale forward, print the
// order as the point of sale answered it, or cancel.
class TAuthorizationWindow : public TWindow {
public:
    TAuthorizationWindow() = default;
    TAuthorizationWindow(const TAuthorizationWindow&) = default;
    ~TAuthorizationWindow() override;
    TAuthorizationWindow* Clone() const override { return new TAuthorizationWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void SetOrderWindow(TSessionPrintWindow* window) { fOrderWindow = window; }
    TSessionPrintWindow* GetOrderWindow() const { return fOrderWindow; }

private:
    TSessionPrintWindow* fOrderWindow = nullptr;
};

MA_DECLARE_CLASS(TSessionPrintGridView)
MA_DECLARE_CLASS(TBigSessionGridView)
MA_DECLARE_CLASS(TSessionPrintWindow)
MA_DECLARE_CLASS(TBigSessionWindow)
MA_DECLARE_CLASS(TAuthorizationWindow)
void RegisterSessionPrintClasses();

// Opens the queue palette (made when none is open).
TSessionPrintWindow* OpenSessionPrintWindow();

// The point of sale's text commands (script command 2000): noErr, or the error of a malformed direct parameter.
OSErr DoHandleDoScriptCommandFromTarnomyApp(const ipc::AppleEvent& event);
