// The readers through which the foundation's naming and deleting helpers reach the input handlers.
#pragma once

// Installs the naming readers of the current sitting folder's name and of the test of picture file names.
// The station's start-up calls it (station/program/StationHooks.h).
void InstallInputFoundationReaders();
