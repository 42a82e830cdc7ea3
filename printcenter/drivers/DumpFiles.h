// Files a technician looks at to see what a driver made of a test picture. Not on the road of a normal job.
#pragma once

#include "printcenter/core/CoreImageFilters.h"

#include <filesystem>
#include <string>

class MessageOwner;

// Encodes the image's bitmap as JPEG at the best quality, not progressive, and writes it to `path` (mode 0600 for
// a new file), reporting each step to `owner`. Failures are only reported; the caller's test print goes on either way.
void SaveAsJPEG(MessageOwner* owner, Image& image, const std::filesystem::path& path);

// Where a dump file of the given name goes: the print center's log folder, and only while the "savePrintDataDumps"
// setting is on (off by default); empty otherwise, and nothing is written there.
std::filesystem::path DumpFilePath(const std::string& name);
// Writes the buffer byte for byte to `path` (mode 0600 for a new file), replacing what the file held, so that it
// ends with the buffer's last byte. Nothing without a buffer or a path; a failure is only reported to `owner`.
void SaveAsRaw(MessageOwner* owner, const void* buffer, unsigned long length, const std::filesystem::path& path);
