// The USB device: discovery and removal on the main thread, transfers on the owning queue's printing thread.
#include "printcenter/core/devices/USBDevice.h"

#include "foundation/ReaderSlots.h"
#include "platform/appkit/NSLog.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/core/devices/Exception.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

namespace {

std::shared_ptr<IOUSBBus> gUSBBus; // the bus that discovery watches
bool gScanning = false;            // written on the main thread only
USBDevice::Listener gListener;     // the printer list's entries
std::mutex gLiveLock;              // devices die on printing threads, removals come on the main thread
// Maps the registry id of a removal notice to its device. The pointers do not own; the printer
// list or a driver does.
std::vector<std::pair<UInt64, USBDevice*>> gLiveDevices;
// The registered check looks at gUSBBus at the time of the call, so registering before SetBus is
// fine.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("USBDevice.bus", [] { return gUSBBus != nullptr; });
    return true;
}();

// Turns a USB string descriptor into text: byte 0 is its length, byte 1 its type, then come 16-bit
// units, low byte first. The bytes 06 03 41 00 42 00 give "AB".
std::string DescriptorText(const UInt8* buffer, UInt32 received) {
    std::string text;
    const UInt32 length = std::min<UInt32>(received, buffer[0]);
    // Stops at the shorter of the claimed and the received length and drops half a unit: with 5
    // bytes received of the 6 above, only "A" comes out.
    for (UInt32 i = 2; i + 1 < length; i += 2) {
        const UInt16 unit = UInt16(buffer[i] | (buffer[i + 1] << 8));
        // Printer names are ASCII; anything beyond it is kept as "?" rather than split into bytes.
        text.push_back(unit < 0x80 ? char(unit) : '?');
    }
    return text;
}

} // namespace

USBDevice::USBDevice(std::unique_ptr<IOUSBDeviceInterface> device, std::unique_ptr<IOUSBInterfaceInterface> interface)
    : fDeviceInterface(std::move(device)), fInterfaceInterface(std::move(interface)) {
    // Read through the member, since the parameter was emptied by the move in the initialiser
    // list.
    fDeviceName = fDeviceInterface->GetRegistryName();
    fRegistryEntryID = fDeviceInterface->GetRegistryEntryID();
    std::lock_guard lock(gLiveLock);
    gLiveDevices.emplace_back(fRegistryEntryID, this);
}

USBDevice::~USBDevice() {
    std::lock_guard lock(gLiveLock);
    // Finds nothing when the removal notice already took the entry out, which is fine.
    std::erase_if(gLiveDevices, [this](const auto& entry) { return entry.second == this; });
}

// Opening and closing

