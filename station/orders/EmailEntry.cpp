/*
 * Keeps one table of e-mail records in memory and runs the modal entry that fills it. The entry
 * window holds only an index: SetRecord copies the record at that index into the fields and
 * GetRecord copies the fields back, so a move has to store before the index changes.
 * EnterEmailAddress poses the window repeatedly, checks the stored address and asks its further
 * questions in separate windows until the customer finishes or cancels. Buffer2EmailStruct and
 * setFirstCustomerEmailAddress write the same table without a window, and the next entry shows
 * what they left.
 */
#include "station/orders/EmailEntry.h"

#include "foundation/Messages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefspanels/PreferenceAreas.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/TPostMenuCommand.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

namespace {

// Outlives the entry window, so a new entry starts with the names and addresses the table already
// holds.
std::array<tEmailRecord, kEmailRecords> gEmailAddresses{};

constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");
constexpr IDType kQuit = FOUR_CHAR_CODE("quit");
constexpr IDType kFirstNameField = FOUR_CHAR_CODE("name");
constexpr IDType kLastNameField = FOUR_CHAR_CODE("last");
constexpr IDType kAddressField = FOUR_CHAR_CODE("emai");
constexpr IDType kNextButton = FOUR_CHAR_CODE("next");
constexpr IDType kPreviousButton = FOUR_CHAR_CODE("prvs");
constexpr IDType kClearButton = FOUR_CHAR_CODE("clea");
constexpr CommandNumber kSettingsCommand = 1014;
constexpr SInt16 kInternetSettingsPanel = 20;
constexpr const char* kInvalidAddress = "Invalid E-mail Address!";

template <size_t N> CStr255_AC textOf(const unsigned char (&field)[N]) {
    return CStr255_AC(static_cast<ConstStr255Param>(field));
}

// The text cut to the field's capacity.
template <size_t N> void put(unsigned char (&field)[N], std::string_view text) {
    // Byte 0 of a Pascal string is its length, so a field of N bytes holds N - 1 characters: a
    // Str31 has 32 bytes and takes 31. Bytes behind the text keep their old content.
    const size_t length = std::min(text.size(), N - 1);
    field[0] = UInt8(length);
    std::memcpy(&field[1], text.data(), length);
}

// `length` bytes of the buffer from `at`; past its end, spaces.
std::string bytesAt(const char* buffer, size_t size, size_t at, size_t length) {
    // Starts as all spaces, so a buffer that ends early gives a padded text of the full length
    // instead of a read past its end.
    std::string text(length, ' ');
    for (size_t i = 0; i < length && at + i < size; ++i)
        text[i] = buffer[at + i];
    return text;
}

std::string_view withoutTrailingSpaces(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

TEditText* field(TWindow& window, IDType id) {
    // Null both when the window has no such view and when the view is not an edit text; the
    // helpers below then do nothing or answer an empty text.
    return dynamic_cast<TEditText*>(window.FindSubView(id));
}

CStr255_AC fieldText(TWindow& window, IDType id) {
    TEditText* edit = field(window, id);
    return edit != nullptr ? edit->GetText() : CStr255_AC();
}

void setFieldText(TWindow& window, IDType id, const CStr255_AC& text) {
    if (TEditText* edit = field(window, id))
        edit->SetText(text, true);
}

void setStatic(TWindow& window, IDType id, const CStr255_AC& text) {
    if (auto* label = dynamic_cast<TStaticText*>(window.FindSubView(id)))
        label->SetText(text, true);
}

void makeTarget(TWindow& window, IDType id) {
    if (TEditText* edit = field(window, id))
        edit->SetTarget();
}

void enableButton(TWindow& window, IDType id, bool on) {
    if (TView* button = window.FindSubView(id)) {
        // The two calls take opposite values: a button that is on is enabled and not dimmed.
        button->ViewEnable(on, true);
        button->DimState(!on, true);
    }
}

void refuseAddress(TWindow& window) {
    SysBeep(1);
    DisplayNormalMessage(kInvalidAddress);
    makeTarget(window, kAddressField);
}

TWindow* newWindow(SInt16 view) {
    return gViewServer != nullptr ? gViewServer->NewTemplateWindow(view, nullptr) : nullptr;
}

IDType poseAndFree(TWindow* window) {
    // The answer is kept in a local because the window frees itself in Close and must not be
    // touched afterwards.
    const IDType answer = window->PoseModally();
    window->SetFreeOnClosing(true);
    window->Close();
    return answer;
}

// The customer is asked whether the entry is finished ('ok  ') or another address follows.
bool finishedAsked() {
    TWindow* question = newWindow(kAnotherEmailWindowView);
    // Without the question window the entry counts as finished, so the loop in EnterEmailAddress
    // ends rather than moving on unasked.
    return question == nullptr || poseAndFree(question) == kOK;
}

// After a cancel, the addresses confirmed before the record shown: their 'ok  ' keeps them.
bool keptInSummary(SInt16 confirmed) {
    TWindow* summary = newWindow(kEmailSummaryWindowView);
    if (summary == nullptr)
        return false;
    // Adding k to the code changes its last character: 'ema1' for record 0 up to 'ema5' for record
    // 4. The sixth record never needs a line, since only records before the one shown are listed.
    for (SInt16 k = 0; k < confirmed && k < kEmailRecords - 1; ++k)
        setStatic(*summary, FOUR_CHAR_CODE("ema1") + k, textOf(gEmailAddresses[size_t(k)].emailAddress));
    return poseAndFree(summary) == kOK;
}

} // namespace

tEmailRecord* getMyEmailAddresses() {
    return gEmailAddresses.data();
}

void setFirstCustomerEmailAddress(const CStr255_AC& address) {
    Str63& field = getMyEmailAddresses()->emailAddress;
    // Cleared first because put writes only the length and the new text; the tail of a longer
    // earlier address would otherwise stay behind it.
    std::memset(field, 0, sizeof field);
    put(field, address.View());
}

bool IsValidEmailAddress(const CStr255_AC& address) {
    const std::string_view text = address.View();
    if (text.find_first_of("/\\\"'+=,;:") != std::string_view::npos)
        return false;
    // The cast matters: isalpha is undefined for a negative char, which a byte above 127 can be. A
    // trailing space or digit refuses the address.
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.back())))
        return false;
    if (text.find(".@") != std::string_view::npos || text.find("@.") != std::string_view::npos)
        return false;
    const size_t at = text.find('@');
    const size_t www = text.find("www");
    if (at != std::string_view::npos && www != std::string_view::npos && www > at)
        return false;
    return at != std::string_view::npos && text.find('.') != std::string_view::npos && text.size() > 5;
}

