// The readers through which the foundation's file and naming helpers read the settings records held here.
#pragma once

// Installs the naming readers (the base-name record, the location number) and the folder readers (the one-up
// sub-folder's name, the sitting directory's volume, the volumes of the stored folders) and the colour-management
// readers (the colour settings record and the current printer kind) and the image file readers (the output
// settings' JPEG quality, the colour settings' embedded-profile switch). The station's start-up calls it
// (station/program/StationHooks.h).
void InstallPrefsFoundationReaders();
