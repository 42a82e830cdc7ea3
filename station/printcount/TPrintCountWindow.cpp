/*
 * Fills a grid of nine rows by seven columns of print counts, and a second window of counts per
 * package, from the print count files. A window's set-up reads the clock into fToday and shows
 * that day; button events then move fShownDate and read the files again for it. Both dates are
 * seconds since 1904, and fToday is the limit that stepping forward is measured against. A record
 * that cannot be read counts as zeros, so a day without a file shows as a day without prints.
 * Rows, sums and cells rely on one column order, the one PrintCountColumns sets.
 */
#include "station/printcount/TPrintCountWindow.h"

#include "foundation/Messages.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TEditText.h"
#include "prefs/PrintPackages.h"
#include "station/printcount/ModalWindows.h"
#include "station/printcount/PrintCountReport.h"
#include "widgets/TDateTimeText.h"

#include <algorithm>
#include <string>

MA_DEFINE_CLASS(TPrintCountWindow)
MA_DEFINE_CLASS(TPackageTotalsWindow)

namespace {

constexpr IDType kTodayText = ID("date");
constexpr IDType kDateField = ID("datt");
constexpr IDType kResetButton = ID("rset");
constexpr IDType kOKButton = ID("ok  ");
// A tick is a sixtieth of a second, so the keys are looked at about four times a second.
constexpr long kPrintCountIdleTicks = 15;
constexpr int kColumns = 7;

void SetStatic(TView* window, IDType id, const std::string& text, bool redraw) {
    // A view that is missing or of another kind gives null here and is passed over, so a template
    // may lack some of the views.
    if (auto* shown = dynamic_cast<TStaticText*>(window->FindSubView(id)))
        shown->SetText(CStr255_AC(text.c_str()), redraw);
}

// A record read, or zeros when the read fails.
tPrintQuantityInfo ReadCount(bool processor, bool today) {
    tPrintQuantityInfo record{};
    // Cleared again, so that nothing a failed read left in the record reaches the sums.
    if (getPrintCount(&record, processor, today) != noErr)
        record = tPrintQuantityInfo{};
    return record;
}

tPrintQuantityInfo ReadDay(UInt32 date, bool processor) {
    tPrintQuantityInfo record{};
    if (getPrintCountForSpecificDay(&record, PrintCountDateText(date), processor) != noErr)
        record = tPrintQuantityInfo{};
    return record;
}

// The seven totals of one record added to another's.
void AddTotals(const tPrintQuantityInfo& record, tPrintQuantityInfo& sum) {
    // The package counts and the version number are not added: the sum goes to ShowDay, which
    // takes just these seven totals.
    sum.printerOutputCount += record.printerOutputCount;
    sum.fileOutputCount += record.fileOutputCount;
    sum.originalsCopiedCount += record.originalsCopiedCount;
    sum.discsBurnedCount += record.discsBurnedCount;
    sum.cdImageCount += record.cdImageCount;
    sum.systemPrintCount += record.systemPrintCount;
    sum.savedToFileCount += record.savedToFileCount;
}

void AddColumns(const tPrintQuantityInfo& record, UInt32 sums[kColumns]) {
    UInt32 columns[kColumns];
    PrintCountColumns(record, columns);
    for (int c = 0; c < kColumns; ++c)
        sums[c] += columns[c];
}

TDateText* DateField(TView* window, IDType id) {
    return dynamic_cast<TDateText*>(window->FindSubView(id));
}

// A date field's date as seconds since 1904, when it holds a valid one.
bool DateOf(TView* window, IDType id, UInt32& date) {
    TDateText* field = DateField(window, id);
    // On any failure `date` keeps what the caller put in it.
    if (field == nullptr || field->GetValidationError() != 0)
        return false;
    LongDateTime value = 0;
    field->GetValue(value);
    // The field's value is wider than 32 bits and signed, so it is checked before it is narrowed;
    // a value outside would otherwise wrap to some other day.
    if (value < 0 || value > LongDateTime(UINT32_MAX))
        return false;
    date = UInt32(value);
    return true;
}

// The date field set up before the window's own set-up ends (its own set-up clears its date), so that the day it is
// given stays.
void SetUpDateField(TView* window, TDocument* itsDocument) {
    if (TDateText* field = DateField(window, kDateField))
        field->HandlePostCreate(itsDocument);
}

void ShowDateIn(TView* window, UInt32 date) {
    if (TDateText* field = DateField(window, kDateField))
        field->SetValue(LongDateTime(date), true);
}

// A four-character identifier: the prefix, then n - 1 as one digit below 10 or two digits from 10.
IDType PackageViewID(const char* oneDigit, const char* twoDigits, int package) {
    // Package 10 has index 9 and gives 'pck9'; package 11 has index 10 and gives 'pc10'. The text
    // stays at four characters up to package 100; a fifth would push the first out of the 32-bit
    // value.
    const int index = package - 1;
    const char* prefix = index < 10 ? oneDigit : twoDigits;
    const std::string id = prefix + std::to_string(index);
    IDType value = 0;
    for (char c : id)
        value = (value << 8) | IDType(static_cast<unsigned char>(c));
    return value;
}

} // namespace

