// The layout editor in the station: the entry points of the shell open its windows, and the editor asks the shell
// for the utilities window, the save question and dialog, another editor and the preferences window.
#pragma once

void InstallLayoutEditorHooks();
