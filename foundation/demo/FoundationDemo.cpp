// Runs the foundation on sample data it makes itself: picture file names in a sitting folder, a stored media
// table written big-endian and read back, a setting kept in the user defaults, and a message shown through the
// alert presenter (without a display it goes to standard error and the log file).

#include "foundation/ByteOrder.h"
#include "foundation/Messages.h"
#include "foundation/StoredRecords.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeStrings.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Counted by check() and read at the end of main(), where it decides the closing line and the exit
// status.
int gFailures = 0;

// A failure is counted, not thrown, so the later steps still run and one run reports every failed
// check.
void check(bool ok, const std::string& what) {
    std::cout << (ok ? "  ok    " : "  FAIL  ") << what << "\n";
    if (!ok)
        ++gFailures;
}

// The files are created first and looked up afterwards in a second loop, so each specification is
// made for a file that exists.
void pictureNames(const fs::path& work) {
    std::cout << "Picture names in a sitting folder:\n";
    fs::path sitting = work / "Sitting 12";
    fs::create_directories(sitting);
    const char* names[] = {"Sitting 12_0001.jpg", "Sitting 12_0002.jpg", "Sitting 12_0010.jpg",
                           "A picture with a name longer than thirty-one characters_0011.jpg"};
    for (const char* name : names)
        std::ofstream(sitting / name) << "sample picture";

    for (const char* name : names) {
        FSSpec spec;
        OSErr err = myMakeFSSpecFromPath((sitting / name).c_str(), &spec);
        CStr255_AC full = GetFullFileName(spec);
        // The image number is the digit run before the extension.
        Str255 pname;
        ctopStrcpy(pname, full.ToString().c_str());
        // A Pascal string: length 1, then the dot.
        unsigned char dot[] = {1, '.'};
        SInt16 dotPos = FindPosInReverse(dot, pname);
        // Positions count from 1. In "Sitting 12_0001.jpg" the dot is at 16, so the first 15
        // characters, "Sitting 12_0001", are kept. Without a dot the whole name is used, its
        // length being in pname[0].
        CStr255_AC base = CStr255_AC(pname).Copy(1, dotPos > 0 ? size_t(dotPos - 1) : size_t(pname[0]));
        SInt32 number = ConvertCStrToLong(base, 4);
        std::cout << "    " << MacRomanToUTF8(full.View()) << "  -> image number " << number << "\n";
        check(err == noErr && number > 0, std::string("file specification and number of ") + name);
    }
}

void storedRecord(const fs::path& work) {
    std::cout << "A media table stored big-endian:\n";
    tDefaultMediaTypePref table{};
    // Gives 03 0A 11 18 and so on. Neighbouring bytes differ, so a turned field shows.
    for (size_t i = 0; i < sizeof(table); ++i)
        reinterpret_cast<unsigned char*>(&table)[i] = static_cast<unsigned char>(i * 7 + 3);
    // The conversion works in place, so the comparison at the end needs a copy taken before it.
    tDefaultMediaTypePref original = table;

    swapFromHost_AllMediaData(table, true);
    fs::path file = work / "media.dat";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened for reading.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(&table), sizeof(table));

    tDefaultMediaTypePref readBack{};
    std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(&readBack), sizeof(readBack));
    // Points into readBack, so the bytes must be printed before swapAllMediaData turns them back.
    // The first two words, 03 0A and 11 18 in memory, are stored as 0A 03 18 11.
    const auto* stored = reinterpret_cast<const unsigned char*>(&readBack);
    std::printf("    first stored bytes: %02X %02X %02X %02X (in memory: %02X %02X %02X %02X)\n", stored[0], stored[1],
                stored[2], stored[3], reinterpret_cast<unsigned char*>(&original)[0],
                reinterpret_cast<unsigned char*>(&original)[1], reinterpret_cast<unsigned char*>(&original)[2],
                reinterpret_cast<unsigned char*>(&original)[3]);
    swapAllMediaData(readBack, true);
    check(std::memcmp(&readBack, &original, sizeof(original)) == 0,
          std::to_string(sizeof(table)) + "-byte table written, read and turned back unchanged");
}

void settings(const fs::path& work) {
    std::cout << "A setting in the user defaults of " << cocoa::ApplicationDomain() << ":\n";
    // The folder is set before the defaults are first fetched, which keeps the demo's setting
    // inside the work folder.
    cocoa::SetUserDefaultsFolder(work / "config");
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    auto& defaults = cocoa::NSUserDefaults::standardUserDefaults();
    defaults.setObject(cocoa::PlistValue(getCurrentDateString(kDateStyleYearMonthDay).ToString()), "lastDemoDay");
    bool written = defaults.synchronize();
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    auto value = cocoa::NSUserDefaults::standardUserDefaults().objectForKey("lastDemoDay");
    std::cout << "    file " << defaults.file() << "\n";
    // The value is tested for presence and for being a string before string() is called; otherwise
    // the line shows "-".
    check(written && value && value->isString(),
          "setting written atomically and read again: " + (value && value->isString() ? value->string() : "-"));
}

// The log file must be named before the error is raised, because the check reads the alert back
// from it. main() has emptied the work folder, so the first line comes from this run.
void message(const fs::path& work) {
    std::cout << "A message through the alert presenter (no display: standard error and the log):\n";
    fs::path log = work / "alerts.log";
    SetAlertLogFile(log);
    checkFileError(fnfErr);
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    check(!line.empty(), "alert logged: " + line);
}

} // namespace

int main(int argc, char** argv) {
    fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "nelv-foundation-demo";
    // Deletes everything the folder held, also when it was named on the command line, so results
    // of an earlier run cannot satisfy a check.
    fs::remove_all(work);
    fs::create_directories(work);
    std::cout << "Foundation demo in " << work << " (application folder " << cocoa::ApplicationFolder() << ")\n";
    std::cout << "This exercises only the foundation; the four programs do not exist yet.\n";
    pictureNames(work);
    storedRecord(work);
    settings(work);
    message(work);
    std::cout << (gFailures == 0 ? "Demo finished: all steps ok.\n" : "Demo finished with failures.\n");
    return gFailures == 0 ? 0 : 1;
}
