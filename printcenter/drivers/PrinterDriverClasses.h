// The driver classes that the printer list chooses between; each has its driver (PrinterList's MakePrinterDriver).
#pragma once

#include <string_view>

enum class PrinterDriverClass {
    // USB
    Kodak8800Printer,
    Kodak6800PrinterNew,
    SonyUSB_UPCX1Printer,
    SonyUSB_UPCR10LPrinter,
    SonyUSB_UPD75Printer,
    SonyUSB_UPDR150Printer,
    SonyUSB_UPDR200Printer,
    SonyUSB_UPD55Printer,
    Shinko9045Printer,
    Shinko1245Printer,
    OlmecUsbPrinter,
    SonyGR700UsbPrinter,
    Shinko2145Printer,
    Kodak8500Printer,
    Mitsubishi9000Printer,
    Mitsubishi9500Printer,
    Mitsubishi9550Printer,
    Mitsubishi9800Printer,
    Mitsubishi3020Printer,
    Mitsubishi3020DAPrinter,
    MitsuCWD70DPrinter,
    Vendor1343UsbPrinter,
    DNP_DS40_UsbPrinter,
    DNP_DS80_UsbPrinter,
    // SCSI
    SonyScsiPrinter,
    KodakScsiPrinter,
    FujiScsiPrinter2,
    MitsubishiPrinter,
};

// The class's name, as the trace line of the printer list writes it.
std::string_view PrinterDriverClassName(PrinterDriverClass driver);
