// The readers through which the foundation's file and naming helpers read the settings records held here.
#pragma once

// Installs the naming readers (the base-name record, the location number) and the folder readers (the one-up
// sub-folder's name, the sitting directory's volume, the volumes of the stored folders) and the colour-management
// readers (the colour settings record and the current printer kind).
// FIXME: the preference store calls it at start-up once it is built; today only tests do.
void InstallPrefsFoundationReaders();
