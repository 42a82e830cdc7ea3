// Sony firmware files (a 128-byte header, then the image): finding one in the firmware folder, asking the operator
// for one, and checking a file's header against the printer type it is meant for.
#pragma once

#include <optional>
#include <string>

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
