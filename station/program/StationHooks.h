// The station's start-up installs every hook table of the folders below it here, in one place, before anything
// reads one: the foundation's readers of the settings, folders, shell calls and dialogs, the preference store's
// questions to the shell, the widgets' readers of the preview window and the input, the resize's progress bar.
// docs/architecture.md lists the tables, who answers them and where they are installed.
#pragma once

// Installs every table. After it no hook slot of the station's folders is empty. The program's main calls it
// first.
void InstallStationHooks();
// Once the display session has begun (its QApplication exists), the open, save and folder dialogs show as Qt's
// file dialog; the hooks are installed before the session, when no dialog can be shown yet, so without this every
// chooser answers Cancel unseen. Harmless without a display (the dialogs stay headless). The program's start-up
// calls it right after the display session.
void InstallStationDisplayPanels();
