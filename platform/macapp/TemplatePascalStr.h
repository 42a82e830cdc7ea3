// Length-prefixed strings of a fixed capacity, as records store them: TemplatePascalStr<unsigned char[N]> is N
// bytes, a length byte and up to N - 1 characters, laid out as the record's field so it can stand in one. Texts
// that are longer are cut to the capacity.
#pragma once

#include "platform/macapp/CStr255_AC.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

template <class Storage> class TemplatePascalStr;

template <size_t N> class TemplatePascalStr<unsigned char[N]> {
    static_assert(N >= 1 && N <= 256, "a length-prefixed string holds 0 to 255 characters");

public:
    static constexpr size_t kCapacity = N - 1;

    TemplatePascalStr() { fStr[0] = 0; }
    TemplatePascalStr(ConstStr255Param p) {
        assign(p ? std::string_view(reinterpret_cast<const char*>(p + 1), p[0]) : std::string_view());
    }
    TemplatePascalStr(const CStr255_AC& text) { assign(text.View()); }
    TemplatePascalStr(const char* text) { assign(text ? std::string_view(text) : std::string_view()); }
    TemplatePascalStr& operator=(const CStr255_AC& text) {
        assign(text.View());
        return *this;
    }
    TemplatePascalStr& operator=(ConstStr255Param p) { return *this = TemplatePascalStr(p); }

    unsigned char Length() const { return fStr[0]; }
    bool IsEmpty() const { return fStr[0] == 0; }
    unsigned char& operator[](size_t pos) { return fStr[pos]; }
    unsigned char operator[](size_t pos) const { return fStr[pos]; }
    operator StringPtr() { return fStr; }
    operator ConstStringPtr() const { return fStr; }
    operator CStr255_AC() const { return CStr255_AC(View()); }
    std::string_view View() const { return std::string_view(reinterpret_cast<const char*>(fStr + 1), fStr[0]); }

    bool operator==(const TemplatePascalStr& other) const { return View() == other.View(); }

private:
    void assign(std::string_view text) {
        const size_t n = std::min(text.size(), kCapacity);
        std::memcpy(fStr + 1, text.data(), n);
        fStr[0] = static_cast<unsigned char>(n);
    }

    unsigned char fStr[N];
};

static_assert(sizeof(TemplatePascalStr<unsigned char[32]>) == 32);
static_assert(std::is_trivially_copyable_v<TemplatePascalStr<unsigned char[64]>>);
