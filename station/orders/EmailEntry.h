// The customers' e-mail addresses taken at the station for a picture's internet upload: the table of six records
// in memory, the check of an address, the customer e-mail file's loader and the full-screen entry window in which
// a customer types them over the picture.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "widgets/TResizeToScreenWindow.h"

#include <cstddef>

#pragma pack(push, 2)
struct tEmailRecord {
    Str31 firstName;
    Str31 lastName;
    Str63 emailAddress;
    Str31 spare1;
    Str31 spare2;
};
#pragma pack(pop)
static_assert(sizeof(tEmailRecord) == 192);

constexpr int kEmailRecords = 6;

// The first record of the station's table of six (1152 bytes).
tEmailRecord* getMyEmailAddresses();
// The address (its first 63 characters) becomes the address field of the first record, as the upload copy of a
// picture reads it.
void setFirstCustomerEmailAddress(const CStr255_AC& address);
// Whether the text is taken as an e-mail address: none of / \ " ' + = , ; : in it, a letter at its end, no ".@"
// or "@.", no "www" after the "@", and an "@" and a "." in more than five characters.
bool IsValidEmailAddress(const CStr255_AC& address);
// Whether `pattern` stands in `text` (letter case counts).
bool FindPos2(const CStr255_AC& pattern, const CStr255_AC& text);

// Fills the table from the first bytes of a customer e-mail file: six blocks of 100 bytes, block i giving the last
// name (25 bytes at 100 i + 15, trailing spaces kept), the first name (25 at 100 i + 40) and the address (50 at
// 100 i + 65, running into the next block), the last two without their trailing spaces. Bytes beyond `size` read
// as spaces. The table is filled with spaces first and every field starts empty, so that a field no block sets
// reads as empty.
void Buffer2EmailStruct(const char* buffer, size_t size);

// The view descriptions and texts of the entry.
constexpr SInt16 kEnterEmailWindowView = 1232;
constexpr SInt16 kConfirmEmailWindowView = 1236;
constexpr SInt16 kAnotherEmailWindowView = 1237;
constexpr SInt16 kEmailSummaryWindowView = 1238;
constexpr SInt16 kNoLocationIDAlert = 1048;
constexpr SInt16 kEmailPromptStrings = 4011;

// The customer types first name, last name and address record by record over the picture; 'next' and 'prvs' move
// between the six records, 'clea' empties the address. Closing the window takes the record shown into the table.
class TEnterEmailWindow : public TResizeToScreenWindow {
public:
    TEnterEmailWindow() = default;
    TEnterEmailWindow(const TEnterEmailWindow&) = default;
    TEnterEmailWindow* Clone() const override { return new TEnterEmailWindow(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void Close() override;

    // The record shown into the fields, and the fields into the record shown.
    void SetRecord();
    void GetRecord();
    // To the next record when the address shown is valid (otherwise a beep and a message, and the record stays);
    // to the previous one, nothing at the first.
    void NextRecord();
    void PreviousRecord();
    SInt16 GetRecordIndex() const { return fRecordIndex; }

private:
    SInt16 fRecordIndex = 0;
};
MA_DECLARE_CLASS(TEnterEmailWindow)

// Asks the customer to confirm the record's address (the first name beside it): true for 'ok  '.
bool check4CorrectEmail(const tEmailRecord& record);

// Runs the entry over the picture, which the entry window takes over and frees whatever the answer: 'ok  ' when the
// customer confirmed addresses, 'quit' when no entry is possible (the station has no location id: the operator is
// told and may open the internet settings), otherwise the answer of the window's cancel button.
OSType EnterEmailAddress(GWorldPtr picture);

void RegisterEmailEntryClasses();
