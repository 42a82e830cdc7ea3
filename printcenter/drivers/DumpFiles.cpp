// The dumps of test pictures: the JPEG of a filtered picture and the raw bytes of a driver's test page.
#include "printcenter/drivers/DumpFiles.h"

#include "platform/posix/AtomicFile.h"
#include "printcenter/core/Preferences.h"

#include "platform/imaging/JPEGFiles.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/myTimer.h"

void SaveAsJPEG(MessageOwner* owner, Image& image, const std::filesystem::path& path) {
    const NSBitmapImageRep* bitmap = image.BitmapImageRep();
    std::vector<UInt8> data;
    if (bitmap != nullptr && bitmap->pixels.size() >= std::size_t(bitmap->bytesPerRow()) * std::size_t(bitmap->height))
        data = imaging::EncodeJPEG(bitmap->pixels.data(), bitmap->width, bitmap->height, bitmap->bytesPerRow(), 100);
    if (data.empty()) {
        SetErrorMessage(owner, "Unable to create outputData!!!!");
        return;
    }
    myTimer timer;
    timer.fOwner = owner;
    SetErrorMessage(owner, "file to be saved at: " + path.string());
    // Readable by the user only, like every dump.
    SetErrorMessage(owner, posix::WriteFileAtomically(path, data.data(), data.size(), 0600)
                               ? "Success in writeToFile!!!!"
                               : "Unable to writeToFile!!!!");
    timer.showTotalElapsedTime(">>>> total time to save new compressed file");
}

std::filesystem::path DumpFilePath(const std::string& name) {
    if (!Preferences::boolForKey("savePrintDataDumps") || name.empty())
        return {};
    return std::filesystem::path(MessageLog::LogFilePath()).parent_path() / name;
}

void SaveAsRaw(MessageOwner* owner, const void* buffer, unsigned long length, const std::filesystem::path& path) {
    if (buffer == nullptr || path.empty())
        return;
    // Replaced whole: a longer file that was there before keeps none of its old bytes.
    if (!posix::WriteFileAtomically(path, buffer, length, 0600))
        SetErrorMessage(owner, "Unable to create/write to file rawBuffer.raw");
}
