// What both property-list fuzz targets require of a list from outside: whatever reads must also write its XML form
// (the one stored: settings, records), which reads back; and its binary form, unless it is refused (a text that is
// no valid UTF-8), reads back as the same value (compared by their XML forms, where a NaN equals itself).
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
    if (!cocoa::PlistValue::fromBytes(xml.data(), xml.size()))
        std::abort();
    const std::optional<std::vector<std::uint8_t>> binary = value->toBinary();
    if (!binary)
        return;
    const std::optional<cocoa::PlistValue> back = cocoa::PlistValue::fromBytes(binary->data(), binary->size());
    if (!back || back->toXML() != xml)
        std::abort();
}
