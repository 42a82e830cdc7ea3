// What the preview's ways in share with the sitting start (the operations themselves are the application
// object's).
#pragma once

#include "platform/files/Files.h"

class TNELVFileHandler;

// Where the station's picture dialogs open: the current sitting folder while it names an existing folder, else the
// main images folder of the sitting-folder settings.
bool SittingFolderExists();
// The main images folder's stored alias, when it still finds the folder, moves the sitting-folder settings to where
// the folder is now (volume, directory and file reference); otherwise they stay as stored.
void ResolveMainImagesFolderAlias();
FSSpec DefaultPreviewFolder();
// No pictures where some were asked for: a beep and message 4 of list 4110.
void ReportNoImages();

// Sorts the input list once by creation date, then leaves the default order set for later sorts.
void SortListForPreview(TNELVFileHandler& handler);
