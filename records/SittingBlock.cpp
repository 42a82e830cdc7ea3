/*
 * Packs a sitting dictionary into a fixed-size block as a keyed archive with its length in the
 * last four bytes, and unpacks it by reading that length first.
 */
#include "records/SittingBlock.h"

#include "platform/cocoa/NSKeyedArchiver.h"

#include <algorithm>

namespace processor {

bool MakeSittingBlock(const cocoa::PlistDictionary& sitting, SittingBlock& block, std::string* error) {
    block.fill(0);
    auto archive = cocoa::ArchivedDataWithRootDictionary(sitting);
    if (!archive) {
        if (error)
            *error = "the sitting data holds values that cannot be archived";
        return false;
    }
    // An archive of exactly 4092 bytes still fits, ending just before the length.
    if (archive->size() > kSittingArchiveLengthOffset) {
        if (error)
            *error = "the sitting data needs " + std::to_string(archive->size()) +
                     " bytes, more than the job file's 4092, and is not stored";
        return false;
    }
    std::copy(archive->begin(), archive->end(), block.begin());
    const std::uint32_t length = std::uint32_t(archive->size());
    // Most significant byte first: a length of 300 is stored as 0, 0, 1, 44.
    for (int i = 0; i < 4; ++i)
        block[kSittingArchiveLengthOffset + i] = std::uint8_t(length >> (24 - 8 * i));
    return true;
}

std::optional<cocoa::PlistDictionary> ReadSittingBlock(const SittingBlock& block) {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length = (length << 8) | block[kSittingArchiveLengthOffset + i];
    // Also keeps the unarchiver from reading past the archive area when the stored length is
    // damaged.
    if (length == 0 || length > kSittingArchiveLengthOffset)
        return std::nullopt;
    return cocoa::UnarchiveRootDictionary(block.data(), length);
}

} // namespace processor
