// The address of the first customer e-mail record, as the e-mail pass sets it for each picture's upload copy:
// taken whole up to 63 characters, cut after that, and an empty address leaves the field empty; the other records
// and fields stay as they were.
#include "station/orders/EmailEntry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string fieldText(const unsigned char* field) {
    return std::string(reinterpret_cast<const char*>(&field[1]), field[0]);
}

TEST(EmailEntry, TheFirstRecordsAddressTakesAtMost63Characters) {
    tEmailRecord* records = getMyEmailAddresses();
    std::memset(records, 0, sizeof(tEmailRecord) * kEmailRecords);
    records[0].firstName[0] = 3;
    std::memcpy(&records[0].firstName[1], "Ann", 3);
    records[1].emailAddress[0] = 1;
    records[1].emailAddress[1] = 'x';
    struct Case {
        std::string given, stored;
    };
    const std::string long70(58, 'a');
    const Case cases[] = {
        {"ann@example.com", "ann@example.com"},
        {long70 + "@example.com", (long70 + "@example.com").substr(0, 63)},
        {"", ""},
    };
    for (const Case& c : cases) {
        setFirstCustomerEmailAddress(CStr255_AC(c.given.c_str()));
        EXPECT_EQ(fieldText(records[0].emailAddress), c.stored) << c.given;
        // A shorter address leaves nothing of a longer one behind.
        for (size_t k = c.stored.size() + 1; k < sizeof records[0].emailAddress; ++k)
            EXPECT_EQ(records[0].emailAddress[k], 0) << c.given << " at " << k;
    }
    EXPECT_EQ(fieldText(records[0].firstName), "Ann");
    EXPECT_EQ(fieldText(records[1].emailAddress), "x");
    std::memset(records, 0, sizeof(tEmailRecord) * kEmailRecords);
}

} // namespace
