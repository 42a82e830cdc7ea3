// The small modal window 1021 in which the settings panels have a name typed: its text 'text' says what is named,
// its edit text 'name' holds the name.
#pragma once

#include "platform/macapp/CStr255_AC.h"

#include <optional>

constexpr short kSettingsNameWindowID = 1021;

// The name typed when the window is dismissed with OK (at most 31 characters); nothing after Cancel or when the
// window cannot be made.
std::optional<CStr255_AC> AskSettingsName(const CStr255_AC& label, const CStr255_AC& name);
