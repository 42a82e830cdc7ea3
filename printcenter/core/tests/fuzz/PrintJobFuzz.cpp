// Fuzz target: a printer-data file dropped in the spool folder. The job reader takes any file as an object; a job it
// finds valid and complete has a header that reads back from the file's own bytes, states no more image than the
// file holds, and loads exactly the file's image bytes; a job not valid or not complete says why or is too short to
// tell. The file is then moved to the not-valid folder as the queue does with a job it refuses.
#include "printcenter/core/PrintJob.h"

#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/SettingsFolderUntilExit.h"
#include "platform/testing/TempFolder.h"
#include "printcenter/core/MessageLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class QuietOwner : public MessageOwner {
public:
    void outputError(const std::string&) override {}
    void setStatus(const std::string&) override {}
};

// The print center's world in a folder of its own: the bundle's place (so the spool folder lies beside it), the
// settings and the Trash.
const fs::path& Spool() {
    static TempFolder root;
    static const fs::path spool = [] {
        const fs::path contents = root.path() / "Applications" / "Nelv-PrintCenter.app" / "Contents";
        fs::create_directories(contents / "MacOS");
        cocoa::SetExecutablePath(contents / "MacOS" / "Nelv-PrintCenter");
        KeepSettingsInFolderUntilExit(root.path() / "config");
        cocoa::SetApplicationDomain("com.nelv.printcenter.fuzz");
        cocoa::SetUserTrashFolder(root.path() / "Trash");
        cocoa::SetConsoleSink([](const std::string&) {}); // the reader's lines cost more than the reading
        const fs::path folder = root.path() / "Applications" / "Nelv-PrintCenter Folder";
        for (const char* name : {"Jobs To Be Printed", "Jobs Printed", "Jobs Not Printed", "Jobs In Spool",
                                 "Jobs Not Valid", "Jobs Canceled"})
            fs::create_directories(folder / name);
        return folder;
    }();
    return spool;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = Spool() / "Jobs In Spool" / "job.raw";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    QuietOwner owner;
    {
        PrintJob job(file.string(), &owner);
        if (job.IsValidJob() && job.IsCompleteFile()) {
            if (size < kPrinterDataImageOffset)
                std::abort();
            tPrintInfoStruct stored;
            ReadPrintInfo(data + kPrinterDataHeaderOffset, stored);
            stored.useDualBuffers = job.fHeader.useDualBuffers; // the setting's, not the file's
            if (std::memcmp(&stored, &job.fHeader, sizeof stored) != 0)
                std::abort(); // the header kept is the file's own
            const UInt64 image = job.fHeader.dataSize;
            if (image == 0 || image > size - kPrinterDataImageOffset || image < RequiredImageBytes(job.fHeader))
                std::abort();
            const unsigned char* page = job.GetmageBuffer();
            if (page == nullptr || job.GetImageBufferSize() < image ||
                std::memcmp(page, data + kPrinterDataImageOffset, std::size_t(image)) != 0)
                std::abort();
        } else if (!job.IsCompleteFile() && size >= kPrinterDataImageOffset && job.IncompleteReason().empty() &&
                   job.IsValidJob()) {
            std::abort(); // a whole header that is not complete says why
        }
        job.BadJobFile();
    }
    cocoa::NSRunLoop::mainRunLoop().reset(); // the alerts the reader posted
    std::error_code ec;
    fs::remove_all(Spool() / "Jobs Not Valid", ec);
    fs::create_directories(Spool() / "Jobs Not Valid");
    fs::remove(file, ec);
    return 0;
}
