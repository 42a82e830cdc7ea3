// The SCSI generic bus. A command is one SG_IO on the unit's node, bounded by its time-out. The walk of sysfs runs
// on the calling thread; udev's monitor is read by a thread of its own that wakes every 200 ms to notice Stop and
// only hands what it saw to the main run loop, where the unit is checked and reported.
#include "platform/scsi/SGBus.h"

#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The host adapter's and the generic driver's codes for a command the time-out ended, and for a unit that went.
constexpr unsigned kHostNoConnect = 0x01;
constexpr unsigned kHostTimeOut = 0x03;
constexpr unsigned kHostBadTarget = 0x04;
constexpr unsigned kDriverTimeOut = 0x06;

// Strips spaces, newlines and NUL bytes from the end only, so blanks inside a name such as "AB 12
// " stay and the result is "AB 12". A text of nothing but these characters comes back empty.
std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// Reads the first line only. A file that is missing or cannot be read gives an empty string rather
// than an error, which ListSCSIGenericUnits takes as an unknown type or an empty name.
std::string ReadAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return TrimRight(text);
}

// Owns the descriptor it is given: it is closed with the object, so nobody else may close it.
class SGTaskDeviceInterface : public SCSITaskDeviceInterface {
public:
    explicit SGTaskDeviceInterface(int fd) : fFD(fd) {}
    ~SGTaskDeviceInterface() override { ::close(fFD); }

    // The return code tells whether the command got through, and result.taskStatus what the unit
    // said about it. A CHECK CONDITION therefore comes back with kIOReturnSuccess when the host
    // reported no error, and callers have to look at both.
    IOReturn ExecuteTaskSync(const SCSITask& task, SCSITaskResult& result) override {
        result = {};
        const bool goodLength =
            task.cdbLength == 6 || task.cdbLength == 10 || task.cdbLength == 12 || task.cdbLength == 16;
        // Everything is checked before the ioctl, so a bad task never reaches the unit. The upper
        // bound is there because dxfer_len is an unsigned int, and a longer length would be cut
        // off by the cast below.
        if (task.cdb == nullptr || !goodLength || (task.length != 0 && task.data == nullptr) || task.length > UINT_MAX)
            return kIOReturnBadArgument;
        UInt8 cdb[16] = {};
        std::memcpy(cdb, task.cdb, task.cdbLength);
        UInt8 sense[32] = {};
        sg_io_hdr_t io{};
        io.interface_id = 'S';
        io.cmd_len = task.cdbLength;
        io.cmdp = cdb;
        io.mx_sb_len = sizeof sense;
        io.sbp = sense;
        // The time-out is in milliseconds; 0 is raised to 1 so that the header never carries a
        // zero time-out.
        io.timeout = std::max<UInt32>(task.timeoutMs, 1);
        // Either a zero length or the direction None means no data phase, so a buffer passed along
        // with None is neither read nor written.
        if (task.length == 0 || task.direction == SCSIDataDirection::None) {
            io.dxfer_direction = SG_DXFER_NONE;
        } else {
            io.dxfer_direction =
                task.direction == SCSIDataDirection::FromInitiatorToTarget ? SG_DXFER_TO_DEV : SG_DXFER_FROM_DEV;
            io.dxfer_len = unsigned(task.length);
            io.dxferp = task.data;
        }
        // A negative answer means that the driver did not carry out the request, so the status
        // fields of the header say nothing and errno alone decides. The result then keeps its
        // defaults, GOOD and 0 bytes, and must not be read as the unit's answer.
        if (::ioctl(fFD, SG_IO, &io) < 0) {
            const int error = errno;
            if (error == ENODEV || error == ENXIO)
                return kIOReturnNoDevice;
            if (error == ENOMEM)
                return kIOReturnNoMemory;
            if (error == EPERM || error == EACCES)
                return kIOReturnNotPrivileged;
            if (error == EINVAL || error == ENOTTY)
                return kIOReturnUnsupported; // not a SCSI generic node
            return kIOReturnError;
        }
        // resid is the part of the buffer that was not moved: with 512 bytes asked for and a resid
        // of 12, 500 were moved. A resid larger than the request counts as nothing moved instead
        // of wrapping around.
        const UInt64 moved = io.dxfer_len >= unsigned(std::max(io.resid, 0)) ? io.dxfer_len - unsigned(io.resid) : 0;
        result.transferCount = io.dxfer_direction == SG_DXFER_NONE ? 0 : moved;
        result.taskStatus = io.status;
        // Copied before the error returns below, so the caller gets the sense data whatever the
        // outcome. At most 18 of the 32 bytes received go out, as the caller's buffer holds no
        // more; fewer leave the rest of it untouched.
        if (io.sb_len_wr > 0 && task.sense != nullptr)
            std::memcpy(task.sense, sense, std::min<std::size_t>(io.sb_len_wr, kSenseDefaultSize));
        // Must come before the general host check, which would turn a time-out into
        // kIOReturnDeviceError. Only the low four bits of the driver status hold the code, so 0x16
        // counts as 0x06.
        if (io.host_status == kHostTimeOut || (io.driver_status & 0x0F) == kDriverTimeOut) {
            result.taskStatus = kSCSITaskStatus_TaskTimeoutOccurred;
            return kIOReturnTimeout;
        }
        if (io.host_status == kHostNoConnect || io.host_status == kHostBadTarget)
            return kIOReturnNoDevice;
        if (io.host_status != 0)
            return kIOReturnDeviceError;
        // A short transfer is an underrun only if the unit answered GOOD. With any other status
        // that status explains the missing bytes, and the call goes on to answer success.
        if (result.taskStatus == kSCSITaskStatus_GOOD && io.dxfer_direction != SG_DXFER_NONE && io.resid > 0)
            return kIOReturnUnderrun;
        return kIOReturnSuccess;
    }

private:
    int fFD;
};

