// The driver class names.
#include "printcenter/drivers/PrinterDriverClasses.h"

// Turns a driver class into the text that stands for it in the printer list's trace line. The
// switch names every enumerator and has no default label, so a compiler that warns about unhandled
// enumerators points here when PrinterDriverClass gains a value without a name. Each view returned
// refers to a string literal, which lives as long as the program, so a caller may keep it without
// copying. The texts repeat the enumerators' spelling by hand: renaming one in the header leaves
// its text here as it was.
std::string_view PrinterDriverClassName(PrinterDriverClass driver) {
    switch (driver) {
    case PrinterDriverClass::Kodak8800Printer:
        return "Kodak8800Printer";
    case PrinterDriverClass::Kodak6800PrinterNew:
        return "Kodak6800PrinterNew";
    case PrinterDriverClass::SonyUSB_UPCX1Printer:
        return "SonyUSB_UPCX1Printer";
    case PrinterDriverClass::SonyUSB_UPCR10LPrinter:
        return "SonyUSB_UPCR10LPrinter";
    case PrinterDriverClass::SonyUSB_UPD75Printer:
        return "SonyUSB_UPD75Printer";
    case PrinterDriverClass::SonyUSB_UPDR150Printer:
        return "SonyUSB_UPDR150Printer";
    case PrinterDriverClass::SonyUSB_UPDR200Printer:
        return "SonyUSB_UPDR200Printer";
    case PrinterDriverClass::SonyUSB_UPD55Printer:
        return "SonyUSB_UPD55Printer";
    case PrinterDriverClass::Shinko9045Printer:
        return "Shinko9045Printer";
    case PrinterDriverClass::Shinko1245Printer:
        return "Shinko1245Printer";
    case PrinterDriverClass::OlmecUsbPrinter:
        return "OlmecUsbPrinter";
    case PrinterDriverClass::SonyGR700UsbPrinter:
        return "SonyGR700UsbPrinter";
    case PrinterDriverClass::Shinko2145Printer:
        return "Shinko2145Printer";
    case PrinterDriverClass::Kodak8500Printer:
        return "Kodak8500Printer";
    case PrinterDriverClass::Mitsubishi9000Printer:
        return "Mitsubishi9000Printer";
    case PrinterDriverClass::Mitsubishi9500Printer:
        return "Mitsubishi9500Printer";
    case PrinterDriverClass::Mitsubishi9550Printer:
        return "Mitsubishi9550Printer";
    case PrinterDriverClass::Mitsubishi9800Printer:
        return "Mitsubishi9800Printer";
    case PrinterDriverClass::Mitsubishi3020Printer:
        return "Mitsubishi3020Printer";
    case PrinterDriverClass::Mitsubishi3020DAPrinter:
        return "Mitsubishi3020DAPrinter";
    case PrinterDriverClass::MitsuCWD70DPrinter:
        return "MitsuCWD70DPrinter";
    case PrinterDriverClass::Vendor1343UsbPrinter:
        return "Vendor1343UsbPrinter";
    case PrinterDriverClass::DNP_DS40_UsbPrinter:
        return "DNP_DS40_UsbPrinter";
    case PrinterDriverClass::DNP_DS80_UsbPrinter:
        return "DNP_DS80_UsbPrinter";
    case PrinterDriverClass::SonyScsiPrinter:
        return "SonyScsiPrinter";
    case PrinterDriverClass::KodakScsiPrinter:
        return "KodakScsiPrinter";
    case PrinterDriverClass::FujiScsiPrinter2:
        return "FujiScsiPrinter2";
    case PrinterDriverClass::MitsubishiPrinter:
        return "MitsubishiPrinter";
    }
    // Reached only by a value that is no enumerator, such as an integer cast to the enum; the log
    // then shows a question mark and the caller still gets a usable view.
    return "?";
}
