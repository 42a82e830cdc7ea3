// Nelv-DataBurn: started by the station with the folder to burn. One copy runs at a time (the station refuses a
// CD print while it runs); the writer is the first one found, or the one NELV_DATABURN_DRIVE names (a libburn
// address, such as "stdio:/tmp/disc.iso" for a file standing in for a disc).
#include "databurn/DataBurn.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/posix/Environment.h"
#include "platform/processes/Processes.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    constexpr const char* kProgram = "Nelv-DataBurn";
    processes::SetOwnProgramName(kProgram);
    // The folder is the last argument that names one (the launcher may put its own options first).
    std::filesystem::path folder;
    for (int i = argc - 1; i >= 1 && folder.empty(); --i) {
        std::error_code ec;
        if (std::filesystem::is_directory(argv[i], ec))
            folder = argv[i];
    }
    if (folder.empty()) {
        std::fprintf(stderr, "%s: no folder to burn was given\n", kProgram);
        return 2;
    }
    std::string error;
    if (!processes::TakeInstanceLock(kProgram, &error)) {
        std::fprintf(stderr, "%s: another copy runs (%s)\n", kProgram, error.c_str());
        return 1;
    }
    const std::string drive = posix::EnvironmentValue("NELV_DATABURN_DRIVE");
    const std::filesystem::path station = processes::CommandSocketOf("Nelv-X");
    const discs::BurnOutcome outcome = databurn::BurnAndReport(folder, drive, [&](const std::string& status) {
        const ipc::CommandResult sent = ipc::PostCommand(station, ipc::AppleEvent{"burn", status, std::nullopt});
        if (!sent.delivered)
            std::fprintf(stderr, "%s: status %s not delivered: %s\n", kProgram, status.c_str(), sent.error.c_str());
    });
    processes::ReleaseInstanceLock(kProgram);
    return outcome == discs::BurnOutcome::kBurned ? 0 : 1;
}
