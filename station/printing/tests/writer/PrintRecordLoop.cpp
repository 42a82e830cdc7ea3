// A test-only program: records package prints (the print log's line and the package count, as the print dispatcher
// does) one after the other, for the test that kills it at random moments. Each print recorded whole is announced
// on standard output by its number. Arguments: the folder-ID registry file, the spool folder, the log folder, the
// local time to start at (seconds since 1904), the number of the first print and how many to record.
#include "platform/files/Files.h"
#include "platform/testing/VirtualClock.h"
#include "prefs/LogFilePrefs.h"
#include "prefs/PrintServerPrefs.h"
#include "station/printcount/PrintLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

// The quantity of print n: 1, 2 or 3.
static SInt16 QuantityOf(long n) {
    return SInt16(1 + n % 3);
}

int main(int argc, char** argv) {
    if (argc != 7)
        return 2;
    files::SetFolderRegistryFile(argv[1]);
    SInt16 volume = 0;
    SInt32 spool = 0;
    if (!files::FolderID(argv[2], &volume, &spool))
        return 3;
    getMyPrintServerPrefs()->spoolVRefNum = volume;
    getMyPrintServerPrefs()->spoolDirID = spool;
    const fs::path logs = argv[3];
    SInt16 parentVolume = 0;
    SInt32 parent = 0;
    if (!files::FolderID(logs.parent_path(), &parentVolume, &parent))
        return 4;
    tLogFilePrefs& log = *getMyLogFilePrefs();
    FSSpec folder{};
    if (FSMakeFSSpec(parentVolume, parent, CStr255_AC(logs.filename().string()), &folder) != noErr)
        return 5;
    log.logFolder.vRefNum = folder.vRefNum;
    log.logFolder.parID = folder.parID;
    std::memcpy(log.logFolder.name, folder.name, sizeof folder.name);
    const char* location = "Booth";
    log.locationName[0] = UInt8(std::strlen(location));
    std::memcpy(log.locationName + 1, location, log.locationName[0]);
    log.printLogEnabled = 1;
    auto clock = std::make_shared<VirtualClock>();
    clock->setLocalDate(UInt32(std::strtoul(argv[4], nullptr, 10)));
    SetClock(clock);
    const long first = std::atol(argv[5]);
    const long count = std::atol(argv[6]);
    for (long n = first; n < first + count; ++n) {
        recordPackagePrint(3, QuantityOf(n), [&] { writeLog(kPrintLogPackageLine, 0, 0, 3, QuantityOf(n)); });
        std::printf("%ld\n", n);
        std::fflush(stdout);
        clock->advance(60);
    }
    return 0;
}
