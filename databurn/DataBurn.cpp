/*
 * Runs one disc burn and turns its progress and outcome into short status strings: BurnAndReport
 * names the volume after the folder, and StatusOf supplies the last string it reports.
 */
#include "databurn/DataBurn.h"

#include <cctype>
#include <cstdio>

namespace databurn {

std::string StatusOf(discs::BurnOutcome outcome) {
    switch (outcome) {
    case discs::BurnOutcome::kBurned:
        return "st01";
    case discs::BurnOutcome::kNotBlank:
        return "st03";
    case discs::BurnOutcome::kNoDisc:
        return "st05";
    case discs::BurnOutcome::kNoDrive:
        return "st08";
    case discs::BurnOutcome::kFailed:
        // Leaves the switch for the return below, which also catches a value outside the listed
        // cases.
        break;
    }
    return "st02";
}

std::string VolumeNameOf(const std::filesystem::path& folder) {
    std::string name;
    // Unsigned, because std::isalnum is undefined for negative values other than EOF.
    for (unsigned char c : folder.filename().string()) {
        if (name.size() == 32)
            break;
        // Bytes matching neither branch are dropped: "Anna & Ben-2" becomes ANNA__BEN_2.
        if (std::isalnum(c))
            name += char(std::toupper(c));
        else if (c == ' ' || c == '_' || c == '-')
            name += '_';
    }
    return name.empty() ? std::string("NELV_CD") : name;
}

discs::BurnOutcome BurnAndReport(const std::filesystem::path& folder, const std::string& drive,
                                 const std::function<void(const std::string& status)>& report) {
    report("st04");
    int quarter = 0;
    std::string why;
    const discs::BurnOutcome outcome = discs::BurnFolder(
        folder, VolumeNameOf(folder), drive,
        [&](int percent) {
            // The station shows the burn going on; a report a quarter is enough for that.
            if (percent / 25 > quarter && percent < 100) {
                // Remembers the last quarter told: 30 percent gives 1 and reports, 49 stays
                // silent, 60 gives 2; 100 is left to the final status.
                quarter = percent / 25;
                report("st04");
            }
        },
        &why);
    if (outcome != discs::BurnOutcome::kBurned)
        std::fprintf(stderr, "Nelv-DataBurn: %s\n", why.c_str());
    report(StatusOf(outcome));
    return outcome;
}

} // namespace databurn
