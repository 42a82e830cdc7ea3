/*
 * Writes and reads numbers by format texts whose special characters come from a table of number
 * parts. StringToFormatRec checks a text and stores it unchanged in a record; ExtendedToString and
 * StringToExtended parse that text again at each call, with the parts table given then.
 * ParseFormat splits it into its positive, negative and zero parts, and ParsePart breaks each into
 * literals and digit places. GetIntlResource supplies the default table, and GetNamedNumberFormat
 * makes a record from a format stored in the resources.
 */
#include "platform/macapp/NumberFormatting.h"

#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/PlistValue.h"

#include <algorithm>
#include <filesystem>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Directly after the four-byte offset field at bytes 36 to 39.
constexpr long kPartsOffset = 40; // where the built-in 'itl4' keeps its number parts
constexpr ResType kNumberFormatType = FOUR_CHAR_CODE("FMAT");

// Tokens count from 1 and the array from 0, so tokDecPoint, 14, is read from data[13]. Only the
// second byte is looked at, which holds a one-byte character.
char Token(const NumberParts* parts, SInt16 token) {
    return parts->data[token - 1].a[1];
}

void SetToken(NumberParts& parts, SInt16 token, char c) {
    parts.data[token - 1].a[0] = 0;
    parts.data[token - 1].a[1] = c;
}

NumberParts USNumberParts() {
    NumberParts parts{};
    parts.version = 1;
    SetToken(parts, tokLeftQuote, '\'');
    SetToken(parts, tokRightQuote, '\'');
    SetToken(parts, tokLeadPlacer, '^');
    SetToken(parts, tokLeader, '\xA6'); // not used by formats here
    SetToken(parts, tokNonLeader, '#');
    SetToken(parts, tokZeroLead, '0');
    SetToken(parts, tokPercent, '%');
    SetToken(parts, tokPlusSign, '+');
    SetToken(parts, tokMinusSign, '-');
    SetToken(parts, tokThousands, ',');
    SetToken(parts, tokSeparator, ';');
    SetToken(parts, tokEscape, '\\');
    SetToken(parts, tokDecPoint, '.');
    SetToken(parts, tokEPlus, 'E');
    SetToken(parts, tokEMinus, 'E');
    return parts;
}

// One part of a format: literals before and after, the digit places on each side of the point.
struct FormatPart {
    std::string prefix;
    std::string suffix;
    std::string integerPlaces;  // '0', '#', '^' from the left
    std::string fractionPlaces; // from the left
    bool point = false;
    bool thousands = false;
    bool percent = false;
};

struct ParsedFormat {
    std::vector<FormatPart> parts; // 1 to 3
};

bool IsPlainLiteral(char c) {
    return c == ' ' || c == '+' || c == '-' || c == '(' || c == ')' || c == '$' || c == '/' || c == ':';
}

// The zero part may be literals alone; the others need digit places.
FormatResultType ParsePart(const std::string& text, const NumberParts* np, bool zeroPart, FormatPart& part) {
    // The state only moves forward, from before the digits through them to after them. That is how
    // literals between digit places are found and refused.
    enum { kBefore, kDigits, kAfter } where = kBefore;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string literal;
        if (c == Token(np, tokLeftQuote)) {
            size_t close = text.find(Token(np, tokRightQuote), i + 1);
            if (close == std::string::npos)
                return fMissingDelimiter;
            // The text between the quotes is taken raw, so special characters in it lose their
            // meaning. Moving i to the closing quote lets the loop go on behind it.
            literal = text.substr(i + 1, close - i - 1);
            i = close;
        } else if (c == Token(np, tokEscape)) {
            if (i + 1 >= text.size())
                return fMissingLiteral;
            literal = std::string(1, text[++i]);
        } else if (c == Token(np, tokZeroLead) || c == Token(np, tokNonLeader) || c == Token(np, tokLeadPlacer)) {
            if (where == kAfter)
                return fOutOfSynch;
            where = kDigits;
            (part.point ? part.fractionPlaces : part.integerPlaces) += c;
            continue;
        } else if (c == Token(np, tokDecPoint)) {
            if (part.point)
                return fExtraDecimal;
            if (where == kAfter)
                return fOutOfSynch;
            part.point = true;
            where = kDigits;
            continue;
        } else if (c == Token(np, tokThousands)) {
            // A separator must follow a digit place and come before the point. One is enough: it
            // turns on grouping by three for the whole number, wherever it stands.
            if (where != kDigits || part.point)
                return fOutOfSynch;
            part.thousands = true;
            continue;
        } else if (c == Token(np, tokPercent)) {
            if (part.percent)
                return fExtraPercent;
            // Percent is both a flag that scales the number and a literal that is shown, so it
            // goes on to the literal handling below.
            part.percent = true;
            literal = "%";
        } else if (IsPlainLiteral(c)) {
            literal = std::string(1, c);
        } else if (c == Token(np, tokEPlus) || c == 'e') {
            return fExtraExp;
        } else {
            return fMissingLiteral;
        }
        // Reached by literals only, as digit places, point and separator continue earlier. The
        // first literal after the digits closes them, and it and all later ones go to the suffix.
        if (where == kDigits)
            where = kAfter;
        (where == kBefore ? part.prefix : part.suffix) += literal;
    }
    // A lone point without places counts as no digits too.
    if (part.integerPlaces.empty() && part.fractionPlaces.empty() && !zeroPart)
        return fFormStrIsNAN;
    return fFormatOK;
}

