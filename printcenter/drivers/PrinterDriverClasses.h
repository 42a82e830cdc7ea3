// The driver classes that the printer list chooses between, and the stand-in made for a class whose driver is not
// built yet. The stand-in never takes a job: its type code is 0, which no job's printer index maps to, it is never
// free and ready, and it shows the text of a printer model that is not supported.
#pragma once

#include "printcenter/drivers/AbstractPrinter.h"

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

// FIXME: the classes above whose driver is not built yet are made as this stand-in until their own driver lands
// (built: Kodak6800PrinterNew, Shinko9045Printer, Shinko1245Printer, Shinko2145Printer, Kodak8500Printer,
// Vendor1343UsbPrinter, DNP_DS40_UsbPrinter, DNP_DS80_UsbPrinter, Kodak8800Printer, the six SonyUSB_ models,
// Mitsubishi9000Printer, Mitsubishi9500Printer, Mitsubishi9550Printer, Mitsubishi9800Printer, Mitsubishi3020Printer,
// Mitsubishi3020DAPrinter, MitsuCWD70DPrinter, OlmecUsbPrinter, SonyGR700UsbPrinter, MitsubishiPrinter,
// SonyScsiPrinter).
class DriverNotBuiltPrinter : public AbstractPrinter {
public:
    static constexpr const char* kStatusText = "This Printer Model is NOT Supported!";

    DriverNotBuiltPrinter(PrinterDriverClass driver, std::string name, AbstractDevice* device);

    PrinterDriverClass GetDriverClass() const { return fDriverClass; }

    short InitializePrinter(tPrintInfoStruct* header) override;
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    short ClearUnitAttention() override { return 0; }
    void ReleaseUnit() override {}
    short TestUnitReady() override { return -1; }
    bool CheckIfPrinterFreeAndReady() override { return false; }
    short MatchPrinterDevice() override { return SetPrinterType(0); }
    std::string GetPrinterInfo() override;
    short UploadFirmware() override { return -1; }
    void DoDebugTest() override {}

private:
    PrinterDriverClass fDriverClass;
};
