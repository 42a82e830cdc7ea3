// The compile command of the utilities window and the main window: the package order log of a folder of sittings
// with the JPEG copies of its pictures, the yearbook pictures printed to file through the print processor, the
// marking of yearbook pictures and the customer info files, as the operator chooses.
#pragma once

#include "platform/files/Files.h"

// Asks what to compile and, for the order log and the yearbook, which folder of the main images folder `mainFolder`
// (its volume, its parent's ID and its name); the customer database leaves its special mode meanwhile.
void CompileLogFileFromFolder(const FSSpec& mainFolder);

// Prints the yearbook picture that each customer's info file of `folder` names (the folder by its volume, its
// parent's ID and its name; or a chosen folder: its own ID in the parent field, no name) on the yearbook canvas of
// print to file, through the print processor, into a yearbook folder of the folder's name. The current input list
// is emptied.
void getYearbookPhotosAndProcess(const FSSpec& folder);
