// The USB digital-I/O boards of vendor 0x1605: a table of the boards found, their models, and whole-board and
// single-byte transfers of their digital-I/O bytes through vendor control requests on the default pipe.
//
// The layer watches a USB bus (IOUSBLib.h; the program gives it the machine's): the units of the vendor that the
// bus has reported attached are the ones an enumeration can find, and a unit the bus reports gone marks its table
// record invalid at the next transfer. The bus's reports arrive on the main run loop. Main thread only. Results are
// 8-bit codes (kAccessIO…); nothing throws.
#pragma once

#include "platform/usb/IOUSBLib.h"

#include <memory>

constexpr UInt16 kAccessIOVendorID = 0x1605;

enum : SInt8 {
    kAccessIOSuccess = 0,
    kAccessIOCouldNotCreateMasterPort = -1,
    kAccessIOCouldNotCreateDictionary = -2,
    kAccessIOInvalidDeviceIndex = -3,
    kAccessIODeviceNotConnected = -4,
    kAccessIOOperationNotSupported = -5,
    kAccessIOInvalidByteIndex = -6,
    kAccessIOInvalidBlockIndex = -7,
    kAccessIOInvalidCounterIndex = -8,
    kAccessIOInvalidBitIndex = -9,
    kAccessIORequestFailed = -128,
};

// The table holds at most this many boards.
constexpr int kAccessIOMaxDevices = 31;

// The bus the layer watches from now on, started at once (null, or a bus that cannot be watched: no board is found
// and an enumeration answers -1); the units the previous bus reported are forgotten.
void AccessIO_UseBus(std::shared_ptr<IOUSBBus> bus);
// The bus's reports: a unit attached (kept when it is of the board vendor) and a unit gone.
void devAdded(std::unique_ptr<IOUSBDeviceInterface> unit);
void devRemoved(UInt64 registryEntryID, UInt32 message);

// Rebuilds the table from the attached boards, model by model: the number found, or -1 when no bus can be watched.
SInt8 AccessIO_queryDevices();
// The model of table entry `device`: any output given is filled (the name with at most nameLength characters and a
// terminating zero when there is room). -3 for an index outside the table, -4 for a board that was removed.
SInt8 AccessIO_queryDeviceInfo(SInt8 device, UInt16* productId, unsigned long nameLength, char* name, SInt8* bytes,
                               SInt8* counters);
// All the board's digital-I/O bytes in one request (the caller's buffer holds at least that many).
SInt8 AccessIO_DIO_ReadAll(SInt8 device, UInt8* data);
SInt8 AccessIO_DIO_WriteAll(SInt8 device, const UInt8* data);
// One byte: the board's bytes are read (and for a write, written back with the one byte replaced).
SInt8 AccessIO_DIO_Read8(SInt8 device, UInt8 byteIndex, UInt8* value);
SInt8 AccessIO_DIO_Write8(SInt8 device, UInt8 byteIndex, const UInt8* value);

// The name of a result code as the driver prints it (empty for success and unknown codes).
const char* AccessIOErrorName(SInt8 code);
