// The framework's 255-character string class: a length-prefixed Mac OS Roman string with 1-based positions,
// convertible to and from Str255 and C strings.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <cstring>
#include <string>
#include <string_view>

// Holds the text inline, with the length byte as its only end mark. There is no terminating zero,
// and bytes beyond the length are leftovers that must not be read as text.
class CStr255_AC {
public:
    CStr255_AC() { fStr[0] = 0; }
    CStr255_AC(ConstStr255Param p) { assign(p); }
    // A null pointer gives the empty string.
    CStr255_AC(const char* c) { assignText(c ? std::string_view(c) : std::string_view()); }
    CStr255_AC(std::string_view text) { assignText(text); }
    CStr255_AC(const CStr255_AC& other) = default;
    CStr255_AC& operator=(const CStr255_AC& other) = default;
    CStr255_AC& operator=(ConstStr255Param p) {
        assign(p);
        return *this;
    }
    CStr255_AC& operator=(const char* c) {
        assignText(c ? std::string_view(c) : std::string_view());
        return *this;
    }

    // Access
    unsigned char Length() const { return fStr[0]; }
    // Changes the count alone. Raising it exposes whatever bytes already lie there, so fill them
    // first through Ptr or operator[].
    void SetLength(unsigned char len) { fStr[0] = len; }
    bool IsEmpty() const { return fStr[0] == 0; }
    // Position 0 is the length byte, 1 to Length() the characters.
    unsigned char& operator[](size_t pos) { return fStr[pos]; }
    unsigned char operator[](size_t pos) const { return fStr[pos]; }
    operator StringPtr() { return fStr; }
    operator ConstStringPtr() const { return fStr; }
    StringPtr Ptr() { return fStr; }
    ConstStringPtr Ptr() const { return fStr; }
    // The view points into this object: it must not outlive the string, and editing the string
    // changes the bytes under it.
    std::string_view View() const { return std::string_view(reinterpret_cast<const char*>(fStr + 1), fStr[0]); }
    std::string ToString() const { return std::string(View()); }

    // Editing (texts are cut at 255 characters)
    CStr255_AC& operator+=(const CStr255_AC& other) { return append(other.View()); }
    CStr255_AC& operator+=(const char* c) { return append(c ? std::string_view(c) : std::string_view()); }
    CStr255_AC& operator+=(unsigned char ch) { return append(std::string_view(reinterpret_cast<char*>(&ch), 1)); }
    friend CStr255_AC operator+(CStr255_AC a, const CStr255_AC& b) { return a += b; }

    // The text from 1-based position `pos`, `len` characters long (cut to what is there).
    CStr255_AC Copy(size_t pos, size_t len) const {
        CStr255_AC out;
        // Must precede the subtraction below, which is unsigned and would wrap for a position past
        // the end.
        if (pos < 1 || pos > fStr[0])
            return out;
        // For "hello", position 4 and length 10, this is min(10, 5 - 4 + 1) = 2, giving "lo".
        size_t n = std::min<size_t>(len, fStr[0] - pos + 1);
        out.assignText(View().substr(pos - 1, n));
        return out;
    }
    void Delete(size_t pos, size_t len) {
        if (pos < 1 || pos > fStr[0])
            return;
        size_t n = std::min<size_t>(len, fStr[0] - pos + 1);
        // Closes the gap; the ranges may overlap, hence memmove. For "abcdef", position 2 and
        // length 3, the 2 bytes of "ef" move from position 5 to 2, leaving "aef".
        std::memmove(fStr + pos, fStr + pos + n, fStr[0] - (pos - 1) - n);
        fStr[0] = static_cast<unsigned char>(fStr[0] - n);
    }
    void Insert(const CStr255_AC& text, size_t pos) {
        if (pos < 1)
            pos = 1;
        if (pos > size_t(fStr[0]) + 1)
            pos = size_t(fStr[0]) + 1;
        // Works on a copy, so inserting a string into itself is fine. A result over 255 characters
        // loses its end.
        std::string s(View());
        s.insert(pos - 1, text.View());
        assignText(s);
    }
    // 1-based position of the first occurrence of `pattern` at or after `start`, letter case counts; 0 when absent.
    size_t Pos(const CStr255_AC& pattern, size_t start = 1) const {
        if (start < 1)
            start = 1;
        // Length() + 1 is still a valid start, where only an empty pattern can match.
        if (start > size_t(fStr[0]) + 1)
            return 0;
        auto found = View().find(pattern.View(), start - 1);
        return found == std::string_view::npos ? 0 : found + 1;
    }

    bool operator==(const CStr255_AC& other) const { return View() == other.View(); }
    bool operator!=(const CStr255_AC& other) const { return !(*this == other); }

private:
    void assign(ConstStr255Param p) {
        if (p == nullptr) {
            fStr[0] = 0;
            return;
        }
        // Copies just the length byte and the characters in use. memmove also allows p to be this
        // string's own buffer.
        std::memmove(fStr, p, size_t(p[0]) + 1);
    }
    void assignText(std::string_view text) {
        size_t n = std::min<size_t>(text.size(), 255);
        std::memcpy(fStr + 1, text.data(), n);
        fStr[0] = static_cast<unsigned char>(n);
    }
    CStr255_AC& append(std::string_view text) {
        // Takes only what still fits: 250 characters plus 10 keeps the first 5 of the new ones.
        size_t n = std::min<size_t>(text.size(), 255 - size_t(fStr[0]));
        std::memcpy(fStr + 1 + fStr[0], text.data(), n);
        // The length changes last, because the copy above uses the old one as its offset.
        fStr[0] = static_cast<unsigned char>(fStr[0] + n);
        return *this;
    }

    Str255 fStr;
};
