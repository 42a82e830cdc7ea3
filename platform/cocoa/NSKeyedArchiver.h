// Keyed archives (the Foundation's NSKeyedArchiver format) of one dictionary: a binary property list with
// "$archiver", "$version", "$top" and "$objects", in which the dictionary is an object with "NS.keys" and
// "NS.objects" that refer by UID to the strings, numbers, booleans and nested dictionaries of "$objects".
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace cocoa {

// The archive of the dictionary (its root object), as the binary property list. Values other than strings,
// numbers, booleans and dictionaries are not archived (nothing is answered).
std::optional<std::vector<std::uint8_t>> ArchivedDataWithRootDictionary(const PlistDictionary& root);
// The root dictionary of a keyed archive; nothing when the bytes are no keyed archive of a dictionary, or a
// reference points outside the archive or round in a circle.
std::optional<PlistDictionary> UnarchiveRootDictionary(const std::uint8_t* bytes, std::size_t length);

} // namespace cocoa
