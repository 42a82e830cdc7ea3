// Conversions between the two Unicode forms the layer meets: UTF-8 on disk and UTF-16 in the catalog's names.

#include "platform/carbon/TextEncoding.h"

namespace {

// Decodes one UTF-8 sequence at s[i]; advances i. Invalid or overlong sequences give U+FFFD and advance one byte.
char32_t decodeUTF8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so three bytes. A continuation
    // byte (0x80 to 0xBF) or 0xF8 and above gives 0 and is refused below.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text stops here, which keeps byte(i + k) below inside
    // the view.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    if (len == 1) {
        ++i;
        return c;
    }
    // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for two, three or four
    // bytes.
    char32_t cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) {
            // Stepping over the lead byte alone lets the offending byte be read afresh: C3 41
            // gives U+FFFD and then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest value for each length, indexed by it: C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

// Does no checking, so callers must already have replaced surrogates and values above U+10FFFF.
void appendUTF8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::u16string UTF8ToUTF16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = decodeUTF8(utf8, i);
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600, whose upper and lower ten bits, 0x3D and 0x200, give the
            // pair D83D DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string UTF16ToUTF8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            // The low surrogate was used with the high one, so the loop must not meet it again as
            // unpaired.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUTF8(out, cp);
    }
    return out;
}

std::u32string UTF8ToUTF32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    // decodeUTF8 moves i by at least one byte even on invalid input, so the loop ends.
    for (size_t i = 0; i < utf8.size();)
        out.push_back(decodeUTF8(utf8, i));
    return out;
}

std::string UTF32ToUTF8(std::u32string_view utf32) {
    std::string out;
    out.reserve(utf32.size());
    for (char32_t cp : utf32)
        appendUTF8(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? char32_t(0xFFFD) : cp);
    return out;
}
