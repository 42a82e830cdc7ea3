// The operator password as the station keeps it: never in clear text once stored. A password that arrives in clear
// text (the configured default, or the password field of an earlier version's preference file) is turned into a
// salted one-way hash; the hash lives under one key of the station's settings and in the password field of the
// legacy preference file. Also the gate that commands which replace the settings wholesale ask first.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <functional>
#include <string>

// The user-defaults key that holds the operator password's hash.
constexpr const char* kOperatorPasswordKey = "operatorPasswordHash";

// The operator password: a hash (cocoa::IsPasswordHash) or, until the first conversion, the configured clear-text
// default. The prompts, the check and the change are the application's.
extern Str255 gPassword;

// Reads the stored hash over whatever gPassword holds; false (gPassword unchanged) when none is stored or the
// stored value is not a hash.
bool myReadOperatorPasswordPref();
// The hash of a typed or imported clear-text password: the text is folded to capitals first, since the password
// check ignores case.
std::string HashOperatorPassword(ConstStr255Param clearText);
// Makes gPassword the hash of the clear text and stores it; false when no hash could be made (gPassword unchanged).
bool SetOperatorPasswordFromClearText(ConstStr255Param clearText, bool synchronize);
// Takes the password field of a legacy preference file: a hash is taken as it is, clear text is converted. An empty
// field changes nothing. The result is stored under kOperatorPasswordKey either way.
void SetOperatorPasswordFromStoredField(ConstStr255Param field, bool synchronize);
// The field the legacy writer stores: gPassword as a hash; clear text in gPassword is converted (and stored) first.
// An empty password gives an empty field.
void GetOperatorPasswordField(Str255 field);

// Wholesale replacement of the settings (loading another preference file, copying a legacy file in) asks this gate
// first. The application installs one that asks for the operator password when it is in use. None installed is a
// fault of the start-up, never a sign that no password is in use: the change is refused (and the empty slot
// reported).
using SettingsReplaceGate = std::function<bool()>;
void SetSettingsReplaceGate(SettingsReplaceGate gate);
bool MaySettingsBeReplacedWholesale();