bool FindPos2(const CStr255_AC& pattern, const CStr255_AC& text) {
    // An empty pattern is found in every text.
    return text.View().find(pattern.View()) != std::string_view::npos;
}

void Buffer2EmailStruct(const char* buffer, size_t size) {
    // Spaces everywhere, as the stored table always held them, but no field claims them: a length byte of spaces
    // (32) would run past a 31-character field.
    std::memset(gEmailAddresses.data(), ' ', sizeof gEmailAddresses);
    for (tEmailRecord& record : gEmailAddresses)
        record.firstName[0] = record.lastName[0] = record.emailAddress[0] = record.spare1[0] = record.spare2[0] = 0;
    // With no buffer the table is left cleared, every field empty.
    if (buffer == nullptr)
        return;
    for (size_t i = 0; i < size_t(kEmailRecords); ++i) {
        tEmailRecord& record = gEmailAddresses[i];
        // Block 1 starts at byte 100, so its last name is read from bytes 115 to 139. The address
        // of block 0 covers bytes 65 to 114 and ends just before it.
        put(record.lastName, bytesAt(buffer, size, 100 * i + 15, 25));
        put(record.firstName, withoutTrailingSpaces(bytesAt(buffer, size, 100 * i + 40, 25)));
        put(record.emailAddress, withoutTrailingSpaces(bytesAt(buffer, size, 100 * i + 65, 50)));
    }
}

// The entry window

void TEnterEmailWindow::DoPostCreate(TDocument* itsDocument) {
    TResizeToScreenWindow::DoPostCreate(itsDocument);
    fRecordIndex = 0;
    SetRecord();
    enableButton(*this, kPreviousButton, false);
    // The fields' panel stands in the middle of the display, at the top its description gives it.
    if (TView* panel = FindSubView(FOUR_CHAR_CODE("view"))) {
        Rect display;
        CLongRect_AC window;
        GetFrame(window);
        // Centred on the display the window mostly lies on, or on the window itself when no device
        // is found. A panel 600 wide on a display 1024 wide goes to 212; one wider than the
        // display is held at 0.
        const long width =
            GetMaxIntersectedDevice(display) != nullptr ? display.right - display.left : window.GetWidth();
        CLongRect_AC frame;
        panel->GetFrame(frame);
        panel->Locate(CLongPoint_AC(std::max(0L, (width - frame.GetWidth()) / 2), std::max(0L, long(frame.top))), true);
    }
}

void TEnterEmailWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == kNextButton)
        NextRecord();
    else if (id == kPreviousButton)
        PreviousRecord();
    else if (id == kClearButton)
        setFieldText(*this, kAddressField, CStr255_AC());
    else
        TResizeToScreenWindow::DoEvent(eventNumber, source, event);
}

void TEnterEmailWindow::Close() {
    // Must come before the inherited Close, while the fields still exist. It runs for every
    // closing, so a cancelled entry also stores the record shown.
    GetRecord();
    TResizeToScreenWindow::Close();
}

void TEnterEmailWindow::SetRecord() {
    const tEmailRecord& record = gEmailAddresses[size_t(fRecordIndex)];
    setFieldText(*this, kFirstNameField, textOf(record.firstName));
    setFieldText(*this, kLastNameField, textOf(record.lastName));
    setFieldText(*this, kAddressField, textOf(record.emailAddress));
    makeTarget(*this, kAddressField);
    // The index counts from 0, but the number shown and the string list count from 1: record 0
    // shows "1" and takes prompt 1.
    setStatic(*this, FOUR_CHAR_CODE("one "), CStr255_AC(std::to_string(fRecordIndex + 1).c_str()));
    Str255 prompt{};
    GetIndString(prompt, kEmailPromptStrings, SInt16(fRecordIndex + 1));
    setStatic(*this, FOUR_CHAR_CODE("text"), CStr255_AC(static_cast<ConstStr255Param>(prompt)));
}

