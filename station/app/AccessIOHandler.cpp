/*
 * Drives one digital I/O board through the AccessIO calls: it looks for the device, writes the
 * output byte whole or one bit at a time, and reads the input byte. Each port call returns the
 * library's result code, 0 for success, and prints failures through ShowAccessIOError. FindDevice
 * alone sets the connection state; the port methods do not consult it.
 */
#include "station/app/AccessIOHandler.h"

#include "platform/usb/AccessIO.h"

#include <cstdio>

namespace {

constexpr SInt8 kBoard = 0;
constexpr UInt8 kOutputByte = 0;
constexpr UInt8 kInputByte = 2;

} // namespace

bool AccessIOHandler::FindDevice() {
    // Clearing first means a failed search leaves nothing from an earlier device. A board that
    // reports no ports counts as not connected.
    fConnected = false;
    fPorts = 0;
    fCounters = 0;
    if (AccessIO_queryDevices() <= 0)
        return false;
    SInt8 ports = 0, counters = 0;
    AccessIO_queryDeviceInfo(kBoard, nullptr, 0, nullptr, &ports, &counters);
    fPorts = UInt8(ports);
    fCounters = UInt8(counters);
    fConnected = fPorts != 0;
    return fConnected;
}

// The byte goes out as given, so the caller must allow for active-low outputs: 0xFF switches all
// eight off.
SInt8 AccessIOHandler::WriteOutputPort(UInt8 value) {
    const SInt8 result = AccessIO_DIO_Write8(kBoard, kOutputByte, &value);
    if (result != 0)
        ShowAccessIOError(result);
    return result;
}

SInt8 AccessIOHandler::WriteOutputPort(UInt8 bit, UInt8 on) {
    const UInt8 mask = UInt8(1u << (bit % 8));
    UInt8 current = 0;
    SInt8 result = AccessIO_DIO_Read8(kBoard, kOutputByte, &current);
    if (result != 0)
        ShowAccessIOError(result);
    // Active low: a set bit is an output that is off.
    const bool isOn = (current & mask) == 0;
    if (result == 0 && isOn == (on != 0))
        return 0;
    // Only the masked bit changes, and the neighbours keep the state just read. Switching on bit 3
    // (mask 0x08) with 0xFF read writes 0xF7.
    const UInt8 wanted = on != 0 ? UInt8(current & ~mask) : UInt8(current | mask);
    result = AccessIO_DIO_Write8(kBoard, kOutputByte, &wanted);
    if (result != 0) {
        ShowAccessIOError(result);
        return result;
    }
    // A read-back that differs is only printed; the method still returns 0, since both calls
    // succeeded.
    UInt8 readBack = 0;
    result = AccessIO_DIO_Read8(kBoard, kOutputByte, &readBack);
    if (result != 0)
        ShowAccessIOError(result);
    else if (readBack != wanted)
        std::printf("AccessIOHandler::WriteOutputPort wrote [%u] and read back [%u]\n", unsigned(wanted),
                    unsigned(readBack));
    return result;
}

SInt8 AccessIOHandler::ReadInputPort(UInt8& value) {
    value = 0;
    const SInt8 result = AccessIO_DIO_Read8(kBoard, kInputByte, &value);
    if (result != 0)
        ShowAccessIOError(result);
    return result;
}

void AccessIOHandler::ShowAccessIOError(SInt8 code) {
    if (code == 0)
        return;
    std::printf("showAccessIOError Error Code = [%i] = [%s]\n", int(code), AccessIOErrorName(code));
    std::fflush(stdout);
}
