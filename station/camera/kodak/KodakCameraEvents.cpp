/*
 * Turns camera callbacks into flags that outlast the call, so separate events can together mean
 * that a picture waits.
 */
#include "station/camera/kodak/KodakCameraEvents.h"

bool gKPDCFolderContent = false;
bool gKPDCAddFile = false;
bool gKPDCDeleteFile = false;
bool gFolderContentChanged = false;

void CameraEventHandler(KPDCUInt32 event, KPDCUInt32, const char*, KPDCUInt32, void*) {
    switch (event) {
    case KPDCFolderContentEvent:
        gKPDCFolderContent = true;
        // An add-file event followed by a folder event gives true; the reverse order leaves this
        // false until the next folder event.
        gFolderContentChanged = checkKPDCCheckIfFileWritten();
        break;
    case KPDCAddFileEvent:
        gKPDCAddFile = true;
        break;
    case KPDCDeleteFileEvent:
        gKPDCDeleteFile = true;
        break;
    default:
        break;
    }
}

bool checkKPDCCheckIfFileWritten() {
    return gKPDCFolderContent && gKPDCAddFile;
}

bool resetKPDCCheckFolderContent() {
    gKPDCFolderContent = gKPDCAddFile = gKPDCDeleteFile = false;
    return true;
}