void USBDevice::Open() {
    if (fIsOpen)
        throw LogicError("device already open");
    // Outside the try block: when the device itself does not open, there is nothing to undo.
    IOKitError::ThrowIfIOError(fDeviceInterface->USBDeviceOpen());
    // Tells the catch block whether the interface got as far as being open, so that it closes only
    // what was opened.
    bool interfaceOpen = false;
    try {
        IOKitError::ThrowIfIOError(fInterfaceInterface->USBInterfaceOpen());
        interfaceOpen = true;
        UInt8 count = 0;
        IOKitError::ThrowIfIOError(fInterfaceInterface->GetNumEndpoints(&count));
        // 0 means "not found", which works because the pipes of an interface are counted from 1;
        // pipe 0 is the default control pipe.
        fBulkOutEndpoint = fBulkInEndpoint = fControlEndpoint = 0;
        for (UInt8 pipe = 1; pipe <= count; ++pipe) {
            UInt8 direction = 0, number = 0, type = 0, interval = 0;
            UInt16 packet = 0;
            IOKitError::ThrowIfIOError(
                fInterfaceInterface->GetPipeProperties(pipe, &direction, &number, &type, &packet, &interval));
            if (type == kUSBControl) {
                fControlEndpoint = pipe;
                SetErrorMessage(nullptr, FormatMessage("USBDevice::Open => found transferType == kUSBControl "
                                                       "fControlEndpoint => [0x%02x] out of [%i]",
                                                       pipe, int(count)));
            } else if (type == kUSBBulk && direction == kUSBIn) {
                // What is kept is the pipe's index, which the transfer calls take, not the
                // endpoint number. With several bulk pipes of one direction the last one stays.
                fBulkInEndpoint = pipe;
            } else if (type == kUSBBulk && direction == kUSBOut) {
                fBulkOutEndpoint = pipe;
            } else {
                // Other pipes, such as interrupt pipes, are logged and do not stop the open.
                SetErrorMessage(nullptr, "Unknown USB TransferType???");
            }
        }
        // Both directions are required: a unit with only a bulk out pipe fails to open.
        if (fBulkOutEndpoint == 0)
            throw LogicError("Can't find bulk out endpoint");
        if (fBulkInEndpoint == 0)
            throw LogicError("Can't find bulk in endpoint");
    } catch (...) {
        CloseInterfaces(interfaceOpen, true);
        // Back to 0, so that ClearPipeStalls touches no pipe after a failed open.
        fBulkOutEndpoint = fBulkInEndpoint = fControlEndpoint = 0;
        throw;
    }
    // Reached only when both bulk pipes were found, so a failed open does not mark the device as
    // open.
    AbstractDevice::Open();
}

void USBDevice::CloseInterfaces(bool interfaceOpen, bool deviceOpen) {
    // Only on the way out of a failed open: the first failure is the one reported.
    if (interfaceOpen)
        fInterfaceInterface->USBInterfaceClose();
    // The interface belongs to the device and is closed before it, the reverse of the order in
    // Open.
    if (deviceOpen)
        fDeviceInterface->USBDeviceClose();
}

void USBDevice::Close() {
    // Interface first, then device, as in CloseInterfaces, but here a failure is thrown to the
    // caller.
    IOKitError::ThrowIfIOError(fInterfaceInterface->USBInterfaceClose());
    IOKitError::ThrowIfIOError(fDeviceInterface->USBDeviceClose());
    AbstractDevice::Close();
}

// Requests

int USBDevice::DeviceRequest(IOUSBDevRequest& request) {
    // Failure leaves as an exception, so the return value is 0 whenever there is one. The call
    // fills in wLenDone, which the callers read.
    IOKitError::ThrowIfIOError(fDeviceInterface->DeviceRequest(request));
    return 0;
}

std::string USBDevice::GetDescriptor(int index) {
    UInt8 buffer[256] = {};
    IOUSBDevRequest request;
    // A standard request from device to host, GET_DESCRIPTOR. wValue holds the type, 3 for a
    // string, in its high byte and the index in its low byte, so index 1 gives 0x0301; wIndex asks
    // for US English.
    request.bmRequestType = 0x80;
    request.bRequest = 6;
    request.wValue = UInt16((3 << 8) | (index & 0xFF));
    request.wIndex = 0x0409;
    request.wLength = sizeof buffer;
    request.pData = buffer;
    DeviceRequest(request);
    // Without the two header bytes there is no valid length to go by, so the answer is an empty
    // string.
    if (request.wLenDone < 2)
        return {};
    return DescriptorText(buffer, request.wLenDone);
}

std::string USBDevice::GetSerialNumber() {
    UInt8 index = 0;
    // The device descriptor holds only the index of the string; the text takes a second request.
    // GetManufacturer and GetProduct work the same way.
    IOKitError::ThrowIfIOError(fDeviceInterface->USBGetSerialNumberStringIndex(&index));
    return GetDescriptor(index);
}

std::string USBDevice::GetManufacturer() {
    UInt8 index = 0;
    IOKitError::ThrowIfIOError(fDeviceInterface->USBGetManufacturerStringIndex(&index));
    return GetDescriptor(index);
}

