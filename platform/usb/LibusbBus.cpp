// The libusb bus. One event thread handles libusb's events with a short time-out, so that it notices Stop; hotplug
// callbacks run on it and only hand the unit to the main run loop, where the unit is opened and its strings read
// (libusb advises against blocking work inside a hotplug callback).
#include "platform/usb/LibusbBus.h"

#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// How long one slice of a transfer may take before the stop request is asked again.
constexpr UInt32 kSliceMs = 200;

// Takes a libusb status, which is zero or negative. A byte count must be split off by the caller
// first, as DefaultPipeRequest does, because a positive number would land in the default case and
// read as kIOReturnError.
IOReturn FromLibusb(int error) {
    switch (error) {
    case LIBUSB_SUCCESS:
        return kIOReturnSuccess;
    case LIBUSB_ERROR_TIMEOUT:
        return kIOReturnTimeout;
    case LIBUSB_ERROR_NO_DEVICE:
        return kIOReturnNoDevice;
    case LIBUSB_ERROR_PIPE:
        return kIOUSBPipeStalled;
    case LIBUSB_ERROR_ACCESS:
        return kIOReturnNotPrivileged;
    case LIBUSB_ERROR_BUSY:
        return kIOReturnExclusiveAccess;
    case LIBUSB_ERROR_INVALID_PARAM:
        return kIOReturnBadArgument;
    case LIBUSB_ERROR_NO_MEM:
        return kIOReturnNoMemory;
    case LIBUSB_ERROR_OVERFLOW:
        return kIOReturnOverrun;
    case LIBUSB_ERROR_INTERRUPTED:
        return kIOReturnAborted;
    case LIBUSB_ERROR_NOT_FOUND:
        return kIOReturnNotFound;
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return kIOReturnUnsupported;
    default:
        return kIOReturnError;
    }
}

// Bus number above the low eight bits, device address in them: bus 3, address 5 gives 3 * 256 + 5
// = 773. It needs no open handle, so an arrival and the later removal of the same unit yield the
// same id.
UInt64 RegistryID(libusb_device* device) {
    return (UInt64(libusb_get_bus_number(device)) << 8) | libusb_get_device_address(device);
}

// The libusb context, ended with the last of its users: the bus, a unit that a driver still holds, a notice on its
// way to the main run loop. A unit can outlive the bus's Stop (at quit, a printing thread may still hold its
// device), and closing it after the context had ended would use freed memory.
struct Context {
    // Null when libusb_init failed; the destructor then has nothing to end.
    libusb_context* context = nullptr;

    ~Context() {
        if (context != nullptr)
            libusb_exit(context);
    }
};

// What the unit's device and interface interfaces share: the open handle, closed with the last of them.
struct Unit {
    std::shared_ptr<Context> context; // ends after the handle and the device below are given back
    // Carries a reference of its own, taken in Arrived and given back by the destructor.
    libusb_device* device = nullptr;
    // Null when the unit could not be opened. The unit still answers its ids and speed then, while
    // requests and USBInterfaceOpen fail with kIOReturnNotOpen.
    libusb_device_handle* handle = nullptr;
    libusb_device_descriptor descriptor{};
    std::string productName;

    // The handle goes before the device it was opened on. Members are destroyed after this body,
    // so the context reference is dropped last.
    ~Unit() {
        if (handle != nullptr)
            libusb_close(handle);
        if (device != nullptr)
            libusb_unref_device(device);
    }
};

// A copy of the descriptor's fields, since the configuration descriptor is freed as soon as the
// interface objects have been built.
struct Endpoint {
    UInt8 address;
    UInt8 attributes;
    UInt16 maxPacketSize;
    UInt8 interval;
};

// One alternate setting of one interface. Bulk transfers need a successful USBInterfaceOpen first;
// the getters and requests on the default pipe do not.
class LibusbInterface : public IOUSBInterfaceInterface {
public:
    // Everything needed from `d` is copied here, so the descriptor may be freed afterwards. The
    // order of the endpoints is kept because it defines the pipe numbers: pipe 1 is fEndpoints[0].
    LibusbInterface(std::shared_ptr<Unit> unit, UInt8 configurationValue, const libusb_interface_descriptor& d)
        : fUnit(std::move(unit)), fConfigurationValue(configurationValue), fNumber(d.bInterfaceNumber),
          fAlternate(d.bAlternateSetting), fClass(d.bInterfaceClass) {
        for (int i = 0; i < d.bNumEndpoints; ++i) {
            const libusb_endpoint_descriptor& e = d.endpoint[i];
            fEndpoints.push_back({e.bEndpointAddress, e.bmAttributes, e.wMaxPacketSize, e.bInterval});
        }
    }
    // An owner that drops the object without closing it still gives up the claim and hands the
    // interface back to the kernel driver. fUnit is a member, so the handle is still open at this
    // point.
    ~LibusbInterface() override {
        if (fClaimed)
            USBInterfaceClose();
    }

