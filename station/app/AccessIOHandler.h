// The station's handler of the USB digital-I/O trigger board (platform/usb/AccessIO.h): always the first board
// found, its output byte 0 driving the lamps (active low) and its input byte 2 read by the preview window's
// trigger. The application holds one.
#pragma once

#include "station/preview/TPreviewImageWindow.h"

class AccessIOHandler : public PreviewTriggerBoard {
public:
    // Enumerates the boards; connected when the first one has digital-I/O bytes.
    bool FindDevice() override;
    bool IsConnected() override { return fConnected; }
    // Byte 0 := value.
    SInt8 WriteOutputPort(UInt8 value) override;
    // Output `bit` (taken modulo 8) of byte 0 on (bit cleared) or off (bit set); nothing is written when it is
    // already so.
    SInt8 WriteOutputPort(UInt8 bit, UInt8 on) override;
    // value := byte 2 (0 first).
    SInt8 ReadInputPort(UInt8& value) override;
    // Prints a failed result's code and name on the standard output.
    void ShowAccessIOError(SInt8 code) override;

    UInt8 GetNumberOfPorts() const { return fPorts; }
    UInt8 GetNumberOfCounters() const { return fCounters; }

private:
    bool fConnected = false;
    UInt8 fPorts = 0;
    UInt8 fCounters = 0;
};
