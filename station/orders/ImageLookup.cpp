#include "station/orders/ImageLookup.h"

#include "foundation/NamingSettings.h"
#include "prefs/StartSittingPrefs.h"

#include <string_view>

namespace {

constexpr SInt16 kDateTimeNumberNaming = 7;

// The candidate read as decimal digits, as the platform's number conversion reads it: an optional sign, then the
// digits up to the first other character; empty text reads as 0.
long DecimalValue(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// The candidate before the dot at `dot` (0-based, the name's length when there is none): after the last "_"
// anywhere in the name, else the digits right before the dot, at most `maxDigits` of them.
std::string_view Candidate(std::string_view name, size_t dot, size_t maxDigits) {
    if (const size_t underscore = name.rfind('_'); underscore != std::string_view::npos) {
        // A "_" after the dot leaves nothing before it.
        if (underscore + 1 > dot)
            return std::string_view();
        return name.substr(underscore + 1, dot - underscore - 1);
    }
    size_t start = dot;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9' && dot - start < maxDigits)
        --start;
    return name.substr(start, dot - start);
}

} // namespace

bool matchDateCodedImageFile(const CStr255_AC& name, long number, short maxDigits, bool noExtensionOK) {
    const std::string_view text = name.View();
    size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) {
        if (!noExtensionOK)
            return false;
        dot = text.size();
    }
    return DecimalValue(Candidate(text, dot, size_t(maxDigits > 0 ? maxDigits : 0))) == number;
}

bool specialMatchImage(const CStr255_AC& name, long number, short width) {
    const std::string_view text = name.View();
    const size_t dot = text.rfind('.');
    // A name with fewer characters before its dot than the width carries no number.
    if (dot == std::string_view::npos || width <= 0 || dot < size_t(width))
        return false;
    return DecimalValue(text.substr(dot - size_t(width), size_t(width))) == number;
}

bool matchImage(const CStr255_AC& name, long number) {
    const tBaseNameStruct* naming = getBaseNamePrefPtr();
    if (naming != nullptr && naming->namingMode == kDateTimeNumberNaming)
        return specialMatchImage(name, number, naming->digitCount);
    if (matchDateCodedImageFile(name, number, 5, true))
        return true;
    // The same reading with every digit before the dot, for image numbers of more than five digits.
    const std::string_view text = name.View();
    const size_t dot = text.rfind('.');
    return dot != std::string_view::npos && DecimalValue(Candidate(text, dot, std::string_view::npos)) == number;
}
