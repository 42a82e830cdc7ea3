// The firmware helpers. A header without the signature is accepted on its size alone: it carries no model code to
// check (the operator runs this tool on a printer of his choosing).
#include "printcenter/drivers/sony/SonyFirmware.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSFileHandle.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/Preferences.h"

#include <filesystem>
#include <memory>

#include <cstring>
#include <vector>

namespace {

// The order is the preference, because autoFindValidFirmwareFile stops at the first readable name.
// With both VUPDR150_V114 and VUPDR150 in the folder, type 6 gets VUPDR150_V114. A type with an
// empty list finds nothing, and the user is asked instead.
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

// The gate of both validity checks: a type not listed here is refused before any file is opened or
// any header byte is looked at.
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
        // Two model codes are accepted for this one type.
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

// Looks only for a readable file with a known name; the contents are checked later by
// IsValidFirmwareFile.
bool autoFindValidFirmwareFile(std::optional<std::string>& path, short type) {
    const std::string folder = Preferences::getSpoolFolder() + "/Firmware Folder/";
    for (const char* name : Candidates(type)) {
        const std::string candidate = folder + name;
        if (cocoa::NSFileManager::defaultManager().isReadableFileAtPath(candidate)) {
            // A path the caller already holds is kept. True then says only that some candidate
            // exists, not that path names it.
            if (!path)
                path = candidate;
            return true;
        }
    }
    return false;
}

// False stands both for a type without file selection and for a cancelled panel, and path is left
// untouched in either case. That is why the caller's log line names both causes.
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
    // Cleared before the first check that can fail, so a caller never reads leftovers from an
    // earlier file.
    std::memset(info, 0, sizeof *info);
    if (!IsCheckedType(type))
        return false;
    std::unique_ptr<cocoa::NSFileHandle> file = cocoa::NSFileHandle::fileHandleForReadingAtPath(path);
    if (!file)
        return false;
    // Zero-filled, so a file shorter than 128 bytes leaves defined values behind. Such a file is
    // refused later, because the size must be 128 plus the image length.
    unsigned char header[128] = {};
    file->readData(header, sizeof header);
    file->closeFile();
    // The size comes from the file's attributes, so the header is all that has to be read here,
    // however large the image is.
    const std::optional<cocoa::NSFileAttributes> attributes =
        cocoa::NSFileManager::defaultManager().attributesOfItemAtPath(path, true);
    if (!attributes)
        return false;
    return IsValidFirmwareHeader(header, attributes->size, type, info);
}

// Applies its tests in order: known type, size, signature, model. Files reach it through
// IsValidFirmwareFile and images in memory through UploadFirmwareImage, so both are held to the
// same rules.
bool IsValidFirmwareHeader(const unsigned char* header, unsigned long long size, short type, sonyFirmwareStruct* info) {
    if (info == nullptr || header == nullptr)
        return false;
    std::memset(info, 0, sizeof *info);
    if (!IsCheckedType(type))
        return false;
    std::memcpy(info->header, header, sizeof info->header);
    const unsigned char* h = info->header;
    // The image length is stored high byte first in bytes 26 to 29. For example 00 08 00 00 is
    // 524288, and the whole file must then be 524416 bytes. The casts widen each byte before the
    // shift, so a high byte of 80 or more does not run into the sign bit of an int.
    info->imageLength = (static_cast<unsigned long>(h[26]) << 24) | (static_cast<unsigned long>(h[27]) << 16) |
                        (static_cast<unsigned long>(h[28]) << 8) | static_cast<unsigned long>(h[29]);
    // The sum is made in unsigned long long, so a length near the 32-bit limit cannot wrap round
    // and match a small file.
    if (size != 128ull + info->imageLength)
        return false;
    static const unsigned char kSignature[5] = {0x00, 0x21, 0x50, 0x47, 0x4D};
    // All five bytes must match for the header to count as signed. Otherwise modelCode and both
    // version fields stay 0, and the confirmation panel shows the new version as 0.00.
    if (std::memcmp(h, kSignature, 4) != 0 || h[4] != kSignature[4])
        return true;
    // Filled in before the model is judged, so info can hold a model and version even when the
    // result is false.
    info->modelCode = h[6];
    info->versionMajor = h[10];
    info->versionMinor = h[11];
    return ModelFitsType(info->modelCode, type);
}

