/*
 * Takes a snapshot of the attached displays into a fixed array and answers lookups by slot from
 * it. The constructor fills the array, and a later FindAllQDDevices call rebuilds it from the
 * start.
 */
#include "widgets/TQDDevice.h"

#include "foundation/Messages.h"
#include "platform/macapp/Displays.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {
SInt16 gTotalImageNodes = 0;
}

TQDDevice::TQDDevice() {
    FindAllQDDevices();
}

TQDDevice::~TQDDevice() = default;

void TQDDevice::FindAllQDDevices() {
    fMainDisplay = GetMainScreenDevice();
    fListStart = GetDeviceList();
    fCount = 0;
    // Clearing every slot first keeps those from fCount on null, which GGetPreviewDevice relies
    // on.
    std::fill(std::begin(fDisplays), std::end(fDisplays), nullptr);
    if (fMainDisplay == nullptr)
        return;
    fDisplays[fCount++] = fMainDisplay;
    // Every other display once, the head of the list included; the main display is already in slot 0.
    for (GDHandle device = fListStart; device != nullptr && fCount < kMaxDisplays; device = GetNextDevice(device))
        if (device != fMainDisplay)
            fDisplays[fCount++] = device;
}

GDHandle TQDDevice::GGetPreviewDevice(SInt16 n) const {
    // With two displays, n = 9 becomes 6, then 2, and slot 2 is null. With six, n stays 6, which
    // is past the array, so the last test returns null instead of reading it.
    n = std::clamp<SInt16>(n, 0, kMaxDisplays);
    n = std::min(n, fCount);
    return n < kMaxDisplays ? fDisplays[n] : nullptr;
}

void TestMulipleDevice() {
    TQDDevice devices;
    char text[64];
    std::snprintf(text, sizeof text, "Total Number of Monitors: %i", int(devices.GGetTotalDeviceCount()));
    DisplayNormalMessage(text);
}

SInt16 XGetTotalImageNodes() {
    return gTotalImageNodes;
}
