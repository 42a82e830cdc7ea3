// Reading the Sony status block and sense data: single facts of a status block (the upd_ functions, which take the
// block as the driver holds it and answer false for a null one), the readiness and sense tables with their texts,
// and the media size names. Messages go to the owner given (a printer's queue; null: the application's log).
#pragma once

#include "printcenter/drivers/sony/SonyWire.h"

#include <string>

class MessageOwner;

enum { kUsbSelected_Any = 0, kUsbSelected_Printer = 1, kUsbSelected_USB = 2 };

// True only when status byte 4 is 0; with log set, a not-ready printer's error number and text are sent.
bool upd_CheckIfUpdReady(const UInt8* status, short log, MessageOwner* owner);
// Byte 5 bit 7.
bool upd_CheckIfUpdIsPrinting(const UInt8* status, short log, MessageOwner* owner);
// Byte 6 bit 7, for the printer types 6, 8, 24, 40 and 82 only.
bool upd_CheckIfMemoryQueueFull(short printerType, const UInt8* status, short log);
// Always false: no model reports mechanical trouble apart from the readiness bits.
bool upd_CheckIfMechaTrouble(const UInt8* status, short log);
// Byte 8 bits 0-1: 0 and 1 give type 1, 2 type 2 (true); 3 gives type 3 and false.
bool upd_CheckRibbonType(const UInt8* status, short* type, short log);
// The printable size (bytes 10-13, signed); a size of zero or less leaves the outputs as they are. Type 1 at 150 dpi
// or less halves it. True for any block.
bool upd_CheckMaxPrinterSize(const UInt8* status, short* width, short* height, short resolution, short printerType);
// Byte 2 bits 0-1: 0, 1 or 2 stored and true; 3 is logged and false.
bool upd_CheckStatusSenseSelectBits(const UInt8* status, short* selection);
// The further USB error bits as a mask (08 ribbon error, 10 head cooling, 02 paper load error, 80 buffer full).
int upd_CheckIfUSBUpdHasMoreErrors(const UInt8* status, MessageOwner* owner);

namespace sony {

// The readiness row of status byte 4 (the highest set bit), or null when the byte is 0.
const ReadinessBit* ReadinessOf(UInt8 errors);

// A decoded sense block: the result code and the text of its row ("" for a clean block).
struct SenseVerdict {
    int code = 0;
    std::string text;
};
// The sense table on the transport: -1 for no block, -100 when byte 0 is not 0x70, 0 for a clean block (byte 2, 12
// and 3 all 0), the row's code, or -99 with a text that names bytes 2, 12 and 13.
SenseVerdict DecodeSense(Transport transport, const UInt8* sense);
// Decodes and sends the messages of a decoder: "Should not be here <decoder>" for a block of the wrong kind,
// "Sense Error Detected!!\r<text>\r" for any error; answers the code.
int ReportSense(Transport transport, const UInt8* sense, MessageOwner* owner, const char* decoder);

// The text the printer information shows for a media size code 1 to 8, "" otherwise.
std::string MediaSizeText(short code);

} // namespace sony
