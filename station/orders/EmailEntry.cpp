#include "station/orders/EmailEntry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

namespace {
std::array<tEmailRecord, kEmailRecords> gEmailAddresses{};
} // namespace

tEmailRecord* getMyEmailAddresses() {
    return gEmailAddresses.data();
}

void setFirstCustomerEmailAddress(const CStr255_AC& address) {
    Str63& field = getMyEmailAddresses()->emailAddress;
    const size_t length = std::min<size_t>(address.Length(), sizeof field - 1);
    std::memset(field, 0, sizeof field);
    field[0] = UInt8(length);
    std::memcpy(&field[1], address.View().data(), length);
}

bool IsValidEmailAddress(const CStr255_AC& address) {
    const std::string_view text = address.View();
    if (text.find_first_of("/\\\"'+=,;:") != std::string_view::npos)
        return false;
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

OSType EnterEmailAddress(GWorldPtr) {
    return FOUR_CHAR_CODE("quit");
}