FormatResultType ParseFormat(const std::string& text, const NumberParts* np, ParsedFormat& format) {
    if (text.empty())
        return fEmptyFormatString;
    // Splitting comes first, since each part is parsed by itself. Quoted and escaped text is
    // copied with its delimiters, so that a ';' inside it does not split and ParsePart can
    // recognise it again.
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == Token(np, tokLeftQuote)) {
            size_t close = text.find(Token(np, tokRightQuote), i + 1);
            if (close == std::string::npos)
                return fMissingDelimiter;
            pieces.back() += text.substr(i, close - i + 1);
            i = close;
        } else if (c == Token(np, tokEscape) && i + 1 < text.size()) {
            // An escape that ends the text fails this test and is copied as a plain character;
            // ParsePart then answers fMissingLiteral.
            pieces.back() += text.substr(i, 2);
            ++i;
        } else if (c == Token(np, tokSeparator)) {
            if (pieces.size() == 3)
                return fExtraSeparator;
            // A separator at the end leaves an empty part. That is refused as a second part, but
            // accepted as a third, where zero is then shown as nothing.
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        FormatPart part;
        if (FormatResultType r = ParsePart(pieces[i], np, i == 2, part); r != fFormatOK)
            return r;
        format.parts.push_back(part);
    }
    return fFormatOK;
}

std::string FormatText(const NumFormatString* record) {
    // The length byte can say 255 while data holds 254, so it is limited to what is there.
    return std::string(record->data, std::min<size_t>(record->fLength, sizeof(record->data)));
}

bool CheckParts(const NumberParts* np) {
    return np != nullptr && np->version >= 1;
}

// The digits of |x| rounded to `fraction` places: integer digits ("" for 0) and exactly `fraction` digits.
void Digits(double x, size_t fraction, std::string& integer, std::string& decimals) {
    // Large enough for the longest case: a finite double has at most 309 integer digits, and a
    // format record holds at most 254 places.
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%.*f", int(fraction), std::fabs(x));
    std::string s(buffer);
    size_t point = s.find('.');
    integer = s.substr(0, point);
    decimals = point == std::string::npos ? std::string() : s.substr(point + 1);
    // Leading zeros go, so 0.5 with one place gives "" and "5", and it is the format's places that
    // decide whether a 0 is shown before the point.
    size_t first = integer.find_first_not_of('0');
    integer = first == std::string::npos ? std::string() : integer.substr(first);
}

} // namespace