IDType PackageLabelID(int package) {
    return PackageViewID("pck", "pc", package);
}
IDType PackageDayID(int package) {
    return PackageViewID("day", "da", package);
}
IDType PackageTotalID(int package) {
    return PackageViewID("tot", "to", package);
}

IDType PrintCountCellID(int row, int column) {
    // Row 3, column 7 gives 'r307'. Row and column take one digit each, so neither may exceed 9.
    return (IDType('r') << 24) | (IDType('0' + row) << 16) | (IDType('0') << 8) | IDType('0' + column);
}

void PrintCountColumns(const tPrintQuantityInfo& record, UInt32 columns[7]) {
    columns[0] = record.printerOutputCount;
    columns[1] = record.fileOutputCount;
    columns[2] = record.originalsCopiedCount;
    columns[3] = record.discsBurnedCount;
    columns[4] = record.cdImageCount;
    columns[5] = record.systemPrintCount;
    columns[6] = record.savedToFileCount;
}

TPrintCountWindow::~TPrintCountWindow() {
    SetIdleFreq(kMaxIdleTime);
}

void TPrintCountWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    SetUpDateField(this, itsDocument);
    fResetShown = false;
    // The clock is read once, and fShownDate starts from the same value. Later steps are whole
    // days, so the time of day stays equal and 'next' can come back exactly to fToday.
    GetDateTime(&fToday);
    fShownDate = fToday;
    if (TView* reset = FindSubView(kResetButton))
        reset->Show(false, false);
    ShowShownDate();
    // ShowShownDate fills in the date field alone; rows 7 to 9 need this call of their own, and
    // Initialize fills rows 1 to 6.
    SetNewDate(fToday);
    Initialize();
    SetIdleFreq(kPrintCountIdleTicks);
}

void TPrintCountWindow::ShowRow(int row, const UInt32 columns[7]) {
    for (int c = 1; c <= kColumns; ++c)
        SetStatic(this, PrintCountCellID(row, c), std::to_string(columns[c - 1]), true);
}

void TPrintCountWindow::Initialize() {
    Str255 today;
    DateString(fToday, longDate, today);
    SetStatic(this, kTodayText, CStr255_AC(ConstStr255Param(today)).ToString(), true);
    // The order is that of rows 1 to 4: station today, processor today, station cumulative,
    // processor cumulative. Row 5 then adds the first two and row 6 the last two.
    const tPrintQuantityInfo records[4] = {ReadCount(false, true), ReadCount(true, true), ReadCount(false, false),
                                           ReadCount(true, false)};
    for (int row = 1; row <= 4; ++row) {
        UInt32 columns[kColumns];
        PrintCountColumns(records[row - 1], columns);
        ShowRow(row, columns);
    }
    UInt32 todaySum[kColumns] = {};
    UInt32 cumulativeSum[kColumns] = {};
    AddColumns(records[0], todaySum);
    AddColumns(records[1], todaySum);
    AddColumns(records[2], cumulativeSum);
    AddColumns(records[3], cumulativeSum);
    ShowRow(5, todaySum);
    ShowRow(6, cumulativeSum);
}

