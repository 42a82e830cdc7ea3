// The events of a tethered Kodak camera, as the camera calls deliver them: one-byte flags that the callback sets
// and the station's idle pass reads and clears. A picture waits once the camera reported a new file and then that
// its memory folder changed.
#pragma once

#include "platform/camerasdk/KPDC.h"

extern bool gKPDCFolderContent;    // event 4: the memory folder changed
extern bool gKPDCAddFile;          // event 9: a new file
extern bool gKPDCDeleteFile;       // event 10: a file deleted
extern bool gFolderContentChanged; // a new picture waits in camera memory

void CameraEventHandler(KPDCUInt32 event, KPDCUInt32, const char*, KPDCUInt32, void*);
bool checkKPDCCheckIfFileWritten();
bool resetKPDCCheckFolderContent();
