// The sitting block of a job file: 4096 bytes that hold, from the first byte, the keyed archive of the customer
// record the station archived for the sitting, and at offset 4092 the archive's length as a big-endian 32-bit
// number. The station writes it, the print processor reads it and passes the dictionary on to the web-upload
// copies of a set's outputs; defined once here so that the two cannot drift apart.
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace processor {

inline constexpr std::size_t kSittingBlockSize = 4096;
inline constexpr std::size_t kSittingArchiveLengthOffset = 4092;
using SittingBlock = std::array<std::uint8_t, kSittingBlockSize>;

// The block of the sitting dictionary. An archive longer than 4092 bytes is not stored, since a cut archive could
// never be unarchived: the block stays zero and the answer is false with the reason (for the caller's log).
bool MakeSittingBlock(const cocoa::PlistDictionary& sitting, SittingBlock& block, std::string* error = nullptr);
// The sitting dictionary of a block; nothing for a zero block, a length beyond 4092 or bytes that are no archive.
std::optional<cocoa::PlistDictionary> ReadSittingBlock(const SittingBlock& block);

} // namespace processor