class SGService : public SCSIService {
public:
    SGService(fs::path node, UInt64 id) : fNode(std::move(node)), fID(id) {}

    // Each call opens the node anew, and the interface returned owns that descriptor, so it may
    // outlive the service.
    std::unique_ptr<SCSITaskDeviceInterface> CreateTaskDeviceInterface(IOReturn& error) override {
        // Exclusive access is not asked for: another program may hold the unit as well.
        const int fd = ::open(fNode.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            error = errno == ENOENT || errno == ENODEV || errno == ENXIO ? kIOReturnNoDevice
                    : errno == EACCES || errno == EPERM                  ? kIOReturnNotPrivileged
                    : errno == EBUSY                                     ? kIOReturnExclusiveAccess
                                                                         : kIOReturnError;
            return nullptr;
        }
        // SG_IO itself blocks; the node is opened without blocking only so that the open never waits.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        error = kIOReturnSuccess;
        return std::make_unique<SGTaskDeviceInterface>(fd);
    }
    UInt64 GetRegistryEntryID() const override { return fID; }
    std::string GetPath() const override { return fNode.string(); }

private:
    fs::path fNode;
    UInt64 fID;
};

// Has to be held by a shared_ptr, as MakeSGBus does: StartMonitor takes a weak reference to it,
// and without an owner every udev notice would be dropped.
class SGBus : public SCSIBus, public std::enable_shared_from_this<SGBus> {
public:
    explicit SGBus(SGBusPaths paths) : fPaths(std::move(paths)) {}
    ~SGBus() override { Stop(); }

    // Stop comes first because a running monitor thread has to be joined before fMonitorThread can
    // be assigned again. The monitor is opened before the walk so that a unit arriving during the
    // walk is not missed; such a unit can be offered twice, with the same ID.
    bool Start(DeviceAdded added, DeviceTerminated terminated) override {
        Stop();
        fAdded = std::move(added);
        fTerminated = std::move(terminated);
        *fRunning = true;
        if (fPaths.watchUdev)
            StartMonitor();
        for (const SGUnitInfo& unit : ListSCSIGenericUnits(fPaths))
            Offer(unit);
        return true;
    }