    // Works in three steps: detach the kernel driver, claim, select the alternate setting. A step
    // that fails undoes the ones before it, so after an error the interface is as free as it was
    // and the call can be repeated.
    IOReturn USBInterfaceOpen() override {
        if (fUnit->handle == nullptr)
            return kIOReturnNotOpen;
        if (fClaimed)
            return kIOReturnExclusiveAccess;
        // Just the answer 1 means that a driver is bound. 0 and the error codes, such as that of a
        // platform without this query, go straight on to the claim, which reports a real obstacle
        // itself.
        if (libusb_kernel_driver_active(fUnit->handle, fNumber) == 1) {
            const int detached = libusb_detach_kernel_driver(fUnit->handle, fNumber);
            cocoa::NSLog("USB: detached the kernel's printer driver from \"" + fUnit->productName + "\" (" +
                         (detached == 0 ? std::string("done") : std::string(libusb_error_name(detached))) + ")");
            if (detached != 0)
                return FromLibusb(detached);
            // Remembered so that Reattach gives back a driver that was taken away here, and does
            // nothing where none was bound.
            fDetached = true;
        }
        const int claimed = libusb_claim_interface(fUnit->handle, fNumber);
        if (claimed != 0) {
            Reattach();
            return FromLibusb(claimed);
        }
        // libusb wants the interface claimed before its setting is changed, hence the order. For
        // setting 0 no request is sent.
        if (fAlternate != 0) {
            const int set = libusb_set_interface_alt_setting(fUnit->handle, fNumber, fAlternate);
            if (set != 0) {
                libusb_release_interface(fUnit->handle, fNumber);
                Reattach();
                return FromLibusb(set);
            }
        }
        // Set after the last step that can fail: BulkAddress takes this flag as proof that the
        // handle is open and the setting selected.
        fClaimed = true;
        return kIOReturnSuccess;
    }

    IOReturn USBInterfaceClose() override {
        if (!fClaimed)
            return kIOReturnNotOpen;
        // Cleared before the release, so that the interface counts as closed even if the release
        // fails, and the destructor does not try again.
        fClaimed = false;
        const int released = libusb_release_interface(fUnit->handle, fNumber);
        // Comes after the release, because a kernel driver cannot be attached while the interface
        // is still claimed.
        Reattach();
        // A unit that was pulled out has nothing left to release, so closing it counts as done.
        return released == LIBUSB_ERROR_NO_DEVICE ? kIOReturnSuccess : FromLibusb(released);
    }

    IOReturn GetInterfaceClass(UInt8* value) override { return Answer(value, fClass); }
    IOReturn GetInterfaceNumber(UInt8* value) override { return Answer(value, fNumber); }
    IOReturn GetAlternateSetting(UInt8* value) override { return Answer(value, fAlternate); }
    IOReturn GetConfigurationValue(UInt8* value) override { return Answer(value, fConfigurationValue); }
    IOReturn GetNumEndpoints(UInt8* value) override { return Answer(value, UInt8(fEndpoints.size())); }

    // Answers from the copied descriptor, without asking the unit, and skips each output whose
    // pointer is null. An endpoint address of 0x82, for example, gives direction kUSBIn (the top
    // bit) and number 2 (the low four bits).
    IOReturn GetPipeProperties(UInt8 pipeRef, UInt8* direction, UInt8* number, UInt8* transferType,
                               UInt16* maxPacketSize, UInt8* interval) override {
        // Pipe 0 is the control pipe and has no entry in fEndpoints; letting it through would
        // index the vector at -1.
        if (pipeRef == 0 || pipeRef > fEndpoints.size())
            return kIOReturnBadArgument;
        const Endpoint& e = fEndpoints[pipeRef - 1];
        if (direction != nullptr)
            *direction = (e.address & LIBUSB_ENDPOINT_IN) != 0 ? kUSBIn : kUSBOut;
        if (number != nullptr)
            *number = e.address & 0x0F;
        if (transferType != nullptr)
            *transferType = e.attributes & 0x03; // the descriptor's codes are IOKit's
        if (maxPacketSize != nullptr)
            *maxPacketSize = e.maxPacketSize;
        if (interval != nullptr)
            *interval = e.interval;
        return kIOReturnSuccess;
    }

