// Key filters for classic modal dialogs that want them: a password filter that masks what is typed, and a generic
// one that turns letters, digits and the dialog keys into item numbers. No window of the station installs them.
#pragma once

#include "platform/carbon/Events.h"
#include "platform/carbon/MacTypes.h"

// The password filter is used instead of the generic one while set; typed letters and digits are shown masked
// while gScrambleText is set.
extern Boolean gEnablePassword;
extern Boolean gScrambleText;
// The real character of the last key the password filter masked, and whether a key was struck since it was cleared.
extern unsigned char gLastPasswordChar;
extern Boolean gPasswordKeyStruck;

// Key-down and auto-key events go to the password or the generic filter; other events are not handled.
Boolean myBasicEventProc(void* dialog, EventRecord* event, SInt16* itemHit);
Boolean filterPasswordDialogKeys(void* dialog, EventRecord* event, SInt16* itemHit);
Boolean filterGenericDialogKeys(void* dialog, EventRecord* event, SInt16* itemHit);
// Letters and digits only.
Boolean isValidPasswordChar(unsigned char c);
// 0x7900 with the command key, else 0x7B00 with the option key, else 0x7A00 with the control key, else 0x7700 (also
// for no event).
SInt16 getTranslationCode(const EventRecord* event);
