// The Sony GR700 over USB, on the OP800's protocol: the job's media record chooses glossy or matte (a matte print
// carries a fourth plane), its colour settings choose the sharpening, the page is converted by the GR700 conversion,
// the ready check measures the ribbon left from the take-up spool, and the printer information adds the print count.
#pragma once

#include "printcenter/drivers/olmec/OlmecUsbPrinter.h"

#include <string>
#include <vector>

class SonyGR700UsbPrinter : public OlmecUsbPrinter {
public:
    SonyGR700UsbPrinter(std::string name, USBDevice* device);

    // AbstractPrinter
    short InitializePrinter(tPrintInfoStruct* header) override;
    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;

    // The job template's stages
    // Sharpens, places the page on the canvas and converts it; a failed conversion fails the job.
    short ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) override;
    // The colour planes, then, for a matte print, the matte plane.
    short TransferDataInOneShot(onePlaneStruct* plane) override;

    // OlmecUsbPrinter
    // The OP800's check, then the ribbon left.
    bool CheckReadiness() override;
    int PrintModeSelect(unsigned short width, unsigned short height) override;
    int CheckForPrinterErrors_commStatus(unsigned char status) override;
    short GetCurrentCanvasSize(unsigned char ribbonType, unsigned short& width, unsigned short& height) override;
    using OlmecUsbPrinter::GetCurrentCanvasSize;

    // Commands of the GR700 only
    int GetTotalPhysicalPrintCount(unsigned char* buffer, unsigned long size);
    int GetTakeUpDiameter1(unsigned char* buffer, unsigned long size);
    int GetTakeUpDiameter2(unsigned char* buffer, unsigned long size);

    // The prints left on the ribbon (-1 unknown) and the take-up diameter in tenths of a millimetre; `text` (at
    // least 512 bytes) takes the message. 0, or the failed command's result.
    int DoComputeRibbonRemains(short& remaining, long& diameter, char* text);
    // The prints left for a take-up diameter; -1 for a diameter not in the table.
    static short RibbonRemainsForDiameter(long diameter);

    std::vector<unsigned char> fMattePlane; // the matte plane of the current job; empty between jobs
    short fSharpenLevel = 7;                // 0 none, 6 low, 7 medium, 8 high
};
