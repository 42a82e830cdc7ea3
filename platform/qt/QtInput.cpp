#include "platform/qt/QtInput.h"

#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"

#include <array>
#include <cctype>

namespace {

// Keys whose character and key code the Mac fixed, whatever the keyboard's text says.
struct SpecialKey {
    int qtKey;
    unsigned char charCode;
    unsigned char keyCode;
};

constexpr std::array kSpecialKeys{
    SpecialKey{Qt::Key_Return, 0x0D, 0x24},   SpecialKey{Qt::Key_Enter, 0x03, 0x4C},
    SpecialKey{Qt::Key_Escape, 0x1B, 0x35},   SpecialKey{Qt::Key_Backspace, 0x08, 0x33},
    SpecialKey{Qt::Key_Delete, 0x7F, 0x75},   SpecialKey{Qt::Key_Tab, 0x09, 0x30},
    SpecialKey{Qt::Key_Backtab, 0x09, 0x30},  SpecialKey{Qt::Key_Left, 0x1C, 0x7B},
    SpecialKey{Qt::Key_Right, 0x1D, 0x7C},    SpecialKey{Qt::Key_Up, 0x1E, 0x7E},
    SpecialKey{Qt::Key_Down, 0x1F, 0x7D},     SpecialKey{Qt::Key_Home, 0x01, 0x73},
    SpecialKey{Qt::Key_End, 0x04, 0x77},      SpecialKey{Qt::Key_PageUp, 0x0B, 0x74},
    SpecialKey{Qt::Key_PageDown, 0x0C, 0x79}, SpecialKey{Qt::Key_Help, 0x05, 0x72},
};

// The function keys F1 to F12 share one character; their key codes tell them apart.
constexpr std::array<unsigned char, 12> kFunctionKeyCodes{0x7A, 0x78, 0x63, 0x76, 0x60, 0x61,
                                                          0x62, 0x64, 0x65, 0x6D, 0x67, 0x6F};
constexpr unsigned char kFunctionKeyCharacter = 0x10;

// The US keyboard's key codes, by character.
constexpr std::string_view kKeyCodeCharacters = "asdfhgzxcv\xFF"
                                                "bqweryt123465=97-80]ou[ip\xFFlj'k;\\,/nm.\xFF\xFF`";

} // namespace

UInt16 MacModifiers(Qt::KeyboardModifiers modifiers) {
    UInt16 out = 0;
    if (modifiers & Qt::ControlModifier)
        out |= cmdKey;
    if (modifiers & Qt::ShiftModifier)
        out |= shiftKey;
    if (modifiers & Qt::AltModifier)
        out |= optionKey;
    if (modifiers & Qt::MetaModifier)
        out |= controlKey;
    return out;
}

unsigned char MacKeyCodeOfCharacter(unsigned char ascii) {
    if (ascii == ' ')
        return 0x31;
    const unsigned char lower = static_cast<unsigned char>(std::tolower(ascii));
    for (size_t i = 0; i < kKeyCodeCharacters.size(); ++i)
        if (static_cast<unsigned char>(kKeyCodeCharacters[i]) == lower && lower != 0xFF)
            return static_cast<unsigned char>(i);
    // Shifted signs share the key of their unshifted sign.
    constexpr std::string_view shifted = "!@#$%^&*()_+{}|:\"<>?~";
    constexpr std::string_view base = "1234567890-=[]\\;',./`";
    if (auto pos = shifted.find(char(ascii)); pos != std::string_view::npos)
        return MacKeyCodeOfCharacter(static_cast<unsigned char>(base[pos]));
    return 0xFF;
}

bool MacKeyFor(int key, std::string_view text, Qt::KeyboardModifiers modifiers, MacKey& out) {
    for (const SpecialKey& special : kSpecialKeys)
        if (special.qtKey == key) {
            out = MacKey{special.charCode, special.keyCode};
            return true;
        }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        out = MacKey{kFunctionKeyCharacter, kFunctionKeyCodes[size_t(key - Qt::Key_F1)]};
        return true;
    }
    if ((modifiers & Qt::ControlModifier) && key >= 0x20 && key < 0x7F) {
        // Ctrl turns letters into control characters in the text; the command key left them as they were.
        unsigned char c = static_cast<unsigned char>(key);
        if (std::isalpha(c) && !(modifiers & Qt::ShiftModifier))
            c = static_cast<unsigned char>(std::tolower(c));
        const unsigned char code = MacKeyCodeOfCharacter(c);
        out = MacKey{c, code == 0xFF ? static_cast<unsigned char>(0) : code};
        return true;
    }
    const std::u32string characters = UTF8ToUTF32(text);
    if (characters.size() != 1)
        return false;
    const char32_t u = characters[0];
    if (u < 0x20 || u == 0x7F)
        return false;
    unsigned char c = 0;
    if (!UnicodeToMacRoman(u, c)) {
        // A letter beyond Mac OS Roman: no character code (nothing that reads the code types it), the letter rides
        // beside it for the text fields.
        out = MacKey{0, 0, u};
        return true;
    }
    const unsigned char code = c < 0x80 ? MacKeyCodeOfCharacter(c) : 0xFF;
    out = MacKey{c, code == 0xFF ? static_cast<unsigned char>(0) : code, u};
    return true;
}

std::vector<MacKey> KeysForText(int key, std::string_view text, Qt::KeyboardModifiers modifiers) {
    std::vector<MacKey> keys;
    MacKey mac;
    if (MacKeyFor(key, text, modifiers, mac)) {
        keys.push_back(mac);
        return keys;
    }
    // A text of several characters: each its own key, with no key code.
    for (char32_t u : UTF8ToUTF32(text))
        if (MacKeyFor(0, UTF32ToUTF8(std::u32string(1, u)), modifiers, mac) && mac.unicode != 0)
            keys.push_back(MacKey{mac.charCode, 0, mac.unicode});
    return keys;
}
