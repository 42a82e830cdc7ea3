// The SCSI units of this machine through the kernel's SCSI generic driver: the units are found by walking the
// scsi_generic class in sysfs and told apart by the peripheral type of their INQUIRY data (units a kernel driver
// serves, such as disks, tapes and optical drives, are left alone); commands go through SG_IO on the /dev/sg node;
// arrival and removal come from udev and are reported on the main run loop.
#pragma once

#include "platform/scsi/SCSITaskLib.h"

#include <filesystem>
#include <optional>
#include <vector>

struct SGBusPaths {
    std::filesystem::path sysfsRoot = "/sys";  // holds class/scsi_generic
    std::filesystem::path deviceRoot = "/dev"; // holds the sg nodes
    bool watchUdev = true;                     // tests of the walk leave udev alone
};

// One scsi_generic entry as the walk sees it.
struct SGUnitInfo {
    std::string name; // "sg3"
    std::filesystem::path node;
    int peripheralType = -1;   // INQUIRY byte 0, bits 0-4, as sysfs reports it; -1 unknown
    std::string vendor, model; // as sysfs reports them, trailing blanks removed
};

// The entries of <sysfsRoot>/class/scsi_generic, in the order of their numbers.
std::vector<SGUnitInfo> ListSCSIGenericUnits(const SGBusPaths& paths);
// True for the peripheral types no kernel driver takes (printers, processors, scanners, communication devices and
// units of unknown type): the units the print center may talk to.
bool IsSCSITaskUserClientType(int peripheralType);
// The service of the node (a test points it at any file that takes SG_IO, or at one that does not).
std::shared_ptr<SCSIService> MakeSGService(const std::filesystem::path& node, UInt64 registryEntryID);
// The registry entry of an sg name ("sg12" is 12); nothing for a name that is not one.
std::optional<UInt64> SGRegistryEntryID(const std::string& name);

// The machine's SCSI generic units.
std::shared_ptr<SCSIBus> MakeSGBus(SGBusPaths paths = {});
