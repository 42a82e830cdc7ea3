// Mac OS Roman, the character set of every length-prefixed string, converted to and from UTF-8 and UTF-16.
// A character that Mac OS Roman cannot hold becomes '^' (94), as the programs have always shown it.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <string>
#include <string_view>

enum : TextEncoding {
    kTextEncodingMacRoman = 0,
    kTextEncodingUnicodeDefault = 256,
    kTextEncodingUTF8 = 0x08000100,
};

constexpr unsigned char kMacRomanReplacement = '^';

// One Mac OS Roman byte as a Unicode scalar value (bytes 0x00 to 0x7F are ASCII).
char32_t MacRomanToUnicode(unsigned char c);
// The Mac OS Roman byte of a Unicode scalar value; false when the set has no such character.
bool UnicodeToMacRoman(char32_t u, unsigned char& out);

std::string MacRomanToUTF8(std::string_view macRoman);
std::u16string MacRomanToUTF16(std::string_view macRoman);
// Invalid UTF-8 sequences and characters outside Mac OS Roman become '^'.
std::string UTF8ToMacRoman(std::string_view utf8);
std::string UTF16ToMacRoman(std::u16string_view utf16);

// Length-prefixed helpers: the Mac OS Roman text of a Str255 and a Str255 from text (cut to 255).
std::string PascalToString(ConstStringPtr p);
void StringToPascal(std::string_view macRoman, StringPtr dst, size_t capacity = 255);

// UTF-8 and UTF-16 of the same text (file names on disk are UTF-8, the catalog answers UTF-16); an invalid UTF-8
// sequence becomes U+FFFD, an unpaired surrogate too.
std::u16string UTF8ToUTF16(std::string_view utf8);
std::string UTF16ToUTF8(std::u16string_view utf16);
// UTF-8 and the text's Unicode scalar values, one a character (the text fields count and edit characters); an
// invalid UTF-8 sequence, a surrogate or a value above U+10FFFF becomes U+FFFD.
std::u32string UTF8ToUTF32(std::string_view utf8);
std::string UTF32ToUTF8(std::u32string_view utf32);
// The longest start of the UTF-8 text that fits in `maxBytes` without cutting a character in two (a field of a
// fixed size that keeps the text's own bytes).
std::string_view UTF8Prefix(std::string_view utf8, size_t maxBytes);
