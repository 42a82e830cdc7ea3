// The print processor's start-up installs every hook table of the folders below it here, in one place, before
// anything reads one. docs/architecture.md lists the tables, who answers them and where they are installed.
#pragma once

// Installs every table. After it no hook slot of the processor's folders is empty.
void InstallProcessorHooks();
