// What the preferences window asks of the station above the preference store: whether the start window is shown,
// and the operator password before a panel's lock changes (whether the preview window is open it asks the canvas
// store's reader, IsPreviewWindowOpen). The station's start-up installs the answers; a hook missing answers that the
// start window is not shown and the password is refused (so nothing is unlocked without the station's password
// prompt), and is reported as a read of an empty slot.
#pragma once

#include <functional>

struct PreferencesWindowHooks {
    std::function<bool()> startWindowShown;    // the start window exists and is shown
    std::function<bool()> askOperatorPassword; // the operator typed the password (getValidPassword)
};

// Installs the hooks; the hooks before are given back.
PreferencesWindowHooks SetPreferencesWindowHooks(PreferencesWindowHooks hooks);

bool StartWindowShownForPreferences();
bool AskOperatorPasswordForPreferences();
