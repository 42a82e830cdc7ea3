// The packages of an older resource preference file brought into the current settings, and the command that lets
// the operator choose such a file.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <functional>

constexpr OSType kPackagesFileType = FOUR_CHAR_CODE("hvkp");
// The prompt of the file dialog (string list 4112) that asks for a packages file.
constexpr SInt16 kPackagesFilePrompt = 3;

// Replaces every package of the current settings by the packages 1, 2, ... of the file's resource fork ('Pref'
// 7000 + number, big-endian), up to the first one missing, and takes the file's package count. False when the
// file does not exist; true otherwise, also when its resource fork cannot be opened (nothing is then changed).
// FIXME: the file's canvases and media records of each printer kind, and the progress indicator shown while
// loading, are not read or shown yet: the legacy whole-file reader they come from is not built.
bool copyPackageResourceFromFile2File(const FSSpec* spec);

// The file dialog of the application shell: true and the chosen file when the operator chose a file of creator
// 'HVKz' and the given type, with the prompt of that number, starting in the station's preferences folder.
using StationFileChooser = std::function<bool(FSSpec* chosen, OSType fileType, SInt16 prompt)>;
// Installs the shell's dialog; an empty one puts back the open panel used until then.
void SetStationFileChooser(StationFileChooser chooser);

// Lets the operator choose a packages file and imports its packages: true when a file was chosen, false when the
// dialog was cancelled.
bool myLoadOtherPackageFile();