void TPrintCountWindow::ShowDay(const tPrintQuantityInfo& station, const tPrintQuantityInfo& processor) {
    UInt32 columns[kColumns];
    PrintCountColumns(station, columns);
    ShowRow(7, columns);
    PrintCountColumns(processor, columns);
    ShowRow(8, columns);
    // Must start at zeros, as AddColumns adds to what is there, while PrintCountColumns overwrites
    // `columns` and lets it be used twice.
    UInt32 sum[kColumns] = {};
    AddColumns(station, sum);
    AddColumns(processor, sum);
    ShowRow(9, sum);
}

void TPrintCountWindow::SetNewDate(UInt32 date) {
    ShowDay(ReadDay(date, false), ReadDay(date, true));
}

void TPrintCountWindow::ShowShownDate() {
    ShowDateIn(this, fShownDate);
}

void TPrintCountWindow::SetDateTotals() {
    UInt32 first = 0;
    UInt32 last = 0;
    bool dates = false;
    PoseModalWindow(
        kPrintCountRangeWindowView,
        [this](TWindow& range) {
            // Both ends start at the shown day, so the range is that one day until another is
            // typed.
            for (IDType id : {ID("dat1"), ID("dat2")})
                if (TDateText* field = DateField(&range, id))
                    field->SetValue(LongDateTime(fShownDate), false);
        },
        [&](TWindow& range, IDType answer) {
            // The dates are read here, while the range window's fields can still be reached. Any
            // other answer than OK, or one invalid date, leaves `dates` false and rows 7 to 9 as
            // they were.
            dates = answer == kOKButton && DateOf(&range, ID("dat1"), first) && DateOf(&range, ID("dat2"), last);
        });
    if (!dates)
        return;
    tPrintQuantityInfo station{};
    tPrintQuantityInfo processor{};
    // Day by day; a range whose last day is before its first adds nothing. The step stops before the seconds
    // would run past the end of the clock's range.
    for (UInt32 day = first; day <= last; day += kSecondsPerDay) {
        AddTotals(ReadDay(day, false), station);
        AddTotals(ReadDay(day, true), processor);
        // Past 4294880895 another 86400 would wrap to a small number, which is still not above
        // `last`, and the loop would start over from 1904.
        if (day > UINT32_MAX - kSecondsPerDay)
            break;
    }
    // fShownDate is not changed by a range, so 'prev' and 'next' go on from the day shown before
    // it.
    ShowDay(station, processor);
}

void TPrintCountWindow::Reset() {
    if (MacAppAlert(kPrintCountResetAlert) != kPrintCountResetConfirmItem)
        return;
    tPrintQuantityInfo zeros{};
    // The record is otherwise all zeros, package counts included, so the version has to be put in
    // before it is written.
    zeros.versionNumber = kPrintCountVersion;
    setPrintCount(&zeros, false, false);
    // Built anew, so that the processor's record does not depend on what the first call left in
    // it.
    zeros = tPrintQuantityInfo{};
    zeros.versionNumber = kPrintCountVersion;
    setPrintCount(&zeros, true, false);
    const UInt32 none[kColumns] = {};
    // The cumulative rows and their sum; today's rows and the chosen day's rows come from other
    // records and stay.
    for (int row : {3, 4, 6})
        ShowRow(row, none);
}

void TPrintCountWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mButtonHit) {
        switch (id) {
        case ID("rset"):
            Reset();
            break;
        case ID("prev"):
            // The date is unsigned: a step back from less than one day would wrap to the far end
            // of the range.
            if (fShownDate >= kSecondsPerDay) {
                fShownDate -= kSecondsPerDay;
                ShowShownDate();
                SetNewDate(fShownDate);
            }
            break;
        case ID("next"):
            // Never past today.
            if (fToday >= kSecondsPerDay && fShownDate <= fToday - kSecondsPerDay) {
                // With fShownDate one day behind fToday the test holds and the step lands on
                // today; from there it fails and the button does nothing.
                fShownDate += kSecondsPerDay;
                ShowShownDate();
                SetNewDate(fShownDate);
            }
            break;
        case ID("show"): {
            UInt32 date = 0;
            if (DateOf(this, kDateField, date)) {
                // The field already holds this date, so only the rows are filled again.
                fShownDate = date;
                SetNewDate(fShownDate);
            }
            break;
        }
        case ID("rang"):
            SetDateTotals();
            break;
        case ID("pack"):
            SetPackagesForDate();
            break;
        case ID("rprt"):
            createReport(false);
            break;
        case ID("rpr2"):
            createReport(true);
            break;
        default:
            break;
        }
    }
    // The base class gets the event in every case, also after a button handled above.
    TWindow::DoEvent(eventNumber, source, event);
}

bool TPrintCountWindow::DoIdle(IdlePhase phase) {
    if (phase != idleContinue)
        return false;
    const UInt32 keys = GetCurrentKeyModifiers();
    const bool show = (keys & cmdKey) && (keys & controlKey) && !(keys & shiftKey) && !(keys & optionKey);
    // Acts on a change alone; otherwise the button would be shown or hidden again at each idle
    // call.
    if (show != fResetShown) {
        fResetShown = show;
        if (TView* reset = FindSubView(kResetButton)) {
            reset->Show(show, true);
            if (!show)
                ForceRedraw();
        }
    }
    return false;
}

void ShowPrintCountWindow(SInt16 view) {
    PoseModalWindow(view);
}

void TPrintCountWindow::SetPackagesForDate() {
    PoseModalWindow(kPackageTotalsWindowView, [this](TWindow& window) {
        // The window has views for 30 packages; with fewer packages the remaining labels keep the
        // template's text.
        const SInt16 packages = std::min<SInt16>(GetNumberOfPackages(), kPackageTotalsShown);
        for (SInt16 n = 1; n <= packages; ++n)
            SetStatic(&window, PackageLabelID(n),
                      "Pkg " + std::to_string(n) + " [" + GetMyPackageName(n).ToString() + "]", false);
        if (auto* totals = dynamic_cast<TPackageTotalsWindow*>(&window))
            totals->ShowDate(fShownDate);
    });
}

void TPackageTotalsWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    SetUpDateField(this, itsDocument);
    GetDateTime(&fToday);
    ShowDate(fToday);
}

void TPackageTotalsWindow::ShowDate(UInt32 date) {
    // Field, counts and fShownDate change together here, so the buttons of this window need no
    // other call.
    fShownDate = date;
    ShowDateIn(this, fShownDate);
    SetPackages4Date(fShownDate);
}

void TPackageTotalsWindow::SetPackages4Date(UInt32 date) {
    const tPrintQuantityInfo day = ReadDay(date, false);
    // The cumulative record is read again for each day shown, though it does not depend on the
    // date.
    const tPrintQuantityInfo total = ReadCount(false, false);
    for (int n = 1; n <= kPackageTotalsShown; ++n) {
        // Package n has entry n of the counts; entry 0 is not shown.
        SetStatic(this, PackageDayID(n), std::to_string(day.packageCounts[n]), false);
        SetStatic(this, PackageTotalID(n), std::to_string(total.packageCounts[n]), false);
    }
    // The 60 texts are set without drawing and then drawn at once.
    ForceRedraw();
}

void TPackageTotalsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mButtonHit) {
        UInt32 date = 0;
        switch (id) {
        case ID("prev"):
            if (fShownDate >= kSecondsPerDay)
                ShowDate(fShownDate - kSecondsPerDay);
            break;
        case ID("next"):
            // Never past today.
            if (fToday >= kSecondsPerDay && fShownDate <= fToday - kSecondsPerDay)
                ShowDate(fShownDate + kSecondsPerDay);
            break;
        case ID("show"):
            if (DateOf(this, kDateField, date))
                ShowDate(date);
            break;
        default:
            break;
        }
    }
    TWindow::DoEvent(eventNumber, source, event);
}
