// What both property-list fuzz targets require of a list from outside: whatever reads must also write in both
// forms, and its XML form (the one stored: settings, records) read back. The binary form of a text that is no valid
// UTF-8 may not read back (see PlistValue::toBinary), so it is only written.
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline void CheckPlistFromOutside(const std::uint8_t* bytes, std::size_t size) {
    std::optional<cocoa::PlistValue> value = cocoa::PlistValue::fromBytes(bytes, size);
    if (!value)
        return;
    const std::string xml = value->toXML();
    const std::vector<std::uint8_t> binary = value->toBinary();
    if (!cocoa::PlistValue::fromBytes(xml.data(), xml.size()))
        std::abort();
    (void)cocoa::PlistValue::fromBytes(binary.data(), binary.size());
}
