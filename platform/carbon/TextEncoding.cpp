// Mac OS Roman conversion: one table for the upper half of the set (the lower half is ASCII), and decoders for
// UTF-8 and UTF-16 that turn anything Mac OS Roman cannot hold, or any malformed input, into '^'. Text is composed
// (Unicode NFC, by ICU) before it is converted: names from Mac-formatted media and many cameras arrive decomposed,
// a letter followed by its combining accent, and Mac OS Roman holds only the composed letter.
#include "platform/carbon/TextEncoding.h"

#include <unicode/unorm2.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Bytes 0x80 to 0xFF in Apple's published mapping. 0xDB is the euro sign (the mapping since Mac OS 8.5, which is
// what stored texts use), 0xF0 the Apple logo in the private use area.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, // 0xD0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, // 0xD8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // 0xE8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // 0xF8
};

struct ReverseEntry {
    char16_t unicode;
    unsigned char macRoman;
};

// The upper half sorted by Unicode value, for the way back.
constexpr std::array<ReverseEntry, 128> MakeReverseTable() {
    std::array<ReverseEntry, 128> table{};
    for (size_t i = 0; i < 128; ++i)
        table[i] = {kUpperHalf[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(table.begin(), table.end(),
              [](const ReverseEntry& a, const ReverseEntry& b) { return a.unicode < b.unicode; });
    return table;
}

constexpr std::array<ReverseEntry, 128> kReverse = MakeReverseTable();

unsigned char ToMacRomanOrReplacement(char32_t u) {
    unsigned char c;
    return UnicodeToMacRoman(u, c) ? c : kMacRomanReplacement;
}

// The text in Unicode's composed form (NFC); as it is where nothing below U+0300 (the first combining mark) occurs,
// or where the normaliser cannot be had.
std::u16string ComposedText(std::u16string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x300; }))
        return std::u16string(text);
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status) || text.size() > size_t(INT32_MAX / 3))
        return std::u16string(text);
    const auto* source = reinterpret_cast<const UChar*>(text.data());
    const int32_t length = int32_t(text.size());
    // Composing never lengthens the text much; the first call says how much room it needs when it does.
    std::u16string out(text.size() + 8, u'\0');
    int32_t needed =
        unorm2_normalize(nfc, source, length, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.assign(size_t(needed), u'\0');
        needed =
            unorm2_normalize(nfc, source, length, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &status);
    }
    if (U_FAILURE(status))
        return std::u16string(text);
    out.resize(size_t(needed));
    return out;
}

void AppendUTF8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

} // namespace

char32_t MacRomanToUnicode(unsigned char c) {
    return c < 0x80 ? char32_t(c) : char32_t(kUpperHalf[c - 0x80]);
}

bool UnicodeToMacRoman(char32_t u, unsigned char& out) {
    if (u < 0x80) {
        out = static_cast<unsigned char>(u);
        return true;
    }
    if (u > 0xFFFF)
        return false;
    auto it = std::lower_bound(kReverse.begin(), kReverse.end(), char16_t(u),
                               [](const ReverseEntry& e, char16_t v) { return e.unicode < v; });
    if (it == kReverse.end() || it->unicode != u)
        return false;
    out = it->macRoman;
    return true;
}

std::string MacRomanToUTF8(std::string_view macRoman) {
    std::string out;
    out.reserve(macRoman.size());
    for (char c : macRoman)
        AppendUTF8(out, MacRomanToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::u16string MacRomanToUTF16(std::string_view macRoman) {
    std::u16string out;
    out.reserve(macRoman.size());
    for (char c : macRoman)
        out += static_cast<char16_t>(MacRomanToUnicode(static_cast<unsigned char>(c)));
    return out;
}

// Malformed input is replaced per maximal ill-formed subpart (the Unicode recommendation): a bad lead byte, or a
// sequence cut short, becomes one '^' and decoding resumes at the byte that broke it. Overlong forms, surrogates
// and values above U+10FFFF are malformed.
std::string UTF8ToMacRoman(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // Well-formed stretches are gathered and composed as a whole, since an accent follows the letter it belongs to.
    std::u16string run;
    auto flush = [&] {
        out += UTF16ToMacRoman(run);
        run.clear();
    };
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            run += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        int extra;
        char32_t u;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            u = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            u = lead & 0x0F;
            if (lead == 0xE0)
                lo = 0xA0; // overlong below U+0800
            else if (lead == 0xED)
                hi = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            u = lead & 0x07;
            if (lead == 0xF0)
                lo = 0x90; // overlong below U+10000
            else if (lead == 0xF4)
                hi = 0x8F; // above U+10FFFF
        } else {
            flush();
            out += static_cast<char>(kMacRomanReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            const unsigned char c = static_cast<unsigned char>(utf8[j]);
            const unsigned char min = k == 0 ? lo : 0x80;
            const unsigned char max = k == 0 ? hi : 0xBF;
            if (c < min || c > max) {
                ok = false;
                break;
            }
            u = (u << 6) | (c & 0x3F);
        }
        if (!ok) {
            flush();
            out += static_cast<char>(kMacRomanReplacement);
        } else if (u > 0xFFFF) {
            run += static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
            run += static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            run += static_cast<char16_t>(u);
        }
        i = j;
    }
    flush();
    return out;
}

std::string UTF16ToMacRoman(std::u16string_view text) {
    const std::u16string composed = ComposedText(text);
    const std::u16string_view utf16 = composed;
    std::string out;
    out.reserve(utf16.size());
    const size_t n = utf16.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A pair stands for one character outside the basic plane, which Mac OS Roman never holds.
            if (i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
                ++i;
            out += static_cast<char>(kMacRomanReplacement);
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            out += static_cast<char>(kMacRomanReplacement);
        } else {
            out += static_cast<char>(ToMacRomanOrReplacement(c));
        }
    }
    return out;
}

std::string PascalToString(ConstStringPtr p) {
    if (p == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// capacity is the longest text dst can take (dst holds capacity + 1 bytes); a length byte cannot count past 255.
void StringToPascal(std::string_view macRoman, StringPtr dst, size_t capacity) {
    if (dst == nullptr)
        return;
    const size_t len = std::min({macRoman.size(), capacity, size_t(255)});
    dst[0] = static_cast<unsigned char>(len);
    std::copy_n(macRoman.data(), len, dst + 1);
}

std::string_view UTF8Prefix(std::string_view utf8, size_t maxBytes) {
    if (utf8.size() <= maxBytes)
        return utf8;
    size_t n = maxBytes;
    // Back to the first byte of the character that does not fit: continuation bytes are 10xxxxxx.
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
        --n;
    return utf8.substr(0, n);
}
