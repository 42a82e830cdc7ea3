// The operator password as the operator meets it: the password window and its prompts, the check, the change, and
// the gate that wholesale settings changes ask. The stored form (a salted hash) is the preference store's
// (prefs/OperatorPassword.h).
#pragma once

#include "platform/carbon/MacTypes.h"

#include <filesystem>

// The password window and its prompts.
constexpr SInt16 kPasswordWindowID = 1293;
enum : SInt16 {
    kPromptCurrentPassword = 5136,
    kPromptNewPassword = 5147,
    kPromptNewPasswordAgain = 5148,
};

// The installation's settings file among the bundle's resources, and its key for the default operator password.
constexpr const char* kInstallationSettingsFileName = "Installation.plist";
constexpr const char* kDefaultOperatorPasswordKey = "defaultOperatorPassword";

// Start-up: gPassword becomes the installation's default operator password (clear text, or a hash made with
// HashOperatorPassword), read from the installation's settings file; empty when the file or the key is missing.
// The preference store's read of the stored hash comes after and wins. The file is the bundle's unless given.
void InitOperatorPasswordFromInstallation();
void InitOperatorPasswordFromInstallation(const std::filesystem::path& installationFile);

// The operator password becomes `password` (clear text); kept as its hash in memory only. Answers 0.
OSErr LSetPassword(ConstStr255Param password);
// The operator password as it is held: the hash (or clear text not yet converted). -1 for a null buffer.
OSErr LGetPassword(StringPtr out);
// True when the typed text equals the operator password ignoring letter case. A clear-text password that matched
// is replaced in memory by its hash.
Boolean LMatchPassword(ConstStr255Param typed);

// Asks in the password window with the prompt; true when it was dismissed by OK. `out` gets what was typed.
Boolean getPasswordString(SInt16 prompt, Str255 out);
// 1 when the operator typed the password, else 0 (a wrong one: a beep and " Invalid Password!").
SInt16 getValidPassword();
// 1 when the password was changed; the new password is stored as its hash and holds after a restart.
SInt16 changePassword();

// Installs the gate of the wholesale settings changes: while the use-password flag of the password record is set,
// or a settings panel is locked, they go ahead only after getValidPassword grants it.
void InstallSettingsReplacePasswordGate();
