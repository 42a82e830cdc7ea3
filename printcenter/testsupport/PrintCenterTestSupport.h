// What the print center's tests share across its folders (the target printcenter_testsupport): a world of their own
// in a temporary folder (the application bundle's place, so that the spool folder, the log file and the settings lie
// inside it; the user's Trash; the console caught), scripted alerts, printer-data files made from a few fields, and
// a file no one can open.
#pragma once

#include "cmake/TestPaths.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/ScriptedAlerts.h"
#include "printcenter/core/MessageLog.h"
#include "records/PrintInfo.h"

#include "platform/carbon/Events.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pctest {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The names in a folder (not below it), sorted.
inline std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A new folder of its own in the temporary folder, named after the prefix; empty when it could not be made.
inline fs::path MakeTemporaryFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
}

// Makes at the path a file that no one can open for reading (a bound socket); false when it could not be made.
inline bool MakeUnopenableFile(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A printer-data file described by its fields; every other header byte is zero.
struct JobSpec {
    UInt32 headerLength = kPrintInfoHeaderSize;
    UInt16 version = kPrintInfoVersion;
    SInt16 width = 4;
    SInt16 height = 2;
    SInt16 printerIndex = 1;
    UInt32 dataType = kDataTypeRGBInterleaved;
    std::optional<UInt32> dataSize = std::nullopt;        // width × height × 3 when not given
    std::optional<std::size_t> fileLength = std::nullopt; // cut (or padded with zeros) to this length when given
    std::string jobName = "job";
    UInt8 fill = 0x5A; // the image bytes: fill, fill + 1, ...
};

inline std::string MakeJobFile(const JobSpec& spec) {
    tPrintInfoStruct header{};
    header.version = spec.version;
    header.width = spec.width;
    header.height = spec.height;
    header.printerIndex = spec.printerIndex;
    header.dataType = spec.dataType;
    header.dataSize = spec.dataSize ? *spec.dataSize : UInt32(spec.width) * UInt32(spec.height) * 3;
    std::strncpy(header.jobName, spec.jobName.c_str(), sizeof header.jobName - 1);
    std::string bytes(kPrinterDataImageOffset, '\0');
    WritePrinterDataFileStart(header, reinterpret_cast<UInt8*>(bytes.data()));
    if (spec.headerLength != kPrintInfoHeaderSize) {
        bytes[0] = char(spec.headerLength >> 24);
        bytes[1] = char(spec.headerLength >> 16);
        bytes[2] = char(spec.headerLength >> 8);
        bytes[3] = char(spec.headerLength);
    }
    const std::size_t image = spec.fileLength ? 0 : header.dataSize;
    for (std::size_t i = 0; i < image; ++i)
        bytes.push_back(char(UInt8(spec.fill + i)));
    if (spec.fileLength)
        bytes.resize(*spec.fileLength, '\0');
    return bytes;
}

inline void WriteJob(const fs::path& file, const JobSpec& spec) {
    WriteFile(file, MakeJobFile(spec));
}

// Console lines, caught while the object lives.
class CaughtConsole {
public:
    CaughtConsole() {
        fPrevious = cocoa::SetConsoleSink([this](const std::string& line) {
            std::lock_guard lock(fLock);
            fLines.push_back(line);
        });
    }
    ~CaughtConsole() { cocoa::SetConsoleSink(fPrevious); }
    CaughtConsole(const CaughtConsole&) = delete;
    CaughtConsole& operator=(const CaughtConsole&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(fLock);
        return fLines;
    }
    bool contains(const std::string& line) const {
        const std::vector<std::string> all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    void clear() {
        std::lock_guard lock(fLock);
        fLines.clear();
    }

private:
    mutable std::mutex fLock;
    std::vector<std::string> fLines;
    cocoa::ConsoleSink fPrevious;
};

// A fixture world: <root>/Applications/Nelv-PrintCenter.app is the bundle (its Info.plist and resources are the
// program's own), so the application folder is <root>/Applications; settings in <root>/config, the Trash in
// <root>/Trash. The log is not open; gApplicationDelegate is null.
class PrintCenterWorld : public ::testing::Test {
protected:
    void SetUp() override {
        fRoot = MakeTemporaryFolder("nelv-printcenter");
        ASSERT_FALSE(fRoot.empty());
        const fs::path contents = fRoot / "Applications" / "Nelv-PrintCenter.app" / "Contents";
        fs::create_directories(contents / "MacOS");
        fs::create_directories(contents / "Resources");
        const fs::path resources = fs::path(NELV_SOURCE_DIR) / "resources/Nelv-PrintCenter";
        fs::copy(resources, contents / "Resources", fs::copy_options::recursive);
        fs::rename(contents / "Resources" / "Info.plist", contents / "Info.plist");
        cocoa::SetExecutablePath(contents / "MacOS" / "Nelv-PrintCenter");
        SetResourcesFolder(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-PrintCenter");
        fs::create_directories(fRoot / "config");
        cocoa::SetUserDefaultsFolder(fRoot / "config");
        cocoa::SetApplicationDomain("com.nelv.printcenter.tests");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserTrashFolder(fRoot / "Trash");
        input::ResetBeepCount();
        gApplicationDelegate = nullptr;
        MessageLog::ResetLog();
    }

    void TearDown() override {
        MessageLog::CloseLog();
        gApplicationDelegate = nullptr;
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserTrashFolder({});
        cocoa::SetExecutablePath({});
        std::error_code ec;
        fs::remove_all(fRoot, ec);
    }

    fs::path applicationFolder() const { return fRoot / "Applications"; }
    fs::path spoolFolder() const { return applicationFolder() / "Nelv-PrintCenter Folder"; }
    fs::path jobFolder(const char* name) const { return spoolFolder() / name; }
    fs::path trashFiles() const { return fRoot / "Trash" / "files"; }

    void setDefault(const std::string& key, const cocoa::PlistValue& value) {
        cocoa::NSUserDefaults::standardUserDefaults().setObject(value, key);
    }

    // The six job folders of the default spool folder.
    void makeJobFolders() {
        for (const char* name : {"Jobs To Be Printed", "Jobs Printed", "Jobs Not Printed", "Jobs In Spool",
                                 "Jobs Not Valid", "Jobs Canceled"})
            fs::create_directories(jobFolder(name));
    }

    fs::path fRoot;
    ScopedScriptedAlerts fAlerts;
};

// A message owner that keeps what it is told.
class RecordingOwner : public MessageOwner {
public:
    void outputError(const std::string& text) override {
        std::lock_guard lock(fLock);
        fErrors.push_back(text);
    }
    void setStatus(const std::string& text) override {
        std::lock_guard lock(fLock);
        fStatuses.push_back(text);
    }
    std::vector<std::string> errors() const {
        std::lock_guard lock(fLock);
        return fErrors;
    }
    std::vector<std::string> statuses() const {
        std::lock_guard lock(fLock);
        return fStatuses;
    }
    bool hasError(const std::string& text) const {
        const auto all = errors();
        return std::find(all.begin(), all.end(), text) != all.end();
    }

private:
    mutable std::mutex fLock;
    std::vector<std::string> fErrors;
    std::vector<std::string> fStatuses;
};

} // namespace pctest