Handle GetIntlResource(SInt16 theID) {
    if (theID != 4)
        return nullptr;
    // Built once and shared: each call answers the same handle, so a caller must neither dispose
    // of it nor change it. If the allocation fails, null is answered from then on, without another
    // try.
    static std::once_flag once;
    static Handle itl4 = nullptr;
    std::call_once(once, [] {
        itl4 = NewHandleClear(kPartsOffset + Size(sizeof(NumberParts)));
        if (itl4 == nullptr)
            return;
        const UInt32 offset = kPartsOffset;
        // Stored big-endian, as the resource is.
        (*itl4)[36] = char(offset >> 24);
        (*itl4)[37] = char(offset >> 16);
        (*itl4)[38] = char(offset >> 8);
        (*itl4)[39] = char(offset);
        NumberParts parts = USNumberParts();
        // Copied as the struct lies in memory, so that a caller can use the bytes at the offset as
        // NumberParts directly.
        std::memcpy(*itl4 + kPartsOffset, &parts, sizeof parts);
    });
    return itl4;
}

FormatStatus StringToFormatRec(ConstStr255Param inString, const NumberParts* partsTable, NumFormatString* outString) {
    if (!CheckParts(partsTable))
        return fBadPartsTable;
    if (inString == nullptr || outString == nullptr)
        return fEmptyFormatString;
    std::string text(reinterpret_cast<const char*>(inString + 1), inString[0]);
    ParsedFormat format;
    if (FormatResultType r = ParseFormat(text, partsTable, format); r != fFormatOK)
        return r;
    // A Pascal string can hold 255 characters, one more than data. All checks come before the
    // first write, so a refused text leaves the record as it was.
    if (text.size() > sizeof(outString->data))
        return fFormatOverflow;
    std::memset(outString, 0, sizeof *outString);
    outString->fLength = UInt8(text.size());
    // A version of 0 marks a record that was never made: ExtendedToString refuses it, and
    // StringToExtended reads without a format.
    outString->fVersion = 1;
    std::memcpy(outString->data, text.data(), text.size());
    return fFormatOK;
}