    // Goes to the unit's shared handle and so works without a claim.
    IOReturn ControlRequest(UInt8 pipeRef, IOUSBDevRequest& request) override {
        if (pipeRef != 0)
            return kIOReturnUnsupported;
        return DefaultPipeRequest(*fUnit, request);
    }

    // Sends the data in slices of at most kSliceMs, so that a stop request is noticed within about
    // 200 ms even when the time-out is long. A size of 0 succeeds without touching the bus. After
    // an error the caller does not learn how much had gone out.
    IOReturn WritePipeTO(UInt8 pipeRef, const void* buffer, UInt32 size, UInt32 timeoutMs,
                         const USBStopRequest& stop) override {
        UInt8 address = 0;
        if (const IOReturn bad = BulkAddress(pipeRef, false, address))
            return bad;
        auto* bytes = static_cast<unsigned char*>(const_cast<void*>(buffer));
        UInt32 sent = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (sent < size) {
            if (stop && stop())
                return kIOReturnAborted;
            const UInt32 slice = SliceUntil(deadline);
            // Zero must not reach libusb, which takes a time-out of 0 as unlimited. It also means
            // that a timeoutMs of 0 ends here before a byte is moved.
            if (slice == 0)
                return kIOReturnTimeout;
            int moved = 0;
            // libusb takes the length as an int; the cap of 2^30 bytes keeps a large UInt32 from
            // turning negative.
            const int chunk = int(std::min<UInt32>(size - sent, 1u << 30));
            const int result = libusb_bulk_transfer(fUnit->handle, address, bytes + sent, chunk, &moved, slice);
            // A slice that timed out may have moved part of its data. Counting it makes the next
            // slice go on behind it; otherwise those bytes would be sent twice.
            sent += UInt32(std::max(moved, 0));
            // The end of a slice is no failure; the overall deadline, checked at the top of the
            // loop, decides about the time-out.
            if (result != 0 && result != LIBUSB_ERROR_TIMEOUT)
                return FromLibusb(result);
        }
        return kIOReturnSuccess;
    }

    // Returns with the first data that arrives and does not wait to fill the buffer. Empty slices
    // are repeated until the deadline passes or the stop request is raised.
    IOReturn ReadPipeTO(UInt8 pipeRef, void* buffer, UInt32& size, UInt32 timeoutMs,
                        const USBStopRequest& stop) override {
        const UInt32 wanted = size;
        // Cleared before any check, so that a failing call reports a count of 0 and not the size
        // asked for.
        size = 0;
        UInt8 address = 0;
        if (const IOReturn bad = BulkAddress(pipeRef, true, address))
            return bad;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (stop && stop())
                return kIOReturnAborted;
            const UInt32 slice = SliceUntil(deadline);
            if (slice == 0)
                return kIOReturnTimeout;
            int moved = 0;
            const int result = libusb_bulk_transfer(fUnit->handle, address, static_cast<unsigned char*>(buffer),
                                                    int(std::min<UInt32>(wanted, 1u << 30)), &moved, slice);
            size = UInt32(std::max(moved, 0));
            // Data wins over the status: if 64 bytes came in before the slice timed out, the call
            // returns them as a success, since dropping them would lose part of the stream.
            if (size > 0 || (result != 0 && result != LIBUSB_ERROR_TIMEOUT))
                return size > 0 ? kIOReturnSuccess : FromLibusb(result);
            if (result == 0)
                return kIOReturnSuccess; // a zero-length packet
        }
    }

    IOReturn ClearPipeStallBothEnds(UInt8 pipeRef) override {
        if (pipeRef == 0 || pipeRef > fEndpoints.size())
            return kIOReturnBadArgument;
        return FromLibusb(libusb_clear_halt(fUnit->handle, fEndpoints[pipeRef - 1].address));
    }

    // Shared by ControlRequest and the device's DeviceRequest. pData must have room for wLength
    // bytes. The transfer is limited to 5000 ms and, unlike the bulk transfers, asks no stop
    // request.
    static IOReturn DefaultPipeRequest(Unit& unit, IOUSBDevRequest& request) {
        if (unit.handle == nullptr)
            return kIOReturnNotOpen;
        const int result =
            libusb_control_transfer(unit.handle, request.bmRequestType, request.bRequest, request.wValue,
                                    request.wIndex, static_cast<unsigned char*>(request.pData), request.wLength, 5000);
        // libusb answers with a negative error or the number of bytes moved. A short answer is a
        // success too: 2 bytes for a wLength of 4 gives wLenDone 2, so callers that need them all
        // must compare.
        request.wLenDone = result < 0 ? 0 : UInt32(result);
        return result < 0 ? FromLibusb(result) : kIOReturnSuccess;
    }

