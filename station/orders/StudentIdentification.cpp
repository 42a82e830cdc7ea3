/*
 * Finds out which student a sitting belongs to, either from a given ID or by asking in window
 * 1240. setCurrentStudent drives this: an empty ID opens the window, whose answer is an ID, a
 * search by creation time or a cancel, and the outcome goes to the camera handler and the school
 * view. The time range travels from the window's items through validateTimeRangeInfo into gBegDate
 * and gEndDate, which outlive the window and fill it the next time. Apart from that,
 * TKeyEventBehavior gathers typed or scanned characters into an ID ended by a return, and two
 * smaller classes look after entry fields: one counts characters, the other drops text left too
 * long.
 */
#include "station/orders/StudentIdentification.h"

#include "foundation/DebugLog.h"
#include "foundation/Messages.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TToolboxEvent.h"
#include "prefs/BarcodeAppPrefs.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/OrderWindows.h"
#include "station/orders/SchoolPhotographyView.h"
#include "widgets/LettersNotKept.h"
#include "widgets/TPostMenuCommand.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

bool gPromptForStartingNumber = false;
// Cleared at the start of each setCurrentStudent and set again only by the 'srch' answer, so it
// describes the latest call alone.
bool gDoNewSearchByTime = false;
// Zero in either bound means that no range has been accepted yet. Both are written together, and
// only after a range has passed every check, so a refused entry leaves the earlier pair in place.
UInt32 gBegDate = 0;
UInt32 gEndDate = 0;

namespace {

// The trailing spaces belong to the four-character ID; without them the comparison with the
// window's answer would fail.
constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");
constexpr IDType kSearch = FOUR_CHAR_CODE("srch");
constexpr IDType kRangeRefused = FOUR_CHAR_CODE("ERR1");
constexpr IDType kBarcodeField = FOUR_CHAR_CODE("barc");
constexpr IDType kPromptBox = FOUR_CHAR_CODE("prom");
constexpr UInt32 kDeferredCommandNumber = 180;

// The text or number of a window item; whether the window has it.
bool ItemText(TWindow* window, IDType id, std::string& text) {
    // A false return leaves text untouched, so the caller's preset value survives when the window
    // lacks the item.
    auto* field = dynamic_cast<TStaticText*>(window->FindSubView(id));
    if (field == nullptr)
        return false;
    text = field->GetText().ToString();
    return true;
}
// Without the item the value keeps its default. Text that starts with digits counts as far as the
// digits go, so "12x" gives 12.
void ItemNumber(TWindow* window, IDType id, int& value) {
    std::string text;
    if (!ItemText(window, id, text))
        return;
    try {
        value = std::stoi(text);
    } catch (const std::exception&) {
        value = -1; // no number: the range check refuses it
    }
}
void SetItem(TWindow* window, IDType id, const std::string& text) {
    // TNumberText is itself a TStaticText in MacApp, so it has to be tried first or numbers would
    // be set as plain text.
    if (auto* number = dynamic_cast<TNumberText*>(window->FindSubView(id)))
        number->SetValue(std::atol(text.c_str()), false);
    else if (auto* field = dynamic_cast<TStaticText*>(window->FindSubView(id)))
        field->SetText(CStr255_AC(std::string_view(text)), false);
}

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02i", value);
    return text;
}

// Called for accepted ranges too, with error 0. After an AM/PM error both texts are still empty,
// because they are built only later.
void LogRange(int error, const std::string& begin, const std::string& end) {
    const std::string line = "validateTimeRangeInfo: " + std::to_string(error) + " [" + begin + "] [" + end + "]";
    writeToDebugLogFile(line.c_str());
}

// A text made by the format "%02i/%02i/%i %02i:%02i %s" read back as a date, leniently as a short-style date
// formatter reads it: hour 12 AM is midnight, 0 AM is midnight too. False when it is no date and time.
bool ParseRangeText(const std::string& text, UInt32& seconds) {
    int month = 0;
    int day = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    char ampm[4] = {};
    // All six parts must be read. An empty AM/PM text leaves only five and is refused here.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d %2s", &month, &day, &year, &hour, &minute, ampm) != 6)
        return false;
    // February has 29 days here whatever the year; the conversion back at the end sorts out the
    // common years.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || year < 1904 || year > 2039 || hour < 0 ||
        hour > 12 || minute < 0 || minute > 59)
        return false;
    const bool pm = ampm[0] == 'P';
    // Taking 12 down to 0 before adding the afternoon's 12 gives 12 AM = 0, 12 PM = 12 and 1 PM =
    // 13.
    if (hour == 12)
        hour = 0;
    if (pm)
        hour += 12;
    // The seconds stay 0, so both ends of a range fall on whole minutes.
    DateTimeRec date{};
    date.year = SInt16(year);
    date.month = SInt16(month);
    date.day = SInt16(day);
    date.hour = SInt16(hour);
    date.minute = SInt16(minute);
    DateToSeconds(&date, &seconds);
    // A day past the month's end (29 February of a common year) comes back as another date.
    DateTimeRec back{};
    SecondsToDate(seconds, &back);
    return back.month == month && back.day == day;
}

} // namespace

