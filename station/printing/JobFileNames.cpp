#include "station/printing/JobFileNames.h"

#include "platform/files/AppleDouble.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void toPascal(const std::string& text, Str255 out) {
    const size_t n = std::min<size_t>(text.size(), 255);
    out[0] = UInt8(n);
    std::memcpy(out + 1, text.data(), n);
}

std::string withoutNul(std::string text) {
    for (char& c : text)
        if (c == '\0')
            c = '_';
    return text;
}

size_t diskBytes(const std::string& macName) {
    return files::MacNameToDiskName(macName).size();
}

// Gives `to` the item `from` only when `to` is free: a second link, then the first is dropped. A file system
// without links falls back to a rename after the check.
std::error_code linkWhenFree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    if (ec && ec != std::errc::file_exists && !fs::exists(to)) {
        std::error_code renameError;
        fs::rename(from, to, renameError);
        return renameError;
    }
    if (!ec)
        fs::remove(from, ec);
    else
        return ec;
    return {};
}

} // namespace

SInt16 MakeTemporaryJobSpec(SInt16 vRefNum, SInt32 dirID, FSSpec* spec, bool retry) {
    const int last = retry ? kTempJobNameCounterLimit : 0;
    for (int n = 0; n <= last; ++n) {
        std::string name = kTempJobName;
        if (n > 0)
            name += std::to_string(n);
        Str255 pascal;
        toPascal(name, pascal);
        OSErr err = FSMakeFSSpec(vRefNum, dirID, pascal, spec);
        if (err == fnfErr)
            return 0;
        if (err != noErr)
            return -1;
    }
    return -1;
}

std::string JobFinalName(SInt16 jobCounter, SInt16 printMode, const std::string& pictureName,
                         const std::string& canvasName, int attempt) {
    std::string prefix;
    if (printMode == 2 || printMode == 3) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%03d", int(jobCounter));
        prefix = std::string(digits) + "_";
    }
    std::string suffix = "_" + withoutNul(canvasName.substr(0, 31));
    if (attempt > 0)
        suffix += "_" + std::to_string(attempt);
    std::string picture = withoutNul(pictureName);
    // Shorten the picture's name, never the fixed parts, until the on-disk name fits.
    while (!picture.empty() && (prefix.size() + picture.size() + suffix.size() > 255 ||
                                diskBytes(prefix + picture + suffix) > kMaxDiskNameBytes))
        picture.pop_back();
    return prefix + picture + suffix;
}

OSErr PublishJobFile(FSSpec& job, bool priority, SInt16 jobCounter, SInt16 printMode, const std::string& pictureName,
                     const std::string& canvasName, double now) {
    const std::optional<fs::path> temp = files::SpecPath(job);
    if (!temp)
        return fnfErr;
    if (priority) {
        if (OSErr err = files::SetCreationDate(*temp, now - kPrioritySeconds))
            return err;
    }
    const fs::path tempSidecar = files::SidecarPath(*temp);
    const bool hasSidecar = fs::exists(tempSidecar);
    for (int attempt = 0; attempt <= kFinalNameCounterLimit; ++attempt) {
        const std::string name = JobFinalName(jobCounter, printMode, pictureName, canvasName, attempt);
        const fs::path target = temp->parent_path() / files::MacNameToDiskName(name);
        const fs::path targetSidecar = files::SidecarPath(target);
        if (fs::exists(target) || fs::exists(targetSidecar))
            continue;
        // The sidecar first: the data file's name is the moment the job appears, and it must appear dated.
        if (hasSidecar && linkWhenFree(tempSidecar, targetSidecar))
            continue;
        if (linkWhenFree(*temp, target)) {
            if (hasSidecar) {
                std::error_code ec;
                fs::rename(targetSidecar, tempSidecar, ec);
            }
            continue;
        }
        Str255 pascal;
        toPascal(name, pascal);
        FSMakeFSSpec(job.vRefNum, job.parID, pascal, &job);
        return noErr;
    }
    // Under its temporary name the file would never be processed and would only stall the processor's listing.
    FSpDelete(&job);
    return dupFNErr;
}