private:
    static IOReturn Answer(UInt8* out, UInt8 value) {
        if (out == nullptr)
            return kIOReturnBadArgument;
        *out = value;
        return kIOReturnSuccess;
    }

    // The time for the next slice, 0 once the deadline is reached. With 350 ms left it gives 200,
    // then about 150, then 0. Less than a whole millisecond is cut to 0 and ends the transfer.
    static UInt32 SliceUntil(std::chrono::steady_clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        return left <= 0 ? 0 : UInt32(std::min<long long>(left, kSliceMs));
    }

    // The gate of both bulk transfers: sets `address` on success alone. The claim is checked
    // first, so a closed interface answers kIOReturnNotOpen whatever the pipe number.
    IOReturn BulkAddress(UInt8 pipeRef, bool in, UInt8& address) const {
        if (!fClaimed)
            return kIOReturnNotOpen;
        if (pipeRef == 0 || pipeRef > fEndpoints.size())
            return kIOReturnBadArgument;
        const Endpoint& e = fEndpoints[pipeRef - 1];
        // The pipe must be a bulk one in the direction of the call: reading from an OUT endpoint,
        // or writing to an interrupt one, is a bad argument.
        if ((e.attributes & 0x03) != LIBUSB_TRANSFER_TYPE_BULK || ((e.address & LIBUSB_ENDPOINT_IN) != 0) != in)
            return kIOReturnBadArgument;
        address = e.address;
        return kIOReturnSuccess;
    }

    // Called on each way out after a detach. The flag is cleared first, so one detach leads to one
    // attach at most.
    void Reattach() {
        if (!fDetached)
            return;
        fDetached = false;
        libusb_attach_kernel_driver(fUnit->handle, fNumber);
    }

    std::shared_ptr<Unit> fUnit;
    UInt8 fConfigurationValue;
    UInt8 fNumber;
    UInt8 fAlternate;
    UInt8 fClass;
    // Indexed by pipeRef - 1.
    std::vector<Endpoint> fEndpoints;
    // True from a successful USBInterfaceOpen until USBInterfaceClose.
    bool fClaimed = false;
    bool fDetached = false;
};

// The handle was already opened when the unit arrived and is shared with the interface objects
// through Unit. Opening therefore just reports whether that worked, and closing leaves the handle
// alone, as interfaces may still be using it.
class LibusbDevice : public IOUSBDeviceInterface {
public:
    explicit LibusbDevice(std::shared_ptr<Unit> unit) : fUnit(std::move(unit)) {}

    IOReturn USBDeviceOpen() override { return fUnit->handle != nullptr ? kIOReturnSuccess : kIOReturnNotOpen; }
    IOReturn USBDeviceClose() override { return kIOReturnSuccess; }

    std::string GetRegistryName() override { return fUnit->productName; }
    // Still answers after the unit was pulled out, because Unit keeps its device reference.
    UInt64 GetRegistryEntryID() override { return RegistryID(fUnit->device); }
    IOReturn GetDeviceVendor(UInt16* value) override { return Answer(value, fUnit->descriptor.idVendor); }
    IOReturn GetDeviceProduct(UInt16* value) override { return Answer(value, fUnit->descriptor.idProduct); }
    IOReturn GetDeviceSpeed(UInt8* speed) override {
        if (speed == nullptr)
            return kIOReturnBadArgument;
        switch (libusb_get_device_speed(fUnit->device)) {
        case LIBUSB_SPEED_LOW:
            *speed = kUSBDeviceSpeedLow;
            break;
        case LIBUSB_SPEED_FULL:
            *speed = kUSBDeviceSpeedFull;
            break;
        case LIBUSB_SPEED_HIGH:
            *speed = kUSBDeviceSpeedHigh;
            break;
        // Leaves *speed untouched.
        case LIBUSB_SPEED_UNKNOWN:
            return kIOReturnUnsupported;
        // SuperSpeed and anything faster are reported alike, as IOUSBLib.h has no higher value.
        default:
            *speed = kUSBDeviceSpeedSuper;
            break;
        }
        return kIOReturnSuccess;
    }
    IOReturn USBGetManufacturerStringIndex(UInt8* value) override {
        return Answer(value, fUnit->descriptor.iManufacturer);
    }
    IOReturn USBGetProductStringIndex(UInt8* value) override { return Answer(value, fUnit->descriptor.iProduct); }
    IOReturn USBGetSerialNumberStringIndex(UInt8* value) override {
        return Answer(value, fUnit->descriptor.iSerialNumber);
    }