// The collector

bool TKeyEventBehavior::PassesOn(const TToolboxEvent& event) {
    // Keys held with option or control, control characters other than return, and delete go to the
    // base class. The rest are swallowed by the collector and do not reach it.
    const unsigned char ch = event.GetCharacter();
    return event.IsOptionKeyPressed() || event.IsControlKeyPressed() || (ch < 32 && ch != chReturn) || ch == chDelete;
}

void TKeyEventBehavior::DoKeyEvent(TToolboxEvent* event) {
    if (event == nullptr || PassesOn(*event)) {
        TBehavior::DoKeyEvent(event);
        return;
    }
    // The difference as an unsigned 32-bit count, so a tick count that wrapped still gives the pause.
    if (UInt32(event->GetWhen() - fLastKey) >= UInt32(fTimeOut))
        fText = CStr255_AC();
    // At 255 characters further keys are dropped, the return included, so such a run delivers
    // nothing and stays until a long enough pause empties it.
    const unsigned char ch = event->GetCharacter();
    if (fText.Length() < 255)
        fText += CStr255_AC(std::string_view(reinterpret_cast<const char*>(&ch), 1));
    // A return ends an ID only when something stands before it in the buffer. The length leaves
    // the return out: "1234" and a return make five characters and a length of 4.
    if (fText.Length() > 1 && static_cast<unsigned char>(fText.View().back()) == chReturn) {
        const SInt16 length = SInt16(fText.Length() - 1);
        const CStr255_AC collected = fText;
        // Emptied before the message or the receiver runs, so keys that arrive meanwhile start a
        // new ID instead of extending this one.
        fText = CStr255_AC();
        if (length > fMaxLength) {
            SysBeep(1);
            std::string message = "ID is Too Long - " + std::to_string(length) + " Chars:\r";
            message += collected.ToString();
            DisplayNormalMessage(message.c_str());
            // The command is posted rather than carried out here, so asking again waits until this
            // key event has been dealt with.
            if (fOwnersView != nullptr && gApplication != nullptr)
                gApplication->PostCommand(
                    new TPostViewMenuCommand(fOwnersView, kAskStudentAgainCommand, kDeferredCommandNumber));
        } else if (fReceiver) {
            CStr255_AC id = collected;
            id.SetLength(length);
            fReceiver(id);
        }
    }
    // This touches the object after the receiver has returned, so a receiver must not free the
    // behavior that calls it.
    fLastKey = event->GetWhen();
}

// The release restarts the pause as well, so a key held down longer than the time-out does not
// cost the text gathered so far.
void TKeyEventBehavior::DoKeyUp(TToolboxEvent* event) {
    if (event == nullptr || PassesOn(*event)) {
        TBehavior::DoKeyUp(event);
        return;
    }
    fLastKey = event->GetWhen();
}

// The student ID window

CStr255_AC timeBasedStudentID(const DateTimeRec& now) {
    std::string year = std::to_string(now.year);
    if (year.size() == 2)
        year = "20" + year;
    return CStr255_AC(std::string_view(TwoDigits(now.hour) + TwoDigits(now.minute) + TwoDigits(now.second) + year +
                                       TwoDigits(now.month) + TwoDigits(now.day)));
}

// Changes hour in place and needs room for three bytes in ampm. 13 becomes 1 PM and 12 stays 12
// PM, while midnight stays 0 AM, which ParseRangeText reads back as midnight.
bool convert24HourTo12AMPM(int& hour, char* ampm) {
    if (ampm == nullptr)
        return false;
    if (hour > 11) {
        std::strcpy(ampm, "PM");
        if (hour > 12)
            hour -= 12;
    } else {
        std::strcpy(ampm, "AM");
    }
    return true;
}

// Looks only at the first letter and rewrites the text in place, so "p" and "pm" both become "PM".
// The buffer must hold at least three bytes, even for a one-letter text.
bool validateAmPmCString(char* text) {
    if (text == nullptr)
        return false;
    for (char* c = text; *c != 0; ++c)
        *c = char(std::toupper(static_cast<unsigned char>(*c)));
    if (text[0] == 'A' || text[0] == 'P') {
        text[1] = 'M';
        text[2] = 0;
        return true;
    }
    return false;
}

