// Fuzz target: AppleDouble sidecars from outside. What reads writes again (or is refused as too large) and reads
// back the same.
#include "platform/files/AppleDouble.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<files::AppleDoubleContents> contents = files::ParseAppleDouble(data, size);
    if (!contents)
        return 0;
    std::optional<std::vector<UInt8>> bytes = files::SerializeAppleDouble(*contents);
    if (!bytes)
        return 0;
    std::optional<files::AppleDoubleContents> back = files::ParseAppleDouble(bytes->data(), bytes->size());
    if (!back || back->finderInfo != contents->finderInfo || back->finderInfoTail != contents->finderInfoTail ||
        back->creationDate != contents->creationDate || back->resourceFork != contents->resourceFork ||
        back->others.size() != contents->others.size())
        std::abort();
    for (size_t i = 0; i < back->others.size(); ++i)
        if (back->others[i].id != contents->others[i].id || back->others[i].bytes != contents->others[i].bytes)
            std::abort();
    return 0;
}
