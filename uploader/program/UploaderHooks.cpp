#include "uploader/program/UploaderHooks.h"

#include "foundation/ReaderSlots.h"

void InstallUploaderHooks() {
    // The uploader's folders (the uploader itself, the printer-data record and the parts of the foundation it uses)
    // hold no hook slot today: there is nothing to install. Its start-up test fails once one of them gains a slot
    // that is not installed here.
    HookStartUpDone();
}
