/*
 * Keeps the operator password in gPassword, a length byte followed by up to 255 bytes, and mirrors
 * its hash into the user defaults. Clear text is folded, hashed, put into gPassword and then
 * stored; a value that is already a hash skips the first two steps. The gate for wholesale
 * replacement sits in its own slot, which is registered by name at start-up.
 */
#include "prefs/OperatorPassword.h"

#include "foundation/ReaderSlots.h"
#include "foundation/StringUtils.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/secrets/PasswordHash.h"
#include "prefs/PrefValueStore.h"

#include <optional>
#include <string_view>
#include <utility>

Str255 gPassword = {0};

namespace {

// The view borrows the bytes after the length byte and copies nothing, so it holds only while that
// buffer is unchanged.
std::string_view textOf(ConstStr255Param p) {
    return {reinterpret_cast<const char*>(p + 1), p[0]};
}

void setPassword(std::string_view text) {
    // The length must fit in one byte: a text of 300 bytes would keep its first 255.
    size_t n = std::min<size_t>(text.size(), 255);
    gPassword[0] = UInt8(n);
    std::copy_n(text.data(), n, gPassword + 1);
}

void storeHash(std::string_view hash, bool synchronize) {
    WriteToMyUserDefaults(cocoa::PlistValue(std::string(hash)), kOperatorPasswordKey, synchronize);
}

// A static inside the function is built on first call, so the gate exists whichever file's
// start-up code asks for it first.
SettingsReplaceGate& installedGate() {
    static SettingsReplaceGate gate;
    return gate;
}

[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("SettingsReplaceGate", [] { return bool(installedGate()); });
    return true;
}();

} // namespace

bool myReadOperatorPasswordPref() {
    std::optional<cocoa::PlistValue> stored = ReadFromMyUserDefaults(kOperatorPasswordKey);
    if (!stored || !stored->isString() || !cocoa::IsPasswordHash(stored->string()))
        return false;
    setPassword(stored->string());
    return true;
}

std::string HashOperatorPassword(ConstStr255Param clearText) {
    std::string folded(textOf(clearText));
    toUpperString(folded.data());
    std::optional<std::string> hash = cocoa::HashPassword(folded);
    // The folded copy held the password: it does not outlive the hash.
    std::fill(folded.begin(), folded.end(), '\0');
    // An empty string stands for a failed hash; SetOperatorPasswordFromClearText tests for it.
    return hash.value_or(std::string());
}

bool SetOperatorPasswordFromClearText(ConstStr255Param clearText, bool synchronize) {
    std::string hash = HashOperatorPassword(clearText);
    if (hash.empty())
        return false;
    setPassword(hash);
    storeHash(hash, synchronize);
    return true;
}

void SetOperatorPasswordFromStoredField(ConstStr255Param field, bool synchronize) {
    if (field == nullptr || field[0] == 0)
        return;
    if (cocoa::IsPasswordHash(textOf(field))) {
        setPassword(textOf(field));
        storeHash(textOf(field), synchronize);
        return;
    }
    // A clear-text password of an earlier version's file becomes the password, kept only as its hash.
    SetOperatorPasswordFromClearText(field, synchronize);
}

void GetOperatorPasswordField(Str255 field) {
    field[0] = 0;
    if (gPassword[0] == 0)
        return;
    if (!cocoa::IsPasswordHash(textOf(gPassword))) {
        Str255 clear;
        pstrcpy(clear, gPassword);
        // On success gPassword holds a hash, so the next call skips this block.
        bool converted = SetOperatorPasswordFromClearText(clear, false);
        std::fill(std::begin(clear), std::end(clear), 0);
        if (!converted)
            return; // never written in the clear
    }
    pstrcpy(field, gPassword);
}

void SetSettingsReplaceGate(SettingsReplaceGate gate) {
    // Installing an empty function leaves the slot counted as unfilled.
    installedGate() = std::move(gate);
}

bool MaySettingsBeReplacedWholesale() {
    // Without a gate nobody has asked for the password: the settings stay as they are.
    return ReadOr("SettingsReplaceGate", installedGate(), false);
}
