// Gathering the pictures of a folder tree into the current input list, which the order log and the input
// handler's addition of a folder with its sub-folders use; the choices the compile command asks for (the job, the
// folder, the log's options) and the folder choice of the info-file commands; the filters of the gathered list.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <vector>

// The status of a walk the operator stopped through the progress indicator.
constexpr SInt16 kGatheringStopped = -99;

enum : SInt16 {
    kCompileFolderWindow = 1288,   // the folder to compile, or all of them
    kChooseSubFolderWindow = 1361, // a sub-folder of the main images folder
    kCompileChoiceWindow = 1360,   // what to compile
    kOrderLogOptionsWindow = 1362,
    kSubFoldersMenu = 1028,
};

// The jobs of the compile command.
enum : SInt16 {
    kCompileOrderLog = 1,
    kCompileYearbook = 2,
    kMarkYearbookPictures = 3,
    kCreateCustomerInfoFiles = 4,
};

// The pop-up's first item, which lets the operator pick any folder, and the answer for all folders.
inline constexpr char kChooseAFolderItem[] = "Choose a Folder\xC9";
inline constexpr char kAllFoldersAnswer[] = "ALL";

// Adds the pictures of `folder` (its volume, its parent's ID and its name) and, depth first, of every sub-folder
// whose name does not begin with "Log" to the current input list, leaving out invisible files and student order
// files; a folder reached again through a link is walked once. The progress indicator shows each folder (text 2)
// and file (text 1) and the number of images (value 1).
// 0, or kGatheringStopped when the operator stopped it (what was added stays).
SInt16 getAllFilesInFolder(const FSSpec& folder);

// The visible sub-folders of a folder (volume, parent's ID, name) whose names do not begin with "Log", in
// catalogue order, each named by its volume, its parent's ID and its name. Empty when the folder cannot be read.
std::vector<FSSpec> getSubFolders(const FSSpec& folder);

// Window 1360: kCompileOrderLog to kCreateCustomerInfoFiles, or -1 when cancelled.
SInt16 GetChoice1();
// Window 1288 over the sub-folders of the main images folder: 0 with the chosen sub-folder's name,
// kChooseAFolderItem or kAllFoldersAnswer; -1 when cancelled. For the yearbook job (`choice` 2) all folders cannot
// be chosen.
SInt16 GetChoice2(CStr255_AC& folderName, SInt16 choice);
// Window 1362: 0, or -1 when cancelled; the answers are set only when the operator accepted.
SInt16 GetChoice4(bool& allPictures, bool& onlyOrdered, bool& writeJPEGs);
// Window 1361 over the sub-folders of the main images folder: 0 with the chosen name, or -1 when cancelled or
// when there is no sub-folder to choose.
SInt16 GetAFolder(CStr255_AC& folderName);
// The operator's choice of a sub-folder of the main images folder, as {volume, the sub-folder's own directory ID,
// its name}; false when cancelled or when the chosen folder is gone.
bool getInfoFileDirectory(FSSpec& folder);

// Filters of the current input list (the files stay): the pictures without an ordered package, and the pictures
// of customers already processed (or without a customer file).
void removeFilesWithoutOrderFromList();
void removeProcessedFilesFromList();