// Offers the last hour when no range is saved: at 14:20 the items show 1:20 PM to 2:20 PM. A saved
// range replaces the hours and minutes, but the date items show today either way.
int setupTimeRangeInfo(TWindow* window) {
    if (window == nullptr)
        return -1;
    UInt32 now = 0;
    GetDateTime(&now);
    DateTimeRec today{};
    SecondsToDate(now, &today);
    DateTimeRec begin{};
    DateTimeRec end = today;
    SecondsToDate(now - 3600, &begin);
    if (gBegDate != 0 && gEndDate != 0) {
        SecondsToDate(gBegDate, &begin);
        SecondsToDate(gEndDate, &end);
        const std::string line = "setupTimeRangeInfo: saved end " + std::to_string(end.hour) + ":" +
                                 std::to_string(end.minute) + ":" + std::to_string(end.second);
        writeToDebugLogFile(line.c_str());
    }
    int beginHour = begin.hour;
    int endHour = end.hour;
    char beginAmPm[3] = {};
    char endAmPm[3] = {};
    convert24HourTo12AMPM(beginHour, beginAmPm);
    convert24HourTo12AMPM(endHour, endAmPm);
    SetItem(window, FOUR_CHAR_CODE("mon "), std::to_string(today.month));
    SetItem(window, FOUR_CHAR_CODE("day "), std::to_string(today.day));
    SetItem(window, FOUR_CHAR_CODE("year"), std::to_string(today.year));
    SetItem(window, FOUR_CHAR_CODE("hhh1"), std::to_string(beginHour));
    SetItem(window, FOUR_CHAR_CODE("mmm1"), std::to_string(begin.minute));
    SetItem(window, FOUR_CHAR_CODE("apm1"), beginAmPm);
    SetItem(window, FOUR_CHAR_CODE("hhh2"), std::to_string(endHour));
    SetItem(window, FOUR_CHAR_CODE("mmm2"), std::to_string(end.minute));
    SetItem(window, FOUR_CHAR_CODE("apm2"), endAmPm);
    window->ForceRedraw();
    return 0;
}

// Returns 0 and stores the range, or leaves the stored one alone and returns -1 without a window,
// 101 or 102 for a bad first or second AM/PM, 104 for an unreadable date or time, 105 for a
// beginning after the end. Equal ends are accepted.
int validateTimeRangeInfo(TWindow* window) {
    if (window == nullptr)
        return -1;
    // These values count only for items the window does not have.
    int month = 8;
    int day = 24;
    int year = 2009;
    int hour1 = 1;
    int minute1 = 30;
    int hour2 = 2;
    int minute2 = 30;
    std::string ampm1 = "PM";
    std::string ampm2 = "PM";
    ItemNumber(window, FOUR_CHAR_CODE("mon "), month);
    ItemNumber(window, FOUR_CHAR_CODE("day "), day);
    ItemNumber(window, FOUR_CHAR_CODE("year"), year);
    ItemNumber(window, FOUR_CHAR_CODE("hhh1"), hour1);
    ItemNumber(window, FOUR_CHAR_CODE("mmm1"), minute1);
    ItemNumber(window, FOUR_CHAR_CODE("hhh2"), hour2);
    ItemNumber(window, FOUR_CHAR_CODE("mmm2"), minute2);
    ItemText(window, FOUR_CHAR_CODE("apm1"), ampm1);
    ItemText(window, FOUR_CHAR_CODE("apm2"), ampm2);
    int error = 0;
    // The first error keeps the second text from being checked. An empty text is passed over here
    // and refused later as 104.
    for (auto [text, code] : {std::pair<std::string*, int>{&ampm1, 101}, {&ampm2, 102}}) {
        if (error != 0 || text->empty())
            continue;
        char buffer[256] = {};
        std::strncpy(buffer, text->c_str(), sizeof buffer - 1);
        if (validateAmPmCString(buffer))
            *text = buffer;
        else
            error = code;
    }
    std::string begin;
    std::string end;
    if (error == 0) {
        char text[96];
        // One date serves both ends, so a range cannot run past midnight. With 8, 24, 2009, 1, 30
        // and "PM" the text is "08/24/2009 01:30 PM", which is read back as 13:30.
        std::snprintf(text, sizeof text, "%02i/%02i/%i %02i:%02i %s", month, day, year, hour1, minute1, ampm1.c_str());
        begin = text;
        std::snprintf(text, sizeof text, "%02i/%02i/%i %02i:%02i %s", month, day, year, hour2, minute2, ampm2.c_str());
        end = text;
        UInt32 beginDate = 0;
        UInt32 endDate = 0;
        if (!ParseRangeText(begin, beginDate) || !ParseRangeText(end, endDate))
            error = 104;
        else if (beginDate > endDate)
            error = 105;
        else {
            gBegDate = beginDate;
            gEndDate = endDate;
        }
    }
    LogRange(error, begin, end);
    return error;
}

