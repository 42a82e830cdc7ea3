// The six Sony USB models: how the printer list's name is matched, their type codes, display names and flags, how
// a job's media type and the loaded roll become media size codes, when the cutter may be used, and the test pattern.
#pragma once

#include "printcenter/drivers/sony/SonyUSBPrinter.h"

class SonyUSB_UPD55Printer : public SonyUSBPrinter {
public:
    // No printer kind maps to type 40: the dispatcher gives this model no jobs; its windows still reach it.
    static constexpr short kType = 40;
    SonyUSB_UPD55Printer(std::string productName, USBDevice* device);
    short MatchPrinterDevice() override;
};

class SonyUSB_UPD75Printer : public SonyUSBPrinter {
public:
    static constexpr short kType = 34;
    SonyUSB_UPD75Printer(std::string productName, USBDevice* device);
    short MatchPrinterDevice() override;
    // Every job wants A4 (7).
    short TranslateMediaCode(unsigned char mediaType) override;
    // The roll sits in status byte 5 bits 3-4.
    bool xupd_CheckRollPaperType(const UInt8* status, short* code, short log) override;
};

class SonyUSB_UPDR150Printer : public SonyUSBPrinter {
public:
    static constexpr short kType = 6;
    SonyUSB_UPDR150Printer(std::string productName, USBDevice* device);
    short MatchPrinterDevice() override;
    short TranslateMediaCode(unsigned char mediaType) override;
    bool xupd_CheckRollPaperType(const UInt8* status, short* code, short log) override;
    int SetCutModeIfAllowed(short cut) override;
    short PatternPrint(unsigned char pattern) override;
    void DoDebugTest() override {}

protected:
    // A cut only on the 5x7 and 6x8 rolls; 0 otherwise, with the line naming the model.
    short AllowedCut(short cut, const char* forcedLine);
};

class SonyUSB_UPDR200Printer : public SonyUSB_UPDR150Printer {
public:
    static constexpr short kType = 82;
    SonyUSB_UPDR200Printer(std::string productName, USBDevice* device);
    short MatchPrinterDevice() override;
    // Waits until the printer has room for the command (on the printing thread only).
    int SetCutModeIfAllowed(short cut) override;
    void DoDebugTest() override {}
};

class SonyUSB_UPCX1Printer : public SonyUSBPrinter {
public:
    static constexpr short kType = 76;
    SonyUSB_UPCX1Printer(std::string productName, USBDevice* device);
    short MatchPrinterDevice() override;
    short TranslateMediaCode(unsigned char mediaType) override;
    bool xupd_CheckRollPaperType(const UInt8* status, short* code, short log) override;
    int SetCutModeIfAllowed(short cut) override;
    void DoDebugTest() override;
};

class SonyUSB_UPCR10LPrinter : public SonyUSB_UPCX1Printer {
public:
    static constexpr short kType = 75;
    SonyUSB_UPCR10LPrinter(std::string productName, USBDevice* device);
    short MatchPrinterDevice() override;
    void DoDebugTest() override;
};
