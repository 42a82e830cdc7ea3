// The firmware helpers. A header without the signature is accepted on its size alone: it carries no model code to
// check (the operator runs this tool on a printer of his choosing).
#include "printcenter/drivers/SonyFirmware.h"

#include "platform/appkit/NSFileHandle.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSOpenPanel.h"
#include "printcenter/core/Preferences.h"

#include <cstring>
#include <vector>

namespace {

// The file names tried for a type, in order of preference: names with a higher version come first
// and the bare name last, so for type 24 V226 is taken before V225. Types 75 and 76 have no names
// here, so an automatic search for them finds nothing.
std::vector<const char*> Candidates(short type) {
    switch (type) {
    case 1:
        return {"VUPD70A_V119", "UPD70A_V118A", "VUPD70A_V116B", "VUPD70A"};
    case 6:
        return {"VUPDR150_V120", "VUPDR150_V114", "DR150_V112.vup", "VUPDR150_V112", "VUPDR150"};
    case 24:
        return {"VUPDR100_V226", "VUPDR100_V225", "VUPDR100_V221", "VUPDR100_V210", "VUPDR100_V203", "VUPDR100"};
    case 34:
        return {"VUPD75"};
    case 40:
        return {"VUPD55"};
    default:
        return {};
    }
}

// The types whose files can be checked at all; IsValidFirmwareFile refuses the rest before opening
// the file.
bool IsCheckedType(short type) {
    switch (type) {
    case 1:
    case 6:
    case 24:
    case 34:
    case 40:
    case 75:
    case 76:
        return true;
    default:
        return false;
    }
}

// The model code a signed header must carry for the type; the UP-D55 (type 40) has none known, so a signed
// type-40 file is refused.
bool ModelFitsType(unsigned char model, short type) {
    switch (type) {
    case 1:
        return model == 3;
    case 6:
        return model == 21;
    case 24:
        return model == 7;
    case 34:
        return model == 23 || model == 17;
    case 75:
        return model == 15;
    case 76:
        return model == 28;
    default:
        return false;
    }
}

} // namespace

bool autoFindValidFirmwareFile(std::optional<std::string>& path, short type) {
    const std::string folder = Preferences::getSpoolFolder() + "/Firmware Folder/";
    for (const char* name : Candidates(type)) {
        const std::string candidate = folder + name;
        if (cocoa::NSFileManager::defaultManager().isReadableFileAtPath(candidate)) {
            // A path the caller already holds is kept, yet the answer is still true: the result
            // tells that a file exists, not that the path was changed.
            if (!path)
                path = candidate;
            return true;
        }
    }
    return false;
}

bool getFirmwareFileFromUser(std::optional<std::string>& path, const std::string& folder, short type) {
    switch (type) {
    case 1:
    case 6:
    case 24:
    case 34:
    case 40:
    case 75:
        break;
    default:
        return false;
    }
    cocoa::NSOpenPanelRequest request;
    request.canChooseFiles = true;
    request.canChooseDirectories = false;
    request.allowsMultipleSelection = false;
    request.directory = folder;
    std::optional<std::string> chosen = cocoa::RunOpenPanel(request);
    if (!chosen)
        return false;
    path = *chosen;
    return true;
}

bool IsValidFirmwareFile(const std::string& path, short type, sonyFirmwareStruct* info) {
    if (info == nullptr)
        return false;
    // Cleared first, so that a file that cannot be opened leaves zeros rather than the caller's
    // old values, and a short read leaves zeros behind the bytes it got.
    std::memset(info, 0, sizeof *info);
    if (!IsCheckedType(type))
        return false;
    std::unique_ptr<cocoa::NSFileHandle> file = cocoa::NSFileHandle::fileHandleForReadingAtPath(path);
    if (!file)
        return false;
    file->readData(info->header, sizeof info->header);
    file->closeFile();
    const std::optional<cocoa::NSFileAttributes> attributes =
        cocoa::NSFileManager::defaultManager().attributesOfItemAtPath(path, true);
    if (!attributes)
        return false;
    const unsigned char* h = info->header;
    // Widened before the shift, since a byte of 0x80 or more shifted by 24 would not fit an int.
    // Bytes 00 01 00 00 give 65536.
    info->imageLength = (static_cast<unsigned long>(h[26]) << 24) | (static_cast<unsigned long>(h[27]) << 16) |
                        (static_cast<unsigned long>(h[28]) << 8) | static_cast<unsigned long>(h[29]);
    // The size must match exactly: an image of 65536 bytes needs a file of 65664. A file shorter
    // than its header fails here too, as the sum is at least 128.
    if (attributes->size != 128ull + info->imageLength)
        return false;
    static const unsigned char kSignature[5] = {0x00, 0x21, 0x50, 0x47, 0x4D};
    if (std::memcmp(h, kSignature, 4) != 0 || h[4] != kSignature[4])
        return true;
    info->modelCode = h[6];
    info->versionMajor = h[10];
    info->versionMinor = h[11];
    // The fields are filled even when the model does not fit, so the caller can still show them.
    return ModelFitsType(info->modelCode, type);
}