namespace {

// Poses window 1240 until its answer holds no "_" or it is left otherwise: the dismisser, with the text of 'barc' for
// 'ok  ' (and 'prom' kept as the starting-number prompt). 'canc' when the window went away while posed.
IDType PoseForName(TWindow* window, CStr255_AC& name) {
    // The window can be freed while it is posed, so the reference is asked before the pointer is
    // used again.
    CHandlerRef_AC<TWindow> ref(window);
    if (auto* prompt = dynamic_cast<TCheckBox*>(window->FindSubView(kPromptBox)))
        prompt->SetState(gPromptForStartingNumber, false);
    IDType answer = kOK;
    for (;;) {
        answer = window->PoseModally();
        if (ref.Get() == nullptr)
            return FOUR_CHAR_CODE("canc");
        if (answer != kOK)
            break;
        auto* field = dynamic_cast<TStaticText*>(window->FindSubView(kBarcodeField));
        if (field != nullptr)
            name = field->GetText();
        // Pos gives 0 when the name has no underscore. Otherwise the operator is told and the same
        // window is posed again with its text still there.
        if (name.Pos("_") == 0) {
            if (field != nullptr)
                SayLettersNotKept(*field, "customer name");
            break;
        }
        DisplayNormalMessage("You can not use an underscore '_' sign in the customer name");
    }
    // The tick is kept only on 'ok  '; a cancel or a search leaves the earlier setting.
    if (answer == kOK)
        if (auto* prompt = dynamic_cast<TCheckBox*>(window->FindSubView(kPromptBox)))
            gPromptForStartingNumber = prompt->IsOn();
    return answer;
}

} // namespace

// The name may already hold a refused text when the operator then cancels, so it counts only when
// the result is true.
bool askStudentName(CStr255_AC& name) {
    TWindow* window = MakeOrderWindow(kStudentIDWindow);
    if (window == nullptr)
        return false;
    CHandlerRef_AC<TWindow> ref(window);
    const IDType answer = PoseForName(window, name);
    if (ref.Get() != nullptr)
        CloseAndFreeOrderWindow(window);
    return answer == kOK;
}

namespace {

// Window 1240 for a student not given: the answer ('ok  ' with the ID, 'srch', 'ERR1' for a refused range, or the
// cancel).
IDType AskInStudentWindow(CStr255_AC& id) {
    TWindow* window = MakeOrderWindow(kStudentIDWindow);
    if (window == nullptr)
        return FOUR_CHAR_CODE("canc");
    CHandlerRef_AC<TWindow> ref(window);
    const TNELVFileHandler* handler = getCurrentInputHandler();
    // Only the start of a sitting, with the preference on, gets a ready-made ID; the operator can
    // still change it before confirming.
    if (handler != nullptr && handler->IsStartSitting() && getMyBarcodeAppPrefs()->idFromTimeAndDate != 0)
        if (auto* field = dynamic_cast<TStaticText*>(window->FindSubView(kBarcodeField))) {
            DateTimeRec now{};
            GetTime(&now);
            field->SetText(timeBasedStudentID(now), false);
        }
    setupTimeRangeInfo(window);
    IDType answer = PoseForName(window, id);
    if (ref.Get() == nullptr)
        return answer;
    // The range is read from the window's items, so this must come before the window is closed.
    // The search flag is set first and stays set when the range is refused.
    if (answer == kSearch) {
        gDoNewSearchByTime = true;
        if (validateTimeRangeInfo(window) != 0)
            answer = kRangeRefused;
    }
    CloseAndFreeOrderWindow(window);
    return answer;
}

} // namespace

namespace {

// The camera side takes a school sitting's files by their creation time while the search is chosen and a range
// was accepted (the last one when the new one was refused).
void TellCameraTheDateWindow() {
    SchoolDateWindow window;
    window.on = gDoNewSearchByTime && gBegDate != 0 && gEndDate != 0;
    window.begin = gBegDate;
    window.end = gEndDate;
    setSchoolDateWindow(window);
}

} // namespace