    IOReturn DeviceRequest(IOUSBDevRequest& request) override {
        return LibusbInterface::DefaultPipeRequest(*fUnit, request);
    }

    // Makes one object per alternate setting, not per interface: two interfaces with one and three
    // settings give four objects, of which three share an interface number. Each holds the Unit
    // and can outlive this device object.
    std::vector<std::unique_ptr<IOUSBInterfaceInterface>> CreateInterfaceInterfaces() override {
        std::vector<std::unique_ptr<IOUSBInterfaceInterface>> interfaces;
        libusb_config_descriptor* config = nullptr;
        // A unit without an active configuration is described by its first one. If that cannot be
        // read either, the list is empty.
        if (libusb_get_active_config_descriptor(fUnit->device, &config) != 0 &&
            libusb_get_config_descriptor(fUnit->device, 0, &config) != 0)
            return interfaces;
        for (int i = 0; i < config->bNumInterfaces; ++i) {
            const libusb_interface& inter = config->interface[i];
            for (int a = 0; a < inter.num_altsetting; ++a)
                interfaces.push_back(
                    std::make_unique<LibusbInterface>(fUnit, config->bConfigurationValue, inter.altsetting[a]));
        }
        libusb_free_config_descriptor(config);
        return interfaces;
    }

private:
    // T is deduced from both arguments, so the descriptor field must have exactly the type of the
    // output.
    template <class T> static IOReturn Answer(T* out, T value) {
        if (out == nullptr)
            return kIOReturnBadArgument;
        *out = value;
        return kIOReturnSuccess;
    }

    std::shared_ptr<Unit> fUnit;
};

// Three threads of control meet here: the caller of Start and Stop, the event thread, and the main
// run loop, which runs the blocks made by Post. A block may still be queued when the bus is
// stopped or destroyed, so it checks fAlive before it touches the bus.
class LibusbBus : public IOUSBBus, public std::enable_shared_from_this<LibusbBus> {
public:
    ~LibusbBus() override { Stop(); }

    bool Start(DeviceAdded added, DeviceTerminated terminated) override {
        // A bus that is already running keeps its first callbacks; the new ones are ignored.
        if (fContext != nullptr)
            return true;
        auto context = std::make_shared<Context>();
        const int init = libusb_init(&context->context);
        if (init != 0) {
            cocoa::NSLog(std::string("USB: libusb cannot start (") + libusb_error_name(init) + ")");
            // Keeps ~Context from calling libusb_exit on a context that was never set up.
            context->context = nullptr;
            return false;
        }
        // These members must be set before the callback is registered: with
        // LIBUSB_HOTPLUG_ENUMERATE, libusb calls Hotplug for the attached units during the
        // registration itself, and Post copies fContext and fAlive.
        fContext = std::move(context);
        fAdded = std::move(added);
        fTerminated = std::move(terminated);
        // A fresh flag for each start, so that blocks left over from an earlier run keep seeing
        // their own lowered flag after a restart.
        fAlive = std::make_shared<std::atomic<bool>>(true);
        if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0) {
            const int registered = libusb_hotplug_register_callback(
                fContext->context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                LIBUSB_HOTPLUG_ENUMERATE, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                &LibusbBus::Hotplug, this, &fHotplug);
            if (registered != 0)
                cocoa::NSLog(std::string("USB: no arrival notices (") + libusb_error_name(registered) + ")");
            else
                fHasHotplug = true;
        }
        if (!fHasHotplug) {
            // Without hotplug only the units attached now are found.
            libusb_device** list = nullptr;
            // A negative count is an error with no list; the loop then does nothing and there is
            // nothing to free.
            const ssize_t count = libusb_get_device_list(fContext->context, &list);
            for (ssize_t i = 0; i < count; ++i)
                Post(libusb_ref_device(list[i]), true);
            // The 1 drops the list's own references; the units posted above live on through the
            // extra one taken for each.
            if (count >= 0)
                libusb_free_device_list(list, 1);
        }
        // Reset before the thread starts, since an earlier Stop left it true and the loop would
        // end at once.
        fStop = false;
        fEvents = std::thread([this, context = fContext] {
            while (!fStop) {
                // 200 * 1000 microseconds, or 200 ms: about the longest that Stop waits for the
                // thread to see fStop.
                timeval wait{0, 200 * 1000};
                libusb_handle_events_timeout_completed(context->context, &wait, nullptr);
            }
        });
        return true;
    }

    // May be called repeatedly, and the destructor calls it as well. The order matters: queued
    // blocks are disarmed, no new notices are taken, the thread is joined, and then the bus's
    // context reference is given up.
    void Stop() override {
        if (fContext == nullptr)
            return;
        fAlive->store(false);
        if (fHasHotplug)
            libusb_hotplug_deregister_callback(fContext->context, fHotplug);
        fHasHotplug = false;
        fStop = true;
        if (fEvents.joinable())
            fEvents.join();
        // libusb ends here unless a driver still holds a unit; then it ends when the last unit is let go.
        fContext.reset();
    }

