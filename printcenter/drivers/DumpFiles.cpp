// The JPEG dump of a filtered test picture.
#include "printcenter/drivers/DumpFiles.h"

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
    SetErrorMessage(owner,
                    imaging::WriteJPEGData(path, data) ? "Success in writeToFile!!!!" : "Unable to writeToFile!!!!");
    timer.showTotalElapsedTime(">>>> total time to save new compressed file");
}
