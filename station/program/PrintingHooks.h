// The printing folder's calls of the station's start-up: the print counts the input handlers keep, the processor's
// launching, the working folders of a spool folder chosen in the preferences, and the print dispatcher's neighbours.
// Apart from StationHooks.cpp because the print-server folders' header and the folder tree's both name the graphics
// folder.
#pragma once

void InstallPrintingHooks();