// An ID that is not empty skips the window. The result is true for a student set and for a search
// by time, which names no student; a cancel or a refused range gives false.
bool setCurrentStudent(const CStr255_AC& id) {
    gDoNewSearchByTime = false;
    CStr255_AC student = id;
    const IDType answer = student.IsEmpty() ? AskInStudentWindow(student) : kOK;
    // Done for every answer, before any of them is acted on, so a given ID or a cancel also
    // switches off the date window of an earlier search.
    TellCameraTheDateWindow();
    if (answer == kOK) {
        if (TCameraHandler* camera = getCurrentCameraHandler())
            camera->SetCurrentStudent(student);
        if (TSchoolPhotographyView* school = openSchoolPhotographyView())
            school->SetStudentSpec(student, true);
        return true;
    }
    if (answer == kSearch)
        return true;
    if (answer == kRangeRefused)
        DisplayNormalMessage("Please The Date Range Entered:\n1. Am or Pm\n2.Begin Date Must be Before End Date");
    return false;
}

// The barcode entry window

void TStudentBarcodeWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    fMaxChars = TKeyEventBehavior::kMaximumIDLength;
    auto* message = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("msg1")));
    auto* field = dynamic_cast<TEditText*>(FindSubView(kBarcodeField));
    // The field's limit is set only when the note that announces it is there too.
    if (message != nullptr && field != nullptr) {
        field->SetMaxChars(fMaxChars);
        message->SetText(CStr255_AC(std::string_view("(Note: " + std::to_string(fMaxChars) + " chars max!)")), false);
    }
    if (auto* warn = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("warn"))))
        warn->SetText(CStr255_AC("Total Chars: 0"), false);
}

// Only an empty field disables OK; a text over the limit changes the warning but leaves the button
// as it is.
void TStudentBarcodeWindow::DoCheckBarCode() {
    auto* field = dynamic_cast<TStaticText*>(FindSubView(kBarcodeField));
    const SInt16 length = field != nullptr ? field->GetText().Length() : 0;
    const bool enable = length > 0;
    // The remembered state saves needless redrawing while typing and is updated only when the
    // button was really found and changed.
    if (enable != fOKEnabled)
        if (TView* ok = FindSubView(kOK)) {
            ok->ViewEnable(enable, true);
            ok->DimState(!enable, true);
            fOKEnabled = enable;
        }
    if (auto* warn = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("warn"))))
        warn->SetText(length <= fMaxChars ? CStr255_AC(std::string_view("Total Chars: " + std::to_string(length)))
                                          : CStr255_AC("Too Many Chars"),
                      true);
}

void TStudentBarcodeWindow::DoKeyEvent(TToolboxEvent* event) {
    // The count follows the typing: the field changes the text, which reports mEditTextHit (below).
    if (event != nullptr && std::isalpha(std::toupper(event->GetCharacter())))
        DoCheckBarCode();
    TWindow::DoKeyEvent(event);
}

void TStudentBarcodeWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const auto* view = dynamic_cast<const TView*>(source);
    if (eventNumber == mEditTextHit)
        DoCheckBarCode();
    else if (view != nullptr && view->GetIdentifier() == FOUR_CHAR_CODE("clea")) {
        if (auto* field = dynamic_cast<TStaticText*>(FindSubView(kBarcodeField)))
            field->SetText(CStr255_AC(), true);
        DoCheckBarCode();
    }
    TWindow::DoEvent(eventNumber, source, event);
}

// The field that forgets stale input

void TSpecialEditText::DoPostCreate(TDocument* itsDocument) {
    TEditText::DoPostCreate(itsDocument);
    fTimeOut = 120;
    // Counting from 0 means that the first validation normally finds the time-out long past and
    // empties the field.
    fLastValidation = 0;
}

// Text is dropped when 120 ticks, about two seconds, or more have passed since the previous
// validation. This happens before the base class judges the field, so it then judges the empty
// text. The unsigned difference stays right when the tick count wraps.
long TSpecialEditText::GetValidationError() {
    const UInt32 now = TickCount();
    if (UInt32(now - fLastValidation) >= UInt32(fTimeOut))
        SetText(CStr255_AC(), true);
    fLastValidation = now;
    return TEditText::GetValidationError();
}

// These classes must be registered before a window description that names them is opened, since
// MacApp creates views by class name.
MA_DEFINE_CLASS(TKeyEventBehavior)
MA_DEFINE_CLASS(TStudentBarcodeWindow)
MA_DEFINE_CLASS(TSpecialEditText)

void RegisterStudentIdentificationClasses() {
    RegisterClass_TKeyEventBehavior();
    RegisterClass_TStudentBarcodeWindow();
    RegisterClass_TSpecialEditText();
}