    // The order matters: the thread uses the monitor through a plain pointer, so it is told to end
    // and joined before the monitor is released, and the monitor goes before its udev context. The
    // join can take about 200 ms, the length of one poll. Calling it again, or without a Start,
    // does nothing.
    void Stop() override {
        *fRunning = false;
        if (fMonitorThread.joinable())
            fMonitorThread.join();
        if (fMonitor != nullptr) {
            udev_monitor_unref(fMonitor);
            fMonitor = nullptr;
        }
        if (fUdev != nullptr) {
            udev_unref(fUdev);
            fUdev = nullptr;
        }
    }

private:
    // Shared by the first walk and by later arrivals, so both apply the same filter on the
    // peripheral type.
    void Offer(const SGUnitInfo& unit) {
        if (!IsSCSITaskUserClientType(unit.peripheralType))
            return;
        const std::optional<UInt64> id = SGRegistryEntryID(unit.name);
        if (!id)
            return;
        cocoa::NSLog("SCSI: found \"" + unit.vendor + " " + unit.model + "\" at " + unit.node.string());
        if (fAdded)
            fAdded(MakeSGService(unit.node, *id));
    }

    void StartMonitor() {
        fUdev = udev_new();
        // The "udev" source delivers events after the udev daemon has handled them, rather than
        // straight from the kernel, so the device node has been set up by then.
        if (fUdev != nullptr)
            fMonitor = udev_monitor_new_from_netlink(fUdev, "udev");
        // On failure no thread is started, and whatever was created stays in the fields for Stop
        // to release.
        if (fMonitor == nullptr ||
            udev_monitor_filter_add_match_subsystem_devtype(fMonitor, "scsi_generic", nullptr) < 0 ||
            udev_monitor_enable_receiving(fMonitor) < 0) {
            cocoa::NSLog("SCSI: udev cannot be watched; units that arrive later are not found");
            return;
        }
        const int fd = udev_monitor_get_fd(fMonitor);
        // The thread holds the bus only weakly and never locks it itself. The last reference
        // therefore cannot go away on this thread, where the destructor's Stop would have to join
        // its own caller.
        std::weak_ptr<SGBus> self = weak_from_this();
        std::shared_ptr<std::atomic<bool>> running = fRunning;
        udev_monitor* monitor = fMonitor;
        fMonitorThread = std::thread([self, running, monitor, fd] {
            while (*running) {
                pollfd p{fd, POLLIN, 0};
                // Both a time-out and a failed poll go back to the test of the flag.
                if (::poll(&p, 1, 200) <= 0)
                    continue;
                udev_device* device = udev_monitor_receive_device(monitor);
                if (device == nullptr)
                    continue;
                const char* action = udev_device_get_action(device);
                const char* name = udev_device_get_sysname(device);
                // The strings belong to the device, so they are copied before it is released.
                const std::string what = action != nullptr ? action : "";
                const std::string sysname = name != nullptr ? name : "";
                udev_device_unref(device);
                if (what != "add" && what != "remove")
                    continue;
                cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
                    [self, running, what, sysname] {
                        // The bus may have been stopped or destroyed while this block was queued,
                        // so both are checked again here, on the main run loop.
                        std::shared_ptr<SGBus> bus = self.lock();
                        if (bus && *running)
                            bus->Notice(what, sysname);
                    },
                    false);
            }
        });
    }

    // A removal is reported from the name alone, since the sysfs entry may already be gone and its
    // type unreadable. It therefore also comes for units that Offer left out, and the receiver
    // must expect IDs it has never seen. An arrival walks sysfs again to get the type and the
    // names.
    void Notice(const std::string& action, const std::string& name) {
        const std::optional<UInt64> id = SGRegistryEntryID(name);
        if (!id)
            return;
        if (action == "remove") {
            if (fTerminated)
                fTerminated(*id, kIOMessageServiceIsTerminated);
            return;
        }
        for (const SGUnitInfo& unit : ListSCSIGenericUnits(fPaths))
            if (unit.name == name)
                Offer(unit);
    }

    SGBusPaths fPaths;
    DeviceAdded fAdded;
    DeviceTerminated fTerminated;
    // Shared with the thread and the queued blocks, so the flag can still be read after the bus is
    // gone.
    std::shared_ptr<std::atomic<bool>> fRunning = std::make_shared<std::atomic<bool>>(false);
    udev* fUdev = nullptr;
    udev_monitor* fMonitor = nullptr;
    std::thread fMonitorThread;
};

} // namespace

