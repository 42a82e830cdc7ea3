// Length-prefixed string helpers. Every operation stays within the caller's fixed buffers.

#include "foundation/StringUtils.h"

#include "foundation/Messages.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <algorithm>
#include <cstring>

namespace {

// Folds only the 26 ASCII letters: 'a' (97) becomes 'A' (65). Accented Mac Roman letters lie above
// 127 and pass unchanged, so comparisons built on this treat their two cases as different.
constexpr unsigned char foldCase(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

// Whether `pattern` matches `s` at 1-based start position `start`; the Roman script has only single-byte
// characters, so every matched byte is a whole character.
bool matchesAt(ConstStr255Param pattern, ConstStr255Param s, int start, bool ignoreCase) {
    // The end of `s` is not checked here: callers must keep start + pattern[0] - 1 within s[0]. An
    // empty pattern matches at once.
    for (int j = 1; j <= pattern[0]; ++j) {
        unsigned char a = s[start + j - 1];
        unsigned char b = pattern[j];
        if (ignoreCase ? foldCase(a) != foldCase(b) : a != b)
            return false;
    }
    return true;
}

} // namespace

void pstrcpy(StringPtr dst, ConstStr255Param src) {
    if (dst == nullptr || src == nullptr)
        return;
    for (int i = 0; i <= src[0]; ++i)
        dst[i] = src[i];
}

void pStrcpy(StringPtr dst, ConstStr255Param src) {
    if (dst == nullptr || src == nullptr)
        return;
    // The extra byte is the length byte; memmove keeps the copy right when the two buffers
    // overlap.
    std::memmove(dst, src, size_t(src[0]) + 1);
}

void pstrcat(StringPtr dst, ConstStr255Param src) {
    if (dst == nullptr || src == nullptr)
        return;
    // `dst` must be a full 256-byte buffer, since only the 255-character limit is applied. With
    // 250 characters in `dst` and 10 in `src`, room is 5, so five are appended and the rest
    // dropped.
    size_t room = 255 - dst[0];
    size_t n = std::min<size_t>(src[0], room);
    std::memmove(dst + 1 + dst[0], src + 1, n);
    dst[0] = static_cast<unsigned char>(dst[0] + n);
}

Boolean pstrcomp(ConstStr255Param a, ConstStr255Param b) {
    if (a[0] != b[0])
        return false;
    for (int i = 0; i <= a[0]; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

Boolean pstrcomp2(ConstStr255Param a, ConstStr255Param b) {
    if (a[0] != b[0])
        return false;
    for (int i = 1; i <= a[0]; ++i) {
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    }
    return true;
}

// Ignores ASCII case, and the order of the arguments matters: "AB" against "ABC" gives 0, while
// "ABC" against "AB" gives 1 because the C meets the zero byte.
SInt16 pstrcomp3(ConstStr255Param a, ConstStr255Param b) {
    // Only the positions of `a` are walked: a name equals any longer name it begins. A position past the end of
    // `b` compares as an empty (zero) byte, so a longer `a` sorts after its own beginning.
    for (int i = 1; i <= a[0]; ++i) {
        unsigned char ca = foldCase(a[i]);
        unsigned char cb = i <= b[0] ? foldCase(b[i]) : 0;
        if (ca > cb)
            return 1;
        if (ca < cb)
            return -1;
    }
    return 0;
}

void ptocStrcpy(char* dst, ConstStr255Param src) {
    if (dst == nullptr || src == nullptr)
        return;
    std::memmove(dst, src + 1, src[0]);
    dst[src[0]] = 0;
}

void ctopStrcpy(StringPtr dst, const char* src) {
    if (dst == nullptr || src == nullptr)
        return;
    // Text past 255 characters is cut, as the length byte can count no more. The length is taken
    // first and stored last, so converting a string within its own buffer works.
    size_t n = strnlen(src, 255);
    std::memmove(dst + 1, src, n);
    dst[0] = static_cast<unsigned char>(n);
}

Boolean toUpperString(char* s) {
    if (s == nullptr)
        return false;
    for (; *s; ++s)
        *s = char(foldCase(static_cast<unsigned char>(*s)));
    return true;
}

SInt16 FindPos(ConstStr255Param pattern, ConstStr255Param s) {
    return FindPosFromPosition(pattern, s, 0);
}

SInt16 FindPosFromPosition(ConstStr255Param pattern, ConstStr255Param s, SInt16 start) {
    // `start` is the last position already passed, so feeding a result back finds the next match:
    // "a" in "banana" gives 2 from 0, then 4 from 2. A pattern longer than `s` makes `last` less
    // than 1 and gives 0; a negative start counts as 0.
    int last = int(s[0]) - int(pattern[0]) + 1;
    for (int i = std::max<int>(start + 1, 1); i <= last; ++i) {
        if (matchesAt(pattern, s, i, false))
            return SInt16(i);
    }
    return 0;
}

SInt16 FindPosInReverse(ConstStr255Param pattern, ConstStr255Param s) {
    // A pattern as long as `s` gives 0 even when the two are equal. Unlike the forward searches,
    // this one ignores ASCII case.
    if (pattern[0] >= s[0])
        return 0;
    // The search starts one position short of the end: an occurrence ending on the last character is not found.
    // Name splitting relies on this ("name." has no extension dot).
    for (int i = int(s[0]) - int(pattern[0]); i >= 1; --i) {
        if (matchesAt(pattern, s, i, true))
            return SInt16(i);
    }
    return 0;
}

Boolean IsCStrAllDigits(const CStr255_AC& s) {
    if (s.Length() == 0)
        return false;
    for (size_t i = 1; i <= s.Length(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
    }
    return true;
}

SInt32 ConvertCStrToLong(const CStr255_AC& str, SInt16 numOfDigits) {
    // Nine digits at most, so that the largest result, 999999999, fits a SInt32.
    if (numOfDigits < 1 || numOfDigits > 9) {
        DisplayNormalMessage("Error in getImageNumberFromFileName: numOfDigits out of range!");
        return -1;
    }
    CStr255_AC s = str;
    if (s.Length() == 0)
        return -1;
    if (!IsCStrAllDigits(s) && s.Length() > 1) {
        // Tails are tried from the longest down, so the first one made of digits is the whole
        // number at the end: "IMG_0042" yields "0042", then 42. A name whose last character is no
        // digit leaves `s` unchanged and is refused below.
        for (size_t pos = 2; pos <= s.Length(); ++pos) {
            CStr255_AC tail = s.Copy(pos, s.Length() - pos + 1);
            if (IsCStrAllDigits(tail)) {
                s = tail;
                break;
            }
        }
    }
    if (!IsCStrAllDigits(s))
        return -1;
    // The limit bounds the value, not the count of characters: with numOfDigits 2 the limit is
    // 100, so "00042" gives 42 and "142" gives -1.
    SInt64 limit = 1;
    for (int i = 0; i < numOfDigits; ++i)
        limit *= 10;
    // Digits beyond the limit are refused as they come, so a long run of digits cannot wrap into a small number.
    SInt64 value = 0;
    for (size_t i = 1; i <= s.Length(); ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > limit - 1)
            return -1;
    }
    return SInt32(value);
}

void unicodeToPascalString(const HFSUniStr255* name, StringPtr result) {
    if (name == nullptr || result == nullptr)
        return;
    // The stored length is held to 255, the size of the name array, before it is used to read;
    // `result` must be a full Str255.
    std::string mac = UTF16ToMacRoman(
        std::u16string_view(reinterpret_cast<const char16_t*>(name->unicode), std::min<UInt16>(name->length, 255)));
    StringToPascal(mac, result, 255);
}

OSErr ConvertCStringToHFSUniStr(const char* s, HFSUniStr255* name) {
    if (s == nullptr || name == nullptr)
        return 4;
    std::u16string u16 = MacRomanToUTF16(s);
    // Checked before anything is written, so a refused name leaves `name` as it was. The result
    // carries its length and gets no terminator.
    if (u16.size() > 255)
        return 5;
    std::memcpy(name->unicode, u16.data(), u16.size() * sizeof(UniChar));
    name->length = UInt16(u16.size());
    return noErr;
}

CStr255_AC FieldText(ConstStr255Param field, UInt8 capacity) {
    return CStr255_AC(std::string_view(reinterpret_cast<const char*>(field + 1), std::min(field[0], capacity)));
}

CStr255_AC GetFullFileName(const FSSpec& spec) {
    // The name in an FSSpec holds at most 63 characters, so the catalogue is asked for the long
    // one. If either call fails, as for a file that does not exist, the short name is the answer.
    CStr255_AC result(spec.name);
    FSRef ref;
    if (FSpMakeFSRef(&spec, &ref) != noErr)
        return result;
    HFSUniStr255 name;
    if (FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, nullptr, nullptr) != noErr)
        return result;
    Str255 text;
    unicodeToPascalString(&name, text);
    return CStr255_AC(text);
}

OSErr myMakeFSSpecFromPath(const char* path, FSSpec* spec) {
    if (path == nullptr || spec == nullptr)
        return paramErr;
    // Making an FSRef needs an existing item, so this cannot prepare a name for a new file. `spec`
    // is written only after every step succeeds.
    FSRef ref;
    OSErr err = FSPathMakeRef(reinterpret_cast<const UInt8*>(path), &ref, nullptr);
    if (err != noErr)
        return err;
    FSSpec found;
    err = FSRefMakeFSSpec(&ref, &found);
    if (err != noErr)
        return err;
    FSSpec canonical;
    err = FSMakeFSSpec(found.vRefNum, found.parID, found.name, &canonical);
    if (err != noErr)
        return err;
    *spec = canonical;
    return noErr;
}
