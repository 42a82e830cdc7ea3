// Menu commands by number: the menu model's items carry the framework's command numbers, so handlers enable and
// check commands in DoSetupMenus without knowing where the items are, and a key equivalent finds its command.
// Every item holding the command changes together.
#pragma once

#include "platform/macapp/MacAppTypes.h"

void Enable(CommandNumber command, bool state);
void EnableCheck(CommandNumber command, bool enable, bool check);
// Whether an item holding the command is enabled in an enabled menu.
bool IsCommandEnabled(CommandNumber command);
// Disables every item of the menu list that holds a command (what menu set-up starts from).
void DisableAllCommands();
// The command of the enabled item whose key equivalent is the character, or cNoCommand.
CommandNumber CommandForMenuKey(unsigned char key);