// The limit of 12 characters leaves at most ten digits, which cannot overflow 64 bits. For "sg12"
// the number goes from 0 to 1 to 12; "sg" alone and "sda" give nothing.
std::optional<UInt64> SGRegistryEntryID(const std::string& name) {
    if (name.size() < 3 || name.size() > 12 || name.compare(0, 2, "sg") != 0)
        return std::nullopt;
    UInt64 number = 0;
    for (std::size_t i = 2; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return std::nullopt;
        number = number * 10 + UInt64(name[i] - '0');
    }
    return number;
}

bool IsSCSITaskUserClientType(int peripheralType) {
    switch (peripheralType) {
    case 0x00: // direct access (sd)
    case 0x01: // sequential access (st)
    case 0x04: // write once (sd)
    case 0x05: // CD/DVD (sr)
    case 0x07: // optical memory (sd)
    case 0x08: // medium changer (ch)
    case 0x0C: // storage array
    case 0x0D: // enclosure services (ses)
    case 0x0E: // simplified direct access (sd)
        return false;
    // Also takes -1, so a unit whose type could not be read is offered rather than hidden.
    default:
        return true;
    }
}

std::vector<SGUnitInfo> ListSCSIGenericUnits(const SGBusPaths& paths) {
    std::vector<SGUnitInfo> units;
    std::error_code ec;
    const fs::path folder = paths.sysfsRoot / "class" / "scsi_generic";
    // The error code form does not throw: a missing folder gives an empty list, and an error on
    // the way ends the walk with the units found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        SGUnitInfo unit;
        unit.name = it->path().filename().string();
        if (!SGRegistryEntryID(unit.name))
            continue;
        unit.node = paths.deviceRoot / unit.name;
        const fs::path device = it->path() / "device";
        const std::string type = ReadAttribute(device / "type");
        // Digits only and at most three of them, so stoi cannot throw. "6" becomes 6; anything
        // else leaves the type at -1.
        if (!type.empty() && std::all_of(type.begin(), type.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            type.size() < 4)
            unit.peripheralType = std::stoi(type);
        unit.vendor = ReadAttribute(device / "vendor");
        unit.model = ReadAttribute(device / "model");
        units.push_back(std::move(unit));
    }
    // Compares numbers, not text, so sg2 comes before sg10. The optional can be dereferenced
    // because the walk has skipped every name without a number.
    std::sort(units.begin(), units.end(), [](const SGUnitInfo& a, const SGUnitInfo& b) {
        return *SGRegistryEntryID(a.name) < *SGRegistryEntryID(b.name);
    });
    return units;
}

// Does not touch the node; a wrong path shows only when the task device interface is created.
std::shared_ptr<SCSIService> MakeSGService(const fs::path& node, UInt64 registryEntryID) {
    return std::make_shared<SGService>(node, registryEntryID);
}

std::shared_ptr<SCSIBus> MakeSGBus(SGBusPaths paths) {
    return std::make_shared<SGBus>(std::move(paths));
}
