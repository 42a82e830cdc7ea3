// The readers through which the foundation's naming and deleting helpers reach the input handlers.
#pragma once

// Installs the naming readers of the current sitting folder's name and of the test of picture file names.
// FIXME: the input handlers install them at start-up once they are built; today only tests do.
void InstallInputFoundationReaders();
