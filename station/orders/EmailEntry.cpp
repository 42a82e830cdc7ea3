#include "station/orders/EmailEntry.h"

#include <array>
#include <cctype>
#include <string_view>

namespace {
std::array<tEmailRecord, kEmailRecords> gEmailAddresses{};
} // namespace

tEmailRecord* getMyEmailAddresses() {
    return gEmailAddresses.data();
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
