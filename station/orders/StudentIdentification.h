// How a student becomes the current one: the barcode keystroke collector the preview window attaches to itself,
// the ID taken (or asked for in the student ID window 1240, with its time-range search) and handed to the camera
// handler and the school view, the barcode entry window and the field that forgets stale input, and the barcode
// thumbnail mode for a scanned ID.
#pragma once

#include "platform/carbon/DateTime.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TWindow.h"

#include <functional>

class TView;

// The student ID window: 'barc' the ID, 'prom' the starting-number prompt, the date and the two times of the
// time-range search; dismissed with 'ok  ', 'srch' or a cancel.
constexpr short kStudentIDWindow = 1240;
// The command the collector posts for its owner view when a scanned ID is too long: ask for the student again.
constexpr CommandNumber kAskStudentAgainCommand = 1197;

// Set from the ID window's 'prom': the preview window asks for the starting number after a new sitting.
extern bool gPromptForStartingNumber;
// The operator chose to take the sitting's pictures by their creation time within the last accepted range.
extern bool gDoNewSearchByTime;
// The last accepted range, in seconds since 1904 local time as the platform clock counts them; both 0 until a range
// was accepted. setCurrentStudent hands it to the camera side's school date window while the search is chosen.
extern UInt32 gBegDate;
extern UInt32 gEndDate;

// The keystroke collector. A barcode scanner types like a keyboard and ends each code with Return; keys that come
// less than the time-out (120 ticks) apart are collected, a longer pause starts a new collection, and a Return
// after more than one character ends the ID. Collected keys never reach the window.
class TKeyEventBehavior : public TBehavior {
public:
    TKeyEventBehavior() : TBehavior(FOUR_CHAR_CODE("keye")) {}
    explicit TKeyEventBehavior(IDType identifier) : TBehavior(identifier) {}
    TKeyEventBehavior(const TKeyEventBehavior&) = default;
    TKeyEventBehavior* Clone() const override { return new TKeyEventBehavior(*this); }

    void DoKeyEvent(TToolboxEvent* event) override;
    void DoKeyUp(TToolboxEvent* event) override;
    virtual void SetTimeOutInterval(long ticks) { fTimeOut = ticks; }

    // The view that receives command 1197 when a scanned ID is too long.
    void SetOwnersView(TView* view) { fOwnersView = view; }
    TView* GetOwnersView() const { return fOwnersView; }
    // The owner's new-school-sitting operation, which takes each complete ID.
    void SetIDReceiver(std::function<void(const CStr255_AC& id)> receiver) { fReceiver = std::move(receiver); }

    const CStr255_AC& GetCollectedText() const { return fText; }
    static constexpr SInt16 kMaximumIDLength = 22;

private:
    // Keys that are no part of a code: with option or control, control characters but Return, and Delete.
    static bool PassesOn(const TToolboxEvent& event);

    CStr255_AC fText;
    long fTimeOut = 120;
    UInt32 fLastKey = 0;
    SInt16 fMaxLength = kMaximumIDLength;
    TView* fOwnersView = nullptr;
    std::function<void(const CStr255_AC& id)> fReceiver;
};

// Makes `id` the current student of the camera handler and of the school view; an empty ID is asked for in window
// 1240, whose answer may not hold "_"; there the operator may also choose the time-range search instead. True when
// a student was accepted or a valid range was chosen; false when the window was cancelled or the range refused.
bool setCurrentStudent(const CStr255_AC& id);
// Asks for a name in window 1240 until it holds no "_" ("You can not use an underscore '_' sign in the customer
// name") or the window is left otherwise; true with the name for 'ok  '.
bool askStudentName(CStr255_AC& name);
// The barcode thumbnail window for the scanned ID (asked for when empty); BarcodeThumbnailWindow.cpp.
void gotoNewThumbnailWindowMode(const CStr255_AC& id);

// The ID made from the clock: hour, minute, second, four-digit year, month, day (14 digits).
CStr255_AC timeBasedStudentID(const DateTimeRec& now);
// Fills the window's date and time fields: today, from an hour ago to now, or the times of the last accepted
// range. 0, or -1 without a window.
int setupTimeRangeInfo(TWindow* window);
// Checks the window's range and, when valid, keeps it as the accepted range: 0, or 101 (begin's AM/PM), 102 (end's
// AM/PM), 104 (a date or time that is none), 105 (begin after end); -1 without a window.
int validateTimeRangeInfo(TWindow* window);
// Upper-cases the text and accepts it when it begins with "A" (becomes "AM") or "P" (becomes "PM").
bool validateAmPmCString(char* text);
// The hour on the 12-hour clock with its "AM" or "PM" (3 bytes with the end); hours up to 11 stay as they are, so
// midnight is 0 AM. False only for a null text.
bool convert24HourTo12AMPM(int& hour, char* ampm);

// A window of a barcode entry field 'barc' with a live count in 'warn' against the limit shown in 'msg1', its OK
// button enabled while the field holds text, and 'clea' to empty it.
class TStudentBarcodeWindow : public TWindow {
public:
    TStudentBarcodeWindow* Clone() const override { return new TStudentBarcodeWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoKeyEvent(TToolboxEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void DoCheckBarCode();

private:
    bool fOKEnabled = true;
    SInt16 fMaxChars = 22;
};

// An entry field that forgets its text when it is validated two seconds or more after its last validation.
class TSpecialEditText : public TEditText {
public:
    TSpecialEditText* Clone() const override { return new TSpecialEditText(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    long GetValidationError() override;

private:
    long fTimeOut = 120;
    UInt32 fLastValidation = 0;
};

void RegisterStudentIdentificationClasses();
