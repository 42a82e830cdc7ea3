/*
 * Holds one set of hooks for the whole program; both questions are read from it through ReadOr,
 * with false as the answer when a hook is empty.
 */
#include "prefspanels/PreferencesWindowHooks.h"

#include "foundation/ReaderSlots.h"

#include <utility>

namespace {

// Built on first use, so the registration during static initialization finds the hooks already
// constructed.
PreferencesWindowHooks& installed() {
    static PreferencesWindowHooks hooks;
    return hooks;
}

using H = PreferencesWindowHooks;
[[maybe_unused]] const bool kRegistered =
    RegisterHookTable("PreferencesWindowHooks", installed(), HookMemberOf("startWindowShown", &H::startWindowShown),
                      HookMemberOf("askOperatorPassword", &H::askOperatorPassword));

} // namespace

PreferencesWindowHooks SetPreferencesWindowHooks(PreferencesWindowHooks hooks) {
    // The whole set is replaced: a hook left empty in the new set does not keep its predecessor.
    return std::exchange(installed(), std::move(hooks));
}

bool StartWindowShownForPreferences() {
    return ReadOr("PreferencesWindowHooks.startWindowShown", installed().startWindowShown, false);
}

bool AskOperatorPasswordForPreferences() {
    return ReadOr("PreferencesWindowHooks.askOperatorPassword", installed().askOperatorPassword, false);
}