// Example: -1234.5 in "#,##0.00;(#,##0.00)" takes the second part, becomes "1234" and "50", is
// grouped to "1,234" and comes out as "(1,234.50)". The part is chosen first, then the number is
// scaled, rounded and laid into the places.
FormatStatus ExtendedToString(const double* x, const NumFormatString* myCanonical, const NumberParts* partsTable,
                              Str255 outString) {
    if (!CheckParts(partsTable))
        return fBadPartsTable;
    if (x == nullptr || myCanonical == nullptr || outString == nullptr || myCanonical->fVersion == 0)
        return fEmptyFormatString;
    if (!std::isfinite(*x))
        return fFormStrIsNAN;
    ParsedFormat format;
    if (FormatResultType r = ParseFormat(FormatText(myCanonical), partsTable, format); r != fFormatOK)
        return r;
    double value = *x;
    const FormatPart* part = &format.parts[0];
    bool minus = false;
    // A negative part brings its own literals, so no minus sign is added. With a single part the
    // sign goes between prefix and digits: -5 in "$0" is "$-5".
    if (value < 0) {
        if (format.parts.size() >= 2)
            part = &format.parts[1];
        else
            minus = true;
    }
    // Scaling comes before rounding, so that the places apply to the shown number: 0.256 in "0%"
    // is 26%, not 0% or 30%.
    if (part->percent)
        value *= 100;
    std::string integer, decimals;
    Digits(value, part->fractionPlaces.size(), integer, decimals);
    // Tested after rounding, on the digits: -0.004 in "0.00" is shown as 0.00 without a minus, and
    // a third part, if there is one, takes over.
    if (integer.empty() && decimals.find_first_not_of('0') == std::string::npos) {
        minus = false;
        if (format.parts.size() == 3)
            part = &format.parts[2];
        // The zero part may have another number of fraction places. The code below indexes
        // fractionPlaces by positions in decimals, so the two must be equally long.
        if (part->fractionPlaces.size() != decimals.size())
            Digits(0.0, part->fractionPlaces.size(), integer, decimals);
    }
    // Integer places from the right: a digit, or what the place shows without one. Digits beyond the places
    // stand before the leftmost one, so that a number is never cut.
    std::string digits;
    // 12345 in "#0" puts "123" here, and the two places add "45".
    if (integer.size() > part->integerPlaces.size())
        digits = integer.substr(0, integer.size() - part->integerPlaces.size());
    // Each place takes the digit at the same distance from the point. For 7, "000" gives 007,
    // "^^0" gives two blanks and 7, and "##0" gives just 7, since '#' adds nothing.
    for (size_t k = 0; k < part->integerPlaces.size(); ++k) {
        const size_t fromRight = part->integerPlaces.size() - 1 - k;
        const char place = part->integerPlaces[k];
        if (fromRight < integer.size())
            digits += integer[integer.size() - 1 - fromRight];
        else if (place == Token(partsTable, tokZeroLead))
            digits += '0';
        else if (place == Token(partsTable, tokLeadPlacer))
            digits += ' ';
    }
    if (part->thousands) {
        // Blanks from '^' places stay in front and are not grouped.
        size_t firstDigit = digits.find_first_not_of(' ');
        if (firstDigit != std::string::npos) {
            std::string grouped;
            const std::string body = digits.substr(firstDigit);
            for (size_t i = 0; i < body.size(); ++i) {
                // The distance from the right end decides: 1234567 has seven digits, so separators
                // go before positions 1 and 4, giving 1,234,567. The test on i keeps one from
                // standing in front of the number.
                if (i > 0 && (body.size() - i) % 3 == 0)
                    grouped += Token(partsTable, tokThousands);
                grouped += body[i];
            }
            digits = digits.substr(0, firstDigit) + grouped;
        }
    }
    // Fraction places from the left; trailing optional places drop their zeros.
    std::string fraction;
    size_t keep = decimals.size();
    // Stops at the first digit from the right that is not zero, or at a '0' place, which must show
    // its zero: 1.5 in "0.0#" keeps one digit, in "0.00" both.
    while (keep > 0 && decimals[keep - 1] == '0' && part->fractionPlaces[keep - 1] != Token(partsTable, tokZeroLead))
        --keep;
    for (size_t k = 0; k < decimals.size(); ++k) {
        if (k < keep)
            fraction += decimals[k];
        else if (part->fractionPlaces[k] == Token(partsTable, tokLeadPlacer))
            fraction += ' ';
    }
    std::string text = part->prefix;
    if (minus)
        text += Token(partsTable, tokMinusSign);
    text += digits;
    // With no fraction left the point goes too: 2 in "0.##" is "2", not "2.".
    if (part->point && !fraction.empty())
        text += Token(partsTable, tokDecPoint) + fraction;
    text += part->suffix;
    // The length must fit the Pascal string's one length byte. Nothing has been written to
    // outString before this test.
    if (text.size() > 255)
        return fFormatOverflow;
    outString[0] = UInt8(text.size());
    std::memcpy(outString + 1, text.data(), text.size());
    return fFormatOK;
}

