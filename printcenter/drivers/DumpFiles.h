// Files a technician looks at to see what a driver made of a test picture. Not on the road of a normal job.
#pragma once

#include "printcenter/core/CoreImageFilters.h"

#include <filesystem>

class MessageOwner;

// Encodes the image's bitmap as JPEG at the best quality, not progressive, and writes it to `path` in place,
// reporting each step to `owner`. Failures are only reported; the caller's test print goes on either way.
void SaveAsJPEG(MessageOwner* owner, Image& image, const std::filesystem::path& path);
