// What the file, folder and volume helpers read of the station's folders: the folders the application shell finds
// at start-up (the application folder, the templates folder, the same folder for the one-up sub-folder, the nodes
// folder), and of the settings the one-up sub-folder's name, the sitting directory's volume and the names of the
// volumes the stored folders live on.
//
// The shell and the preference store are built above the foundation, so each installs readers for what it holds at
// start-up. Until then every folder reference is all zeros, the name empty, the volume 0 and no volume is named.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <functional>
#include <vector>

// The station's preferences folder, in the application folder: where the settings, packages and strings files
// are saved and looked for. Mac OS Roman ("\xC4" is the florin sign); on disk the name is UTF-8.
inline constexpr const char kStationPreferencesFolderName[] = "NELV PREFERENCES FOLDER \xC4";

// Folder references: the volume and the folder's own ID in the parent field.
struct StationFolderReaders {
    std::function<FSSpec()> applicationFolder;              // appvRefNum, appDirID
    std::function<FSSpec()> templatesFolder;                // gTemplateFSSpec
    std::function<FSSpec()> oneUpTemplatesFolder;           // gTemplateFSSpec2
    std::function<FSSpec()> nodesFolder;                    // gNodeFSSpec
    std::function<CStr255_AC()> oneUpTemplateFolderName;    // of the one-up settings
    std::function<SInt16()> sittingDirectoryVolume;         // of the sitting-folders settings
    std::function<std::vector<CStr255_AC>()> folderVolumes; // of the print-server, print-to-file, start-sitting
                                                            // and main images folders; empty names are left out
};

// Installs each reader given; an empty one leaves the reader installed before.
void InstallStationFolderReaders(const StationFolderReaders& readers);
// Takes every reader away (tests); a read then answers as below and is reported as a read of an empty slot.
void ResetStationFolderReaders();

FSSpec StationApplicationFolder();
FSSpec StationTemplatesFolder();
FSSpec StationOneUpTemplatesFolder();
FSSpec StationNodesFolder();
CStr255_AC StationOneUpTemplateFolderName();
SInt16 StationSittingDirectoryVolume();
std::vector<CStr255_AC> StationFolderVolumes();