void TEnterEmailWindow::GetRecord() {
    tEmailRecord& record = gEmailAddresses[size_t(fRecordIndex)];
    put(record.firstName, fieldText(*this, kFirstNameField).View());
    put(record.lastName, fieldText(*this, kLastNameField).View());
    put(record.emailAddress, fieldText(*this, kAddressField).View());
}

void TEnterEmailWindow::NextRecord() {
    // Stored before the check, so a refused address stays in the table as well as in the field.
    GetRecord();
    if (!IsValidEmailAddress(fieldText(*this, kAddressField))) {
        refuseAddress(*this);
        return;
    }
    if (fRecordIndex >= kEmailRecords - 1)
        return;
    ++fRecordIndex;
    // Next goes off on reaching the last record; Previous comes on with every step forward, since
    // a record now lies before this one.
    if (fRecordIndex == kEmailRecords - 1)
        enableButton(*this, kNextButton, false);
    enableButton(*this, kPreviousButton, true);
    SetRecord();
}

void TEnterEmailWindow::PreviousRecord() {
    if (fRecordIndex == 0)
        return;
    // Going back stores the fields without checking the address, so an unfinished one does not
    // hold the customer on the record.
    GetRecord();
    --fRecordIndex;
    if (fRecordIndex == 0)
        enableButton(*this, kPreviousButton, false);
    enableButton(*this, kNextButton, true);
    SetRecord();
}

MA_DEFINE_CLASS(TEnterEmailWindow)

bool check4CorrectEmail(const tEmailRecord& record) {
    TWindow* window = newWindow(kConfirmEmailWindowView);
    // Without the confirmation window the address counts as not confirmed, and the caller returns
    // to the entry.
    if (window == nullptr)
        return false;
    setStatic(*window, FOUR_CHAR_CODE("frst"), textOf(record.firstName));
    setStatic(*window, FOUR_CHAR_CODE("emai"), textOf(record.emailAddress));
    return poseAndFree(window) == kOK;
}

OSType EnterEmailAddress(GWorldPtr picture) {
    // A location id of 0 or less means no entry. The picture belongs to this function from the
    // call on, so each early exit disposes of it.
    if (getMyInternetUploadPrefs()->locationID <= 0) {
        if (picture != nullptr)
            DisposeGWorld(picture);
        if (Alert(kNoLocationIDAlert, nullptr) == 2 && gApplication != nullptr) {
            // The panel is selected before the command is posted, so the choice is in place when
            // the command is carried out.
            gLastSelectedPreference = getItemNumberFromConstant(kInternetSettingsPanel);
            gApplication->PostCommand(new TPostMenuCommand(kSettingsCommand, 0));
        }
        flushStickyFingers();
        return kQuit;
    }
    auto* window = dynamic_cast<TEnterEmailWindow*>(newWindow(kEnterEmailWindowView));
    if (window == nullptr) {
        if (picture != nullptr)
            DisposeGWorld(picture);
        return kQuit;
    }
    if (auto* view = dynamic_cast<TOffscreenPicture*>(window->FindSubView(FOUR_CHAR_CODE("pict")))) {
        // From here the view owns the picture and frees it with the window; if the window has no
        // such view, the picture is disposed of at once.
        view->SetDoDisposeOffscreen(true);
        view->SetOffscreen(picture);
    } else if (picture != nullptr) {
        DisposeGWorld(picture);
    }
    IDType answer = kNoIdentifier;
    for (bool finished = false; !finished;) {
        answer = window->PoseModally();
        const SInt16 shown = window->GetRecordIndex();
        if (answer == kOK) {
            // The check and the confirmation read the table, so the fields have to be stored
            // first.
            window->GetRecord();
            const tEmailRecord& record = gEmailAddresses[size_t(shown)];
            if (!IsValidEmailAddress(textOf(record.emailAddress))) {
                refuseAddress(*window);
                continue;
            }
            // A declined confirmation poses the same window again with the record unchanged, so
            // the customer can correct it.
            if (!check4CorrectEmail(record))
                continue;
            // At the last record, index 5, no further address can follow, so the question is
            // skipped and the entry ends.
            if (shown < kEmailRecords - 1 && !finishedAsked()) {
                window->NextRecord();
                continue;
            }
            finished = true;
        } else {
            // A cancel at the first record stands, as nothing lies before it. At index 2 the
            // summary lists records 0 and 1, and its 'ok  ' turns the cancel into an accepted
            // entry.
            if (shown > 0 && keptInSummary(shown))
                answer = kOK;
            finished = true;
        }
    }
    // Set only now, because the loop poses this window several times and reads its fields between
    // the rounds.
    window->SetFreeOnClosing(true);
    window->Close();
    return answer;
}

void RegisterEmailEntryClasses() {
    RegisterClass_TEnterEmailWindow();
}
