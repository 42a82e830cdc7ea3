// The print-count window of the station (window 1097) and of the processor (its window 1004): what the station and
// the processor produced today, in total and on a chosen day or range of days, side by side, read from the print
// count files. It steps the chosen day with 'prev' and 'next', takes a typed day with 'show' and a range with 'rang'
// (window 2155), and a hidden button ('rset', shown while Command and Control are held) sets the cumulative counts
// back to zero after alert 1063; 'rprt' and 'rpr2' write the station's and the processor's count report. Posed
// modally, then closed and freed.
// The station's window also opens the package totals window ('pack', window 1190): how many of each package were
// printed on a day and in total; the processor's template has no such button, as the processor counts no packages.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"
#include "station/printcount/PrintCountFiles.h"

constexpr SInt16 kStationPrintCountWindowView = 1097;
constexpr SInt16 kPrintCountRangeWindowView = 2155;
constexpr SInt16 kPackageTotalsWindowView = 1190;
// The package totals window shows packages 1 to 30.
constexpr SInt16 kPackageTotalsShown = 30;
constexpr SInt16 kPrintCountResetAlert = 1063;
// The alert's button that confirms the reset.
constexpr SInt16 kPrintCountResetConfirmItem = 3;
constexpr UInt32 kSecondsPerDay = 86400;

// The value view of row r (1 to 9) and column c (1 to 7): 'r', r, '0', c.
IDType PrintCountCellID(int row, int column);
// The seven totals of a record in the window's column order: printer output, file output, originals copied, discs
// burned, CD images, system prints, saved to file.
void PrintCountColumns(const tPrintQuantityInfo& record, UInt32 columns[7]);

class TPrintCountWindow : public TWindow {
public:
    TPrintCountWindow() = default;
    TPrintCountWindow(const TPrintCountWindow&) = default;
    // Its idle calls stop.
    ~TPrintCountWindow() override;
    TPrintCountWindow* Clone() const override { return new TPrintCountWindow(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // 'rset' follows the keys: shown exactly while Command and Control are held and neither Shift nor Option.
    bool DoIdle(IdlePhase phase) override;
    void DoPostCreate(TDocument* itsDocument) override;

    // Rows 1 to 6: today's and the cumulative files of the station and of the processor, and their sums.
    void Initialize();
    // Rows 7 to 9: the day files of that day.
    void SetNewDate(UInt32 date);
    // Rows 7 to 9: the sums over a range of days asked for in window 2155 (nothing unless it closes with OK).
    void SetDateTotals();
    // Window 1190 for the shown day, posed modally.
    void SetPackagesForDate();
    UInt32 GetShownDate() const { return fShownDate; }
    UInt32 GetToday() const { return fToday; }

private:
    void ShowRow(int row, const UInt32 columns[7]);
    void ShowDay(const tPrintQuantityInfo& station, const tPrintQuantityInfo& processor);
    void ShowShownDate();
    void Reset();

    bool fResetShown = false;
    UInt32 fShownDate = 0;
    UInt32 fToday = 0;
};

// The view identifiers of package n (1 to 30) in window 1190: its label, its count on the day and its total.
IDType PackageLabelID(int package);
IDType PackageDayID(int package);
IDType PackageTotalID(int package);

class TPackageTotalsWindow : public TWindow {
public:
    TPackageTotalsWindow() = default;
    TPackageTotalsWindow(const TPackageTotalsWindow&) = default;
    TPackageTotalsWindow* Clone() const override { return new TPackageTotalsWindow(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;

    // The day's and the cumulative counts of packages 1 to 30, from the station's files.
    void SetPackages4Date(UInt32 date);
    // The day shown from now on ('datt' shows it too).
    void ShowDate(UInt32 date);
    UInt32 GetShownDate() const { return fShownDate; }

private:
    UInt32 fShownDate = 0;
    UInt32 fToday = 0;
};

// Window `view` (the station's 1097, the processor's 1004) posed modally, then closed and freed; one beep when it
// cannot be made.
void ShowPrintCountWindow(SInt16 view);

MA_DECLARE_CLASS(TPrintCountWindow)
MA_DECLARE_CLASS(TPackageTotalsWindow)
