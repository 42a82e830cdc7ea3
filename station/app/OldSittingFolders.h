// Clearing sitting folders that have grown old out of the main images folder, as a sitting starts: without a
// question under a progress window for the station's own main images folder, asking folder by folder for one the
// operator chose elsewhere.
#pragma once

#include "platform/carbon/MacTypes.h"

constexpr SInt16 kDeleteOldSittingFolderAlert = 1070;
// The answers of alert 1070: keep this folder, or stop the whole walk.
constexpr SInt16 kKeepOldSittingFolderItem = 2;
constexpr SInt16 kStopDeletingOldFoldersItem = 3;
constexpr SInt16 kDeletingFoldersProgressView = 9003;

// The oldest creation date (seconds since 1904, local) a folder may have to stay: `days` + 1 days back from `now`,
// at 23 hours and the present minutes and seconds of that day. Unsigned, as the dates are.
UInt32 OldSittingFolderCutOff(UInt32 now, SInt16 hourOfDay, SInt16 days);

// Deletes the visible folders of the main images folder created before the cut-off (a creation date of 0 is never
// old; plain files stay), each with DeleteFolderAndContents, from the last item to the first. With `askEachFolder`
// alert 1070 names each one first (item 2 keeps it, item 3 stops the walk); without it a progress window follows
// the walk. A main images folder that cannot be read deletes nothing.
void deleteOldSittingFolders(SInt16 days, bool askEachFolder);

// Whether the sitting-folder settings' main images folder is the station's own "MAIN IMAGES FOLDER ƒ" of the
// application folder (its volume and directory id).
bool IsDefaultMainImagesFolder();