// Takes off literals, percent sign and sign in that order, then reads what is left character by
// character. A departure from the format only clears exact, while a character that has no place in
// a number ends the reading with an error and leaves *x alone.
FormatStatus StringToExtended(ConstStr255Param source, const NumFormatString* myCanonical,
                              const NumberParts* partsTable, double* x) {
    if (!CheckParts(partsTable))
        return fBadPartsTable;
    if (source == nullptr || x == nullptr)
        return fFormStrIsNAN;
    std::string text(reinterpret_cast<const char*>(source + 1), source[0]);
    ParsedFormat format;
    // A missing or unparsable format is no error; the text is then read as a bare number.
    const bool haveFormat = myCanonical != nullptr && myCanonical->fVersion != 0 &&
                            ParseFormat(FormatText(myCanonical), partsTable, format) == fFormatOK;
    // Literals of the format around the number, and blanks, are taken off; their absence makes it a best guess.
    bool exact = true;
    bool negative = false;
    auto trim = [](std::string& s) {
        while (!s.empty() && s.front() == ' ')
            s.erase(s.begin());
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
    };
    trim(text);
    if (text.empty())
        return fFormStrIsNAN;
    bool matchedPart = false;
    bool percent = false;
    if (haveFormat) {
        for (size_t p = 0; p < format.parts.size() && !matchedPart; ++p) {
            const FormatPart& part = format.parts[p];
            std::string prefix = part.prefix, suffix = part.suffix;
            trim(prefix);
            trim(suffix);
            // Parts without literals cannot be told apart by their text and are passed over. The
            // length test keeps prefix and suffix from claiming the same characters.
            if ((prefix.empty() && suffix.empty()) || text.size() < prefix.size() + suffix.size())
                continue;
            if (text.compare(0, prefix.size(), prefix) == 0 &&
                text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
                text = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
                trim(text);
                // The second part is the negative one: "(12)" with the format "0;(0)" leaves "12"
                // and gives -12.
                negative = p == 1;
                percent = part.percent;
                matchedPart = true;
            }
        }
        // "5" is still read with the format "$0", but as a best guess.
        if (!matchedPart && (!format.parts[0].prefix.empty() || !format.parts[0].suffix.empty()))
            exact = false;
    }
    // A percent sign that was not taken off with a suffix counts as well, so "25%" gives 0.25
    // without a percent format.
    if (!text.empty() && (text.back() == Token(partsTable, tokPercent))) {
        percent = true;
        text.pop_back();
        trim(text);
    }
    if (!text.empty() && (text.front() == Token(partsTable, tokMinusSign) || text.front() == '+')) {
        // Found after the prefix is gone, which is where ExtendedToString writes it. A minus
        // inside the literals of the negative part turns the sign back, so "(-5)" with "0;(0)" is
        // 5. Blanks after the sign are not skipped and are refused below.
        negative = text.front() == Token(partsTable, tokMinusSign) ? !negative : negative;
        text.erase(text.begin());
    }
    std::string number;
    bool point = false;
    bool digitSeen = false;
    size_t digitsSinceSeparator = 0;
    bool separatorSeen = false;
    // Separators are dropped and only their spacing is judged: "1,234" is exact, while "1,23" is
    // read as 123 with fBestGuess.
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            number += c;
            digitSeen = true;
            ++digitsSinceSeparator;
        } else if (c == Token(partsTable, tokDecPoint)) {
            if (point)
                return fExtraDecimal;
            if (separatorSeen && digitsSinceSeparator != 3)
                exact = false;
            point = true;
            // Written as '.' whatever the parts table uses, because the text goes to strtod.
            number += '.';
        } else if (c == Token(partsTable, tokThousands) && !point && digitSeen) {
            if (separatorSeen && digitsSinceSeparator != 3)
                exact = false;
            separatorSeen = true;
            digitsSinceSeparator = 0;
        } else {
            return fSpuriousChars;
        }
    }
    if (!digitSeen)
        return fFormStrIsNAN;
    // The last group of a whole number; with a point, the group before it was checked when the
    // point was met.
    if (separatorSeen && !point && digitsSinceSeparator != 3)
        exact = false;
    double value = std::strtod(number.c_str(), nullptr);
    if (percent)
        value /= 100;
    *x = negative ? -value : value;
    return exact ? fFormatOK : fBestGuess;
}

OSErr GetNamedNumberFormat(ConstStr255Param name, const NumberParts* partsTable, NumFormatString* outFormat) {
    if (name == nullptr || outFormat == nullptr)
        return paramErr;
    // Resource names are compared as UTF-8, so the Mac Roman name is converted once before the
    // search.
    const std::string wanted = MacRomanToUTF8(std::string_view(reinterpret_cast<const char*>(name + 1), name[0]));
    // The lowest id first, as the Resource Manager finds a name.
    for (SInt16 id : GetResourceIDs(kNumberFormatType)) {
        std::optional<cocoa::PlistValue> plist = GetResourcePlist(kNumberFormatType, id);
        if (!plist)
            continue;
        const cocoa::PlistValue* resourceName = plist->find("name");
        const cocoa::PlistValue* format = plist->find("format");
        if (resourceName == nullptr || !resourceName->isString() || resourceName->string() != wanted)
            continue;
        // The first resource with the name decides. If its format is missing or bad, the search
        // does not go on to a later one with the same name.
        if (format == nullptr || !format->isString())
            return paramErr;
        Str255 text;
        StringToPascal(UTF8ToMacRoman(format->string()), text);
        // Made in a local record, so outFormat changes only on success.
        NumFormatString record;
        if (StringToFormatRec(text, partsTable, &record) != fFormatOK)
            return paramErr;
        *outFormat = record;
        return noErr;
    }
    return resNotFound;
}
