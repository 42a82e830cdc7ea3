// The disc-burning helper Nelv-DataBurn: it burns the folder the station hands it onto the CD writer and reports
// to the station, over the station's command interface, as the script commands 1801 to 1808 ('burn' 'st01' …):
// 1804 while the burn goes on, then 1801 ready, 1802 failed, 1803 not blank, 1805 no disc or 1808 no writer.
#pragma once

#include "platform/discs/DiscBurning.h"

#include <filesystem>
#include <functional>
#include <string>

namespace databurn {

// The status event id of an outcome ("st01" …).
std::string StatusOf(discs::BurnOutcome outcome);
// The disc's volume name for a folder: its name in capitals, letters, digits and '_' only, at most 32 characters
// ("NELV_CD" when nothing is left).
std::string VolumeNameOf(const std::filesystem::path& folder);

// Burns the folder onto the drive (libburn's address; empty: the first writer), telling `report` each status id:
// "st04" at the start and at each further quarter written, then the outcome's. The outcome.
discs::BurnOutcome BurnAndReport(const std::filesystem::path& folder, const std::string& drive,
                                 const std::function<void(const std::string& status)>& report);

} // namespace databurn
