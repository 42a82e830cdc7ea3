#include "processor/program/ProcessorHooks.h"

void InstallProcessorHooks() {
    // The processor's folders built so far (the printer-data record and the parts of the foundation it uses) hold
    // no hook slot: there is nothing to install yet. Its start-up test fails once one of them gains a slot that is
    // not installed here.
}