std::string USBDevice::GetProduct() {
    UInt8 index = 0;
    IOKitError::ThrowIfIOError(fDeviceInterface->USBGetProductStringIndex(&index));
    return GetDescriptor(index);
}

void USBDevice::GetDeviceID(std::string* result) {
    // Asks for the printer's device id in two requests, first the two-byte length, then the whole
    // id. On the early returns `*result` keeps what the caller had in it.
    UInt8 configuration = 0, number = 0, alternate = 0;
    IOKitError::ThrowIfIOError(fInterfaceInterface->GetConfigurationValue(&configuration));
    IOKitError::ThrowIfIOError(fInterfaceInterface->GetInterfaceNumber(&number));
    IOKitError::ThrowIfIOError(fInterfaceInterface->GetAlternateSetting(&alternate));
    UInt8 prefix[2] = {};
    IOUSBDevRequest request;
    // A class request to an interface, from device to host; request 0 of the printer class is
    // GET_DEVICE_ID.
    request.bmRequestType = 0xA1;
    request.bRequest = 0;
    // The printer class counts configurations from 0; the value is kept as printers answer it.
    request.wValue = UInt16(configuration - 1);
    // Interface in the high byte, alternate setting in the low one: interface 1 with setting 0
    // gives 0x0100.
    request.wIndex = UInt16((number << 8) | alternate);
    request.wLength = 2;
    request.pData = prefix;
    IOKitError::ThrowIfIOError(fInterfaceInterface->ControlRequest(0, request));
    // The length comes high byte first and counts its own two bytes, so 2 or less means an id
    // without text.
    const UInt16 length = UInt16((prefix[0] << 8) | prefix[1]);
    if (request.wLenDone < 2 || length <= 2)
        return;
    std::vector<UInt8> buffer;
    try {
        // One byte more than the id, so that the terminator below fits even when `inner` equals
        // `length`.
        buffer.assign(std::size_t(length) + 1, 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    request.wLength = length;
    request.pData = buffer.data();
    // Cleared so that the 2 of the first request cannot pass for the count of the second.
    request.wLenDone = 0;
    IOKitError::ThrowIfIOError(fInterfaceInterface->ControlRequest(0, request));
    if (request.wLenDone <= 1)
        return;
    // The inner length is held to what was asked for and what came back, so a printer that claims more than it
    // sent never has bytes beyond its answer read.
    const std::size_t inner =
        std::min<std::size_t>({std::size_t((buffer[0] << 8) | buffer[1]), length, std::size_t(request.wLenDone)});
    // If 123 bytes were announced and asked for but 64 came, `inner` is 64 and the text is bytes 2
    // to 63.
    buffer[inner] = 0;
    const char* text = reinterpret_cast<const char*>(buffer.data() + 2);
    const std::string raw(text);
    cocoa::NSLog("The Raw USB->GetDeviceID String: \"" + raw + "\"");
    // A null `result` is allowed: the id is then only logged.
    if (result == nullptr)
        return;
    // Printable ASCII goes as it is; control and high bytes become "*" so that the id stays a plain text.
    std::string clean = raw;
    // The cast matters where char is signed: 0xE9 must compare as 233, not as a negative number. A
    // line feed, 10, becomes "*" too.
    std::replace_if(
        clean.begin(), clean.end(), [](char c) { return UInt8(c) < 32 || UInt8(c) > 126; }, '*');
    *result = clean;
}

// Transfers

UInt32 USBDevice::TimeOutMs() const {
    double seconds = Preferences::getDeviceTimeOut();
    // A limit of 0 or less means none; otherwise it can only shorten the preference: 30 seconds
    // with a limit of 2.5 gives 2,500 ms.
    if (fTimeOutLimit > 0)
        seconds = std::min(seconds, fTimeOutLimit);
    // Rounded up and held between 1 ms and 24 hours, so a tiny or zero setting does not become 0
    // and the result fits 32 bits.
    return UInt32(std::clamp(std::ceil(seconds * 1000.0), 1.0, 86400.0 * 1000.0));
}

void USBDevice::WriteBulkOut(void* data, unsigned long length) {
    if (!fIsOpen)
        IOKitError::ThrowIfIOError(kIOReturnNotOpen);
    const UInt8* bytes = static_cast<const UInt8*>(data);
    // Transfers of more than 4 GB go in parts; the pipe call takes a 32-bit count.
    while (length > 0) {
        // At most 1 GiB a part: 2.5 GiB goes out as 1, 1 and 0.5. The time-out applies to each
        // part, and a failure throws with the earlier parts already sent.
        const UInt32 part = UInt32(std::min<unsigned long>(length, 0x40000000ul));
        IOKitError::ThrowIfIOError(fInterfaceInterface->WritePipeTO(fBulkOutEndpoint, bytes, part, TimeOutMs(),
                                                                    [this] { return StopRequested(); }));
        bytes += part;
        length -= part;
    }
    MessageLog::LogMessage("done with USBDevice::WriteBulkOut");
}

unsigned long USBDevice::ReadBulkIn(void* buffer, unsigned long length) {
    if (!fIsOpen)
        IOKitError::ThrowIfIOError(kIOReturnNotOpen);
    // One read of at most 1 GiB. There is no loop as in WriteBulkOut, so the caller must go by the
    // returned count.
    UInt32 size = UInt32(std::min<unsigned long>(length, 0x40000000ul));
    IOKitError::ThrowIfIOError(fInterfaceInterface->ReadPipeTO(fBulkInEndpoint, buffer, size, TimeOutMs(),
                                                               [this] { return StopRequested(); }));
    MessageLog::LogMessage("done with USBDevice::ReadBulkIn");
    return size;
}

void USBDevice::ClearPipeStalls() {
    // A pipe that Open did not find is skipped. The results are not checked, so a failed clear
    // does not throw.
    if (fBulkOutEndpoint != 0)
        fInterfaceInterface->ClearPipeStallBothEnds(fBulkOutEndpoint);
    if (fBulkInEndpoint != 0)
        fInterfaceInterface->ClearPipeStallBothEnds(fBulkInEndpoint);
}

// Discovery

void USBDevice::SetBus(std::shared_ptr<IOUSBBus> bus) {
    // Must come before the assignment, because StopScanning stops whatever bus gUSBBus points to.
    // The new bus waits for ScanForDevices.
    StopScanning();
    gUSBBus = std::move(bus);
}

void USBDevice::SetListener(Listener listener) {
    gListener = std::move(listener);
}

void USBDevice::ScanForDevices() {
    // A second call while scanning does nothing, so units are not announced twice. If Start fails,
    // the flag stays false and a later call tries again.
    if (gScanning)
        return;
    if (!gUSBBus) {
        ReportEmptyHookSlot("USBDevice.bus");
        return;
    }
    gScanning = gUSBBus->Start([](std::unique_ptr<IOUSBDeviceInterface> device) { USBDeviceAdded(std::move(device)); },
                               [](UInt64 id, UInt32 message) { USBDeviceNotification(id, message); });
}

void USBDevice::StopScanning() {
    if (gScanning && gUSBBus)
        gUSBBus->Stop();
    gScanning = false;
}

void USBDevice::USBDeviceAdded(std::unique_ptr<IOUSBDeviceInterface> device) {
    if (!device)
        return;
    // Kept for the speed query, as the move below gives the ownership away. It may be used only
    // when `found` is set, since the USBDevice then holds the interface.
    IOUSBDeviceInterface* deviceInterface = device.get();
    std::unique_ptr<USBDevice> found;
    try {
        found = USBFindInterfaces(std::move(device));
    } catch (const Exception& e) {
        SetErrorMessage(nullptr, "USBDevice::USBDeviceAdded => " + e.GetExceptionText());
        return;
    }
    if (!found)
        return;
    UInt8 speed = kUSBDeviceSpeedFull;
    // The speed is reset on failure in case the call changed it; the printer list thus gets full
    // speed when the real one is not known.
    if (deviceInterface->GetDeviceSpeed(&speed) != kIOReturnSuccess)
        speed = kUSBDeviceSpeedFull;
    switch (speed) {
    case kUSBDeviceSpeedLow:
        SetErrorMessage(nullptr, "GetDeviceSpeed=> kUSBDeviceSpeedLow");
        break;
    case kUSBDeviceSpeedFull:
        SetErrorMessage(nullptr, "GetDeviceSpeed=> kUSBDeviceSpeedFull");
        break;
    case kUSBDeviceSpeedHigh:
        SetErrorMessage(nullptr, "GetDeviceSpeed=> kUSBDeviceSpeedHigh USB 2.0");
        break;
    default:
        SetErrorMessage(nullptr, "GetDeviceSpeed=> ?????");
        // An unknown value is passed on as full speed, so the listener sees only low, full or
        // high.
        speed = kUSBDeviceSpeedFull;
        break;
    }
    if (!gListener.added)
        return; // nobody takes printers: the device is freed
    // The callback runs inside the bus's notice dispatch: a failure while the printer list handles the unit (a
    // device id request that fails, for one) is logged, the unit is dropped, and the next notice still comes.
    // A device handed to the list and not given to a driver is freed by the list.
    try {
        gListener.added(std::move(found), speed);
    } catch (const Exception& e) {
        SetErrorMessage(nullptr, "USBDevice::USBDeviceAdded => the unit is left out: " + e.GetExceptionText());
    } catch (const std::exception& e) {
        SetErrorMessage(nullptr, std::string("USBDevice::USBDeviceAdded => the unit is left out: ") + e.what());
    }
}

std::unique_ptr<USBDevice> USBDevice::USBFindInterfaces(std::unique_ptr<IOUSBDeviceInterface> device) {
    UInt16 vendor = 0;
    // The vendor serves the log only: it neither accepts nor rejects a unit, and a failed query is
    // ignored.
    if (device->GetDeviceVendor(&vendor) == kIOReturnSuccess) {
        if (vendor == 0x040A)
            SetErrorMessage(nullptr, "Found the Kodak Device!!!");
        else if (vendor == 0x10CE)
            SetErrorMessage(nullptr, "Found the Shinko 2145 Device!!!");
    }
    std::unique_ptr<IOUSBInterfaceInterface> printerInterface;
    for (std::unique_ptr<IOUSBInterfaceInterface>& interface : device->CreateInterfaceInterfaces()) {
        UInt8 interfaceClass = 0;
        if (interface->GetInterfaceClass(&interfaceClass) == kIOReturnSuccess && interfaceClass == kUSBPrintingClass)
            printerInterface = std::move(interface); // the last printer interface wins
    }
    // What makes a unit a printer is an interface of the printing class. Without one, the device
    // is freed on return and USBDeviceAdded drops it quietly.
    if (!printerInterface)
        return nullptr;
    return std::make_unique<USBDevice>(std::move(device), std::move(printerInterface));
}

void USBDevice::USBDeviceNotification(UInt64 registryEntryID, UInt32 message) {
    if (message != kIOMessageServiceIsTerminated)
        return;
    USBDevice* device = nullptr;
    {
        std::lock_guard lock(gLiveLock);
        for (auto& entry : gLiveDevices)
            if (entry.first == registryEntryID) {
                // Taken before the erase, which invalidates `entry`; the break below keeps the
                // loop from going on over the changed vector.
                device = entry.second;
                // One removal notice per unit.
                std::erase_if(gLiveDevices, [device](const auto& e) { return e.second == device; });
                break;
            }
    }
    // Outside the lock, because a listener that deletes the device runs its destructor, which
    // takes gLiveLock itself.
    if (device != nullptr && gListener.removed)
        gListener.removed(device);
}
