// The printing folder's calls of the station's start-up: the print counts the input handlers keep and the
// processor's launching. Apart from StationHooks.cpp because the print-server folders' header and the folder tree's
// both name the graphics folder.
#pragma once

void InstallPrintingHooks();
