// The two questions a start may ask first: which team's settings a production station loads (window 2404), and
// which of the two combined input and start-sitting sets a sitting uses (window 1188).
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/MacAppTypes.h"

#include <functional>

class TWindow;

constexpr SInt16 kProductionSettingsWindowView = 2404;
constexpr SInt16 kSettingsPairWindowView = 1188;

// Shows a choice window and answers its dismisser: PoseModally unless one is installed (tests answer for the
// operator). Installing an empty one restores PoseModally; the one replaced is answered.
using ChoiceWindowPoser = std::function<IDType(TWindow& window)>;
ChoiceWindowPoser SetChoiceWindowPoser(ChoiceWindowPoser poser);
// The window posed as above; it stays open for the caller to read and free.
IDType PoseChoiceWindow(TWindow& window);
// The window of that description, prepared, posed, then closed and freed; 'canc' when it cannot be made.
IDType PoseChoiceWindow(SInt16 view, const std::function<void(TWindow&)>& prepare = {});

// Window 2404: 'wyns' loads the Wyns settings file, 'borl' the Borels one (the preview's files when `forPreview`);
// false when the operator cancels ('canc') or the window cannot be made.
bool ChooseProductionTeamSettings(bool forPreview);

// Window 1188: 'com1' and 'com2' titled with the names of input set n and start-sitting set n; the set number
// chosen (1 or 2) becomes the current set of both records (each written only when it differs). 0 when cancelled or
// the window cannot be made.
SInt16 ChooseSettingsPair();
