// Sony firmware files (a 128-byte header, then the image): finding one in the firmware folder, asking the operator
// for one, and checking a file's header against the printer type it is meant for.
#pragma once

#include <functional>
#include <optional>
#include <string>

class MessageOwner;

struct sonyFirmwareStruct {
    unsigned char header[128];  // the file's first 128 bytes
    unsigned char modelCode;    // header byte 6
    unsigned char versionMajor; // header byte 10
    unsigned char versionMinor; // header byte 11
    unsigned long imageLength;  // header bytes 26 to 29, big-endian
};

// Looks for a readable firmware file of the type in "Firmware Folder/" of the spool folder; true when found. The
// path found is stored only when `path` is empty on entry.
bool autoFindValidFirmwareFile(std::optional<std::string>& path, short type);
// For types 1, 6, 24, 34, 40 and 75 an open panel in `folder` lets the operator choose one file: true and the path
// when confirmed; false when cancelled, and for every other type without showing anything.
bool getFirmwareFileFromUser(std::optional<std::string>& path, const std::string& folder, short type);
// Reads and checks the file's header and fills `info`.
bool IsValidFirmwareFile(const std::string& path, short type, sonyFirmwareStruct* info);
// The same test of a header held in memory, for a firmware image of `size` bytes.
bool IsValidFirmwareHeader(const unsigned char* header, unsigned long long size, short type, sonyFirmwareStruct* info);

// The firmware upload of the Sony drivers, the same on USB and SCSI: the operator's dialogue, and the checks of an
// image before any of it is sent.
namespace sony {

// What a firmware image is: it must be 128 bytes of header plus the body length the header states, and the 16-bit
// sum of the body plus the complement at header bytes 30-31 must be 0.
enum class FirmwareImage { Good, Missing, SizeInconsistent, ChecksumNotZero };
FirmwareImage CheckFirmwareImage(const unsigned char* data, unsigned long length);

// The driver's side of an upload.
struct FirmwareTarget {
    std::string className; // "SonyUSBPrinter" or "SonyScsiPrinter", in the messages
    short printerType = 0;
    std::string currentVersion; // the printer's revision from its inquiry
    MessageOwner* owner = nullptr;
    std::function<bool()> readyForFirmware;
    std::function<int()> requestSense; // its result is not used
    std::function<int(unsigned char* header, unsigned long length)> sendInfo;
    std::function<int(unsigned char* body, unsigned long length)> sendData;
};

// The results of the file choice.
enum : int { kFirmwareFileConfirmed = 4, kFirmwareCancelled = 5, kFirmwareFileNotValid = 6 };
// Finds the newest firmware file of the printer type in the firmware folder or lets the operator choose one, and
// asks the operator to confirm it; only a confirmed, valid file answers kFirmwareFileConfirmed.
int GetFirmwareFileFromUserLoop(const FirmwareTarget& target, std::optional<std::string>& path);
// The whole dialogue: -1 the printer is busy, -3 the operator stopped before the upload, -2 the file could not be
// read, the failing check's or command's result when the upload failed, 0 when the firmware was uploaded.
short UploadFirmwareDialogue(const FirmwareTarget& target);
// Checks the image held in memory (size, model, checksum) and only then sends it: 0 uploaded, -1 a bad image
// (nothing sent), otherwise the failing command's result.
short UploadFirmwareImage(const FirmwareTarget& target, unsigned char* data, unsigned long length);

} // namespace sony
