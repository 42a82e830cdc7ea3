// The numbered change messages of the image list: every change of the image set reaches the views that show it
// as Changed(code, object) on the current input handler's list.
#pragma once

enum eImageListChange : long {
    kImageMovedToTop = 1073,            // the list
    kImageMovedToBottom = 1075,         // the list
    kManyMarksChanged = 1164,           // the list; also: the list was emptied
    kImageAdded = 1320,                 // the image
    kImagesRemoved = 1321,              // the list
    kListResorted = 1322,               // the list
    kAcquiringImage = 1323,             // none, or the list
    kShowImage = 1324,                  // the image
    kImageSettingsChanged = 1325,       // the image
    kImageRemoving = 1327,              // the image, before its entry goes
    kShowStatusText = 1330,             // none or the list
    kImageRotated = 1331,               // the image
    kJumpToImage = 1335,                // the image
    kReady = 1336,                      // none
    kImageMarkChanged = 1341,           // the image
    kNewImageSaved = 1342,              // the image, or none
    kImagePickedByHand = 1343,          // none
    kCardUnmounted = 1345,              // none
    kAddingFolderBegins = 1346,         // none
    kAddingFolderNothingAdded = 1347,   // none
    kAddingFolderAdded = 1348,          // none
    kColorSettingsApplied = 1349,       // the image
    kDropViewPageWritten = 1350,        // the drop view
    kPrintedLeaving = 1351,             // the list
    kPrintedLeft = 1352,                // the list
    kToneSettingsChanged = 1354,        // none
    kCameraDisconnected = 1356,         // the list
    kCameraUpdatingFile = 1357,         // none
    kShownColorAdjustChanged = 1359,    // none
    kSettingsApplied = 1360,            // the image
    kImageTakenOutWhileEmptying = 1361, // the list
    kEnsureColorRecord = 1362,          // none
};
