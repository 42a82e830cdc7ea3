// The stored form of a garbage or exclusion mask: a keyed archive (the Foundation's keyed archiver, as a binary
// property list) of one array of shapes, each shape an array of strings: the kind ("rectangle", "oval" or
// "freeForm") and then rectangle strings "{{x, y}, {w, h}}". Pictures carry these archives from other machines, so
// the reader takes nothing on trust: sizes and counts are bounded, every reference is checked, and an archive is
// either decoded whole or refused.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One shape as stored: element 0 the kind, the further elements rectangle strings.
using MaskShapeStrings = std::vector<std::string>;

// Bounds of what the reader accepts; a larger archive is refused as damaged.
constexpr std::size_t kMaxMaskArchiveBytes = 4u << 20;
constexpr std::size_t kMaxMaskShapes = 4096;
constexpr std::size_t kMaxMaskShapeElements = 65536;
constexpr std::size_t kMaxMaskStringLength = 256;

// The shapes of an archive, in the order they were drawn; elements of the root that are not arrays are skipped.
// Nothing when the bytes are no keyed archive of an array, a reference points outside the archive, a shape holds
// anything but strings, or a bound above is passed.
std::optional<std::vector<MaskShapeStrings>> UnarchiveMaskShapes(const void* bytes, std::size_t length);

// The keyed archive of the shapes (root and shapes as mutable arrays, equal strings archived once, as the
// Foundation writes them); nothing when a text is not plain ASCII or a bound above is passed.
std::optional<std::vector<UInt8>> ArchiveMaskShapes(const std::vector<MaskShapeStrings>& shapes);

// A rectangle string "{{x, y}, {w, h}}" as the Foundation's string-to-rectangle conversion reads it: the first four
// numbers in order, missing ones 0. False when a number is not finite or beyond ±1e7 (no picture is that large).
struct MaskRectValues {
    double x = 0, y = 0, w = 0, h = 0;
};
bool ParseMaskRectString(const std::string& text, MaskRectValues* values);
// The string the Foundation's rectangle-to-string conversion writes for the values.
std::string MaskRectString(double x, double y, double w, double h);
