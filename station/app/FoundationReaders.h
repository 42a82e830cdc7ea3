// The readers and calls through which the foundation's file helpers reach the application shell.
#pragma once

// Installs the folder readers (the application, templates, one-up templates and nodes folders) and the shell calls
// (serving events once, redrawing every window, the splash window's status line, the colour matching's status on
// the progress indicator) and the shell's file dialogs.
// The station's start-up calls it (station/program/StationHooks.h).
void InstallShellFoundationReaders();
