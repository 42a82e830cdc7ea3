// The customers' e-mail addresses taken at the station for a picture's internet upload: the table of six records
// in memory and the check of an address.
// FIXME: the full-screen entry window (TEnterEmailWindow, EnterEmailAddress) is not built: EnterEmailAddress
// answers 'quit' (no entry possible) without showing anything.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/quickdraw/QDOffscreen.h"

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
OSType EnterEmailAddress(GWorldPtr picture);
