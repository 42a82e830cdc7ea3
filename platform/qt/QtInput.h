// The display's keys and modifiers in the Mac's terms: the command key is Ctrl, option is Alt; characters come in
// Mac OS Roman with the Mac's character and key codes for the arrows, Return, Enter, Escape, Tab and the delete
// keys, so the framework's key handling sees what it saw on the Mac; every typed character comes as itself too, so
// that the text fields keep letters Mac OS Roman cannot hold.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <Qt>

#include <string_view>
#include <vector>

// The modifier bits of an event record (cmdKey, shiftKey, optionKey, alphaLock); the Mac's control key has no
// key of its own here (Ctrl is the command key), so Meta stands in for it.
UInt16 MacModifiers(Qt::KeyboardModifiers modifiers);

// A key as a key-down event carries it: character code in the low byte, key code in the next.
// `unicode` is the character the key types (0: none); a character Mac OS Roman cannot hold has character code 0.
struct MacKey {
    unsigned char charCode = 0;
    unsigned char keyCode = 0;
    char32_t unicode = 0;
};

// The Mac key for a display key: `key` is the Qt key, `text` the UTF-8 text the key types (without the command
// key's effect). With the command key held the character is the key's own letter or sign, since the menu keys
// are matched on it. False for keys the Mac had no character for (modifier keys alone) and for text of other
// than one character (KeysForText splits such a text).
bool MacKeyFor(int key, std::string_view text, Qt::KeyboardModifiers modifiers, MacKey& out);

// The keys of a text the display typed at once (an input method's, a composed sequence's), one a character; a key
// that types nothing gives its own key, as MacKeyFor does, or none.
std::vector<MacKey> KeysForText(int key, std::string_view text, Qt::KeyboardModifiers modifiers);

// The Mac's key code of an ASCII character on the US keyboard, 0xFF when there is none.
unsigned char MacKeyCodeOfCharacter(unsigned char ascii);
