// The processor reads the station's pictures and writes its output files through the image libraries (JPEG, TIFF,
// PNG). At start it makes sure each of them works, by writing a small picture and reading it back, and warns the
// operator when one does not: jobs would then fail picture by picture.
#pragma once

#include "platform/imaging/ImageFiles.h"

#include <functional>
#include <string>
#include <vector>

namespace processor {

// The formats the processor cannot do without.
const std::vector<imaging::ImageFileFormat>& RequiredImageFormats();
// A small picture written in the format and read back: true when it comes back whole (the pixels too where the
// format keeps them exactly).
bool RoundTripImage(imaging::ImageFileFormat format);

using ImageRoundTrip = std::function<bool(imaging::ImageFileFormat)>;
// The names of the required formats that fail the round trip ("JPEG", "TIFF", "PNG").
std::vector<std::string> UnusableImageFormats(const ImageRoundTrip& roundTrip = RoundTripImage);
// When one of them fails: a beep and "Warning: QuickTime is NOT Installed…" with "NOT All Features Will Work
// Properly!" (the failing formats on stderr); nothing otherwise.
void CheckIfQuickTimeInstalled(const ImageRoundTrip& roundTrip = RoundTripImage);

} // namespace processor
