/*
 * Frees the full-size picture and leaves the other arguments untouched.
 */
#include "station/chromakey/KeyingWindow.h"

#include "foundation/OffscreenImages.h"

void TestChromaKey2(GWorldPtr fullSize, GWorldPtr, TPrimatteMgr2*, TView*, SInt16) {
    if (fullSize != nullptr)
        myDisposeGWorld(fullSize, true);
}
