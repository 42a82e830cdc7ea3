// The print center's start-up installs every hook table of the folders below it here, in one place, before anything
// reads one: the drivers' USB and SCSI buses (this machine's units) and the delegate's printer discovery and network
// scan. docs/architecture.md lists the tables, who answers them and where they are installed.
#pragma once

class MyApplicationDelegate;

// Installs the drivers' buses. After it no hook slot of the print center's folders is empty.
void InstallPrintCenterHooks();
// The delegate's discovery: the printer list's USB and SCSI units, and the network printers' scan; and the reopen
// channel a second launch brings the window back through.
void InstallPrintCenterDelegateHooks(MyApplicationDelegate& delegate);
