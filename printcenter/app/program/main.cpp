// Nelv-PrintCenter: the print center runs headless here (its window comes with a display presenter). It takes no
// arguments and reads no setting from the environment; a run with simulated printers is the separate demonstration
// program (printcenter/demo/).
#include "printcenter/app/RunPrintCenter.h"

int main(int, char**) {
    // FIXME: the printer list (USB and SCSI printers found at launch and as they arrive) and the network-printer
    // scan are not built, so the program announces no printer and its jobs wait in the spool folder.
    return RunHeadlessPrintCenter();
}
