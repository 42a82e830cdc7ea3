// The model drivers on the Shinko USB command set: the CHC-S1245 (type 62), the CHC-S9045 (type 61) and the Kodak
// Photo Printer 6800/6850 (type 31). Each says how its unit is recognised, which medium a job's canvas needs, how
// many pixels each medium has, and sharpens the page before it goes out.
#pragma once

#include "printcenter/drivers/shinko/ShinkoUsbPrinter.h"

class Shinko1245Printer : public ShinkoUsbPrinter {
public:
    Shinko1245Printer(std::string name, USBDevice* device);

    short MatchPrinterDevice() override;
    short ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) override;
    void FillInMediaInfo(ShinkoMedia& media, unsigned char& neededSizeCode) override;
    void GetPixelSizeFromMediaAndComboCodes(unsigned char sizeCode, unsigned char combo) override;
};

class Shinko9045Printer : public ShinkoUsbPrinter {
public:
    Shinko9045Printer(std::string name, USBDevice* device);

    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;
    short ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) override;
    // Builds the test ramp and only logs a status classification; sends nothing.
    void SendTestImage() override;
    void FillInMediaInfo(ShinkoMedia& media, unsigned char& neededSizeCode) override;
    void GetPixelSizeFromMediaAndComboCodes(unsigned char sizeCode, unsigned char combo) override;
};

class Kodak6800PrinterNew : public ShinkoUsbPrinter {
public:
    static constexpr short kType = 31;

    Kodak6800PrinterNew(std::string name, USBDevice* device);

    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;
    short ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) override;
    void FillInMediaInfo(ShinkoMedia& media, unsigned char& neededSizeCode) override;
    void GetPixelSizeFromMediaAndComboCodes(unsigned char sizeCode, unsigned char combo) override;
};
