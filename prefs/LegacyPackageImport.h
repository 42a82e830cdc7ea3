// The packages of an older resource preference file brought into the current settings, and the command that lets
// the operator choose such a file.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <functional>

constexpr OSType kPackagesFileType = FOUR_CHAR_CODE("hvkp");
// The prompt of the file dialog (string list 4112) that asks for a packages file.
constexpr SInt16 kPackagesFilePrompt = 3;

// Replaces every package of the current settings by the packages of the file's resource fork ('Pref' 7000 +
// number, big-endian), all of them, numbered 1, 2, ... in the file's order, and takes the file's package count
// (at most the packages read); then reads the file's canvases and media records of every printer kind. The file
// may keep its resources in its resource fork or be a resource fork saved as a file. False when the file does not
// exist or cannot be read as a resource file (nothing is then changed); true otherwise.
bool copyPackageResourceFromFile2File(const FSSpec* spec);

// The file dialog of the application shell: true and the chosen file when the operator chose a file of creator
// 'HVKz' and the given type, with the prompt of that number, starting in the station's preferences folder.
using StationFileChooser = std::function<bool(FSSpec* chosen, OSType fileType, SInt16 prompt)>;
// Installs the shell's dialog; an empty one puts back the open panel used until then.
void SetStationFileChooser(StationFileChooser chooser);

// Lets the operator choose a packages file and imports its packages: true when a file was chosen, false when the
// dialog was cancelled or the settings gate refused (then no dialog is shown).
bool myLoadOtherPackageFile();
