// The folders the application shell finds at start-up, kept for every part of the station.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

// Set by the folder-tree step of start-up (station/app/StationFolderTree.h).

// The application folder.
extern SInt16 appvRefNum;
extern SInt32 appDirID;
// Folder references (the folder's own ID in the parent field) of the templates folder, the same folder for the
// one-up sub-folder, and the nodes folder.
extern FSSpec gTemplateFSSpec;
extern FSSpec gTemplateFSSpec2;
extern FSSpec gNodeFSSpec;
