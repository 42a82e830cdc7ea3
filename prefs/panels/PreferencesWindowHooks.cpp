/*
 * Keeps one replaceable set of callbacks through which the preferences code asks its questions; an
 * unset callback answers false.
 */
#include "prefs/panels/PreferencesWindowHooks.h"

#include <utility>

namespace {

PreferencesWindowHooks& installed() {
    static PreferencesWindowHooks hooks;
    return hooks;
}

bool ask(const std::function<bool()>& hook, bool otherwise) {
    return hook ? hook() : otherwise;
}

} // namespace

// Returns the previous set, so a caller can put it back later.
PreferencesWindowHooks SetPreferencesWindowHooks(PreferencesWindowHooks hooks) {
    return std::exchange(installed(), std::move(hooks));
}

bool StartWindowShownForPreferences() {
    return ask(installed().startWindowShown, false);
}

bool AskOperatorPasswordForPreferences() {
    return ask(installed().askOperatorPassword, false);
}
