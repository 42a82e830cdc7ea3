#include "station/app/OperatorPasswordDialogs.h"

#include "foundation/CursorCalls.h"
#include "foundation/Messages.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Events.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/secrets/PasswordHash.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OperatorPassword.h"
#include "prefspanels/PreferenceAreas.h"
#include "station/app/TPasswordView.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace {

struct Prompt {
    SInt16 id;
    const char* text;
};
constexpr Prompt kPrompts[] = {
    {kPromptCurrentPassword, "Please Enter Current Password"},
    {kPromptNewPassword, "Please Enter NEW Password"},
    {kPromptNewPasswordAgain, "Please Enter NEW Password AGAIN"},
};

std::string_view textOf(ConstStr255Param p) {
    return {reinterpret_cast<const char*>(p + 1), p[0]};
}

void holdPassword(std::string_view text) {
    const size_t n = std::min<size_t>(text.size(), 255);
    gPassword[0] = UInt8(n);
    std::copy_n(text.data(), n, gPassword + 1);
}

// Clears a buffer that held a typed password.
void wipe(Str255 text) {
    std::fill(text, text + 256, 0);
}

void refuse() {
    SysBeep(1);
    DisplayNormalMessage(" Invalid Password!");
}

// Asks for the operator password: true when it was typed; a wrong one is answered with a beep and " Invalid
// Password!", a cancel with nothing.
bool askForCurrentPassword() {
    Str255 typed;
    const bool entered = getPasswordString(kPromptCurrentPassword, typed);
    const bool match = entered && LMatchPassword(typed);
    wipe(typed);
    if (entered && !match)
        refuse();
    return match;
}

} // namespace

void InitOperatorPasswordFromInstallation() {
    InitOperatorPasswordFromInstallation(cocoa::BundleResourcesFolder() / kInstallationSettingsFileName);
}

void InitOperatorPasswordFromInstallation(const std::filesystem::path& installationFile) {
    gPassword[0] = 0;
    std::optional<cocoa::PlistValue> settings = cocoa::PlistValue::fromFile(installationFile);
    if (!settings || !settings->isDictionary())
        return;
    const cocoa::PlistValue* value = settings->find(kDefaultOperatorPasswordKey);
    if (value == nullptr || !value->isString())
        return;
    // Mac OS Roman like every password the station compares; longer text than a password holds is cut.
    Str255 password;
    ctopStrcpy(password, value->string().c_str());
    holdPassword(textOf(password));
    wipe(password);
}

OSErr LSetPassword(ConstStr255Param password) {
    std::string hash = HashOperatorPassword(password);
    if (hash.empty())
        holdPassword(textOf(password)); // no memory for a hash: held as typed, converted at the next match
    else
        holdPassword(hash);
    return noErr;
}

OSErr LGetPassword(StringPtr out) {
    if (out == nullptr)
        return -1;
    pstrcpy(out, gPassword);
    return noErr;
}

Boolean LMatchPassword(ConstStr255Param typed) {
    if (typed == nullptr)
        return false;
    if (cocoa::IsPasswordHash(textOf(gPassword))) {
        // The hash was made of the password folded to capitals, so the typed text is folded the same way: letters
        // match whatever their case, as they always did.
        std::string folded(textOf(typed));
        toUpperString(folded.data());
        const bool match = cocoa::VerifyPassword(textOf(gPassword), folded);
        std::fill(folded.begin(), folded.end(), '\0');
        return match;
    }
    // The configured default (or a password not yet converted) is clear text: compared ignoring case, then held
    // as its hash from here on.
    if (!pstrcomp2(typed, gPassword))
        return false;
    Str255 clear;
    pstrcpy(clear, gPassword);
    LSetPassword(clear);
    wipe(clear);
    return true;
}

Boolean getPasswordString(SInt16 prompt, Str255 out) {
    out[0] = 0;
    TWindow* window = gViewServer->NewTemplateWindow(kPasswordWindowID, nullptr);
    if (window == nullptr)
        return false;
    if (auto* clue = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("clue")))) {
        for (const Prompt& p : kPrompts)
            if (p.id == prompt)
                clue->SetText(CStr255_AC(p.text), true);
    }
    auto* entry = dynamic_cast<TPasswordView*>(window->FindSubView(FOUR_CHAR_CODE("view")));
    if (entry != nullptr)
        entry->SetTarget();
    const IDType dismisser = window->PoseModally();
    if (entry != nullptr)
        entry->GetString(out);
    window->SetFreeOnClosing(true);
    window->Close();
    return dismisser == FOUR_CHAR_CODE("ok  ");
}

SInt16 getValidPassword() {
    setToArrowCursor();
    return askForCurrentPassword() ? 1 : 0;
}

SInt16 changePassword() {
    if (!askForCurrentPassword())
        return 0;
    Str255 first;
    Str255 second;
    const bool entered =
        getPasswordString(kPromptNewPassword, first) && getPasswordString(kPromptNewPasswordAgain, second);
    SInt16 result = 0;
    if (!entered) {
        DisplayNormalMessage("Password NOT changed!");
    } else if (!pstrcomp2(first, second)) {
        DisplayNormalMessage("Passwords Did NOT Match!");
        DisplayNormalMessage("Password NOT changed!");
    } else if (!SetOperatorPasswordFromClearText(first, true)) {
        // No hash could be made: the old password stays, and nothing claims otherwise.
        DisplayNormalMessage("Password NOT changed!");
    } else {
        // Stored as its hash at once, so the new password is the one asked for after a restart too.
        DisplayNormalMessage("Password CHANGED!");
        result = 1;
    }
    wipe(first);
    wipe(second);
    return result;
}

void InstallSettingsReplacePasswordGate() {
    // A locked settings panel guards its area too: replacing every record at once would bypass its lock.
    SetSettingsReplaceGate(
        [] { return (gPasswordStruct.flag == 0 && !AnyPreferenceLocked()) || getValidPassword() == 1; });
}
