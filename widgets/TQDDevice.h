// The attached displays, as the external video monitors pick them for their slide-show windows: the main display
// in slot 0, then every other display of the system's list once, at most six in all. A TQDDevice reads the
// displays once, when it is built.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

class TQDDevice {
public:
    TQDDevice();
    ~TQDDevice();
    TQDDevice(const TQDDevice&) = delete;
    TQDDevice& operator=(const TQDDevice&) = delete;

    void FindAllQDDevices();
    GDHandle GGetMainDevice() const { return fMainDisplay; }
    SInt16 GGetTotalDeviceCount() const { return fCount; }
    // n below 0 is taken as 0, above 6 as 6 and above the count as the count; null for an empty slot or one beyond
    // the last.
    GDHandle GGetPreviewDevice(SInt16 n) const;
    GDHandle GetListStart() const { return fListStart; }

    static constexpr SInt16 kMaxDisplays = 6;

private:
    GDHandle fMainDisplay = nullptr;
    GDHandle fListStart = nullptr;
    GDHandle fDisplays[kMaxDisplays] = {};
    SInt16 fCount = 0;
};

// Shows "Total Number of Monitors: <count>" in the message alert (the application's command 1252).
void TestMulipleDevice();
// The number of image nodes: nothing in the system changes it from 0.
SInt16 XGetTotalImageNodes();
