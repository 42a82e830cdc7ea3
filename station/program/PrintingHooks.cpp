#include "station/program/PrintingHooks.h"

#include "station/app/ProcessLookup.h"
#include "station/input/InputHandlerReaders.h"
#include "station/printing/PrintCountFiles.h"
#include "station/printing/PrintServerFolders.h"

void InstallPrintingHooks() {
    // The pictures taken are counted in the station's count files.
    InputHandlerCalls calls = SetInputHandlerCalls({});
    calls.addToPrintCount = [](SInt32 quantity, SInt16 kind, SInt32 printerKind, SInt32 canvas) {
        addToPrintCount(SInt16(quantity), kind, SInt16(printerKind), SInt16(canvas));
    };
    SetInputHandlerCalls(std::move(calls));
    // The print-server folders start the processor through the shell's process look-up and launching.
    InstallPrintServerLaunchCalls({[] { return isAppRunning(kProcessorSignature) > 0; }, LaunchApplicationByFSSpec});
}