private:
    // A static function because libusb takes a plain C callback; `self` is the bus given at
    // registration. The added reference keeps the device valid until the main run loop has dealt
    // with it.
    static int Hotplug(libusb_context*, libusb_device* device, libusb_hotplug_event event, void* self) {
        static_cast<LibusbBus*>(self)->Post(libusb_ref_device(device), event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
        return 0; // stay registered
    }

    // Hands an arrival or a removal to the main run loop; the reference on `device` travels with it.
    void Post(libusb_device* device, bool arrived) {
        // The flag and the context are copied into the block, because `this` may be gone by the
        // time it runs.
        std::shared_ptr<std::atomic<bool>> alive = fAlive;
        const bool posted = cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
            [this, alive, context = fContext, device, arrived] {
                if (alive->load()) {
                    if (arrived)
                        Arrived(context, device);
                    else
                        fTerminated(RegistryID(device), kIOMessageServiceIsTerminated);
                }
                // Dropped whether or not the bus was still alive, and while the captured context
                // still exists.
                libusb_unref_device(device);
            },
            false);
        // A block that was not accepted cannot drop the reference, so it is dropped here.
        if (!posted)
            libusb_unref_device(device);
    }

    // Builds the Unit and passes it to the client. It runs on the main run loop, where opening the
    // unit and reading its name may block.
    void Arrived(const std::shared_ptr<Context>& context, libusb_device* device) {
        auto unit = std::make_shared<Unit>();
        unit->context = context;
        // A second reference, because the block in Post drops its own once this returns.
        unit->device = libusb_ref_device(device);
        // Without a descriptor the unit has no ids to offer and is not reported; ~Unit gives the
        // reference back.
        if (libusb_get_device_descriptor(device, &unit->descriptor) != 0)
            return;
        const int opened = libusb_open(device, &unit->handle);
        if (opened != 0) {
            // The unit is still reported: its name stays empty, and opening it fails later with the reason.
            unit->handle = nullptr;
            cocoa::NSLog(std::string("USB: cannot open the unit ") + std::to_string(RegistryID(device)) + " (" +
                         libusb_error_name(opened) + ")");
        } else if (unit->descriptor.iProduct != 0) {
            unsigned char name[256] = {};
            const int length =
                libusb_get_string_descriptor_ascii(unit->handle, unit->descriptor.iProduct, name, sizeof name - 1);
            // A negative length is an error and leaves the name empty. The name is cut at 255
            // bytes, one less than the array.
            if (length > 0)
                unit->productName.assign(reinterpret_cast<const char*>(name), std::size_t(length));
        }
        fAdded(std::make_unique<LibusbDevice>(std::move(unit)));
    }

    // Not null exactly while the bus is started; Start and Stop both test it.
    std::shared_ptr<Context> fContext;
    libusb_hotplug_callback_handle fHotplug = 0;
    // Tells whether fHotplug is a valid registration to take back in Stop.
    bool fHasHotplug = false;
    // Atomic because Stop sets it while the event thread reads it.
    std::atomic<bool> fStop{false};
    std::thread fEvents;
    DeviceAdded fAdded;
    DeviceTerminated fTerminated;
    std::shared_ptr<std::atomic<bool>> fAlive;
};

} // namespace

// The bus comes back unstarted; no unit is reported before Start.
std::shared_ptr<IOUSBBus> MakeLibusbBus() {
    return std::make_shared<LibusbBus>();
}