namespace sony {

FirmwareImage CheckFirmwareImage(const unsigned char* data, unsigned long length) {
    if (data == nullptr || length == 0)
        return FirmwareImage::Missing;
    // Must come before the header is used: it keeps bytes 26 to 31 inside the buffer and length -
    // 128 below from wrapping round.
    if (length < 128)
        return FirmwareImage::SizeInconsistent;
    const unsigned long body = (static_cast<unsigned long>(data[26]) << 24) |
                               (static_cast<unsigned long>(data[27]) << 16) |
                               (static_cast<unsigned long>(data[28]) << 8) | static_cast<unsigned long>(data[29]);
    if (length - 128 != body)
        return FirmwareImage::SizeInconsistent;
    // Sums the bytes after the header only, modulo 65536. Header bytes 30 and 31 hold the value
    // that brings the sum to zero: a body sum of 1234 hex needs EDCC, since the two add up to
    // 10000 hex.
    unsigned sum = 0;
    for (unsigned long i = 128; i < length; ++i)
        sum = (sum + data[i]) & 0xFFFF;
    const unsigned complement = (unsigned(data[30]) << 8) | data[31];
    return ((sum + complement) & 0xFFFF) == 0 ? FirmwareImage::Good : FirmwareImage::ChecksumNotZero;
}

// The first pass takes a file found in the firmware folder without asking; the panel opens only if
// none was found or the user picks "Change...". On kFirmwareFileConfirmed path names the file the
// user agreed to. A file that fails the check ends the loop and does not lead to another question.
int GetFirmwareFileFromUserLoop(const FirmwareTarget& target, std::optional<std::string>& path) {
    const std::string folder = Preferences::getSpoolFolder() + "/Firmware Folder/";
    autoFindValidFirmwareFile(path, target.printerType);
    bool ask = !path || path->empty();
    for (;;) {
        if (ask) {
            SetErrorMessage(target.owner, "\rGetting Firmware File from User");
            // Drops the earlier choice, so that cancelling the panel cannot leave the rejected
            // file in path.
            path.reset();
            if (!getFirmwareFileFromUser(path, folder, target.printerType) || !path) {
                if (target.className == "SonyUSBPrinter")
                    SetErrorMessage(target.owner,
                                    "Getting Firmware File from User => Printer NOT Supported or User Cancelled!");
                return kFirmwareCancelled;
            }
        }
        SetErrorMessage(target.owner, "Checking If Firmware File is Valid");
        // Made anew on each pass, so the versions shown belong to the file now chosen.
        sonyFirmwareStruct info{};
        const std::string name = std::filesystem::path(*path).filename().string();
        if (!IsValidFirmwareFile(*path, target.printerType, &info)) {
            cocoa::NSRunAlertPanel("Selected Firmware File is Not Valid!",
                                   "File Name: [" + name +
                                       "]\r\rThis file may be for a different printer model.\rThis file may be "
                                       "damaged or corrupted.\r\rPlease check and try again.",
                                   "Okay", "", "");
            return kFirmwareFileNotValid;
        }
        const int choice = cocoa::NSRunAlertPanel(
            "Please Confirm Firmware Versions!",
            FormatMessage("Firmware File Name: [%s]\r\rCurrent Version: [%s]\r     NEW Version: [%i.%02i] <== After "
                          "Update...",
                          name.c_str(), target.currentVersion.c_str(), int(info.versionMajor), int(info.versionMinor)),
            "Update...", "Change...", "Cancel");
        if (choice == cocoa::NSAlertDefaultReturn)
            return kFirmwareFileConfirmed;
        // Any answer other than the first two buttons counts as a cancel.
        if (choice != cocoa::NSAlertAlternateReturn)
            return kFirmwareCancelled;
        ask = true;
    }
}

// Returns 0 on success, -1 when the image is refused, or the transport's own error cut to a short.
// The one result of CheckFirmwareImage is used twice: its size verdict before the model check and
// its checksum verdict after it. An image for another model that is also damaged is therefore
// reported as the wrong model.
short UploadFirmwareImage(const FirmwareTarget& target, unsigned char* data, unsigned long length) {
    const std::string& name = target.className;
    SetErrorMessage(target.owner, "Inside " + name + "::UploadFirmware");
    if (data == nullptr || length == 0)
        return -1;
    // Everything is checked before anything is sent, the request sense included.
    const FirmwareImage check = CheckFirmwareImage(data, length);
    if (check == FirmwareImage::SizeInconsistent) {
        SysBeep(1);
        SysBeep(1);
        SetErrorMessage(target.owner, "Inside " + name + "::UploadFirmware => Firmware File Size Is Inconsistent!!!");
        return -1;
    }
    // The header's model must be the printer's, as for a file: an image for another model is never sent.
    sonyFirmwareStruct info{};
    if (!IsValidFirmwareHeader(data, length, target.printerType, &info)) {
        SetErrorMessage(target.owner, "Inside " + name + "::UploadFirmware => the firmware is not for this printer");
        return -1;
    }
    SetErrorMessage(target.owner, "Inside " + name + "::UploadFirmware => Calculating checksum");
    if (check != FirmwareImage::Good) {
        SetErrorMessage(target.owner, "Inside " + name + "::UploadFirmware => Checksum is NOT Zero!!!!");
        SetErrorMessage(target.owner, "Inside " + name + "::UploadFirmware => Firmware file data may be corrupted!!!!");
        return -1;
    }
    SetErrorMessage(target.owner, "Inside " + name + "::UploadFirmware => Checksum is zero - GOOD!");
    // The only callback here that may be left empty; sendInfo and sendData are called without a
    // test and must be set.
    if (target.requestSense)
        target.requestSense();
    // The 128 header bytes go out first and alone. If that fails, none of the image data is sent.
    if (const int sent = target.sendInfo(data, 128); sent != 0) {
        SetErrorMessage(target.owner, name + "::UploadFirmware ==> Unable to complete VersionUploadInfo command");
        return short(sent);
    }
    // The subtraction cannot wrap, because CheckFirmwareImage has already refused anything shorter
    // than 128 bytes.
    if (const int sent = target.sendData(data + 128, length - 128); sent != 0) {
        // The USB driver's line has always read so.
        const std::string who = name == "SonyUSBPrinter" ? "SonyUSBPrinterinter" : name;
        SetErrorMessage(target.owner, who + "::UploadFirmware ==> Unable to complete VersionUploadData command");
        SetErrorMessage(target.owner, name + "::UploadFirmware ==> FAILED - NEED TO TRY AGAIN");
        return short(sent);
    }
    SetErrorMessage(target.owner, name + "::UploadFirmware ==> SUCCESS - REBOOT PRINTER Please");
    return 0;
}

// Returns -1 when the printer is not ready, -3 when no file was confirmed or the user backed out,
// and -2 when the file could not be read. Otherwise the result is that of UploadFirmwareImage,
// which can also be -1.
short UploadFirmwareDialogue(const FirmwareTarget& target) {
    if (!target.readyForFirmware()) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("Printer Is Busy Printing, Not Ready, or Offline", "Please Check Printer...", "OK", "",
                               "");
        return -1;
    }
    std::optional<std::string> path;
    // A file that failed the check ends here too, with the same -3 as a cancel, since only a
    // confirmed file goes on.
    if (GetFirmwareFileFromUserLoop(target, path) != kFirmwareFileConfirmed || !path)
        return -3;
    if (cocoa::NSRunAlertPanel("Firmware Upload Process Takes a Few Minutes!", "Are you sure you want to continue?",
                               "Update Now", "Not Now", "") != cocoa::NSAlertDefaultReturn)
        return -3;
    SetErrorMessage(target.owner, "    Begin to Download Firmware Process");
    // Stays -2 through every read failure below; only a real upload attempt replaces it.
    short result = -2;
    std::unique_ptr<cocoa::NSFileHandle> file = cocoa::NSFileHandle::fileHandleForReadingAtPath(*path);
    if (!file) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("Unable to Read/Access Firmware File:", *path, "OK", "", "");
        return result;
    }
    const UInt64 length = file->seekToEndOfFile();
    // Finding the length left the position at the end of the file; without this step the read
    // would return nothing.
    file->seekToFileOffset(0);
    std::vector<unsigned char> data;
    // A length too large to allocate throws here. Emptying the buffer sends that case down the
    // same path as a failed read, and the user gets the alert.
    try {
        data.resize(std::size_t(length));
    } catch (const std::exception&) {
        data.clear();
    }
    const std::size_t read = data.empty() ? 0 : file->readData(data.data(), data.size());
    file->closeFile();
    // A partial read is never passed on. An empty file is caught here as well, because its buffer
    // has no bytes.
    if (data.empty() || read < data.size()) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("Unable to Read Firmware File Successfully",
                               FormatMessage("Bytes Read = %i\rByte Wanted: %i", int(read), int(length)), "OK", "", "");
    } else {
        // The whole image is checked again from memory before sending, so the verdict covers the
        // bytes just read and not only the header seen earlier.
        result = UploadFirmwareImage(target, data.data(), (unsigned long)data.size());
        if (result == 0)
            cocoa::NSRunAlertPanel("Firmware Uploaded Successfully...", "Please REBOOT the Printer", "OK", "", "");
        else
            cocoa::NSRunAlertPanel("Firmware Did NOT Upload Successfully...",
                                   "Please Check Printer/Connection/Computer and Try Again", "OK", "", "");
    }
    SetErrorMessage(target.owner, "    Done With Download Firmware Process");
    // A failed upload is reported as failed, not as done.
    return result;
}

} // namespace sony
