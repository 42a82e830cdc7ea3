// Writing an offscreen as a PNG file, for pictures a person looks at (tests and diagnostics): the pixels'
// red, green and blue, opaque.
#pragma once

#include "platform/quickdraw/QDOffscreen.h"

#include <filesystem>

namespace quartz {

// False when the world has no pixels or the file cannot be written.
bool WritePNG(GWorldPtr world, const std::filesystem::path& file);

} // namespace quartz
