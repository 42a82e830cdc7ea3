// The print processor's start-up installs every hook table of the folders below it here, in one place, before
// anything reads one. docs/architecture.md lists the tables, who answers them and where they are installed.
#pragma once

// Installs every table. After it no hook slot of the processor's folders is empty.
void InstallProcessorHooks();

// On a display: the open and save panels (the preferences window's folder buttons, the settings export and
// import) and the raise of the program's windows show through Qt. Without it every panel answers Cancel at once.
// Call once the display session's QApplication exists.
void InstallProcessorDisplayPanels();
