// The dialogs of the documents' File commands, on the platform's navigation dialogs: the Open dialog that asks for
// the files to open and the save dialog that asks for a name and a folder (Save As, Save a Copy, and Save of a
// document that has no file yet). Cancelling either answers nothing chosen.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <string>
#include <vector>

// The files the operator chose to open (several at once), listing files of `creator` with one of `fileTypes` (no
// types: every file); empty when cancelled.
std::vector<FSSpec> AskForFilesToOpen(OSType creator, const std::vector<OSType>& fileTypes);

// The file to save into: the name the operator typed (starting from `proposedName`, Mac OS Roman) in the folder
// chosen. False when cancelled or when the name cannot be a file specification's (longer than 63 characters).
bool AskForFileToSave(const std::string& proposedName, OSType fileType, OSType creator, FSSpec* file);
