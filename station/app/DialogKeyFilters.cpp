/*
 * Turns key events of a modal dialog into item numbers or masked text. myBasicEventProc drops null
 * and non-key events, then picks a filter by gEnablePassword; the filters read the event
 * unchecked, so a direct caller must pass a real one. True means the key is answered through
 * itemHit, false leaves it to the dialog.
 */
#include "station/app/DialogKeyFilters.h"

Boolean gEnablePassword = false;
Boolean gScrambleText = false;
unsigned char gLastPasswordChar = 0;
Boolean gPasswordKeyStruck = false;

namespace {

// Base of the item numbers: Return (13) gives 0x7700 + 13 = 0x770D. The highest sum, option with
// 'z', is 0x7B7A and still fits SInt16.
constexpr SInt16 kDialogKeyCode = 0x7700;
// The masking character of Mac OS Roman shown in place of a typed password character.
constexpr unsigned char kMaskCharacter = 0xC6;

unsigned char characterOf(const EventRecord* event) {
    return static_cast<unsigned char>(event->message & charCodeMask);
}

// Enter, Tab, Return and Escape answer the dialog's key item.
bool isDialogKey(unsigned char c) {
    return c == 3 || c == 9 || c == 13 || c == 27;
}

bool isLetterOrDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

Boolean isValidPasswordChar(unsigned char c) {
    return isLetterOrDigit(c);
}

SInt16 getTranslationCode(const EventRecord* event) {
    if (event == nullptr)
        return kDialogKeyCode;
    if (event->modifiers & cmdKey)
        return 0x7900;
    if (event->modifiers & optionKey)
        return 0x7B00;
    if (event->modifiers & controlKey)
        return 0x7A00;
    return kDialogKeyCode;
}

Boolean filterPasswordDialogKeys(void*, EventRecord* event, SInt16* itemHit) {
    const unsigned char c = characterOf(event);
    // The real character is saved before the message is overwritten, since afterwards the event
    // holds just the mask.
    if (isValidPasswordChar(c)) {
        gLastPasswordChar = c;
        gPasswordKeyStruck = true;
        if (gScrambleText)
            event->message = (event->message & ~UInt32(charCodeMask)) | kMaskCharacter;
        return false; // the dialog takes the key
    }
    if (isDialogKey(c)) {
        *itemHit = SInt16(kDialogKeyCode + c);
        return true;
    }
    // Other keys, such as Backspace or punctuation, reach the dialog unchanged and leave
    // gLastPasswordChar as it was.
    return false;
}

Boolean filterGenericDialogKeys(void*, EventRecord* event, SInt16* itemHit) {
    const unsigned char c = characterOf(event);
    // The modifier picks the base: 'a' (0x61) with the command key gives 0x7961, without modifiers
    // 0x7761.
    if (isLetterOrDigit(c)) {
        *itemHit = SInt16(getTranslationCode(event) + c);
        return true;
    }
    if (isDialogKey(c)) {
        *itemHit = SInt16(kDialogKeyCode + c);
        return true;
    }
    return false;
}

Boolean myBasicEventProc(void* dialog, EventRecord* event, SInt16* itemHit) {
    if (event == nullptr || (event->what != keyDown && event->what != autoKey))
        return false;
    return gEnablePassword ? filterPasswordDialogKeys(dialog, event, itemHit)
                           : filterGenericDialogKeys(dialog, event, itemHit);
}
